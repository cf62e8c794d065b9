// Windows under SDL's offscreen driver: creation, placement, styles, the display-mode switch,
// the foreground rule, and the messages the pump makes of SDL's events.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/messages.h"
#include "tests/platform/window_log.h"
#include "tests/support/scoped_env.h"

namespace {

using pal::MessageKind;
using pal::Rect;
using pal::ShowCommand;
using pal::Window;
using vt_test::NewWindow;
using vt_test::Activation;
using vt_test::MessageLog;
using vt_test::Received;


// Checks as it reads: the window rectangle and the client size must agree. A mismatch is recorded
// as a failure, but the rectangle is still returned.
Rect ClientRect(const Window& window) {
  Rect r = window.WindowRect();  // headless there is no frame
  int w = 0, h = 0;
  window.ClientSize(&w, &h);
  EXPECT_EQ(r.Width(), w);
  EXPECT_EQ(r.Height(), h);
  return r;
}

// Bounds of the first display. An empty list records a failure and gives an empty rectangle, so
// displays[0] is never read out of range.
Rect DisplayBounds() {
  std::vector<pal::DisplayInfo> displays = pal::ListDisplays();
  EXPECT_FALSE(displays.empty());
  return displays.empty() ? Rect{} : displays[0].bounds;
}

TEST(Window, StartsHiddenWithItsTitleInUtf8AndItsRectangle) {
  std::unique_ptr<Window> window = Window::Create("Vantorra \xB9\xE6", 5, 5, 640, 480);
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(window->Sdl()), "Vantorra \xC4\x85\xC4\x87");
  // The title goes in as single-byte text and comes back unchanged, while SDL holds UTF-8: each of
  // the bytes B9 and E6 becomes two bytes there.
  EXPECT_EQ(window->Title(), "Vantorra \xB9\xE6");
  // Rect holds edges, not sizes: 5 + 640 = 645 and 5 + 480 = 485.
  EXPECT_EQ(window->WindowRect(), (Rect{5, 5, 645, 485}));
  EXPECT_FALSE(window->IsVisible());
  EXPECT_TRUE(SDL_GetWindowFlags(window->Sdl()) & SDL_WINDOW_HIDDEN);
  EXPECT_TRUE(window->CanCarryGl());
  EXPECT_TRUE(SDL_GetWindowFlags(window->Sdl()) & SDL_WINDOW_OPENGL);
  EXPECT_EQ(Window::FromSdlId(window->SdlId()), window.get());

  // The last two letters are written as escapes because b and a are hex digits: typed plainly
  // after \xF3 they would be read as part of that escape.
  window->SetTitle("Pr\xF3\x62\x61");
  EXPECT_STREQ(SDL_GetWindowTitle(window->Sdl()), "Pr\xC3\xB3\x62\x61");
}

TEST(Window, MovesAndSizesWithTheClientAreaTheFrameLeaves) {
  std::unique_ptr<Window> window = NewWindow();
  window->Show(ShowCommand::kNormal);
  // Edges again, while SetWindowRect takes a size: {5, 5, 645, 504} is passed as 640 by 499. Each
  // move must also leave the window shown.
  const Rect cases[] = {{0, 0, 640, 480}, {5, 5, 645, 504}, {100, 50, 900, 650}, {5, 5, 645, 485}};
  for (const Rect& r : cases) {
    ASSERT_TRUE(window->SetWindowRect(r.left, r.top, r.Width(), r.Height()));
    EXPECT_EQ(ClientRect(*window), r);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(SDL_GetWindowFlags(window->Sdl()) & SDL_WINDOW_HIDDEN, 0u);
  }
  // Headless there is no frame: the client area asked for is the window.
  EXPECT_EQ(window->FrameFor({0, 0, 640, 480}), (Rect{0, 0, 640, 480}));
  EXPECT_EQ(window->CaptionHeight(), 0);
  EXPECT_EQ(window->Display(), pal::DisplayHandleOf(0));
}

TEST(Window, FullScreenStyleFillsTheDisplayAndNormalShowGivesTheWindowBack) {
  std::unique_ptr<Window> window = NewWindow();
  // This rectangle is the one the normal show at the end must bring back, although the window has
  // filled the display in between.
  window->SetWindowRect(5, 5, 640, 480);
  window->SetCaptioned(false);
  EXPECT_FALSE(window->IsCaptioned());
  // Full screen is reached in two steps, the caption taken off and then a maximized show; the way
  // back puts the caption on first and then shows the window normally.
  window->Show(ShowCommand::kMaximized);
  EXPECT_TRUE(window->IsFilling());
  EXPECT_EQ(ClientRect(*window), DisplayBounds());

  window->SetCaptioned(true);
  window->Show(ShowCommand::kNormal);
  EXPECT_FALSE(window->IsFilling());
  EXPECT_TRUE(window->IsCaptioned());
  EXPECT_EQ(ClientRect(*window), (Rect{5, 5, 645, 485}));
}

