// The keyboard tables: key codes of SDL scancodes, virtual keys, and characters without text.
#include "platform/key_codes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>

namespace {

using pal::KeyCharacters;
using pal::KeyModifiers;

TEST(KeyCodes, ScancodesGiveTheCodesProfilesStore) {
  struct Case {
    int scancode;
    int code;
  };
  // Several keys differ from a related one by 128: Enter is 28 and keypad Enter 156, left Ctrl 29
  // and right Ctrl 157, keypad 8 is 72 and Up 200. The two of a pair must not be merged, since
  // later tables treat them as separate codes.
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, 1},
      {SDL_SCANCODE_1, 2},
      {SDL_SCANCODE_0, 11},
      {SDL_SCANCODE_BACKSPACE, 14},
      {SDL_SCANCODE_TAB, 15},
      {SDL_SCANCODE_W, 17},
      {SDL_SCANCODE_LEFTBRACKET, 26},
      {SDL_SCANCODE_RIGHTBRACKET, 27},
      {SDL_SCANCODE_RETURN, 28},
      {SDL_SCANCODE_LCTRL, 29},
      {SDL_SCANCODE_A, 30},
      {SDL_SCANCODE_S, 31},
      {SDL_SCANCODE_D, 32},
      {SDL_SCANCODE_LSHIFT, 42},
      {SDL_SCANCODE_RSHIFT, 54},
      {SDL_SCANCODE_LALT, 56},
      {SDL_SCANCODE_CAPSLOCK, 58},
      {SDL_SCANCODE_F1, 59},
      {SDL_SCANCODE_NUMLOCKCLEAR, 69},
      {SDL_SCANCODE_SCROLLLOCK, 70},
      {SDL_SCANCODE_KP_7, 71},
      {SDL_SCANCODE_KP_8, 72},
      {SDL_SCANCODE_KP_9, 73},
      {SDL_SCANCODE_KP_4, 75},
      {SDL_SCANCODE_KP_5, 76},
      {SDL_SCANCODE_KP_6, 77},
      {SDL_SCANCODE_KP_1, 79},
      {SDL_SCANCODE_KP_2, 80},
      {SDL_SCANCODE_KP_3, 81},
      {SDL_SCANCODE_KP_0, 82},
      {SDL_SCANCODE_KP_PERIOD, 83},
      {SDL_SCANCODE_F11, 87},
      {SDL_SCANCODE_F12, 88},
      {SDL_SCANCODE_KP_ENTER, 156},
      {SDL_SCANCODE_RCTRL, 157},
      {SDL_SCANCODE_KP_DIVIDE, 181},
      {SDL_SCANCODE_PRINTSCREEN, 183},
      {SDL_SCANCODE_RALT, 184},
      {SDL_SCANCODE_PAUSE, 197},
      {SDL_SCANCODE_HOME, 199},
      {SDL_SCANCODE_UP, 200},
      {SDL_SCANCODE_PAGEUP, 201},
      {SDL_SCANCODE_LEFT, 203},
      {SDL_SCANCODE_RIGHT, 205},
      {SDL_SCANCODE_END, 207},
      {SDL_SCANCODE_DOWN, 208},
      {SDL_SCANCODE_PAGEDOWN, 209},
      {SDL_SCANCODE_INSERT, 210},
      {SDL_SCANCODE_DELETE, 211},
      {SDL_SCANCODE_LGUI, 219},
      {SDL_SCANCODE_RGUI, 220},
      {SDL_SCANCODE_APPLICATION, 221},
      // Keys without a code, and scancodes outside SDL's range.
      {SDL_SCANCODE_UNKNOWN, 0},
      {SDL_SCANCODE_F24, 0},
      {SDL_SCANCODE_NONUSHASH, 0},
      {-1, 0},
      {SDL_NUM_SCANCODES, 0},
  };
  // Scancodes run from 0 to SDL_NUM_SCANCODES - 1, so the last two rows step just outside at
  // either end and must give 0 like a key without a code.
  for (const Case& c : cases)
    EXPECT_EQ(pal::KeyCodeOfScancode(c.scancode), c.code) << "scancode " << c.scancode;
}

