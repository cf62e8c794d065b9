// Input devices for the engine: the keyboard, the mouse and the joysticks, their states and
// buffered events, acquisition that follows the window's foreground, and the window system's
// part of the keyboard (characters, lock keys) and the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/guid.h"
#include "platform/key_codes.h"

namespace pal {

class Window;
class JoystickPort;
class EffectChannel;
class Effect;
struct EffectParams;

enum class InputResult : int32_t {
  kOk = 0,
  kFalse = 1,              // succeeded with nothing to do: already (un)acquired, a device not polled
  kBufferOverflow = 2,     // the events read are good, but later ones were dropped
  kInputLost = -1,         // the device was taken away (the window left the foreground); acquire it again
  kNotAcquired = -2,       // the device is not acquired
  kOtherHasPriority = -3,  // the window is not in the foreground: the device cannot be acquired now
  kAcquired = -4,          // not while the device is acquired
  kInvalidParam = -5,
  kNotFound = -6,     // no such device (unplugged, gone) or no such axis
  kUnsupported = -7,  // not a call for this kind of device
  kNotBuffered = -8,  // events were asked for with a buffer size of 0
  kBadFile = -9,      // an effect file that is not one
  kFailed = -10,      // the device refused
};

inline bool Succeeded(InputResult result) { return static_cast<int32_t>(result) >= 0; }

// Device type codes.
constexpr uint8_t kDeviceTypeMouse = 18;
constexpr uint8_t kDeviceTypeKeyboard = 19;
constexpr uint8_t kDeviceTypeJoystick = 20;
constexpr uint8_t kDeviceTypeGamepad = 21;  // a joystick SDL knows as a game controller

// Capability flags.
constexpr uint32_t kDeviceCapsPolled = 0x2;  // Poll brings its state up to date
constexpr uint32_t kDeviceCapsForceFeedback = 0x100;

struct DeviceInstance {
  uint8_t type = 0;
  Guid instance;     // stable across runs; differs for two devices of one model
  Guid product;      // the model
  std::string name;  // code page
};

// The system keyboard's and mouse's identities.
Guid SystemKeyboardId();
Guid SystemMouseId();

// Held keys and buttons have bit 7 set.
constexpr uint8_t kPressed = 0x80;

struct KeyboardState {
  std::array<uint8_t, 256> keys{};  // by key code
};

// Motion since the last read: x and y in the desktop's units, the wheel 120 a notch (positive
// away from the user). Buttons: left, right, middle, the first extra button.
struct MouseState {
  int32_t x = 0;
  int32_t y = 0;
  int32_t wheel = 0;
  std::array<uint8_t, 4> buttons{};
};

constexpr int kJoystickButtons = 128;

struct JoystickState {
  int32_t x = 0;
  int32_t y = 0;
  std::array<uint8_t, kJoystickButtons> buttons{};
};

// Event offsets: a keyboard event's offset is its key code.
constexpr uint32_t kMouseOffsetX = 0;
constexpr uint32_t kMouseOffsetY = 4;
constexpr uint32_t kMouseOffsetWheel = 8;
constexpr uint32_t MouseOffsetButton(int button) { return 12 + button; }
constexpr uint32_t kJoystickOffsetX = 0;
constexpr uint32_t kJoystickOffsetY = 4;
constexpr uint32_t JoystickOffsetButton(int button) { return 8 + button; }

// A buffered event. `data`: kPressed or 0 for keys and buttons, the motion of a mouse axis,
// the value of a joystick axis. `time` on the input clock; `sequence` counts the events of
// all devices together (compare two by their signed difference).
struct DeviceEvent {
  uint32_t offset = 0;
  int32_t data = 0;
  uint32_t time = 0;
  uint32_t sequence = 0;
  bool operator==(const DeviceEvent&) const = default;
};

constexpr uint32_t kMaxBufferedEvents = 256;

enum class Access { kExclusive, kShared };
// A foreground device is taken away whenever its window leaves the foreground.
enum class Focus { kForeground, kBackground };

enum class AxisKind { kX, kY };
struct AxisObject {
  AxisKind kind = AxisKind::kX;
  uint32_t offset = 0;
  bool operator==(const AxisObject&) const = default;
};

// Joystick axes report 0..65535.
constexpr int32_t kAxisRangeMin = 0;
constexpr int32_t kAxisRangeMax = 65535;

// Raw: SDL's value + 32768. Calibrated: mapped through the calibration points onto the range
// (the raw value while no points are set).
enum class CalibrationMode { kCalibrated, kRaw };

// A raw value and where it lies on the axis, in 0..10000 of its range.
struct CalibrationPoint {
  int32_t raw = 0;
  int32_t logical = 0;
};
constexpr int32_t kCalibrationLogicalMax = 10000;

class InputDevice;

// The input system the engine opens; any number may be open, all fed by one source of events.
class Input {
 public:
  // Null when the input back end cannot start.
  static std::unique_ptr<Input> Create();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The attached devices: the mouse, the keyboard, then the joysticks.
  std::vector<DeviceInstance> EnumDevices() const;
  // kNotFound when no attached device has that identity.
  InputResult CreateDevice(const Guid& instance, std::unique_ptr<InputDevice>* device);

