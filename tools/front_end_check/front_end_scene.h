// The demo front end rebuilt in this process from the built demo data as the running program
// shows it: settings and output folder in a scratch folder, the data's archives and language, the
// front end entered as the program's first frame enters it and stepped until the main menu
// settled; the menu's screen rectangles.
#pragma once

#include <string>
#include <vector>

#include "gui/gui_quad.h"
#include "tests/support/gui_recorders.h"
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
  ~CFrontEndData() { Close(); }

  // The settings in the scratch folder pointing at the archives of `dataDir` (build/data), the
  // file system with the output folder there, and the language; false saying what failed.
  bool Open(const std::string& dataDir, std::string* error);
  // Leaves the front end and drops the interface (while the device that holds their textures is
  // open), the file system and the settings roots.
  void Close();

  vt_test::TempFolder scratch;
  vt_test::RecordingGuiServices services;  // no sound, music or preview; the mouse where the layout says

 private:
  bool m_open = false;
};

// Enters the front end at the front end's screen size from nothing loaded (SetSessionState(4))
// and steps the interface until the main menu settled (its message 0x14), calling `eachFrame`
// (when given) after every step. The menu (the window stack holds it) or null saying why.
CGuiWindow* EnterFrontEnd(std::string* error, void (*eachFrame)() = nullptr);
CFrontEndLayout MeasureMainMenu(CGuiWindow* menu);
