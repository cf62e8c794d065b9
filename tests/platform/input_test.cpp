// The input devices on the scripted back end, fed by SDL events pushed through the message
// pump: enumeration and identities, acquisition and the foreground, buffered events, key
// characters, the pointer, joystick axes and calibration.
#include "platform/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input_scripted.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/platform/input_events.h"
#include "tests/platform/window_log.h"

namespace {

using pal::Access;
using pal::DeviceEvent;
using pal::Focus;
using pal::InputDevice;
using pal::InputResult;
using pal::kPressed;
using vt_test::PushKey;

// Makes model identities that differ in their first byte only, enough to tell test joysticks
// apart.
pal::Guid Model(uint8_t n) {
  pal::Guid g;
  g.bytes[0] = n;
  return g;
}

// Tests set the back end's fields (held keys, clock, sticks) directly and push SDL events; pushed
// events reach the devices only when the messages are pumped. The background default of Open lets
// most tests do without the focus.
class ScriptedInput : public ::testing::Test {
 protected:
  void SetUp() override {
    pal::SetInputBackend(&backend);
    // One entry for each scancode, so tests can mark a key as held by indexing.
    backend.heldScancodes.assign(SDL_NUM_SCANCODES, 0);
    window = pal::Window::Create("input", 0, 0, 64, 48);
    ASSERT_NE(window, nullptr);
    input = pal::Input::Create();
    ASSERT_NE(input, nullptr);
    // Pending window events and characters are drained here, because both queues outlive a single
    // test and leftovers would be read as this test's input.
    pal::PumpMessages();
    pal::CharacterMessage m;
    while (pal::TakeCharacterMessage(&m)) {
    }
  }
  // The back end is a member of the fixture, so the library must let go of its address before the
  // fixture is destroyed.
  void TearDown() override { pal::SetInputBackend(nullptr); }

  // Returns an acquired device. With foreground focus under the follow-focus rule the caller must
  // have given the window the focus first, or Acquire fails here.
  std::unique_ptr<InputDevice> Open(const pal::Guid& id, Access access = Access::kShared,
                                    Focus focus = Focus::kBackground,
                                    uint32_t buffer = pal::kMaxBufferedEvents) {
    std::unique_ptr<InputDevice> device;
    EXPECT_EQ(input->CreateDevice(id, &device), InputResult::kOk);
    if (!device) return device;
    EXPECT_EQ(device->SetCooperativeLevel(window.get(), access, focus), InputResult::kOk);
    // Has to precede Acquire: an acquired device answers kAcquired to a new size.
    EXPECT_EQ(device->SetBufferSize(buffer), InputResult::kOk);
    EXPECT_EQ(device->Acquire(), InputResult::kOk);
    return device;
  }

  // Finds the stick by its model, not its identity, so of two sticks of one model it opens the
  // first listed; tests that use it give each stick a model of its own.
  std::unique_ptr<InputDevice> OpenJoystick(const std::shared_ptr<pal::ScriptedJoystick>& stick) {
    for (const pal::DeviceInstance& d : input->EnumDevices()) {
      if (d.product.bytes == stick->desc.model.bytes) return Open(d.instance, Access::kExclusive);
    }
    ADD_FAILURE() << "joystick not listed";
    return nullptr;
  }

  // The default room of 300 is more than the 256 events a buffer holds, so one call empties it; a
  // smaller room reads in parts.
  static std::vector<DeviceEvent> Read(InputDevice& device, InputResult expected = InputResult::kOk,
                                       uint32_t room = 300) {
    std::vector<DeviceEvent> events(room);
    // Passed in as the room and set by GetData to the number of events copied, to which the vector
    // is then cut.
    uint32_t count = room;
    EXPECT_EQ(device.GetData(events.data(), &count), expected);
    events.resize(count);
    return events;
  }

