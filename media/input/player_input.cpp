// The players' device records, their profile form, and the manager: start-up, the factory, key
// conflicts and the device enumeration.
#include "media/input/player_input.h"

#include <cstring>

#include "media/input/input_device_classes.h"

namespace {

// Left, right, up, down, fire primary, fire secondary, previous, next.
constexpr int32_t kDefaultKeys[2][8] = {
    {203, 205, 200, 208, 157, 54, 26, 27},
    {30, 32, 17, 31, 29, 42, 58, 15},
};

// Stores the least significant byte first whatever the host's byte order, so key code 203 becomes
// CB 00 00 00.
void PutDword(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetDword(const uint8_t* at) {
  // The upper bytes are widened to unsigned before the shift; as a plain int, a top byte of 128 or
  // more would be shifted into the sign bit.
  return at[0] | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

CInputDeviceRecord DefaultInputRecord(int player) {
  // Any player number but 1 gets the first row, so the table is never indexed out of range.
  const int32_t* keys = kDefaultKeys[player == 1 ? 1 : 0];
  CInputDeviceRecord record;
  record.type = pal::kDeviceTypeKeyboard;
  record.left = keys[0];
  record.right = keys[1];
  record.up = keys[2];
  record.down = keys[3];
  record.firePrimary = keys[4];
  record.fireSecondary = keys[5];
  record.previousWeapon = keys[6];
  record.nextWeapon = keys[7];
  return record;
}

CInputDeviceRecord PlayerInputRecords[2] = {DefaultInputRecord(0), DefaultInputRecord(1)};

namespace {

// The codes in the profile's order.
int32_t* ProfileOrder(CInputDeviceRecord& r, int i) {
  // The array holds pointers into the record passed in, so it is rebuilt on each call. Both the
  // writer and the reader go through it; changing the order changes what stored profiles mean. The
  // index must be 0 to 7.
  int32_t* codes[8] = {&r.firePrimary, &r.fireSecondary, &r.left, &r.right,
                       &r.up,          &r.down,          &r.previousWeapon, &r.nextWeapon};
  return codes[i];
}

}  // namespace

void WriteInputRecord(const CInputDeviceRecord& record, uint8_t bytes[kInputRecordBytes]) {
  // ProfileOrder hands out mutable pointers, so it needs a copy rather than the const record.
  CInputDeviceRecord copy = record;
  bytes[0] = copy.type;
  memcpy(bytes + 1, copy.guid, 16);
  // Code i starts at byte 17 + 4 * i: the first at 17, the last at 45, ending with byte 48, which
  // makes the 49 bytes of kInputRecordBytes.
  for (int i = 0; i < 8; ++i) PutDword(bytes + 17 + 4 * i, static_cast<uint32_t>(*ProfileOrder(copy, i)));
}

int ReadInputRecord(const uint8_t* bytes, int size, CInputDeviceRecord* record) {
  if (!bytes || size < kInputRecordBytes) return 0;
  // The type is taken as stored; a code that CreateInputDevice does not know leads
  // OpenPlayerDevice to the default keyboard.
  CInputDeviceRecord read;
  read.type = bytes[0];
  memcpy(read.guid, bytes + 1, 16);
  for (int i = 0; i < 8; ++i) *ProfileOrder(read, i) = static_cast<int32_t>(GetDword(bytes + 17 + 4 * i));
  *record = read;
  return 1;
}

CPlayerInputManager& PlayerInputManager() {
  static CPlayerInputManager manager;
  return manager;
}

int ForceFeedbackEnabled() {
  CMediaGameFlow* flow = GetMediaNeighbours().gameFlow;
  return flow ? flow->ForceFeedbackEnabled() : 1;
}

// Shutdown leaves null slots and no input system, so running it here after an explicit call does
// nothing more.
CPlayerInputManager::~CPlayerInputManager() { Shutdown(); }

pal::InputResult CPlayerInputManager::Init(pal::Window* window) {
  // The window and the input system are stored before any device is made, because devices receive
  // this manager and can ask it for both.
  m_window = window;
  m_input = pal::Input::Create();
  if (!m_input) return pal::InputResult::kFailed;
  for (int player = 0; player < 2; ++player) SetDevice(player, OpenPlayerDevice(player));
  return pal::InputResult::kOk;
}

// Tries the device the record names, and falls back to a keyboard when the type is unknown or Open
// fails.
CInputDevice* CPlayerInputManager::OpenPlayerDevice(int player) {
  CInputDeviceRecord& record = PlayerInputRecords[player];
  if (CInputDevice* device = CreateInputDevice(record.type)) {
    // The stored identity goes in before Open, so the device already has it while opening.
    memcpy(device->guid.bytes.data(), record.guid, 16);
    if (device->Open() == 0) {
      device->SetConfig(&record);
      return device;
    }
    device->Release();
  }
  auto* keyboard = new CKeyboardInputDevice(this);
  // These are the player's own defaults; CreateInputDevice gives a keyboard player 0's. GetConfig
  // then writes them over the global record, replacing the device that could not be used.
  CInputDeviceRecord defaults = DefaultInputRecord(player);
  keyboard->SetConfig(&defaults);
  keyboard->GetConfig(&record);
  return keyboard;
}

void CPlayerInputManager::SetDevice(int player, CInputDevice* device) {
  if (player != 0 && player != 1) return;
  CInputDevice* old = m_devices[player];
  m_devices[player] = device;
  // Setting the device already in the slot must not drop it, or the slot would keep a pointer
  // whose reference is gone.
  if (old && old != device) DropDevice(old);
}

void CPlayerInputManager::DropDevice(CInputDevice* device) {
  // The reference goes last, since giving it up may delete the device.
  device->ReleasePlatformDevice();
  device->guid = {};
  ReleaseSharedRef(device);
}

void CPlayerInputManager::Shutdown() {
  // The loop variable refers to the slot itself, so the null lands in m_devices. The devices go
  // before the input system.
  for (CInputDevice*& device : m_devices) {
    if (device) DropDevice(device);
    device = nullptr;
  }
  m_input.reset();
  m_window = nullptr;
  deviceCount = 0;
}

CInputDevice* CPlayerInputManager::GetDevice(int player) const {
  return player == 0 || player == 1 ? m_devices[player] : nullptr;
}

CInputDevice* CPlayerInputManager::CreateInputDevice(int type) {
  switch (type) {
    case pal::kDeviceTypeMouse: return new CMouseInputDevice;
    case pal::kDeviceTypeKeyboard: {
      auto* keyboard = new CKeyboardInputDevice(this);
      CInputDeviceRecord defaults = DefaultInputRecord(0);
      keyboard->SetConfig(&defaults);
      return keyboard;
    }
    case pal::kDeviceTypeJoystick:
    case pal::kDeviceTypeGamepad: return new CJoystickInputDevice(this);
    default: return nullptr;
  }
}

// A key used by both players reports as the player's own, since that keyboard is asked first. The
// cast gives null for a missing or non-keyboard device, and without an own keyboard the other
// player is not checked.
int CPlayerInputManager::CheckKeyConflict(int key) const {
  auto* own = dynamic_cast<const CKeyboardInputDevice*>(GetDevice(configuringPlayer));
  if (!own) return 0;
  if (own->UsesKey(key)) return eCaptureOwnKey;
  auto* other = dynamic_cast<const CKeyboardInputDevice*>(GetDevice(1 - (configuringPlayer & 1)));
  if (other && other->UsesKey(key)) return eCaptureOtherPlayersKey;
  return 0;
}

void CPlayerInputManager::EnumerateDevices() {
  // Emptied before the input system is checked, so the list never shows devices of an earlier
  // enumeration.
  deviceCount = 0;
  for (CListedDevice& entry : deviceList) entry = {};
  if (!m_input) return;
  for (const pal::DeviceInstance& instance : m_input->EnumDevices()) EnumInputDeviceCallback(instance, this);
}

int CPlayerInputManager::EnumInputDeviceCallback(const pal::DeviceInstance& instance, CPlayerInputManager* manager) {
  uint8_t type = instance.type;
  // The range test relies on the mouse code being the lowest and the gamepad code the highest.
  // Skipped and kept devices alike return 1.
  if (type < pal::kDeviceTypeMouse || type > pal::kDeviceTypeGamepad) return 1;
  // Both players may share the keyboard, but another device held by the other player is left out.
  // With configuringPlayer 0, 1 - (0 & 1) asks for player 1's device.
  if (type != pal::kDeviceTypeKeyboard) {
    CInputDevice* other = manager->GetDevice(1 - (manager->configuringPlayer & 1));
    if (other && other->guid.bytes == instance.instance.bytes) return 1;
  }
  // The list keeps the first 256 devices; more are not offered.
  if (manager->deviceCount < kMaxListedDevices) manager->deviceList[manager->deviceCount++] = {type, instance.instance};
  return 1;
}
