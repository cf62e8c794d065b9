// Input devices fed by SDL's events through the message pump, over the current input back end.
#include "platform/input.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>

#include "platform/code_page.h"
#include "platform/force_feedback.h"
#include "platform/input_backend.h"
#include "platform/input_sdl.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace pal {
namespace {

// Turns SDL events into device states and buffered events, and key presses into code-page
// characters. A single InputHub receives the events and passes them to the acquired devices of the
// matching kind, which update their state and buffer. Reading a keyboard's buffer hands its
// presses back to the hub, where TranslateKeyMessage turns them into characters for
// TakeCharacterMessage to fetch. Acquisition depends on focus and on the device being plugged in;
// it is checked again whenever an event arrives or a device is read. The hub and its devices share
// one mutex.
constexpr int32_t kAxisCentre = (kAxisRangeMax - kAxisRangeMin + 1) / 2;
// Presses wait here until they are translated, which a program that only reads device data may
// never do; the limit keeps the queue from growing without end.
constexpr size_t kMaxPendingPresses = 256;
constexpr size_t kMaxCharacterMessages = 256;

// Shift and Ctrl count from either side, Alt only from the left.
KeyModifiers ModifiersOf(uint16_t mod) {
  KeyModifiers m;
  m.shift = (mod & KMOD_SHIFT) != 0;
  m.ctrl = (mod & KMOD_CTRL) != 0;
  m.leftAlt = (mod & KMOD_LALT) != 0;
  m.capsLock = (mod & KMOD_CAPS) != 0;
  return m;
}

// SDL's mouse buttons as the mouse state numbers them; -1 for those it does not keep.
int MouseButtonIndex(int sdlButton) {
  // SDL numbers the middle button 2 and the right one 3, the other way round from here, so
  // subtracting one would swap them.
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
  }
}

std::string CodePageText(const char* utf8) {
  // Characters the code page lacks are not typed at all.
  std::string text = Utf8ToCodePage(utf8, '\0');
  // The input ends at its first NUL and so contains none; each one found here stands for a
  // character that did not convert.
  std::erase(text, '\0');
  return text;
}

// Where `raw` lies between the calibration points, in 0..10000, rounded to the nearest.
int32_t Calibrate(int32_t raw, const std::array<CalibrationPoint, 3>& p) {
  if (raw <= p[0].raw) return p[0].logical;
  if (raw >= p[2].raw) return p[2].logical;
  // The raw values rise strictly, so the divisor is above 0, and the logical ones never fall, so
  // adding half the divisor rounds correctly. SetCalibrationPoints enforces both.
  const CalibrationPoint& a = raw < p[1].raw ? p[0] : p[1];
  const CalibrationPoint& b = raw < p[1].raw ? p[1] : p[2];
  int64_t num = static_cast<int64_t>(raw - a.raw) * (b.logical - a.logical);
  int64_t den = static_cast<int64_t>(b.raw) - a.raw;
  // With points (0, 0) and (32768, 5000), raw 16384 gives (2 * 81920000 + 32768) / 65536 = 2500.
  return a.logical + static_cast<int32_t>((2 * num + den) / (2 * den));
}

}  // namespace

// The one source of events behind every input object: the devices, the shared sequence
// counter, the pointer and the key presses waiting to be translated.
class InputHub : public InputListener {
 public:
  static InputHub& Get() {
    // Never destroyed: devices held by static objects are released after it would be.
    static InputHub* hub = new InputHub;
    return *hub;
  }

  // Callers of the public methods below hold it, except for OnInputEvent and OnForegroundChange,
  // which lock it themselves. It is not recursive: locking it again further down would deadlock.
  std::mutex mutex;

  bool Start();
  void Add(InputDevice* device) { devices_.push_back(device); }
  void Remove(InputDevice* device) { std::erase(devices_, device); }
  void UpdatePointerCapture();
  bool PointerCaptured() const { return captured_; }
  void Warp(Window* window, int x, int y);
  void HandOut(const InputDevice::Buffered& press);
  bool Translate(uint8_t keyCode);
  bool TakeCharacter(CharacterMessage* message);
  void ForgetPresses() { handedOut_.clear(); }
  // The first motion after it is taken as SDL reports it.
  void ForgetPointer() {
    hasPointer_ = false;
    warpPending_ = false;
  }

  void OnInputEvent(const SDL_Event& event) override;
  void OnForegroundChange(Window& window) override;

