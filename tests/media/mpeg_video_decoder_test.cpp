// CMpegVideoDecoder on streams written element by element: exact pictures, prediction, skipping,
// faults and the end of the movie.
#include "media/mpeg_video_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

#include "media/mpeg_idct.h"
#include "media/mpeg_video_codes.h"
#include "tests/media/movie_fixture.h"

namespace {

using vt_test::IntraWriter;
using vt_test::TestMovie;
using vt_test::TwvWriter;

constexpr int kI = 1, kP = 2, kB = 3;

// The samples of a block that holds the given dequantised values (x 16, at natural positions).
std::array<int, 64> Transformed(std::initializer_list<std::pair<int, int>> values) {
  int16_t block[64] = {};
  for (auto [natural, value] : values) block[(natural % 8) * 8 + natural / 8] = int16_t(value);
  InverseDct(block);
  std::array<int, 64> out;
  for (int i = 0; i < 64; ++i) out[i] = block[i];
  return out;
}

// Every sample of the 8 x 8 block at (x, y) of `plane`.
void ExpectBlock(const TestMovie& movie, int plane, int x, int y, const std::array<int, 64>& expected,
                 const char* what) {
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      ASSERT_EQ(movie.Sample(plane, x + c, y + r), expected[r * 8 + c]) << what << " at " << c << "," << r;
}

std::array<int, 64> Flat(int sample) {
  std::array<int, 64> a;
  a.fill(sample);
  return a;
}

// The flat samples of the macroblock at (column, row): Y0..Y3, Cb, Cr.
void ExpectFlatMacroblock(const TestMovie& movie, int column, int row, const std::array<int, 6>& samples) {
  for (int i = 0; i < 4; ++i)
    ExpectBlock(movie, 0, column * 16 + (i & 1) * 8, row * 16 + (i >> 1) * 8, Flat(samples[i]), "luma");
  ExpectBlock(movie, 1, column * 8, row * 8, Flat(samples[4]), "Cb");
  ExpectBlock(movie, 2, column * 8, row * 8, Flat(samples[5]), "Cr");
}

TEST(MpegVideoDecoder, OpenReadsTheBigEndianHeader) {
  TwvWriter writer;
  writer.Header(640, 256, 0x00190000 + 0x8000).SequenceEnd();
  TestMovie movie(writer);
  EXPECT_EQ(movie.decoder.PictureWidth(), 640);
  EXPECT_EQ(movie.decoder.PictureHeight(), 256);
  EXPECT_EQ(movie.decoder.FrameRate(), 0x00198000);
  EXPECT_EQ(movie.decoder.DecodePicture(), 0);
  EXPECT_EQ(movie.decoder.Plane(0), nullptr);
}

TEST(MpegVideoDecoder, WithoutAStreamNothingDecodes) {
  CMpegVideoDecoder decoder;
  EXPECT_EQ(decoder.Open(nullptr), 0);
  EXPECT_EQ(decoder.DecodePicture(), 0);
  EXPECT_EQ(decoder.ReadPictureHeader(), 0);
  uint32_t pixel = 0x12345678;
  decoder.ConvertToRgb(5, &pixel, 0, 0, 1, 2, 1);
  EXPECT_EQ(pixel, 0x12345678u);
}

TEST(MpegVideoDecoder, DcOnlyIntraPicture) {
  TwvWriter writer;
  IntraWriter intra(writer);
  writer.Header(32, 32);
  writer.Picture(kI);
  intra.Slice();
  intra.Macroblock(1, {178, 158, 158, 255, 28, 133});
  // With the quant flag; the predictors carry over from the macroblock before.
  writer.Increment(1).TypeI(true).Quantizer(3);
  for (int sample : {245, 100, 128, 1}) intra.Block(0, sample);
  intra.Block(1, 0);
  intra.Block(2, 255);
  // The next slice starts its predictors again from 0 (sample 128).
  intra.Slice();
  intra.Macroblock(1, {129, 127, 60, 61, 129, 127});
  intra.Macroblock(1, {128, 128, 128, 128, 128, 128});
  writer.SequenceEnd();

  TestMovie movie(writer);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  ExpectFlatMacroblock(movie, 0, 0, {178, 158, 158, 255, 28, 133});
  ExpectFlatMacroblock(movie, 1, 0, {245, 100, 128, 1, 0, 255});
  ExpectFlatMacroblock(movie, 0, 1, {129, 127, 60, 61, 129, 127});
  ExpectFlatMacroblock(movie, 1, 1, {128, 128, 128, 128, 128, 128});
  EXPECT_EQ(movie.decoder.DecodePicture(), 0);
}

TEST(MpegVideoDecoder, IntraCoefficientsFromTheTableAndEscapes) {
  TwvWriter writer;
  IntraWriter intra(writer);
  writer.Header(32, 16).Picture(kI);
  intra.Slice(1);
  writer.Increment(1).TypeI(false);
  writer.Dc(true, 0).Coefficient(0, 3).Escape(4, 200).Escape(2, -200).Escape(1, -5).Escape(0, 255).Escape(
      0, -256);
  writer.EndOfBlock();
  for (int i = 1; i < 6; ++i) intra.Block(i < 4 ? 0 : i - 3, 128);
  // Quantiser 31 pushes the values past the 16-bit range.
  writer.Increment(1).TypeI(true).Quantizer(31);
  writer.Dc(true, 0).Escape(0, 255).Escape(0, -255).EndOfBlock();
  for (int i = 1; i < 6; ++i) intra.Block(i < 4 ? 0 : i - 3, 128);
  writer.SequenceEnd();

  TestMovie movie(writer);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  // (|level| x weight x quantiser) >> 3, made odd, x 16, at the scan's natural positions.
  std::array<int, 64> first = Transformed(
      {{1, 5 * 16}, {3, 549 * 16}, {24, -549 * 16}, {25, -13 * 16}, {18, 827 * 16}, {11, -767 * 16}});
  std::array<int, 64> second = Transformed({{1, 32767}, {8, -32768}});
  for (auto* block : {&first, &second})
    for (int& v : *block) v = std::clamp(v, -128, 127) + 128;
  ExpectBlock(movie, 0, 0, 0, first, "first");
  ExpectBlock(movie, 0, 16, 0, second, "second");
  ExpectBlock(movie, 0, 8, 0, Flat(128), "flat");
}

// The reference for predictions: a textured I picture decoded on its own.
std::vector<uint8_t> Decoded(const std::vector<uint8_t>& stream, int plane) {
  TestMovie movie(stream);
  movie.decoder.DecodePicture();
  return movie.PlaneCopy(plane);
}

struct Reference {
  std::vector<uint8_t> planes[3];
  int width[3], height[3];
  int At(int plane, int x, int y) const {
    x = std::clamp(x, 0, width[plane] - 1);
    y = std::clamp(y, 0, height[plane] - 1);
    return planes[plane][y * width[plane] + x];
  }
  // A sample predicted with (dx, dy) half pixels.
  int Predicted(int plane, int x, int y, int dx, int dy) const {
    int sx = x + int(std::floor(dx / 2.0)), sy = y + int(std::floor(dy / 2.0));
    int a = At(plane, sx, sy), b = At(plane, sx + 1, sy), c = At(plane, sx, sy + 1),
        d = At(plane, sx + 1, sy + 1);
    bool hx = dx % 2 != 0, hy = dy % 2 != 0;
    if (hx && hy) return (a + b + c + d + 2) / 4;
    if (hx) return (a + b + 1) / 2;
    if (hy) return (a + c + 1) / 2;
    return a;
  }
};

Reference TexturedReference(int macroblocksWide, int macroblocksHigh, TwvWriter& writer) {
  IntraWriter intra(writer);
  writer.Header(16 * macroblocksWide, 16 * macroblocksHigh);
  intra.TexturedPicture(macroblocksWide, macroblocksHigh);
  TwvWriter alone = writer;
  alone.SequenceEnd();
  Reference reference;
  for (int p = 0; p < 3; ++p) {
    reference.planes[p] = Decoded(alone.Bytes(), p);
    reference.width[p] = (p == 0 ? 16 : 8) * macroblocksWide;
    reference.height[p] = (p == 0 ? 16 : 8) * macroblocksHigh;
  }
  return reference;
}

// The macroblock at (column, row) predicted from the reference with (dx, dy) in half pixels;
// chroma takes the vector halved toward zero.
void ExpectPredicted(const TestMovie& movie, const Reference& reference, int column, int row, int dx,
                     int dy) {
  for (int p = 0; p < 3; ++p) {
    int size = p == 0 ? 16 : 8;
    int vx = p == 0 ? dx : dx / 2, vy = p == 0 ? dy : dy / 2;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        int px = column * size + x, py = row * size + y;
        ASSERT_EQ(movie.Sample(p, px, py), reference.Predicted(p, px, py, vx, vy))
            << "plane " << p << " at " << px << "," << py << " vector " << dx << "," << dy;
      }
  }
}

