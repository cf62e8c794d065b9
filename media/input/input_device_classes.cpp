// The keyboard, mouse-type and joystick devices: reading, captures, configuration, opening and
// the joystick's calibration.
#include "media/input/input_device_classes.h"

#include <cstring>

#include "media/keyboard_mouse.h"

namespace {

// Gives the player devices one interface over two sources of input. Keyboard and mouse answers
// come straight from the shared key and button state, while a joystick answers from the state its
// last successful Poll stored. A joystick has to be opened first, because OpenDevice fills in the
// axis offsets, ranges and capabilities that reading, calibration and force feedback rely on.
// Configuration passes through CInputDeviceRecord, and codes a device cannot index are replaced on
// the way in.
constexpr int kMaxKeyCode = 255;
constexpr int kMaxButton = pal::kJoystickButtons - 1;
// Lost input is taken back at most this often in one read, so a device that keeps losing it
// cannot hold the step.
constexpr int kReacquireTries = 16;

bool InRange(int32_t code, int max) { return code >= 0 && code <= max; }

// A code the device can index, else the action's default.
int32_t Checked(int32_t code, int max, int32_t fallback) { return InRange(code, max) ? code : fallback; }

// The trace of a lost joystick: the program's trace hook keeps nothing.
void TraceInput(const char*) {}

}  // namespace

// -1 stands for a device that is not open.
int CInputDevice::GetType() {
  if (!device) return -1;
  return device->Info().type;
}

void CInputDevice::ReleasePlatformDevice() {
  if (device) device->Unacquire();
  device.reset();
}

// Keyboard.

CKeyboardInputDevice::CKeyboardInputDevice(const CPlayerInputManager* manager) : m_manager(manager) {}

// The range test comes first, so a code outside 0 to 255 counts as not held and never indexes the
// array.
int CKeyboardInputDevice::Held(int32_t key) {
  return InRange(key, kMaxKeyCode) && (KeyStateArray[key] & pal::kPressed) ? 1 : 0;
}

// Left wins when both keys are held; the two do not cancel out.
float CKeyboardInputDevice::GetAxisX() {
  if (Held(left)) return -1.0f;
  return Held(right) ? 1.0f : 0.0f;
}

// Down wins over up when both are held, and up is the positive direction.
float CKeyboardInputDevice::GetAxisY() {
  if (Held(down)) return -1.0f;
  return Held(up) ? 1.0f : 0.0f;
}

bool CKeyboardInputDevice::UsesKey(int key) const {
  for (int32_t code : {left, right, up, down, firePrimary, fireSecondary, previousWeapon, nextWeapon}) {
    if (code == key) return true;
  }
  return false;
}

// Takes the lowest pressed code when several keys are down. With none down the scan ends at 256,
// which is past the last key. A conflict reported by the manager is returned as it is, and the
// action keeps its old key.
int CKeyboardInputDevice::Capture(int32_t* action) {
  int key = 0;
  while (key <= kMaxKeyCode && !(KeyStateArray[key] & pal::kPressed)) ++key;
  int conflict = m_manager ? m_manager->CheckKeyConflict(key) : 0;
  if (conflict) return conflict;
  if (key > kMaxKeyCode) return eCaptureNoKey;
  *action = key;
  return eCaptureTaken;
}

void CKeyboardInputDevice::GetConfig(CInputDeviceRecord* record) {
  *record = CInputDeviceRecord();
  record->type = pal::kDeviceTypeKeyboard;
  memcpy(record->guid, guid.bytes.data(), 16);
  record->left = left;
  record->right = right;
  record->up = up;
  record->down = down;
  record->firePrimary = firePrimary;
  record->fireSecondary = fireSecondary;
  record->previousWeapon = previousWeapon;
  record->nextWeapon = nextWeapon;
}

// Each code is checked on its own, so a record with left = 300 gets the default left key and keeps
// its other valid codes. A null record changes nothing.
int CKeyboardInputDevice::SetConfig(const CInputDeviceRecord* record) {
  if (!record) return -1;
  const CInputDeviceRecord defaults = DefaultInputRecord(0);
  left = Checked(record->left, kMaxKeyCode, defaults.left);
  right = Checked(record->right, kMaxKeyCode, defaults.right);
  up = Checked(record->up, kMaxKeyCode, defaults.up);
  down = Checked(record->down, kMaxKeyCode, defaults.down);
  firePrimary = Checked(record->firePrimary, kMaxKeyCode, defaults.firePrimary);
  fireSecondary = Checked(record->fireSecondary, kMaxKeyCode, defaults.fireSecondary);
  previousWeapon = Checked(record->previousWeapon, kMaxKeyCode, defaults.previousWeapon);
  nextWeapon = Checked(record->nextWeapon, kMaxKeyCode, defaults.nextWeapon);
  return 0;
}

