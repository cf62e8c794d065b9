// WAV files read into samples, refused with one line when malformed, and the sample cache.
#include <gtest/gtest.h>

#include "tests/sound/sound_fixture.h"

namespace {

using vt_test::SoundFixture;

// Builds small WAV files in memory, puts them into the folder that belongs to the mixing rate,
// mounts them, and checks what the loader and the sample cache make of them. The fixture sets
// SoundSystem.mixingRate itself and opens no sound system, since the rate is what picks the
// folder. Files are put before Mount() and loaded after it. Loader tests call LoadWave on a sample
// of their own. Cache tests go through GetSoundSample, where each successful call takes a
// reference that a Release() has to give back.
std::vector<int16_t> Ramp(int n) {
  std::vector<int16_t> samples;
  for (int i = 0; i < n; ++i) samples.push_back(static_cast<int16_t>(i * 3 + 1));
  return samples;
}

CRiffChunk Info(size_t bytes) { return {"LIST", std::string(bytes, 'i')}; }

class WaveFiles : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    SoundSystem.mixingRate = 22050;
  }
  void TearDown() override {
    SoundSystem.mixingRate = 0;
    SoundFixture::TearDown();
  }
};

TEST_F(WaveFiles, ChunkLayoutsThatLoadAndThatDoNot) {
  const CRiffChunk fmt = FormatChunk(1, 1, 22050, 16);
  const CRiffChunk data = DataChunk(Ramp(10));
  CRiffChunk lyingData = data;
  // The chunk still carries its 20 real bytes; only the size written in its header is false.
  lyingData.declaredSize = 0x7FFFFFF0u;
  CRiffChunk overflowingData = data;
  // Rounded up to a multiple of eight, 0xFFFFFFFD becomes 0x100000000, which is 0 in 32 bits, so a
  // bounds check made after the rounding would let it pass.
  overflowingData.declaredSize = 0xFFFFFFFDu;  // rounds past 32 bits
  CRiffChunk lyingList = Info(4);
  lyingList.declaredSize = 0x10000000u;
  std::string truncated = BuildRiffWave({fmt, DataChunk(Ramp(500))});
  // The header goes on declaring 1000 bytes of samples while only 800 are left in the file.
  truncated.resize(truncated.size() - 200);
  struct Case {
    const char* what;
    std::string file;
    int loads;
  } cases[] = {
      {"plain", BuildRiffWave({fmt, data}), 1},
      {"data after LIST", BuildRiffWave({fmt, Info(4), data}), 1},
      {"an odd LIST chunk and its pad byte", BuildRiffWave({fmt, Info(5), data}), 1},
      {"fmt not first", BuildRiffWave({Info(4), fmt, data}), 0},
      {"a format chunk of 18 bytes", BuildRiffWave({FormatChunk(1, 1, 22050, 16, 2), data}), 0},
      {"truncated data", truncated, 0},
      {"a data size the file does not hold", BuildRiffWave({fmt, lyingData}), 0},
      {"a data size whose rounding overflows", BuildRiffWave({fmt, overflowingData}), 0},
      {"a chunk size past the end", BuildRiffWave({fmt, lyingList, data}), 0},
      {"no data chunk", BuildRiffWave({fmt}), 0},
      {"not RIFF", "RIFX" + BuildRiffWave({fmt, data}).substr(4), 0},
      {"shorter than the header", "RIFF", 0},
      {"a compressed format", BuildRiffWave({FormatChunk(2, 1, 22050, 16), data}), 0},
      {"three channels", BuildRiffWave({FormatChunk(1, 3, 22050, 16), data}), 0},
  };
  for (const Case& c : cases) PutIn(std::string("Wave22KH\\") + c.what + ".wav", c.file);
  Mount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new sample for each case, so that data from an earlier load cannot hide a refusal that
    // leaves something behind.
    CSoundSample sample(c.what);
    EXPECT_EQ(sample.LoadWave((std::string(c.what) + ".wav").c_str()), c.loads);
    if (c.loads) {
      EXPECT_EQ(sample.rate, 22050u);
      // The second ramp value is 1 * 3 + 1 = 4. In the LIST cases it also proves that the chunk
      // was stepped over exactly, as a start one byte off would read another number.
      EXPECT_EQ(*sample.SamplesAt(1), 4);
    } else {
      EXPECT_TRUE(sample.data.empty()) << "a refused file leaves no data";
    }
  }
}

