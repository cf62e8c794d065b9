// The sound device on the virtual clock: cursors, locks, levels, 3D, lost buffers and faults.
#include "platform/sound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/sound_virtual.h"
#include "tests/support/temp_folder.h"

namespace {

using pal::SoundResult;

// The flat buffers of these tests. They ask for pan, volume and frequency control, because a
// setter whose control was not requested is refused with kControlUnavailable.
constexpr uint32_t kPlain = pal::kSoundCtrlPan | pal::kSoundCtrlVolume | pal::kSoundCtrlFrequency |
                            pal::kSoundPreciseCursor | pal::kSoundSoftware;
// The positioned buffers. Pan is left out, as the left and right levels follow from the position;
// such buffers must be mono.
constexpr uint32_t kPlaced =
    pal::kSoundCtrl3D | pal::kSoundCtrlFrequency | pal::kSoundCtrlVolume | pal::kSoundSoftware;

// A virtual output at one rate with its device open.
struct Rig {
  // The second driver argument is the period in frames by which the write cursor runs ahead of the
  // play cursor. The driver must be registered before the device is created, as creation goes
  // through the registered one. The registration is global, so two rigs must not overlap.
  explicit Rig(uint32_t rate = 22050) : driver(rate, 512) {
    pal::SetSoundDriver(&driver);
    EXPECT_EQ(pal::CreateSoundDevice(nullptr, &device), SoundResult::kOk);
  }
  ~Rig() {
    // The device goes while its driver is still registered. Left to member destruction, it would
    // go after the body, when the registration is already cleared. Tests declare their buffers
    // after the rig, so those are released earlier still.
    device.reset();
    pal::SetSoundDriver(nullptr);
  }

  std::unique_ptr<pal::SoundBuffer> Create(uint32_t flags, uint32_t rate, uint16_t channels, uint32_t bytes,
                                           SoundResult* result) {
    pal::SoundBufferDesc desc;
    desc.flags = flags;
    desc.bytes = bytes;
    desc.format = pal::PcmFormat(rate, channels, 16);
    std::unique_ptr<pal::SoundBuffer> buffer;
    *result = device->CreateBuffer(desc, &buffer);
    // Success and a non-null buffer must come together, whichever result the caller expects. This
    // check therefore also covers the tests that provoke failures.
    EXPECT_EQ(buffer != nullptr, Succeeded(*result));
    return buffer;
  }

  std::unique_ptr<pal::SoundBuffer> Primary(uint32_t flags) {
    SoundResult result;
    // A primary buffer is created without a size or sample format of its own; tests that need a
    // format call SetFormat afterwards.
    auto buffer = Create(pal::kSoundPrimary | flags, 0, 0, 0, &result);
    EXPECT_EQ(result, SoundResult::kOk);
    return buffer;
  }

  // A buffer holding `samples` (interleaved when stereo).
  std::unique_ptr<pal::SoundBuffer> Make(uint32_t flags, uint32_t rate, uint16_t channels,
                                         const std::vector<int16_t>& samples) {
    SoundResult result;
    auto buffer = Create(flags, rate, channels, static_cast<uint32_t>(samples.size() * 2), &result);
    EXPECT_EQ(result, SoundResult::kOk);
    // EXPECT does not leave the function, so a failed creation needs this return to keep the lines
    // below from using a null buffer.
    if (!buffer) return buffer;
    pal::SoundLockRegions r;
    // The flag makes offset and size irrelevant; without it, a lock of 0 bytes is refused. The
    // whole buffer comes as one region from byte 0, so `firstBytes` equals the size of `samples`
    // and a single copy fills it.
    EXPECT_EQ(buffer->Lock(0, 0, &r, pal::kSoundLockEntireBuffer), SoundResult::kOk);
    memcpy(r.first, samples.data(), r.firstBytes);
    EXPECT_EQ(buffer->Unlock(r.first, r.firstBytes, r.second, r.secondBytes), SoundResult::kOk);
    return buffer;
  }

