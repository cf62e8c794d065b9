// The captured-frame check: BMP files as the frame dump writes them read back pixel for pixel
// (padded rows, bottom-up) or refused, and probes of colours, excluded colours and glyph boxes
// held or failed against a small frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/screen_capture.h"
#include "tools/front_end_check/frame_probes.h"

namespace {

// Checks the BMP reader and the frame probes against one small frame drawn in memory. SmallFrame
// draws it, EncodeFrameBmp turns it into the bytes of a dump, and DecodeFrameBmp must give the
// same pixels back; the probe tests then work on that decoded image. Bad files are made from the
// good bytes by cutting them or changing one, and probes are judged by the failure count and the
// text of the report.
constexpr uint32_t kBackground = 0x1E140A;  // 10 20 30
// Red is the lowest byte: 0x3264C8 read from the bottom up is C8, 64, 32, or 200, 100, 50.
constexpr uint32_t kFace = 0x3264C8;        // 200 100 50
constexpr uint32_t kInk = 0xF0F0F0;
// A row is 21 x 3 = 63 bytes and takes one byte of padding to reach a multiple of 4.
constexpr int kWidth = 21, kHeight = 13;    // odd: the rows are padded

// A frame with a face rectangle (5, 3)-(15, 10) and a short ink stroke on it at row 6.
std::vector<uint32_t> SmallFrame() {
  std::vector<uint32_t> pixels(kWidth * kHeight, kBackground);
  for (int y = 3; y < 10; ++y)
    for (int x = 5; x < 15; ++x) pixels[y * kWidth + x] = kFace;
  for (int x = 7; x < 11; ++x) pixels[6 * kWidth + x] = kInk;
  return pixels;
}

CFrameImage DecodedSmallFrame() {
  std::vector<uint32_t> pixels = SmallFrame();
  std::string error;
  CFrameImage image;
  EXPECT_TRUE(DecodeFrameBmp(EncodeFrameBmp(pixels.data(), kWidth, kHeight), &image, &error)) << error;
  return image;
}

TEST(FrameBmpReader, ReadsTheFrameDumpsBytesBack) {
  std::vector<uint32_t> pixels = SmallFrame();
  // Two opposite corners with three different bytes each: flipped rows or swapped colour channels
  // would change them.
  pixels[0] = 0x030201;                       // top-left
  pixels[kWidth * kHeight - 1] = 0x060504;    // bottom-right
  CFrameImage image;
  std::string error;
  ASSERT_TRUE(DecodeFrameBmp(EncodeFrameBmp(pixels.data(), kWidth, kHeight), &image, &error)) << error;
  EXPECT_EQ(image.width, kWidth);
  EXPECT_EQ(image.height, kHeight);
  EXPECT_EQ(image.pixels, pixels);
}

TEST(FrameBmpReader, RefusesOtherFilesAndCutFrames) {
  std::vector<uint32_t> pixels = SmallFrame();
  const std::vector<uint8_t> good = EncodeFrameBmp(pixels.data(), kWidth, kHeight);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<Case> cases = {{"empty", {}, "not a BMP file"},
                             {"header only", {good.begin(), good.begin() + 54}, "cut short"},
                             {"last row short", {good.begin(), good.end() - 1}, "cut short"}};
  std::vector<uint8_t> depth = good;
  depth[28] = 32;
  cases.push_back({"32 bits", depth, "24-bit"});
  std::vector<uint8_t> wide = good;
  // The highest of the four width bytes at 18 to 21, so the width becomes 0x7F000015 and a row
  // size computed in 32 bits would overflow.
  wide[21] = 0x7F;  // a width near 2^31
  cases.push_back({"huge width", wide, "size"});
  std::vector<uint8_t> offset = good;
  // The third byte of the pixel offset at 10 to 13: 54 becomes 54 + 0x100000, while the file has
  // 54 + 13 x 64 = 886 bytes.
  offset[12] = 0x10;  // pixels said to start past the end
  cases.push_back({"offset past the end", offset, "cut short"});
  for (const Case& c : cases) {
    CFrameImage image;
    std::string error;
    EXPECT_FALSE(DecodeFrameBmp(c.bytes, &image, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(FrameProbes, EachKindHoldsOrFailsAndTheReportSaysWhich) {
  const CFrameImage frame = DecodedSmallFrame();
  struct Case {
    CFrameProbe probe;
    bool holds;
    const char* says;
  };
  // Red is 206 against 200 and green 105 against 100: inside the tolerance of 8, but with 5 the
  // red is out of range.
  const uint32_t nearFace = kFace + 0x000506;  // 6 and 5 off in red and green
  // Boxes exclude their right and bottom edges. The one from 5, 5 to 15, 8 holds the whole ink
  // stroke, so four pixels differ from the face; the one starting at y 7 lies below the stroke and
  // has none.
  const std::vector<Case> cases = {
      {ShowsProbe("face", 6, 4, nearFace), true, "face (6, 4): 200 100 50, expected 206 105 50 +-8: ok"},
      {ShowsProbe("face", 6, 4, nearFace, 5), false, ": FAILED"},
      {ShowsProbe("background", 6, 4, kBackground), false, "expected 10 20 30"},
      {NoneOfProbe("outside", 1, 1, {kFace, kInk}), true, "none of 200 100 50 / 240 240 240 +-8: ok"},
      {NoneOfProbe("outside", 1, 1, {kFace, kBackground + 0x030303}), false, ": FAILED"},
      {UnlikeProbe("glyphs", 5, 5, 15, 8, kFace, 4, 4), true, "4 pixels unlike 200 100 50, expected 4 to 4: ok"},
      {UnlikeProbe("glyphs", 5, 5, 15, 8, kFace, 5, 9), false, "4 pixels unlike"},
      {UnlikeProbe("glyphs", 5, 5, 15, 8, kFace, 1, 3), false, "4 pixels unlike"},  // a box filled with other colours
      {UnlikeProbe("glyphs", 5, 7, 15, 10, kFace, 1, 9), false, "0 pixels unlike"},
      {ShowsProbe("edge", kWidth, 0, kBackground), false, "outside the 21 x 13 frame"},
      {UnlikeProbe("box", 0, 0, kWidth + 1, 2, kFace, 1, 99), false, "outside the 21 x 13 frame"},
      {NoneOfProbe("colourless", 0, 0, {}), false, "without a colour"},
  };
  for (const Case& c : cases) {
    std::string report;
    EXPECT_EQ(CheckFrameProbes(frame, {c.probe}, &report), c.holds ? 0 : 1) << report;
    EXPECT_NE(report.find(c.says), std::string::npos) << report;
    EXPECT_NE(report.find(c.holds ? "front end: ok\n" : "front end: 1 of 1 probes failed\n"), std::string::npos)
        << report;
  }
}

TEST(FrameProbes, CountsEveryFailureAndRefusesAnEmptyList) {
  const CFrameImage frame = DecodedSmallFrame();
  // Probes a and c look at background and expect other colours; only b, on the face, holds.
  const std::vector<CFrameProbe> probes = {ShowsProbe("a", 0, 0, kFace), ShowsProbe("b", 6, 4, kFace),
                                           ShowsProbe("c", 20, 12, kInk)};
  std::string report;
  EXPECT_EQ(CheckFrameProbes(frame, probes, &report), 2);
  EXPECT_NE(report.find("front end: 2 of 3 probes failed"), std::string::npos) << report;
  report.clear();
  // An empty list must not pass, or a check that lost its probes would look like a good front end.
  EXPECT_NE(CheckFrameProbes(frame, {}, &report), 0);
  EXPECT_NE(report.find("front end: no probes"), std::string::npos) << report;
}

}  // namespace