 private:
  // 0 is kept for "no event" (textPress_).
  uint32_t NextSequence() { return ++sequence_ != 0 ? sequence_ : ++sequence_; }
  std::vector<InputDevice*> Receivers(InputDevice::Kind kind);
  void OnKey(const SDL_KeyboardEvent& key, uint32_t now);
  void OnText(const char* utf8);
  void OnMotion(const SDL_MouseMotionEvent& motion, uint32_t now);
  void OnMouse(uint32_t offset, int32_t data, uint32_t now);
  void OnJoystick(int32_t which, bool fromGamepad, uint32_t offset, int axis, int32_t data, uint32_t now);

  // Not owned: CreateDevice adds a device and the device's destructor removes it.
  std::vector<InputDevice*> devices_;
  // One number per input event, shared by all devices that receive it, so copies of the same press
  // can be recognised later.
  uint32_t sequence_ = 0;
  // The key-down whose text may still follow (its sequence; 0 when none).
  uint32_t textPress_ = 0;
  // Remembered from the key event, because SDL's text event carries no modifiers.
  bool textPressLeftAlt_ = false;
  // Set once text has come for the press; further pieces are then appended and no longer replace
  // what is there.
  bool textPressHasText_ = false;
  std::deque<InputDevice::Buffered> handedOut_;
  bool anyHandedOut_ = false;
  uint32_t lastHandedOut_ = 0;
  std::deque<CharacterMessage> characters_;
  bool captured_ = false;
  bool hasPointer_ = false;
  int pointerX_ = 0;
  int pointerY_ = 0;
  bool warpPending_ = false;
  int warpX_ = 0;
  int warpY_ = 0;
};

bool InputHub::Start() {
  if (!CurrentInputBackend().Start()) return false;
  SetInputListener(this);
  return true;
}

std::vector<InputDevice*> InputHub::Receivers(InputDevice::Kind kind) {
  std::vector<InputDevice*> out;
  for (InputDevice* device : devices_) {
    if (device->kind_ != kind) continue;
    // Checked before the event is delivered, so a device whose window has lost the foreground, or
    // that was unplugged, gets nothing more. This changes flags but not devices_, so the loop may
    // go on.
    device->CheckFocus();
    if (device->acquired_) out.push_back(device);
  }
  return out;
}

void InputHub::OnInputEvent(const SDL_Event& event) {
  std::lock_guard lock(mutex);
  uint32_t now = CurrentInputBackend().Milliseconds();
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnKey(event.key, now); break;
    case SDL_TEXTINPUT: OnText(event.text.text); break;
    case SDL_MOUSEMOTION: OnMotion(event.motion, now); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = MouseButtonIndex(event.button.button);
      if (button >= 0)
        OnMouse(MouseOffsetButton(button), event.button.state == SDL_PRESSED ? kPressed : 0, now);
      break;
    }
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports the opposite sign; negating it gives one direction for both
      // settings.
      int32_t notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      // Each notch counts 120, so two notches give 240. A purely sideways scroll has y = 0 and is
      // dropped.
      if (notches != 0) OnMouse(kMouseOffsetWheel, notches * 120, now);
      break;
    }
    case SDL_JOYAXISMOTION:
      // The offset 0 is only a filler: OnJoystick picks the real one from the axis number. Button
      // events pass axis -1 instead.
      OnJoystick(event.jaxis.which, false, 0, event.jaxis.axis, event.jaxis.value, now);
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      OnJoystick(event.jbutton.which, false, JoystickOffsetButton(event.jbutton.button), -1,
                 event.jbutton.state == SDL_PRESSED ? kPressed : 0, now);
      break;
    case SDL_CONTROLLERAXISMOTION:
      OnJoystick(event.caxis.which, true, 0, event.caxis.axis, event.caxis.value, now);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      OnJoystick(event.cbutton.which, true, JoystickOffsetButton(event.cbutton.button), -1,
                 event.cbutton.state == SDL_PRESSED ? kPressed : 0, now);
      break;
    default: break;
  }
}

void InputHub::OnKey(const SDL_KeyboardEvent& key, uint32_t now) {
  // Cleared before any early return, so text that follows a repeat, a release or an unmapped key
  // finds no press to join.
  textPress_ = 0;
  // Held keys repeat in the engine's own timing; SDL's repeats and their text are dropped.
  if (key.repeat) return;
  uint8_t code = KeyCodeOfScancode(key.keysym.scancode);
  if (code == 0) return;
  bool down = key.state == SDL_PRESSED;
  KeyModifiers modifiers = ModifiersOf(key.keysym.mod);
  KeyCharacters characters;
  if (down) characters = CharactersWithoutText(code, modifiers);
  uint32_t sequence = 0;
  for (InputDevice* device : Receivers(InputDevice::Kind::kKeyboard)) {
    // A number is used up only when some device receives the event. Otherwise it stays 0, and
    // below the press does not wait for text.
    if (sequence == 0) sequence = NextSequence();
    // The state is updated even when Record drops the event because the buffer is full or switched
    // off.
    device->keys_.keys[code] = down ? kPressed : 0;
    device->Record({code, down ? kPressed : 0, now, sequence}, characters);
  }
  if (down && sequence != 0) {
    textPress_ = sequence;
    textPressLeftAlt_ = modifiers.leftAlt;
    textPressHasText_ = false;
  }
}

