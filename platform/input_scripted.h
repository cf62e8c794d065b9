// A scripted input back end for tests: joysticks whose state a test sets and whose rumble it
// reads back, a clock it moves, lock keys and held keys it chooses, and a log of pointer calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/input_backend.h"

namespace pal {

struct ScriptedJoystick {
  JoystickDesc desc;
  int32_t instanceId = 0;
  bool attached = true;
  bool gamepad = false;
  std::vector<int16_t> axes = std::vector<int16_t>(2);
  std::vector<bool> buttons = std::vector<bool>(16);
  bool hasRumble = true;
  bool refuseRumble = false;
  int updates = 0;

  struct RumbleCall {
    uint32_t time;
    uint16_t low;
    uint16_t high;
    uint32_t durationMs;
    bool operator==(const RumbleCall&) const = default;
  };
  std::vector<RumbleCall> rumbles;
};

class ScriptedInputBackend : public InputBackend {
 public:
  // Attached at the end of the list; instance ids count from 100.
  std::shared_ptr<ScriptedJoystick> AddJoystick(uint8_t type, const Guid& model,
                                                const std::string& serial = {},
                                                const std::string& name = "Scripted stick");
  // Takes it off the list; devices made on it find it unplugged.
  void Unplug(const std::shared_ptr<ScriptedJoystick>& joystick);

  uint32_t now = 0;
  bool failStart = false;
  LockKeys locks;
  std::vector<uint8_t> heldScancodes;  // by SDL scancode
  uint32_t heldMouseButtons = 0;       // SDL's button mask
  bool relativeMode = false;
  std::vector<bool> relativeModeCalls;
  struct Warp {
    Window* window;
    int x;
    int y;
    bool operator==(const Warp&) const = default;
  };
  std::vector<Warp> warps;

  bool Start() override { return !failStart; }
  std::vector<JoystickDesc> ListJoysticks() override;
  std::unique_ptr<JoystickPort> OpenJoystick(const JoystickDesc& desc) override;
  void SetRelativeMouseMode(bool on) override;
  void WarpCursor(Window* window, int x, int y) override { warps.push_back({window, x, y}); }
  LockKeys GetLockKeys() override { return locks; }
  void GetHeld(std::vector<uint8_t>* scancodes, uint32_t* mouseButtons) override;
  uint32_t Milliseconds() override { return now; }

 private:
  std::vector<std::shared_ptr<ScriptedJoystick>> joysticks_;
  int32_t nextInstance_ = 100;
};

}  // namespace pal
