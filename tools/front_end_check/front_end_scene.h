// The demo front end rebuilt in this process from the built demo data as the running program
// shows it: settings and output folder in a scratch folder, the data's archives and language, the
// interface "Interface\Default.int" names, and the main menu opened and settled; the menu's
// screen rectangles.
#pragma once

#include <string>
#include <vector>

#include "gui/gui_quad.h"
#include "tests/support/temp_folder.h"

class CGuiWindow;

constexpr int kFrontEndWidth = 640, kFrontEndHeight = 480;

// The settled main menu's screen rectangles and where the mouse is.
struct CFrontEndLayout {
  CGuiRect window{}, client{};
  std::vector<CGuiRect> buttons;  // push buttons, template order
  std::vector<CGuiRect> statics;
  int mouseX = 0, mouseY = 0;
};

class CFrontEndData {
 public:
  CFrontEndData() = default;
  CFrontEndData(const CFrontEndData&) = delete;
  CFrontEndData& operator=(const CFrontEndData&) = delete;
  // Drops the windows and the interface, the file system and the settings roots.
  ~CFrontEndData();

  // The settings in the scratch folder pointing at the archives of `dataDir` (build/data), the
  // file system with the output folder there, and the language; false saying what failed.
  bool Open(const std::string& dataDir, std::string* error);

  vt_test::TempFolder scratch;

 private:
  bool m_open = false;
};

// Reads the interface "Interface\Default.int" names; false saying which step failed.
bool LoadDemoInterface(std::string* error);
// Creates "DIALOG0000", opens it with a handler that passes every message on to the default
// one, puts the mouse at the screen centre and ticks the windows until the menu settled. The
// menu (the window stack holds it) or null saying why.
CGuiWindow* ShowMainMenu(std::string* error);
CFrontEndLayout MeasureMainMenu(CGuiWindow* menu);