void InputHub::OnText(const char* utf8) {
  if (textPress_ == 0) return;
  std::string text = CodePageText(utf8);
  for (InputDevice* device : devices_) {
    if (device->kind_ != InputDevice::Kind::kKeyboard || device->buffer_.empty()) continue;
    // Looking at the last event is enough, since any later key event would have cleared
    // textPress_. A press that was already read out, or dropped by a full buffer, does not match
    // and gets no text.
    InputDevice::Buffered& press = device->buffer_.back();
    if (press.event.sequence != textPress_) continue;
    // SDL's text replaces what the key makes without it.
    if (!textPressHasText_) press.characters.text.clear();
    press.characters.text += text;
    press.characters.system = textPressLeftAlt_;
  }
  textPressHasText_ = true;
}

void InputHub::OnMotion(const SDL_MouseMotionEvent& motion, uint32_t now) {
  int dx = motion.xrel, dy = motion.yrel;
  // While the pointer is free, movement is the difference between positions: from 100 to 108 is 8.
  // Under capture, SDL's relative values are used.
  if (!captured_) {
    // Motion reported before the cursor arrives is still counted from the old position; the
    // arrival then sets the new starting point.
    if (warpPending_ && motion.x == warpX_ && motion.y == warpY_) {
      // The cursor arriving where it was moved to is no motion.
      warpPending_ = false;
      dx = dy = 0;
    } else if (hasPointer_) {
      dx = motion.x - pointerX_;
      dy = motion.y - pointerY_;
    }
    hasPointer_ = true;
    pointerX_ = motion.x;
    pointerY_ = motion.y;
  }
  if (dx == 0 && dy == 0) return;
  uint32_t sequence = 0;
  for (InputDevice* device : Receivers(InputDevice::Kind::kMouse)) {
    // Both axes of one motion carry the same number, which marks them as belonging together.
    if (sequence == 0) sequence = NextSequence();
    // Added up until GetState reads and clears them, so movement between two reads is not lost.
    device->mouse_.x += dx;
    device->mouse_.y += dy;
    if (dx != 0) device->Record({kMouseOffsetX, dx, now, sequence});
    if (dy != 0) device->Record({kMouseOffsetY, dy, now, sequence});
  }
}

void InputHub::OnMouse(uint32_t offset, int32_t data, uint32_t now) {
  uint32_t sequence = 0;
  for (InputDevice* device : Receivers(InputDevice::Kind::kMouse)) {
    if (sequence == 0) sequence = NextSequence();
    if (offset == kMouseOffsetWheel) {
      device->mouse_.wheel += data;
    } else {
      // Undoes MouseOffsetButton to get the button's index.
      device->mouse_.buttons[offset - MouseOffsetButton(0)] = static_cast<uint8_t>(data);
    }
    device->Record({offset, data, now, sequence});
  }
}

void InputHub::OnJoystick(int32_t which, bool fromGamepad, uint32_t offset, int axis, int32_t data,
                          uint32_t now) {
  // Only two axes are kept. Axis events arrive with offset 0 and pass the second test, which is
  // there for buttons past the last one kept.
  if (axis > 1 || offset >= JoystickOffsetButton(kJoystickButtons)) return;
  uint32_t sequence = 0;
  for (InputDevice* device : Receivers(InputDevice::Kind::kJoystick)) {
    // A game controller's events come twice, as joystick and as controller events.
    if (device->port_->InstanceId() != which || device->port_->IsGamepad() != fromGamepad) continue;
    if (sequence == 0) sequence = NextSequence();
    if (axis >= 0) {
      offset = axis == 0 ? kJoystickOffsetX : kJoystickOffsetY;
      data = device->AxisValue(axis, static_cast<int16_t>(data));
    }
    device->Record({offset, data, now, sequence});
  }
}

