// The keyboard and mouse devices: creation, acquisition, the poll and the shutdown.
#include "media/keyboard_mouse.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/settings.h"
#include "media/keyboard_mouse_events.h"
#include "platform/input.h"
#include "platform/resources.h"

// Opens the mouse and keyboard over the platform's input and feeds their buffered events to
// OnMouseEvent and OnKeyboardEvent. CreateInputDevices has to succeed before AcquireInput or
// PollInput can reach a device. AcquireInput takes the key and button state afresh without sending
// messages, while PollInput replays both buffers in their common order, makes up for lost events,
// sends due repeats and places the system cursor. The key array, button flags, cursor and repeat
// list defined here are shared with the event handlers, which change them during the poll.
uint8_t KeyStateArray[256];
uint8_t InputButtonFlags = 0;
CInputCursor InputCursor;
uint32_t InputFlags = 0;
std::vector<CKeyRepeatEntry> KeyRepeatList;
int32_t ReverseMouse = 0;
int32_t UseWheel = 1;
float MouseSensitivity = 1.0f;

namespace {

constexpr uint32_t kInterfaceKeyText = 7991;
constexpr uint32_t kTranslateNumKeysText = 7993;

// Members are destroyed in reverse order, so both devices go before the input system that made
// them. The window is not owned.
struct CInputDevices {
  std::unique_ptr<pal::Input> input;
  std::unique_ptr<pal::InputDevice> mouse;
  std::unique_ptr<pal::InputDevice> keyboard;
  pal::Window* window = nullptr;
};
CInputDevices g_devices;

bool HaveDevices() { return g_devices.mouse && g_devices.keyboard; }

uint32_t LockFlags(const pal::LockKeys& locks) {
  return (locks.numLock ? kInputNumLockAtStart : 0) | (locks.capsLock ? kInputCapsLockAtStart : 0) |
         (locks.scrollLock ? kInputScrollLockAtStart : 0);
}

// Touches bit 0 alone; bit 7 still tells whether the lock key itself is held.
void SetLockBit(uint8_t key, bool on) {
  KeyStateArray[key] = static_cast<uint8_t>((KeyStateArray[key] & ~1) | (on ? 1 : 0));
}

bool Held(uint8_t state) { return (state & pal::kPressed) != 0; }

void SwapFirstButtons(pal::MouseState* state) { std::swap(state->buttons[0], state->buttons[1]); }

// Leaves kButtonKeyHeld clear, which fits AcquireInput, where the repeat list has just been
// emptied.
uint8_t ButtonFlagsOf(const pal::MouseState& mouse, const uint8_t* keys) {
  uint8_t flags = 0;
  if (Held(mouse.buttons[0])) flags |= kButtonLeft;
  if (Held(mouse.buttons[1])) flags |= kButtonRight;
  if (Held(mouse.buttons[2])) flags |= kButtonMiddle;
  if (Held(keys[pal::kKeyLeftShift]) || Held(keys[pal::kKeyRightShift])) flags |= kButtonShift;
  if (Held(keys[pal::kKeyLeftCtrl]) || Held(keys[pal::kKeyRightCtrl])) flags |= kButtonCtrl;
  if (Held(keys[pal::kKeyLeftAlt]) || Held(keys[pal::kKeyRightAlt])) flags |= kButtonAlt;
  return flags;
}

// Each pointer is tested because creation can fail with just one device open.
void ReleaseDevices() {
  if (g_devices.mouse) g_devices.mouse->Unacquire();
  if (g_devices.keyboard) g_devices.keyboard->Unacquire();
  g_devices.mouse.reset();
  g_devices.keyboard.reset();
  g_devices.input.reset();
}

// On failure the device may already exist, so the caller has to run ReleaseDevices.
bool OpenDevice(const pal::Guid& id, pal::Access access, std::unique_ptr<pal::InputDevice>* device) {
  if (g_devices.input->CreateDevice(id, device) != pal::InputResult::kOk) return false;
  return pal::Succeeded((*device)->SetCooperativeLevel(g_devices.window, access, pal::Focus::kForeground)) &&
         pal::Succeeded((*device)->SetBufferSize(pal::kMaxBufferedEvents));
}

// Reads a device's buffered events; lost input is acquired again and read once more.
pal::InputResult ReadEvents(pal::InputDevice& device, pal::DeviceEvent* events, uint32_t* count) {
  // GetData replaces the count with the number of events read, so the room is kept for the second
  // try.
  uint32_t room = *count;
  pal::InputResult result = device.GetData(events, count);
  if (result == pal::InputResult::kInputLost) {
    // This acquires both devices again, clears the repeats and overwrites the shared key state.
    // Keys that changed while input was lost therefore cause no message of their own.
    AcquireInput(1);
    *count = room;
    result = device.GetData(events, count);
  }
  return result;
}

// Fresh states differing from the shared ones are events the buffers lost.
void Resynchronise(const pal::KeyboardState& keys, const pal::MouseState& mouse, uint32_t now) {
  for (int key = 0; key < 256; ++key) {
    // Just the held bit is compared: a stored 0x01, lock on but key up, equals a fresh 0x00 here.
    if ((KeyStateArray[key] ^ keys.keys[key]) & pal::kPressed)
      OnKeyboardEvent({static_cast<uint32_t>(key), keys.keys[key], now, 0});
  }
  static const uint8_t kButtons[3] = {kButtonLeft, kButtonRight, kButtonMiddle};
  for (int button = 0; button < 3; ++button) {
    // PollInput has already swapped the buttons of this state if ReverseMouse is set, so both
    // sides mean the same logical button.
    if (((InputButtonFlags & kButtons[button]) != 0) != Held(mouse.buttons[button]))
      OnMouseEvent({pal::MouseOffsetButton(button), mouse.buttons[button], now, 0});
  }
}

}  // namespace

