// The main window under SDL's offscreen driver, and again on a private Xvfb (MainWindowX11,
// run by the app_x11 test): creation, the windowed and full-screen styles, placement, and the
// window procedure's handling of activation, closing and device changes.
#include "app/main_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/frame_services.h"
#include "core/translation_hook.h"
#include "graphics/main_window_service.h"
#include "graphics/renderer_ops.h"
#include "platform/display.h"
#include "platform/messages.h"
#include "tests/app/frame_fakes.h"
#include "tests/support/xvfb.h"

namespace {

using pal::Rect;

// Only the window title's key gets the real text; a request under another key would show as "?" in
// the title. The two accented letters test the conversion to the code page.
int GameTitle(CWideStr& out, const char* key) {
  out = std::strcmp(key, "translateMainWndTitle") == 0 ? u"Vantorra \u0105\u0107" : u"?";
  return 1;
}

Rect ClientRect(const pal::Window& window) {
  // The frame of an empty rectangle gives the border offsets alone, negative at left and top. With
  // a frame of {-1, -20, 1, 1}, an outer {0, 0, 102, 121} becomes the client area {1, 20, 101,
  // 120}.
  Rect outer = window.WindowRect(), frame = window.FrameFor({0, 0, 0, 0});
  return {outer.left - frame.left, outer.top - frame.top, outer.right - frame.right,
          outer.bottom - frame.bottom};
}

Rect FirstDisplay() {
  std::vector<pal::DisplayInfo> displays = pal::ListDisplays();
  // Without a display the result is an empty rectangle, so a comparison fails instead of reading
  // past the list.
  return displays.empty() ? Rect{} : displays[0].bounds;
}

class MainWindow : public testing::Test {
 protected:
  void SetUp() override {
    // The translation and the recorder must be in place before the window is created, since
    // creation asks for the title and its messages may already call the services.
    SetTranslationCallback(GameTitle);
    GetFrameServices() = recorder.Services();
    RegisterMainWindowClass();
    window = CreateMainWindow(640, 480);
    ASSERT_NE(window, nullptr);
    // Messages left over from the creation are handled here, and the log's length is noted
    // afterwards, so the first look in a test starts clean.
    DispatchPendingMessages();
    seen = recorder.Log().size();
  }
  void TearDown() override {
    // Some tests have destroyed the window themselves, so this call must also work without one.
    // The recorder's services stay in place until the window is gone.
    DestroyMainWindow();
    ResetFrameServices();
    SetTranslationCallback(nullptr);
  }
  // The calls the window's messages made since the last look.
  std::string Calls() {
    // Posted messages take effect only when dispatched, so that comes before the log is read. With
    // a log of "A+a-" and 2 characters already seen, this returns "a-" and moves the mark to 4.
    DispatchPendingMessages();
    std::string all = recorder.Log(), fresh = all.substr(seen);
    seen = all.size();
    return fresh;
  }