  // Pumps at once, so the devices have already seen the change when this returns. Tests that need
  // two changes in one pump push the window events themselves.
  void SetFocus(bool gained) {
    vt_test::PushWindowEvent(window->SdlId(),
                             gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
    pal::PumpMessages();
  }

  // Declared first and so destroyed last, after the input and the window that were made while it
  // was set.
  pal::ScriptedInputBackend backend;
  std::unique_ptr<pal::Window> window;
  std::unique_ptr<pal::Input> input;
};

// Enumeration and identities ----------------------------------------------------------------------

TEST_F(ScriptedInput, ListsTheMouseTheKeyboardThenTheJoysticksWithTheirTypes) {
  // The name goes in as UTF-8, where C4 85 is one letter, and is listed as the single byte B9.
  backend.AddJoystick(pal::kDeviceTypeJoystick, Model(1), "", "Stick \xC4\x85");
  backend.AddJoystick(pal::kDeviceTypeGamepad, Model(2));
  std::vector<pal::DeviceInstance> devices = input->EnumDevices();
  // Mouse and keyboard come first, then the two sticks in the order they were added.
  ASSERT_EQ(devices.size(), 4u);
  EXPECT_EQ(devices[0].type, pal::kDeviceTypeMouse);
  EXPECT_EQ(devices[0].instance.bytes, pal::SystemMouseId().bytes);
  EXPECT_EQ(devices[1].type, pal::kDeviceTypeKeyboard);
  EXPECT_EQ(devices[1].instance.bytes, pal::SystemKeyboardId().bytes);
  EXPECT_EQ(devices[2].type, pal::kDeviceTypeJoystick);
  EXPECT_EQ(devices[2].name, "Stick \xB9");
  EXPECT_EQ(devices[3].type, pal::kDeviceTypeGamepad);
  EXPECT_NE(devices[2].instance.bytes, devices[3].instance.bytes);

  // An identity no device has is answered with kNotFound, and the pointer stays null.
  pal::Guid missing = Model(9);
  std::unique_ptr<InputDevice> device;
  EXPECT_EQ(input->CreateDevice(missing, &device), InputResult::kNotFound);
  EXPECT_EQ(device, nullptr);
}

TEST_F(ScriptedInput, JoystickIdentitiesAreStableAndTellEqualPadsApart) {
  // Two pads of one model without serials, and two with serials.
  backend.AddJoystick(pal::kDeviceTypeGamepad, Model(1));
  backend.AddJoystick(pal::kDeviceTypeGamepad, Model(1));
  backend.AddJoystick(pal::kDeviceTypeJoystick, Model(2), "AAA");
  backend.AddJoystick(pal::kDeviceTypeJoystick, Model(2), "BBB");
  std::vector<pal::DeviceInstance> first = input->EnumDevices();
  ASSERT_EQ(first.size(), 6u);
  // Compares each joystick with all the entries before it, so the mouse and the keyboard are
  // covered too.
  for (size_t i = 2; i < 6; ++i) {
    for (size_t j = 0; j < i; ++j)
      EXPECT_NE(first[i].instance.bytes, first[j].instance.bytes) << i << " " << j;
  }

  // Another run lists the pads with serials the other way round: each keeps its identity.
  pal::ScriptedInputBackend next;
  next.AddJoystick(pal::kDeviceTypeGamepad, Model(1));
  next.AddJoystick(pal::kDeviceTypeGamepad, Model(1));
  auto b = next.AddJoystick(pal::kDeviceTypeJoystick, Model(2), "BBB");
  next.AddJoystick(pal::kDeviceTypeJoystick, Model(2), "AAA");
  // The Input made in SetUp is kept: it lists the devices of whichever back end is set at the time
  // of the call.
  pal::SetInputBackend(&next);
  std::vector<pal::DeviceInstance> again = input->EnumDevices();
  ASSERT_EQ(again.size(), 6u);
  // Equal pads without serials are told apart by their order alone, so the first listed keeps the
  // first identity.
  EXPECT_EQ(again[2].instance.bytes, first[2].instance.bytes);
  EXPECT_EQ(again[3].instance.bytes, first[3].instance.bytes);
  // BBB was sixth and is now fifth, so place 4 is compared with the earlier place 5, and AAA the
  // other way round.
  EXPECT_EQ(again[4].instance.bytes, first[5].instance.bytes);
  EXPECT_EQ(again[5].instance.bytes, first[4].instance.bytes);

  // Made by identity, the device is the pad that has it.
  std::unique_ptr<InputDevice> device;
  ASSERT_EQ(input->CreateDevice(first[5].instance, &device), InputResult::kOk);
  // Only the BBB pad has button 3 down, so the pressed state read below proves that its old
  // identity opened this pad and not the one now in its old place.
  b->buttons[3] = true;
  ASSERT_EQ(device->Acquire(), InputResult::kOk);
  pal::JoystickState state;
  ASSERT_EQ(device->GetState(&state), InputResult::kOk);
  EXPECT_EQ(state.buttons[3], kPressed);
  // The device is released while its own back end is still set; `next` is local and goes away at
  // the end of the test.
  device.reset();
  pal::SetInputBackend(&backend);
}

// Acquisition -------------------------------------------------------------------------------------

TEST_F(ScriptedInput, ForegroundDevicesAreLostWithTheFocusAndAcquiredAgain) {
  vt_test::ForegroundRuleScope rule(pal::ForegroundRule::kFollowFocus);
  // A foreground device can be acquired only when the window has the focus, and Open expects
  // success.
  SetFocus(true);
  std::unique_ptr<InputDevice> keyboard = Open(pal::SystemKeyboardId(), Access::kShared, Focus::kForeground);
  std::unique_ptr<InputDevice> background = Open(pal::SystemMouseId(), Access::kShared, Focus::kBackground);
  pal::KeyboardState keys;
  // Open has acquired it already; a second Acquire answers kFalse and the device stays usable.
  EXPECT_EQ(keyboard->Acquire(), InputResult::kFalse);
  EXPECT_EQ(keyboard->GetState(&keys), InputResult::kOk);
  // Both settings are refused while the device is acquired, even when the level is the one it
  // already has.
  EXPECT_EQ(keyboard->SetCooperativeLevel(window.get(), Access::kShared, Focus::kForeground),
            InputResult::kAcquired);
  EXPECT_EQ(keyboard->SetBufferSize(8), InputResult::kAcquired);

  SetFocus(false);
  EXPECT_FALSE(keyboard->IsAcquired());
  EXPECT_TRUE(background->IsAcquired());
  // The loss is told once, by the first read after it; from then on the device is simply not
  // acquired.
  EXPECT_EQ(keyboard->GetState(&keys), InputResult::kInputLost);
  EXPECT_EQ(keyboard->GetState(&keys), InputResult::kNotAcquired);
  Read(*keyboard, InputResult::kNotAcquired);
  EXPECT_EQ(keyboard->Poll(), InputResult::kNotAcquired);
  // Acquiring in the background never reports lost input, so acquire-while-lost loops end.
  EXPECT_EQ(keyboard->Acquire(), InputResult::kOtherHasPriority);
  // The failed Acquire does not bring the loss report back.
  EXPECT_EQ(keyboard->GetState(&keys), InputResult::kNotAcquired);

  SetFocus(true);
  EXPECT_EQ(keyboard->Acquire(), InputResult::kOk);
  EXPECT_EQ(keyboard->GetState(&keys), InputResult::kOk);

  // Losing and regaining the focus between two reads still loses the device once.
  vt_test::PushWindowEvent(window->SdlId(), SDL_WINDOWEVENT_FOCUS_LOST);
  vt_test::PushWindowEvent(window->SdlId(), SDL_WINDOWEVENT_FOCUS_GAINED);
  // Both changes are handled in one pump, so the window has the focus again by the time of the
  // read, yet the device must still be acquired anew.
  pal::PumpMessages();
  EXPECT_EQ(keyboard->GetState(&keys), InputResult::kInputLost);
  EXPECT_EQ(keyboard->Acquire(), InputResult::kOk);

  // Giving a device up is not losing it.
  EXPECT_EQ(keyboard->Unacquire(), InputResult::kOk);
  // Releasing twice is harmless and answered with kFalse, and the read after it says kNotAcquired,
  // not kInputLost.
  EXPECT_EQ(keyboard->Unacquire(), InputResult::kFalse);
  EXPECT_EQ(keyboard->GetState(&keys), InputResult::kNotAcquired);
}

TEST_F(ScriptedInput, CooperativeLevelAndBufferSizeRefuseWhatCannotWork) {
  std::unique_ptr<InputDevice> keyboard;
  ASSERT_EQ(input->CreateDevice(pal::SystemKeyboardId(), &keyboard), InputResult::kOk);
  EXPECT_EQ(keyboard->SetCooperativeLevel(nullptr, Access::kShared, Focus::kForeground),
            InputResult::kInvalidParam);
  // One above the limit is refused, and the size is not cut to fit; the device stays without a
  // buffer, which the second half of the test relies on.
  EXPECT_EQ(keyboard->SetBufferSize(pal::kMaxBufferedEvents + 1), InputResult::kInvalidParam);
  pal::KeyboardState keys;
  EXPECT_EQ(keyboard->GetState(&keys), InputResult::kNotAcquired);
  pal::MouseState wrongKind;
  // The kind of state is checked before the acquisition: the keyboard is not acquired here, yet
  // the answer is kInvalidParam.
  EXPECT_EQ(keyboard->GetState(&wrongKind), InputResult::kInvalidParam);

  // Without a buffer the state still follows the keys, but there are no events to read.
  ASSERT_EQ(keyboard->Acquire(), InputResult::kOk);
  PushKey(SDL_SCANCODE_A, true);
  pal::PumpMessages();
  // kNotBuffered, not an empty success, so a caller can tell a missing buffer from a quiet
  // keyboard.
  Read(*keyboard, InputResult::kNotBuffered);
  ASSERT_EQ(keyboard->GetState(&keys), InputResult::kOk);
  // Keys are indexed by PC scan code, not by SDL scancode: A is 30.
  EXPECT_EQ(keys.keys[30], kPressed);
}

TEST_F(ScriptedInput, AcquiringReadsTheKeysAndButtonsHeldNow) {
  // These are set before Open and no event is pushed, so the state can come only from what Acquire
  // reads.
  backend.heldScancodes[SDL_SCANCODE_LSHIFT] = 1;
  backend.heldScancodes[SDL_SCANCODE_RCTRL] = 1;
  backend.heldMouseButtons = SDL_BUTTON_RMASK;
  std::unique_ptr<InputDevice> keyboard = Open(pal::SystemKeyboardId());
  std::unique_ptr<InputDevice> mouse = Open(pal::SystemMouseId());
  pal::KeyboardState keys;
  ASSERT_EQ(keyboard->GetState(&keys), InputResult::kOk);
  EXPECT_EQ(keys.keys[42], kPressed);
  // Right Ctrl is 157, which is left Ctrl's 29 plus 128. Index 54 below is right Shift, which must
  // stay up while left Shift is down.
  EXPECT_EQ(keys.keys[157], kPressed);
  EXPECT_EQ(keys.keys[54], 0);
  pal::MouseState buttons;
  ASSERT_EQ(mouse->GetState(&buttons), InputResult::kOk);
  // The right button is the second entry, although SDL numbers it 3, after the middle one.
  EXPECT_EQ(buttons.buttons, (std::array<uint8_t, 4>{0, kPressed, 0, 0}));
}

// Buffered events ---------------------------------------------------------------------------------

TEST_F(ScriptedInput, EventsOfAllDevicesShareOneSequenceInTheirOrder) {
  std::unique_ptr<InputDevice> keyboard = Open(pal::SystemKeyboardId());
  std::unique_ptr<InputDevice> mouse = Open(pal::SystemMouseId());
  // The clock is set before each group and stays put until the pump, so all events of a group
  // carry the same time.
  backend.now = 1000;
  PushKey(SDL_SCANCODE_A, true);
  pal::PumpMessages();
  backend.now = 1010;
  vt_test::PushMotion(10, 20, 3, -2);
  vt_test::PushButton(SDL_BUTTON_RIGHT, true);
  pal::PumpMessages();
  backend.now = 1020;
  PushKey(SDL_SCANCODE_A, false);
  vt_test::PushWheel(2);
  // A notch counts 120, so 2 notches give 240, and this flipped one gives -120.
  vt_test::PushWheel(1, true);
  vt_test::PushButton(SDL_BUTTON_X2, true);  // kept by no state: no event
  pal::PumpMessages();

  std::vector<DeviceEvent> keys = Read(*keyboard);
  std::vector<DeviceEvent> moves = Read(*mouse);
  ASSERT_EQ(keys.size(), 2u);
  ASSERT_EQ(moves.size(), 5u);
  // The numbering is not assumed to start anew for each test, so the expected values count from
  // the first event.
  uint32_t s = keys[0].sequence;
  EXPECT_EQ(keys[0], (DeviceEvent{30, kPressed, 1000, s}));
  EXPECT_EQ(moves[0], (DeviceEvent{pal::kMouseOffsetX, 3, 1010, s + 1}));
  // One motion makes an x and a y event under the same sequence number, so a reader can put the
  // two back together.
  EXPECT_EQ(moves[1], (DeviceEvent{pal::kMouseOffsetY, -2, 1010, s + 1}));
  EXPECT_EQ(moves[2], (DeviceEvent{pal::MouseOffsetButton(1), kPressed, 1010, s + 2}));
  // The key-up takes s + 3 between the mouse's s + 2 and s + 4: merging both lists by sequence
  // restores the true order.
  EXPECT_EQ(keys[1], (DeviceEvent{30, 0, 1020, s + 3}));
  EXPECT_EQ(moves[3], (DeviceEvent{pal::kMouseOffsetWheel, 240, 1020, s + 4}));
  EXPECT_EQ(moves[4], (DeviceEvent{pal::kMouseOffsetWheel, -120, 1020, s + 5}));

  // The state holds the motion since the last read.
  pal::MouseState state;
  // Reading the buffered events above has not used up the motion; the state gathers it separately.
  ASSERT_EQ(mouse->GetState(&state), InputResult::kOk);
  EXPECT_EQ(state.x, 3);
  EXPECT_EQ(state.y, -2);
  // Both wheel events added: 240 - 120.
  EXPECT_EQ(state.wheel, 120);
  EXPECT_EQ(state.buttons[1], kPressed);
  // The read before took the motion, so x and the wheel are back at 0, while a held button stays
  // pressed.
  ASSERT_EQ(mouse->GetState(&state), InputResult::kOk);
  EXPECT_EQ(state.x, 0);
  EXPECT_EQ(state.wheel, 0);
  EXPECT_EQ(state.buttons[1], kPressed);
}

TEST_F(ScriptedInput, AFullBufferKeepsTheFirstEventsAndTellsOfTheOverflowOnce) {
  std::unique_ptr<InputDevice> keyboard = Open(pal::SystemKeyboardId());
  // One event more than the buffer holds, alternating down and up so that a lost or swapped event
  // would break the pattern checked below.
  for (int i = 0; i < 257; ++i) PushKey(SDL_SCANCODE_B, i % 2 == 0);
  pal::PumpMessages();
  // The overflow is an answer with data: all 256 kept events come with it.
  std::vector<DeviceEvent> events = Read(*keyboard, InputResult::kBufferOverflow);
  ASSERT_EQ(events.size(), 256u);
  for (size_t i = 1; i < events.size(); ++i) {
    // Sequence numbers without a gap from the first event show that the newest event was dropped
    // and not the oldest.
    ASSERT_EQ(events[i].sequence, events[0].sequence + i);
    ASSERT_EQ(events[i].data, i % 2 == 0 ? kPressed : 0);
  }
  // The first read has cleared both the events and the overflow mark.
  EXPECT_TRUE(Read(*keyboard, InputResult::kOk).empty());

  // Reading in parts: the overflow comes with the first part.
  for (int i = 0; i < 300; ++i) PushKey(SDL_SCANCODE_B, i % 2 == 0);
  pal::PumpMessages();
  // Of 300 events 256 are kept; 200 come now, and the other 56 with a plain kOk.
  EXPECT_EQ(Read(*keyboard, InputResult::kBufferOverflow, 200).size(), 200u);
  EXPECT_EQ(Read(*keyboard, InputResult::kOk, 200).size(), 56u);
}

TEST_F(ScriptedInput, EventTimesFollowTheClockAcrossItsWrap) {
  std::unique_ptr<InputDevice> keyboard = Open(pal::SystemKeyboardId());
  backend.now = 0xFFFFFFF0u;
  PushKey(SDL_SCANCODE_C, true);
  pal::PumpMessages();
  // 0xFFFFFFF0 + 0x20 goes past 32 bits and leaves 0x10.
  backend.now += 0x20;
  PushKey(SDL_SCANCODE_C, false);
  pal::PumpMessages();
  std::vector<DeviceEvent> events = Read(*keyboard);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].time, 0xFFFFFFF0u);
  EXPECT_EQ(events[1].time, 0x10u);
  EXPECT_EQ(pal::InputMilliseconds(), 0x10u);
  // Unsigned subtraction undoes the wrap: 0x10 - 0xFFFFFFF0 is 0x20, so times must be compared by
  // their difference and not by which is larger.
  EXPECT_EQ(static_cast<int32_t>(events[1].time - events[0].time), 0x20);
}

