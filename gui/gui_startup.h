// What the program's start-up asks of the GUI toolkit.
#pragma once

class CGuiStartup {
 public:
  virtual ~CGuiStartup() = default;
  // Opens the "Interface" settings keys and closes them again, so later reads open them afresh.
  virtual void CloseInterfaceRegistry() = 0;
  // Every skin, sound, texture and font of the interface definition.
  virtual void FreeInterfaceResources() = 0;
};

// The toolkit's own; never destroyed, so clean-ups at exit may still call it.
CGuiStartup* ProgramGuiStartup();
