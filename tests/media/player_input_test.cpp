// The players' devices over the scripted input back end: the records and their profile form,
// start-up with fallbacks, joysticks and gamepads, captures and key conflicts, the mouse type,
// axes and calibration, the enumeration, and force-feedback effects from the shipped file.
#include "media/input/player_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "media/input/input_device_classes.h"
#include "media/keyboard_mouse.h"
#include "platform/force_feedback.h"
#include "platform/input_scripted.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

using Rumble = pal::ScriptedJoystick::RumbleCall;

pal::Guid Model(uint8_t n) {
  pal::Guid g;
  g.bytes[0] = n;
  return g;
}

// Each test gets a scripted back end, a window and a manager that is not yet initialised, so it
// can attach sticks and edit PlayerInputRecords first. The back end is declared before the manager
// and therefore outlives it.
class PlayerInput : public ::testing::Test {
 protected:
  void SetUp() override {
    pal::SetInputBackend(&backend);
    backend.heldScancodes.assign(SDL_NUM_SCANCODES, 0);
    window = pal::Window::Create("players", 0, 0, 64, 48);
    ASSERT_NE(window, nullptr);
    pal::PumpMessages();
    // Key states, button flags and records are globals that outlive a test. They are reset after
    // the messages have been pumped, so nothing those messages changed remains.
    memset(KeyStateArray, 0, sizeof KeyStateArray);
    InputButtonFlags = 0;
    PlayerInputRecords[0] = DefaultInputRecord(0);
    PlayerInputRecords[1] = DefaultInputRecord(1);
  }
  void TearDown() override {
    // The manager goes first, while the window and the back end it was started with still exist;
    // the back end is detached last.
    manager.Shutdown();
    window.reset();
    pal::SetInputBackend(nullptr);
    PlayerInputRecords[0] = DefaultInputRecord(0);
    PlayerInputRecords[1] = DefaultInputRecord(1);
  }

  // A joystick attached to the back end and the identity the input system lists it by.
  pal::Guid Attach(uint8_t type, uint8_t model, std::shared_ptr<pal::ScriptedJoystick>* stick = nullptr) {
    // The record needs the instance identity, which only an enumeration gives. A temporary
    // pal::Input lists the devices and the new stick is found by its model, so each stick in a
    // test needs a model number of its own.
    auto made = backend.AddJoystick(type, Model(model));
    if (stick) *stick = made;
    auto input = pal::Input::Create();
    for (const pal::DeviceInstance& d : input->EnumDevices()) {
      if (d.product.bytes == made->desc.model.bytes) return d.instance;
    }
    // A function that returns a value cannot use ASSERT, so the failure is recorded and an empty
    // identity returned.
    ADD_FAILURE() << "joystick not listed";
    return {};
  }
  // Replaces the player's whole record, bindings included. Call it before Init, which builds the
  // devices from the records.
  static void UseJoystick(int player, uint8_t type, const pal::Guid& id) {
    PlayerInputRecords[player] = CInputDeviceRecord();
    PlayerInputRecords[player].type = type;
    memcpy(PlayerInputRecords[player].guid, id.bytes.data(), 16);
  }
  // Null both when the player has no device and when the device is of another kind, so one check
  // covers both.
  CJoystickInputDevice* Joystick(int player) { return dynamic_cast<CJoystickInputDevice*>(manager.GetDevice(player)); }
  CKeyboardInputDevice* Keyboard(int player) { return dynamic_cast<CKeyboardInputDevice*>(manager.GetDevice(player)); }
  // Writes the key state directly; the keyboard devices see it without a Poll.
  static void Hold(int key, bool held) { KeyStateArray[key] = held ? pal::kPressed : 0; }

  pal::ScriptedInputBackend backend;
  std::unique_ptr<pal::Window> window;
  CPlayerInputManager manager;
};