// Mouse type.

int CMouseInputDevice::IsFirePrimary() { return (InputButtonFlags & kButtonLeft) ? 1 : 0; }
int CMouseInputDevice::IsFireSecondary() { return (InputButtonFlags & kButtonRight) ? 1 : 0; }

// Only type and guid are filled in; the other fields keep the values of a fresh record.
void CMouseInputDevice::GetConfig(CInputDeviceRecord* record) {
  *record = CInputDeviceRecord();
  record->type = pal::kDeviceTypeMouse;
  memcpy(record->guid, guid.bytes.data(), 16);
}

// Joystick.

CJoystickInputDevice::~CJoystickInputDevice() { ReleasePlatformDevice(); }

// Any open device counts as a joystick here, whatever type the platform reports, so gamepads are
// treated alike.
int CJoystickInputDevice::GetType() { return device ? pal::kDeviceTypeJoystick : -1; }

int CJoystickInputDevice::Pressed(const pal::JoystickState& s, int button) {
  return InRange(button, kMaxButton) && (s.buttons[button] & pal::kPressed) ? 1 : 0;
}

// Maps 0 to xMax onto -1 to 1: with xMax 10000, a reading of 7500 gives (0.75 - 0.5) * 2 = 0.5. An
// xMax of 0, as before opening, gives a centred stick instead of a division by zero.
float CJoystickInputDevice::GetAxisX() {
  if (xMax == 0) return 0;
  return (static_cast<float>(state.x) / static_cast<float>(xMax) - 0.5f) * 2.0f;
}

// The sign is turned round so that up is positive as on the keyboard: a reading of 0 gives 1.
float CJoystickInputDevice::GetAxisY() {
  if (yMax == 0) return 0;
  return (static_cast<float>(state.y) / static_cast<float>(yMax) - 0.5f) * -2.0f;
}

pal::InputResult CJoystickInputDevice::Acquire() {
  return device ? device->Acquire() : pal::InputResult::kNotFound;
}

void CJoystickInputDevice::ReleasePlatformDevice() {
  FreeEffects();
  CInputDevice::ReleasePlatformDevice();
}

// ReleaseSharedRef comes last, and no member is used after it.
int CJoystickInputDevice::Release() {
  ReleasePlatformDevice();
  guid = {};
  ReleaseSharedRef(this);
  return 0;
}

// Needs the guid to be set beforehand. The steps run in sequence, and a failure after the device
// was created releases it again.
pal::InputResult CJoystickInputDevice::OpenDevice() {
  pal::Input* input = m_manager ? m_manager->GetInput() : nullptr;
  if (!input) return pal::InputResult::kNotFound;
  pal::InputResult result = input->CreateDevice(guid, &device);
  if (!pal::Succeeded(result)) return result;
  result = device->SetCooperativeLevel(m_manager->GetWindow(), pal::Access::kExclusive, pal::Focus::kForeground);
  if (pal::Succeeded(result)) {
    capabilities = device->CapabilityFlags();
    // An axis of any kind other than X is taken as Y, and the last one listed of each sort wins.
    for (const pal::AxisObject& axis : device->Axes()) (axis.kind == pal::AxisKind::kX ? xOffset : yOffset) = axis.offset;
    result = device->GetRange(xOffset, &xMin, &xMax);
  }
  if (pal::Succeeded(result)) result = device->GetRange(yOffset, &yMin, &yMax);
  if (!pal::Succeeded(result)) {
    // The device stays this player's object; only the platform device goes.
    ReleasePlatformDevice();
    return result;
  }
  // The result of loading is ignored, so a missing effect file does not keep the joystick from
  // opening.
  if (HasForceFeedback() && ForceFeedbackEnabled()) LoadEffects();
  result = device->Acquire();
  // Failing to acquire does not fail the opening: the caller gets kOk and the device stays.
  return pal::Succeeded(result) ? result : pal::InputResult::kOk;
}

