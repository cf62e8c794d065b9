// Mouse and keyboard events turned into the interface's messages, and the key words.
#include "media/keyboard_mouse_events.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "media/keyboard_mouse.h"
#include "media/media_neighbours.h"

namespace {

constexpr uint32_t kClickMs = 200;
constexpr int32_t kClickEighths = 16;  // less than 2 pixels
constexpr uint32_t kDoubleClickMs = 400;
constexpr int32_t kDoubleClickEighths = 24;  // less than 3 pixels
constexpr uint32_t kFirstRepeatMs = 250;
constexpr uint32_t kRepeatMs = 150;

struct CButton {
  uint8_t flag;
  uint32_t down, up, click, doubleClick;
};
// The index is shared: MouseOffsetButton(i), g_history[i] and the choice in GetMouseDragStart all
// use left 0, right 1, middle 2.
const CButton kButtons[3] = {
    {kButtonLeft, 0x201, 0x202, 0x210, 0x203},
    {kButtonRight, 0x204, 0x205, 0x211, 0x206},
    {kButtonMiddle, 0x207, 0x208, 0x212, 0x209},
};

struct CButtonHistory {
  uint32_t pressTime = 0;
  int32_t pressX = 0, pressY = 0, pressWheel = 0;
  bool hasClick = false;  // time 0 is a tick like any other, so "no click" is a flag of its own
  uint32_t clickTime = 0;
  int32_t clickX = 0, clickY = 0;
};
CButtonHistory g_history[3];

// Without a game flow the message is dropped, but callers still update cursor, keys and history.
// The record lives only for the duration of the call.
void Send(uint32_t code, int32_t a, int32_t b, int32_t c, uint8_t flags) {
  CMediaGameFlow* flow = GetMediaNeighbours().gameFlow;
  if (!flow) return;
  const int32_t record[3] = {a, b, c};
  flow->MouseMessageToInterface(code, record, flags);
}

// Sends the flags as they are now, so callers change InputButtonFlags first.
void SendMouse(uint32_t code, int32_t value) {
  Send(code, InputCursor.x / 8, InputCursor.y / 8, value, InputButtonFlags);
}

float CursorScale() {
  CMediaGameFlow* flow = GetMediaNeighbours().gameFlow;
  return flow ? flow->GetCursorScale() : 1.0f;
}

void OnButton(int index, const pal::DeviceEvent& event) {
  const CButton& button = kButtons[index];
  CButtonHistory& history = g_history[index];
  if (event.data & pal::kPressed) {
    // Set before the message, so a button-down carries its own flag; the release clears it first,
    // so a button-up does not.
    InputButtonFlags |= button.flag;
    SendMouse(button.down, event.data);
    history.pressTime = event.time;
    history.pressX = InputCursor.x;
    history.pressY = InputCursor.y;
    history.pressWheel = InputCursor.wheel;
    return;
  }
  InputButtonFlags &= static_cast<uint8_t>(~button.flag);
  SendMouse(button.up, event.data);
  // A click may last exactly 200 ms but must move less than 16 eighths on each axis, so 15 passes
  // and 16 does not. The unsigned difference survives a tick wrap: pressed at 0xFFFFFFF0 and
  // released at 0x10 is 32 ms.
  if (event.time - history.pressTime > kClickMs ||
      std::abs(InputCursor.x - history.pressX) >= kClickEighths ||
      std::abs(InputCursor.y - history.pressY) >= kClickEighths)
    return;
  SendMouse(button.click, event.data);
  // The time runs from release to release. A second click sends up, click and then double-click.
  if (history.hasClick && event.time - history.clickTime <= kDoubleClickMs &&
      std::abs(InputCursor.x - history.clickX) < kDoubleClickEighths &&
      std::abs(InputCursor.y - history.clickY) < kDoubleClickEighths) {
    SendMouse(button.doubleClick, event.data);
    // Forgetting the click makes a third quick one count as a first, so three clicks give one
    // double-click, not two.
    history.hasClick = false;
    return;
  }
  history.hasClick = true;
  history.clickTime = event.time;
  history.clickX = InputCursor.x;
  history.clickY = InputCursor.y;
}

bool Held(uint8_t key) { return (KeyStateArray[key] & pal::kPressed) != 0; }

void SetFlag(uint8_t flag, bool on) {
  InputButtonFlags = on ? (InputButtonFlags | flag) : (InputButtonFlags & static_cast<uint8_t>(~flag));
}

// Finds the key's entry or the place to insert it, which keeps the list sorted; the caller has to
// compare the key.
std::vector<CKeyRepeatEntry>::iterator RepeatEntryOf(int32_t key) {
  return std::lower_bound(KeyRepeatList.begin(), KeyRepeatList.end(), key,
                          [](const CKeyRepeatEntry& e, int32_t k) { return e.key < k; });
}

}  // namespace