// Key characters ----------------------------------------------------------------------------------

std::vector<pal::CharacterMessage> TakeCharacters() {
  std::vector<pal::CharacterMessage> out;
  pal::CharacterMessage m;
  while (pal::TakeCharacterMessage(&m)) out.push_back(m);
  return out;
}

TEST_F(ScriptedInput, KeyDownsTranslateToTheCharactersTheyTyped) {
  struct Case {
    SDL_Scancode scancode;
    Uint16 mod;
    const char* sdlText;  // null: SDL types nothing
    std::string characters;
    bool system;
  };
  // With Ctrl a letter gives its place in the alphabet: A is 1 and Z is 26, or 0x1A. Left Alt
  // marks the character as a system one, and text from SDL must not make it appear twice; right
  // Alt types an ordinary character.
  const Case cases[] = {
      {SDL_SCANCODE_A, 0, "a", "a", false},
      {SDL_SCANCODE_A, KMOD_LSHIFT, "A", "A", false},
      {SDL_SCANCODE_A, 0, "\xC4\x85", "\xB9", false},  // in the code page
      {SDL_SCANCODE_A, 0, "\xE6\x97\xA5", "", false},  // a character the code page lacks
      {SDL_SCANCODE_L, KMOD_RALT, "\xC5\x82", "\xB3", false},
      {SDL_SCANCODE_RETURN, 0, nullptr, "\r", false},
      {SDL_SCANCODE_KP_ENTER, 0, nullptr, "\r", false},
      {SDL_SCANCODE_TAB, 0, nullptr, "\t", false},
      {SDL_SCANCODE_BACKSPACE, 0, nullptr, "\b", false},
      {SDL_SCANCODE_ESCAPE, 0, nullptr, "\x1B", false},
      {SDL_SCANCODE_A, KMOD_LCTRL, nullptr, "\x01", false},
      {SDL_SCANCODE_Z, KMOD_RCTRL, nullptr, "\x1A", false},
      {SDL_SCANCODE_A, KMOD_LALT, nullptr, "a", true},
      {SDL_SCANCODE_A, KMOD_LALT, "a", "a", true},
      {SDL_SCANCODE_F1, 0, nullptr, "", false},
  };
  std::unique_ptr<InputDevice> keyboard = Open(pal::SystemKeyboardId());
  for (const Case& c : cases) {
    // Pushed in SDL's order, key-down, its text, key-up: a text is matched to the key-down it
    // follows.
    PushKey(c.scancode, true, c.mod);
    if (c.sdlText) vt_test::PushText(c.sdlText);
    PushKey(c.scancode, false, c.mod);
    pal::PumpMessages();
    std::vector<DeviceEvent> events = Read(*keyboard);
    // The text itself is no device event, so just the press and the release are buffered.
    ASSERT_EQ(events.size(), 2u);
    uint8_t code = static_cast<uint8_t>(events[0].offset);
    // The result tells whether the press gave a character, so it is false for F1 and for the
    // letter the code page lacks.
    EXPECT_EQ(pal::TranslateKeyMessage(code, true), !c.characters.empty()) << c.scancode;
    EXPECT_FALSE(pal::TranslateKeyMessage(code, false));
    std::vector<pal::CharacterMessage> expected;
    // Bytes such as B9 are negative where char is signed; the cast keeps them in 0..255.
    for (char ch : c.characters) expected.push_back({static_cast<uint8_t>(ch), c.system});
    EXPECT_EQ(TakeCharacters(), expected) << c.scancode;
  }
}