  // Declared before the device so that it is constructed first and destroyed last.
  pal::VirtualSoundDriver driver;
  std::unique_ptr<pal::SoundDevice> device;
};

std::vector<int16_t> Constant(size_t count, int16_t value) { return std::vector<int16_t>(count, value); }

// Sample i is i x step, so a rendered value tells which frame it came from. The largest, (count -
// 1) x step, must fit in 16 bits; the steepest use here reaches 29,000.
std::vector<int16_t> Ramp(size_t count, int step) {
  std::vector<int16_t> s(count);
  for (size_t i = 0; i < count; ++i) s[i] = static_cast<int16_t>(i * step);
  return s;
}

// A sine with amplitude 10,000. With a whole number of hertz and `frames` equal to `rate`, it
// holds complete cycles and loops without a jump.
std::vector<int16_t> Tone(uint32_t rate, uint32_t frames, double hertz) {
  std::vector<int16_t> s(frames);
  for (uint32_t i = 0; i < frames; ++i)
    s[i] = static_cast<int16_t>(std::lrint(10000 * std::sin(2 * M_PI * hertz * i / rate)));
  return s;
}

// Returns a byte offset, not a frame number: frame 50 of a mono 16-bit buffer reads as 100.
uint32_t PlayCursor(const pal::SoundBuffer& b) {
  uint32_t play = 0, write = 0;
  EXPECT_EQ(b.GetCurrentPosition(&play, &write), SoundResult::kOk);
  return play;
}

uint32_t Status(const pal::SoundBuffer& b) {
  uint32_t status = 0;
  EXPECT_EQ(b.GetStatus(&status), SoundResult::kOk);
  return status;
}

std::vector<uint8_t> Contents(pal::SoundBuffer& b) {
  pal::SoundLockRegions r;
  EXPECT_EQ(b.Lock(0, 0, &r, pal::kSoundLockEntireBuffer), SoundResult::kOk);
  std::vector<uint8_t> bytes(static_cast<uint8_t*>(r.first), static_cast<uint8_t*>(r.first) + r.firstBytes);
  // Reporting 0 bytes written ends the lock without copying anything back, so reading leaves the
  // buffer as it was. The bytes are copied out first because the region belongs to the lock.
  EXPECT_EQ(b.Unlock(r.first, 0, nullptr, 0), SoundResult::kOk);
  return bytes;
}

// Cursors ----------------------------------------------------------------------------------------

TEST(SoundCursors, AdvanceExactlyAtEqualAndDifferentRates) {
  // Both cursors advance by rate / outRate per output frame, are cut down to a whole frame and
  // wrap at the end. In the second row, 100 output frames take 200 source frames, 800 bytes; the
  // write cursor is 512 x 2 = 1,024 frames further, at 1,224, which wraps to 224, or 896 bytes.
  struct Case {
    uint32_t outRate, rate;
    uint16_t channels;
    uint32_t frames, pieces, piece;  // rendered as `pieces` calls of `piece` frames
    uint32_t play, write;            // bytes
  } cases[] = {
      {22050, 22050, 1, 1000, 1, 100, 200, 1224},  // write: a 512-frame period ahead
      {22050, 44100, 2, 1000, 1, 100, 800, 896},   // twice as fast; the write cursor wraps
      {22050, 11025, 1, 1000, 1, 101, 100, 612},   // 50.5 frames: the cursor shows 50
      {22050, 32000, 1, 32000, 1, 11025, 32000, 33486},
      {44100, 48000, 2, 48000, 100, 441, 0, 2228},  // one second in pieces wraps to exactly 0
      {22050, 22050, 1, 1000, 1, 1500, 1000, 24},   // a loop wraps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << " Hz on " << c.outRate << " Hz");
    Rig rig(c.outRate);
    auto b = rig.Make(kPlain, c.rate, c.channels, Constant(c.frames * c.channels, 1));
    ASSERT_EQ(b->Play(pal::kSoundPlayLooping), SoundResult::kOk);
    // In the row with pieces, 441 frames at 44,100 Hz use exactly 480 at 48,000 Hz, so 100 calls
    // use 48,000, the whole buffer. An error carried from call to call would leave the cursor off
    // 0.
    for (uint32_t i = 0; i < c.pieces; ++i) rig.driver.Render(c.piece);
    uint32_t play = 0, write = 0;
    ASSERT_EQ(b->GetCurrentPosition(&play, &write), SoundResult::kOk);
    EXPECT_EQ(play, c.play);
    EXPECT_EQ(write, c.write);
    EXPECT_EQ(Status(*b), pal::kSoundStatusPlaying | pal::kSoundStatusLooping);
    b->Stop();
    ASSERT_EQ(b->GetCurrentPosition(&play, &write), SoundResult::kOk);
    EXPECT_EQ(play, c.play);  // Stop keeps the cursor
    // Once stopped, the buffer has no write lead: both cursors report the same offset.
    EXPECT_EQ(write, c.play);
  }
}

TEST(SoundCursors, OneShotPlaysOnceAndReportsItsEnd) {
  Rig rig;
  auto b = rig.Make(kPlain, 22050, 1, Ramp(100, 100));
  // An offset inside a frame is rounded down to its start, so 41 becomes 40 and playing begins
  // with sample 20.
  ASSERT_EQ(b->SetCurrentPosition(41), SoundResult::kOk);  // inside frame 20
  EXPECT_EQ(PlayCursor(*b), 40u);
  ASSERT_EQ(b->Play(0), SoundResult::kOk);
  EXPECT_EQ(Status(*b), pal::kSoundStatusPlaying);
  std::vector<int16_t> out = rig.driver.Render(100);
  // 80 of the 100 frames remain, and the mono sample goes unchanged to both sides. The output is
  // interleaved, so 2 * i is left and 2 * i + 1 is right.
  for (int i = 0; i < 80; ++i) {
    ASSERT_EQ(out[2 * i], (20 + i) * 100) << i;
    ASSERT_EQ(out[2 * i + 1], (20 + i) * 100) << i;
  }
  for (int i = 80; i < 100; ++i) ASSERT_EQ(out[2 * i], 0) << i;
  // Reaching the end clears the playing bit and rewinds the cursor without a call to Stop.
  EXPECT_EQ(Status(*b), 0u);
  EXPECT_EQ(PlayCursor(*b), 0u);
  // Played again it starts over.
  ASSERT_EQ(b->Play(0), SoundResult::kOk);
  // Index 2 is the left side of the second frame, so 100 is sample 1 and the restart was at sample
  // 0.
  EXPECT_EQ(rig.driver.Render(2)[2], 100);
  // The buffer holds 200 bytes, so 199 is the last valid offset; the size itself is refused rather
  // than wrapped to 0.
  EXPECT_EQ(b->SetCurrentPosition(200), SoundResult::kInvalidParam);
}

// Locks ------------------------------------------------------------------------------------------

TEST(SoundLocks, RangeOverTheEndOfTheRingGivesTwoRegions) {
  Rig rig;
  std::vector<int16_t> pattern(500);
  for (int i = 0; i < 500; ++i) pattern[i] = static_cast<int16_t>(i);
  auto b = rig.Make(kPlain, 22050, 1, pattern);
  std::vector<uint8_t> before = Contents(*b);

  pal::SoundLockRegions r;
  // The ring is 1,000 bytes long. Bytes 900 to 999 make the first region, and the other 100
  // continue at byte 0 as the second.
  ASSERT_EQ(b->Lock(900, 200, &r), SoundResult::kOk);
  ASSERT_EQ(r.firstBytes, 100u);
  ASSERT_EQ(r.secondBytes, 100u);
  ASSERT_NE(r.second, nullptr);
  // The regions start out as the buffer holds them.
  EXPECT_EQ(memcmp(r.first, before.data() + 900, 100), 0);
  EXPECT_EQ(memcmp(r.second, before.data(), 100), 0);
  memset(r.first, 0xAA, 100);
  memset(r.second, 0xBB, 100);
  // Only the bytes reported written are copied back.
  ASSERT_EQ(b->Unlock(r.first, 60, r.second, 100), SoundResult::kOk);

  std::vector<uint8_t> after = Contents(*b);
  std::vector<uint8_t> expected = before;
  // All 100 bytes of the first region were overwritten but 60 were reported, so 960 to 999 must
  // keep their old values.
  std::fill(expected.begin() + 900, expected.begin() + 960, 0xAA);
  std::fill(expected.begin(), expected.begin() + 100, 0xBB);
  EXPECT_EQ(after, expected);
}

TEST(SoundLocks, OutstandingLocksEachCopyTheirOwnRegion) {
  Rig rig;
  auto b = rig.Make(kPlain, 22050, 1, Constant(100, 0));
  pal::SoundLockRegions a, c;
  ASSERT_EQ(b->Lock(0, 100, &a), SoundResult::kOk);
  // The locks cover bytes 0 to 99 and 50 to 149 and so share 50 to 99. Each gets memory of its
  // own, so a write through one is not seen through the other.
  ASSERT_EQ(b->Lock(50, 100, &c), SoundResult::kOk);
  EXPECT_NE(a.first, c.first);
  memset(a.first, 0x11, 100);
  memset(c.first, 0x22, 100);
  // Nothing reaches the mixer before its Unlock.
  ASSERT_EQ(b->Play(pal::kSoundPlayLooping), SoundResult::kOk);
  EXPECT_EQ(rig.driver.Render(1)[0], 0);
  ASSERT_EQ(b->Unlock(c.first, 100, nullptr, 0), SoundResult::kOk);
  // The order of the Unlock calls decides the shared bytes: `a` comes last and puts 0x11 over the
  // 0x22 in 50 to 99, which leaves 0x22 in 100 to 149.
  ASSERT_EQ(b->Unlock(a.first, 100, nullptr, 0), SoundResult::kOk);
  std::vector<uint8_t> bytes = Contents(*b);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(bytes[i], i < 100 ? 0x11 : (i < 150 ? 0x22 : 0)) << i;
  // A lock is unlocked once, with no more than it handed out.
  EXPECT_EQ(b->Unlock(a.first, 100, nullptr, 0), SoundResult::kInvalidParam);
  ASSERT_EQ(b->Lock(0, 10, &a), SoundResult::kOk);
  // Refusing too large a count does not end the lock. It is still open below, where the right
  // count succeeds.
  EXPECT_EQ(b->Unlock(a.first, 11, nullptr, 0), SoundResult::kInvalidParam);
  // An address that came from no Lock is refused, which shows that Unlock matches the pointer
  // against the open locks.
  int16_t other = 0;
  EXPECT_EQ(b->Unlock(&other, 2, nullptr, 0), SoundResult::kInvalidParam);
  EXPECT_EQ(b->Unlock(a.first, 10, nullptr, 0), SoundResult::kOk);
}

TEST(SoundLocks, RefusesRangesOutsideTheBuffer) {
  Rig rig;
  auto b = rig.Make(kPlain, 22050, 1, Constant(100, 0));  // 200 bytes
  // The refusals are an offset equal to the size, a length of 0, a length one over the size, and
  // an offset far outside. Wrapping does not excuse the third: a range may pass the end but not be
  // longer than the buffer.
  struct Case {
    uint32_t offset, bytes;
  } cases[] = {{200, 1}, {0, 0}, {0, 201}, {4000000000u, 10}};
  for (const Case& c : cases) {
    pal::SoundLockRegions r;
    EXPECT_EQ(b->Lock(c.offset, c.bytes, &r), SoundResult::kInvalidParam) << c.offset << " " << c.bytes;
    // A refused lock must hand out no region, so the pointer stays null.
    EXPECT_EQ(r.first, nullptr);
  }
}

// Levels -----------------------------------------------------------------------------------------

TEST(SoundLevels, VolumeAndPanInHundredthsOfADecibel) {
  // Gain is 10^(value / 2000), so -600 gives 0.5012. Pan only lowers the side away from it:
  // positive values lower the left, negative ones the right. Volume -2000 with pan 2000 leaves 0.1
  // on the right (1000) and 0.1 x 0.1 on the left (100). The lowest volume is full silence.
  struct Case {
    int32_t volume, pan;
    int16_t left, right;
  } cases[] = {
      {0, 0, 10000, 10000},     {-600, 0, 5012, 5012},  {-10000, 0, 0, 0},     {-9999, 0, 0, 0},
      {0, -600, 10000, 5012},   {0, 600, 5012, 10000},  {0, -10000, 10000, 0}, {0, 10000, 0, 10000},
      {-2000, 2000, 100, 1000}, {-1230, 0, 2427, 2427},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "volume " << c.volume << " pan " << c.pan);
    Rig rig;
    auto b = rig.Make(kPlain, 22050, 1, Constant(10, 10000));
    ASSERT_EQ(b->SetVolume(c.volume), SoundResult::kOk);
    ASSERT_EQ(b->SetPan(c.pan), SoundResult::kOk);
    // Starting from 1, which no case uses, exposes a getter that reports success without writing
    // its result.
    int32_t volume = 1, pan = 1;
    EXPECT_EQ(b->GetVolume(&volume), SoundResult::kOk);
    EXPECT_EQ(b->GetPan(&pan), SoundResult::kOk);
    EXPECT_EQ(volume, c.volume);
    EXPECT_EQ(pan, c.pan);
    ASSERT_EQ(b->Play(0), SoundResult::kOk);
    std::vector<int16_t> out = rig.driver.Render(1);
    EXPECT_EQ(out[0], c.left);
    EXPECT_EQ(out[1], c.right);
  }
}