TEST_F(WaveFiles, AnOddDataSizeIsRoundedToEightBytesWithAZeroTail) {
  CRiffChunk data{"data", std::string(1001, '\x11')};
  Put("odd.wav", BuildRiffWave({FormatChunk(1, 2, 22050, 16), data}));
  Mount();
  CSoundSample sample("odd.wav");
  ASSERT_EQ(sample.LoadWave("odd.wav"), 1);
  EXPECT_EQ(sample.size, 1008u);
  // 1001 bytes round up to 126 * 8 = 1008. The count is of 16-bit values over both channels, 1008
  // / 2 = 504, not of stereo pairs.
  EXPECT_EQ(sample.sampleCount, 504u);
  EXPECT_EQ(sample.stereo, 1);
  EXPECT_EQ(sample.bits, 16);
  ASSERT_EQ(sample.data.size(), 1008u);
  EXPECT_EQ(sample.data[1000], 0x11);
  for (size_t i = 1001; i < 1008; ++i) EXPECT_EQ(sample.data[i], 0) << i;
}

TEST_F(WaveFiles, EightBitFilesAreRefusedWithOneLineNamingTheFile) {
  Put("bytes.wav",
      BuildRiffWave({FormatChunk(1, 1, 22050, 8), CRiffChunk{"data", std::string(100, '\x80')}}));
  Mount();
  CSoundSample sample("bytes.wav");
  // Capturing starts after Mount(), so that only output of the load itself is counted below.
  testing::internal::CaptureStderr();
  EXPECT_EQ(sample.LoadWave("bytes.wav"), 0);
  const std::string line = testing::internal::GetCapturedStderr();
  EXPECT_NE(line.find("Wave22KH\\bytes.wav"), std::string::npos) << line;
  EXPECT_NE(line.find("8 bits"), std::string::npos) << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
}

TEST_F(WaveFiles, TheCacheSharesSamplesByNameWithoutRegardToCase) {
  PutStandardSounds();
  Put("Units\\Tank.wav", BuildRiffWave({FormatChunk(1, 1, 22050, 16), DataChunk(Ramp(40))}));
  Mount();
  CSoundSample* first = GetSoundSample("Units\\Tank.wav");
  CSoundSample* second = GetSoundSample("UNITS\\tank.WAV");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // Both lookups returned the same sample, and each added a reference of its own.
  EXPECT_EQ(first->refCount, 2);
  EXPECT_EQ(GetSampleCacheCount(), 1);

  // A missing file takes the default sound, cached under the name asked for.
  CSoundSample* missing = GetSoundSample("Units\\Missing.wav");
  ASSERT_NE(missing, nullptr);
  EXPECT_STREQ(missing->name.c_str(), "Units\\Missing.wav");
  EXPECT_EQ(missing->rate, 22050u);
  // A tenth of a second at 22,050 is 2205 mono samples or 4410 bytes, and the next multiple of
  // eight is 4416.
  EXPECT_EQ(missing->size, 4416u) << "0.1 s of the default beep, rounded";
  EXPECT_EQ(GetSoundSample("units\\missing.wav"), missing);
  EXPECT_EQ(GetSampleCacheCount(), 2);

  // Two lookups took this sample, so it needs two releases. Release() returns the references left,
  // and at 0 the entry leaves the cache.
  EXPECT_EQ(missing->Release(), 1);
  EXPECT_EQ(missing->Release(), 0);
  EXPECT_EQ(first->Release(), 1);
  EXPECT_EQ(GetSampleCacheCount(), 1);
  EXPECT_EQ(second->Release(), 0);
  EXPECT_EQ(GetSampleCacheCount(), 0) << "the last release empties the cache";
}

TEST_F(WaveFiles, TheFolderFollowsTheMixingRate) {
  PutIn("Wave44KH\\Only44.wav", BuildRiffWave({FormatChunk(1, 1, 44100, 16), DataChunk(Ramp(8))}));
  Mount();
  CSoundSample* at22 = GetSoundSample("Only44.wav");
  EXPECT_EQ(at22, nullptr) << "neither the file nor a default sound at 22,050";
  SoundSystem.mixingRate = 44100;
  // The failed lookup at 22,050 must not have left an entry under this name, or the file could not
  // be found now.
  CSoundSample* at44 = GetSoundSample("Only44.wav");
  ASSERT_NE(at44, nullptr);
  EXPECT_EQ(at44->rate, 44100u);
  at44->Release();
  SoundSystem.mixingRate = 0;
  // The sample was released above, so no cached entry is left to answer in place of the files.
  EXPECT_EQ(GetSoundSample("Only44.wav"), nullptr) << "no mixing rate, no files";
}

TEST_F(WaveFiles, TheCacheBucketCountIsSetOnlyWhileEmpty) {
  SetSampleCacheBuckets(1009);
  EXPECT_EQ(GetSampleCacheBuckets(), 1009);
  PutStandardSounds();
  Mount();
  CSoundSample* sample = GetSoundSample("Default\\Default.wav");
  // With one sample cached the call changes nothing and reports nothing; only reading the count
  // back shows it.
  SetSampleCacheBuckets(17);
  EXPECT_EQ(GetSampleCacheBuckets(), 1009);
  sample->Release();
  SetSampleCacheBuckets(17);
  EXPECT_EQ(GetSampleCacheBuckets(), 17);
}

}  // namespace
