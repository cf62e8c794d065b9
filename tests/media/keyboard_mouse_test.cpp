// Keyboard and mouse from scripted SDL events at an injected tick: key repeat, clicks and double
// clicks, reverse mouse and the wheel, key words, the merge by sequence, lost and overflowed
// buffers, lock bits, the drag start and the tick's wrap.
#include "core/console.h"
#include "core/option_sinks.h"
#include "tests/media/keyboard_fixture.h"

namespace {

using vt_test::KeyboardMouse;

// The polls run every 10 ms with both ends included, and the expected times are multiples of 10,
// so each repeat falls exactly on a poll. From 400 ms on, steps of 150 give 550, 700, 850 and
// 1000.
TEST_F(KeyboardMouse, AKeyHeldOneSecondRepeatsAfter400msThenEvery150ms) {
  At(0);
  Key(SDL_SCANCODE_X, true);
  std::vector<bool> repeated;
  EXPECT_EQ(KeyDownTicks(0, 1000, &repeated), (std::vector<uint32_t>{0, 400, 550, 700, 850, 1000}));
  EXPECT_EQ(repeated, (std::vector<bool>{false, true, true, true, true, true}));
  EXPECT_EQ(InputButtonFlags & kButtonKeyHeld, kButtonKeyHeld);
  // The list has one entry for the held key, however many repeats it has sent.
  ASSERT_EQ(KeyRepeatList.size(), 1u);
  EXPECT_EQ(fakes.media.messages[0].record[0], 45) << "the key code of X";
  EXPECT_EQ(fakes.media.messages[0].record[2], 250) << "the first repeat is due 250 ms on";

  // The release removes the entry and clears the held flag, so no later poll can repeat the key.
  At(1010);
  Key(SDL_SCANCODE_X, false);
  PollAt(1010);
  EXPECT_EQ(fakes.media.messages.back().code, kMsgKeyUp);
  EXPECT_TRUE(KeyRepeatList.empty());
  EXPECT_EQ(InputButtonFlags & kButtonKeyHeld, 0);
}

// The ticks are counted from 300, so the repeat at 400 is tick 700 on the clock. Had the first
// key-down's timing been kept, it would have come at clock tick 400, which is 100 in this list.
TEST_F(KeyboardMouse, ASecondKeyDownOfAHeldKeyReplacesItsEntryAndRestartsItsTiming) {
  At(0);
  Key(SDL_SCANCODE_X, true);
  PollAt(0);
  At(300);
  Key(SDL_SCANCODE_X, true);
  std::vector<bool> repeated;
  // Its first repeat comes 400 ms after the second key-down, not the first.
  EXPECT_EQ(KeyDownTicks(300, 1000, &repeated), (std::vector<uint32_t>{0, 400, 550, 700}));
  EXPECT_EQ(KeyRepeatList.size(), 1u);
}

// The cursor is kept in eighths of a pixel, so 800 is pixel 100. 0x201 and 0x202 are the press and
// release, 0x210 follows a release that counts as a click, and 0x203 follows a second click that
// completes a pair. Held for 150 ms the button clicks, held for 201 ms it does not, and a move of
// 16 eighths, two pixels, also prevents the click.
TEST_F(KeyboardMouse, ClicksAndDoubleClicksByTimeAndDistance) {
  InputCursor = {800, 800, 0};
  struct Press {
    uint32_t down, up;
    int move;  // between press and release, in eighths of a pixel
  };
  // Down-up pairs: a click, a double click, a third click starting a new pair, a slow one, a
  // click that moved two pixels.
  const Press presses[] = {{0, 150, 0}, {300, 350, 0}, {500, 600, 0}, {2000, 2201, 0}, {3000, 3010, 16}};
  const std::vector<std::vector<uint32_t>> expected = {{0x201, 0x202, 0x210},
                                                       {0x201, 0x202, 0x210, 0x203},
                                                       {0x201, 0x202, 0x210},
                                                       {0x201, 0x202},
                                                       {0x201, 0x202}};
  for (size_t i = 0; i < std::size(presses); ++i) {
    SCOPED_TRACE(i);
    // Cleared for each press, so the codes compared below belong to this one alone. The click
    // state itself is kept between rounds, since the second press needs the first.
    fakes.media.messages.clear();
    At(presses[i].down);
    Button(SDL_BUTTON_LEFT, true);
    PollAt(presses[i].down);
    EXPECT_EQ(InputButtonFlags & kButtonLeft, kButtonLeft);
    At(presses[i].up);
    // The move is pushed before the release, so the poll has already moved the cursor when it
    // judges the click.
    if (presses[i].move) Move(presses[i].move, 0);
    Button(SDL_BUTTON_LEFT, false);
    PollAt(presses[i].up);
    EXPECT_EQ(Codes(), expected[i]);
  }
  // This is the press of the last round, taken at 800 / 8 = 100 before its move was read.
  EXPECT_EQ(fakes.media.messages[0].record[0], 100) << "records hold pixels";
}

// 24 eighths are exactly three pixels, and that is already too far. The second click gives 0x211
// again with no double click after it, though 100 ms is soon enough.
TEST_F(KeyboardMouse, ADoubleClickNeedsTheSecondClickWithinThreePixelsOfTheFirst) {
  InputCursor = {800, 800, 0};
  At(0);
  Button(SDL_BUTTON_RIGHT, true);
  Button(SDL_BUTTON_RIGHT, false);
  PollAt(0);
  InputCursor.x += 24;  // three pixels away
  At(100);
  Button(SDL_BUTTON_RIGHT, true);
  Button(SDL_BUTTON_RIGHT, false);
  PollAt(100);
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{0x204, 0x205, 0x211, 0x204, 0x205, 0x211}));
}