TEST_F(ScriptedInput, RepeatsTheirTextAndStrayTextAreDropped) {
  std::unique_ptr<InputDevice> keyboard = Open(pal::SystemKeyboardId());
  vt_test::PushText("x");  // no key-down before it
  PushKey(SDL_SCANCODE_Q, true);
  vt_test::PushText("q");
  // Marked as a repeat: neither the key-down nor the text that follows it may be kept.
  PushKey(SDL_SCANCODE_Q, true, 0, true);
  vt_test::PushText("q");
  PushKey(SDL_SCANCODE_Q, true, 0, true);
  vt_test::PushText("q");
  PushKey(SDL_SCANCODE_Q, false);
  vt_test::PushText("y");  // after a key-up
  pal::PumpMessages();
  std::vector<DeviceEvent> events = Read(*keyboard);
  // One press and one release; the two repeats have left nothing in the buffer.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].data, kPressed);
  EXPECT_EQ(events[1].data, 0);
  EXPECT_TRUE(pal::TranslateKeyMessage(16, true));
  EXPECT_EQ(TakeCharacters(), (std::vector<pal::CharacterMessage>{{'q', false}}));
  // The press was used up by the first call, so asking again for Q, code 16, gives nothing.
  EXPECT_FALSE(pal::TranslateKeyMessage(16, true));
}