TEST(MpegVideoDecoder, AllSkippedPPictureEqualsItsReference) {
  TwvWriter writer;
  Reference reference = TexturedReference(3, 2, writer);
  // Each slice codes its first macroblock (forward, vector 0) and skips to the end of the picture.
  writer.Picture(kP, false, 1).Slice(5);
  writer.Increment(1).TypeP(kMacroblockForward).Motion(0).Motion(0);
  writer.Increment(6);
  writer.SequenceEnd();
  TestMovie movie(writer);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(movie.PlaneCopy(p), reference.planes[p]) << p;
  EXPECT_EQ(movie.decoder.DecodePicture(), 0);
}

TEST(MpegVideoDecoder, SkippedMacroblocksPredictWithVectorZero) {
  TwvWriter writer;
  Reference reference = TexturedReference(4, 1, writer);
  writer.Picture(kP, false, 1).Slice(5);
  writer.Increment(1).TypeP(kMacroblockForward).Motion(4).Motion(-2);
  writer.Increment(2);                                   // skips macroblock 1
  writer.TypeP(kMacroblockForward).Motion(1).Motion(0);  // from 0 again, not from (4, -2)
  writer.Increment(2);                                   // skips macroblock 3, which ends the picture
  writer.SequenceEnd();
  TestMovie movie(writer);
  movie.decoder.DecodePicture();
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  ExpectPredicted(movie, reference, 0, 0, 4, -2);
  ExpectPredicted(movie, reference, 1, 0, 0, 0);
  ExpectPredicted(movie, reference, 2, 0, 1, 0);
  ExpectPredicted(movie, reference, 3, 0, 0, 0);
}

