// The Layer II decoder against streams that twolame and ffmpeg make at test time from wavgen's
// PCM, with mpg123 and ffmpeg decoding the same files as references; hand-made headers and
// damaged streams.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/memory_stream.h"
#include "core/sound/mp2_decoder.h"
#include "core/sound/mp2_stream.h"
#include "core/random.h"
#include "core/sound/mp2_tables.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tools/wavgen/wav_gen.h"

namespace {

using vt_test::ChildProcess;
using vt_test::TempFolder;

// Test tones are written as WAV files, encoded by external tools, and decoded both by the decoder
// under test and by reference decoders; the PCM is then compared sample by sample. Stream tests
// cut or alter the encoded bytes and count the blocks that come out. Header, table and filter bank
// tests run without the tools, on header words built here, on known constants and against a slow
// matrix form. An external run counts as good only if it starts and exits with 0 within the wait
// limit.
bool RunTool(const std::string& program, const std::vector<std::string>& args) {
  ChildProcess child;
  if (!child.Start(program, args)) return false;
  return child.Wait(60) == 0;
}

// The two folders are tried in this order and PATH is not consulted. An empty string means the
// tool is absent or not executable.
std::string ToolPath(const char* name) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/"}) {
    std::string path = std::string(dir) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

// The stream decoded whole by our decoder: interleaved stereo, and the subband limit and mode.
struct CDecoded {
  std::vector<int16_t> pcm;
  int subbandLimit = 0;
  int mode = -1;
  int loaded = 0;
};

// Runs a stream from memory to its end. The byte copy must outlive the stream, so it is freed
// after the release. The memory stream is handed over to the MP2 stream and not released here.
CDecoded DecodeBytes(const std::string& bytes) {
  auto* memory = new CMemoryStream;
  // At least one byte, because malloc(0) may return null.
  uint8_t* data = static_cast<uint8_t*>(malloc(bytes.size() ? bytes.size() : 1));
  memcpy(data, bytes.data(), bytes.size());
  int32_t count = static_cast<int32_t>(bytes.size());
  memory->Open(&data, &count, eStreamRead, count);
  CMp2Stream* stream = OpenMp2MemoryStream(memory);
  CDecoded out;
  out.loaded = stream->Load();
  if (out.loaded) {
    out.subbandLimit = stream->decoder.Header().subbandLimit;
    out.mode = stream->decoder.Header().mode;
    uint32_t position = 0;
    // Load has already decoded the first block, so it is taken before NextBlock is asked. The size
    // is in bytes, hence the halving for 16-bit samples; a dropped frame has size 0 and adds
    // nothing.
    do {
      const int16_t* samples = stream->SamplesAt(0);
      out.pcm.insert(out.pcm.end(), samples, samples + stream->size / 2);
    } while (stream->NextBlock(&position));
  }
  stream->Release();
  free(data);
  return out;
}

// An empty comparison also has a difference and an rms of 0, so a caller must look at the compared
// count before trusting the rest. It counts samples, not frames.
struct CComparison {
  int maxDiff = 0;
  double rms = 0;
  int clippedMismatches = 0;
  size_t compared = 0;
};

// Over the common length, our output `skip` frames ahead; a mono reference is compared with our
// left channel.
CComparison CompareAt(const std::vector<int16_t>& ours, const std::vector<int16_t>& reference, int channels,
                      size_t skip, size_t settle) {
  CComparison c;
  if (ours.size() / 2 <= skip) return c;
  const size_t frames = std::min(ours.size() / 2 - skip, reference.size() / channels);
  double sum = 0;
  for (size_t f = settle; f < frames; ++f) {
    for (int ch = 0; ch < channels; ++ch) {
      const int a = ours[2 * (f + skip) + ch], b = reference[channels * f + ch];
      const int d = std::abs(a - b);
      c.maxDiff = std::max(c.maxDiff, d);
      sum += double(d) * d;
      // Where the reference sits at a 16-bit limit ours must sit there too; a sample that wrapped
      // instead of clamping would show up here.
      if ((b == 32767 || b == -32768) && a != b) ++c.clippedMismatches;
    }
  }
  // The sizes are unsigned, so the test comes before the subtraction; it also keeps the rms from
  // dividing by 0.
  c.compared = frames > settle ? (frames - settle) * channels : 0;
  c.rms = c.compared ? std::sqrt(sum / c.compared) : 0;
  return c;
}

// ffmpeg leaves out the first frame of some streams and starts its filter bank on the second: the
// better of no shift and one frame, the latter once that reference's filter has settled.
CComparison Compare(const std::vector<int16_t>& ours, const std::vector<int16_t>& reference, int channels) {
  const CComparison aligned = CompareAt(ours, reference, channels, 0, 0);
  const CComparison shifted = CompareAt(ours, reference, channels, 1152, 512);
  return shifted.compared && shifted.rms < aligned.rms ? shifted : aligned;
}

// The raw files hold 16-bit little-endian samples, copied as they are, so the host must have the
// same byte order. An odd last byte is dropped.
std::vector<int16_t> Pcm(const std::string& bytes) {
  std::vector<int16_t> pcm(bytes.size() / 2);
  memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
  return pcm;
}

class Mp2Decoder : public testing::Test {
 protected:
  // A missing tool fails the test instead of skipping it, and the body doesn't run.
  void SetUp() override {
    twolame = ToolPath("twolame");
    mpg123 = ToolPath("mpg123");
    ffmpeg = ToolPath("ffmpeg");
    ASSERT_TRUE(!twolame.empty() && !mpg123.empty() && !ffmpeg.empty())
        << "twolame, mpg123 and ffmpeg are needed: run scripts/install-deps";
  }
  // Writes 0.6 s of signal, about 23 frames at 44.1 kHz, and returns the path in the form the
  // external tools take. The sweep's end follows the rate, 14700 Hz at 44.1 kHz, which stays below
  // half the rate.
  std::string Wav(const std::string& name, EWavSignal signal, uint32_t rate, uint16_t channels, double amplitude) {
    CWavSignalSpec spec;
    spec.signal = signal;
    spec.rate = rate;
    spec.channels = channels;
    spec.seconds = 0.6;
    spec.frequency = 200;
    spec.endFrequency = rate / 3.0;
    spec.amplitude = amplitude;
    dir.WriteFile(name, BuildWavFile(spec));
    return dir.Native(name);
  }
  TempFolder dir;
  std::string twolame, mpg123, ffmpeg;
};

// The cases differ in rate, channels and bit rate so that together they reach each allocation
// table and channel mode; the two sets checked at the end fail if a changed case loses one. The
// 1.4 amplitude case is there for clipping.
TEST_F(Mp2Decoder, MatchesTheReferencesInEveryModeAndAllocationTable) {
  struct Case {
    const char* name;
    uint32_t rate;
    uint16_t channels;
    EWavSignal signal;
    double amplitude;
    std::vector<std::string> encoder;  // twolame's options, or ffmpeg's when it starts with "ffmpeg"
  } cases[] = {
      {"stereo44", 44100, 2, EWavSignal::kSweep, 0.6, {"-b", "192", "-m", "s"}},
      {"joint48crc", 48000, 2, EWavSignal::kNoise, 0.3, {"-b", "192", "-m", "j", "-p"}},
      {"dual44", 44100, 2, EWavSignal::kSweep, 0.5, {"-b", "384", "-m", "d"}},
      {"mono32low", 32000, 1, EWavSignal::kTone, 0.5, {"-b", "32", "-m", "m"}},
      {"mono48low", 48000, 1, EWavSignal::kSweep, 0.5, {"-b", "48", "-m", "m"}},
      {"mono44clip", 44100, 1, EWavSignal::kTone, 1.4, {"-b", "96", "-m", "m", "--energy"}},
      {"stereo32", 32000, 2, EWavSignal::kSweep, 0.5, {"-b", "128", "-m", "j"}},
      {"ffmpeg44", 44100, 2, EWavSignal::kSweep, 0.6, {"ffmpeg", "128k"}},
      {"ffmpegmono48", 48000, 1, EWavSignal::kNoise, 0.4, {"ffmpeg", "96k"}},
  };
  std::set<int> tables, modes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string wav = Wav(std::string(c.name) + ".wav", c.signal, c.rate, c.channels, c.amplitude);
    const std::string mp2 = dir.Native(std::string(c.name) + ".mp2");
    if (c.encoder[0] == "ffmpeg") {
      // The codec option follows the input here and so names the encoder; in the reference run
      // below it precedes the input and names the decoder.
      ASSERT_TRUE(RunTool(ffmpeg, {"-v", "quiet", "-y", "-i", wav, "-c:a", "mp2", "-b:a", c.encoder[1], mp2}));
    } else {
      std::vector<std::string> args = c.encoder;
      args.push_back(wav);
      args.push_back(mp2);
      ASSERT_TRUE(RunTool(twolame, args));
    }
    const CDecoded ours = DecodeBytes(dir.ReadFile(std::string(c.name) + ".mp2"));
    ASSERT_EQ(ours.loaded, 1);
    tables.insert(ours.subbandLimit);
    modes.insert(ours.mode);
    const std::string ref1 = dir.Native(std::string(c.name) + ".mpg123.raw");
    const std::string ref2 = dir.Native(std::string(c.name) + ".ffmpeg.raw");
    ASSERT_TRUE(RunTool(mpg123, {"-q", "-e", "s16", "-O", ref1, mp2}));
    ASSERT_TRUE(RunTool(ffmpeg, {"-v", "quiet", "-y", "-c:a", "mp2float", "-i", mp2, "-f", "s16le", ref2}));
    for (const std::string& ref : {ref1, ref2}) {
      SCOPED_TRACE(ref);
      // ReadFile takes a name inside the folder, so the folder's path and the separator are cut
      // off.
      const CComparison cmp = Compare(ours.pcm, Pcm(dir.ReadFile(ref.substr(dir.native().size() + 1))), c.channels);
      // Guards the limits below, which an empty comparison would meet as well.
      EXPECT_GT(cmp.compared, 1000u);
      EXPECT_LE(cmp.maxDiff, 1);
      EXPECT_LE(cmp.rms, 0.3);
      EXPECT_EQ(cmp.clippedMismatches, 0);
    }
  }
  EXPECT_EQ(tables, (std::set<int>{8, 12, 27, 30})) << "the four allocation tables";
  EXPECT_EQ(modes, (std::set<int>{0, 1, 2, 3})) << "stereo, joint, dual and single channel";
}

}  // namespace

