// Force-feedback effects on a scripted joystick's rumble, and the effect file.
#include "platform/force_feedback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input_scripted.h"
#include "tests/support/temp_folder.h"

namespace {

using pal::EffectParams;
using pal::InputResult;
using Rumble = pal::ScriptedJoystick::RumbleCall;

TEST(EffectFile, ParsesEffectsAndRefusesAnythingElse) {
  std::vector<EffectParams> effects;
  // One input covers a comment, CRLF endings, empty and blank lines, tabs, trailing spaces and a
  // last line without a newline. The highest values allowed, 65535 for a strength and 3600000 for
  // a duration, are in it too.
  ASSERT_EQ(
      pal::ParseEffects("# low high ms\r\n30000 8000 400\r\n\n  \t\n0\t65535  3600000 \n1 2 3", &effects),
      InputResult::kOk);
  EXPECT_EQ(effects, (std::vector<EffectParams>{{30000, 8000, 400}, {0, 65535, 3600000}, {1, 2, 3}}));
  ASSERT_EQ(pal::ParseEffects("", &effects), InputResult::kOk);
  EXPECT_TRUE(effects.empty());

  // Each line breaks one rule: three fields exactly, strengths up to 65535, a duration from 1 to
  // 3600000, digits only, blanks as the separator. The last number does not fit in 64 bits, so
  // overflow must be refused and not wrapped.
  const char* bad[] = {"1 2",
                       "1 2 3 4",
                       "65536 0 10",
                       "0 65536 10",
                       "0 0 0",
                       "0 0 3600001",
                       "-1 2 3",
                       "a b c",
                       "1,2,3",
                       "1 2 3x",
                       "1 2 99999999999999999999"};
  for (const char* line : bad) {
    // The list starts with an entry so that clearing it can be seen. The valid "10 10 10" ahead of
    // the bad line must not survive either: a file is taken whole or not at all.
    effects = {{1, 1, 1}};
    EXPECT_EQ(pal::ParseEffects(std::string("10 10 10\n") + line + "\n", &effects), InputResult::kBadFile)
        << line;
    EXPECT_TRUE(effects.empty()) << line;
  }
}

TEST(EffectFile, ReadsAFileByEnginePath) {
  vt_test::TempFolder folder;
  folder.WriteFile("ffback/fedit1.ffe", "100 200 300\n");
  // One byte over the limit and nothing but "#", which would pass as a comment line, so the
  // refusal below can come only from the size.
  folder.WriteFile("ffback/big.ffe", std::string(pal::kEffectFileMaxBytes + 1, '#'));
  std::vector<EffectParams> effects;
  ASSERT_EQ(pal::ReadEffectFile(folder.engine() + "\\ffback\\fedit1.ffe", &effects), InputResult::kOk);
  EXPECT_EQ(effects, (std::vector<EffectParams>{{100, 200, 300}}));
  EXPECT_EQ(pal::ReadEffectFile(folder.engine() + "\\ffback\\big.ffe", &effects), InputResult::kBadFile);
  EXPECT_EQ(pal::ReadEffectFile(folder.engine() + "\\ffback\\none.ffe", &effects), InputResult::kNotFound);
  // The list still held the effect from the first file before the two failed reads, so a failure
  // empties it.
  EXPECT_TRUE(effects.empty());
}

class ForceFeedback : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend goes in before Input::Create, so that the input object finds the scripted stick
    // when it lists devices.
    pal::SetInputBackend(&backend);
    stick = backend.AddJoystick(pal::kDeviceTypeJoystick, pal::Guid{{7}});
    input = pal::Input::Create();
    ASSERT_NE(input, nullptr);
    device = Open(stick);
    ASSERT_NE(device, nullptr);
  }
  void TearDown() override {
    // The device goes while its backend is still installed. The global pointer is then cleared,
    // because the backend is a member of this fixture and dies with it.
    device.reset();
    pal::SetInputBackend(nullptr);
  }

  std::unique_ptr<pal::InputDevice> Open(const std::shared_ptr<pal::ScriptedJoystick>& joystick,
                                         pal::Access access = pal::Access::kExclusive) {
    for (const pal::DeviceInstance& d : input->EnumDevices()) {
      // Sticks are told apart by the model bytes they were added with, {7} for the fixture's own
      // and {8} for the one without rumble. If none matches, the result is null.
      if (d.product.bytes != joystick->desc.model.bytes) continue;
      std::unique_ptr<pal::InputDevice> made;
      EXPECT_EQ(input->CreateDevice(d.instance, &made), InputResult::kOk);
      // The access level is set before Acquire. Exclusive is the default here because effects
      // refuse to start under shared access.
      EXPECT_EQ(made->SetCooperativeLevel(nullptr, access, pal::Focus::kBackground), InputResult::kOk);
      EXPECT_EQ(made->Acquire(), InputResult::kOk);
      return made;
    }
    return nullptr;
  }

  std::unique_ptr<pal::Effect> Make(EffectParams params) {
    std::unique_ptr<pal::Effect> effect;
    // Effects are made on whatever device holds at the time, so a test that replaces device gets
    // later effects on the new one.
    EXPECT_EQ(device->CreateEffect(params, &effect), InputResult::kOk);
    return effect;
  }

  // Moves the clock and lets the device see it, as the game's poll does.
  void At(uint32_t now) {
    backend.now = now;
    EXPECT_EQ(device->Poll(), InputResult::kOk);
  }

  // Members are destroyed in reverse order, so the backend, declared first, outlives the input and
  // the stick that were made from it.
  pal::ScriptedInputBackend backend;
  std::shared_ptr<pal::ScriptedJoystick> stick;
  std::unique_ptr<pal::Input> input;
  std::unique_ptr<pal::InputDevice> device;
};