class MpegVideoHalfPel : public ::testing::TestWithParam<std::pair<int, int>> {};

// Macroblock (0, 0) reads beyond the top and left edges for negative vectors, macroblock (1, 1)
// beyond the bottom and right for positive ones: both take the nearest edge sample.
TEST_P(MpegVideoHalfPel, PredictsFromTheReference) {
  auto [dx, dy] = GetParam();
  TwvWriter writer;
  Reference reference = TexturedReference(2, 2, writer);
  writer.Picture(kP, false, 1).Slice(5);
  writer.Increment(1).TypeP(kMacroblockForward).Motion(dx).Motion(dy);
  writer.Increment(3).TypeP(kMacroblockForward).Motion(dx).Motion(dy);
  writer.SequenceEnd();
  TestMovie movie(writer);
  movie.decoder.DecodePicture();
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  ExpectPredicted(movie, reference, 0, 0, dx, dy);
  ExpectPredicted(movie, reference, 1, 0, 0, 0);
  ExpectPredicted(movie, reference, 0, 1, 0, 0);
  ExpectPredicted(movie, reference, 1, 1, dx, dy);
}

INSTANTIATE_TEST_SUITE_P(Vectors, MpegVideoHalfPel,
                         ::testing::Values(std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1},
                                           std::pair{-1, 0}, std::pair{0, -1}, std::pair{-1, -1},
                                           std::pair{3, -5}, std::pair{-7, 6}, std::pair{2, 2},
                                           std::pair{15, 15}, std::pair{-16, -16}));

struct VectorCase {
  const char* name;
  int fCode;
  bool fullPel;
  struct Step {
    int code;
    uint32_t residual;
    int expected;  // half pixels; the intra macroblock has none
  } steps[4];
  int intraAt = -1;
};

