// The message pump: SDL events as window messages and input events, the posted quit, and the
// quit that SIGINT and SIGTERM ask for.
#pragma once

#include <cstdint>

#include "platform/window.h"

union SDL_Event;

namespace pal {

enum class QuitHandling {
  kTake,  // a pending quit ends the pump and is consumed
  kKeep,  // a pending quit stays for the next pump that takes it
};

// Takes every waiting message and event and hands each on: messages posted to windows first,
// then SDL's events in their order (window events as messages to their window's handler,
// keyboard, mouse, text, joystick and controller events to the input listener), then the quit.
// False when a quit was taken (its code in `quitCode`); true otherwise.
bool PumpMessages(int* quitCode = nullptr, QuitHandling quit = QuitHandling::kTake);

// Asks the pump to end with `code` once it has handed on what waits; any thread may call it.
void PostQuit(int code);
bool QuitPending();

// Delivered to the window at the next pump, before SDL's events; dropped with the window.
void PostWindowMessage(Window* window, const WindowMessage& message);
void DropWindowMessages(Window* window);

// Receives the input events of every window (the input layer registers one).
class InputListener {
 public:
  virtual ~InputListener() = default;
  virtual void OnInputEvent(const SDL_Event& event) = 0;
  // A window's foreground changed; called before the window gets its activation message.
  virtual void OnForegroundChange(Window& /*window*/) {}
};
void SetInputListener(InputListener* listener);

// SIGINT and SIGTERM then post the quit (code 0) at the next pump. Restore puts the handlers
// back that were there before.
bool InstallQuitSignals();
void RestoreQuitSignals();

}  // namespace pal
