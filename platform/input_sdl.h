// The input back end over SDL2: joysticks and game controllers, the pointer and the lock keys.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/input_backend.h"

namespace pal {

class SdlInputBackend : public InputBackend {
 public:
  // `clock` gives the event times; the system's millisecond clock by default.
  explicit SdlInputBackend(std::function<uint32_t()> clock = {});

  bool Start() override;
  std::vector<JoystickDesc> ListJoysticks() override;
  std::unique_ptr<JoystickPort> OpenJoystick(const JoystickDesc& desc) override;
  void SetRelativeMouseMode(bool on) override;
  void WarpCursor(Window* window, int x, int y) override;
  LockKeys GetLockKeys() override;
  void GetHeld(std::vector<uint8_t>* scancodes, uint32_t* mouseButtons) override;
  uint32_t Milliseconds() override;

 private:
  std::function<uint32_t()> clock_;
};

}  // namespace pal
