// The players' flying devices: each player's keyboard keys, joystick or gamepad, or mouse-type
// device, the configuration record the profile keeps for it, and the one manager of both.
#pragma once

#include <cstdint>
#include <memory>

#include "core/object_base.h"
#include "media/media_neighbours.h"
#include "platform/input.h"

// Both players' records, player 1 first; each player's default keys until a profile fills them.
extern CInputDeviceRecord PlayerInputRecords[2];
CInputDeviceRecord DefaultInputRecord(int player);

// The profile's form of a record: the type, the 16 GUID bytes, then the codes in the order fire
// primary, fire secondary, left, right, up, down, previous weapon, next weapon.
constexpr int kInputRecordBytes = 49;
void WriteInputRecord(const CInputDeviceRecord& record, uint8_t bytes[kInputRecordBytes]);
// 0 (and the record untouched) when fewer than kInputRecordBytes remain.
int ReadInputRecord(const uint8_t* bytes, int size, CInputDeviceRecord* record);

// Capture results.
enum : int {
  eCaptureTaken = 0,
  eCaptureNoSingleButton = 1,
  eCaptureNoKey = 256,
  eCaptureOwnKey = 257,
  eCaptureOtherPlayersKey = 258,
};

// One player's device. Counted: the last ReleaseSharedRef deletes it.
class CInputDevice : public CSharedSerializable {
 public:
  uint32_t GetClassId() const override { return 0; }
  int Load(CStream&) override { return 1; }
  int Save(CStream&) override { return 1; }

  virtual void Poll() = 0;
  // 0 when the device is ready.
  virtual int Open() = 0;
  // The device type code; -1 without a device.
  virtual int GetType();
  virtual float GetAxisX() = 0;
  virtual float GetAxisY() = 0;
  virtual int IsFirePrimary() = 0;
  virtual int IsFireSecondary() = 0;
  virtual int IsPreviousWeapon() = 0;
  virtual int IsNextWeapon() = 0;
  virtual pal::InputResult OpenDevice() = 0;
  virtual pal::InputResult Acquire() = 0;
  // A joystick gives up its platform device and identity and drops one reference; the keyboard
  // and the mouse type do nothing.
  virtual int Release() = 0;
  virtual int CaptureFirePrimary(int) = 0;
  virtual int CaptureFireSecondary(int) = 0;
  // Left with 0, right otherwise; up with 2, down otherwise.
  virtual int CaptureAxisX(int direction) = 0;
  virtual int CaptureAxisY(int direction) = 0;
  virtual int CapturePreviousWeapon(int) = 0;
  virtual int CaptureNextWeapon(int) = 0;
  virtual void GetConfig(CInputDeviceRecord* record) = 0;
  // 0 when the codes were taken.
  virtual int SetConfig(const CInputDeviceRecord* record) = 0;
  // Gives up the platform device, unacquired first; the identity stays.
  virtual void ReleasePlatformDevice();

  pal::Guid guid;
  std::unique_ptr<pal::InputDevice> device;
};

class CPlayerInputManager : public CSerializable {
 public:
  static constexpr int kMaxListedDevices = 256;
  struct CListedDevice {
    uint8_t type = 0;
    pal::Guid instance;
  };

  uint32_t GetClassId() const override { return 0; }
  int Load(CStream&) override { return 1; }
  int Save(CStream&) override { return 1; }
  ~CPlayerInputManager() override;

  // Opens the input system and each player's device from its record, a keyboard with the
  // player's default keys where that fails (the record rewritten). Joysticks take the window
  // exclusively while it is in the foreground. The input system's result.
  pal::InputResult Init(pal::Window* window);
  // Releases both devices and the input system.
  void Shutdown();
  // Player 0's or 1's device; null for another player, before Init and after a failed one.
  CInputDevice* GetDevice(int player) const;
  // A new device of the type code (18 to 21), or null.
  CInputDevice* CreateInputDevice(int type);
  // Whether the key is one of the configured player's keys (257) or the other keyboard's (258).
  int CheckKeyConflict(int key) const;
  // The controls page's enumeration: empties the list, then takes every attached device the
  // callback keeps.
  void EnumerateDevices();
  static int EnumInputDeviceCallback(const pal::DeviceInstance& instance, CPlayerInputManager* manager);

  // Force feedback on a player's joystick; 0 when nothing was done.
  pal::InputResult StartEffect(int player, int number, int unused);
  pal::InputResult StopEffect(int player, int number);
  int StopAllEffects(int player);

  pal::Input* GetInput() const { return m_input.get(); }
  pal::Window* GetWindow() const { return m_window; }
  // Replaces the player's device (the controls page's choice); the old one is released.
  void SetDevice(int player, CInputDevice* device);

  int configuringPlayer = 0;
  CListedDevice deviceList[kMaxListedDevices];
  int deviceCount = 0;

 private:
  CInputDevice* OpenPlayerDevice(int player);
  // Gives up the device's platform device and identity and drops the reference.
  static void DropDevice(CInputDevice* device);

  std::unique_ptr<pal::Input> m_input;
  pal::Window* m_window = nullptr;
  CInputDevice* m_devices[2] = {};
};

CPlayerInputManager& PlayerInputManager();
// The profile's force-feedback switch (on when no game flow is installed).
int ForceFeedbackEnabled();