// The swap is made before the flags and the message are formed, so the physical right button sets
// the left flag and sends 0x201.
TEST_F(KeyboardMouse, ReverseMouseMakesTheRightButtonTheLeft) {
  ReverseMouse = 1;
  At(0);
  Button(SDL_BUTTON_RIGHT, true);
  PollAt(0);
  EXPECT_EQ(InputButtonFlags & (kButtonLeft | kButtonRight), kButtonLeft);
  EXPECT_EQ(Codes(), std::vector<uint32_t>{0x201});
  // Acquiring again rebuilds the flags from the swapped state.
  AcquireInput(1);
  EXPECT_EQ(InputButtonFlags & (kButtonLeft | kButtonRight), kButtonLeft);
}

// One notch counts 120. With UseWheel off no message is sent, but the total still moves: 120 - 240
// = -120.
TEST_F(KeyboardMouse, TheWheelAddsUpAndItsMessagesFollowUseWheel) {
  At(0);
  vt_test::PushWheel(1);
  pal::PumpMessages();
  PollAt(0);
  ASSERT_EQ(Codes(), std::vector<uint32_t>{kMsgWheel});
  EXPECT_EQ(fakes.media.messages[0].record[2], 120);
  UseWheel = 0;
  vt_test::PushWheel(-2);
  pal::PumpMessages();
  PollAt(10);
  EXPECT_EQ(fakes.media.messages.size(), 1u);
  EXPECT_EQ(InputCursor.wheel, -120);
}

// Both factors multiply the raw movement: 3 * 1.5 * 2 = 9 and -2 * 1.5 * 2 = -6.
TEST_F(KeyboardMouse, MovementIsScaledBySensitivityAndCursorScale) {
  MouseSensitivity = 1.5f;
  fakes.media.cursorScale = 2.0f;
  At(0);
  Move(3, -2);
  PollAt(0);
  EXPECT_EQ(InputCursor.x, 9);
  EXPECT_EQ(InputCursor.y, -6);
  EXPECT_TRUE(fakes.media.messages.empty()) << "movement sends no message";
}

// A keypad key gives its digit or point only when Num Lock and the translate flag are both set.
// With either one off, key 72 is the up arrow.
TEST_F(KeyboardMouse, KeypadKeysByNumLockAndTranslateNumKeys) {
  struct Case {
    bool numLock, translate;
    int key;
    int virtualKey;
  } cases[] = {
      {true, true, 72, 0x68},                              // keypad 8: VK_NUMPAD8
      {false, true, 72, 0x26},                             // the arrow
      {true, false, 72, 0x26},   {true, true, 83, 0x6E},   // the keypad point: VK_DECIMAL
      {true, true, 156, 0x0D},                             // keypad Enter is VK_RETURN whatever the lock
      {false, false, 156, 0x0D}, {true, true, 203, 0x25},  // the left arrow of the special table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Bit 0 of a lock key's state says whether the lock is on. It is separate from 0x80, which
    // says that the key is down.
    KeyStateArray[69] = c.numLock ? 1 : 0;
    InputFlags = c.translate ? (InputFlags | kInputTranslateNumKeys) : (InputFlags & ~kInputTranslateNumKeys);
    // The virtual key is the low byte of the word; the character and the Alt bits above it are
    // masked off.
    EXPECT_EQ(ScanCodeToVirtualKey(c.key, 0x80, 0) & 0xFF, c.virtualKey);
  }
}