TEST(Window, HeadlessModeSwitchGivesTheFullScreenWindowTheModeSize) {
  std::unique_ptr<Window> window = NewWindow();
  window->SetWindowRect(5, 5, 320, 240);
  Rect display = DisplayBounds();
  // The window is still hidden and captioned, so the new mode shows in its size only at the
  // maximized show below: 640 by 480 from the display's top left corner.
  ASSERT_TRUE(window->SwitchDisplayMode(640, 480, 32));
  EXPECT_TRUE(window->DisplayModeSwitched());
  window->SetCaptioned(false);
  window->Show(ShowCommand::kMaximized);
  EXPECT_EQ(ClientRect(*window), (Rect{display.left, display.top, display.left + 640, display.top + 480}));

  // A switch while full screen resizes at once; the desktop mode back covers the display.
  ASSERT_TRUE(window->SwitchDisplayMode(800, 600, 16));
  EXPECT_EQ(ClientRect(*window), (Rect{display.left, display.top, display.left + 800, display.top + 600}));
  window->RestoreDisplayMode();
  EXPECT_FALSE(window->DisplayModeSwitched());
  EXPECT_EQ(ClientRect(*window), display);

  window->SetCaptioned(true);
  window->Show(ShowCommand::kNormal);
  // The rectangle from before both switches survives them: 5 + 320 = 325 and 5 + 240 = 245.
  EXPECT_EQ(ClientRect(*window), (Rect{5, 5, 325, 245}));
}

TEST(Window, ModeSwitchRefusesDepthsAndSizesNoDisplayHas) {
  std::unique_ptr<Window> window = NewWindow();
  // The first three rows pair a usable size with a refused depth, the last two a usable depth with
  // a refused size. Depth 31 shows that lying between accepted depths is not enough.
  const int refused[][3] = {{640, 480, 8}, {640, 480, 0}, {640, 480, 31}, {0, 480, 32}, {640, -1, 16}};
  for (const auto& m : refused) {
    SCOPED_TRACE(testing::Message() << m[0] << "x" << m[1] << "x" << m[2]);
    EXPECT_FALSE(window->SwitchDisplayMode(m[0], m[1], m[2]));
    EXPECT_FALSE(window->DisplayModeSwitched());
  }
  // Each switch is made on top of the previous one, with no restore in between.
  for (int depth : {15, 16, 24, 32}) EXPECT_TRUE(window->SwitchDisplayMode(640, 480, depth)) << depth;
}

TEST(Window, HeadlessEveryWindowIsInTheForegroundAndNoneCanTakeIt) {
  std::unique_ptr<Window> window = NewWindow();
  EXPECT_FALSE(Window::FollowsFocus());
  // Checked before the first Show: under this rule even a hidden window counts as foreground.
  EXPECT_TRUE(window->IsForeground());
  window->Show(ShowCommand::kNormal);
  EXPECT_TRUE(window->IsForeground());
  EXPECT_FALSE(window->BringToForeground());
}