int CreateInputDevices(pal::Window* window) {
  const pal::Resources& texts = pal::ProgramResources();
  CSettingsKey key(texts.String(kInterfaceKeyText).c_str());
  g_devices.window = window;
  g_devices.input = pal::Input::Create();
  if (!g_devices.input) {
    key.Close();
    return 0;
  }
  uint32_t translate = key.ReadDword(texts.String(kTranslateNumKeysText).c_str(), 1);
  // Changes bit 31 alone, so an acquisition asked for earlier is still on record below.
  InputFlags = translate ? (InputFlags | kInputTranslateNumKeys) : (InputFlags & ~kInputTranslateNumKeys);
  if (!OpenDevice(pal::SystemMouseId(), pal::Access::kExclusive, &g_devices.mouse) ||
      !OpenDevice(pal::SystemKeyboardId(), pal::Access::kShared, &g_devices.keyboard)) {
    ReleaseDevices();
    key.Close();
    return 0;
  }
  // The old lock bits are cleared first; otherwise a lock switched off since an earlier creation
  // would still count as on.
  InputFlags = (InputFlags & ~(kInputNumLockAtStart | kInputCapsLockAtStart | kInputScrollLockAtStart)) |
               LockFlags(pal::GetLockKeys());
  // Carries out an AcquireInput(1) that came before the devices existed.
  if (InputFlags & kInputAcquired) AcquireInput(1);
  key.Close();
  return 1;
}

