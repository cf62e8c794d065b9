// Music streaming on the virtual output: passes driven by the test over Layer II tracks that
// twolame makes at test time; and the running thread against callers on two threads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/sound/music_stream.h"
#include "core/sound/mp2_stream.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/child_process.h"

namespace {

using vt_test::SoundFixture;

// Most tests stop the streaming thread and call MusicStreamPass themselves, so progress is counted
// in passes and not in time. Requests such as PlayMusicTrack only take effect in a pass, which is
// why nearly every request below is followed by one.
class MusicStream : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    ASSERT_EQ(access("/usr/bin/twolame", X_OK), 0) << "twolame is needed: run scripts/install-deps";
    // Both tracks are 128 kbit/s stereo. The third also carries a CRC in each frame (-p), without
    // which the decoder could not notice the damaged bits.
    PutIn("Music\\a.tws", Track("a", 1000, {"-b", "128", "-m", "s"}));
    PutIn("Music\\b.tws", Track("b", 500, {"-b", "128", "-m", "s"}));
    PutIn("Music\\crc.tws", Damaged(Track("crc", 700, {"-b", "128", "-m", "s", "-p"})));
  }
  // Repeat goes off first, so that the stop is not followed by a new start. The last pass runs
  // only when the test drives the passes; otherwise that is the thread's work.
  void TearDown() override {
    SetMusicRepeat(0);
    RequestMusicRelease();
    StopMusic();
    if (!threadRunning) MusicStreamPass();  // lets go of the stream
    SoundFixture::TearDown();
  }
  // Opens the system and, unless the thread is wanted, ends it so that the test drives the passes.
  void OpenMusic(bool keepThread = false) {
    Open();
    SoundSystem.musicEnabled = 1;
    // Clears repeat and any request still standing, so each test starts from silence. The pass at
    // the end carries the release and stop out.
    SetMusicRepeat(0);
    RequestMusicRelease();
    StopMusic();
    threadRunning = keepThread;
    if (!keepThread) {
      // The flag is cleared before the join, because the thread runs until it sees it. After the
      // join, passes on the test's thread have no rival.
      SoundSystem.music.run = 0;
      SoundSystem.musicThread.Join();
    }
    MusicStreamPass();
  }
  // Writes half a second of tone as a WAV file, has twolame encode it and returns the encoded
  // bytes. A failed encoder marks the test failed but does not end it here.
  std::string Track(const std::string& name, double frequency, std::vector<std::string> options) {
    CWavSignalSpec spec;
    spec.rate = 44100;
    spec.channels = 2;
    spec.seconds = 0.5;
    spec.frequency = frequency;
    dir.WriteFile(name + ".wav", BuildWavFile(spec));
    options.push_back(dir.Native(name + ".wav"));
    options.push_back(dir.Native(name + ".mp2"));
    vt_test::ChildProcess encoder;
    EXPECT_TRUE(encoder.Start("/usr/bin/twolame", options));
    EXPECT_EQ(encoder.Wait(60), 0);
    return dir.ReadFile(name + ".mp2");
  }
  // The fifth frame's allocation bits flipped under its CRC.
  static std::string Damaged(std::string bytes) {
    size_t at = 0;
    // A Layer II frame of 128 kbit/s at 44.1 kHz takes 144 * 128000 / 44100 = 417.96 bytes, so
    // frames have 417 bytes, or 418 when the padding bit in the third header byte is set. Four
    // steps lead to the fifth frame.
    for (int frame = 0; frame < 4; ++frame) at += (bytes[at + 2] & 0x02) ? 418 : 417;
    // The header takes 4 bytes and the CRC 2, so offset 6 is the first byte of the bit allocation.
    // The frame header stays intact and the decoder keeps its place in the stream.
    bytes[at + 6] ^= 0x40;
    return bytes;
  }
  // The cast relies on the music channel holding nothing but a Layer II stream. Without a channel
  // or a stream the result is null.
  CMp2Stream* Playing() const {
    return SoundSystem.musicChannel ? static_cast<CMp2Stream*>(SoundSystem.musicChannel->sample) : nullptr;
  }
  // Passes with the output running until the music stops; the passes taken, or -1.
  int PlayToTheEnd(std::vector<int16_t>* output = nullptr) {
    // Each round lets the pass fill the ring before the output reads from it. The bound turns a
    // stalled track into a result of -1 instead of an endless loop.
    for (int pass = 0; pass < 2000; ++pass) {
      MusicStreamPass();
      std::vector<int16_t> mixed = driver.Render(256);
      if (output) output->insert(output->end(), mixed.begin(), mixed.end());
      if (!IsMusicPlaying()) return pass;
    }
    return -1;
  }
  bool threadRunning = false;
};

TEST_F(MusicStream, ATrackStartsWithinOnePassAndANewOneFadesTheOldFirst) {
  OpenMusic();
  ASSERT_EQ(PlayMusicTrack("Music\\a.tws", 0), 1);
  MusicStreamPass();
  ASSERT_EQ(IsMusicPlaying(), 1);
  ASSERT_NE(Playing(), nullptr);
  EXPECT_STREQ(Playing()->name.c_str(), "Music\\a.tws");
  EXPECT_EQ(SoundSystem.musicChannel->rate, 44100u) << "the ring plays at the stream's rate";
  // 529,200 bytes are three seconds of 16-bit stereo at four bytes a frame.
  EXPECT_EQ(SoundSystem.musicRingBytes, 44100u * 12);
  PlayMusicTrack("Music\\b.tws", 0);
  int passes = 0;
  // Both the name and the playing state are asked for, since the old track still plays during its
  // fade. The limit of 400 passes ends the loop if the new track never comes.
  while (passes < 400 && !(Playing() && strcmp(Playing()->name.c_str(), "Music\\b.tws") == 0 && IsMusicPlaying())) {
    MusicStreamPass();
    ++passes;
  }
  // The fade alone takes 128 passes; the few allowed above that are for the change of track.
  EXPECT_GE(passes, 128);
  EXPECT_LE(passes, 131);
}