TEST(SoundLevels, StereoBuffersKeepTheirSidesAndTheSumIsClamped) {
  Rig rig;
  auto stereo = rig.Make(kPlain, 22050, 2, {10000, -20000, 10000, -20000});
  ASSERT_EQ(stereo->SetVolume(-600), SoundResult::kOk);
  ASSERT_EQ(stereo->Play(0), SoundResult::kOk);
  std::vector<int16_t> out = rig.driver.Render(1);
  EXPECT_EQ(out[0], 5012);
  // -20000 x 0.50119 is -10023.7, so the mixer rounds to the nearest value instead of cutting off.
  EXPECT_EQ(out[1], -10024);

  auto loudA = rig.Make(kPlain, 22050, 2, {30000, -30000});
  auto loudB = rig.Make(kPlain, 22050, 2, {30000, -30000});
  loudA->Play(0);
  loudB->Play(0);
  // `stereo` still has its second frame to play and is part of this sum too. Each side goes past
  // 60,000 in size and must stop at the 16-bit limit, not wrap to the other sign.
  out = rig.driver.Render(1);
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[1], -32768);
}

TEST(SoundLevels, RefusesValuesOutOfRangeAndControlsNotAsked) {
  Rig rig;
  auto plain = rig.Make(kPlain, 22050, 1, Constant(10, 0));
  auto placed = rig.Make(kPlaced, 22050, 1, Constant(10, 0));
  auto bare = rig.Make(pal::kSoundSoftware, 22050, 1, Constant(10, 0));
  // Each value is one step outside its range: volume runs from -10000 to 0, pan ends at 10000, and
  // frequency lies between 100 and 200000.
  EXPECT_EQ(plain->SetVolume(1), SoundResult::kInvalidParam);
  EXPECT_EQ(plain->SetVolume(-10001), SoundResult::kInvalidParam);
  EXPECT_EQ(plain->SetPan(10001), SoundResult::kInvalidParam);
  EXPECT_EQ(plain->SetFrequency(99), SoundResult::kInvalidParam);
  EXPECT_EQ(plain->SetFrequency(200001), SoundResult::kInvalidParam);
  // The next three values would be valid, so what is refused is the missing control and not the
  // number.
  EXPECT_EQ(placed->SetPan(0), SoundResult::kControlUnavailable);
  EXPECT_EQ(bare->SetVolume(0), SoundResult::kControlUnavailable);
  EXPECT_EQ(bare->SetFrequency(11025), SoundResult::kControlUnavailable);
  int32_t volume = 0;
  EXPECT_EQ(plain->GetVolume(&volume), SoundResult::kOk);
  EXPECT_EQ(volume, 0);  // unchanged by the refusals
}