// The word holds the virtual key in its low byte, the character in the next byte and the Alt bits
// from 24 up. No text event is pushed for B, so its character has to come from the key event
// itself.
TEST_F(KeyboardMouse, KeyWordsCarryTheCharacterAndTheAltBits) {
  At(0);
  Key(SDL_SCANCODE_A, true);
  vt_test::PushText("a");
  pal::PumpMessages();
  Key(SDL_SCANCODE_A, false);
  Key(SDL_SCANCODE_LALT, true);
  vt_test::PushKey(SDL_SCANCODE_B, true, KMOD_LALT);
  pal::PumpMessages();
  PollAt(0);
  std::vector<int32_t> downs;
  for (const auto& m : fakes.media.messages) {
    // Keeps only the key-downs of A (30) and B (48), leaving out the one that Alt sends for
    // itself.
    if (m.code == kMsgKeyDown && (m.record[0] == 30 || m.record[0] == 48)) downs.push_back(m.record[1]);
  }
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0], 0x41 | ('a' << 8));
  EXPECT_EQ(downs[1], 0x42 | ('b' << 8) | 1 << 24 | 1 << 25) << "a system character with left Alt";
  EXPECT_EQ(InputButtonFlags & kButtonAlt, kButtonAlt);
}

// All the events share tick 0, so time cannot order them, and the two devices have to be merged by
// sequence number. The click message 0x210 comes directly after its release, ahead of the later
// key.
TEST_F(KeyboardMouse, EventsOfBothDevicesComeInTheirOrder) {
  At(0);
  Key(SDL_SCANCODE_X, true);
  Button(SDL_BUTTON_LEFT, true);
  Key(SDL_SCANCODE_X, false);
  Button(SDL_BUTTON_LEFT, false);
  Key(SDL_SCANCODE_Y, true);
  PollAt(0);
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{0x100, 0x201, 0x101, 0x202, 0x210, 0x100}));
}

// 301 events are more than a device's buffer holds. The poll answers 2 when the keyboard overflows
// and 1 when the mouse does. The next poll compares the real state with the remembered one, so
// only the key or button still held gives a message and the 150 finished pairs give none.
TEST_F(KeyboardMouse, AnOverflowedBufferEndsThePollAndTheNextResynchronises) {
  At(0);
  for (int i = 0; i < 150; ++i) {
    Key(SDL_SCANCODE_X, true);
    Key(SDL_SCANCODE_X, false);
  }
  Key(SDL_SCANCODE_Z, true);
  EXPECT_EQ(PollAt(0), 2);
  EXPECT_TRUE(fakes.media.messages.empty()) << "nothing is handed out of an overflowed poll";
  EXPECT_EQ(KeyStateArray[44], 0);
  EXPECT_EQ(PollAt(10), 0);
  EXPECT_EQ(Codes(), std::vector<uint32_t>{kMsgKeyDown});
  EXPECT_EQ(fakes.media.messages[0].record[0], 44);
  EXPECT_EQ(KeyStateArray[44] & 0x80, 0x80);

  fakes.media.messages.clear();
  for (int i = 0; i < 150; ++i) {
    Button(SDL_BUTTON_MIDDLE, true);
    Button(SDL_BUTTON_MIDDLE, false);
  }
  Button(SDL_BUTTON_MIDDLE, true);
  EXPECT_EQ(PollAt(20), 1);
  EXPECT_EQ(PollAt(30), 0);
  EXPECT_EQ(Codes(), std::vector<uint32_t>{0x207});
  EXPECT_EQ(InputButtonFlags & kButtonMiddle, kButtonMiddle);
}

// Losing the focus makes the next read fail. The poll then acquires again and reads once more,
// answering 0 if that succeeds and 1 if it fails too.
TEST_F(KeyboardMouse, LostInputIsAcquiredAgainAndReadOnce) {
  vt_test::ForegroundRuleScope rule(pal::ForegroundRule::kFollowFocus);
  SetFocus(true);
  AcquireInput(1);
  SetFocus(false);
  SetFocus(true);
  EXPECT_EQ(PollAt(0), 0) << "the read after the lost one succeeds";
  Key(SDL_SCANCODE_X, true);
  PollAt(10);
  EXPECT_EQ(Codes(), std::vector<uint32_t>{kMsgKeyDown});

  SetFocus(false);
  EXPECT_EQ(PollAt(20), 1) << "without the foreground the second read fails too";
  AcquireInput(0);
  EXPECT_EQ(PollAt(30), 0) << "not acquired: nothing to do";
}

// X is still down when the input is acquired again, yet its entry goes, so it does not go on
// repeating. The three locks are Num (69), Caps (58) and Scroll (70), in that order.
TEST_F(KeyboardMouse, AcquiringSetsTheLockBitsAndEmptiesTheRepeatList) {
  At(0);
  Key(SDL_SCANCODE_X, true);
  PollAt(0);
  ASSERT_EQ(KeyRepeatList.size(), 1u);
  backend.locks = {true, false, true};
  AcquireInput(1);
  EXPECT_TRUE(KeyRepeatList.empty());
  EXPECT_EQ(KeyStateArray[69] & 1, 1);
  EXPECT_EQ(KeyStateArray[58] & 1, 0);
  EXPECT_EQ(KeyStateArray[70] & 1, 1);
  // Pressing a lock key flips its bit.
  Key(SDL_SCANCODE_CAPSLOCK, true);
  PollAt(10);
  EXPECT_EQ(KeyStateArray[58] & 1, 1);
}