// Only losing the foreground has an effect: CheckFocus never acquires, so the program must acquire
// its devices again when the window comes back.
void InputHub::OnForegroundChange(Window& window) {
  std::lock_guard lock(mutex);
  for (InputDevice* device : devices_) {
    if (device->window_ == &window) device->CheckFocus();
  }
}

void InputHub::UpdatePointerCapture() {
  // Worked out anew from all devices, so releasing one of two exclusive mice keeps the capture.
  bool capture = std::any_of(devices_.begin(), devices_.end(), [](const InputDevice* d) {
    return d->kind_ == InputDevice::Kind::kMouse && d->acquired_ && d->access_ == Access::kExclusive;
  });
  if (capture == captured_) return;
  CurrentInputBackend().SetRelativeMouseMode(capture);
  captured_ = capture;
  // Positions from before the switch cannot be compared with those after it, and a warp still
  // pending no longer counts.
  ForgetPointer();
}

void InputHub::Warp(Window* window, int x, int y) {
  // There is no visible pointer to place while the mouse is in relative mode.
  if (captured_) return;
  CurrentInputBackend().WarpCursor(window, x, y);
  warpPending_ = true;
  warpX_ = x;
  warpY_ = y;
}

void InputHub::HandOut(const InputDevice::Buffered& press) {
  // Two keyboards hand out the same presses; each is kept once.
  uint32_t sequence = press.event.sequence;
  // The signed difference survives the counter wrapping: after 0xFFFFFFFE, number 1 is 3 ahead and
  // counts as newer. Before the first press there is nothing to compare with, hence the flag.
  if (anyHandedOut_ && static_cast<int32_t>(sequence - lastHandedOut_) <= 0) return;
  anyHandedOut_ = true;
  lastHandedOut_ = sequence;
  handedOut_.push_back(press);
  if (handedOut_.size() > kMaxPendingPresses) handedOut_.pop_front();
}

bool InputHub::Translate(uint8_t keyCode) {
  auto press = std::find_if(handedOut_.begin(), handedOut_.end(),
                            [&](const InputDevice::Buffered& b) { return b.event.offset == keyCode; });
  if (press == handedOut_.end()) return false;
  // Copied first, because the erase below destroys the press it belongs to.
  KeyCharacters characters = press->characters;
  // Earlier presses go too: with A, B and C waiting, translating B leaves only C, and A can no
  // longer be translated.
  handedOut_.erase(handedOut_.begin(), press + 1);
  for (char c : characters.text) {
    characters_.push_back({static_cast<uint8_t>(c), characters.system});
    if (characters_.size() > kMaxCharacterMessages) characters_.pop_front();
  }
  return !characters.text.empty();
}

bool InputHub::TakeCharacter(CharacterMessage* message) {
  if (characters_.empty()) return false;
  *message = characters_.front();
  characters_.pop_front();
  return true;
}

// Input -------------------------------------------------------------------------------------------

Guid SystemKeyboardId() { return NameGuid("system keyboard", 0); }

Guid SystemMouseId() { return NameGuid("system mouse", 0); }

std::unique_ptr<Input> Input::Create() {
  InputHub& hub = InputHub::Get();
  std::lock_guard lock(hub.mutex);
  if (!hub.Start()) return nullptr;
  return std::unique_ptr<Input>(new Input);
}

Input::~Input() = default;

namespace {

// A system device has no separate model, so one id serves as both instance and model.
DeviceInstance SystemDevice(uint8_t type, const Guid& id, const char* name) { return {type, id, id, name}; }

std::vector<std::pair<JoystickDesc, DeviceInstance>> ListJoysticks() {
  std::vector<std::pair<JoystickDesc, DeviceInstance>> out;
  std::vector<JoystickDesc> descs = CurrentInputBackend().ListJoysticks();
  for (size_t i = 0; i < descs.size(); ++i) {
    const JoystickDesc& d = descs[i];
    // Counts the earlier entries of the same model and serial: two identical pads get 0 and 1, and
    // so different ids. Which is which depends on the order of the list.
    int occurrence =
        static_cast<int>(std::count_if(descs.begin(), descs.begin() + i, [&](const JoystickDesc& e) {
          return e.model.bytes == d.model.bytes && e.serial == d.serial;
        }));
    out.push_back({d, {d.type, JoystickInstanceId(d, occurrence), d.model, Utf8ToCodePage(d.name)}});
  }
  return out;
}

}  // namespace

std::vector<DeviceInstance> Input::EnumDevices() const {
  std::lock_guard lock(InputHub::Get().mutex);
  std::vector<DeviceInstance> out = {SystemDevice(kDeviceTypeMouse, SystemMouseId(), "Mouse"),
                                     SystemDevice(kDeviceTypeKeyboard, SystemKeyboardId(), "Keyboard")};
  for (auto& joystick : ListJoysticks()) out.push_back(joystick.second);
  return out;
}

