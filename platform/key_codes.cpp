// The keyboard's fixed tables over SDL's scancodes.
#include "platform/key_codes.h"

#include <SDL.h>

#include <array>

namespace pal {
namespace {

// Translates SDL scancodes into one-byte key codes, and those into virtual keys and the characters
// of a fixed US layout. One static table is the source, and Tables indexes it once in both
// directions so that each lookup is a single array access. SDL_SCANCODE_A, for example, becomes
// code 30, which gives virtual key 'A' and the characters 'a' and 'A'. CharactersWithoutText
// builds on the same lookups to work out what a key types while Ctrl or the left Alt is held. Zero
// stands for no key, no virtual key or no character throughout.
struct KeyEntry {
  SDL_Scancode scancode;
  // Unique to each row, while virtualKey is not: the left and right Shift have codes 42 and 54 but
  // share 0x10.
  uint8_t code;
  uint8_t virtualKey;  // 0: the layout maps the scan code to none
  // 0 in both character fields marks a key that types nothing through the layout; Enter and Tab
  // are among these and get their characters in CharactersWithoutText.
  char normal;
  char shifted;
};

// clang-format off
constexpr KeyEntry kKeys[] = {
  {SDL_SCANCODE_ESCAPE, 1, 0x1B, 0, 0},
  {SDL_SCANCODE_1, 2, 0x31, '1', '!'},
  {SDL_SCANCODE_2, 3, 0x32, '2', '@'},
  {SDL_SCANCODE_3, 4, 0x33, '3', '#'},
  {SDL_SCANCODE_4, 5, 0x34, '4', '$'},
  {SDL_SCANCODE_5, 6, 0x35, '5', '%'},
  {SDL_SCANCODE_6, 7, 0x36, '6', '^'},
  {SDL_SCANCODE_7, 8, 0x37, '7', '&'},
  {SDL_SCANCODE_8, 9, 0x38, '8', '*'},
  {SDL_SCANCODE_9, 10, 0x39, '9', '('},
  {SDL_SCANCODE_0, 11, 0x30, '0', ')'},
  {SDL_SCANCODE_MINUS, 12, 0xBD, '-', '_'},
  {SDL_SCANCODE_EQUALS, 13, 0xBB, '=', '+'},
  {SDL_SCANCODE_BACKSPACE, 14, 0x08, 0, 0},
  {SDL_SCANCODE_TAB, 15, 0x09, 0, 0},
  {SDL_SCANCODE_Q, 16, 'Q', 'q', 'Q'},
  {SDL_SCANCODE_W, 17, 'W', 'w', 'W'},
  {SDL_SCANCODE_E, 18, 'E', 'e', 'E'},
  {SDL_SCANCODE_R, 19, 'R', 'r', 'R'},
  {SDL_SCANCODE_T, 20, 'T', 't', 'T'},
  {SDL_SCANCODE_Y, 21, 'Y', 'y', 'Y'},
  {SDL_SCANCODE_U, 22, 'U', 'u', 'U'},
  {SDL_SCANCODE_I, 23, 'I', 'i', 'I'},
  {SDL_SCANCODE_O, 24, 'O', 'o', 'O'},
  {SDL_SCANCODE_P, 25, 'P', 'p', 'P'},
  {SDL_SCANCODE_LEFTBRACKET, 26, 0xDB, '[', '{'},
  {SDL_SCANCODE_RIGHTBRACKET, 27, 0xDD, ']', '}'},
  {SDL_SCANCODE_RETURN, 28, 0x0D, 0, 0},
  {SDL_SCANCODE_LCTRL, 29, 0x11, 0, 0},
  {SDL_SCANCODE_A, 30, 'A', 'a', 'A'},
  {SDL_SCANCODE_S, 31, 'S', 's', 'S'},
  {SDL_SCANCODE_D, 32, 'D', 'd', 'D'},
  {SDL_SCANCODE_F, 33, 'F', 'f', 'F'},
  {SDL_SCANCODE_G, 34, 'G', 'g', 'G'},
  {SDL_SCANCODE_H, 35, 'H', 'h', 'H'},
  {SDL_SCANCODE_J, 36, 'J', 'j', 'J'},
  {SDL_SCANCODE_K, 37, 'K', 'k', 'K'},
  {SDL_SCANCODE_L, 38, 'L', 'l', 'L'},
  {SDL_SCANCODE_SEMICOLON, 39, 0xBA, ';', ':'},
  {SDL_SCANCODE_APOSTROPHE, 40, 0xDE, '\'', '"'},
  {SDL_SCANCODE_GRAVE, 41, 0xC0, '`', '~'},
  {SDL_SCANCODE_LSHIFT, 42, 0x10, 0, 0},
  {SDL_SCANCODE_BACKSLASH, 43, 0xDC, '\\', '|'},
  {SDL_SCANCODE_Z, 44, 'Z', 'z', 'Z'},
  {SDL_SCANCODE_X, 45, 'X', 'x', 'X'},
  {SDL_SCANCODE_C, 46, 'C', 'c', 'C'},
  {SDL_SCANCODE_V, 47, 'V', 'v', 'V'},
  {SDL_SCANCODE_B, 48, 'B', 'b', 'B'},
  {SDL_SCANCODE_N, 49, 'N', 'n', 'N'},
  {SDL_SCANCODE_M, 50, 'M', 'm', 'M'},
  {SDL_SCANCODE_COMMA, 51, 0xBC, ',', '<'},
  {SDL_SCANCODE_PERIOD, 52, 0xBE, '.', '>'},
  {SDL_SCANCODE_SLASH, 53, 0xBF, '/', '?'},
  {SDL_SCANCODE_RSHIFT, 54, 0x10, 0, 0},
  {SDL_SCANCODE_KP_MULTIPLY, 55, 0x6A, '*', '*'},
  {SDL_SCANCODE_LALT, 56, 0x12, 0, 0},
  {SDL_SCANCODE_SPACE, 57, 0x20, ' ', ' '},
  {SDL_SCANCODE_CAPSLOCK, 58, 0x14, 0, 0},
  {SDL_SCANCODE_F1, 59, 0x70, 0, 0},
  {SDL_SCANCODE_F2, 60, 0x71, 0, 0},
  {SDL_SCANCODE_F3, 61, 0x72, 0, 0},
  {SDL_SCANCODE_F4, 62, 0x73, 0, 0},
  {SDL_SCANCODE_F5, 63, 0x74, 0, 0},
  {SDL_SCANCODE_F6, 64, 0x75, 0, 0},
  {SDL_SCANCODE_F7, 65, 0x76, 0, 0},
  {SDL_SCANCODE_F8, 66, 0x77, 0, 0},
  {SDL_SCANCODE_F9, 67, 0x78, 0, 0},
  {SDL_SCANCODE_F10, 68, 0x79, 0, 0},
  {SDL_SCANCODE_NUMLOCKCLEAR, 69, 0x90, 0, 0},
  {SDL_SCANCODE_SCROLLLOCK, 70, 0x91, 0, 0},
  // The keypad's keys map as they work without Num Lock.
  {SDL_SCANCODE_KP_7, 71, 0x24, 0, 0},
  {SDL_SCANCODE_KP_8, 72, 0x26, 0, 0},
  {SDL_SCANCODE_KP_9, 73, 0x21, 0, 0},
  {SDL_SCANCODE_KP_MINUS, 74, 0x6D, '-', '-'},
  {SDL_SCANCODE_KP_4, 75, 0x25, 0, 0},
  {SDL_SCANCODE_KP_5, 76, 0x0C, 0, 0},
  {SDL_SCANCODE_KP_6, 77, 0x27, 0, 0},
  {SDL_SCANCODE_KP_PLUS, 78, 0x6B, '+', '+'},
  {SDL_SCANCODE_KP_1, 79, 0x23, 0, 0},
  {SDL_SCANCODE_KP_2, 80, 0x28, 0, 0},
  {SDL_SCANCODE_KP_3, 81, 0x22, 0, 0},
  {SDL_SCANCODE_KP_0, 82, 0x2D, 0, 0},
  {SDL_SCANCODE_KP_PERIOD, 83, 0x2E, 0, 0},
  {SDL_SCANCODE_NONUSBACKSLASH, 86, 0xE2, '\\', '|'},
  {SDL_SCANCODE_F11, 87, 0x7A, 0, 0},
  {SDL_SCANCODE_F12, 88, 0x7B, 0, 0},
  {SDL_SCANCODE_F13, 100, 0x7C, 0, 0},
  {SDL_SCANCODE_F14, 101, 0x7D, 0, 0},
  {SDL_SCANCODE_F15, 102, 0x7E, 0, 0},
  {SDL_SCANCODE_INTERNATIONAL2, 112, 0, 0, 0},
  {SDL_SCANCODE_INTERNATIONAL1, 115, 0, 0, 0},
  {SDL_SCANCODE_INTERNATIONAL4, 121, 0, 0, 0},
  {SDL_SCANCODE_INTERNATIONAL5, 123, 0, 0, 0},
  {SDL_SCANCODE_INTERNATIONAL3, 125, 0, 0, 0},
  {SDL_SCANCODE_KP_EQUALS, 141, 0, 0, 0},
  {SDL_SCANCODE_AUDIOPREV, 144, 0, 0, 0},
  {SDL_SCANCODE_AUDIONEXT, 153, 0, 0, 0},
  {SDL_SCANCODE_KP_ENTER, 156, 0x0D, 0, 0},
  {SDL_SCANCODE_RCTRL, 157, 0x11, 0, 0},
  {SDL_SCANCODE_MUTE, 160, 0, 0, 0},
  {SDL_SCANCODE_CALCULATOR, 161, 0, 0, 0},
  {SDL_SCANCODE_AUDIOPLAY, 162, 0, 0, 0},
  {SDL_SCANCODE_AUDIOSTOP, 164, 0, 0, 0},
  {SDL_SCANCODE_VOLUMEDOWN, 174, 0, 0, 0},
  {SDL_SCANCODE_VOLUMEUP, 176, 0, 0, 0},
  {SDL_SCANCODE_AC_HOME, 178, 0, 0, 0},
  {SDL_SCANCODE_KP_DIVIDE, 181, 0x6F, '/', '/'},
  {SDL_SCANCODE_PRINTSCREEN, 183, 0x2C, 0, 0},
  {SDL_SCANCODE_RALT, 184, 0x12, 0, 0},
  {SDL_SCANCODE_PAUSE, 197, 0x13, 0, 0},
  {SDL_SCANCODE_HOME, 199, 0x24, 0, 0},
  {SDL_SCANCODE_UP, 200, 0x26, 0, 0},
  {SDL_SCANCODE_PAGEUP, 201, 0x21, 0, 0},
  {SDL_SCANCODE_LEFT, 203, 0x25, 0, 0},
  {SDL_SCANCODE_RIGHT, 205, 0x27, 0, 0},
  {SDL_SCANCODE_END, 207, 0x23, 0, 0},
  {SDL_SCANCODE_DOWN, 208, 0x28, 0, 0},
  {SDL_SCANCODE_PAGEDOWN, 209, 0x22, 0, 0},
  {SDL_SCANCODE_INSERT, 210, 0x2D, 0, 0},
  {SDL_SCANCODE_DELETE, 211, 0x2E, 0, 0},
  {SDL_SCANCODE_LGUI, 219, 0x5B, 0, 0},
  {SDL_SCANCODE_RGUI, 220, 0x5C, 0, 0},
  {SDL_SCANCODE_APPLICATION, 221, 0x5D, 0, 0},
  {SDL_SCANCODE_POWER, 222, 0, 0, 0},
  {SDL_SCANCODE_SLEEP, 223, 0, 0, 0},
  {SDL_SCANCODE_AC_SEARCH, 229, 0, 0, 0},
  {SDL_SCANCODE_AC_BOOKMARKS, 230, 0, 0, 0},
  {SDL_SCANCODE_AC_REFRESH, 231, 0, 0, 0},
  {SDL_SCANCODE_AC_STOP, 232, 0, 0, 0},
  {SDL_SCANCODE_AC_FORWARD, 233, 0, 0, 0},
  {SDL_SCANCODE_AC_BACK, 234, 0, 0, 0},
  {SDL_SCANCODE_COMPUTER, 235, 0, 0, 0},
  {SDL_SCANCODE_MAIL, 236, 0, 0, 0},
  {SDL_SCANCODE_MEDIASELECT, 237, 0, 0, 0},
};
// clang-format on

struct Lookup {
  // Scancodes without a row keep the initial 0.
  std::array<uint8_t, SDL_NUM_SCANCODES> codeOfScancode{};
  // Codes without a row stay null, so readers check before use. The pointers lead into kKeys,
  // which lives as long as the program, so copying the tables keeps them valid.
  std::array<const KeyEntry*, 256> entryOfCode{};
};

// Built on the first call and constant afterwards; C++ makes that initialisation happen once even
// with several threads.
const Lookup& Tables() {
  static const Lookup lookup = [] {
    Lookup l;
    // A later row would silently replace an earlier one with the same scancode or code, so a new
    // row needs values of its own.
    for (const KeyEntry& key : kKeys) {
      l.codeOfScancode[key.scancode] = key.code;
      l.entryOfCode[key.code] = &key;
    }
    return l;
  }();
  return lookup;
}

// Asks the layout rather than testing a range, because the letters' codes lie in three separate
// runs: 16 to 25, 30 to 38 and 44 to 50.
bool IsLetter(uint8_t keyCode) {
  char c = LayoutCharacter(keyCode, false);
  return c >= 'a' && c <= 'z';
}

}  // namespace

uint8_t KeyCodeOfScancode(int sdlScancode) {
  // SDL's unknown scancode is 0 and is turned away with negative values; the upper bound keeps the
  // index inside the array.
  if (sdlScancode <= 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return Tables().codeOfScancode[sdlScancode];
}

uint8_t VirtualKeyOfKeyCode(uint8_t keyCode) {
  // A uint8_t cannot exceed the 256 entries, so no range check is needed, just the null test.
  const KeyEntry* key = Tables().entryOfCode[keyCode];
  return key ? key->virtualKey : 0;
}

// Caps Lock plays no part here; the caller folds it into shifted. Code 2 gives '1' or '!', while
// keypad 7 (code 71) gives 0 either way.
char LayoutCharacter(uint8_t keyCode, bool shifted) {
  const KeyEntry* key = Tables().entryOfCode[keyCode];
  if (!key) return 0;
  return shifted ? key->shifted : key->normal;
}

// Gives text for the four control characters under any modifiers, for letters with Ctrl, and for
// keys with a layout character under the left Alt. Ctrl and left Alt together, or neither of them,
// give no text for the remaining keys.
KeyCharacters CharactersWithoutText(uint8_t keyCode, const KeyModifiers& modifiers) {
  KeyCharacters out;
  // Set before the switch because its cases return early: Enter with the left Alt held must still
  // come out as a system character.
  out.system = modifiers.leftAlt;
  switch (keyCode) {
    case kKeyEnter:
    case kKeyPadEnter: out.text = "\r"; return out;
    case kKeyTab: out.text = "\t"; return out;
    case kKeyBackspace: out.text = "\b"; return out;
    case kKeyEscape: out.text = "\x1B"; return out;
    default: break;
  }
  bool letter = IsLetter(keyCode);
  if (modifiers.ctrl && !modifiers.leftAlt) {
    // Ctrl turns a letter into its control character, counted from 1: 'c' - 'a' + 1 is 3 for
    // Ctrl+C. Taking the unshifted letter makes Shift and Caps Lock irrelevant, and Ctrl with a
    // digit gives nothing.
    if (letter) out.text = std::string(1, static_cast<char>(LayoutCharacter(keyCode, false) - 'a' + 1));
  } else if (modifiers.leftAlt && !modifiers.ctrl) {
    // Caps Lock inverts Shift for letters only. With both active, A gives 'a', but code 2 still
    // gives '!'.
    bool shifted = modifiers.shift != (letter && modifiers.capsLock);
    // A 0 from the layout means no character, so the text stays empty instead of holding a NUL.
    if (char c = LayoutCharacter(keyCode, shifted)) out.text = std::string(1, c);
  }
  // The flag describes a character, so it is dropped when there is none: the left Alt with F4
  // (code 62) ends with empty text and system false.
  if (out.text.empty()) out.system = false;
  return out;
}

}  // namespace pal