TEST_F(ScriptedInput, PressesHandedOutButNeverTranslatedAreSkipped) {
  std::unique_ptr<InputDevice> keyboard = Open(pal::SystemKeyboardId());
  // J is pressed twice with different texts, so the characters show which of the two presses was
  // translated.
  for (auto [scancode, text] :
       {std::pair{SDL_SCANCODE_J, "j"}, {SDL_SCANCODE_K, "k"}, {SDL_SCANCODE_J, "J"}}) {
    PushKey(scancode, true);
    vt_test::PushText(text);
  }
  pal::PumpMessages();
  // Not yet handed out: nothing to translate.
  EXPECT_FALSE(pal::TranslateKeyMessage(37, true));
  ASSERT_EQ(Read(*keyboard).size(), 3u);
  EXPECT_TRUE(pal::TranslateKeyMessage(37, true));  // K: the first J is skipped
  EXPECT_TRUE(pal::TranslateKeyMessage(36, true));  // the second J
  // The lower-case j is missing: translating K went past the first J and discarded it.
  EXPECT_EQ(TakeCharacters(), (std::vector<pal::CharacterMessage>{{'k', false}, {'J', false}}));
  EXPECT_FALSE(pal::TranslateKeyMessage(36, true));
}

TEST_F(ScriptedInput, LockKeysComeFromTheBackEnd) {
  // Each field must come through in its own place, so the middle one differs from the other two.
  backend.locks = {true, false, true};
  EXPECT_EQ(pal::GetLockKeys(), (pal::LockKeys{true, false, true}));
}