TEST_F(ForceFeedback, AnEffectPlaysForItsDurationTimesItsIterations) {
  std::unique_ptr<pal::Effect> kick = Make({30000, 8000, 400});
  ASSERT_EQ(kick->Start(1), InputResult::kOk);
  EXPECT_TRUE(kick->IsPlaying());
  At(399);
  // Each call records the time, the two motor strengths and the length asked for. The poll at 399
  // adds none, since the first call already covers all 400 ms.
  EXPECT_EQ(stick->rumbles, (std::vector<Rumble>{{0, 30000, 8000, 400}}));
  At(400);
  EXPECT_FALSE(kick->IsPlaying());
  EXPECT_EQ(stick->rumbles.back(), (Rumble{400, 0, 0, 0}));

  // Three times: longer than one hold, so it is renewed on the way.
  stick->rumbles.clear();
  // The clock is set directly, without a poll, so that the first call recorded is the one from
  // Start.
  backend.now = 1000;
  ASSERT_EQ(kick->Start(3), InputResult::kOk);
  // Three times 400 ms runs from 1000 to 2200, but one call holds for 1000 ms at most. At 1500
  // half of that is gone, so the rest is asked for: 2200 - 1500 = 700. That reaches the end, so
  // the poll at 2199 sends nothing, and at 2200 the motors are set to zero.
  At(1500);
  At(2199);
  At(2200);
  EXPECT_EQ(stick->rumbles,
            (std::vector<Rumble>{{1000, 30000, 8000, 1000}, {1500, 30000, 8000, 700}, {2200, 0, 0, 0}}));
  EXPECT_EQ(kick->Start(0), InputResult::kInvalidParam);
}

TEST_F(ForceFeedback, ALoopingEffectIsRenewedUntilStopped) {
  std::unique_ptr<pal::Effect> engine = Make({12000, 3000, 250});
  ASSERT_EQ(engine->Start(pal::kEffectInfinite), InputResult::kOk);
  // Renewal comes once half of the 1000 ms hold has passed: not at 499 but at 500, not at 900 (400
  // ms later) but at 1000.
  At(499);
  At(500);
  At(900);
  At(1000);
  backend.now = 1100;
  // Starting it again starts it over.
  ASSERT_EQ(engine->Start(pal::kEffectInfinite), InputResult::kOk);
  // The hold from 1100 ran out long before this poll, which sends one renewal and not one for each
  // that was missed.
  At(5000);
  EXPECT_TRUE(engine->IsPlaying());
  ASSERT_EQ(engine->Stop(), InputResult::kOk);
  EXPECT_FALSE(engine->IsPlaying());
  At(9000);
  EXPECT_EQ(stick->rumbles, (std::vector<Rumble>{{0, 12000, 3000, 1000},
                                                 {500, 12000, 3000, 1000},
                                                 {1000, 12000, 3000, 1000},
                                                 {1100, 12000, 3000, 1000},
                                                 {5000, 12000, 3000, 1000},
                                                 {5000, 0, 0, 0}}));
}

