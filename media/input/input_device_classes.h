// The three kinds of player device: the keyboard with its eight keys, the mouse type that only
// offers its buttons, and the joystick (a gamepad too) with its calibration and effects.
#pragma once

#include <array>
#include <memory>

#include "media/input/player_input.h"
#include "platform/force_feedback.h"

// Declares the keyboard, mouse and joystick behind the common CInputDevice interface, so the
// player code can ask any of them for axes, fire and weapon changes. The keyboard and mouse own no
// platform device, which is why their open, acquire and release calls simply succeed. The joystick
// does real work there: OpenDevice prepares it, Poll refreshes the stored state, and the button
// and axis queries read that state. Capture calls assign a key or button to an action where the
// device allows it.
class CKeyboardInputDevice : public CInputDevice {
 public:
  explicit CKeyboardInputDevice(const CPlayerInputManager* manager);
  // Nothing to fetch: Held looks at the shared key array at the time of each query.
  void Poll() override {}
  int Open() override { return 0; }
  int GetType() override { return pal::kDeviceTypeKeyboard; }
  float GetAxisX() override;
  float GetAxisY() override;
  int IsFirePrimary() override { return Held(firePrimary); }
  int IsFireSecondary() override { return Held(fireSecondary); }
  int IsPreviousWeapon() override { return Held(previousWeapon); }
  int IsNextWeapon() override { return Held(nextWeapon); }
  pal::InputResult OpenDevice() override { return pal::InputResult::kOk; }
  pal::InputResult Acquire() override { return pal::InputResult::kOk; }
  int Release() override { return 0; }
  int CaptureFirePrimary(int) override { return Capture(&firePrimary); }
  int CaptureFireSecondary(int) override { return Capture(&fireSecondary); }
  // Direction 0 assigns left; any other value assigns right.
  int CaptureAxisX(int direction) override { return Capture(direction == 0 ? &left : &right); }
  // Direction 2 assigns up; any other value, 0 included, assigns down.
  int CaptureAxisY(int direction) override { return Capture(direction == 2 ? &up : &down); }
  int CapturePreviousWeapon(int) override { return Capture(&previousWeapon); }
  int CaptureNextWeapon(int) override { return Capture(&nextWeapon); }
  void GetConfig(CInputDeviceRecord* record) override;
  int SetConfig(const CInputDeviceRecord* record) override;
  // Whether the key is one of the eight.
  bool UsesKey(int key) const;

  int32_t left = 0, right = 0, up = 0, down = 0;
  int32_t firePrimary = 0, fireSecondary = 0, previousWeapon = 0, nextWeapon = 0;

 private:
  // Static because the key states are shared by the whole program, not kept per device.
  static int Held(int32_t key);
  int Capture(int32_t* action);
  // Not owned. It may be null, in which case Capture skips the conflict check.
  const CPlayerInputManager* m_manager;
};

// The two buttons are fixed: captures report success without storing anything, and SetConfig
// accepts any record without reading it.
class CMouseInputDevice : public CInputDevice {
 public:
  void Poll() override {}
  int Open() override { return 0; }
  int GetType() override { return pal::kDeviceTypeMouse; }
  float GetAxisX() override { return 0; }
  float GetAxisY() override { return 0; }
  int IsFirePrimary() override;
  int IsFireSecondary() override;
  // With only two buttons to offer, the weapon queries give the same answers as the fire queries.
  int IsPreviousWeapon() override { return IsFirePrimary(); }
  int IsNextWeapon() override { return IsFireSecondary(); }
  pal::InputResult OpenDevice() override { return pal::InputResult::kOk; }
  pal::InputResult Acquire() override { return pal::InputResult::kOk; }
  int Release() override { return 0; }
  int CaptureFirePrimary(int) override { return eCaptureTaken; }
  int CaptureFireSecondary(int) override { return eCaptureTaken; }
  int CaptureAxisX(int) override { return eCaptureTaken; }
  int CaptureAxisY(int) override { return eCaptureTaken; }
  int CapturePreviousWeapon(int) override { return eCaptureTaken; }
  int CaptureNextWeapon(int) override { return eCaptureTaken; }
  void GetConfig(CInputDeviceRecord* record) override;
  int SetConfig(const CInputDeviceRecord*) override { return 0; }
};

