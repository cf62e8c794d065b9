// The demo front end rebuilt from the built data: scratch settings, archives, language, the
// interface, and the main menu opened, settled and measured.
#include "tools/front_end_check/front_end_scene.h"

#include <cstring>

#include "core/file_system.h"
#include "core/language_file.h"
#include "core/settings.h"
#include "core/stream.h"
#include "core/vfs_file.h"
#include "graphics/texture.h"
#include "gui/controls/static_control.h"
#include "gui/gui_button.h"
#include "gui/gui_window.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/window_manager.h"
#include "platform/path.h"
#include "platform/registry.h"

namespace {

constexpr int kMostTicks = 600;  // ten seconds of frames: a slide that takes longer never settles
bool g_settled = false;

int32_t MainMenuHandler(CGuiWindow* window, uint32_t message, int32_t wParam, int32_t lParam) {
  if (message == eGuiMsgSettled) g_settled = true;
  return CGuiWindow::DefaultHandler(window, message, wParam, lParam);
}

void DropWindows() {
  while (GuiWindowStack().GetSize() > 0) RemoveWindow(GuiWindowStack()[GuiWindowStack().GetSize() - 1]);
  SetFocusWindow(nullptr, 0);
}

}  // namespace

CFrontEndData::~CFrontEndData() {
  if (!m_open) return;
  DropWindows();
  FreeInterfaceResources();
  RetainedTextures.SetSize(0);
  DestroyFileSystem();
  CloseSettingsRoots();
  pal::SetRegistryFiles("/nonexistent/u.reg", "/nonexistent/m.reg");
}

bool CFrontEndData::Open(const std::string& dataDir, std::string* error) {
  pal::SetRegistryFiles(scratch.Native("home/user.reg"), scratch.Native("settings/machine.reg"));
  {
    pal::RegKey key =
        pal::RegKey::Open(pal::RegRoot::kMachine, std::string(kSettingsKeyPath) + "\\FileSystem", true, true);
    // The mount base, "/", then the pattern below it.
    key.SetString("DataPath", pal::ToEnginePath(dataDir) + "/WDFiles\\*.wd");
    key.SetString("OutputDir", scratch.engine() + "\\out\\");
  }
  OpenSettingsRoots();
  pal::MakeNativeFolders(scratch.Native("out"));
  CreateFileSystem();
  m_open = true;
  GetFileSystem()->MountPattern((scratch.engine() + "\\out\\").c_str(), "FontsCache\\>");
  if (!LoadLanguage()) {
    *error = "no language table in " + dataDir + "/WDFiles";
    return false;
  }
  return true;
}

bool LoadDemoInterface(std::string* error) {
  CVfsFile file("Interface\\Default.int", eStreamRead);
  char token[64] = {};
  file.ReadToken(token, sizeof token, eTokenCollapseBlanks | eTokenLineComments, nullptr);
  if (file.GetError() || !token[0]) {
    *error = "Interface\\Default.int cannot be read";
    return false;
  }
  const std::string name = std::string("Interface\\") + token + ".dat";
  if (!LoadInterface(name.c_str())) {
    *error = name + " cannot be loaded";
    return false;
  }
  return true;
}

CGuiWindow* ShowMainMenu(std::string* error) {
  auto* menu = new CGuiWindow;
  if (!menu->CreateFromTemplate("DIALOG0000", nullptr) || menu->Open(&MainMenuHandler, 0, 0, 0) != 1) {
    *error = "the template DIALOG0000 does not make a window";
    menu->Release();
    return nullptr;
  }
  menu->Release();  // the stack holds it
  DispatchMouseMove(kFrontEndWidth / 2, kFrontEndHeight / 2, 0);
  g_settled = false;
  for (int tick = 0; tick < kMostTicks && !g_settled; ++tick) TickWindows();
  if (!g_settled) {
    *error = "DIALOG0000 never settled";
    return nullptr;
  }
  return menu;
}

CFrontEndLayout MeasureMainMenu(CGuiWindow* menu) {
  CFrontEndLayout layout;
  layout.window = menu->rect;
  menu->GetClientRect(&layout.client);
  layout.mouseX = kFrontEndWidth / 2;
  layout.mouseY = kFrontEndHeight / 2;
  for (int i = 0; i < menu->children.GetSize(); ++i) {
    CGuiElement* child = menu->children[i];
    if (auto* button = dynamic_cast<CGuiButton*>(child)) {
      const uint32_t kind = button->Kind();
      if (kind == eButtonPush || kind == eButtonDefaultPush) layout.buttons.push_back(child->rect);
    } else if (dynamic_cast<CGuiStatic*>(child)) {
      layout.statics.push_back(child->rect);
    }
  }
  return layout;
}