TEST(PlayerInputRecords, TheProfileFormIsFortyNineBytesInItsOwnOrder) {
  CInputDeviceRecord record = DefaultInputRecord(1);
  // Marks the first and last identity bytes, which must land at offsets 1 and 16, right behind the
  // type.
  record.guid[0] = 0xAB;
  record.guid[15] = 0xCD;
  uint8_t bytes[kInputRecordBytes];
  WriteInputRecord(record, bytes);
  EXPECT_EQ(bytes[0], 19);
  EXPECT_EQ(bytes[1], 0xAB);
  EXPECT_EQ(bytes[16], 0xCD);
  // Fire primary (left Ctrl, 29) first, then fire secondary (left Shift, 42), then left (A, 30).
  EXPECT_EQ(bytes[17], 29);
  EXPECT_EQ(bytes[21], 42);
  EXPECT_EQ(bytes[25], 30);
  EXPECT_EQ(bytes[45], 15);  // next weapon last: Tab

  CInputDeviceRecord back;
  // Writing the record that was read back and comparing the bytes checks all the stored fields at
  // once.
  ASSERT_EQ(ReadInputRecord(bytes, kInputRecordBytes, &back), 1);
  uint8_t again[kInputRecordBytes];
  WriteInputRecord(back, again);
  EXPECT_EQ(memcmp(bytes, again, kInputRecordBytes), 0);

  // One byte short is refused before anything is stored: `left` keeps player 1's 203, where the
  // bytes hold player 2's 30.
  CInputDeviceRecord untouched = DefaultInputRecord(0);
  EXPECT_EQ(ReadInputRecord(bytes, kInputRecordBytes - 1, &untouched), 0);
  EXPECT_EQ(untouched.left, 203);
  EXPECT_EQ(ReadInputRecord(nullptr, 100, &untouched), 0);
}

TEST_F(PlayerInput, WithoutAProfileBothPlayersFlyWithTheirKeyboards) {
  EXPECT_EQ(manager.GetDevice(0), nullptr);  // before Init
  ASSERT_EQ(manager.Init(window.get()), pal::InputResult::kOk);
  ASSERT_NE(Keyboard(0), nullptr);
  ASSERT_NE(Keyboard(1), nullptr);
  EXPECT_EQ(Keyboard(0)->left, 203);
  EXPECT_EQ(Keyboard(1)->left, 30);
  EXPECT_EQ(Keyboard(1)->nextWeapon, 15);
  // A player number outside 0 and 1 gives null at either end.
  EXPECT_EQ(manager.GetDevice(2), nullptr);
  EXPECT_EQ(manager.GetDevice(-1), nullptr);

  // Held keys give full deflection, -1 for left and +1 for up. Player 1's axis stays at 0, so each
  // keyboard looks at its own bindings only.
  Hold(30, true);  // player 2's left
  EXPECT_EQ(manager.GetDevice(1)->GetAxisX(), -1.0f);
  EXPECT_EQ(manager.GetDevice(0)->GetAxisX(), 0.0f);
  Hold(200, true);  // player 1's up
  EXPECT_EQ(manager.GetDevice(0)->GetAxisY(), 1.0f);
}

TEST_F(PlayerInput, AnUnknownTypeOrAnUnpluggedJoystickFallsBackToTheKeyboard) {
  // Two ways to fail for one Init: a type no device has, and a joystick identity that nothing
  // answers to.
  PlayerInputRecords[0].type = 7;
  UseJoystick(1, pal::kDeviceTypeJoystick, Model(42));  // nothing attached has that identity
  backend.failStart = false;
  ASSERT_EQ(manager.Init(window.get()), pal::InputResult::kOk);
  ASSERT_NE(Keyboard(0), nullptr);
  ASSERT_NE(Keyboard(1), nullptr);
  EXPECT_EQ(Keyboard(1)->up, 17);  // player 2's own defaults
  // The fallback also rewrites the global records: the type becomes 19, the identity byte 42
  // becomes 0, and player 2 gets his own default keys rather than player 1's.
  EXPECT_EQ(PlayerInputRecords[0].type, 19);
  EXPECT_EQ(PlayerInputRecords[1].type, 19);
  EXPECT_EQ(PlayerInputRecords[1].left, 30);
  EXPECT_EQ(PlayerInputRecords[1].guid[0], 0);

  // When the input system does not start, Init returns an error and the manager holds no devices,
  // so callers must be ready for null.
  CPlayerInputManager failed;
  backend.failStart = true;
  EXPECT_NE(failed.Init(window.get()), pal::InputResult::kOk);
  EXPECT_EQ(failed.GetDevice(0), nullptr);
  backend.failStart = false;
}

