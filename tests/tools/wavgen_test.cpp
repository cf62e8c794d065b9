// wavgen: the RIFF layout it writes, its signals (clipping, determinism, channels) and the
// command the demo build runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/support/le_bytes.h"
#include "tests/support/temp_folder.h"
#include "tools/wavgen/wav_gen.h"

namespace {

using vt_test::Dword;

std::string Word(uint16_t value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

TEST(WavGen, AFileIsRiffWaveWithItsFormatThenItsData) {
  CWavSignalSpec spec;
  spec.rate = 44100;
  spec.channels = 2;
  spec.seconds = 0.001;  // 44 frames
  spec.signal = EWavSignal::kSilence;
  const std::string file = BuildWavFile(spec);
  // At 44100 frames a second, 0.001 s is 44.1, cut to 44 whole frames. Two channels of 16 bits
  // make 4 bytes a frame, so 176 bytes of data. The RIFF size adds 36: 4 for "WAVE", 24 for the
  // format chunk and 8 for the data chunk's header.
  const std::string expected = "RIFF" + Dword(36 + 176) + "WAVE" + "fmt " + Dword(16) + Word(1) + Word(2) +
                               Dword(44100) + Dword(44100 * 4) + Word(4) + Word(16) + "data" + Dword(176) +
                               std::string(176, '\0');
  EXPECT_EQ(file, expected);
}

TEST(WavGen, ChunksOfOddSizeArePaddedAndSizesCanLie) {
  CRiffChunk odd{"LIST", "abc"};
  CRiffChunk lying{"data", "xy", 1000};
  const std::string file = BuildRiffWave({odd, lying});
  // "LIST" takes 8 + 3 + 1 bytes: the padding byte counts in the RIFF size but not in the chunk's
  // own size of 3. The other chunk claims 1000 bytes but is counted with the 8 + 2 it really has.
  EXPECT_EQ(file, "RIFF" + Dword(4 + 12 + 10) + "WAVE" + "LIST" + Dword(3) + "abc" + std::string(1, '\0') +
                      "data" + Dword(1000) + "xy");
}

TEST(WavGen, SignalsClipRepeatAndFillEveryChannel) {
  CWavSignalSpec loud;
  // Three times full scale must stop at the limits of 16 bits. Without clipping, the conversion
  // would wrap to the other sign.
  loud.amplitude = 3.0;
  loud.frequency = 1000;
  loud.seconds = 0.01;
  const std::vector<int16_t> clipped = GenerateSamples(loud);
  EXPECT_EQ(*std::max_element(clipped.begin(), clipped.end()), 32767);
  EXPECT_EQ(*std::min_element(clipped.begin(), clipped.end()), -32768);

  CWavSignalSpec noise;
  noise.signal = EWavSignal::kNoise;
  noise.channels = 2;
  noise.seed = 5;
  const std::vector<int16_t> first = GenerateSamples(noise), again = GenerateSamples(noise);
  EXPECT_EQ(first, again) << "the project's own generator repeats for a seed";
  noise.seed = 6;
  EXPECT_NE(GenerateSamples(noise), first);
  ASSERT_EQ(first.size() % 2, 0u);
  // Samples of the two channels alternate, so each pair is one frame. Both channels carry the same
  // noise, not two separate streams.
  for (size_t i = 0; i < first.size(); i += 2) ASSERT_EQ(first[i], first[i + 1]) << i;

  CWavSignalSpec filtered = noise;
  filtered.signal = EWavSignal::kFilteredNoise;
  filtered.smoothing = 0.95;
  const std::vector<int16_t> smooth = GenerateSamples(filtered);
  // Low-passed noise moves less from sample to sample than white noise of a similar level.
  auto roughness = [](const std::vector<int16_t>& s) {
    // The sum of the steps is divided by the sum of the levels, so a filter that merely makes the
    // noise quieter does not pass as smoother. The index moves by 2 to stay within one channel.
    double steps = 0, level = 0;
    for (size_t i = 2; i < s.size(); i += 2) {
      steps += std::abs(s[i] - s[i - 2]);
      level += std::abs(s[i]);
    }
    return steps / level;
  };
  EXPECT_LT(roughness(smooth), roughness(first) / 3);
}

TEST(WavGenProgram, WritesTheFileItIsAskedFor) {
  vt_test::TempFolder dir;
  const std::string out = dir.Native("beep.wav");
  ASSERT_EQ(
      std::system((std::string(WAVGEN_PROGRAM) + " tone 22050 1 0.1 " + out + " -f 880 -a 0.4").c_str()), 0);
  const std::string file = dir.ReadFile("beep.wav");
  // A 44-byte header is followed by 22050 * 0.1 = 2205 mono frames of 2 bytes.
  ASSERT_EQ(file.size(), 44u + 2205 * 2);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  // "hum" is no signal the program knows, so it must report failure through its exit status.
  EXPECT_NE(std::system((std::string(WAVGEN_PROGRAM) + " hum 22050 1 0.1 " + out + " 2> /dev/null").c_str()),
            0);
}

}  // namespace