// The pointer -------------------------------------------------------------------------------------

TEST_F(ScriptedInput, AnExclusiveMouseCapturesThePointerWhileAcquired) {
  vt_test::ForegroundRuleScope rule(pal::ForegroundRule::kFollowFocus);
  // Open acquires a foreground device here, which needs the focus.
  SetFocus(true);
  std::unique_ptr<InputDevice> mouse = Open(pal::SystemMouseId(), Access::kExclusive, Focus::kForeground);
  EXPECT_TRUE(backend.relativeMode);
  EXPECT_TRUE(pal::PointerCaptured());
  // Captured, the cursor does not move, and motion is SDL's relative motion.
  pal::WarpCursor(window.get(), 32, 24);
  EXPECT_TRUE(backend.warps.empty());
  // The position stays at 0, 0 while the relative motion is 5, 7; the two events read below are
  // its x and y.
  vt_test::PushMotion(0, 0, 5, 7);
  pal::PumpMessages();
  EXPECT_EQ(Read(*mouse).size(), 2u);

  EXPECT_EQ(mouse->Unacquire(), InputResult::kOk);
  EXPECT_FALSE(backend.relativeMode);
  EXPECT_EQ(mouse->Acquire(), InputResult::kOk);
  EXPECT_TRUE(backend.relativeMode);
  // Losing the focus must free the pointer without a call to Unacquire, or the user could not use
  // it in other windows.
  SetFocus(false);
  EXPECT_FALSE(backend.relativeMode);
  EXPECT_FALSE(pal::PointerCaptured());
  // Acquire, Unacquire, Acquire and the lost focus: one switch for each, and none repeated.
  EXPECT_EQ(backend.relativeModeCalls, (std::vector<bool>{true, false, true, false}));
}

TEST_F(ScriptedInput, MovingTheCursorIsNeverReadAsMotion) {
  std::unique_ptr<InputDevice> mouse = Open(pal::SystemMouseId(), Access::kShared);
  EXPECT_FALSE(backend.relativeMode);
  vt_test::PushMotion(10, 10, 10, 10);
  pal::PumpMessages();
  // Takes the first motion out of the buffer, so that only what follows the warp is counted below.
  Read(*mouse);
  pal::WarpCursor(window.get(), 40, 30);
  EXPECT_EQ(backend.warps, (std::vector<pal::ScriptedInputBackend::Warp>{{window.get(), 40, 30}}));
  // SDL reports the move as motion from where the cursor was.
  vt_test::PushMotion(40, 30, 30, 20);
  vt_test::PushMotion(43, 29, 3, -1);
  pal::PumpMessages();
  std::vector<DeviceEvent> events = Read(*mouse);
  // The x and y of the second motion; the one that ends where the cursor was put is left out.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].data, 3);
  EXPECT_EQ(events[1].data, -1);
}

// Joysticks ---------------------------------------------------------------------------------------

