// CMpegVideoDecoder against ffmpeg: movies of our own patterns, encoded by ffmpeg, converted by
// es2twv, decoded by both; the planes must agree and the movies must use the coding features
// the comparison is meant to cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/media/movie_fixture.h"
#include "tests/support/ffmpeg_movie.h"
#include "tests/support/movie_survey.h"
#include "tests/support/temp_folder.h"
#include "tools/es2twv/es2twv.h"

namespace {

using vt_test::MovieSurvey;
using vt_test::PatternMovie;

// One bit per coding feature, so that a case can ask for several with | and MissingFeatures can
// test them one at a time with &.
enum Feature : unsigned {
  kHighFCode = 1 << 0,
  kHalfPel = 1 << 1,
  kWrap = 1 << 2,
  kSkip = 1 << 3,
  kQuantizerChange = 1 << 4,
  kIntraInP = 1 << 5,
  kLargeLevel = 1 << 6,
};
constexpr unsigned kMotionFeatures = kHighFCode | kHalfPel | kWrap | kSkip | kQuantizerChange | kIntraInP;

// The names of the `wanted` features the survey did not see.
std::string MissingFeatures(unsigned wanted, const MovieSurvey& s) {
  // The table is rebuilt on each call because its `seen` column comes from the survey. A new
  // Feature needs a row here, since a wanted bit without one is never reported as missing.
  const struct {
    Feature feature;
    const char* name;
    bool seen;
  } checks[] = {
      {kHighFCode, "f_code above 1", s.HighestFCode() > 1},
      {kHalfPel, "half-pel vectors", s.halfPelVectors > 0},
      {kWrap, "wrapped vectors", s.wrappedVectors > 0},
      {kSkip, "skipped macroblocks", s.skippedMacroblocks > 0},
      {kQuantizerChange, "quantiser changes", s.quantizerChanges > 0},
      {kIntraInP, "intra macroblocks in P pictures", s.intraMacroblocksInP > 0},
      {kLargeLevel, "levels of 128 and above", s.largeLevels > 0},
  };
  std::string missing;
  // An empty result means nothing is missing. With kSkip | kIntraInP wanted and neither seen, it
  // becomes "skipped macroblocks, intra macroblocks in P pictures".
  for (const auto& check : checks)
    if ((wanted & check.feature) && !check.seen)
      missing += (missing.empty() ? "" : ", ") + std::string(check.name);
  return missing;
}

struct ReferenceCase {
  // Also names the encoded movie and ends the gtest test name, so it must be unique and hold no
  // spaces or punctuation.
  const char* name;
  PatternMovie movie;
  unsigned features;  // what the movie must show
};

std::ostream& operator<<(std::ostream& out, const ReferenceCase& c) { return out << c.name; }

// Rate control with an adaptive-quantisation mask, since only then does ffmpeg vary the
// quantiser from macroblock to macroblock.
const ReferenceCase kCases[] = {
    {"IOnly", {PatternKind::kMotion, 640, 256, 6, 1, "-b:v 4M -scplx_mask 0.6"}, kQuantizerChange},
    {"Gop4", {PatternKind::kMotion, 640, 256, 12, 4, "-b:v 2M -p_mask 0.6"}, kMotionFeatures},
    {"Gop12", {PatternKind::kMotion, 512, 384, 16, 12, "-b:v 2M -scplx_mask 0.6"}, kMotionFeatures},
    {"OddSize", {PatternKind::kMotion, 200, 120, 12, 6, "-b:v 600k -p_mask 0.6"}, kSkip | kIntraInP},
    {"NoiseAtQuantizer1", {PatternKind::kNoise, 320, 192, 8, 4, "-qscale:v 1"}, kLargeLevel},
};

struct PlaneResult {
  int largestDifference = 0;
  // Infinity stands for identical planes; Compare replaces it only when some sample differs.
  double psnr = INFINITY;
};

// Our plane (stride `stride`) against ffmpeg's `width` x `height` plane.
PlaneResult Compare(const uint8_t* ours, int stride, const uint8_t* reference, int width, int height) {
  PlaneResult result;
  double squares = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The samples are promoted to int before the subtraction, so 3 against 250 gives -247 and
      // then 247. Our rows lie `stride` bytes apart, ffmpeg's are packed.
      int difference = std::abs(ours[y * stride + x] - reference[y * width + x]);
      result.largestDifference = std::max(result.largestDifference, difference);
      // Summed as double, because a 640 x 256 plane that is off by 255 everywhere adds up to
      // 10,653,696,000, more than 32 bits hold.
      squares += double(difference) * difference;
    }
  }
  // The guard avoids a division by zero for equal planes. If every sample is off by 1, the sum
  // equals width * height and the result is 10 * log10(65025), about 48.1 dB.
  if (squares > 0) result.psnr = 10 * std::log10(255.0 * 255.0 * width * height / squares);
  return result;
}