TEST_F(PlayerInput, AGamepadIsAJoystickOfTypeTwentyWithCheckedButtons) {
  std::shared_ptr<pal::ScriptedJoystick> stick;
  pal::Guid pad = Attach(pal::kDeviceTypeGamepad, 1, &stick);
  // The record asks for the gamepad type, which the enumeration lists as 21, but the opened device
  // and its configuration report 20.
  UseJoystick(0, pal::kDeviceTypeGamepad, pad);
  PlayerInputRecords[0].firePrimary = 5;
  PlayerInputRecords[0].nextWeapon = 500;  // no such button: the default
  ASSERT_EQ(manager.Init(window.get()), pal::InputResult::kOk);
  CJoystickInputDevice* joystick = Joystick(0);
  ASSERT_NE(joystick, nullptr);
  EXPECT_EQ(joystick->GetType(), 20);
  CInputDeviceRecord config;
  joystick->GetConfig(&config);
  EXPECT_EQ(config.type, 20);
  EXPECT_EQ(memcmp(config.guid, pad.bytes.data(), 16), 0);
  EXPECT_EQ(config.firePrimary, 5);
  // The binding 500 was replaced by the default 3, while the valid 5 was kept.
  EXPECT_EQ(config.nextWeapon, 3);
  EXPECT_EQ(config.left, 0);

  // Axes at the ends and the centre; forward is positive y.
  const struct {
    // One raw value drives both axes, and y is turned round: -32768 gives x = -1 and y = +1. The
    // tolerance allows for the 16-bit range reaching one step further below zero than above.
    int16_t raw;
    float x, y;
  } axes[] = {{-32768, -1.0f, 1.0f}, {32767, 1.0f, -1.0f}, {0, 0.0f, 0.0f}};
  for (const auto& a : axes) {
    stick->axes = {a.raw, a.raw};
    // New stick positions and buttons reach the getters through Poll.
    joystick->Poll();
    EXPECT_NEAR(joystick->GetAxisX(), a.x, 1e-3) << a.raw;
    EXPECT_NEAR(joystick->GetAxisY(), a.y, 1e-3) << a.raw;
  }
  stick->buttons[5] = true;
  joystick->Poll();
  EXPECT_EQ(joystick->IsFirePrimary(), 1);
  EXPECT_EQ(joystick->IsFireSecondary(), 0);

  // A null record is answered with -1 but still resets the bindings: fire primary falls from 5 to
  // 0.
  EXPECT_EQ(joystick->SetConfig(nullptr), -1);
  joystick->GetConfig(&config);
  EXPECT_EQ(config.firePrimary, 0);
}

TEST_F(PlayerInput, CapturesTakeOneKeyOrButtonAndReportConflicts) {
  std::shared_ptr<pal::ScriptedJoystick> stick;
  pal::Guid id = Attach(pal::kDeviceTypeJoystick, 1, &stick);
  ASSERT_EQ(manager.Init(window.get()), pal::InputResult::kOk);
  // Tells the conflict check whose bindings count as the player's own and whose as the other
  // player's.
  manager.configuringPlayer = 0;
  CInputDevice* keys = manager.GetDevice(0);
  EXPECT_EQ(keys->CaptureFirePrimary(0), eCaptureNoKey);
  Hold(203, true);  // already player 1's left
  EXPECT_EQ(keys->CaptureFirePrimary(0), eCaptureOwnKey);
  Hold(203, false);
  Hold(30, true);  // player 2's left
  EXPECT_EQ(keys->CaptureAxisX(0), eCaptureOtherPlayersKey);
  Hold(30, false);
  // Key 44 is bound to nobody, so it is accepted and stored as `up`. It stays held for the next
  // capture, which must then find it among the player's own keys.
  Hold(44, true);
  EXPECT_EQ(keys->CaptureAxisY(2), eCaptureTaken);
  EXPECT_EQ(Keyboard(0)->up, 44);
  EXPECT_EQ(keys->CaptureAxisX(1), eCaptureOwnKey);  // the key now taken, even for another action
  Hold(44, false);

  // Player 2 picks the joystick.
  CInputDevice* made = manager.CreateInputDevice(pal::kDeviceTypeJoystick);
  // The identity must be set before Open, which uses it to find the stick; the device is handed to
  // the manager only once it has opened.
  made->guid = id;
  ASSERT_EQ(made->Open(), 0);
  manager.SetDevice(1, made);
  CJoystickInputDevice* joystick = Joystick(1);
  EXPECT_EQ(joystick->CaptureFireSecondary(0), eCaptureNoSingleButton);
  // A joystick capture needs exactly one pressed button. None or two are refused and leave the old
  // binding alone; with button 7 alone the binding changes from 1 to 7.
  stick->buttons[2] = stick->buttons[7] = true;
  EXPECT_EQ(joystick->CaptureFireSecondary(0), eCaptureNoSingleButton);
  EXPECT_EQ(joystick->buttons[1], 1);  // the old mapping stays
  stick->buttons[2] = false;
  EXPECT_EQ(joystick->CaptureFireSecondary(0), eCaptureTaken);
  EXPECT_EQ(joystick->buttons[1], 7);
  EXPECT_EQ(joystick->CaptureAxisX(0), eCaptureTaken);
  EXPECT_EQ(joystick->ReadPressedButton(), 7);

  // A keyboard player no longer conflicts with a joystick player's keys.
  Hold(30, true);
  // The same key 30 was refused above. Player 2 now has a joystick, so his former keyboard
  // bindings no longer block it.
  EXPECT_EQ(manager.CheckKeyConflict(30), 0);
}