TEST(Window, WithoutFocusShowingAndHidingActivate) {
  std::unique_ptr<Window> window = NewWindow();
  MessageLog log;
  log.Attach(window.get());
  Window* w = window.get();
  // The steps build on each other, so their order matters: each expected list depends on the state
  // the step before left. For example, kMinimized sends an inactive activation from the shown
  // window, but an active one from the hidden window. An empty list means that the command changed
  // nothing worth a message.
  struct Step {
    ShowCommand command;
    std::vector<Received> expected;
  } steps[] = {
      {ShowCommand::kNormal, {Activation(w, pal::kActivateActive)}},
      {ShowCommand::kNormal, {}},
      {ShowCommand::kShow, {}},
      {ShowCommand::kMinimized, {Activation(w, pal::kActivateInactive | pal::kActivateMinimized)}},
      {ShowCommand::kNormal, {Activation(w, pal::kActivateActive)}},
      {ShowCommand::kHide, {Activation(w, pal::kActivateInactive)}},
      {ShowCommand::kHide, {}},
      {ShowCommand::kMinimized, {Activation(w, pal::kActivateActive | pal::kActivateMinimized)}},
      {ShowCommand::kHide, {}},
      {ShowCommand::kMaximized, {Activation(w, pal::kActivateActive)}},
  };
  int i = 0;
  for (const Step& step : steps) {
    // Names the failing step by its index in the table.
    SCOPED_TRACE(i++);
    window->Show(step.command);
    // Pump clears the log first, so each comparison sees the messages of this step alone.
    EXPECT_EQ(log.Pump(), step.expected);
  }
  // Focus that comes and goes is not activation here.
  vt_test::PushWindowEvent(window->SdlId(), SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(log.Pump().empty());
  EXPECT_TRUE(window->IsForeground());
}

TEST(Window, FollowingFocusActivationIsTheFocus) {
  // Declared before the window, so it is destroyed after it: the rule is in force for the window's
  // whole life and then goes back to kAuto.
  vt_test::ForegroundRuleScope rule(pal::ForegroundRule::kFollowFocus);
  std::unique_ptr<Window> window = NewWindow();
  MessageLog log;
  log.Attach(window.get());
  Window* w = window.get();
  window->Show(ShowCommand::kNormal);
  // Showing alone sends nothing under this rule; the window becomes foreground only when the focus
  // event below arrives.
  EXPECT_TRUE(log.Pump().empty());
  EXPECT_FALSE(window->IsForeground());

  vt_test::PushWindowEvent(window->SdlId(), SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(log.Pump(), (std::vector<Received>{Activation(w, pal::kActivateActive)}));
  EXPECT_TRUE(window->IsForeground());

  // Two events but one message: the minimize and the focus loss together give a single
  // deactivation that carries the minimized flag.
  vt_test::PushWindowEvent(window->SdlId(), SDL_WINDOWEVENT_MINIMIZED);
  vt_test::PushWindowEvent(window->SdlId(), SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(log.Pump(), (std::vector<Received>{Activation(w, pal::kActivateInactive | pal::kActivateMinimized)}));
  EXPECT_FALSE(window->IsForeground());
  EXPECT_TRUE(window->IsMinimized());

  // The way back is again one message, now without the minimized flag because the window has been
  // restored.
  vt_test::PushWindowEvent(window->SdlId(), SDL_WINDOWEVENT_RESTORED);
  vt_test::PushWindowEvent(window->SdlId(), SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(log.Pump(), (std::vector<Received>{Activation(w, pal::kActivateActive)}));
  EXPECT_FALSE(window->IsMinimized());
}

TEST(Window, CloseQuitAndDeviceEventsReachTheirWindows) {
  std::unique_ptr<Window> a = NewWindow(), b = NewWindow();
  MessageLog log;
  log.Attach(a.get());
  log.Attach(b.get());
  // Both windows share one log, so the stored window pointer is what tells their messages apart.
  const Received closeA{a.get(), {MessageKind::kClose, 0}}, closeB{b.get(), {MessageKind::kClose, 0}};

  vt_test::PushWindowEvent(b->SdlId(), SDL_WINDOWEVENT_CLOSE);
  EXPECT_EQ(log.Pump(), (std::vector<Received>{closeB}));
  vt_test::PushWindowEvent(b->SdlId() + 100, SDL_WINDOWEVENT_CLOSE);  // no such window
  EXPECT_TRUE(log.Pump().empty());
  // A quit event names no window, so each window gets a close message, a before b. The device
  // event below is spread in the same way.
  vt_test::PushEvent(SDL_QUIT);
  EXPECT_EQ(log.Pump(), (std::vector<Received>{closeA, closeB}));
  vt_test::PushEvent(SDL_JOYDEVICEADDED);
  EXPECT_EQ(log.Pump(), (std::vector<Received>{{a.get(), {MessageKind::kDeviceChange, 0}},
                                               {b.get(), {MessageKind::kDeviceChange, 0}}}));

  // A window that goes takes its posted messages with it.
  b->Show(ShowCommand::kNormal);
  // The show above has posted an activation that was not pumped yet. Were it delivered after the
  // reset, it would refer to a destroyed window.
  b.reset();
  EXPECT_TRUE(log.Pump().empty());
}

class RecordingListener : public pal::InputListener {
 public:
  // Keeps the type only, so nothing refers to the event once the call returns.
  void OnInputEvent(const SDL_Event& event) override { types.push_back(event.type); }
  std::vector<Uint32> types;
};

TEST(Window, InputEventsGoToTheListenerInTheirOrder) {
  std::unique_ptr<Window> window = NewWindow();
  RecordingListener listener;
  pal::SetInputListener(&listener);
  const Uint32 input[] = {SDL_KEYDOWN,        SDL_TEXTINPUT,       SDL_KEYUP,     SDL_MOUSEMOTION,
                          SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP,  SDL_MOUSEWHEEL, SDL_JOYAXISMOTION,
                          SDL_CONTROLLERBUTTONDOWN};
  // A window event goes first and a user event follows each input event, so 19 events are pushed
  // and just the 9 input types may reach the listener.
  vt_test::PushWindowEvent(window->SdlId(), SDL_WINDOWEVENT_FOCUS_GAINED);
  for (Uint32 type : input) {
    vt_test::PushEvent(type);
    vt_test::PushEvent(SDL_USEREVENT);
  }
  pal::PumpMessages();
  // The listener is a local object, so it is unregistered before it goes out of scope.
  pal::SetInputListener(nullptr);
  EXPECT_EQ(listener.types, std::vector<Uint32>(std::begin(input), std::end(input)));
}

TEST(Window, TheScreenSaverIsHeldOffWhileAWindowLives) {
  // SDL turns the screen saver off by itself when video starts, unless this hint is 1. Setting it
  // before the window is made keeps that default from satisfying the check.
  vt_test::ScopedEnv allow("SDL_VIDEO_ALLOW_SCREENSAVER", "1");
  std::unique_ptr<Window> window = NewWindow();
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
}

TEST(MessagePump, APostedQuitComesAfterWhatWaitsAndOnlyOnce) {
  std::unique_ptr<Window> window = NewWindow();
  MessageLog log;
  log.Attach(window.get());
  vt_test::PushWindowEvent(window->SdlId(), SDL_WINDOWEVENT_CLOSE);
  // The close event is already queued when the quit is posted. The pump delivers the close first,
  // then returns false with the code.
  pal::PostQuit(3);
  int code = -1;
  EXPECT_FALSE(pal::PumpMessages(&code));
  EXPECT_EQ(code, 3);
  // Read straight from the log, because MessageLog::Pump drops the pump's result and code.
  EXPECT_EQ(log.received.size(), 1u);
  // The quit was used up by the pump before, so this one returns true.
  EXPECT_TRUE(pal::PumpMessages(&code));

  // Kept, the quit waits for a pump that takes it.
  pal::PostQuit(4);
  // With kKeep the pump returns true even though a quit is waiting; the default handling two lines
  // down takes it and reports 4.
  EXPECT_TRUE(pal::PumpMessages(&code, pal::QuitHandling::kKeep));
  EXPECT_TRUE(pal::QuitPending());
  EXPECT_FALSE(pal::PumpMessages(&code));
  EXPECT_EQ(code, 4);
  EXPECT_FALSE(pal::QuitPending());
}

TEST(MessagePump, AQuitPostedOnAnotherThreadEndsThePump) {
  std::thread poster([] { pal::PostQuit(7); });
  // Joining first makes sure the quit is posted before the pump looks for it.
  poster.join();
  int code = -1;
  EXPECT_FALSE(pal::PumpMessages(&code));
  EXPECT_EQ(code, 7);
}

// Does nothing; only its address matters, as a mark to recognise after the restore.
void TestHandler(int) {}

TEST(MessagePump, SigintAndSigtermPostTheQuit) {
  struct sigaction mine = {}, seen = {};
  mine.sa_handler = TestHandler;
  struct sigaction oldInt, oldTerm;
  // The test's own handler goes in before InstallQuitSignals, so the later check can tell a true
  // restore from a reset to the default action. The handlers found at the start are kept for the
  // end.
  sigaction(SIGINT, &mine, &oldInt);
  sigaction(SIGTERM, &mine, &oldTerm);
  ASSERT_TRUE(pal::InstallQuitSignals());
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    // Returns true, which shows that no quit is left over from an earlier test or from the first
    // signal.
    EXPECT_TRUE(pal::PumpMessages());
    // raise returns only after the handler has run on this thread, so the quit can be checked at
    // once.
    raise(sig);
    EXPECT_TRUE(pal::QuitPending());
    int code = -1;
    EXPECT_FALSE(pal::PumpMessages(&code));
    EXPECT_EQ(code, 0);
  }
  pal::RestoreQuitSignals();
  // A null new action makes sigaction a plain query, so seen receives the current handler and
  // nothing changes.
  sigaction(SIGINT, nullptr, &seen);
  EXPECT_EQ(seen.sa_handler, TestHandler);
  sigaction(SIGTERM, nullptr, &seen);
  EXPECT_EQ(seen.sa_handler, TestHandler);
  // Done last, after both queries, so that the checks still see what RestoreQuitSignals left.
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
}

}  // namespace