TEST(SoundLevels, FrequencyChangeResamplesBetweenSamples) {
  Rig rig;
  auto b = rig.Make(kPlain, 22050, 1, Ramp(30, 1000));
  ASSERT_EQ(b->SetFrequency(11025), SoundResult::kOk);
  uint32_t rate = 0;
  EXPECT_EQ(b->GetFrequency(&rate), SoundResult::kOk);
  EXPECT_EQ(rate, 11025u);
  ASSERT_EQ(b->Play(0), SoundResult::kOk);
  std::vector<int16_t> out = rig.driver.Render(10);
  // At half the rate each output frame moves half a source frame, and the odd ones fall midway
  // between two samples: between 0 and 1000 comes 500.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[2 * i], 500 * i) << i;
  // Ten output frames took five source frames of 2 bytes.
  EXPECT_EQ(PlayCursor(*b), 10u);
  // Back to the format's rate.
  ASSERT_EQ(b->SetFrequency(pal::kSoundRateOriginal), SoundResult::kOk);
  EXPECT_EQ(b->GetFrequency(&rate), SoundResult::kOk);
  EXPECT_EQ(rate, 22050u);
  out = rig.driver.Render(2);
  // The rate changes while playing without moving the position: the next frame is sample 5, then
  // sample 6.
  EXPECT_EQ(out[0], 5000);
  EXPECT_EQ(out[2], 6000);
}

// Resampling 44,100 to 22,050 and back keeps a tone's pitch (rising zero crossings a second).
TEST(SoundLevels, ResamplingKeepsTheFrequencyOfATone) {
  struct Case {
    uint32_t rate, outRate;
  } cases[] = {{44100, 22050}, {22050, 44100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << " Hz on " << c.outRate << " Hz");
    Rig rig(c.outRate);
    auto b = rig.Make(kPlain, c.rate, 1, Tone(c.rate, c.rate, 1000));
    ASSERT_EQ(b->Play(pal::kSoundPlayLooping), SoundResult::kOk);
    std::vector<int16_t> out = rig.driver.Render(c.outRate);
    int rising = 0, peak = 0;
    // Counting starts at frame 1 because a crossing needs a frame before it. The crossing at the
    // loop's very start is therefore missed, which the tolerance of 1 allows for.
    for (uint32_t i = 1; i < c.outRate; ++i) {
      rising += out[2 * (i - 1)] < 0 && out[2 * i] >= 0;
      peak = std::max<int>(peak, out[2 * i]);
    }
    EXPECT_NEAR(rising, 1000, 1);
    // Interpolating between samples can flatten a peak but not raise it, hence a lower limit with
    // some room and an upper one at the tone's own amplitude.
    EXPECT_GE(peak, 9500);
    EXPECT_LE(peak, 10000);
    EXPECT_EQ(PlayCursor(*b), 0u);  // exactly one second
  }
}

// 3D ---------------------------------------------------------------------------------------------