bool CJoystickInputDevice::ReadState(pal::JoystickState* into) {
  if (!device) return false;
  // A device with this capability must be polled before its state is fetched.
  if (capabilities & pal::kDeviceCapsPolled) {
    pal::InputResult polled = device->Poll();
    if (polled == pal::InputResult::kInputLost) {
      // The work is done in the loop condition: it calls Acquire until the answer is something
      // other than kInputLost, or 16 tries are used up.
      for (int i = 0; i < kReacquireTries && device->Acquire() == pal::InputResult::kInputLost; ++i) {
      }
      return false;
    }
    if (!pal::Succeeded(polled)) return false;
  }
  pal::InputResult read = device->GetState(into);
  if (read == pal::InputResult::kInputLost) {
    for (int i = 0; i < kReacquireTries; ++i) {
      TraceInput("\nDevice not acquired - trying to get it back");
      if (device->Acquire() != pal::InputResult::kInputLost) break;
    }
    // Reports failure even if the device was just regained, since nothing has been read; the next
    // call can fetch the state.
    return false;
  }
  return pal::Succeeded(read);
}

// Reading into a local keeps the last good state when the read fails, so axes and buttons hold
// their values through a short loss.
void CJoystickInputDevice::Poll() {
  pal::JoystickState read;
  if (ReadState(&read)) state = read;
}

// Makes its own read and leaves the stored state alone. The scan stops at the second pressed
// button, because the choice is already ambiguous.
int CJoystickInputDevice::ReadPressedButton() {
  pal::JoystickState read;
  if (!ReadState(&read)) return -1;
  int found = -1;
  for (int button = 0; button <= kMaxButton; ++button) {
    if (!Pressed(read, button)) continue;
    if (found >= 0) return -2;
    found = button;
  }
  return found;
}

// A negative result covers no button, several buttons and a failed read; the old assignment then
// stays.
int CJoystickInputDevice::CaptureButton(int action) {
  int button = ReadPressedButton();
  if (button < 0) return eCaptureNoSingleButton;
  buttons[action] = button;
  return eCaptureTaken;
}

void CJoystickInputDevice::GetConfig(CInputDeviceRecord* record) {
  *record = CInputDeviceRecord();
  record->type = pal::kDeviceTypeJoystick;
  memcpy(record->guid, guid.bytes.data(), 16);
  record->firePrimary = buttons[0];
  record->fireSecondary = buttons[1];
  record->previousWeapon = buttons[2];
  record->nextWeapon = buttons[3];
}

// A null record still has an effect here: the buttons return to 0, 1, 2 and 3, although the result
// is -1.
int CJoystickInputDevice::SetConfig(const CInputDeviceRecord* record) {
  if (!record) {
    for (int i = 0; i < 4; ++i) buttons[i] = i;
    return -1;
  }
  buttons[0] = Checked(record->firePrimary, kMaxButton, 0);
  buttons[1] = Checked(record->fireSecondary, kMaxButton, 1);
  buttons[2] = Checked(record->previousWeapon, kMaxButton, 2);
  buttons[3] = Checked(record->nextWeapon, kMaxButton, 3);
  return 0;
}

// Despite the name, a nonzero argument selects calibrated values and 0 selects raw ones.
void CJoystickInputDevice::SetRawMode(int calibrated) {
  if (!device) return;
  device->Unacquire();
  pal::CalibrationMode mode = calibrated ? pal::CalibrationMode::kCalibrated : pal::CalibrationMode::kRaw;
  if (!pal::Succeeded(device->SetCalibrationMode(xOffset, mode))) return;
  if (!pal::Succeeded(device->SetCalibrationMode(yOffset, mode))) return;
  device->Acquire();
}

// Gives each axis three points that tie raw readings to logical ones. With low 100, centre 600 and
// high 900, raw 100 becomes 0, raw 600 becomes 5000 and raw 900 becomes the logical maximum, so
// the halves may differ in width.
void CJoystickInputDevice::ApplyCalibration() {
  if (!device || !pal::Succeeded(device->Unacquire())) return;
  auto points = [](int32_t low, int32_t centre, int32_t high) {
    return std::array<pal::CalibrationPoint, 3>{{{low, 0}, {centre, 5000}, {high, pal::kCalibrationLogicalMax}}};
  };
  // The points go in as low, centre, high, while the enum lists min, max, centre; hence the
  // indices by name.
  if (!pal::Succeeded(device->SetCalibrationPoints(xOffset, points(calibration[eXMin], calibration[eXCentre],
                                                                    calibration[eXMax]))))
    return;
  if (!pal::Succeeded(device->SetCalibrationPoints(yOffset, points(calibration[eYMin], calibration[eYCentre],
                                                                    calibration[eYMax]))))
    return;
  device->Acquire();
}
