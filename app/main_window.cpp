// The main window over the platform's window, and its window procedure.
#include "app/main_window.h"

#include <memory>

#include "app/frame_loop.h"
#include "app/frame_services.h"
#include "core/str_convert.h"
#include "core/translation_hook.h"
#include "graphics/main_window_service.h"
#include "platform/messages.h"

namespace {

// CreateMainWindow and SetWindowedMode place the window by this corner, while MoveMainWindow takes
// only the size from here and the corner from its caller.
constexpr int kWindowedLeft = 5;
constexpr int kWindowedTop = 5;
constexpr int kWindowedWidth = 640;
constexpr int kWindowedHeight = 480;

bool g_classRegistered = false;
// Creation and SetWindowedMode leave this pair alone, so a ResizeClientArea before the first
// MoveMainWindow places the window at 0, 0 rather than 5, 5.
int g_windowX = 0;  // the position ResizeClientArea keeps, set by MoveMainWindow
int g_windowY = 0;

// Built on first use, so it does not depend on the order in which static objects are constructed.
// The reference lets creation assign the pointer and destruction reset it.
std::unique_ptr<pal::Window>& MainWindow() {
  static std::unique_ptr<pal::Window> window;
  return window;
}

// The back ends place and style the main window through these.
class CMainWindowForBackEnds : public CMainWindowService {
 public:
  pal::Window* GetWindow() override { return GetMainWindow(); }
  // The leading :: reaches the free function; without it the method would call itself without end.
  int MoveMainWindow(int x, int y) override { return ::MoveMainWindow(x, y); }
  int ResizeClientArea(int width, int height) override { return ::ResizeClientArea(width, height); }
  int SetFullScreenMode() override { return ::SetFullScreenMode(); }
  int SetWindowedMode() override { return ::SetWindowedMode(); }
  void DispatchPendingMessages() override { ::DispatchPendingMessages(); }
};

CMainWindowForBackEnds g_forBackEnds;

// The low word of wParam tells active from inactive, and a nonzero high word marks a minimised
// window. The display cases compare the whole value: 0x00010000, inactive and minimised, gives up
// the input but matches neither case.
void OnActivate(pal::Window& window, uint32_t wParam) {
  bool activating = (wParam & 0xFFFF) != 0;
  // Full screen, the game takes the foreground back rather than lose it; that is refused on
  // this desktop, so deactivation goes on below.
  if (!activating && window.BringToForeground()) return;
  CFrameServices& services = GetFrameServices();
  services.sound->AcquireInput(activating ? 1 : 0);
  if (wParam == pal::kActivateInactive) {
    services.graphics->DeactivateDisplay();
  } else if (wParam == pal::kActivateActive || wParam == pal::kActivateClickActive) {
    services.graphics->ActivateDisplay();
  }
  // Minimised: neither.
}

}  // namespace

int RegisterMainWindowClass() {
  if (g_classRegistered) return 0;
  g_classRegistered = true;
  return 1;
}

// A second call returns the existing window and ignores the new size. The message handler and the
// back ends' service are set only once a window exists.
pal::Window* CreateMainWindow(int width, int height) {
  if (g_classRegistered && !MainWindow()) {
    CWideStr title;
    TranslateThroughHook(title, "translateMainWndTitle");
    MainWindow() =
        pal::Window::Create(WideToNarrow(title).c_str(), kWindowedLeft, kWindowedTop, width, height);
    if (MainWindow()) {
      MainWindow()->SetMessageHandler(WindowProc);
      SetMainWindowService(&g_forBackEnds);
    }
  }
  GetFrameLoop();  // the frame semaphore and the stop and run events
  return MainWindow().get();
}

void DestroyMainWindow() {
  // The service is withdrawn before the window goes, and only if it is still this one, so a
  // replacement set by other code stays.
  if (&GetMainWindowService() == &g_forBackEnds) SetMainWindowService(nullptr);
  MainWindow().reset();
  g_windowX = g_windowY = 0;
}

pal::Window* GetMainWindow() { return MainWindow().get(); }

void ShowMainWindow(pal::ShowCommand command) {
  pal::Window* window = GetMainWindow();
  if (!window) return;
  window->Show(command);
  window->BringToForeground();
}

int SetWindowedMode() {
  pal::Window* window = GetMainWindow();
  if (!window) return 1;
  window->SetCaptioned(true);
  window->Show(pal::ShowCommand::kNormal);
  // Placed after the window leaves the maximised state and has its caption: with a caption 25
  // high, the outer size is 640 x 505.
  window->SetWindowRect(kWindowedLeft, kWindowedTop, kWindowedWidth,
                        kWindowedHeight + window->CaptionHeight());
  window->Show(pal::ShowCommand::kNormal);
  return 1;
}

int SetFullScreenMode() {
  pal::Window* window = GetMainWindow();
  if (!window) return 1;
  window->SetCaptioned(false);
  window->Show(pal::ShowCommand::kMaximized);
  return 1;
}

int ResizeClientArea(int width, int height) {
  pal::Window* window = GetMainWindow();
  if (!window) return 1;
  // Only the outer size is used, not its corner. If the frame adds 8 across and 27 down, a client
  // area of 800 x 600 needs a window of 808 x 627.
  pal::Rect outer = window->FrameFor({0, 0, width, height});
  window->SetWindowRect(g_windowX, g_windowY, outer.Width(), outer.Height());
  return 1;
}

int MoveMainWindow(int x, int y) {
  // Stored even when there is no window, so a later ResizeClientArea still uses it. The move also
  // sets the outer size back to 640 x 480, so a client size has to be set after it.
  g_windowX = x;
  g_windowY = y;
  pal::Window* window = GetMainWindow();
  if (!window) return 0;
  return window->SetWindowRect(x, y, kWindowedWidth, kWindowedHeight) ? 1 : 0;
}

void DispatchPendingMessages() { pal::PumpMessages(nullptr, pal::QuitHandling::kKeep); }

void WindowProc(pal::Window& window, const pal::WindowMessage& message) {
  switch (message.kind) {
    case pal::MessageKind::kActivate: OnActivate(window, message.wParam); return;
    case pal::MessageKind::kClose: return;  // the game ends only through its own quit
    case pal::MessageKind::kDeviceChange: GetFrameServices().gameFlow->OnDeviceChange(); return;
  }
}
