// The message pump over SDL's event queue.
#include "platform/messages.h"

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <deque>

#include "platform/event_script.h"

namespace pal {
namespace {

// Drains three sources in a fixed order on each pump: posted messages, SDL's events, then a quit
// asked for by a signal. Messages end at a window's Deliver, input events at the one listener. The
// quit flag and code are atomic so that another thread can post them; the queue and the listener
// have no lock and belong to the pumping thread.
struct Posted {
  Window* window;
  WindowMessage message;
};

std::deque<Posted> g_posted;
InputListener* g_listener = nullptr;
std::atomic<bool> g_quit{false};
std::atomic<int> g_quitCode{0};

// A signal handler may do very little, so it only sets this flag; the next pump turns it into a
// quit.
volatile sig_atomic_t g_signalled = 0;
bool g_signalsInstalled = false;
struct sigaction g_oldInt, g_oldTerm;

void OnQuitSignal(int) { g_signalled = 1; }

// Relies on SDL numbering its events in blocks: the range starts at the keyboard and stops before
// the clipboard.
bool IsInputEvent(Uint32 type) { return type >= SDL_KEYDOWN && type < SDL_CLIPBOARDUPDATE; }

bool IsDeviceChange(Uint32 type) {
  return type == SDL_JOYDEVICEADDED || type == SDL_JOYDEVICEREMOVED || type == SDL_CONTROLLERDEVICEADDED ||
         type == SDL_CONTROLLERDEVICEREMOVED;
}

void DeliverToAll(const WindowMessage& message) {
  for (Window* window : Window::All()) window->Deliver(message);
}

}  // namespace

// Turns SDL's events into messages; the windows' focus and minimised state follow them.
class MessagePump {
 public:
  static void Handle(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
      // Events for a window no longer known by its id are dropped.
      if (Window* window = Window::FromSdlId(event.window.windowID)) HandleWindowEvent(*window, event.window.event);
    } else if (event.type == SDL_QUIT) {
      // The session asks every window to close; the engine decides whether to quit.
      DeliverToAll({MessageKind::kClose, 0});
    } else if (IsInputEvent(event.type)) {
      // Device changes go two ways: the listener sees the event first, then each window gets a
      // message.
      if (g_listener) g_listener->OnInputEvent(event);
      if (IsDeviceChange(event.type)) DeliverToAll({MessageKind::kDeviceChange, 0});
    }
  }

 private:
  static void HandleWindowEvent(Window& window, Uint8 kind) {
    switch (kind) {
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_FOCUS_LOST: {
        // Without a window manager focus comes and goes with the pointer: the window stays in
        // the foreground and showing and hiding activate it instead.
        if (!Window::FollowsFocus()) return;
        // Set before the calls below, so the listener and the window's handler both see the new
        // focus.
        window.focused_ = kind == SDL_WINDOWEVENT_FOCUS_GAINED;
        if (g_listener) g_listener->OnForegroundChange(window);
        uint32_t state = window.focused_ ? kActivateActive : kActivateInactive;
        window.Deliver({MessageKind::kActivate, state | (window.minimized_ ? kActivateMinimized : 0)});
        return;
      }
      case SDL_WINDOWEVENT_MINIMIZED: window.minimized_ = true; return;
      case SDL_WINDOWEVENT_RESTORED:
      // A minimised window can go straight to maximised, so this clears the state too.
      case SDL_WINDOWEVENT_MAXIMIZED: window.minimized_ = false; return;
      case SDL_WINDOWEVENT_CLOSE: window.Deliver({MessageKind::kClose, 0}); return;
      default: return;
    }
  }
};

bool PumpMessages(int* quitCode, QuitHandling quit) {
  while (!g_posted.empty()) {
    // Copied and removed before delivery, because the handler may post or drop messages and so
    // change the queue. What it posts is delivered in this same loop.
    Posted posted = g_posted.front();
    g_posted.pop_front();
    posted.window->Deliver(posted.message);
  }
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    StepEventScript();
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) MessagePump::Handle(event);
  }
  if (g_signalled) {
    // Cleared first, so a signal arriving from here on counts for the next pump. Its code 0
    // replaces a posted code not yet taken.
    g_signalled = 0;
    PostQuit(0);
  }
  // With kKeep the exchange isn't reached and the flag stays set. Otherwise the exchange reads and
  // clears it in one step, so one quit is taken once.
  if (quit == QuitHandling::kKeep || !g_quit.exchange(false)) return true;
  if (quitCode) *quitCode = g_quitCode.load();
  return false;
}

void PostQuit(int code) {
  // The code goes in before the flag, so a pump that sees the flag finds the code already stored.
  g_quitCode = code;
  g_quit = true;
}

// Counts a signal that no pump has turned into a quit yet.
bool QuitPending() { return g_quit || g_signalled; }

void PostWindowMessage(Window* window, const WindowMessage& message) { g_posted.push_back({window, message}); }

// The queue holds plain pointers, so this has to run before a window with waiting messages is
// destroyed.
void DropWindowMessages(Window* window) {
  g_posted.erase(std::remove_if(g_posted.begin(), g_posted.end(), [&](const Posted& p) { return p.window == window; }),
                 g_posted.end());
}

void SetInputListener(InputListener* listener) { g_listener = listener; }

bool InstallQuitSignals() {
  // A second install would save OnQuitSignal as the old handler, and restoring could no longer
  // bring back the real one.
  if (g_signalsInstalled) return true;
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGINT, &action, &g_oldInt) != 0) return false;
  if (sigaction(SIGTERM, &action, &g_oldTerm) != 0) {
    // Both handlers are installed or neither is.
    sigaction(SIGINT, &g_oldInt, nullptr);
    return false;
  }
  g_signalsInstalled = true;
  return true;
}

void RestoreQuitSignals() {
  if (!g_signalsInstalled) return;
  sigaction(SIGINT, &g_oldInt, nullptr);
  sigaction(SIGTERM, &g_oldTerm, nullptr);
  g_signalsInstalled = false;
}

}  // namespace pal