TEST_F(ForceFeedback, TheStrongestPlayingEffectDrivesEachMotor) {
  std::unique_ptr<pal::Effect> flight = Make({10000, 20000, 100});
  std::unique_ptr<pal::Effect> hit = Make({40000, 5000, 300});
  ASSERT_EQ(flight->Start(pal::kEffectInfinite), InputResult::kOk);
  backend.now = 100;
  // Each motor takes the larger strength on its own: 40000 from hit and 20000 from flight. The
  // call lasts just 300 ms because the mix changes when hit ends at 400; flight alone then gets a
  // full hold again.
  ASSERT_EQ(hit->Start(1), InputResult::kOk);
  At(399);
  At(400);
  EXPECT_EQ(
      stick->rumbles,
      (std::vector<Rumble>{{0, 10000, 20000, 1000}, {100, 40000, 20000, 300}, {400, 10000, 20000, 1000}}));
}

TEST_F(ForceFeedback, EffectsPlayOnlyWhileTheJoystickIsAcquiredExclusively) {
  std::unique_ptr<pal::Effect> engine = Make({12000, 3000, 250});
  ASSERT_EQ(engine->Start(pal::kEffectInfinite), InputResult::kOk);
  ASSERT_EQ(device->Unacquire(), InputResult::kOk);
  EXPECT_FALSE(engine->IsPlaying());
  EXPECT_EQ(stick->rumbles.back(), (Rumble{0, 0, 0, 0}));
  EXPECT_EQ(engine->Start(1), InputResult::kNotAcquired);
  ASSERT_EQ(device->Acquire(), InputResult::kOk);
  EXPECT_FALSE(engine->IsPlaying());
  // The two calls are the first start and the stop from Unacquire. The refused Start sent nothing,
  // and acquiring again does not resume the effect.
  EXPECT_EQ(stick->rumbles.size(), 2u);

  device = Open(stick, pal::Access::kShared);
  engine = Make({12000, 3000, 250});
  // The device is acquired, but shared, and that gives the same kNotAcquired as no acquisition at
  // all.
  EXPECT_EQ(engine->Start(1), InputResult::kNotAcquired);
}

TEST_F(ForceFeedback, DevicesThatCannotRumbleAndEffectsThatOutliveTheirDevice) {
  std::unique_ptr<pal::Effect> effect;
  EXPECT_EQ(device->CreateEffect({1, 1, 0}, &effect), InputResult::kInvalidParam);
  EXPECT_EQ(device->CreateEffect({1, 1, pal::kEffectMaxDurationMs + 1}, &effect), InputResult::kInvalidParam);

  auto quiet = backend.AddJoystick(pal::kDeviceTypeJoystick, pal::Guid{{8}});
  quiet->hasRumble = false;
  std::unique_ptr<pal::InputDevice> other = Open(quiet);
  EXPECT_EQ(other->CreateEffect({1, 1, 10}, &effect), InputResult::kUnsupported);
  std::unique_ptr<pal::InputDevice> keyboard;
  ASSERT_EQ(input->CreateDevice(pal::SystemKeyboardId(), &keyboard), InputResult::kOk);
  EXPECT_EQ(keyboard->CreateEffect({1, 1, 10}, &effect), InputResult::kUnsupported);
  // None of the refused calls above stored anything in effect.
  EXPECT_EQ(effect, nullptr);

  std::unique_ptr<pal::Effect> refused = Make({1, 1, 10});
  stick->refuseRumble = true;
  // When the stick itself turns the rumble down, Start reports it and the effect is not left
  // marked as playing.
  EXPECT_EQ(refused->Start(1), InputResult::kFailed);
  EXPECT_FALSE(refused->IsPlaying());
  stick->refuseRumble = false;

  // Releasing a playing effect stops it; an effect whose device is gone finds it so.
  std::unique_ptr<pal::Effect> kick = Make({500, 600, 100});
  ASSERT_EQ(kick->Start(1), InputResult::kOk);
  kick.reset();
  EXPECT_EQ(stick->rumbles.back(), (Rumble{0, 0, 0, 0}));
  std::unique_ptr<pal::Effect> orphan = Make({500, 600, 100});
  device.reset();
  // The effect must notice that its device is gone and answer kNotFound, for Stop as well as
  // Start, without reaching into the destroyed object.
  EXPECT_EQ(orphan->Start(1), InputResult::kNotFound);
  EXPECT_EQ(orphan->Stop(), InputResult::kNotFound);
}

}  // namespace