InputResult Input::CreateDevice(const Guid& instance, std::unique_ptr<InputDevice>* device) {
  // Must come before the lock: destroying a device that is still held here runs ~InputDevice,
  // which takes the same mutex. It also leaves null behind on failure.
  device->reset();
  InputHub& hub = InputHub::Get();
  std::lock_guard lock(hub.mutex);
  InputDevice* made = nullptr;
  if (instance.bytes == SystemKeyboardId().bytes) {
    made = new InputDevice(InputDevice::Kind::kKeyboard,
                           SystemDevice(kDeviceTypeKeyboard, instance, "Keyboard"), nullptr);
  } else if (instance.bytes == SystemMouseId().bytes) {
    made = new InputDevice(InputDevice::Kind::kMouse, SystemDevice(kDeviceTypeMouse, instance, "Mouse"),
                           nullptr);
  } else {
    for (auto& [desc, info] : ListJoysticks()) {
      if (info.instance.bytes != instance.bytes) continue;
      std::unique_ptr<JoystickPort> port = CurrentInputBackend().OpenJoystick(desc);
      // A joystick that is listed but does not open leaves made null, so the caller gets kNotFound
      // as for an unknown id.
      if (port) made = new InputDevice(InputDevice::Kind::kJoystick, info, std::move(port));
      break;
    }
  }
  if (!made) return InputResult::kNotFound;
  device->reset(made);
  // The caller owns the device; the hub keeps just the pointer until the destructor takes it out.
  hub.Add(made);
  return InputResult::kOk;
}

// Devices -----------------------------------------------------------------------------------------

InputDevice::InputDevice(Kind kind, DeviceInstance info, std::unique_ptr<JoystickPort> port)
    : kind_(kind), info_(std::move(info)), port_(std::move(port)) {
  // Only joysticks come with a port, so effects_ is null for keyboards and mice. It is shared with
  // the effects made from it.
  if (port_) effects_ = std::make_shared<EffectChannel>(port_.get());
}

InputDevice::~InputDevice() {
  InputHub& hub = InputHub::Get();
  std::lock_guard lock(hub.mutex);
  // Removed first, so that the capture check below no longer counts this mouse.
  hub.Remove(this);
  hub.UpdatePointerCapture();
  // Effects may outlive the device; they then find it gone.
  if (effects_) effects_->Detach();
}

uint32_t InputDevice::CapabilityFlags() const {
  if (kind_ != Kind::kJoystick) return 0;
  return kDeviceCapsPolled | (port_->HasRumble() ? kDeviceCapsForceFeedback : 0);
}

std::vector<AxisObject> InputDevice::Axes() const {
  std::vector<AxisObject> axes;
  if (kind_ != Kind::kJoystick) return axes;
  int count = std::min(port_->AxisCount(), 2);
  if (count > 0) axes.push_back({AxisKind::kX, kJoystickOffsetX});
  if (count > 1) axes.push_back({AxisKind::kY, kJoystickOffsetY});
  return axes;
}

InputResult InputDevice::SetCooperativeLevel(Window* window, Access access, Focus focus) {
  std::lock_guard lock(InputHub::Get().mutex);
  if (acquired_) return InputResult::kAcquired;
  // Foreground access is judged by the window, so it needs one; background access may do without.
  if (focus == Focus::kForeground && !window) return InputResult::kInvalidParam;
  window_ = window;
  access_ = access;
  focus_ = focus;
  return InputResult::kOk;
}

InputResult InputDevice::SetBufferSize(uint32_t events) {
  std::lock_guard lock(InputHub::Get().mutex);
  if (acquired_) return InputResult::kAcquired;
  if (events > kMaxBufferedEvents) return InputResult::kInvalidParam;
  // A size of 0 switches buffering off: Record then ignores events and GetData answers
  // kNotBuffered.
  bufferSize_ = events;
  buffer_.clear();
  overflow_ = false;
  return InputResult::kOk;
}

// Reads port_ without a test, so callers must first make sure that the device is a joystick.
int InputDevice::AxisIndex(uint32_t offset) const {
  int count = std::min(port_->AxisCount(), 2);
  if (offset == kJoystickOffsetX && count > 0) return 0;
  if (offset == kJoystickOffsetY && count > 1) return 1;
  return -1;
}

