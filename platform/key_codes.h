// The keyboard's fixed tables: SDL scancodes to the engine's key codes, key codes to virtual
// keys and characters of the US layout, and the characters a key makes where SDL types none.
#pragma once

#include <cstdint>
#include <string>

namespace pal {

// Key codes are the PC keyboard's scan codes, with 0x80 added for the keys behind the 0xE0
// prefix. Profiles and key bindings store them, so the table never changes.
constexpr uint8_t kKeyEscape = 1;
constexpr uint8_t kKeyBackspace = 14;
constexpr uint8_t kKeyTab = 15;
constexpr uint8_t kKeyEnter = 28;
constexpr uint8_t kKeyLeftCtrl = 29;
constexpr uint8_t kKeyLeftShift = 42;
constexpr uint8_t kKeyRightShift = 54;
constexpr uint8_t kKeyLeftAlt = 56;
constexpr uint8_t kKeyCapsLock = 58;
constexpr uint8_t kKeyNumLock = 69;
constexpr uint8_t kKeyScrollLock = 70;
constexpr uint8_t kKeyPadEnter = 156;
constexpr uint8_t kKeyRightCtrl = 157;
constexpr uint8_t kKeyRightAlt = 184;

// The virtual keys the engine names.
constexpr uint8_t kVkBack = 0x08;
constexpr uint8_t kVkTab = 0x09;
constexpr uint8_t kVkReturn = 0x0D;
constexpr uint8_t kVkShift = 0x10;
constexpr uint8_t kVkControl = 0x11;
constexpr uint8_t kVkMenu = 0x12;  // either Alt key
constexpr uint8_t kVkCapital = 0x14;
constexpr uint8_t kVkEscape = 0x1B;
constexpr uint8_t kVkPrior = 0x21;
constexpr uint8_t kVkNext = 0x22;
constexpr uint8_t kVkEnd = 0x23;
constexpr uint8_t kVkHome = 0x24;
constexpr uint8_t kVkLeft = 0x25;
constexpr uint8_t kVkUp = 0x26;
constexpr uint8_t kVkRight = 0x27;
constexpr uint8_t kVkDown = 0x28;
constexpr uint8_t kVkInsert = 0x2D;
constexpr uint8_t kVkDelete = 0x2E;
constexpr uint8_t kVkNumpad0 = 0x60;  // to 0x69 for keypad 9
constexpr uint8_t kVkDecimal = 0x6E;
constexpr uint8_t kVkNumLock = 0x90;
constexpr uint8_t kVkScroll = 0x91;

// The key code of an SDL scancode; 0 for keys the table leaves out.
uint8_t KeyCodeOfScancode(int sdlScancode);

// The virtual key of a key code as the US layout maps scan codes: both Shift, Ctrl and Alt
// keys give the generic codes, the keypad gives its keys without Num Lock. 0 when none.
uint8_t VirtualKeyOfKeyCode(uint8_t keyCode);

// The US layout's character of a key (Shift held or not); 0 when the key types none.
char LayoutCharacter(uint8_t keyCode, bool shifted);

// The modifiers held when a key went down.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool leftAlt = false;
  bool capsLock = false;
};

// What a key-down types in the code page, and whether it comes as a system character.
struct KeyCharacters {
  std::string text;
  bool system = false;
  bool operator==(const KeyCharacters&) const = default;
};

// The characters of a key-down SDL types nothing for: Enter, keypad Enter, Tab, Backspace and
// Escape their control characters, Ctrl with a letter 1 to 26, and with the left Alt key the
// layout's character; all of them system characters while the left Alt key is held.
KeyCharacters CharactersWithoutText(uint8_t keyCode, const KeyModifiers& modifiers);

}  // namespace pal