void OnMouseEvent(const pal::DeviceEvent& event) {
  switch (event.offset) {
    case pal::kMouseOffsetX:
    case pal::kMouseOffsetY: {
      // The product is in eighths of a pixel, so a result of 24 moves the cursor 3 pixels. Each
      // event is rounded by itself and fractions are not carried over.
      const int32_t moved =
          static_cast<int32_t>(std::lrint(static_cast<float>(event.data) * MouseSensitivity * CursorScale()));
      (event.offset == pal::kMouseOffsetX ? InputCursor.x : InputCursor.y) += moved;
      return;
    }
    case pal::kMouseOffsetWheel:
      // The sum grows even when UseWheel is 0; that setting holds back just the message.
      InputCursor.wheel += event.data;
      if (UseWheel) SendMouse(kMsgWheel, event.data);
      return;
    default:
      for (int i = 0; i < 3; ++i) {
        if (event.offset == pal::MouseOffsetButton(i)) OnButton(i, event);
      }
  }
}

void OnKeyboardEvent(const pal::DeviceEvent& event) {
  const uint8_t key = static_cast<uint8_t>(event.offset);
  const bool down = (event.data & pal::kPressed) != 0;
  // Keeps the low seven bits, so the lock bit survives presses and releases.
  KeyStateArray[key] = static_cast<uint8_t>((KeyStateArray[key] & 0x7F) | (event.data & pal::kPressed));
  // The key word reads KeyStateArray, so it is built after the held bit changes and before a lock
  // toggles: pressing left Alt already carries the Alt bit, while pressing Num Lock is still
  // translated under the old lock.
  const CKeyRepeatEntry record{key, ScanCodeToVirtualKey(key, event.data, 0), event.time + kFirstRepeatMs};
  SetFlag(kButtonShift, Held(pal::kKeyLeftShift) || Held(pal::kKeyRightShift));
  SetFlag(kButtonCtrl, Held(pal::kKeyLeftCtrl) || Held(pal::kKeyRightCtrl));
  SetFlag(kButtonAlt, Held(pal::kKeyLeftAlt) || Held(pal::kKeyRightAlt));
  // Locks toggle on the press alone; toggling on the release too would undo it.
  if (down && (key == pal::kKeyCapsLock || key == pal::kKeyScrollLock || key == pal::kKeyNumLock))
    KeyStateArray[key] ^= 1;
  // The iterator is used again after Send, so a message handler must not change KeyRepeatList.
  auto entry = RepeatEntryOf(key);
  const bool listed = entry != KeyRepeatList.end() && entry->key == key;
  if (down) {
    Send(kMsgKeyDown, record.key, record.keyWord, static_cast<int32_t>(record.time), InputButtonFlags);
    // A new press of a listed key replaces its entry and restarts the delay, keeping one entry a
    // key.
    if (listed)
      *entry = record;
    else
      KeyRepeatList.insert(entry, record);
  } else {
    Send(kMsgKeyUp, record.key, record.keyWord, static_cast<int32_t>(record.time), InputButtonFlags);
    if (listed) KeyRepeatList.erase(entry);
  }
  // Updated after the message, so the first key-down of an empty list goes out without
  // kButtonKeyHeld.
  SetFlag(kButtonKeyHeld, !KeyRepeatList.empty());
}

void RepeatHeldKeys(const pal::KeyboardState& keys, uint32_t now) {
  // Runs backwards so that erasing an entry does not shift those still to be visited.
  for (size_t i = KeyRepeatList.size(); i-- > 0;) {
    CKeyRepeatEntry& entry = KeyRepeatList[i];
    // The signed difference keeps the test right when the millisecond counter wraps. A released
    // key is looked for only once its entry is due.
    if (static_cast<int32_t>(now - entry.time) < 0) continue;
    if (!(keys.keys[static_cast<uint8_t>(entry.key)] & pal::kPressed)) {
      KeyRepeatList.erase(KeyRepeatList.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Whole periods past the entry's time are sent. A key pressed at 1000 has time 1250: at 1300
    // nothing is sent, at 1400 one repeat. Had the first poll come at 1720, 470 / 150 would give
    // three, all carrying time 1250.
    const uint32_t repeats = (now - entry.time) / kRepeatMs;
    for (uint32_t n = 0; n < repeats; ++n)
      Send(kMsgKeyDown, entry.key, entry.keyWord, static_cast<int32_t>(entry.time),
           InputButtonFlags | kMessageRepeat);
    // Advances by whole periods and keeps the remainder: in that late case the time becomes 1700,
    // and the 20 ms left over count towards the next repeat.
    entry.time += repeats * kRepeatMs;
  }
  SetFlag(kButtonKeyHeld, !KeyRepeatList.empty());
}

void ResetMouseClicks() {
  for (CButtonHistory& history : g_history) history = CButtonHistory();
}

int GetMouseDragStart(int buttonMask, int* x, int* y) {
  if (!(InputButtonFlags & buttonMask)) return 0;
  // A mask that is neither exactly middle nor exactly left uses the right button's history, so
  // pass a single button.
  const CButtonHistory& history = g_history[buttonMask == kButtonMiddle ? 2
                                            : buttonMask == kButtonLeft ? 0
                                                                        : 1];
  // Compared in eighths, so the smallest movement counts: pressed at x = 803 and now at 804
  // reports pixel 100. A press can thus be reported as a drag and still end as a click. When 0 is
  // returned, x and y are left untouched.
  if (InputCursor.x == history.pressX && InputCursor.y == history.pressY) return 0;
  *x = history.pressX / 8;
  *y = history.pressY / 8;
  return 1;
}
