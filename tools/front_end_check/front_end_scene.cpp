// The demo front end rebuilt from the built data: scratch settings, archives, language, the
// front end entered and stepped until the main menu settled, and the menu measured.
#include "tools/front_end_check/front_end_scene.h"

#include "core/file_system.h"
#include "core/language_file.h"
#include "core/settings.h"
#include "core/text_map.h"
#include "core/translation_hook.h"
#include "game/front_end.h"
#include "graphics/texture.h"
#include "gui/controls/static_control.h"
#include "gui/gui_button.h"
#include "gui/gui_window.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/window_manager.h"
#include "media/keyboard_mouse.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "world/game_flow_state.h"

namespace {

constexpr int kMostSteps = 600;  // ten seconds of frames: a slide that takes longer never settles
GuiOwnerHandler g_menuHandler = nullptr;
bool g_settled = false;

// Notes the menu's 0x14 on the way to the front end's own handler.
int32_t NoteSettled(CGuiWindow* window, uint32_t message, int32_t wParam, int32_t lParam) {
  if (message == eGuiMsgSettled) g_settled = true;
  return g_menuHandler(window, message, wParam, lParam);
}

}  // namespace

void CFrontEndData::Close() {
  if (!m_open) return;
  m_open = false;
  CloseFrontEnd();
  FreeInterfaceResources();
  RetainedTextures.SetSize(0);
  SetTranslationCallback(nullptr);
  GetTextMap().RemoveAll();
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

CGuiWindow* EnterFrontEnd(std::string* error, void (*eachFrame)()) {
  InitInterface(kFrontEndWidth, kFrontEndHeight);
  GameState = kGameStateNothingLoaded;
  SetSessionState(kGameStateFrontEnd);
  CRefArray<CGuiElement>& stack = GuiWindowStack();
  auto* menu = stack.GetSize() > 0 ? dynamic_cast<CGuiWindow*>(stack[stack.GetSize() - 1]) : nullptr;
  if (!menu || !menu->ownerHandler) {
    *error = "the front end opened no main menu";
    return nullptr;
  }
  g_menuHandler = menu->ownerHandler;
  menu->ownerHandler = NoteSettled;
  g_settled = false;
  for (int step = 0; step < kMostSteps && !g_settled; ++step) {
    StepInterfaceInput();
    if (eachFrame) eachFrame();
  }
  menu->ownerHandler = g_menuHandler;
  if (!g_settled) {
    *error = "the main menu never settled";
    return nullptr;
  }
  return menu;
}

CFrontEndLayout MeasureMainMenu(CGuiWindow* menu) {
  CFrontEndLayout layout;
  layout.window = menu->rect;
  menu->GetClientRect(&layout.client);
  layout.mouseX = InputCursor.x / 8;  // the input's cursor counts eighths of a pixel
  layout.mouseY = InputCursor.y / 8;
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