TEST_F(PlayerInput, TheMouseTypeOffersItsButtonsOnly) {
  PlayerInputRecords[0].type = pal::kDeviceTypeMouse;
  ASSERT_EQ(manager.Init(window.get()), pal::InputResult::kOk);
  CInputDevice* mouse = manager.GetDevice(0);
  ASSERT_NE(dynamic_cast<CMouseInputDevice*>(mouse), nullptr);
  // The left button counts both as fire primary and as previous weapon, and the mouse moves no
  // axis.
  InputButtonFlags = kButtonLeft;
  EXPECT_EQ(mouse->IsFirePrimary(), 1);
  EXPECT_EQ(mouse->IsPreviousWeapon(), 1);
  EXPECT_EQ(mouse->IsFireSecondary(), 0);
  EXPECT_EQ(mouse->GetAxisX(), 0.0f);
  // The capture is reported as taken, yet the configuration read back still has 0 for fire
  // primary: the mouse has nothing to rebind.
  EXPECT_EQ(mouse->CaptureFirePrimary(0), eCaptureTaken);
  CInputDeviceRecord config;
  mouse->GetConfig(&config);
  EXPECT_EQ(config.type, 18);
  EXPECT_EQ(config.firePrimary, 0);
}

TEST_F(PlayerInput, TheEnumerationLeavesOutTheOtherPlayersJoystick) {
  pal::Guid first = Attach(pal::kDeviceTypeJoystick, 1);
  pal::Guid second = Attach(pal::kDeviceTypeGamepad, 2);
  UseJoystick(1, pal::kDeviceTypeJoystick, first);
  ASSERT_EQ(manager.Init(window.get()), pal::InputResult::kOk);
  // Player 1 is choosing, so the stick that player 2 has open must not be offered to him.
  manager.configuringPlayer = 0;
  manager.EnumerateDevices();
  std::vector<uint8_t> types;
  for (int i = 0; i < manager.deviceCount; ++i) {
    types.push_back(manager.deviceList[i].type);
    EXPECT_NE(manager.deviceList[i].instance.bytes, first.bytes);
  }
  // Mouse, keyboard, then the free gamepad, which is why the gamepad is looked up at index 2.
  EXPECT_EQ(types, (std::vector<uint8_t>{18, 19, 21}));
  EXPECT_EQ(manager.deviceList[2].instance.bytes, second.bytes);
}

TEST_F(PlayerInput, CalibrationMapsTheReadingsOntoTheRange) {
  std::shared_ptr<pal::ScriptedJoystick> stick;
  UseJoystick(0, pal::kDeviceTypeJoystick, Attach(pal::kDeviceTypeJoystick, 1, &stick));
  ASSERT_EQ(manager.Init(window.get()), pal::InputResult::kOk);
  CJoystickInputDevice* joystick = Joystick(0);
  ASSERT_NE(joystick, nullptr);
  // A stick that only reaches a quarter of the way each side, centred off zero.
  joystick->SetRawMode(0);
  // Lowest, highest and centre reading for x, then the same for y, counted from 0 to 65535 with
  // 32768 in the middle. The stick's 8000 becomes 40768, the highest, and gives 1.0; its 100
  // becomes 32868, the centre, and gives 0.0. Uncalibrated, 8000 would give about 0.24.
  int32_t readings[6] = {32768 - 8000, 32768 + 8000, 32768 + 100, 32768 - 8000, 32768 + 8000, 32768 + 100};
  memcpy(joystick->calibration, readings, sizeof readings);
  joystick->ApplyCalibration();
  // The calibration is stored and applied in mode 0; the axes are then read in mode 1.
  joystick->SetRawMode(1);
  stick->axes = {8000, 100};
  joystick->Poll();
  EXPECT_NEAR(joystick->GetAxisX(), 1.0f, 1e-3);
  EXPECT_NEAR(joystick->GetAxisY(), 0.0f, 1e-3);
}