int AcquireInput(int on) {
  // The wish is recorded even without devices, and CreateInputDevices acts on it later.
  InputFlags = on ? (InputFlags | kInputAcquired) : (InputFlags & ~kInputAcquired);
  if (!HaveDevices()) return 0;
  if (!on) {
    g_devices.mouse->Unacquire();
    g_devices.keyboard->Unacquire();
    // Swapping with an empty vector also frees the memory, which clear() would keep.
    std::vector<CKeyRepeatEntry>().swap(KeyRepeatList);
    return 1;
  }
  g_devices.mouse->Acquire();
  g_devices.keyboard->Acquire();
  pal::LockKeys locks = pal::GetLockKeys();
  KeyRepeatList.clear();
  pal::KeyboardState keys;
  pal::MouseState mouse;
  g_devices.keyboard->GetState(&keys);
  g_devices.mouse->GetState(&mouse);
  // Replaces whole bytes, lock bits included, so the lock bits must be set after it.
  memcpy(KeyStateArray, keys.keys.data(), sizeof KeyStateArray);
  if (ReverseMouse) SwapFirstButtons(&mouse);
  InputButtonFlags = ButtonFlagsOf(mouse, KeyStateArray);
  SetLockBit(pal::kKeyNumLock, locks.numLock);
  SetLockBit(pal::kKeyCapsLock, locks.capsLock);
  SetLockBit(pal::kKeyScrollLock, locks.scrollLock);
  return 1;
}

int PollInput() {
  if (!(InputFlags & kInputAcquired) || !HaveDevices()) return 0;
  // The buffers are static, so a message handler must not call PollInput: a nested poll would
  // overwrite events still being handed out.
  static pal::DeviceEvent mouseEvents[pal::kMaxBufferedEvents];
  static pal::DeviceEvent keyEvents[pal::kMaxBufferedEvents];
  uint32_t mouseCount = pal::kMaxBufferedEvents;
  if (ReadEvents(*g_devices.mouse, mouseEvents, &mouseCount) != pal::InputResult::kOk) return 1;
  pal::MouseState mouse;
  g_devices.mouse->GetState(&mouse);
  if (ReverseMouse) {
    // Events and state are swapped alike; swapping one alone would make Resynchronise see false
    // differences.
    for (uint32_t i = 0; i < mouseCount; ++i) {
      uint32_t& offset = mouseEvents[i].offset;
      if (offset == pal::MouseOffsetButton(0))
        offset = pal::MouseOffsetButton(1);
      else if (offset == pal::MouseOffsetButton(1))
        offset = pal::MouseOffsetButton(0);
    }
    SwapFirstButtons(&mouse);
  }
  uint32_t keyCount = pal::kMaxBufferedEvents;
  if (ReadEvents(*g_devices.keyboard, keyEvents, &keyCount) != pal::InputResult::kOk) return 2;
  pal::KeyboardState keys;
  g_devices.keyboard->GetState(&keys);

  uint32_t m = 0, k = 0;
  while (m < mouseCount || k < keyCount) {
    // Merging by sequence keeps a Shift press ahead of the click that followed it. The signed
    // difference survives wrap-around: mouse 0xFFFFFFFE against key 1 gives -3, so the mouse event
    // goes first. On a tie the keyboard goes first.
    bool mouseFirst =
        m < mouseCount &&
        (k >= keyCount || static_cast<int32_t>(mouseEvents[m].sequence - keyEvents[k].sequence) < 0);
    if (mouseFirst)
      OnMouseEvent(mouseEvents[m++]);
    else
      OnKeyboardEvent(keyEvents[k++]);
  }
  const uint32_t now = pal::InputMilliseconds();
  // Must follow the replay, or each buffered press would look like a lost one and be sent twice.
  Resynchronise(keys, mouse, now);
  RepeatHeldKeys(keys, now);
  // The cursor is kept in eighths, so x = 47 puts the system cursor at pixel 5.
  pal::WarpCursor(g_devices.window, InputCursor.x / 8, InputCursor.y / 8);
  return 0;
}

// The acquired flag stays as it was, so a later CreateInputDevices acquires again by itself.
int ShutdownInput() {
  ReleaseDevices();
  // Nothing here can set the lock keys back to their state at creation, which the system keeps
  // for itself anyway.
  return 1;
}

// The result is dropped; after a failure PollInput finds no devices and returns 0.
void InitInput(pal::Window* window) { CreateInputDevices(window); }
