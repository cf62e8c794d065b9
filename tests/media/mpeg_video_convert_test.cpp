// CMpegVideoDecoder::ConvertToRgb: the pixel formats, row pairs, rounding of the width, and
// rectangles beyond the planes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "media/mpeg_video_decoder.h"
#include "tests/media/movie_fixture.h"

namespace {

using vt_test::IntraWriter;
using vt_test::TestMovie;
using vt_test::TwvWriter;

// One flat I picture of the given size.
std::vector<uint8_t> FlatMovie(int width, int height, int y, int cb, int cr) {
  TwvWriter writer;
  IntraWriter intra(writer);
  writer.Header(uint32_t(width), uint32_t(height));
  intra.FlatPicture((width + 15) / 16, (height + 15) / 16, {y, y, y, y, cb, cr});
  writer.SequenceEnd();
  return writer.Bytes();
}

int PixelBytes(int format) { return format == 1 || format == 5 ? 4 : 2; }

uint32_t PixelAt(const std::vector<uint8_t>& out, int format, size_t index) {
  uint32_t value = 0;
  std::memcpy(&value, out.data() + index * PixelBytes(format), size_t(PixelBytes(format)));
  return value;
}

struct ColourCase {
  int y, cb, cr;
  uint32_t pixel[5];  // formats 1 to 5 (1 and 5 read as little-endian words)
};

// The values follow from the products' high halves: Yc = ((8Y - 128) x 9538) >> 16, and so on.
const ColourCase kColours[] = {
    {235, 128, 128, {0x00FEFEFE, 0x7FFF, 0xFFFF, 0x0FFF, 0x00FEFEFE}},  // white
    {16, 128, 128, {0x00000000, 0x0000, 0x0000, 0x0000, 0x00000000}},   // black
    {128, 128, 128, {0x00828282, 0x4210, 0x8410, 0x0888, 0x00828282}},
    {81, 90, 240, {0x00FD0000, 0x7C00, 0xF800, 0x0F00, 0x000000FD}},    // red
    {145, 54, 34, {0x0000FF00, 0x03E0, 0x07E0, 0x00F0, 0x0000FF00}},    // green
    {41, 240, 110, {0x000000FE, 0x001F, 0x001F, 0x000F, 0x00FE0000}},   // blue
    {255, 255, 255, {0x00FF7DFF, 0x7DFF, 0xFBFF, 0x0F7F, 0x00FF7DFF}},  // clamped at 255
    {0, 0, 0, {0x00008800, 0x0220, 0x0440, 0x0080, 0x00008800}},        // clamped at 0
    {200, 60, 200, {0x00FFB64C, 0x7EC9, 0xFDA9, 0x0FB4, 0x004CB6FF}},
};

TEST(MpegVideoConvert, PixelFormatsOneToFive) {
  for (const ColourCase& c : kColours) {
    TestMovie movie(FlatMovie(16, 16, c.y, c.cb, c.cr));
    ASSERT_EQ(movie.decoder.DecodePicture(), 1);
    for (int format = 1; format <= 5; ++format) {
      std::vector<uint8_t> out(16 * 2 * 4, 0xCD);
      movie.decoder.ConvertToRgb(format, out.data(), 0, 0, 16, 2, 16);
      for (size_t i = 0; i < 32; ++i)
        ASSERT_EQ(PixelAt(out, format, i), c.pixel[format - 1])
            << "Y " << c.y << " Cb " << c.cb << " Cr " << c.cr << " format " << format << " pixel " << i;
    }
  }
}

TEST(MpegVideoConvert, UnknownFormatWritesNothing) {
  TestMovie movie(FlatMovie(16, 16, 200, 60, 200));
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  for (int format : {0, 6, -1}) {
    std::vector<uint8_t> out(64, 0xCD);
    movie.decoder.ConvertToRgb(format, out.data(), 0, 0, 8, 2, 8);
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0xCD)) << format;
  }
}