class MpegVideoVectors : public ::testing::TestWithParam<VectorCase> {};

// Four forward-predicted macroblocks in a row carry the horizontal predictor from one to the next.
TEST_P(MpegVideoVectors, DecodeByTheStandardsRule) {
  const VectorCase& c = GetParam();
  TwvWriter writer;
  Reference reference = TexturedReference(4, 1, writer);
  writer.Picture(kP, c.fullPel, c.fCode).Slice(5);
  int r = std::max(c.fCode, 1) - 1;
  for (int i = 0; i < 4; ++i) {
    writer.Increment(1);
    if (i == c.intraAt) {
      writer.TypeP(kMacroblockIntra);
      IntraWriter intra(writer);
      for (int b = 0; b < 6; ++b) intra.Block(b < 4 ? 0 : b - 3, 128);
      continue;
    }
    writer.TypeP(kMacroblockForward).Motion(c.steps[i].code, c.steps[i].residual, r).Motion(0);
  }
  writer.SequenceEnd();
  TestMovie movie(writer);
  movie.decoder.DecodePicture();
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  for (int i = 0; i < 4; ++i)
    if (i != c.intraAt) ExpectPredicted(movie, reference, i, 0, c.steps[i].expected, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MpegVideoVectors,
    ::testing::Values(
        // 15 + 2 wraps to -15; -15 - 3 wraps to 14.
        VectorCase{"Wrap", 1, false, {{15, 0, 15}, {2, 0, -15}, {-3, 0, 14}, {0, 0, 14}}},
        // f_code 0 is taken as 1.
        VectorCase{"FCodeZero", 0, false, {{15, 0, 15}, {2, 0, -15}, {-3, 0, 14}, {0, 0, 14}}},
        // r = 2: ((code - 1) << 2) + residual + 1, wrapping at 64.
        VectorCase{"Residual", 3, false, {{2, 3, 8}, {-1, 1, 6}, {16, 0, -61}, {-16, 3, 3}}},
        // Whole pixels: the predictor is halved, moved, then doubled.
        VectorCase{"FullPel", 1, true, {{3, 0, 6}, {-1, 0, 4}, {5, 0, 14}, {0, 0, 14}}},
        // An intra macroblock sets the predictors back to 0.
        VectorCase{"IntraResets", 1, false, {{4, 0, 4}, {0, 0, 0}, {2, 0, 2}, {1, 0, 3}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MpegVideoDecoder, NonIntraBlocksAddToThePrediction) {
  TwvWriter writer;
  Reference reference = TexturedReference(3, 1, writer);
  writer.Picture(kP, false, 1).Slice(2);
  // Intra first, so the DC predictor is 50 when the non-intra macroblock resets it.
  IntraWriter intra(writer);
  writer.Increment(1).TypeP(kMacroblockIntra);
  for (int b = 0; b < 6; ++b) intra.Block(b < 4 ? 0 : b - 3, 178);
  // No motion compensation, Y0 and Cr coded: the first coefficient in its own form.
  writer.Increment(1).TypeP(kMacroblockPattern).Pattern(32 | 1);
  writer.Coefficient(0, 1, true).Coefficient(1, -2).Escape(3, 100).EndOfBlock();
  writer.Coefficient(0, -1, true).EndOfBlock();
  writer.Increment(1).TypeP(kMacroblockIntra);
  writer.Dc(true, 100 - 128).EndOfBlock();  // from 0, not from 50
  for (int b = 1; b < 6; ++b) writer.Dc(b < 4, 0).EndOfBlock();
  writer.SequenceEnd();
  TestMovie movie(writer);
  movie.decoder.DecodePicture();
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);

  ExpectFlatMacroblock(movie, 0, 0, {178, 178, 178, 178, 178, 178});
  // ((2 |level| + 1) x quantiser), made odd, x 16.
  std::array<int, 64> y0 = Transformed({{0, 5 * 16}, {8, -9 * 16}, {3, 401 * 16}});
  std::array<int, 64> cr = Transformed({{0, -5 * 16}});
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      ASSERT_EQ(movie.Sample(0, 16 + c, r), std::clamp(reference.At(0, 16 + c, r) + y0[r * 8 + c], 0, 255));
      ASSERT_EQ(movie.Sample(2, 8 + c, r), std::clamp(reference.At(2, 8 + c, r) + cr[r * 8 + c], 0, 255));
      ASSERT_EQ(movie.Sample(0, 24 + c, r), reference.At(0, 24 + c, r));
      ASSERT_EQ(movie.Sample(1, 8 + c, r), reference.At(1, 8 + c, r));
    }
  ExpectFlatMacroblock(movie, 2, 0, {100, 100, 100, 100, 128, 128});
}

// The header and two flat I pictures: `older` is the picture before the last one when a third
// is decoded, and what the third leaves alone keeps it.
void TwoFlatPictures(TwvWriter& writer, IntraWriter& intra, int wide, int high,
                     const std::array<int, 6>& older) {
  writer.Header(uint32_t(16 * wide), uint32_t(16 * high));
  intra.FlatPicture(wide, high, older);
  intra.FlatPicture(wide, high, {90, 90, 90, 90, 110, 110});
}

// The third picture goes wrong in its first row.
TEST(MpegVideoDecoder, InvalidCodeLeavesTheRestOfItsRow) {
  TwvWriter writer;
  IntraWriter intra(writer);
  TwoFlatPictures(writer, intra, 3, 2, {60, 60, 60, 60, 100, 100});
  writer.Picture(kI);
  intra.Slice();
  intra.Macroblock(1, {200, 200, 200, 200, 200, 200});
  writer.Increment(1).TypeI(false);
  writer.Dc(true, 210 - 128 - (200 - 128)).Bits("0000 0000 0000 0000 1");  // no such coefficient
  intra.Slice();
  for (int i = 0; i < 3; ++i) intra.Macroblock(1, {220, 220, 220, 220, 220, 220});
  writer.SequenceEnd();

  TestMovie movie(writer);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  ExpectFlatMacroblock(movie, 0, 0, {200, 200, 200, 200, 200, 200});
  // The macroblock with the fault keeps what it decoded; its other blocks are empty.
  ExpectFlatMacroblock(movie, 1, 0, {210, 128, 128, 128, 128, 128});
  // The rest of the row keeps the picture before the last one.
  ExpectFlatMacroblock(movie, 2, 0, {60, 60, 60, 60, 100, 100});
  for (int column = 0; column < 3; ++column)
    ExpectFlatMacroblock(movie, column, 1, {220, 220, 220, 220, 220, 220});
}

TEST(MpegVideoDecoder, FirstIncrementOfFiveStartsAtColumnFour) {
  TwvWriter writer;
  IntraWriter intra(writer);
  TwoFlatPictures(writer, intra, 6, 1, {50, 50, 50, 50, 70, 70});
  writer.Picture(kI);
  intra.Slice();
  intra.Macroblock(5, {30, 31, 32, 33, 34, 35});
  intra.Macroblock(1, {40, 41, 42, 43, 44, 45});
  writer.SequenceEnd();
  TestMovie movie(writer);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  for (int column = 0; column < 4; ++column) ExpectFlatMacroblock(movie, column, 0, {50, 50, 50, 50, 70, 70});
  ExpectFlatMacroblock(movie, 4, 0, {30, 31, 32, 33, 34, 35});
  ExpectFlatMacroblock(movie, 5, 0, {40, 41, 42, 43, 44, 45});
}

TEST(MpegVideoDecoder, BPicturesPrintTheMessageForEachMacroblock) {
  TwvWriter writer;
  IntraWriter intra(writer);
  TwoFlatPictures(writer, intra, 2, 1, {50, 50, 50, 50, 70, 70});
  writer.Picture(kB).Slice(4).Increment(1).Increment(1);
  writer.SequenceEnd();
  TestMovie movie(writer);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  testing::internal::CaptureStdout();
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GetMacroblockType(): unrecognized picture coding type\n"
            "GetMacroblockType(): unrecognized picture coding type\n");
  // Empty macroblocks: the frame keeps the picture before the last one.
  ExpectFlatMacroblock(movie, 0, 0, {50, 50, 50, 50, 70, 70});
  ExpectFlatMacroblock(movie, 1, 0, {50, 50, 50, 50, 70, 70});
}

TEST(MpegVideoDecoder, FileWithoutSequenceEndEndsAfterItsLastPicture) {
  TwvWriter writer;
  IntraWriter intra(writer);
  writer.Header(16, 16);
  intra.FlatPicture(1, 1, {40, 40, 40, 40, 40, 40});
  intra.FlatPicture(1, 1, {80, 81, 82, 83, 84, 85});
  TestMovie movie(writer);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  ExpectFlatMacroblock(movie, 0, 0, {80, 81, 82, 83, 84, 85});
  EXPECT_EQ(movie.decoder.DecodePicture(), 0);
  EXPECT_EQ(movie.decoder.DecodePicture(), 0);
}

TEST(MpegVideoDecoder, PictureCutShortKeepsTheOldContentWhereNoMacroblockCame) {
  TwvWriter writer;
  IntraWriter intra(writer);
  TwoFlatPictures(writer, intra, 1, 2, {40, 40, 40, 40, 40, 40});
  writer.Picture(kI);
  intra.Slice();
  intra.Macroblock(1, {120, 120, 120, 120, 120, 120});  // the file ends before row 1
  TestMovie movie(writer);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  ExpectFlatMacroblock(movie, 0, 0, {120, 120, 120, 120, 120, 120});
  ExpectFlatMacroblock(movie, 0, 1, {40, 40, 40, 40, 40, 40});
  EXPECT_EQ(movie.decoder.DecodePicture(), 0);
}

TEST(MpegVideoDecoder, ReadPictureHeaderSkipsAPictureAndOtherStartCodes) {
  TwvWriter writer;
  IntraWriter intra(writer);
  writer.Header(16, 16);
  writer.StartCode(0xB3).Bits(0x12345678, 32).StartCode(0xB8).Bits(0x9ABC, 16);
  intra.FlatPicture(1, 1, {40, 40, 40, 40, 40, 40});
  writer.StartCode(0xB2).Bits(0xFFEE, 16);
  intra.FlatPicture(1, 1, {80, 80, 80, 80, 80, 80});
  intra.FlatPicture(1, 1, {120, 120, 120, 120, 120, 120});
  writer.SequenceEnd();
  TestMovie movie(writer);
  ASSERT_EQ(movie.decoder.ReadPictureHeader(), 1);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  ExpectFlatMacroblock(movie, 0, 0, {80, 80, 80, 80, 80, 80});
  EXPECT_EQ(movie.decoder.ReadPictureHeader(), 1);
  EXPECT_EQ(movie.decoder.ReadPictureHeader(), 0);
  EXPECT_EQ(movie.decoder.DecodePicture(), 0);
}

// An input that counts its closing and deletion.
class WatchedInput : public vt_test::ByteStream {
 public:
  WatchedInput(std::vector<uint8_t> bytes, int* closes, int* deletes)
      : ByteStream(std::move(bytes)), closes_(closes), deletes_(deletes) {}
  ~WatchedInput() override { ++*deletes_; }
  int Close() override {
    ++*closes_;
    return ByteStream::Close();
  }

 private:
  int* closes_;
  int* deletes_;
};

TEST(MpegVideoDecoder, CloseDeletesTheStreamAndDestructionLeavesIt) {
  TwvWriter writer;
  IntraWriter intra(writer);
  writer.Header(16, 16);
  intra.FlatPicture(1, 1, {40, 40, 40, 40, 40, 40});
  int closes = 0, deletes = 0;
  {
    CMpegVideoDecoder decoder;
    ASSERT_EQ(decoder.Open(new WatchedInput(writer.Bytes(), &closes, &deletes)), 1);
    ASSERT_EQ(decoder.DecodePicture(), 1);
    decoder.Close();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(decoder.Plane(0), nullptr);
    EXPECT_EQ(decoder.DecodePicture(), 0);
  }
  WatchedInput* kept = new WatchedInput(writer.Bytes(), &closes, &deletes);
  {
    CMpegVideoDecoder decoder;
    decoder.Open(kept);
    decoder.DecodePicture();
  }
  EXPECT_EQ(deletes, 1);
  delete kept;
}

}  // namespace