struct Placed {
  Placed(Rig& rig, bool mute) {
    buffer = rig.Make(kPlaced | (mute ? pal::kSoundMuteAtMaxDistance : 0), 22050, 1, Constant(10, 10000));
    spatial = buffer->Get3D();
    EXPECT_NE(spatial, nullptr);
    // A constructor cannot use ASSERT, so a missing interface is reported by EXPECT and left here,
    // before the calls through it.
    if (!spatial) return;
    EXPECT_EQ(spatial->SetMinDistance(1), SoundResult::kOk);
    EXPECT_EQ(spatial->SetMaxDistance(32), SoundResult::kOk);
    EXPECT_EQ(spatial->SetMode(pal::Sound3DMode::kHeadRelative), SoundResult::kOk);
    EXPECT_EQ(buffer->Play(pal::kSoundPlayLooping), SoundResult::kOk);
  }
  std::unique_ptr<pal::SoundBuffer> buffer;
  std::unique_ptr<pal::SoundBuffer3D> spatial;
};

TEST(Sound3D, GainAndPanFromTheHeadRelativePosition) {
  // Gain is min distance / distance, at most 1, and pan follows x / distance with equal power. For
  // (3, 0, 4) the distance is 5 and the gain 0.2, or 2000. The angle is (1 + 0.6) x 45 = 72
  // degrees: left is 2000 x cos = 618, right is 2000 x sin = 1902.
  struct Case {
    float x, y, z;
    // Chooses what happens from the maximum distance on: silence, or the gain held at 1 / 32.
    // Muting starts at exactly 32, not just beyond it.
    bool mute;
    int16_t left, right;
  } cases[] = {
      {0, 0, 0, true, 7071, 7071},  // on the head: centred, equal power
      {0, 0, 1, true, 7071, 7071},  // at the minimum distance, ahead
      {-2, 0, 0, true, 5000, 0},    // left
      {4, 0, 0, true, 0, 2500},     // right
      {3, 0, 4, true, 618, 1902},   // 5 away, x / d = 0.6
      {0, 5, 0, true, 1414, 1414},  // above
      {0, 0, 16, true, 442, 442},   // far
      {0, 0, 32, true, 0, 0},       // at the maximum distance, muted
      {0, 0, 32, false, 221, 221},  // ... or held at min / max
      {0, 0, 64, false, 221, 221},  // beyond it
      {0, 0, 64, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " " << c.y << " " << c.z << (c.mute ? " muting" : ""));
    Rig rig;
    Placed p(rig, c.mute);
    // The position changes while the buffer is already playing and must show in the very next
    // frame.
    ASSERT_EQ(p.spatial->SetPosition({c.x, c.y, c.z}), SoundResult::kOk);
    std::vector<int16_t> out = rig.driver.Render(1);
    EXPECT_EQ(out[0], c.left);
    EXPECT_EQ(out[1], c.right);
  }
}

TEST(Sound3D, VolumeAndPositionCombineAndApplyAtOnce) {
  Rig rig;
  Placed p(rig, true);
  ASSERT_EQ(p.buffer->SetVolume(-600), SoundResult::kOk);
  ASSERT_EQ(p.spatial->SetPosition({0, 0, 2}), SoundResult::kOk);
  EXPECT_EQ(rig.driver.Render(1)[0], 1772);  // 0.5 x 0.5012 x 0.7071
  ASSERT_EQ(p.spatial->SetPosition({-2, 0, 0}), SoundResult::kOk);
  std::vector<int16_t> out = rig.driver.Render(1);
  // On the far left the whole gain goes to one side: 10000 x 0.5 x 0.5012 = 2506, without the
  // 0.7071 of a centred sound.
  EXPECT_EQ(out[0], 2506);
  EXPECT_EQ(out[1], 0);
  // The listener is kept but never moves a head-relative sound.
  std::unique_ptr<pal::SoundBuffer> primary = rig.Primary(pal::kSoundCtrl3D);
  ASSERT_NE(primary, nullptr);
  std::unique_ptr<pal::SoundListener> listener = primary->GetListener();
  ASSERT_NE(listener, nullptr);
  ASSERT_EQ(listener->SetPosition({100, 0, 0}), SoundResult::kOk);
  ASSERT_EQ(listener->SetOrientation({1, 0, 0}, {0, 1, 0}), SoundResult::kOk);
  // The samples are constant, so the next frame equals the last one unless the gains have changed.
  // Comparing whole frames therefore shows that the listener had no effect.
  EXPECT_EQ(rig.driver.Render(1), out);
}

