// The keyboard and the mouse of the interface: the shared input state that other code reads,
// the devices opened over the platform's input, the once-a-frame poll that turns their buffered
// events into window-style messages, and the key words of key codes.
#pragma once

#include <cstdint>
#include <vector>

namespace pal {
class Window;
}

// By key code: bit 7 held; bit 0 of the Caps Lock, Num Lock and Scroll Lock bytes the lock.
extern uint8_t KeyStateArray[256];

// InputButtonFlags bits.
constexpr uint8_t kButtonLeft = 0x01;
constexpr uint8_t kButtonRight = 0x02;
constexpr uint8_t kButtonShift = 0x04;
constexpr uint8_t kButtonCtrl = 0x08;
constexpr uint8_t kButtonMiddle = 0x10;
constexpr uint8_t kButtonAlt = 0x20;
constexpr uint8_t kButtonKeyHeld = 0x40;  // the key repeat list is not empty
constexpr uint8_t kMessageRepeat = 0x80;  // added to the flags of a repeated key-down
extern uint8_t InputButtonFlags;

// The cursor in eighths of a screen pixel, and the sum of all wheel movements.
struct CInputCursor {
  int32_t x = 0;
  int32_t y = 0;
  int32_t wheel = 0;
};
extern CInputCursor InputCursor;

// Input flags: bit 0 acquired; bits 1, 2, 3 Num, Caps and Scroll Lock on at creation; bit 31
// "TranslateNumKeys" on.
constexpr uint32_t kInputAcquired = 0x1;
constexpr uint32_t kInputNumLockAtStart = 0x2;
constexpr uint32_t kInputCapsLockAtStart = 0x4;
constexpr uint32_t kInputScrollLockAtStart = 0x8;
constexpr uint32_t kInputTranslateNumKeys = 0x80000000u;
extern uint32_t InputFlags;

// A held key: its key word and when it repeats next (ms). Sorted by key, one entry a key.
struct CKeyRepeatEntry {
  int32_t key;
  int32_t keyWord;
  uint32_t time;
};
extern std::vector<CKeyRepeatEntry> KeyRepeatList;

// "interface.ReverseMouse" (0) swaps the buttons; "interface.UseWheel" (1) passes wheel messages.
extern int32_t ReverseMouse;
extern int32_t UseWheel;
// The "Sensitive" option; it and the interface's cursor scale multiply every movement.
extern float MouseSensitivity;

// Message codes handed to the interface.
constexpr uint32_t kMsgKeyDown = 0x100;
constexpr uint32_t kMsgKeyUp = 0x101;
constexpr uint32_t kMsgWheel = 0x20A;

// The keyboard and mouse devices for the window; 1 ready, 0 failed.
int CreateInputDevices(pal::Window* window);
// 1 done, 0 without devices.
int AcquireInput(int on);
// 0 done or not acquired, 1 reading the mouse failed, 2 reading the keyboard failed.
int PollInput();
// 1 with the press position in pixels while the button (0x01, 0x02 or 0x10) is held and the
// cursor has left where it went down; else 0.
int GetMouseDragStart(int buttonMask, int* x, int* y);
// Bits 0-7 the virtual key, 8-15 the character typed, 24 left Alt held, 25 a system character.
int32_t ScanCodeToVirtualKey(int key, int data, int repeat);
// Releases the devices; 1.
int ShutdownInput();

// The devices for the main loop's life: InitInput makes them, ShutdownInput ends them.
void InitInput(pal::Window* window);

// "interface.ReverseMouse" and "interface.UseWheel"; 1 when both were registered.
int RegisterInputConsoleEntries();
// Puts the input's own form in the options' sound sink: sensitivity and button swap come here,
// volumes and music still go to the sink that was there.
void InstallInputOptionSink();