namespace {

// The arguments are the header's raw indexes, not rates, and they aren't masked, so a value too
// large would spill into the neighbouring field. The protection bit is inverted: it is set when
// there is no CRC. HeaderWord(8, 0, 0) gives 0xFFFD8000.
uint32_t HeaderWord(int bitRate, int sampleRate, int mode, int padding = 0, int layerBits = 2, int crc = 0) {
  return 0xFFF00000u | 1u << 19 | static_cast<uint32_t>(layerBits) << 17 | (crc ? 0u : 1u << 16) |
         static_cast<uint32_t>(bitRate) << 12 | static_cast<uint32_t>(sampleRate) << 10 |
         static_cast<uint32_t>(padding) << 9 | static_cast<uint32_t>(mode) << 6;
}

// Highest byte first, the order in which a stream carries its header.
std::string HeaderBytes(uint32_t h) {
  return std::string{static_cast<char>(h >> 24), static_cast<char>(h >> 16), static_cast<char>(h >> 8),
                     static_cast<char>(h)};
}

// The length is 144 x bit rate / sample rate, rounded down: 144 x 128000 / 44100 = 417.96 gives
// 417, and padding makes it 418. At 48 kHz the division is exact, and the row with the padding bit
// set still expects 384.
TEST(Mp2Headers, TheTestsAndTheFrameLayout) {
  struct Case {
    const char* name;
    uint32_t word;
    int accepted;
    uint32_t frameBytes;
    int subbands;
  } cases[] = {
      {"44.1 kHz 128k", HeaderWord(8, 0, 0), 1, 417, 27},
      {"44.1 kHz 128k padded", HeaderWord(8, 0, 0, 1), 1, 418, 27},
      {"48 kHz 128k padded", HeaderWord(8, 1, 0, 1), 1, 384, 27},
      {"44.1 kHz 192k stereo", HeaderWord(10, 0, 0), 1, 626, 30},
      {"48 kHz 192k stereo", HeaderWord(10, 1, 0), 1, 576, 27},
      {"32 kHz 32k mono", HeaderWord(1, 2, 3), 1, 144, 12},
      {"48 kHz 48k mono", HeaderWord(2, 1, 3), 1, 144, 8},
      {"free format", HeaderWord(0, 0, 0), 0, 0, 0},
      {"bit rate 15", HeaderWord(15, 0, 0), 0, 0, 0},
      {"rate index 3", HeaderWord(8, 3, 0), 0, 0, 0},
      {"32k stereo", HeaderWord(1, 0, 0), 0, 0, 0},
      {"224k mono", HeaderWord(11, 0, 3), 0, 0, 0},
      {"Layer III", HeaderWord(8, 0, 0, 0, 1), 0, 0, 0},
      {"Layer I", HeaderWord(8, 0, 0, 0, 3), 0, 0, 0},
      {"MPEG-2", HeaderWord(8, 0, 0) & ~(1u << 19), 0, 0, 0},
  };
  for (const Case& c : cases) {
    CMp2Header header;
    ASSERT_EQ(ParseMp2Header(c.word, &header), c.accepted) << c.name;
    // A refused word's header is not looked at, so the zeros in those rows stand for nothing.
    if (!c.accepted) continue;
    EXPECT_EQ(header.frameBytes, c.frameBytes) << c.name;
    EXPECT_EQ(header.subbandLimit, c.subbands) << c.name;
  }
  // Joint stereo's bound, at most the subband limit.
  CMp2Header joint;
  // The mode extension 3 sits in bits 4 and 5 and gives (3 + 1) x 4 = 16, below this stream's
  // limit of 27.
  ASSERT_EQ(ParseMp2Header(HeaderWord(8, 0, 1) | 3u << 4, &joint), 1);
  EXPECT_EQ(joint.bound, 16);
}

// The filter bank by the standard's own 64 x 32 matrix, the form the fast transform replaces.
class CMatrixSynthesis {
 public:
  // Takes 32 subband values and gives 32 samples, keeping the last 16 vectors of 64 in a ring.
  // Calls must follow stream order, since each output also draws on the 15 vectors before it.
  void Synthesize(const double* subbands, int16_t* out) {
    // The newest vector goes in front of the older ones. Adding 1024 first keeps the offset from
    // going negative: 0 becomes 960.
    m_offset = (m_offset + 1024 - 64) & 1023;
    for (int i = 0; i < 64; ++i) {
      double sum = 0;
      for (int k = 0; k < 32; ++k) sum += std::cos((16 + i) * (2 * k + 1) * M_PI / 64.0) * subbands[k];
      m_v[(m_offset + i) & 1023] = sum;
    }
    for (int j = 0; j < 32; ++j) {
      double sum = 0;
      for (int i = 0; i < 8; ++i) {
        // The window is stored times 65536. Its 512 values fall into 8 pairs of 32, and each pair
        // reads the ring at 128 x i and 96 further on.
        sum += kMp2Window[64 * i + j] / 65536.0 * m_v[(m_offset + 128 * i + j) & 1023];
        sum += kMp2Window[64 * i + 32 + j] / 65536.0 * m_v[(m_offset + 128 * i + 96 + j) & 1023];
      }
      // Clamped while still a long, because a loud sum would not survive the cast to 16 bits.
      out[j] = static_cast<int16_t>(std::clamp<long>(std::lround(sum * 32768.0), -32768, 32767));
    }
  }