TEST(Sound3D, InterfacesExistOnlyWhereAskedAndKeepTheirValues) {
  Rig rig;
  auto plain = rig.Make(kPlain, 22050, 1, Constant(10, 0));
  EXPECT_EQ(plain->Get3D(), nullptr);
  pal::SoundBufferDesc stereo;
  stereo.flags = kPlaced;
  stereo.bytes = 40;
  stereo.format = pal::PcmFormat(22050, 2, 16);
  std::unique_ptr<pal::SoundBuffer> b;
  // Same flags as the positioned buffers but two channels: 3D control is refused for anything
  // stereo.
  EXPECT_EQ(rig.device->CreateBuffer(stereo, &b), SoundResult::kInvalidParam);

  Placed p(rig, true);
  EXPECT_EQ(p.spatial->SetConeAngles(360, 360), SoundResult::kOk);
  EXPECT_EQ(p.spatial->SetConeOrientation({0, 0, -1}), SoundResult::kOk);
  EXPECT_EQ(p.spatial->SetConeOutsideVolume(0), SoundResult::kOk);
  EXPECT_EQ(p.spatial->SetVelocity({0, 0, 0}), SoundResult::kOk);
  EXPECT_EQ(p.spatial->SetPosition({1000, 1000, 1000}), SoundResult::kOk);
  // These two refusals must leave the stored values alone. GetAll below still finds the minimum
  // distance 1 from the helper and the cone angle 360, which is the largest allowed.
  EXPECT_EQ(p.spatial->SetMinDistance(0), SoundResult::kInvalidParam);
  EXPECT_EQ(p.spatial->SetConeAngles(361, 0), SoundResult::kInvalidParam);
  pal::Sound3DParams params;
  ASSERT_EQ(p.spatial->GetAll(&params), SoundResult::kOk);
  EXPECT_EQ(params.coneInsideAngle, 360u);
  EXPECT_EQ(params.coneOrientation.z, -1);
  EXPECT_EQ(params.minDistance, 1);
  EXPECT_EQ(params.maxDistance, 32);
  EXPECT_EQ(params.mode, pal::Sound3DMode::kHeadRelative);
  EXPECT_EQ(params.position.y, 1000);

  std::unique_ptr<pal::SoundBuffer> primary = rig.Primary(0);
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(primary->GetListener(), nullptr);  // made without 3D control
  EXPECT_EQ(primary->SetFormat(pal::PcmFormat(22050, 2, 16)), SoundResult::kOk);
  // Three channels are refused, and the stereo format set just before stays in force: 22050 x 4 =
  // 88,200 bytes a second.
  EXPECT_EQ(primary->SetFormat(pal::PcmFormat(22050, 3, 16)), SoundResult::kBadFormat);
  pal::SoundFormat format;
  ASSERT_EQ(primary->GetFormat(&format), SoundResult::kOk);
  EXPECT_EQ(format.bytesPerSecond, 88200u);
  EXPECT_EQ(format.blockAlign, 4u);
  // The primary buffer is there for its format and its listener; playing it is an invalid call.
  EXPECT_EQ(primary->Play(0), SoundResult::kInvalidCall);
}

TEST(Sound3D, ListenerKeepsWhatItIsGiven) {
  Rig rig;
  std::unique_ptr<pal::SoundBuffer> primary = rig.Primary(pal::kSoundCtrl3D);
  ASSERT_NE(primary, nullptr);
  std::unique_ptr<pal::SoundListener> listener = primary->GetListener();
  ASSERT_NE(listener, nullptr);
  primary.reset();  // the listener outlives the primary buffer object
  EXPECT_EQ(listener->SetDistanceFactor(1), SoundResult::kOk);
  EXPECT_EQ(listener->SetDopplerFactor(0), SoundResult::kOk);
  EXPECT_EQ(listener->SetRolloffFactor(1), SoundResult::kOk);
  EXPECT_EQ(listener->SetOrientation({1, 0, 0}, {0, 1, 0}), SoundResult::kOk);
  EXPECT_EQ(listener->SetVelocity({0, 0, 0}), SoundResult::kOk);
  // A distance factor of 0 is refused and the earlier 1 is kept, while a Doppler factor of 0 was
  // accepted above.
  EXPECT_EQ(listener->SetDistanceFactor(0), SoundResult::kInvalidParam);
  pal::SoundListenerParams params;
  ASSERT_EQ(listener->GetAll(&params), SoundResult::kOk);
  EXPECT_EQ(params.dopplerFactor, 0);
  EXPECT_EQ(params.distanceFactor, 1);
  EXPECT_EQ(params.front.x, 1);
  EXPECT_EQ(params.front.z, 0);
  EXPECT_EQ(params.top.y, 1);
}

// Lost buffers -----------------------------------------------------------------------------------

TEST(SoundLost, ARestoredBufferKeepsItsDataPlayStateAndCursor) {
  std::vector<int16_t> reference;
  {
    // The undisturbed run gets its own scope. Its rig must be gone before the next one registers,
    // because a rig's destructor clears the global driver whichever rig had set it.
    Rig rig;
    auto b = rig.Make(kPlain, 22050, 1, Ramp(120, 100));
    b->Play(0);
    reference = rig.driver.Render(120);
  }
  Rig rig;
  auto b = rig.Make(kPlain, 22050, 1, Ramp(120, 100));
  ASSERT_EQ(b->Play(0), SoundResult::kOk);
  std::vector<int16_t> out = rig.driver.Render(50);
  rig.driver.LoseAllBuffers();
  // Loss adds a bit and does not clear the playing bit. That is what lets Restore resume without
  // another Play.
  EXPECT_EQ(Status(*b), pal::kSoundStatusPlaying | pal::kSoundStatusLost);
  // Thirty stereo frames are 60 samples, all silent. The cursor stays at frame 50, byte 100.
  EXPECT_EQ(rig.driver.Render(30), Constant(60, 0));  // not mixed
  EXPECT_EQ(PlayCursor(*b), 100u);                    // nor moved
  pal::SoundLockRegions r;
  EXPECT_EQ(b->Lock(0, 2, &r), SoundResult::kBufferLost);
  EXPECT_EQ(b->Play(0), SoundResult::kBufferLost);
  ASSERT_EQ(b->Restore(), SoundResult::kOk);
  EXPECT_EQ(Status(*b), pal::kSoundStatusPlaying);
  // 50 frames before the loss and 70 after it make the 120 of the reference. The 30 silent ones
  // are left out, so a repeated, skipped or altered sample would show in the comparison.
  std::vector<int16_t> rest = rig.driver.Render(70);
  out.insert(out.end(), rest.begin(), rest.end());
  EXPECT_EQ(out, reference);
  EXPECT_EQ(Status(*b), 0u);  // the one-shot then ends as before
}

// Faults -----------------------------------------------------------------------------------------

