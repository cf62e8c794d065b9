// Keyboard and mouse over the scripted input back end: a window, the devices made and acquired,
// the messages caught by the recording interface, SDL events pushed at a tick the test sets.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/settings.h"
#include "media/keyboard_mouse.h"
#include "media/keyboard_mouse_events.h"
#include "platform/input_scripted.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "tests/platform/input_events.h"
#include "tests/platform/window_log.h"
#include "tests/support/neighbour_recorders.h"
#include "tests/support/temp_folder.h"

namespace vt_test {

class KeyboardMouse : public testing::Test {
 protected:
  void SetUp() override {
    pal::SetRegistryFiles(settings.Native("user.reg"), settings.Native("machine.reg"));
    OpenSettingsRoots();
    pal::SetInputBackend(&backend);
    backend.heldScancodes.assign(SDL_NUM_SCANCODES, 0);
    window = pal::Window::Create("input", 0, 0, 64, 48);
    ASSERT_NE(window, nullptr);
    pal::PumpMessages();
    memset(KeyStateArray, 0, sizeof KeyStateArray);
    InputButtonFlags = 0;
    InputCursor = {};
    InputFlags = kInputAcquired;
    KeyRepeatList.clear();
    ReverseMouse = 0;
    UseWheel = 1;
    MouseSensitivity = 1.0f;
    ResetMouseClicks();
    ASSERT_EQ(CreateInputDevices(window.get()), 1);
  }
  void TearDown() override {
    ShutdownInput();
    InputFlags = 0;
    window.reset();
    pal::SetInputBackend(nullptr);
    CloseSettingsRoots();
  }

  // Events happen at the tick, and the pump hands them to the devices.
  void At(uint32_t tick) { backend.now = tick; }
  void Key(SDL_Scancode key, bool down) {
    PushKey(key, down);
    pal::PumpMessages();
  }
  void Button(Uint8 button, bool down) {
    PushButton(button, down);
    pal::PumpMessages();
  }
  void Move(int dx, int dy) {
    PushMotion(0, 0, dx, dy);
    pal::PumpMessages();
  }
  int PollAt(uint32_t tick) {
    At(tick);
    return PollInput();
  }
  void SetFocus(bool gained) {
    PushWindowEvent(window->SdlId(), gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
    pal::PumpMessages();
  }

  // Polls every 10 ms from `from` to `to`; the ticks (from `from`) at which key-downs came,
  // and whether each was a repeat.
  std::vector<uint32_t> KeyDownTicks(uint32_t from, uint32_t to, std::vector<bool>* repeated) {
    std::vector<uint32_t> ticks;
    for (uint32_t tick = from; tick != to + 10; tick += 10) {
      size_t before = fakes.media.messages.size();
      PollAt(tick);
      for (size_t i = before; i < fakes.media.messages.size(); ++i) {
        const auto& m = fakes.media.messages[i];
        if (m.code != kMsgKeyDown) continue;
        ticks.push_back(tick - from);
        repeated->push_back((m.flags & kMessageRepeat) != 0);
      }
    }
    return ticks;
  }

  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const auto& m : fakes.media.messages) codes.push_back(m.code);
    return codes;
  }

  TempFolder settings;
  pal::ScriptedInputBackend backend;
  std::unique_ptr<pal::Window> window;
  CRecordingNeighbours fakes;
};

}  // namespace vt_test