 private:
  Input() = default;
};

class InputDevice {
 public:
  ~InputDevice();
  InputDevice(const InputDevice&) = delete;
  InputDevice& operator=(const InputDevice&) = delete;

  const DeviceInstance& Info() const { return info_; }
  uint32_t CapabilityFlags() const;
  // The joystick's x and y axes that it has (none on other devices).
  std::vector<AxisObject> Axes() const;

  // Not while acquired. A foreground device needs its window.
  InputResult SetCooperativeLevel(Window* window, Access access, Focus focus);
  // Events kept between reads, 0..kMaxBufferedEvents; 0 keeps none. Not while acquired.
  InputResult SetBufferSize(uint32_t events);
  // The axis properties, by the axis object's offset (joysticks only).
  InputResult GetRange(uint32_t offset, int32_t* min, int32_t* max) const;
  InputResult SetCalibrationMode(uint32_t offset, CalibrationMode mode);  // not while acquired
  // Raw values and logical positions must both ascend.
  InputResult SetCalibrationPoints(uint32_t offset, const std::array<CalibrationPoint, 3>& points);

  // A foreground device is acquired only while its window is in the foreground; otherwise
  // kOtherHasPriority. kFalse when it already is. Acquiring empties the event buffer.
  InputResult Acquire();
  InputResult Unacquire();
  bool IsAcquired() const;

  // The reads of a device that is not acquired give kInputLost once after it was taken away,
  // then kNotAcquired.
  InputResult Poll();
  InputResult GetState(KeyboardState* state);
  InputResult GetState(MouseState* state);  // the motion since the last GetState
  InputResult GetState(JoystickState* state);
  // Takes up to `*count` of the oldest buffered events into `events`; `*count` becomes the
  // number taken. kBufferOverflow (once) when events were dropped since the last read.
  InputResult GetData(DeviceEvent* events, uint32_t* count);

  // A force-feedback effect of this joystick (see force_feedback.h).
  InputResult CreateEffect(const EffectParams& params, std::unique_ptr<Effect>* effect);

 private:
  friend class Input;
  friend class InputHub;
  enum class Kind { kKeyboard, kMouse, kJoystick };
  struct Buffered {
    DeviceEvent event;
    KeyCharacters characters;  // what a key-down typed
  };
  struct AxisSetting {
    CalibrationMode mode = CalibrationMode::kCalibrated;
    bool hasPoints = false;
    std::array<CalibrationPoint, 3> points{};
  };

  InputDevice(Kind kind, DeviceInstance info, std::unique_ptr<JoystickPort> port);
  InputResult CheckReadable();
  void CheckFocus();  // takes the device away when its window left the foreground
  void LoseAcquisition();
  void Record(const DeviceEvent& event, const KeyCharacters& characters = {});
  int AxisIndex(uint32_t offset) const;
  int32_t AxisValue(int axis, int16_t sdlValue) const;
  void RefreshHeld();
  bool WindowInForeground() const;

  Kind kind_;
  DeviceInstance info_;
  Window* window_ = nullptr;
  Access access_ = Access::kShared;
  Focus focus_ = Focus::kBackground;
  bool acquired_ = false;
  bool lost_ = false;
  uint32_t bufferSize_ = 0;
  std::deque<Buffered> buffer_;
  bool overflow_ = false;
  KeyboardState keys_;
  MouseState mouse_;
  std::unique_ptr<JoystickPort> port_;
  std::array<AxisSetting, 2> axes_{};
  std::shared_ptr<EffectChannel> effects_;
};

// The clock of event times, in milliseconds; 32 bits, wrapping.
uint32_t InputMilliseconds();

// Whether Num Lock, Caps Lock and Scroll Lock are on. There is no way to set them.
struct LockKeys {
  bool numLock = false;
  bool capsLock = false;
  bool scrollLock = false;
  bool operator==(const LockKeys&) const = default;
};
LockKeys GetLockKeys();

// True while the key (a key code) is held, as the keyboard is now, whether or not any device or
// window has taken its events.
bool IsKeyHeld(uint8_t keyCode);

// Moves the cursor to (x, y) in the window's client area. The move is never read as motion;
// while an exclusive mouse is acquired (the pointer is captured) nothing moves.
void WarpCursor(Window* window, int x, int y);
// True while an exclusively acquired mouse captures the pointer.
bool PointerCaptured();

// The characters a key message makes. For a key-down of a key whose event a keyboard device
// has handed out, the characters that press typed (SDL's text, or what the key makes without
// text) are queued as character messages; true when any were. Presses handed out before it
// and never translated are dropped.
bool TranslateKeyMessage(uint8_t keyCode, bool down);

struct CharacterMessage {
  uint8_t character = 0;  // code page
  bool system = false;    // typed with the left Alt key held
  bool operator==(const CharacterMessage&) const = default;
};
// Takes the oldest queued character message; false when none waits.
bool TakeCharacterMessage(CharacterMessage* message);

}  // namespace pal