TEST_F(ScriptedInput, JoystickCapabilitiesAxisObjectsAndRanges) {
  auto full = backend.AddJoystick(pal::kDeviceTypeJoystick, Model(1));
  auto plain = backend.AddJoystick(pal::kDeviceTypeJoystick, Model(2));
  // Changed after the joystick was added but before it is opened, so the device is made from the
  // reduced stick.
  plain->hasRumble = false;
  plain->axes.resize(1);
  std::unique_ptr<InputDevice> a = OpenJoystick(full), b = OpenJoystick(plain);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->CapabilityFlags(), pal::kDeviceCapsPolled | pal::kDeviceCapsForceFeedback);
  EXPECT_EQ(b->CapabilityFlags(), pal::kDeviceCapsPolled);
  EXPECT_EQ(a->Axes(), (std::vector<pal::AxisObject>{{pal::AxisKind::kX, pal::kJoystickOffsetX},
                                                     {pal::AxisKind::kY, pal::kJoystickOffsetY}}));
  EXPECT_EQ(b->Axes(), (std::vector<pal::AxisObject>{{pal::AxisKind::kX, pal::kJoystickOffsetX}}));
  // Starting at -1 makes a range that was not written show up.
  int32_t min = -1, max = -1;
  EXPECT_EQ(a->GetRange(pal::kJoystickOffsetY, &min, &max), InputResult::kOk);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 65535);
  // The stick lacks this axis, so it is not found; a button's offset below is refused the same
  // way, as only axes have ranges.
  EXPECT_EQ(b->GetRange(pal::kJoystickOffsetY, &min, &max), InputResult::kNotFound);
  EXPECT_EQ(a->GetRange(pal::JoystickOffsetButton(0), &min, &max), InputResult::kNotFound);

  // A missing axis rests in the centre.
  pal::JoystickState state;
  ASSERT_EQ(b->GetState(&state), InputResult::kOk);
  // The centre is SDL's 0 + 32768; resting at 0 would read as the stick held at one end.
  EXPECT_EQ(state.y, 32768);

  std::unique_ptr<InputDevice> keyboard = Open(pal::SystemKeyboardId());
  EXPECT_EQ(keyboard->CapabilityFlags(), 0u);
  // A keyboard has no axes at all, which is a different answer from a joystick that lacks the one
  // asked for.
  EXPECT_EQ(keyboard->GetRange(pal::kJoystickOffsetX, &min, &max), InputResult::kUnsupported);
  EXPECT_EQ(keyboard->Poll(), InputResult::kFalse);
  EXPECT_EQ(a->Poll(), InputResult::kOk);
  // Counts the one Poll above: opening the device and asking for its ranges have not updated the
  // stick.
  EXPECT_EQ(full->updates, 1);
}

TEST_F(ScriptedInput, JoystickAxesRawAndThroughTheCalibrationPoints) {
  auto stick = backend.AddJoystick(pal::kDeviceTypeJoystick, Model(1));
  std::unique_ptr<InputDevice> device = OpenJoystick(stick);
  ASSERT_TRUE(device);
  // Takes the raw value in 0..65535 and stores SDL's signed form of it, then reads x back through
  // the device.
  auto x = [&](int raw) {
    stick->axes[0] = static_cast<int16_t>(raw - 32768);
    pal::JoystickState state;
    EXPECT_EQ(device->GetState(&state), InputResult::kOk);
    return state.x;
  };
  // Without points, calibrated and raw data are SDL's value + 32768.
  for (int raw : {0, 1, 32768, 65535}) EXPECT_EQ(x(raw), raw);

  ASSERT_EQ(device->Unacquire(), InputResult::kOk);
  // Each point pairs a raw value with a position in 0..10000; here 30000 is the centre, so the two
  // halves have different slopes.
  const std::array<pal::CalibrationPoint, 3> points = {{{1000, 0}, {30000, 5000}, {60000, 10000}}};
  ASSERT_EQ(device->SetCalibrationPoints(pal::kJoystickOffsetX, points), InputResult::kOk);
  ASSERT_EQ(device->Acquire(), InputResult::kOk);
  struct Case {
    int raw;
    int32_t value;
  };
  // 15500 lies midway between 1000 and 30000, so its position is 2500, and 2500 * 65535 / 10000 =
  // 16383.75 rounds to 16384. Values outside the outer points stay at the ends: 0 gives 0 and
  // 65535 gives 65535.
  const Case cases[] = {{0, 0},         {1000, 0},      {15500, 16384}, {30000, 32768},
                        {45000, 49151}, {60000, 65535}, {65535, 65535}};
  for (const Case& c : cases) EXPECT_EQ(x(c.raw), c.value) << c.raw;
  // The y axis keeps its own setting.
  stick->axes[1] = 100;
  pal::JoystickState state;
  ASSERT_EQ(device->GetState(&state), InputResult::kOk);
  // 100 + 32768, unchanged by the points set for x.
  EXPECT_EQ(state.y, 32868);

  // Raw mode leaves the points out.
  EXPECT_EQ(device->SetCalibrationMode(pal::kJoystickOffsetX, pal::CalibrationMode::kRaw),
            InputResult::kAcquired);
  // The refusal above is due to the device being acquired; released, it takes the same call.
  ASSERT_EQ(device->Unacquire(), InputResult::kOk);
  ASSERT_EQ(device->SetCalibrationMode(pal::kJoystickOffsetX, pal::CalibrationMode::kRaw), InputResult::kOk);
  ASSERT_EQ(device->Acquire(), InputResult::kOk);
  // The points would have turned 15500 into 16384.
  EXPECT_EQ(x(15500), 15500);
}

