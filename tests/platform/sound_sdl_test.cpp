// The SDL2 output: its device list, opening under the dummy driver, and no driver at all.
#include "platform/sound_sdl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sound.h"
#include "tests/support/scoped_env.h"

namespace {

using pal::SoundResult;

TEST(SoundSdl, DeviceListFromWhatSdlAnswers) {
  struct Case {
    // A scan holds the output count (-1 when unknown), the names, whether the default output
    // opens, and the driver's name.
    const char* name;
    pal::SdlOutputScan scan;
    std::vector<std::string> listed;  // descriptions after the entry without identity
  } cases[] = {
      {"two outputs", {2, {"Speakers", "Headphones"}, false, "alsa"}, {"Speakers", "Headphones"}},
      {"count unknown, default opens", {-1, {}, true, "pulseaudio"}, {"Default audio output"}},
      {"none listed, default opens", {0, {}, true, "pulseaudio"}, {"Default audio output"}},
      {"nothing opens", {0, {}, false, "alsa"}, {}},
      {"unknown count, nothing opens", {-1, {}, false, "alsa"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<pal::SoundDeviceInfo> list = pal::BuildSoundDeviceList(c.scan);
    // When nothing can be opened, the entry without identity is left out too, so an empty list
    // means no sound at all.
    if (c.listed.empty()) {
      EXPECT_TRUE(list.empty());
      continue;
    }
    ASSERT_EQ(list.size(), c.listed.size() + 1);
    EXPECT_FALSE(list[0].hasId);
    for (size_t i = 0; i < c.listed.size(); ++i) {
      EXPECT_TRUE(list[i + 1].hasId);
      // A listed identity must differ from a default-constructed one, or it could not be told from
      // an id nobody filled in.
      EXPECT_NE(list[i + 1].id.bytes, pal::SoundDeviceId().bytes);
      EXPECT_EQ(list[i + 1].description, c.listed[i]);
      EXPECT_EQ(list[i + 1].module, c.scan.driver);
    }
  }
}

TEST(SoundSdl, OutputsOfOneNameGetDifferentStableIdentities) {
  pal::SdlOutputScan scan{3, {"USB Audio", "USB Audio", "Speakers"}, false, "alsa"};
  std::vector<pal::SoundDeviceInfo> list = pal::BuildSoundDeviceList(scan);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_NE(list[1].id.bytes, list[2].id.bytes);
  // An output keeps its identity when another is unplugged.
  pal::SdlOutputScan later{1, {"Speakers"}, false, "alsa"};
  // "Speakers" moves from place 3 to place 1, so the identity cannot depend on the position in the
  // list.
  EXPECT_EQ(pal::BuildSoundDeviceList(later)[1].id.bytes, list[3].id.bytes);
}

TEST(SoundSdl, OpensUnderTheDummyDriverAndMixes) {
  // The variable is set before the first enumeration and, being declared first, is restored last,
  // after the buffer and then the device have been destroyed.
  vt_test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  std::vector<pal::SoundDeviceInfo> list = pal::EnumerateSoundDevices();
  ASSERT_GE(list.size(), 2u);
  EXPECT_FALSE(list[0].hasId);
  EXPECT_EQ(list[1].module, "dummy");
  std::unique_ptr<pal::SoundDevice> device;
  ASSERT_EQ(pal::CreateSoundDevice(&list[1].id, &device), SoundResult::kOk);
  pal::SoundBufferDesc desc;
  desc.flags = pal::kSoundCtrlVolume | pal::kSoundPreciseCursor;
  // One second of 16-bit stereo, 88,200 bytes. Looping keeps the cursor moving however late the
  // first poll comes.
  desc.bytes = 22050 * 4;
  desc.format = pal::PcmFormat(22050, 2, 16);
  std::unique_ptr<pal::SoundBuffer> buffer;
  ASSERT_EQ(device->CreateBuffer(desc, &buffer), SoundResult::kOk);
  ASSERT_EQ(buffer->Play(pal::kSoundPlayLooping), SoundResult::kOk);
  // The output's own thread moves the cursor; a generous bound only ends a hung test.
  uint32_t play = 0, write = 0;
  for (int i = 0; i < 1000 && play == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), SoundResult::kOk);
  }
  EXPECT_GT(play, 0u);
  // A stereo frame is 2 x 2 bytes, so a cursor that is no multiple of 4 would split one.
  EXPECT_EQ(play % 4, 0u);
}

TEST(SoundSdl, WithoutADriverTheListIsEmpty) {
  vt_test::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  EXPECT_TRUE(pal::EnumerateSoundDevices().empty());
  std::unique_ptr<pal::SoundDevice> device;
  // Null asks for the default output. Without a driver the refusal is kNoDriver, the same result
  // an unknown identity gets from the virtual driver.
  EXPECT_EQ(pal::CreateSoundDevice(nullptr, &device), SoundResult::kNoDriver);
}

}  // namespace