TEST(KeyCodes, NoTwoScancodesShareACodeAndEveryTypingKeyHasOne) {
  // Maps each code to the first scancode that gave it.
  std::map<int, int> scancodeOfCode;
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    int code = pal::KeyCodeOfScancode(scancode);
    // Code 0 means no key and is shared by many scancodes, so it is left out of the duplicate
    // check.
    if (code == 0) continue;
    // emplace keeps an existing entry, so on a clash the iterator points at the earlier scancode
    // and the message can name both.
    auto [it, inserted] = scancodeOfCode.emplace(code, scancode);
    EXPECT_TRUE(inserted) << "code " << code << " of scancodes " << it->second << " and " << scancode;
  }
  // SDL numbers these keys in one run: letters, digits, Return, Escape, Backspace, Tab, Space and
  // punctuation. The one exception skipped below is listed with code 0 in the table above.
  for (int scancode = SDL_SCANCODE_A; scancode <= SDL_SCANCODE_SLASH; ++scancode) {
    if (scancode == SDL_SCANCODE_NONUSHASH) continue;
    EXPECT_NE(pal::KeyCodeOfScancode(scancode), 0) << "scancode " << scancode;
  }
}

TEST(KeyCodes, VirtualKeysOfTheUsLayout) {
  struct Case {
    int code;
    int virtualKey;
  };
  // The input is a key code as given by KeyCodeOfScancode, not an SDL scancode. Letters and digits
  // give their upper-case ASCII value. The function keys are not one run of codes: F1 is 59, but
  // 59 + 11 = 70 is Scroll Lock, and F12 is 88, giving 0x70 + 11 = 0x7B.
  const Case cases[] = {
      // Left and right modifiers give the generic codes.
      {42, pal::kVkShift},
      {54, pal::kVkShift},
      {29, pal::kVkControl},
      {157, pal::kVkControl},
      {56, pal::kVkMenu},
      {184, pal::kVkMenu},
      // Extended keys outside the engine's own table.
      {181, 0x6F},
      {183, 0x2C},
      {197, 0x13},
      {219, 0x5B},
      {220, 0x5C},
      {221, 0x5D},
      {156, pal::kVkReturn},
      // The keypad without Num Lock, and some plain keys.
      {72, pal::kVkUp},
      {82, pal::kVkInsert},
      {76, 0x0C},
      {55, 0x6A},
      {30, 'A'},
      {11, '0'},
      {57, ' '},
      {26, 0xDB},
      {59, 0x70},
      {88, 0x7B},
      {1, pal::kVkEscape},
      {58, pal::kVkCapital},
      {69, pal::kVkNumLock},
      {70, pal::kVkScroll},
      {203, pal::kVkLeft},
      // No key, or a key the layout maps to nothing.
      {0, 0},
      {255, 0},
      {160, 0},
  };
  // Codes without a virtual key, up to 255, give 0.
  for (const Case& c : cases) EXPECT_EQ(pal::VirtualKeyOfKeyCode(c.code), c.virtualKey) << "code " << c.code;
}

TEST(KeyCodes, CharactersOfKeysSdlTypesNothingFor) {
  // A default KeyModifiers has nothing held, which the rows using none depend on.
  KeyModifiers none, shift, ctrl, alt, altShift, altCaps, ctrlAlt;
  shift.shift = true;
  ctrl.ctrl = true;
  alt.leftAlt = true;
  altShift.leftAlt = altShift.shift = true;
  altCaps.leftAlt = altCaps.capsLock = true;
  ctrlAlt.ctrl = ctrlAlt.leftAlt = true;
  struct Case {
    int code;
    KeyModifiers modifiers;
    KeyCharacters expected;
  };
  // Ctrl with a letter gives its place in the alphabet: code 30 is A, so 1, and code 44 is Z, so
  // 26 or 0x1A. With Alt, Caps Lock raises letters but not digits: code 2 stays 1 and needs Shift
  // to become an exclamation mark. The flag is true in just those rows where Alt is held and a
  // character results; an empty result carries false.
  const Case cases[] = {
      {28, none, {"\r", false}},
      {156, none, {"\r", false}},
      {15, none, {"\t", false}},
      {14, none, {"\b", false}},
      {1, none, {"\x1B", false}},
      {28, alt, {"\r", true}},
      {30, ctrl, {"\x01", false}},
      {44, ctrl, {"\x1A", false}},
      {50, ctrl, {"\x0D", false}},
      {30, alt, {"a", true}},
      {30, altShift, {"A", true}},
      {30, altCaps, {"A", true}},
      {2, altShift, {"!", true}},
      {2, altCaps, {"1", true}},
      {53, alt, {"/", true}},
      // Nothing: typing keys (SDL types them), Ctrl with a digit, Ctrl with Alt, keys without
      // a character even with Alt.
      {30, none, {"", false}},
      {30, shift, {"", false}},
      {2, ctrl, {"", false}},
      {30, ctrlAlt, {"", false}},
      {59, alt, {"", false}},
      {203, alt, {"", false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pal::CharactersWithoutText(c.code, c.modifiers), c.expected) << "code " << c.code;
}

}  // namespace