TEST_F(ScriptedInput, CalibrationPointsThatDoNotAscendAreRefused) {
  auto stick = backend.AddJoystick(pal::kDeviceTypeJoystick, Model(1));
  std::unique_ptr<InputDevice> device = OpenJoystick(stick);
  ASSERT_TRUE(device);
  ASSERT_EQ(device->Unacquire(), InputResult::kOk);
  using Points = std::array<pal::CalibrationPoint, 3>;
  // Raw values must rise strictly, which also keeps the slope between two points from dividing by
  // zero; positions must not fall and must stay within 0..10000.
  const Points bad[] = {
      {{{5000, 0}, {5000, 5000}, {9000, 10000}}},   // a stick that never moved
      {{{9000, 0}, {5000, 5000}, {1000, 10000}}},   // reversed
      {{{1000, 0}, {5000, 6000}, {9000, 5000}}},    // positions fall
      {{{1000, -1}, {5000, 5000}, {9000, 10000}}},  // outside 0..10000
      {{{1000, 0}, {5000, 5000}, {9000, 10001}}},
  };
  for (const Points& p : bad)
    EXPECT_EQ(device->SetCalibrationPoints(pal::kJoystickOffsetY, p), InputResult::kInvalidParam);
  // The axis is looked up before the points are judged: these are bad too, yet the answer is
  // kNotFound.
  EXPECT_EQ(device->SetCalibrationPoints(pal::JoystickOffsetButton(0), bad[0]), InputResult::kNotFound);
  ASSERT_EQ(device->Acquire(), InputResult::kOk);
  stick->axes[1] = 0;
  pal::JoystickState state;
  ASSERT_EQ(device->GetState(&state), InputResult::kOk);
  // SDL's 0 reads as plain 32768, so none of the refused sets has been kept.
  EXPECT_EQ(state.y, 32768);
}

TEST_F(ScriptedInput, JoystickEventsComeFromTheirOwnDeviceAndForm) {
  auto stick = backend.AddJoystick(pal::kDeviceTypeJoystick, Model(1));
  auto pad = backend.AddJoystick(pal::kDeviceTypeGamepad, Model(2));
  std::unique_ptr<InputDevice> a = OpenJoystick(stick), b = OpenJoystick(pad);
  ASSERT_TRUE(a && b);
  vt_test::PushJoystickAxis(stick->instanceId, 1, -32768);
  vt_test::PushJoystickAxis(stick->instanceId, 2, 500);  // neither x nor y
  vt_test::PushJoystickButton(stick->instanceId, 3, true);
  // A game controller's joystick events are left for its controller events.
  vt_test::PushJoystickAxis(pad->instanceId, 0, 1000);
  // The controller form of the same axis, with another value, so the data read below shows which
  // of the two was taken.
  vt_test::PushJoystickAxis(pad->instanceId, 0, 32767, true);
  vt_test::PushJoystickButton(pad->instanceId, 0, true, true);
  // No stick has this id, so the event must reach neither device.
  vt_test::PushJoystickButton(999, 0, true);
  pal::PumpMessages();
  std::vector<DeviceEvent> sa = Read(*a), sb = Read(*b);
  ASSERT_EQ(sa.size(), 2u);
  EXPECT_EQ(sa[0].offset, pal::kJoystickOffsetY);
  // SDL's -32768 + 32768. Events carry the same scale as the state.
  EXPECT_EQ(sa[0].data, 0);
  EXPECT_EQ(sa[1].offset, pal::JoystickOffsetButton(3));
  EXPECT_EQ(sa[1].data, kPressed);
  ASSERT_EQ(sb.size(), 2u);
  EXPECT_EQ(sb[0].offset, pal::kJoystickOffsetX);
  // 32767 + 32768; the joystick form's 1000 would have read 33768.
  EXPECT_EQ(sb[0].data, 65535);
  EXPECT_EQ(sb[1].offset, pal::JoystickOffsetButton(0));
}

TEST_F(ScriptedInput, AnUnpluggedJoystickIsLostAndCannotBeAcquired) {
  auto stick = backend.AddJoystick(pal::kDeviceTypeJoystick, Model(1));
  std::unique_ptr<InputDevice> device = OpenJoystick(stick);
  ASSERT_TRUE(device);
  backend.Unplug(stick);
  // Nothing is pumped after the unplugging: Poll finds the stick gone by itself and gives the one
  // loss report.
  EXPECT_EQ(device->Poll(), InputResult::kInputLost);
  pal::JoystickState state;
  EXPECT_EQ(device->GetState(&state), InputResult::kNotAcquired);
  // Unlike a device lost with the focus, this one answers kNotFound, so a loop that acquires again
  // can tell that waiting for the focus will not help.
  EXPECT_EQ(device->Acquire(), InputResult::kNotFound);
  EXPECT_EQ(input->EnumDevices().size(), 2u);
}

// Uses no fixture, because ScriptedInput's SetUp requires Create to succeed.
TEST(Input, CreateFailsWhenTheBackEndCannotStart) {
  pal::ScriptedInputBackend backend;
  backend.failStart = true;
  pal::SetInputBackend(&backend);
  EXPECT_EQ(pal::Input::Create(), nullptr);
  // The back end is local to this test, so its address must not stay set after it.
  pal::SetInputBackend(nullptr);
}

}  // namespace
