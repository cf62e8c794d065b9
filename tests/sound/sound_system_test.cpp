// The sound system on the virtual output: opening and refusing, the volume table, the one-shot
// and loop limits, 3D placement, the 3D switch, and levels and pans measured on the mix.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "sound/sound_play.h"
#include "tests/sound/sound_fixture.h"

namespace {

using vt_test::CSoundTestObject;
using vt_test::SoundFixture;
using vt_test::Tone;

// Drives the sound system against a virtual output driver and reads the results back from channel
// buffers or from the rendered mix. Tests put their files first, then open the system, play
// through PlaySample or PlayObjectLoopSound, and call UpdateSoundChannels where placement or the
// end of a loop matters. Nearly all state sits in the global SoundSystem, so teardown has to stop
// the channels before samples and objects go away. Volumes pass through integer arithmetic into
// SoundVolumeTable, which is why expected values are written as table indexes. The id below marks
// objects whose sounds get a 3D divisor and a fall-off rule of their own.
constexpr uint32_t kExplosion = 0x20401;

class SoundSystemTest : public SoundFixture {
 protected:
  // A sample of its own name from the archive.
  CSoundSample* Sample(const char* name) {
    CSoundSample* sample = GetSoundSample(name);
    EXPECT_NE(sample, nullptr) << name;
    // The reference taken by GetSoundSample is kept here and released in TearDown, so a name asked
    // for twice is listed and released twice.
    held.push_back(sample);
    return sample;
  }
  // Channels stop first because they may still be playing the samples released next; the base
  // fixture comes last.
  void TearDown() override {
    StopSoundChannels();
    for (CSoundSample* s : held) s->Release();
    SoundFixture::TearDown();
  }
  // Reads the level back from the buffer in hundredths of a decibel: 0 is full level and -10000 is
  // silence.
  static int32_t VolumeOf(const CSoundChannel& channel) {
    int32_t volume = 0;
    channel.buffer->GetVolume(&volume);
    return volume;
  }
  // Needs a channel with a 3D buffer; tests check buffer3D first where it could be null.
  static pal::SoundVector PositionOf(const CSoundChannel& channel) {
    pal::Sound3DParams params;
    channel.buffer3D->GetAll(&params);
    return params.position;
  }
  // Objects outlive the channels that hold them: the fixture stops every channel first.
  CSoundTestObject& NewObject(uint32_t classId = 0x1) { return objects.emplace_back(classId); }
  std::vector<CSoundSample*> held;
  // A deque keeps its elements in place when it grows, so references handed out by NewObject and
  // pointers held by channels stay valid.
  std::deque<CSoundTestObject> objects;
};

TEST_F(SoundSystemTest, OpensAt22050And44100AndRefuses48000) {
  PutStandardSounds(22050);
  Put("x.wav", "");
  Mount();
  struct Case {
    uint32_t rate;
    int opens;
  } cases[] = {{22050, 1}, {44100, 1}, {48000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(ProbeSound3D(nullptr, 2, c.rate), c.opens);
    EXPECT_EQ(StartSoundSystem(nullptr, c.rate, 1), c.opens);
    EXPECT_EQ(IsSoundSystemOpen(), c.opens);
    if (c.opens) {
      EXPECT_EQ(SoundSystem.mixingRate, c.rate);
      EXPECT_EQ(SoundSystem.setting3D, 1);
      EXPECT_EQ(SoundSystem.stateFlags & kSound3DInUse, kSound3DInUse);
      ASSERT_NE(SoundSystem.musicChannel, nullptr);
      // The size follows the rate: 264,600 at 22,050 and 529,200 at 44,100.
      EXPECT_EQ(SoundSystem.musicChannel->bufferSize, c.rate * 12);
      EXPECT_EQ(SoundSystem.oneShotLimit, 20);
      EXPECT_EQ(SoundSystem.loopLimit, 8);
    }
    // Also called after the refused rate, where there is nothing to close. Each round must start
    // from a closed system.
    CloseSoundSystemIfOpen();
    EXPECT_EQ(IsSoundSystemOpen(), 0);
    EXPECT_FALSE(SoundSystem.musicThread.IsStarted()) << "closing ends the music thread";
  }
}

TEST_F(SoundSystemTest, DevicesThatCannotServeLeaveTheSystemClosedAndSilent) {
  PutStandardSounds();
  Mount();
  struct Case {
    const char* what;
    void (*fault)(pal::SoundFaults&);
  } cases[] = {
      {"no device", [](pal::SoundFaults& f) { f.deviceCount = 0; }},
      {"no stereo primary", [](pal::SoundFaults& f) { f.capsWithoutStereo = true; }},
      {"no 16-bit primary", [](pal::SoundFaults& f) { f.capsWithout16Bit = true; }},
      {"an emulated driver", [](pal::SoundFaults& f) { f.capsEmulated = true; }},
      {"refused cooperative level", [](pal::SoundFaults& f) { f.failCooperativeLevel = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Faults stay set in the driver, so they are cleared to leave only the one under test.
    driver.faults() = pal::SoundFaults();
    c.fault(driver.faults());
    EXPECT_EQ(InitSoundSystem(nullptr, 2, 22050, 0), 0);
    EXPECT_EQ(IsSoundSystemOpen(), 0);
  }
  driver.faults() = pal::SoundFaults();
  driver.faults().deviceCount = 0;
  EXPECT_EQ(ProbeSound3D(nullptr, 2, 22050), 0);
  CSoundTestObject& object = NewObject();
  // Never loaded; it only has to be a non-null sample for the calls on a closed system.
  CSoundSample standIn("none");
  EXPECT_EQ(PlaySample(&object, &standIn, 0, 0, 255), 1) << "closed: nothing to do";
  // Unlike PlaySample, a loop request on a closed system reports 0.
  EXPECT_EQ(PlayObjectLoopSound(&object, &standIn, 255, 100), 0);
  EXPECT_EQ(SetSound3D(1), 0) << "3D was never available";
  UpdateSoundChannels();
  StopSoundChannels();
  FreeSoundChannels();
  EXPECT_EQ(SoundSystem.oneShots.GetSize(), 0);
  // The default sound was put and mounted above, so the null comes from the missing rate and not
  // from a missing file.
  EXPECT_EQ(GetSoundSample("Default\\Default.wav"), nullptr) << "no mixing rate after a failed open";
}

TEST_F(SoundSystemTest, TheVolumeTableAndItsRanks) {
  BuildSoundVolumeTables();
  const struct {
    int index;
    int32_t attenuation;
  } table[] = {{0, -10000}, {1, -9840}, {49, -2160}, {50, -2000}, {127, -1230}, {250, 0}, {251, 0}, {255, 0}};
  // Up to index 50 each step adds 160, as in -10000 + 49 * 160 = -2160. From there each step adds
  // 10, as in -2000 + 77 * 10 = -1230, until 250 reaches 0.
  for (const auto& t : table) EXPECT_EQ(SoundVolumeTable[t.index], t.attenuation) << t.index;
  // The rank table turns the volume table around: it is indexed by the attenuation without its
  // sign and gives back the volume index.
  EXPECT_EQ(SoundVolumeRank[0], 255) << "the last index holding 0 wins";
  EXPECT_EQ(SoundVolumeRank[1230], 127);
  EXPECT_EQ(SoundVolumeRank[2160], 49);
  // The volume table goes from -2160 at index 49 to -2320 at index 48, so nothing in it equals
  // -2165.
  EXPECT_EQ(SoundVolumeRank[2165], 0) << "an attenuation the table does not hold";
  EXPECT_EQ(SoundVolumeRank[10000], -10000) << "silence ranks below every level";
}

TEST_F(SoundSystemTest, LevelsOfTheVolumeAndMainVolume) {
  Open();
  CSoundSample* beep = Sample("Default\\Default.wav");
  struct Case {
    int volume;
    int32_t attenuation;
  } cases[] = {{255, 0}, {128, -1230}, {0, -10000}};
  for (const Case& c : cases) {
    ASSERT_EQ(PlaySample(nullptr, beep, 0, 0, c.volume), 1);
    // A new one-shot goes to the end of the list, so the last entry is the one just played. Volume
    // 128 becomes 128 * 255 / 256 = 127 under the main volume, and table entry 127 is -1230.
    EXPECT_EQ(VolumeOf(*SoundSystem.oneShots[SoundSystem.oneShots.GetSize() - 1]), c.attenuation) << c.volume;
  }
}

TEST_F(SoundSystemTest, AtTheLimitOnlyALouderSoundReplacesTheFirstQuietest) {
  Open();
  CSoundSample* beep = Sample("Default\\Default.wav");
  // Fills all 20 places, with two equally quiet sounds at indexes 7 and 12 so that the choice
  // between equals can be seen.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(PlaySample(nullptr, beep, 0, 0, i == 7 || i == 12 ? 64 : 200), 1);
  CSoundChannel* eighth = SoundSystem.oneShots[8];
  CSoundChannel* twelfth = SoundSystem.oneShots[12];

  // 64 * 255 / 256 gives index 63, the same as the two quiet channels. An equal rank does not push
  // a sound out.
  EXPECT_EQ(PlaySample(nullptr, beep, 0, 0, 64), 0) << "a level equal to the quietest's rank";
  EXPECT_EQ(SoundSystem.oneShots.GetSize(), 20);
  EXPECT_EQ(PlaySample(nullptr, beep, 0, 0, 100), 1);
  EXPECT_EQ(SoundSystem.oneShots.GetSize(), 20);
  // Index 7 was removed, so the channel from index 8 moved down to 7 and the one from 12 to 11;
  // the new sound went to the end.
  EXPECT_EQ(SoundSystem.oneShots[7], eighth) << "the first quietest left and later ones moved down";
  EXPECT_EQ(SoundSystem.oneShots[11], twelfth) << "the second quietest stays";

  SoundSystem.oneShots[3]->SetAttenuation(-10000);
  CSoundChannel* fourth = SoundSystem.oneShots[4];
  // Volume 2 comes to index 1, far below the 63 of the quietest audible channel, so only the
  // silenced one, ranked -10000, can give way.
  EXPECT_EQ(PlaySample(nullptr, beep, 0, 0, 2), 1) << "a silent channel gives way to any sound";
  EXPECT_EQ(SoundSystem.oneShots[3], fourth);
}

TEST_F(SoundSystemTest, LoopsPerObjectPerSampleAndTheLimit) {
  for (int i = 0; i < 10; ++i) Put("loop" + std::to_string(i) + ".wav", BuildWavFile(Tone(22050)));
  Open();
  CSoundSample* engine = Sample("loop0.wav");
  CSoundTestObject &a = NewObject(), &b = NewObject(), &c = NewObject();
  EXPECT_EQ(PlayObjectLoopSound(&a, engine, 255, 100), 1);
  // The repeated request still returns 1: the loop is already running, which counts as success.
  EXPECT_EQ(PlayObjectLoopSound(&a, engine, 255, 100), 1);
  EXPECT_EQ(SoundSystem.loops.GetSize(), 1) << "one object never loops a sample twice";
  EXPECT_EQ(PlayObjectLoopSound(&b, engine, 255, 100), 1);
  // A third object gets 1 as well although no channel is started, so the result alone does not
  // tell whether a loop plays.
  EXPECT_EQ(PlayObjectLoopSound(&c, engine, 255, 100), 1);
  EXPECT_EQ(SoundSystem.loops.GetSize(), 2) << "no sample loops on more than two channels";
  EXPECT_EQ(PlayObjectLoopSound(nullptr, engine, 255, 100), 0);
  EXPECT_EQ(PlayObjectLoopSound(&a, nullptr, 255, 100), 0);

  // Two loops are running already, so samples 1 to 6 fill the limit of eight. Requests 7 to 9
  // return 1 and start nothing.
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(PlayObjectLoopSound(&a, Sample(("loop" + std::to_string(i) + ".wav").c_str()), 255, 100), 1);
  }
  EXPECT_EQ(SoundSystem.loops.GetSize(), 8) << "the ninth and tenth asked for nothing";
  // One reference is the object's own. The other seven come from loop0 and samples 1 to 6; the
  // eighth loop belongs to b.
  EXPECT_EQ(a.GetRefCount(), 1 + 7) << "each of its loops holds the object";
}

TEST_F(SoundSystemTest, ALoopLastsWhileItsObjectLivesIsNearAndKeepsItsEvent) {
  Open();
  CSoundTestObject &near = NewObject(), &far = NewObject(), &quiet = NewObject(), &dying = NewObject();
  // The two distances sit on either side of the limit: a loop is kept at 31 and dropped at 32.
  near.At(31, 0);
  far.At(32, 0);
  quiet.At(1, 1);
  dying.At(2, 2);
  CSoundTestObject* loopers[] = {&near, &far, &quiet, &dying};
  int n = 0;
  for (CSoundTestObject* o : loopers) {
    // The quiet object is near and alive, so only the missing event can end its loop.
    if (o != &quiet) o->TriggerSoundEvent(0x10);
    // Each loops a name of its own (the default sound) so that the two-channel rule stays out.
    ASSERT_EQ(PlayObjectLoopSound(o, Sample(("own" + std::to_string(n++) + ".wav").c_str()), 255, 100), 1);
  }
  dying.Die();
  // A single update has to drop three loops, each for a different reason, which also tests removal
  // while the list is being walked.
  UpdateSoundChannels();
  ASSERT_EQ(SoundSystem.loops.GetSize(), 1);
  EXPECT_EQ(SoundSystem.loops[0]->object, &near);
  // FX 255 x 100 / 100 x main 255 / 256 without 3D.
  EXPECT_EQ(VolumeOf(*SoundSystem.loops[0]), SoundVolumeTable[254]);
  int32_t pan = 0;
  SoundSystem.loops[0]->buffer->GetPan(&pan);
  EXPECT_EQ(pan, 256 * 31) << "to the right of a listener facing up the map";
  EXPECT_EQ(SoundSystem.soundTick, 1u);
}

TEST_F(SoundSystemTest, ThreeDPositionsTurnWithTheListenerAndUseTheirDivisors) {
  Open(22050, 1);
  CSoundSample* beep = Sample("Default\\Default.wav");
  SoundSystem.listenerHeading = 64;
  // The first two ids differ only in bit 0x20000, and that is enough to change the divisor from 3
  // to 12.
  CSoundTestObject &explosion = NewObject(kExplosion), &shot = NewObject(0x401), &engine = NewObject();
  explosion.At(10, 0);
  shot.At(10, 0);
  engine.At(10, 0);
  // Without this event the update below would drop the loop before its position could be read.
  engine.TriggerSoundEvent(0x10);
  ASSERT_EQ(PlaySample(&explosion, beep, 0, 0, 255), 1);
  ASSERT_EQ(PlaySample(&shot, beep, 0, 0, 255), 1);
  ASSERT_EQ(PlayObjectLoopSound(&engine, beep, 255, 100), 1);
  ASSERT_NE(SoundSystem.oneShots[0]->buffer3D, nullptr);
  EXPECT_FLOAT_EQ(PositionOf(*SoundSystem.oneShots[0]).z, 1000.0f) << "far off until the first update";
  // The positions are worked out here; until then a one-shot keeps the far-off place it started
  // with.
  UpdateSoundChannels();
  struct Case {
    CSoundChannel* channel;
    float divisor;
  } cases[] = {
      {SoundSystem.oneShots[0], 12.0f}, {SoundSystem.oneShots[1], 3.0f}, {SoundSystem.loops[0], 4.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.divisor);
    pal::SoundVector p = PositionOf(*c.channel);
    // Heading 64: the object ten units along x lies behind the listener.
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    // All three objects stand on the same spot, so only the divisor moves them: -10 / 12 = -0.83,
    // -10 / 3 = -3.33 and -10 / 4.5 = -2.22.
    EXPECT_NEAR(p.z, -10.0f / c.divisor, 1e-4f);
  }
  // 255 * 100 / 60 = 425, and 425 * 255 / 256 = 423, which is past the end of the table and is
  // held at full level.
  EXPECT_EQ(VolumeOf(*SoundSystem.loops[0]), 0) << "FX x percent / 60 x main / 256 clamps to full level";
}

TEST_F(SoundSystemTest, AStereoOneShotHasNo3DAndNoFallOff) {
  Put("stereo.wav", BuildWavFile(Tone(22050, 2)));
  Open(22050, 1);
  CSoundSample* stereo = Sample("stereo.wav");
  CSoundTestObject& far = NewObject();
  far.At(60, 60);
  ASSERT_EQ(PlaySample(&far, stereo, 100, 200, 255), 1);
  const CSoundChannel& channel = *SoundSystem.oneShots[0];
  EXPECT_EQ(channel.buffer3D, nullptr);
  EXPECT_EQ(VolumeOf(channel), 0);
  int32_t pan = 0;
  channel.buffer->GetPan(&pan);
  // The pan is the right value less the left, times 32: (200 - 100) * 32 = 3200, to the right. The
  // object's own place has no part in it.
  EXPECT_EQ(pan, 100 * 32);
}

TEST_F(SoundSystemTest, WithoutThreeDPositionedSoundsFallOffAndExplosionsDoNot) {
  Open();
  CSoundSample* beep = Sample("Default\\Default.wav");
  CSoundTestObject &near = NewObject(), &mid = NewObject(), &explosion = NewObject(kExplosion);
  near.At(0, 0);
  mid.At(16, 8);  // d = 16 + 8 / 2 = 20
  explosion.At(60, 60);
  ASSERT_EQ(PlaySample(&near, beep, 0, 0, 200), 1);
  ASSERT_EQ(PlaySample(&mid, beep, 0, 0, 200), 1);
  ASSERT_EQ(PlaySample(&explosion, beep, 0, 0, 200), 1);
  // At distance 0 a positioned sound asked for at 200 counts as 100, giving index 99.
  EXPECT_EQ(VolumeOf(*SoundSystem.oneShots[0]), SoundVolumeTable[255 * 100 / 256]);
  // 100 * 20 / 64 is 31 in whole numbers, so 69 is left and the index is 68.
  EXPECT_EQ(VolumeOf(*SoundSystem.oneShots[1]), SoundVolumeTable[255 * (100 - 100 * 20 / 64) / 256]);
  // The explosion keeps two thirds of its volume at any distance: 200 * 2 / 3 = 133, index 132.
  // With the fall-off used above it would be silent this far away.
  EXPECT_EQ(VolumeOf(*SoundSystem.oneShots[2]), SoundVolumeTable[255 * (200 * 2 / 3) / 256]);
}

TEST_F(SoundSystemTest, SwitchingThreeDRebuildsTheAmbientLoops) {
  Open(22050, 1);
  ASSERT_EQ(StartSoundSystem(nullptr, 22050, 0), 1) << "reopened without 3D";
  EXPECT_EQ(ProbeSound3D(nullptr, 2, 22050), 1) << "a probe leaves an open system as it is";
  EXPECT_EQ(IsSoundSystemOpen(), 1);
  ASSERT_NE(SoundSystem.rainLoop, nullptr);
  EXPECT_EQ(SoundSystem.rainLoop->buffer3D, nullptr);
  EXPECT_EQ(SoundSystem.setting3D, 0);

  EXPECT_EQ(SetSound3D(1), 1);
  EXPECT_EQ(SoundSystem.stateFlags & kSound3DInUse, kSound3DInUse);
  // The switch builds the loops anew, so they are read from SoundSystem again after each call and
  // no pointer is kept across it.
  ASSERT_NE(SoundSystem.rainLoop, nullptr);
  ASSERT_NE(SoundSystem.rainLoop->buffer3D, nullptr);
  pal::SoundVector rain = PositionOf(*SoundSystem.rainLoop);
  EXPECT_FLOAT_EQ(rain.y, -2.0f);
  EXPECT_FLOAT_EQ(rain.z, 3.0f);
  EXPECT_FLOAT_EQ(PositionOf(*SoundSystem.windLoop).z, 3.0f);
  EXPECT_EQ(SoundSystem.rainLoop->sample, nullptr) << "the buffer holds the data";

  EXPECT_EQ(SetSound3D(0), 1);
  EXPECT_EQ(SoundSystem.stateFlags & kSound3DInUse, 0u);
  EXPECT_EQ(SoundSystem.setting3D, 0);
  EXPECT_EQ(SoundSystem.rainLoop->buffer3D, nullptr);
}

// Samples are interleaved, so channel 0 (left) takes the even indexes and channel 1 (right) the
// odd ones. An empty mix gives 0 instead of a division by zero.
double Rms(const std::vector<int16_t>& stereo, int channel) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = channel; i < stereo.size(); i += 2, ++n) sum += double(stereo[i]) * stereo[i];
  return n ? std::sqrt(sum / n) : 0;
}

TEST_F(SoundSystemTest, LevelsAndPansMeasuredOnTheOutput) {
  Put("long.wav", BuildWavFile(Tone(22050, 1, 1.0, 0.5)));
  Open();
  CSoundSample* tone = Sample("long.wav");
  ASSERT_EQ(PlaySample(nullptr, tone, 0, 0, 255), 1);
  const std::vector<int16_t> full = driver.Render(2048);
  // Stops the first tone so that the second render holds the quieter one alone.
  StopSoundChannels();
  ASSERT_EQ(PlaySample(nullptr, tone, 0, 0, 128), 1);
  const std::vector<int16_t> quieter = driver.Render(2048);
  StopSoundChannels();
  // Guards the ratio below, which would mean nothing if the output were silent.
  ASSERT_GT(Rms(full, 0), 1000.0);
  // Volume 128 plays at -1230 hundredths of a decibel, an amplitude factor of 10 ^ -0.615, or
  // about 0.243.
  EXPECT_NEAR(Rms(quieter, 0) / Rms(full, 0), std::pow(10.0, -1230 / 2000.0), 0.02) << "-12.3 dB";

  ASSERT_EQ(PlaySample(nullptr, tone, 0, 255, 255), 1);
  const std::vector<int16_t> right = driver.Render(2048);
  EXPECT_LT(Rms(right, 0), Rms(right, 1) / 4) << "the pan of the ears' difference leans right";
}

}  // namespace
