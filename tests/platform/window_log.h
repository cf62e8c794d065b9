// Records the messages windows receive and pushes SDL events at them, for the window tests.
#pragma once

#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/messages.h"
#include "platform/window.h"

namespace vt_test {

// A hidden test window at 5, 5 with the given size.
inline std::unique_ptr<pal::Window> NewWindow(int width = 64, int height = 48) {
  std::unique_ptr<pal::Window> window = pal::Window::Create("test", 5, 5, width, height);
  EXPECT_NE(window, nullptr);
  return window;
}

struct Received {
  pal::Window* window;
  pal::WindowMessage message;
  bool operator==(const Received&) const = default;
};

class MessageLog {
 public:
  void Attach(pal::Window* window) {
    window->SetMessageHandler([this](pal::Window& w, const pal::WindowMessage& m) { received.push_back({&w, m}); });
  }
  // Pumps and returns what arrived since the last call.
  std::vector<Received> Pump() {
    received.clear();
    pal::PumpMessages();
    return received;
  }
  std::vector<Received> received;
};

inline Received Activation(pal::Window* window, uint32_t wParam) {
  return {window, {pal::MessageKind::kActivate, wParam}};
}

inline void PushWindowEvent(uint32_t windowId, Uint8 kind) {
  SDL_Event event = {};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = windowId;
  event.window.event = kind;
  SDL_PushEvent(&event);
}

inline void PushEvent(Uint32 type) {
  SDL_Event event = {};
  event.type = type;
  SDL_PushEvent(&event);
}

// Sets the foreground rule for one scope.
class ForegroundRuleScope {
 public:
  explicit ForegroundRuleScope(pal::ForegroundRule rule) { pal::Window::SetForegroundRule(rule); }
  ~ForegroundRuleScope() { pal::Window::SetForegroundRule(pal::ForegroundRule::kAuto); }
};

}  // namespace vt_test
