// What the GUI reads of the game flow and asks of it, as an interface the game installs.
#pragma once

#include <cstdint>

class CGuiGameFlow {
 public:
  virtual ~CGuiGameFlow() = default;

  virtual int GameState() = 0;
  virtual uint32_t GameFlags() = 0;
  virtual int HasGameModeObject() = 0;
  virtual uint32_t GameTickCounter() = 0;
  virtual void SetGamePaused(int paused) = 0;
  virtual void HideWorldViews(int hide) = 0;
  virtual void CloseHelpWindow() = 0;
  virtual void InterfaceFrameSelectors(uint32_t selectors[2]) = 0;
};

// The installed game flow, or the answers of a program without one (state 5, flags 0, no game
// mode, tick 0, selectors 0, calls ignored); never null.
CGuiGameFlow& GetGuiGameFlow();
// Installs the game flow (null puts the default back); the caller keeps ownership.
void SetGuiGameFlow(CGuiGameFlow* flow);