class PlayerEffects : public PlayerInput {
 protected:
  void SetUp() override {
    // The base must run first, since it installs the back end and resets the records that
    // UseJoystick then fills. Init is left to the tests, so that one of them can turn the effects
    // off beforehand.
    PlayerInput::SetUp();
    UseJoystick(0, pal::kDeviceTypeJoystick, Attach(pal::kDeviceTypeJoystick, 1, &stick));
  }
  std::shared_ptr<pal::ScriptedJoystick> stick;
};

TEST_F(PlayerEffects, TheShippedFileGivesSixEffectsThatLoopOrPlayOnce) {
  ASSERT_EQ(manager.Init(window.get()), pal::InputResult::kOk);
  CJoystickInputDevice* joystick = Joystick(0);
  ASSERT_NE(joystick, nullptr);
  ASSERT_EQ(joystick->effectCount, 6);
  const pal::EffectParams flight = joystick->effects[2]->Params();
  const pal::EffectParams kick = joystick->effects[3]->Params();

  // Effects run on the back end's scripted clock, so the test moves time by setting `now` and lets
  // Poll act on it.
  backend.now = 0;
  EXPECT_TRUE(pal::Succeeded(manager.StartEffect(0, 2, 0)));
  EXPECT_TRUE(joystick->effects[2]->IsPlaying());
  backend.now = flight.durationMs * 3;  // a looping effect outlives its duration
  joystick->Poll();
  EXPECT_TRUE(joystick->effects[2]->IsPlaying());
  EXPECT_TRUE(pal::Succeeded(manager.StopEffect(0, 2)));
  EXPECT_FALSE(joystick->effects[2]->IsPlaying());

  backend.now = 10000;
  EXPECT_TRUE(pal::Succeeded(manager.StartEffect(0, 3, 0)));
  ASSERT_FALSE(stick->rumbles.empty());
  EXPECT_EQ(stick->rumbles.back().high, kick.high);
  // One millisecond past its duration the one-shot effect has ended by itself, without a
  // StopEffect.
  backend.now = 10000 + kick.durationMs + 1;
  joystick->Poll();
  EXPECT_FALSE(joystick->effects[3]->IsPlaying());

  // Valid numbers run from 0 to 5. 256 would turn into 0 if it were cut to a byte, so it must be
  // refused as a whole number. A refused number still returns kOk and must leave the stick still.
  for (int number : {-1, 256, 6, 1000}) {
    stick->rumbles.clear();
    EXPECT_EQ(manager.StartEffect(0, number, 0), pal::InputResult::kOk) << number;
    EXPECT_EQ(manager.StopEffect(0, number), pal::InputResult::kOk) << number;
    EXPECT_TRUE(stick->rumbles.empty()) << number;
  }
  EXPECT_EQ(manager.StartEffect(1, 0, 0), pal::InputResult::kOk);  // a keyboard: nothing

  joystick->FreeEffects();
  // The count survives FreeEffects, so it does not tell whether the effects still exist; stopping
  // them all must still work afterwards.
  EXPECT_EQ(joystick->effectCount, 6);
  EXPECT_EQ(manager.StopAllEffects(0), 0);
}

TEST_F(PlayerEffects, WithTheSwitchOffNothingPlaysButTheStickSteers) {
  // Only ForceFeedbackEnabled matters here. GetProfileDeviceRecord answers 0, which leaves the
  // record from SetUp in force.
  struct CSwitchOff : public CMediaGameFlow {
    void MouseMessageToInterface(uint32_t, const int32_t*, uint8_t) override {}
    float GetCursorScale() override { return 1; }
    int GetProfileDeviceRecord(int, CInputDeviceRecord*) override { return 0; }
    int ForceFeedbackEnabled() override { return 0; }
    int JoystickCursorEnabled() override { return 0; }
  } off;
  GetMediaNeighbours().gameFlow = &off;
  ASSERT_EQ(manager.Init(window.get()), pal::InputResult::kOk);
  // `off` is a local, so the pointer is cleared again before it goes. Init has already read the
  // switch by then, and the effects stay absent. In the other tests no game flow is set, and the
  // effects load.
  GetMediaNeighbours().gameFlow = nullptr;
  CJoystickInputDevice* joystick = Joystick(0);
  ASSERT_NE(joystick, nullptr);
  EXPECT_EQ(joystick->effectCount, 0);
  EXPECT_EQ(manager.StartEffect(0, 0, 0), pal::InputResult::kOk);
  EXPECT_TRUE(stick->rumbles.empty());
  stick->axes = {32767, 0};
  joystick->Poll();
  EXPECT_NEAR(joystick->GetAxisX(), 1.0f, 1e-3);
}

}  // namespace
