// The least front end: the session state's entry into the front end, the interface's input and
// step, and its drawing, over the GUI's window stack. The game flow's screens replace it.
#include "game/front_end.h"

#include <algorithm>
#include <cstdio>

#include "core/refused_file.h"
#include "gui/gui_window.h"
#include "gui/interface_definition.h"
#include "gui/window_manager.h"
#include "media/keyboard_mouse.h"
#include "world/game_flow_state.h"

namespace {

constexpr const char* kInterfaceIndex = "Interface\\Default.int";

struct CInterfaceScreen {
  int width = 0;
  int height = 0;
};
CInterfaceScreen g_screen;
float g_cursorScale = 1.0f;
bool g_shownReported = false;

int32_t MainMenuHandler(CGuiWindow* window, uint32_t message, int32_t wParam, int32_t lParam) {
  if (message == eGuiMsgSettled && !g_shownReported) {
    g_shownReported = true;
    fprintf(stderr, "vantorra: front end shown\n");
  }
  return CGuiWindow::DefaultHandler(window, message, wParam, lParam);
}

int LoadDefaultInterface() {
  const char* why = nullptr;
  const std::string name = InterfaceDefinitionNamedBy(kInterfaceIndex, &why);
  if (name.empty()) {
    ReportRefusedFile(kInterfaceIndex, why);
    return 0;
  }
  if (LoadInterface(name.c_str())) return 1;
  // The reader has said why when it refused the file; then this prints nothing more.
  ReportRefusedFile(name.c_str(), "not loaded");
  return 0;
}

void OpenMainMenu() {
  auto* menu = new CGuiWindow;
  if (!menu->CreateFromTemplate(kMainMenuTemplate, nullptr)) {
    ReportRefusedFile(kMainMenuTemplate, "no main menu built");
    menu->Release();
    return;
  }
  menu->SetChildTextW(kMainMenuProfileNameId, EscapeShownText(CurrentProfileName.View()).c_str());
  if (menu->Open(&MainMenuHandler, 0, 0, 0) != 1) ReportRefusedFile(kMainMenuTemplate, "main menu not opened");
  menu->Release();  // the window stack holds the open menu
}

// The mouse messages of the input layer, each to its dispatcher; the keys argument is the flags
// byte, whose low bits are the button and Shift/Ctrl bits windows expect there.
using MouseDispatch = int (*)(int, int, uint32_t);
struct CMouseRoute {
  uint32_t code;
  MouseDispatch dispatch;
};
constexpr CMouseRoute kMouseRoutes[] = {
    {0x201, DispatchLButtonDown},   {0x202, DispatchLButtonUp},     {0x204, DispatchRButtonDown},
    {0x205, DispatchRButtonUp},     {0x207, DispatchMButtonDown},   {0x208, DispatchMButtonUp},
    {0x210, DispatchLButtonClick},  {0x203, DispatchLButtonDblClk}, {0x211, DispatchRButtonClick},
    {0x206, DispatchRButtonDblClk}, {0x212, DispatchMButtonClick},  {0x209, DispatchMButtonDblClk},
};

}  // namespace

void InitInterface(int width, int height) {
  g_screen = {width, height};
  g_cursorScale = 1.0f;
  InputCursor.x = width * 8 / 2;
  InputCursor.y = height * 8 / 2;
  InputCursor.wheel = 0;
}

float InterfaceCursorScale() { return g_cursorScale; }

void SetSessionState(int state) {
  if (state != kGameStateFrontEnd || GameState == kGameStateFrontEnd) return;
  // Set first, so the frames drawn from here on do not enter again.
  GameState = kGameStateFrontEnd;
  g_shownReported = false;
  if (LoadDefaultInterface()) OpenMainMenu();
}

void StepInterfaceInput() {
  PollInput();
  InputCursor.x = std::clamp(InputCursor.x, 0, std::max(0, g_screen.width * 8 - 1));
  InputCursor.y = std::clamp(InputCursor.y, 0, std::max(0, g_screen.height * 8 - 1));
  DispatchMouseMove(InputCursor.x / 8, InputCursor.y / 8, InputButtonFlags);
  TickWindows();
}

void MouseMessageToInterface(uint32_t code, const int32_t record[3], uint8_t flags) {
  if (code == kMsgKeyDown) DispatchKeyDown(static_cast<uint32_t>(record[1]), flags);
  if (code == kMsgKeyUp) DispatchKeyUp(static_cast<uint32_t>(record[1]), flags);
  if (code == kMsgWheel) DispatchMouseWheel(record[0], record[1], record[2], flags);
  for (const CMouseRoute& route : kMouseRoutes)
    if (route.code == code) route.dispatch(record[0], record[1], flags);
}

void DrawInterfaceOverlay() { DrawWindows(); }

void CloseFrontEnd() {
  RemoveAllWindows();
  if (GameState == kGameStateFrontEnd) GameState = kGameStateNothingLoaded;
}

std::u16string EscapeShownText(std::u16string_view text) {
  std::u16string shown;
  for (char16_t c : text) shown += c == u'<' ? std::u16string_view(u"<<>") : std::u16string_view(&c, 1);
  return shown;
}