InputResult InputDevice::GetRange(uint32_t offset, int32_t* min, int32_t* max) const {
  std::lock_guard lock(InputHub::Get().mutex);
  if (kind_ != Kind::kJoystick) return InputResult::kUnsupported;
  if (AxisIndex(offset) < 0) return InputResult::kNotFound;
  *min = kAxisRangeMin;
  *max = kAxisRangeMax;
  return InputResult::kOk;
}

InputResult InputDevice::SetCalibrationMode(uint32_t offset, CalibrationMode mode) {
  std::lock_guard lock(InputHub::Get().mutex);
  if (kind_ != Kind::kJoystick) return InputResult::kUnsupported;
  int axis = AxisIndex(offset);
  if (axis < 0) return InputResult::kNotFound;
  if (acquired_) return InputResult::kAcquired;
  axes_[axis].mode = mode;
  return InputResult::kOk;
}

InputResult InputDevice::SetCalibrationPoints(uint32_t offset,
                                              const std::array<CalibrationPoint, 3>& points) {
  std::lock_guard lock(InputHub::Get().mutex);
  if (kind_ != Kind::kJoystick) return InputResult::kUnsupported;
  int axis = AxisIndex(offset);
  if (axis < 0) return InputResult::kNotFound;
  if (acquired_) return InputResult::kAcquired;
  // All points are checked before any is stored, so a bad set leaves the old calibration in place.
  // Equal raw values are refused because Calibrate divides by their difference.
  for (size_t i = 0; i < points.size(); ++i) {
    if (points[i].logical < 0 || points[i].logical > kCalibrationLogicalMax)
      return InputResult::kInvalidParam;
    if (i > 0 && (points[i].raw <= points[i - 1].raw || points[i].logical < points[i - 1].logical))
      return InputResult::kInvalidParam;
  }
  axes_[axis].points = points;
  axes_[axis].hasPoints = true;
  return InputResult::kOk;
}

int32_t InputDevice::AxisValue(int axis, int16_t sdlValue) const {
  // Shifts SDL's signed range to start at 0: -32768 becomes 0, the rest position 0 becomes 32768
  // and 32767 becomes 65535.
  int32_t raw = sdlValue + 32768;
  const AxisSetting& setting = axes_[axis];
  if (setting.mode == CalibrationMode::kRaw || !setting.hasPoints) return raw;
  int64_t span = static_cast<int64_t>(kAxisRangeMax) - kAxisRangeMin;
  int64_t logical = Calibrate(raw, setting.points);
  // Stretches the logical value over the axis range, rounded to the nearest: 0 gives kAxisRangeMin
  // and kCalibrationLogicalMax gives kAxisRangeMax.
  return kAxisRangeMin +
         static_cast<int32_t>((logical * span + kCalibrationLogicalMax / 2) / kCalibrationLogicalMax);
}

bool InputDevice::WindowInForeground() const {
  std::vector<Window*> windows = Window::All();
  // The window may have been destroyed since it was set, so the pointer is looked up among the
  // living windows before it is used. A null window is not found either.
  if (std::find(windows.begin(), windows.end(), window_) == windows.end()) return false;
  return window_->IsForeground();
}

void InputDevice::CheckFocus() {
  if (!acquired_) return;
  bool unplugged = kind_ == Kind::kJoystick && !port_->Attached();
  if (unplugged || (focus_ == Focus::kForeground && !WindowInForeground())) LoseAcquisition();
}

void InputDevice::LoseAcquisition() {
  acquired_ = false;
  // Sets this apart from a deliberate Unacquire: the next read answers kInputLost once, and later
  // ones kNotAcquired.
  lost_ = true;
  buffer_.clear();
  overflow_ = false;
  if (effects_) effects_->SetAcquired(false);
  // Comes after acquired_ is cleared, so a lost exclusive mouse gives up the capture.
  InputHub::Get().UpdatePointerCapture();
}

// Keys and buttons already down when the device is acquired show in its state, but no events are
// buffered for them. Joystick state is read from the port instead.
void InputDevice::RefreshHeld() {
  if (kind_ == Kind::kJoystick) return;
  std::vector<uint8_t> scancodes;
  uint32_t buttons = 0;
  CurrentInputBackend().GetHeld(&scancodes, &buttons);
  if (kind_ == Kind::kKeyboard) {
    keys_ = {};
    for (size_t i = 0; i < scancodes.size(); ++i) {
      uint8_t code = KeyCodeOfScancode(static_cast<int>(i));
      // Codes are only ever set here, so if several scancodes share a code, one that is up does
      // not hide one that is down.
      if (scancodes[i] && code) keys_.keys[code] = kPressed;
    }
  } else {
    mouse_ = {};
    for (int sdl = SDL_BUTTON_LEFT; sdl <= SDL_BUTTON_X1; ++sdl) {
      if (buttons & SDL_BUTTON(sdl)) mouse_.buttons[MouseButtonIndex(sdl)] = kPressed;
    }
  }
}