  vt_test::CFrameRecorder recorder;
  pal::Window* window = nullptr;
  // Length of the log already handed out; the log itself is never shortened.
  size_t seen = 0;
};

TEST_F(MainWindow, OpensHiddenAtFiveFiveTitledByTheTranslationAbleToCarryOpenGl) {
  EXPECT_EQ(RegisterMainWindowClass(), 0);  // once is enough
  EXPECT_EQ(GetMainWindow(), window);
  // The two accented letters become one byte each: U+0105 turns into B9 and U+0107 into E6.
  EXPECT_EQ(window->Title(), "Vantorra \xB9\xE6");  // in the code page
  EXPECT_EQ(window->WindowRect(), (Rect{5, 5, 645, 485}));
  EXPECT_FALSE(window->IsVisible());
  EXPECT_TRUE(window->IsCaptioned());
  EXPECT_TRUE(window->CanCarryGl());
}

TEST_F(MainWindow, ShowingActivatesItAndActivationAcquiresTheInputAndTheDisplay) {
  ShowMainWindow(pal::ShowCommand::kNormal);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(Calls(), "A+");
}

// In the log a capital letter stands for activation and a small one for deactivation; the sign
// after it is the display switch. The minimised flag lies outside the low word, so it drops the
// sign but leaves the letter.
TEST_F(MainWindow, ActivationByItsWholeValue) {
  // The low word says active or not; a minimised window switches no display.
  const struct {
    uint32_t wParam;
    const char* calls;
  } cases[] = {
      {pal::kActivateInactive, "a-"},
      {pal::kActivateActive, "A+"},
      {pal::kActivateClickActive, "A+"},
      {pal::kActivateActive | pal::kActivateMinimized, "A"},
      {pal::kActivateInactive | pal::kActivateMinimized, "a"},
  };
  for (const auto& c : cases) {
    pal::PostWindowMessage(window, {pal::MessageKind::kActivate, c.wParam});
    EXPECT_EQ(Calls(), c.calls) << std::hex << c.wParam;
  }
}

// The counters are at namespace scope because the lambdas put into the slots capture nothing.
int g_activations = 0;
int g_deactivations = 0;

TEST_F(MainWindow, WithoutAGraphicsLayerOfItsOwnTheDisplaySwitchGoesToTheBackEndsSlots) {
  // This takes the recorder out, so the default services decide where the display switch goes.
  ResetFrameServices();
  pal::Window* w = window;
  // Deliver hands the message straight to the window without the queue, so the effect is complete
  // when the call returns.
  auto activate = [w](uint32_t wParam) { w->Deliver({pal::MessageKind::kActivate, wParam}); };
  activate(pal::kActivateActive);  // a back end without the slots: nothing to call
  activate(pal::kActivateInactive);
  g_activations = g_deactivations = 0;
  RendererOps.RenderActivateDisplay = [] { ++g_activations; };
  RendererOps.RenderDeactivateDisplay = [] { ++g_deactivations; };
  activate(pal::kActivateClickActive);
  activate(pal::kActivateInactive);
  // The minimised deactivation must not reach the slot, which is why one deactivation is counted
  // and not two.
  activate(pal::kActivateInactive | pal::kActivateMinimized);
  // The slots are emptied before TearDown destroys the window, so its last messages cannot reach
  // these lambdas.
  ResetRendererOps();
  EXPECT_EQ(g_activations, 1);
  EXPECT_EQ(g_deactivations, 1);
}

TEST_F(MainWindow, ClosingDoesNothingAndADeviceChangeReachesTheGameController) {
  ShowMainWindow(pal::ShowCommand::kNormal);
  // Throws away the calls that showing the window caused, so the empty log below belongs to the
  // close requests alone.
  Calls();
  pal::PostWindowMessage(window, {pal::MessageKind::kClose, 0});
  SDL_Event quit = {};
  quit.type = SDL_QUIT;  // the session asks every window to close
  SDL_PushEvent(&quit);
  EXPECT_EQ(Calls(), "");
  EXPECT_FALSE(pal::QuitPending());
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(GetMainWindow(), window);

  pal::PostWindowMessage(window, {pal::MessageKind::kDeviceChange, 0});
  EXPECT_EQ(Calls(), "V");
}

TEST_F(MainWindow, FullScreenFillsTheDisplayAndWindowedModeGivesTheCaptionedWindowBack) {
  ShowMainWindow(pal::ShowCommand::kNormal);
  EXPECT_EQ(SetFullScreenMode(), 1);
  EXPECT_FALSE(window->IsCaptioned());
  EXPECT_TRUE(window->IsFilling());
  EXPECT_EQ(ClientRect(*window), FirstDisplay());

  EXPECT_EQ(SetWindowedMode(), 1);
  EXPECT_TRUE(window->IsCaptioned());
  EXPECT_FALSE(window->IsFilling());
  EXPECT_TRUE(window->IsVisible());
  // The outer height is now 480 plus the caption, whereas the freshly created window measured 480
  // in all.
  EXPECT_EQ(window->WindowRect(), (Rect{5, 5, 645, 485 + window->CaptionHeight()}));
}

TEST_F(MainWindow, ResizingGivesExactlyThatClientAreaAtTheStoredPosition) {
  ShowMainWindow(pal::ShowCommand::kNormal);
  EXPECT_EQ(MoveMainWindow(100, 50), 1);
  // The move keeps the size: 100 + 640 = 740 and 50 + 480 = 530.
  EXPECT_EQ(window->WindowRect(), (Rect{100, 50, 740, 530}));
  // Growing, going back and shrinking are all tried, and the top left corner must stay put each
  // time.
  const int sizes[][2] = {{800, 600}, {640, 480}, {320, 200}};
  for (const auto& s : sizes) {
    EXPECT_EQ(ResizeClientArea(s[0], s[1]), 1);
    int w = 0, h = 0;
    window->ClientSize(&w, &h);
    EXPECT_EQ(w, s[0]);
    EXPECT_EQ(h, s[1]);
    EXPECT_EQ(window->WindowRect().left, 100);
    EXPECT_EQ(window->WindowRect().top, 50);
  }
}

TEST_F(MainWindow, TheBackEndsPlaceAndStyleThisWindowWhileItExists) {
  CMainWindowService& service = GetMainWindowService();
  EXPECT_EQ(service.GetWindow(), window);
  EXPECT_EQ(service.MoveMainWindow(100, 50), 1);
  EXPECT_EQ(service.ResizeClientArea(320, 200), 1);
  EXPECT_EQ(window->WindowRect().left, 100);
  int w = 0, h = 0;
  window->ClientSize(&w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(service.SetFullScreenMode(), 1);
  EXPECT_FALSE(window->IsCaptioned());
  EXPECT_EQ(service.SetWindowedMode(), 1);
  EXPECT_TRUE(window->IsCaptioned());
  // Destroying the window also withdraws it from the back ends: the service fetched afresh has no
  // window and its move reports 0.
  DestroyMainWindow();
  EXPECT_EQ(GetMainWindowService().GetWindow(), nullptr);
  EXPECT_EQ(GetMainWindowService().MoveMainWindow(0, 0), 0);
}

TEST_F(MainWindow, PendingMessagesAreHandedOnButTheQuitStaysForTheMainLoop) {
  ShowMainWindow(pal::ShowCommand::kNormal);
  pal::PostQuit(7);
  // Dispatching handles the activation but must leave the quit queued. If it swallowed the quit,
  // the main loop's pump below would never return false with code 7.
  EXPECT_EQ(Calls(), "A+");
  EXPECT_TRUE(pal::QuitPending());
  int code = 0;
  EXPECT_FALSE(pal::PumpMessages(&code));
  EXPECT_EQ(code, 7);
}

TEST_F(MainWindow, WithoutAWindowTheOperationsActOnNone) {
  DestroyMainWindow();
  EXPECT_EQ(GetMainWindow(), nullptr);
  ShowMainWindow(pal::ShowCommand::kNormal);
  EXPECT_EQ(SetWindowedMode(), 1);
  EXPECT_EQ(SetFullScreenMode(), 1);
  EXPECT_EQ(ResizeClientArea(640, 480), 1);
  // Moving is the one operation that reports 0 without a window; the mode changes and the resize
  // still report 1.
  EXPECT_EQ(MoveMainWindow(5, 5), 0);
  DispatchPendingMessages();
  // This is the whole log since SetUp, so neither the creation nor the destruction of a window
  // never shown calls a service.
  EXPECT_EQ(recorder.Log(), "");
}

// The same window on a real X server without a window manager.
class MainWindowX11 : public vt_test::XvfbSuite<MainWindow> {
 protected:
  void SetUp() override {
    XvfbSuite::SetUp();
    // A skip in the base method returns only from that method, so it has to be asked for here.
    // Going on could compare a null driver name when SDL has no video running.
    if (IsSkipped()) return;
    if (strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) GTEST_SKIP() << "x11 video did not start";
  }
};

TEST_F(MainWindowX11, OpensShowsAndActivates) {
  EXPECT_EQ(window->WindowRect(), (Rect{5, 5, 645, 485}));
  ShowMainWindow(pal::ShowCommand::kNormal);
  EXPECT_EQ(Calls(), "A+");
}

TEST_F(MainWindowX11, ResizesToExactlyTheClientAreaAndSwitchesStyles) {
  ShowMainWindow(pal::ShowCommand::kNormal);
  EXPECT_EQ(SetWindowedMode(), 1);
  EXPECT_EQ(MoveMainWindow(40, 30), 1);
  EXPECT_EQ(ResizeClientArea(640, 480), 1);
  // An X server reports size and position changes as events, so these are handled before the
  // window is measured.
  DispatchPendingMessages();
  int w = 0, h = 0;
  window->ClientSize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(window->WindowRect().left, 40);
  EXPECT_EQ(window->WindowRect().top, 30);

  EXPECT_EQ(SetFullScreenMode(), 1);
  EXPECT_TRUE(window->IsFilling());
  // With the frame taken off, the client area must equal the display's bounds, as under the
  // offscreen driver.
  EXPECT_EQ(ClientRect(*window), FirstDisplay());
  EXPECT_EQ(SetWindowedMode(), 1);
  EXPECT_FALSE(window->IsFilling());
}

}  // namespace