// Rows come in pairs: an odd last row is left alone; widths round up to 8 pixels.
TEST(MpegVideoConvert, RowPairsAndGroupsOfEight) {
  TestMovie movie(FlatMovie(16, 256, 235, 128, 128));
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  struct Case {
    int width, height, rowsWritten, columnsWritten;
  } cases[] = {{8, 1, 0, 0}, {8, 2, 2, 8}, {8, 254, 254, 8}, {8, 255, 254, 8}, {5, 4, 4, 8}, {9, 2, 2, 16}};
  constexpr int kRow = 32;  // pixels a destination row
  for (const Case& c : cases) {
    std::vector<uint16_t> out(kRow * 256, 0xABCD);
    movie.decoder.ConvertToRgb(3, out.data(), 0, 0, c.width, c.height, kRow);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < kRow; ++x) {
        bool written = y < c.rowsWritten && x < c.columnsWritten;
        ASSERT_EQ(out[y * kRow + x], written ? 0xFFFF : 0xABCD)
            << c.width << "x" << c.height << " at " << x << "," << y;
      }
  }
}

// The planes of a 20-pixel-wide picture are 32 wide: rows step by 32, and what lies beyond the
// planes comes out black.
TEST(MpegVideoConvert, RowsStepByThePlaneAndOutsideIsBlack) {
  TwvWriter writer;
  IntraWriter intra(writer);
  writer.Header(20, 16).Picture(1);
  intra.Slice();
  intra.Macroblock(1, {235, 235, 16, 16, 128, 128});  // white above, black below
  intra.Macroblock(1, {16, 16, 235, 235, 128, 128});  // black above, white below
  writer.SequenceEnd();
  TestMovie movie(writer);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);

  constexpr int kRow = 48;
  std::vector<uint8_t> out(kRow * 24 * 4, 0xCD);
  movie.decoder.ConvertToRgb(5, out.data(), 8, -4, 40, 24, kRow);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < kRow; ++x) {
      int px = x + 8, py = y - 4;
      uint32_t expected = 0xCDCDCDCD;  // not written
      if (x < 40) {
        bool inside = px < 32 && py >= 0 && py < 16;
        bool white = inside && ((px < 16) == (py < 8));
        expected = white ? 0x00FEFEFE : 0;
      }
      ASSERT_EQ(PixelAt(out, 5, size_t(y * kRow + x)), expected) << x << "," << y;
    }
}

TEST(MpegVideoConvert, ChromaServesTwoByTwoPixels) {
  TwvWriter writer;
  IntraWriter intra(writer);
  writer.Header(16, 16).Picture(1);
  intra.Slice();
  writer.Increment(1).TypeI(false);
  for (int i = 0; i < 4; ++i) intra.Block(0, 128);
  // Cb varies across the block: a first horizontal frequency makes columns differ.
  intra.Block(1, 128, {{0, 40}});
  intra.Block(2, 128);
  writer.SequenceEnd();
  TestMovie movie(writer);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  std::vector<uint8_t> out(16 * 16 * 4);
  movie.decoder.ConvertToRgb(5, out.data(), 0, 0, 16, 16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int cb = movie.Sample(1, x / 2, y / 2);
      int b = std::clamp(((8 * 128 - 128) * 9538 >> 16) + ((8 * (cb - 128)) * 16525 >> 16), 0, 255);
      ASSERT_EQ(out[(y * 16 + x) * 4 + 2], b) << x << "," << y;
    }
  EXPECT_NE(movie.Sample(1, 0, 0), movie.Sample(1, 7, 0));
}

TEST(MpegVideoConvert, ZeroSizedPictureConvertsToBlack) {
  TwvWriter writer;
  writer.Header(0, 0).Picture(1).Slice(4).Increment(1).TypeI(false).SequenceEnd();
  TestMovie movie(writer);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  std::vector<uint8_t> out(8 * 2 * 4, 0xCD);
  movie.decoder.ConvertToRgb(1, out.data(), 0, 0, 8, 2, 8);
  EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0));
  EXPECT_EQ(movie.decoder.DecodePicture(), 0);
}

}  // namespace