// Owns its platform device's effects and keeps a copy of the last good state. The manager is not
// owned, and OpenDevice fails with kNotFound without one.
class CJoystickInputDevice : public CInputDevice {
 public:
  // Loading stops when the slots are full, so further effects in the file are left out.
  static constexpr int kEffectSlots = 256;
  // Indexes into calibration; both axes use the order min, max, centre.
  enum Calibration { eXMin, eXMax, eXCentre, eYMin, eYMax, eYCentre };

  explicit CJoystickInputDevice(CPlayerInputManager* manager) : m_manager(manager) {}
  ~CJoystickInputDevice() override;
  void Poll() override;
  // Reduces the platform result to 0 or -1.
  int Open() override { return pal::Succeeded(OpenDevice()) ? 0 : -1; }
  int GetType() override;
  float GetAxisX() override;
  float GetAxisY() override;
  // Answers from the last successful Poll, not from the hardware at this moment.
  int IsFirePrimary() override { return Pressed(state, buttons[0]); }
  int IsFireSecondary() override { return Pressed(state, buttons[1]); }
  int IsPreviousWeapon() override { return Pressed(state, buttons[2]); }
  int IsNextWeapon() override { return Pressed(state, buttons[3]); }
  pal::InputResult OpenDevice() override;
  pal::InputResult Acquire() override;
  int Release() override;
  int CaptureFirePrimary(int) override { return CaptureButton(0); }
  int CaptureFireSecondary(int) override { return CaptureButton(1); }
  // The axes are fixed on a joystick, so there is nothing to assign.
  int CaptureAxisX(int) override { return eCaptureTaken; }
  int CaptureAxisY(int) override { return eCaptureTaken; }
  int CapturePreviousWeapon(int) override { return CaptureButton(2); }
  int CaptureNextWeapon(int) override { return CaptureButton(3); }
  void GetConfig(CInputDeviceRecord* record) override;
  int SetConfig(const CInputDeviceRecord* record) override;

  // The state into the caller's buffer; false when the read failed or had to acquire again.
  bool ReadState(pal::JoystickState* into);
  // The one pressed button; -1 when none is (or the read failed), -2 when more than one is.
  int ReadPressedButton();
  void SetRawMode(int calibrated);
  // Sends the values in calibration to the device, so they must be filled in first.
  void ApplyCalibration();

  // Force feedback (the effect file beside the program).
  pal::InputResult LoadEffects();
  // Leaves effectCount as it was, so code that loops up to the count must test each slot for null,
  // as StopAllEffects does.
  void FreeEffects();
  // Meaningful only after OpenDevice has filled in the capabilities.
  bool HasForceFeedback() const { return (capabilities & pal::kDeviceCapsForceFeedback) != 0; }
  // The effects go before the joystick they play on.
  void ReleasePlatformDevice() override;

  pal::JoystickState state;
  // Filled without gaps: an effect the device refuses takes no slot, and the next one moves up to
  // that number.
  std::array<std::unique_ptr<pal::Effect>, kEffectSlots> effects;
  int effectCount = 0;
  int buttons[4] = {0, 1, 2, 3};  // fire primary, fire secondary, previous, next
  uint32_t capabilities = 0;
  int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  // Name the two axes in the range and calibration calls; found by OpenDevice.
  uint32_t xOffset = 0, yOffset = 0;
  int32_t calibration[6] = {};

 private:
  static int Pressed(const pal::JoystickState& s, int button);
  int CaptureButton(int action);
  CPlayerInputManager* m_manager;
};
