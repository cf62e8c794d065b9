// What the input devices stand on: the joysticks, the pointer, the lock keys and the clock of
// a back end (SDL2, or a scripted one in tests). Keyboard and mouse events come through the
// message pump as SDL events whichever back end is in use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/guid.h"
#include "platform/input.h"

namespace pal {

// An attached joystick as the back end lists it.
struct JoystickDesc {
  uint8_t type = kDeviceTypeJoystick;  // or kDeviceTypeGamepad
  Guid model;                          // the same for two pads of one model
  std::string serial;                  // empty when the device tells none
  std::string name;                    // UTF-8
  int index = 0;                       // the back end's own index, for OpenJoystick
};

// An opened joystick. Axis and button numbers are the back end's: for a game controller the
// left stick is axes 0 and 1 and the buttons are SDL's controller buttons.
class JoystickPort {
 public:
  virtual ~JoystickPort() = default;
  virtual bool Attached() const = 0;
  virtual int32_t InstanceId() const = 0;  // the `which` of its SDL events
  virtual bool IsGamepad() const = 0;      // its events come as SDL controller events
  virtual int AxisCount() const = 0;
  virtual int ButtonCount() const = 0;
  virtual int16_t Axis(int axis) const = 0;  // -32768..32767
  virtual bool Button(int button) const = 0;
  virtual void Update() = 0;  // takes the device's newest state
  virtual bool HasRumble() const = 0;
  // Both motors at 0..65535 for `durationMs` (0 stops them); false when the device refuses.
  virtual bool Rumble(uint16_t low, uint16_t high, uint32_t durationMs) = 0;
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  virtual bool Start() = 0;
  virtual std::vector<JoystickDesc> ListJoysticks() = 0;
  virtual std::unique_ptr<JoystickPort> OpenJoystick(const JoystickDesc& desc) = 0;
  // Captures the pointer and reports motion only (or gives it back).
  virtual void SetRelativeMouseMode(bool on) = 0;
  virtual void WarpCursor(Window* window, int x, int y) = 0;
  virtual LockKeys GetLockKeys() = 0;
  // The keys (SDL scancodes, 1 when held) and mouse buttons (SDL's mask) held now.
  virtual void GetHeld(std::vector<uint8_t>* scancodes, uint32_t* mouseButtons) = 0;
  virtual uint32_t Milliseconds() = 0;
};

// The back end of the input devices; null selects SDL2 (the default). Set it while no input
// device exists.
void SetInputBackend(InputBackend* backend);
InputBackend& CurrentInputBackend();

// The identity of a joystick: its model mixed with its serial, or with its place among the
// attached joysticks of that model when it tells no serial.
Guid JoystickInstanceId(const JoystickDesc& desc, int occurrence);

}  // namespace pal