TEST(SoundFaults, EachKnobGivesItsFailure) {
  using Call = std::function<SoundResult(Rig&)>;
  // The device the engine accepts: caps read, stereo and 16-bit primary, not emulated.
  Call caps = [](Rig& rig) {
    pal::SoundCaps c;
    SoundResult r = rig.device->GetCaps(&c);
    bool usable = (c.flags & pal::kSoundCapsPrimaryStereo) && (c.flags & pal::kSoundCapsPrimary16Bit) &&
                  !(c.flags & pal::kSoundCapsEmulated);
    return Succeeded(r) && usable ? SoundResult::kOk : SoundResult::kFailed;
  };
  // Returns a call that remembers the flags by value, since the parameter is gone by the time the
  // call runs. The buffer is dropped at once, as just the result counts. A primary buffer is asked
  // for with size 0, a secondary one with 44,100 bytes.
  auto makeBuffer = [](uint32_t flags) {
    return [flags](Rig& rig) {
      SoundResult r;
      rig.Create(flags, 22050, 1, flags & pal::kSoundPrimary ? 0 : 44100, &r);
      return r;
    };
  };
  Call lock = [](Rig& rig) {
    SoundResult r;
    auto b = rig.Create(kPlain, 22050, 1, 8, &r);
    pal::SoundLockRegions regions;
    // Without a buffer the creation's own result is passed on, so the call never locks through
    // null.
    return b ? b->Lock(0, 8, &regions) : r;
  };
  Call restore = [](Rig& rig) {
    auto b = rig.Make(kPlain, 22050, 1, Constant(4, 0));
    rig.driver.LoseAllBuffers();
    SoundResult r = b->Restore();
    uint32_t status = 0;
    b->GetStatus(&status);
    // The lost bit must agree with the result: cleared when Restore succeeds, still set when it
    // fails.
    EXPECT_EQ((status & pal::kSoundStatusLost) != 0, !Succeeded(r));
    return r;
  };
  Call probe3D = [](Rig& rig) {
    auto b = rig.Make(kPlaced, 22050, 1, Constant(4, 0));
    return b->Get3D() ? SoundResult::kOk : SoundResult::kFailed;
  };
  struct Case {
    const char* name;
    // Pointer to the flag in SoundFaults that the row sets, so one loop can serve all the faults.
    bool pal::SoundFaults::*knob;
    Call call;
  } cases[] = {
      {"cooperative level", &pal::SoundFaults::failCooperativeLevel,
       [](Rig& rig) { return rig.device->SetCooperativeLevel(2); }},
      {"caps", &pal::SoundFaults::failCaps, caps},
      {"no stereo", &pal::SoundFaults::capsWithoutStereo, caps},
      {"no 16 bit", &pal::SoundFaults::capsWithout16Bit, caps},
      {"emulated", &pal::SoundFaults::capsEmulated, caps},
      {"primary", &pal::SoundFaults::failPrimary, makeBuffer(pal::kSoundPrimary | pal::kSoundCtrl3D)},
      {"secondary", &pal::SoundFaults::failBufferCreate, makeBuffer(kPlaced)},
      {"3D interface", &pal::SoundFaults::no3DInterface, probe3D},
      {"lock", &pal::SoundFaults::failLock, lock},
      {"restore", &pal::SoundFaults::failRestore, restore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each row, so that a fault set for one cannot reach the next.
    Rig rig;
    // Without this first run a call that fails for some other reason would pass as a working
    // fault.
    EXPECT_EQ(c.call(rig), SoundResult::kOk);  // works until the knob is turned
    // `c.knob` is evaluated before `.*`, so this sets the member that the row points to.
    rig.driver.faults().*c.knob = true;
    EXPECT_EQ(c.call(rig), SoundResult::kFailed);
  }
}

TEST(SoundFaults, DeviceCountAndCreation) {
  // No Rig here: its constructor opens a device at once, while this test has to set the device
  // count before anything is opened.
  pal::VirtualSoundDriver driver;
  pal::SetSoundDriver(&driver);
  std::unique_ptr<pal::SoundDevice> device;
  // With any output present the list has one entry more than the count, the one without identity
  // in front. With none it is empty, and default creation fails as well.
  struct Case {
    int count;
    size_t entries;
  } cases[] = {{0, 0}, {1, 2}, {11, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    driver.faults().deviceCount = c.count;
    std::vector<pal::SoundDeviceInfo> list = pal::EnumerateSoundDevices();
    ASSERT_EQ(list.size(), c.entries);
    EXPECT_EQ(Succeeded(pal::CreateSoundDevice(nullptr, &device)), c.count > 0);
    if (list.empty()) continue;
    EXPECT_FALSE(list[0].hasId);
    std::vector<pal::SoundDeviceInfo> again = pal::EnumerateSoundDevices();
    for (size_t i = 1; i < list.size(); ++i) {
      EXPECT_TRUE(list[i].hasId);
      EXPECT_NE(list[i].id.bytes, pal::SoundDeviceId().bytes);
      EXPECT_EQ(list[i].id.bytes, again[i].id.bytes);  // stable
      EXPECT_FALSE(list[i].description.empty());
      EXPECT_FALSE(list[i].module.empty());
      // Comparing with the earlier entries covers each pair of outputs once.
      for (size_t j = 1; j < i; ++j) EXPECT_NE(list[i].id.bytes, list[j].id.bytes);
    }
    EXPECT_EQ(pal::CreateSoundDevice(&list.back().id, &device), SoundResult::kOk);
    EXPECT_NE(device, nullptr);
  }
  // A default identity with one byte changed matches no output and must be refused, not replaced
  // by the default output.
  pal::SoundDeviceId unknown;
  unknown.bytes[3] = 7;
  EXPECT_EQ(pal::CreateSoundDevice(&unknown, &device), SoundResult::kNoDriver);
  // The variable still held the device from the last pass, so null here shows that a failed
  // creation clears its result.
  EXPECT_EQ(device, nullptr);
  driver.faults().failCreate = true;
  EXPECT_EQ(pal::CreateSoundDevice(nullptr, &device), SoundResult::kFailed);
  // The driver is a local variable, so the global registration has to be cleared before it goes
  // out of scope.
  pal::SetSoundDriver(nullptr);
}

// The recording form ------------------------------------------------------------------------------

TEST(SoundRecording, LogsCallsInOrder) {
  pal::VirtualSoundDriver driver;
  pal::SetSoundDriver(&driver);
  driver.SetRecording(true);
  {
    // The inner scope ends before the log is read, so the release of the device is part of it.
    std::vector<pal::SoundDeviceInfo> list = pal::EnumerateSoundDevices();
    std::unique_ptr<pal::SoundDevice> device;
    ASSERT_EQ(pal::CreateSoundDevice(&list[1].id, &device), SoundResult::kOk);
    device->SetCooperativeLevel(2);
    pal::SoundCaps caps;
    device->GetCaps(&caps);
    pal::SoundBufferDesc desc;
    desc.flags = pal::kSoundPrimary | pal::kSoundCtrl3D;
    std::unique_ptr<pal::SoundBuffer> primary;
    device->CreateBuffer(desc, &primary);
    primary->SetFormat(pal::PcmFormat(22050, 2, 16));
    std::unique_ptr<pal::SoundListener> listener = primary->GetListener();
    // Released before the listener is used: the log must show the two lifetimes apart, with the
    // listener's calls after the release of buffer1.
    primary.reset();
    listener->SetOrientation({1, 0, 0}, {0, 1, 0});
    desc.flags = kPlaced | pal::kSoundMuteAtMaxDistance;
    desc.bytes = 44100;
    desc.format = pal::PcmFormat(22050, 1, 16);
    std::unique_ptr<pal::SoundBuffer> test;
    device->CreateBuffer(desc, &test);
    std::unique_ptr<pal::SoundBuffer3D> spatial = test->Get3D();
    spatial->SetMaxDistance(32.5f);
    // The explicit resets fix the order of the Release entries: the 3D interface, its buffer, then
    // the listener. The device is released when the scope closes.
    spatial.reset();
    test.reset();
    listener.reset();
  }
  // Buffers are numbered in order of creation, the primary one included. The flag names come in an
  // order of their own, not the one in which the test combines them.
  std::vector<std::string> expected = {
      "Enumerate",
      "CreateDevice Virtual output 1",
      "device SetCooperativeLevel 2",
      "device GetCaps",
      "device CreateBuffer primary|3d",
      "buffer1 SetFormat 22050/2/16",
      "buffer1 GetListener",
      "buffer1 Release",
      "listener SetOrientation 1 0 0 0 1 0",
      "device CreateBuffer 3d|frequency|volume|mute-at-max|software 44100 22050/1/16",
      "buffer2 Get3D",
      "buffer2.3d SetMaxDistance 32.5",
      "buffer2.3d Release",
      "buffer2 Release",
      "listener Release",
      "device Release",
  };
  EXPECT_EQ(driver.Calls(), expected);
  pal::SetSoundDriver(nullptr);
}

// Output -----------------------------------------------------------------------------------------

TEST(SoundOutput, RenderedFramesWriteAsAWavFile) {
  vt_test::TempFolder dir;
  Rig rig;
  auto b = rig.Make(kPlain, 22050, 1, {1000, -2});
  // Full right pan silences the left side, so the two sides differ in the file and swapped
  // channels would show.
  ASSERT_EQ(b->SetPan(pal::kSoundPanRight), SoundResult::kOk);
  b->Play(0);
  // One frame more than the buffer holds, so the file must also contain the silence after the end:
  // 3 frames of 4 bytes, 12 bytes of samples.
  std::vector<int16_t> out = rig.driver.Render(3);
  ASSERT_TRUE(pal::WriteWavFile(dir.Native("out.wav"), 22050, out));
  std::string bytes = dir.ReadFile("out.wav");
  const char expected[] =
      "RIFF\x30\x00\x00\x00WAVEfmt "
      "\x10\x00\x00\x00\x01\x00\x02\x00\x22\x56\x00\x00\x88\x58\x01\x00\x04\x00\x10\x00"
      "data\x0c\x00\x00\x00"
      "\x00\x00\xe8\x03\x00\x00\xfe\xff\x00\x00\x00\x00";
  // The explicit length is needed because the data contains zero bytes, at which a plain
  // conversion would stop. The 1 taken off is the literal's own terminator.
  EXPECT_EQ(bytes, std::string(expected, sizeof expected - 1));
}

// Buffers made, played and released while another thread mixes: the mixer never touches a
// released buffer (the sanitizer build checks it).
TEST(SoundThreads, BuffersComeAndGoWhileTheMixerRuns) {
  Rig rig;
  // Atomic because one thread writes it while the other reads it.
  std::atomic<bool> done{false};
  std::thread mixer([&rig, &done] {
    while (!done) rig.driver.Render(64);
  });
  for (int i = 0; i < 400; ++i) {
    // The buffer lives for one pass, so it is often released while still playing. The rate differs
    // each time, from 22,050 up to 36,813 Hz, and so does the step through the samples.
    auto b = rig.Make(kPlain, 22050 + 37 * i, 1, Constant(64, static_cast<int16_t>(i)));
    b->Play(i % 2 ? pal::kSoundPlayLooping : 0);
    pal::SoundLockRegions r;
    // Bytes 16 to 115 of 128, so the range does not pass the end. Writing back during playback
    // sets Unlock against the mixer as well.
    if (Succeeded(b->Lock(16, 100, &r))) b->Unlock(r.first, r.firstBytes, r.second, r.secondBytes);
  }
  // The flag must be set before the join, or the mixer would never finish. The code between the
  // thread's start and this line must not return early, as an ASSERT would: destroying a thread
  // that was not joined ends the program. The join also keeps the rig alive for as long as the
  // mixer uses it.
  done = true;
  mixer.join();
}

}  // namespace