InputResult InputDevice::Acquire() {
  InputHub& hub = InputHub::Get();
  std::lock_guard lock(hub.mutex);
  // Without this, a device whose window has just gone to the background would still count as
  // acquired and answer kFalse.
  CheckFocus();
  if (acquired_) return InputResult::kFalse;
  if (kind_ == Kind::kJoystick && !port_->Attached()) return InputResult::kNotFound;
  // Never lost input here, so that loops acquiring until input is no longer lost end.
  if (focus_ == Focus::kForeground && !WindowInForeground()) return InputResult::kOtherHasPriority;
  acquired_ = true;
  lost_ = false;
  buffer_.clear();
  overflow_ = false;
  RefreshHeld();
  // Presses from before are not translated any more.
  if (kind_ == Kind::kKeyboard) hub.ForgetPresses();
  if (kind_ == Kind::kMouse) hub.ForgetPointer();
  // Effects play only under exclusive access.
  if (effects_) effects_->SetAcquired(access_ == Access::kExclusive);
  hub.UpdatePointerCapture();
  return InputResult::kOk;
}

InputResult InputDevice::Unacquire() {
  InputHub& hub = InputHub::Get();
  std::lock_guard lock(hub.mutex);
  // Cleared even when the device is not acquired, so a read after a deliberate release answers
  // kNotAcquired and not kInputLost.
  lost_ = false;
  if (!acquired_) return InputResult::kFalse;
  acquired_ = false;
  if (effects_) effects_->SetAcquired(false);
  hub.UpdatePointerCapture();
  return InputResult::kOk;
}

bool InputDevice::IsAcquired() const {
  std::lock_guard lock(InputHub::Get().mutex);
  // The flag as it was last left; focus is not checked here.
  return acquired_;
}

InputResult InputDevice::CheckReadable() {
  CheckFocus();
  if (acquired_) return InputResult::kOk;
  if (!lost_) return InputResult::kNotAcquired;
  // The loss is reported once; until the next Acquire, further reads answer kNotAcquired.
  lost_ = false;
  return InputResult::kInputLost;
}

InputResult InputDevice::Poll() {
  std::lock_guard lock(InputHub::Get().mutex);
  InputResult result = CheckReadable();
  if (!Succeeded(result)) return result;
  if (kind_ != Kind::kJoystick) return InputResult::kFalse;
  port_->Update();
  effects_->Update();
  return InputResult::kOk;
}

InputResult InputDevice::GetState(KeyboardState* state) {
  std::lock_guard lock(InputHub::Get().mutex);
  if (kind_ != Kind::kKeyboard || !state) return InputResult::kInvalidParam;
  InputResult result = CheckReadable();
  if (Succeeded(result)) *state = keys_;
  return result;
}

InputResult InputDevice::GetState(MouseState* state) {
  std::lock_guard lock(InputHub::Get().mutex);
  if (kind_ != Kind::kMouse || !state) return InputResult::kInvalidParam;
  InputResult result = CheckReadable();
  if (!Succeeded(result)) return result;
  *state = mouse_;
  // Movement and wheel are relative to the last read: motions of 3 and 4 read as 7, then as 0.
  // Buttons keep their state.
  mouse_.x = mouse_.y = mouse_.wheel = 0;
  return result;
}

InputResult InputDevice::GetState(JoystickState* state) {
  std::lock_guard lock(InputHub::Get().mutex);
  if (kind_ != Kind::kJoystick || !state) return InputResult::kInvalidParam;
  InputResult result = CheckReadable();
  if (!Succeeded(result)) return result;
  effects_->Update();
  int axes = std::min(port_->AxisCount(), 2);
  // An axis the device lacks rests in the centre.
  state->x = axes > 0 ? AxisValue(0, port_->Axis(0)) : kAxisCentre;
  state->y = axes > 1 ? AxisValue(1, port_->Axis(1)) : kAxisCentre;
  int buttons = std::min(port_->ButtonCount(), kJoystickButtons);
  // Runs over all the buttons in the state, so those the device lacks read as released and the
  // port is not asked about them.
  for (int i = 0; i < kJoystickButtons; ++i)
    state->buttons[i] = i < buttons && port_->Button(i) ? kPressed : 0;
  return result;
}