class MpegVideoReference : public testing::TestWithParam<ReferenceCase> {};

TEST_P(MpegVideoReference, PlanesMatchFfmpegs) {
  const ReferenceCase& c = GetParam();
  const PatternMovie& m = c.movie;
  vt_test::TempFolder folder;
  std::string m1v, error;
  ASSERT_TRUE(vt_test::EncodePatternMovie(m, folder, c.name, &m1v, &error)) << error;
  std::vector<uint8_t> stream, movie, reference;
  ASSERT_TRUE(vt_test::ReadWholeFile(m1v, &stream));
  ASSERT_TRUE(ConvertElementaryStream(stream, &movie, &error)) << error;
  // ffmpeg decodes the same encoded file that was converted, so both decoders start from the same
  // coded pictures.
  ASSERT_TRUE(vt_test::DecodeWithFfmpeg(m1v, &reference, &error)) << error;

  const MovieSurvey survey = vt_test::SurveyMovie(movie);
  std::printf("[ %s ] %s\n", c.name, survey.Summary().c_str());
  RecordProperty("features", survey.Summary());
  EXPECT_EQ(survey.invalidCodes, 0);
  // An EXPECT, so the planes are still compared when a feature is missing.
  EXPECT_EQ(MissingFeatures(c.features, survey), "") << "missing from " << survey.Summary();

  const int chromaWidth = m.width / 2, chromaHeight = m.height / 2;
  // Luma plus two chroma planes of half the width and height: for 640 x 256 that is 163840 + 2 *
  // 40960 = 245760 bytes.
  const size_t frameSize = size_t(m.width) * m.height + 2 * size_t(chromaWidth) * chromaHeight;
  // These two must stop the test, because the loop below indexes `reference` and `survey.pictures`
  // by picture number without further checks.
  ASSERT_EQ(reference.size(), frameSize * m.frames);
  ASSERT_EQ(int(survey.pictures.size()), m.frames);

  vt_test::TestMovie ours(movie);
  double lowestPsnr[3] = {INFINITY, INFINITY, INFINITY};
  for (int i = 0; i < m.frames; ++i) {
    // Pictures are decoded strictly in order, as a P picture is predicted from the one before it.
    ASSERT_EQ(ours.decoder.DecodePicture(), 1) << "picture " << i;
    const bool intra = survey.pictures[i].codingType == 1;
    const uint8_t* frame = reference.data() + frameSize * i;
    const uint8_t* planes[3] = {frame, frame + size_t(m.width) * m.height,
                                frame + size_t(m.width) * m.height + size_t(chromaWidth) * chromaHeight};
    for (int p = 0; p < 3; ++p) {
      int width = p == 0 ? m.width : chromaWidth, height = p == 0 ? m.height : chromaHeight;
      PlaneResult r = Compare(ours.decoder.Plane(p), ours.decoder.PlaneWidth(p), planes[p], width, height);
      lowestPsnr[intra ? 0 : 1] = std::min(lowestPsnr[intra ? 0 : 1], r.psnr);
      if (intra) {
        EXPECT_LE(r.largestDifference, 2) << "I picture " << i << ", plane " << p;
        EXPECT_GE(r.psnr, 50) << "I picture " << i << ", plane " << p;
      } else {
        EXPECT_GE(r.psnr, 40) << "P picture " << i << ", plane " << p;
      }
    }
  }
  // After the last picture the decoder must report the end with 0.
  EXPECT_EQ(ours.decoder.DecodePicture(), 0);
  std::printf("[ %s ] lowest PSNR of a plane: I pictures %.1f dB, P pictures %.1f dB\n", c.name,
              lowestPsnr[0], lowestPsnr[1]);
}

INSTANTIATE_TEST_SUITE_P(Encodes, MpegVideoReference, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

// ffmpeg writes at most 32 slices a picture, so taller pictures share slices between rows.
TEST(MpegVideoReference, TallerPicturesThanSlicesAreRefused) {
  vt_test::TempFolder folder;
  std::string m1v, error;
  // 544 lines make 34 macroblock rows, two more than 32 slices can cover one by one. The encoding
  // itself must succeed, so that the refusal comes from the converter.
  ASSERT_TRUE(vt_test::EncodePatternMovie({PatternKind::kMotion, 64, 544, 2, 1, "-qscale:v 4"}, folder,
                                          "tall", &m1v, &error))
      << error;
  std::vector<uint8_t> stream, movie;
  ASSERT_TRUE(vt_test::ReadWholeFile(m1v, &stream));
  EXPECT_FALSE(ConvertElementaryStream(stream, &movie, &error));
  EXPECT_NE(error.find("every macroblock row needs its own slice"), std::string::npos) << error;
}

}  // namespace