 private:
  double m_v[1024] = {};
  int m_offset = 0;
};

// Random subband samples at several levels (the loudest clip), single subbands and silence: the
// fast filter bank gives the matrix form's samples, at most one step apart and rarely that.
TEST(Mp2Synthesis, TheFastTransformGivesTheMatrixFormsSamples) {
  CMp2SynthesisFilter fast;
  fast.Reset();
  CMatrixSynthesis matrix;
  CRandom random(7);
  int compared = 0, differing = 0, worst = 0;
  for (int slot = 0; slot < 3000; ++slot) {
    double subbands[32] = {};
    // Six stretches of 500 slots: four noise levels, one subband at a time, then silence. Both
    // filters keep their history throughout, so the change from one stretch to the next is
    // compared too.
    const int kind = slot / 500;
    for (int k = 0; k < 32; ++k) {
      const double r = (random.Next() - 16384) / 16384.0;
      // The integer division k / 4 lowers the noise in steps, from full level in subbands 0 to 3
      // down to an eighth in 28 to 31.
      if (kind < 4) subbands[k] = r * (kind == 0 ? 0.001 : kind == 1 ? 0.1 : kind == 2 ? 0.5 : 1.5) / (1 + k / 4);
      if (kind == 4 && k == slot % 32) subbands[k] = r;
    }
    int16_t a[32], b[32];
    fast.Synthesize(subbands, a, 1);
    matrix.Synthesize(subbands, b);
    for (int j = 0; j < 32; ++j, ++compared) {
      const int d = std::abs(a[j] - b[j]);
      worst = std::max(worst, d);
      if (d) ++differing;
    }
  }
  EXPECT_LE(worst, 1);
  // 3000 slots of 32 samples make 96000, so fewer than 96 may differ.
  EXPECT_LT(differing, compared / 1000) << differing << " of " << compared;
}

// The factors follow 2^(1 - i / 3), halving every three steps. Allocation tables are looked up by
// the subband limit, so 29 is the last row for 30, and a limit that no table has, such as 26,
// gives null.
TEST(Mp2Tables, ScaleFactorsAndClasses) {
  EXPECT_DOUBLE_EQ(Mp2ScaleFactor(0), 2.0);
  EXPECT_NEAR(Mp2ScaleFactor(1), 1.58740105196820, 1e-12);
  EXPECT_NEAR(Mp2ScaleFactor(62), 0.00000120155435, 1e-14);
  EXPECT_EQ(Mp2ScaleFactor(63), 0.0) << "outside the table: silence";
  EXPECT_EQ(kMp2Window[256], 75038) << "1.144989014 x 65536";
  EXPECT_EQ(kMp2Window[1], -1);
  EXPECT_EQ(Mp2AllocationTable(30)[29].bits, 2);
  EXPECT_EQ(Mp2AllocationTable(12)[11].bits, 3);
  EXPECT_EQ(Mp2AllocationTable(26), nullptr);
}

class Mp2Streams : public Mp2Decoder {
 protected:
  // A twolame stream of a 44.1 kHz tone (at 128k frames of 417 and 418 bytes).
  std::string Encoded(const std::vector<std::string>& options, uint16_t channels = 2) {
    const std::string wav = Wav("tone.wav", EWavSignal::kTone, 44100, channels, 0.5);
    std::vector<std::string> args = options;
    args.push_back(wav);
    args.push_back(dir.Native("tone.mp2"));
    EXPECT_TRUE(RunTool(twolame, args));
    return dir.ReadFile("tone.mp2");
  }
  // The offsets of the frames, walking the headers.
  static std::vector<size_t> FrameStarts(const std::string& bytes) {
    std::vector<size_t> starts;
    for (size_t at = 0; at + 4 <= bytes.size();) {
      // The casts keep bytes from 0x80 up from being sign-extended over the higher ones.
      uint32_t h = static_cast<uint8_t>(bytes[at]) << 24 | static_cast<uint8_t>(bytes[at + 1]) << 16 |
                   static_cast<uint8_t>(bytes[at + 2]) << 8 | static_cast<uint8_t>(bytes[at + 3]);
      CMp2Header header;
      if (!ParseMp2Header(h, &header)) break;
      starts.push_back(at);
      at += header.frameBytes;
    }
    return starts;
  }
};

TEST_F(Mp2Streams, StreamsOfOtherKindsAreRefusedWithTheMessage) {
  const std::string wav = Wav("tone.wav", EWavSignal::kTone, 22050, 2, 0.5);
  std::vector<std::string> files;
  // An ffmpeg built without the MP3 encoder just leaves this stream out; the MPEG-2 one below is
  // required.
  if (RunTool(ffmpeg, {"-v", "quiet", "-y", "-i", wav, "-c:a", "libmp3lame", dir.Native("l3.mp3")}))
    files.push_back(dir.ReadFile("l3.mp3"));
  ASSERT_TRUE(RunTool(ffmpeg, {"-v", "quiet", "-y", "-i", wav, "-ar", "22050", "-c:a", "mp2", dir.Native("lsf.mp2")}));
  files.push_back(dir.ReadFile("lsf.mp2"));
  for (uint32_t word : {HeaderWord(0, 0, 0), HeaderWord(15, 0, 0), HeaderWord(8, 3, 0), HeaderWord(1, 0, 0),
                        HeaderWord(11, 0, 3)})
    files.push_back(HeaderBytes(word) + std::string(600, '\0'));
  files.push_back("");
  for (const std::string& bytes : files) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(DecodeBytes(bytes).loaded, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no header found!\n");
  }
}

// One frame alone loads and plays; the last frame of every stream is delivered; a cut last frame
// or junk after a frame ends the stream cleanly.
TEST_F(Mp2Streams, EveryFrameIsDeliveredAndDamagedEndsAreClean) {
  const std::string bytes = Encoded({"-b", "128", "-m", "s"});
  const std::vector<size_t> starts = FrameStarts(bytes);
  ASSERT_GE(starts.size(), 10u);
  EXPECT_EQ(starts[1] - starts[0] == 417 || starts[1] - starts[0] == 418, true);
  // 1152 samples on two sides for each header found, so neither the first frame nor the last is
  // lost.
  EXPECT_EQ(DecodeBytes(bytes).pcm.size(), starts.size() * 1152 * 2);
  const CDecoded one = DecodeBytes(bytes.substr(0, starts[1]));
  ASSERT_EQ(one.loaded, 1);
  EXPECT_EQ(one.pcm.size(), 1152u * 2);
  // The cut falls 100 bytes into the sixth frame, which still counts as a full block.
  const CDecoded cut = DecodeBytes(bytes.substr(0, starts[5] + 100));
  EXPECT_EQ(cut.pcm.size(), 6u * 1152 * 2) << "the cut frame decodes with its missing bytes as zeros";
  // The junk stands where the fourth header should be, so three frames come out.
  const CDecoded junk = DecodeBytes(bytes.substr(0, starts[3]) + "JUNK" + bytes.substr(starts[3]));
  EXPECT_EQ(junk.pcm.size(), 3u * 1152 * 2) << "no search for the next header";
}

TEST_F(Mp2Streams, AFlippedAllocationBitUnderCrcDropsOnlyThatFrame) {
  std::string bytes = Encoded({"-b", "128", "-m", "s", "-p"});
  const std::vector<size_t> starts = FrameStarts(bytes);
  ASSERT_GE(starts.size(), 10u);
  const CDecoded whole = DecodeBytes(bytes);
  // Offset 6 is 4 header bytes and 2 CRC bytes, so the flip hits data that the CRC covers.
  bytes[starts[4] + 6] ^= 0x40;  // after the header and the CRC word: allocation bits
  auto* memory = new CMemoryStream;
  uint8_t* data = static_cast<uint8_t*>(malloc(bytes.size()));
  memcpy(data, bytes.data(), bytes.size());
  int32_t count = static_cast<int32_t>(bytes.size());
  memory->Open(&data, &count, eStreamRead, count);
  CMp2Stream* stream = OpenMp2MemoryStream(memory);
  ASSERT_EQ(stream->Load(), 1);
  // The blocks are walked by hand because DecodeBytes joins the samples and would hide which block
  // came out empty. A full block has 1152 x 2 samples of 2 bytes, 4608.
  std::vector<uint32_t> sizes{stream->size};
  uint32_t position;
  while (stream->NextBlock(&position)) sizes.push_back(stream->size);
  stream->Release();
  free(data);
  ASSERT_EQ(sizes.size(), starts.size());
  for (size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(sizes[i], i == 4 ? 0u : 4608u) << i;
  EXPECT_EQ(whole.pcm.size(), starts.size() * 1152 * 2);
}

TEST_F(Mp2Streams, ASingleChannelPlaysOnBothSides) {
  const CDecoded mono = DecodeBytes(Encoded({"-b", "96", "-m", "m"}, 1));
  ASSERT_EQ(mono.loaded, 1);
  bool sound = false;
  for (size_t i = 0; i + 1 < mono.pcm.size(); i += 2) {
    ASSERT_EQ(mono.pcm[i], mono.pcm[i + 1]) << i;
    // Two silent sides would be equal as well, so some sample must be nonzero.
    sound = sound || mono.pcm[i] != 0;
  }
  EXPECT_TRUE(sound);
}

// Random bytes after valid headers: the decoder stays inside its block and ends.
TEST_F(Mp2Streams, HostileStreamsEndCleanly) {
  const std::string bytes = Encoded({"-b", "128", "-m", "j", "-p"});
  // A fixed seed makes the 300 rounds the same on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 214013u + 2531011u, static_cast<uint8_t>(seed >> 16); };
  for (int round = 0; round < 300; ++round) {
    std::string damaged = bytes.substr(0, 4000);
    // The first header stays whole so that damage starts behind it; about 40 in 256 of the later
    // bytes are replaced, further headers included.
    for (size_t i = 4; i < damaged.size(); ++i) {
      if (next() < 40) damaged[i] = static_cast<char>(next());
    }
    // Every third round is also cut to between 0 and 255 x 15 = 3825 bytes, below the 4000 taken,
    // so resize shortens and doesn't pad.
    if (round % 3 == 0) damaged.resize(next() * 15);
    const CDecoded decoded = DecodeBytes(damaged);
    // 4000 bytes hold nine whole frames of 417 or 418 bytes and part of a tenth.
    EXPECT_LE(decoded.pcm.size(), 10u * 1152 * 2);
  }
}

}  // namespace