TEST_F(MusicStream, ReleaseThenStopIsSilentUntilTheNextRequest) {
  OpenMusic();
  PlayMusicTrack("Music\\a.tws", 0);
  MusicStreamPass();
  RequestMusicRelease();
  StopMusic();
  // Passes beyond the first would show a released track coming back.
  for (int i = 0; i < 5; ++i) MusicStreamPass();
  EXPECT_EQ(IsMusicPlaying(), 0);
  EXPECT_EQ(Playing(), nullptr);
  PlayMusicTrack("Music\\b.tws", 0);
  MusicStreamPass();
  EXPECT_EQ(IsMusicPlaying(), 1);
}

TEST_F(MusicStream, RepeatRestartsFileTracksButAMemoryTrackPlaysOnce) {
  OpenMusic();
  SetMusicRepeat(1);
  // The second argument of 1 asks for a track held in memory. It ends for good although repeat is
  // on.
  ASSERT_EQ(PlayMusicTrack("Music\\a.tws", 1), 1);
  MusicStreamPass();
  ASSERT_EQ(IsMusicPlaying(), 1);
  EXPECT_STREQ(Playing()->name.c_str(), "") << "a memory track has no name";
  ASSERT_GE(PlayToTheEnd(), 0);
  for (int i = 0; i < 3; ++i) MusicStreamPass();
  EXPECT_EQ(IsMusicPlaying(), 0);
  PlayMusicTrack("Music\\a.tws", 0);
  MusicStreamPass();
  ASSERT_GE(PlayToTheEnd(), 0);
  // PlayToTheEnd returns as soon as the track has stopped, so the restart is seen only after one
  // more pass.
  MusicStreamPass();
  EXPECT_EQ(IsMusicPlaying(), 1) << "a file track with repeat starts again";
}

TEST_F(MusicStream, WithoutRepeatATrackStaysStoppedAtItsEndAndAfterAFade) {
  OpenMusic();
  PlayMusicTrack("Music\\a.tws", 0);
  MusicStreamPass();
  ASSERT_GE(PlayToTheEnd(), 0);
  for (int i = 0; i < 3; ++i) MusicStreamPass();
  EXPECT_EQ(IsMusicPlaying(), 0);
  PlayMusicTrack("Music\\b.tws", 0);
  MusicStreamPass();
  ASSERT_EQ(IsMusicPlaying(), 1);
  FadeOutMusic();
  // More than the 128 passes of a whole fade, so the track has to be stopped by now and not just
  // quiet.
  for (int i = 0; i < 140; ++i) MusicStreamPass();
  EXPECT_EQ(IsMusicPlaying(), 0);
  EXPECT_EQ(IsMusicFading(), 0);
}

TEST_F(MusicStream, DisabledMusicForgetsARequest) {
  OpenMusic();
  SoundSystem.musicEnabled = 0;
  PlayMusicTrack("Music\\a.tws", 0);
  // The pass drops the request while music is off, so switching it on again finds nothing to play.
  MusicStreamPass();
  SoundSystem.musicEnabled = 1;
  MusicStreamPass();
  EXPECT_EQ(IsMusicPlaying(), 0);
}

// The 1 kHz tone of a 44.1 kHz track keeps its pitch on the 22,050 Hz output; a frame dropped for
// its CRC costs silence, not a stall.
TEST_F(MusicStream, TheToneKeepsItsFrequencyAndADroppedFrameDoesNotStall) {
  OpenMusic();
  PlayMusicTrack("Music\\a.tws", 0);
  std::vector<int16_t> out;
  ASSERT_GE(PlayToTheEnd(&out), 0);
  // Rising zero crossings of the left channel over a steady stretch of 0.2 s.
  const size_t from = 2 * 22050 / 10, frames = 22050 / 5;
  ASSERT_GT(out.size(), 2 * (from + frames));
  int crossings = 0;
  for (size_t f = from; f + 1 < from + frames; ++f)
    if (out[2 * f] < 0 && out[2 * f + 2] >= 0) ++crossings;
  // A 1 kHz tone crosses upwards 200 times in 0.2 s, so the tolerance of 30 Hz is six crossings.
  EXPECT_NEAR(crossings / 0.2, 1000.0, 30.0);
  PlayMusicTrack("Music\\crc.tws", 1);
  EXPECT_GE(PlayToTheEnd(), 0) << "the damaged track reaches its end";
}

TEST_F(MusicStream, CallersOnTwoThreadsAgainstTheRunningThreadAndAPromptClose) {
  OpenMusic(true);
  std::atomic<bool> stop{false};
  auto caller = [&stop](int which) {
    // The uneven divisors mix the orders of play, release and stop, and i % 2 switches between
    // file and memory tracks. The callers check no result: the test is that nothing hangs or
    // crashes.
    for (int i = 0; !stop; ++i) {
      if (i % 3 == 0) PlayMusicTrack(which ? "Music\\a.tws" : "Music\\b.tws", i % 2);
      if (i % 5 == 0) RequestMusicRelease();
      if (i % 7 == 0) StopMusic();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  std::thread first(caller, 0), second(caller, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  stop = true;
  first.join();
  second.join();
  const auto start = std::chrono::steady_clock::now();
  // Closes while the thread may still be in the middle of a track; it has to end within two
  // seconds.
  CloseSoundSystem();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  threadRunning = true;
}

}  // namespace