// A movement of one eighth of a pixel is enough to count. The answer is the place of the press in
// whole pixels: 800 / 8 = 100 and 400 / 8 = 50.
TEST_F(KeyboardMouse, TheDragStartIsThePressOnceTheCursorMoved) {
  InputCursor = {800, 400, 0};
  At(0);
  Button(SDL_BUTTON_LEFT, true);
  PollAt(0);
  int x = -1, y = -1;
  EXPECT_EQ(GetMouseDragStart(kButtonLeft, &x, &y), 0) << "not moved";
  Move(1, 0);
  PollAt(10);
  EXPECT_EQ(GetMouseDragStart(kButtonLeft, &x, &y), 1);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(GetMouseDragStart(kButtonRight, &x, &y), 0) << "the right button is not held";
}

// The start is 64 ticks before the wrap, so 100 ticks later the clock reads 36. Unsigned
// subtraction still gives 100, while comparing the raw ticks would put the release before the
// press.
TEST_F(KeyboardMouse, TheTicksWrapChangesNothing) {
  const uint32_t start = 0xFFFFFFC0u;
  At(start);
  Button(SDL_BUTTON_LEFT, true);
  PollAt(start);
  At(start + 100);  // past the wrap
  Button(SDL_BUTTON_LEFT, false);
  PollAt(start + 100);
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{0x201, 0x202, 0x210}));

  fakes.media.messages.clear();
  At(start);
  Key(SDL_SCANCODE_X, true);
  std::vector<bool> repeated;
  EXPECT_EQ(KeyDownTicks(start, start + 560, &repeated), (std::vector<uint32_t>{0, 400, 550}));
}

// 256 events fit each device's buffer, so the poll answers 0 and loses nothing. The moves add up
// to 256 and send no message, which leaves one message for each key event.
TEST_F(KeyboardMouse, AFrameOf256MouseAnd256KeyboardEvents) {
  At(0);
  for (int i = 0; i < 256; ++i) Move(1, 0);
  for (int i = 0; i < 128; ++i) {
    Key(SDL_SCANCODE_X, true);
    Key(SDL_SCANCODE_X, false);
  }
  EXPECT_EQ(PollAt(0), 0);
  EXPECT_EQ(InputCursor.x, 256);
  EXPECT_EQ(fakes.media.messages.size(), 256u);
}

// The fixture starts on an empty settings folder, so the flag set here is the default, and
// creating the devices has stored it as 1. The value is read again only when the devices are made
// anew.
TEST_F(KeyboardMouse, TranslateNumKeysIsReadOverBothRootsAndItsDefaultWritten) {
  EXPECT_EQ(InputFlags & kInputTranslateNumKeys, kInputTranslateNumKeys);
  CSettingsKey key("Interface");
  uint32_t value = 0;
  EXPECT_TRUE(key.WriteKey().QueryDword("TranslateNumKeys", &value));
  EXPECT_EQ(value, 1u);
  key.WriteDword("TranslateNumKeys", 0);
  key.Close();
  ShutdownInput();
  ASSERT_EQ(CreateInputDevices(window.get()), 1);
  EXPECT_EQ(InputFlags & kInputTranslateNumKeys, 0u);
}

// TearDown calls ShutdownInput once more, so it must also bear being called when there are no
// devices.
TEST_F(KeyboardMouse, WithoutDevicesNothingIsAcquiredOrPolled) {
  ShutdownInput();
  EXPECT_EQ(AcquireInput(1), 0);
  EXPECT_EQ(PollAt(0), 0);
}

TEST_F(KeyboardMouse, TheOptionsSensitivityAndSwapReachTheInput) {
  // The sinks are global, so the earlier one is kept here and put back at the end for the tests
  // that follow.
  CSoundOptionSink* before = GetOptionSinks().sound;
  InstallInputOptionSink();
  GetOptionSinks().sound->SetMouseSensitivity(0.25f);
  GetOptionSinks().sound->SetMouseButtonSwap(1);
  EXPECT_EQ(MouseSensitivity, 0.25f);
  EXPECT_EQ(ReverseMouse, 1);
  InstallInputOptionSink();  // a second install keeps the one
  // Nothing is checked afterwards: the call only has to return, which it would not if the sink
  // passed calls on to itself.
  GetOptionSinks().sound->SetSoundVolume(1, 77);
  GetOptionSinks().sound = before;
}

}  // namespace