InputResult InputDevice::GetData(DeviceEvent* events, uint32_t* count) {
  InputHub& hub = InputHub::Get();
  std::lock_guard lock(hub.mutex);
  // On entry the count is the room in events, on return the number written. A null array is
  // accepted only with a count of 0, which removes nothing.
  if (!count || (!events && *count > 0)) return InputResult::kInvalidParam;
  uint32_t room = *count;
  *count = 0;
  InputResult result = CheckReadable();
  if (!Succeeded(result)) return result;
  if (bufferSize_ == 0) return InputResult::kNotBuffered;
  while (*count < room && !buffer_.empty()) {
    const Buffered& next = buffer_.front();
    events[(*count)++] = next.event;
    // Only presses can be translated, so releases are not handed out. This has to precede
    // pop_front, as next refers to the entry removed there.
    if (kind_ == Kind::kKeyboard && next.event.data != 0) hub.HandOut(next);
    buffer_.pop_front();
  }
  // An overflow is reported once, together with the events that were kept.
  result = overflow_ ? InputResult::kBufferOverflow : InputResult::kOk;
  overflow_ = false;
  return result;
}

void InputDevice::Record(const DeviceEvent& event, const KeyCharacters& characters) {
  if (bufferSize_ == 0) return;
  // A full buffer keeps its earliest events and drops new ones.
  if (buffer_.size() >= bufferSize_) {
    overflow_ = true;
    return;
  }
  buffer_.push_back({event, characters});
}

InputResult InputDevice::CreateEffect(const EffectParams& params, std::unique_ptr<Effect>* effect) {
  // Cleared first, so the caller holds null if the device has no force feedback or the duration is
  // out of range.
  effect->reset();
  std::lock_guard lock(InputHub::Get().mutex);
  if (!(CapabilityFlags() & kDeviceCapsForceFeedback)) return InputResult::kUnsupported;
  if (params.durationMs == 0 || params.durationMs > kEffectMaxDurationMs) return InputResult::kInvalidParam;
  effect->reset(new Effect(effects_, params));
  return InputResult::kOk;
}

// Back end ----------------------------------------------------------------------------------------

namespace {
// Not owned; null selects the SDL back end.
InputBackend* g_backend = nullptr;
}  // namespace

void SetInputBackend(InputBackend* backend) { g_backend = backend; }

InputBackend& CurrentInputBackend() {
  static SdlInputBackend* sdl = new SdlInputBackend;  // never destroyed, as the hub
  return g_backend ? *g_backend : *sdl;
}

Guid JoystickInstanceId(const JoystickDesc& desc, int occurrence) {
  // Depends only on model, serial and occurrence, so the same joystick gets the same id in every
  // run as long as these stay equal.
  return NameGuid(GuidText(desc.model) + "/" + desc.serial, occurrence);
}

// Window-system parts -----------------------------------------------------------------------------

uint32_t InputMilliseconds() { return CurrentInputBackend().Milliseconds(); }

LockKeys GetLockKeys() { return CurrentInputBackend().GetLockKeys(); }

bool IsKeyHeld(uint8_t keyCode) {
  // The keyboard's state follows the events SDL has gathered; gathering leaves them queued for
  // the message pump.
  if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_PumpEvents();
  std::vector<uint8_t> scancodes;
  uint32_t buttons = 0;
  CurrentInputBackend().GetHeld(&scancodes, &buttons);
  for (size_t i = 0; i < scancodes.size(); ++i) {
    // Compared by key code, so any of several scancodes that map to the same code will do.
    if (scancodes[i] && KeyCodeOfScancode(static_cast<int>(i)) == keyCode) return true;
  }
  return false;
}

void WarpCursor(Window* window, int x, int y) {
  InputHub& hub = InputHub::Get();
  std::lock_guard lock(hub.mutex);
  hub.Warp(window, x, y);
}

bool PointerCaptured() {
  InputHub& hub = InputHub::Get();
  std::lock_guard lock(hub.mutex);
  return hub.PointerCaptured();
}

bool TranslateKeyMessage(uint8_t keyCode, bool down) {
  // Only a press makes characters, and only after GetData has handed it out.
  if (!down) return false;
  InputHub& hub = InputHub::Get();
  std::lock_guard lock(hub.mutex);
  return hub.Translate(keyCode);
}

bool TakeCharacterMessage(CharacterMessage* message) {
  InputHub& hub = InputHub::Get();
  std::lock_guard lock(hub.mutex);
  return hub.TakeCharacter(message);
}

}  // namespace pal
