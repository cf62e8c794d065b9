// The JPEG library: whole images written to and read from memory, the parameters of a stream,
// refusals of damaged streams and of records the calls cannot work with, and its module.
#include "platform/jpeg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace pal::jpeg;

// A 3-channel picture: blue falling from the top row down, red rising to the right.
std::vector<uint8_t> Picture(int width, int height, int pad) {
  // A row takes width * 3 + pad bytes, so 32 by 16 without padding gives 96 * 16 = 1536. The pad
  // bytes are never painted and stay 0.
  std::vector<uint8_t> bytes(static_cast<size_t>((width * 3 + pad) * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &bytes[static_cast<size_t>(y * (width * 3 + pad) + x * 3)];
      // Blue runs from 220 in the top row to 30 in the bottom one. Width and height must be at
      // least 2, or these gradients divide by zero.
      p[0] = static_cast<uint8_t>(220 - y * 190 / (height - 1));
      p[1] = 100;
      p[2] = static_cast<uint8_t>(x * 255 / (width - 1));
    }
  }
  return bytes;
}

JpegProperties Fresh() {
  JpegProperties p;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_EQ(ijlInit(&p), kOk);
  return p;
}

// Codes the picture (blue, green, red) as a YCbCr stream.
std::vector<uint8_t> Encode(std::vector<uint8_t>& picture, int width, int height, int quality = 95) {
  // Padding, channel count and colour stay as ijlInit left them, so the picture passed in must
  // have no padding.
  std::vector<uint8_t> stream(64 * 1024);
  JpegProperties p = Fresh();
  p.dibBytes = picture.data();
  p.dibWidth = width;
  p.dibHeight = height;
  p.quality = quality;
  p.jpegBytes = stream.data();
  // jpegSize goes in as the room in the buffer and comes back as the length written, which the
  // resize below relies on.
  p.jpegSize = static_cast<int32_t>(stream.size());
  EXPECT_EQ(ijlWrite(&p, kWriteWholeImage), kOk);
  EXPECT_EQ(p.jpegWidth, width);
  EXPECT_EQ(p.jpegChannels, 3);
  stream.resize(static_cast<size_t>(p.jpegSize));
  EXPECT_EQ(ijlFree(&p), kOk);
  return stream;
}

// Reads the stream's parameters, then the whole image as blue, green, red without padding.
int32_t Decode(std::vector<uint8_t>& stream, std::vector<uint8_t>* picture, JpegProperties* out = nullptr) {
  JpegProperties p = Fresh();
  p.jpegBytes = stream.data();
  p.jpegSize = static_cast<int32_t>(stream.size());
  int32_t result = ijlRead(&p, kReadParameters);
  // A stream refused here leaves picture and out untouched. The code is returned, not checked, so
  // that tests can expect a refusal.
  if (result != kOk) return result;
  // The buffer can only be sized now, since width and height are known from the first read.
  picture->assign(static_cast<size_t>(p.jpegWidth * p.jpegHeight * 3), 0);
  p.dibBytes = picture->data();
  p.dibWidth = p.jpegWidth;
  p.dibHeight = p.jpegHeight;
  p.dibPadBytes = 0;
  p.dibChannels = 3;
  p.dibColour = kColourBgr;
  // The stream's colour is chosen by channel count alone: 3 is taken as YCbCr, 1 as grey, and
  // anything else as other.
  p.jpegColour = p.jpegChannels == 3 ? kColourYCbCr : p.jpegChannels == 1 ? kColourGrey : kColourOther;
  result = ijlRead(&p, kReadWholeImage);
  if (out) *out = p;
  ijlFree(&p);
  return result;
}

// Gives the largest difference between bytes at the same place. Only the length both share is
// compared, so callers check the sizes first. The subtraction is done in int, so 10 - 12 counts as
// 2 and does not wrap.
int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int worst = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

TEST(Jpeg, APictureComesBackTopRowFirstInBlueGreenRedOrder) {
  std::vector<uint8_t> picture = Picture(32, 16, 0);
  std::vector<uint8_t> stream = Encode(picture, 32, 16);
  JpegProperties read;
  std::vector<uint8_t> decoded;
  ASSERT_EQ(Decode(stream, &decoded, &read), kOk);
  EXPECT_EQ(read.jpegWidth, 32);
  EXPECT_EQ(read.jpegHeight, 16);
  EXPECT_EQ(read.jpegChannels, 3);
  ASSERT_EQ(decoded.size(), picture.size());
  // JPEG is lossy, so the bytes are compared with a tolerance and not for equality.
  EXPECT_LE(MaxDifference(decoded, picture), 12);
  EXPECT_GT(decoded[0], 180);                                // top row: bright blue
  // Byte 15 * 96 = 1440 opens the last row, where the source has blue 30; byte 95 below is the red
  // of the top row's last pixel, 255 in the source.
  EXPECT_LT(decoded[static_cast<size_t>(15 * 96)], 70);      // bottom row: dark blue
  EXPECT_GT(decoded[static_cast<size_t>(31 * 3 + 2)], 200);  // right end: red
}

TEST(Jpeg, PaddedRowsAndGreyStreams) {
  std::vector<uint8_t> picture = Picture(8, 8, 4);
  std::vector<uint8_t> stream(16 * 1024);
  JpegProperties p = Fresh();
  p.dibBytes = picture.data();
  p.dibWidth = p.dibHeight = 8;
  // Must match the pad given to Picture: rows are 28 bytes apart, and without it row y would be
  // read 4 * y bytes too early.
  p.dibPadBytes = 4;
  p.jpegColour = kColourGrey;
  p.jpegBytes = stream.data();
  p.jpegSize = static_cast<int32_t>(stream.size());
  ASSERT_EQ(ijlWrite(&p, kWriteWholeImage), kOk);
  EXPECT_EQ(p.jpegChannels, 1);
  stream.resize(static_cast<size_t>(p.jpegSize));

  JpegProperties q = Fresh();
  q.jpegBytes = stream.data();
  q.jpegSize = p.jpegSize;
  ASSERT_EQ(ijlRead(&q, kReadParameters), kOk);
  EXPECT_EQ(q.jpegChannels, 1);
  // Unlike Decode, this test leaves jpegColour as the parameter read set it.
  EXPECT_EQ(q.jpegColour, kColourGrey);
  // A grey stream read into three channels, rows padded: the padding is left as it was.
  std::vector<uint8_t> out(static_cast<size_t>((8 * 3 + 2) * 8), 0xEE);
  q.dibBytes = out.data();
  q.dibWidth = q.dibHeight = 8;
  q.dibPadBytes = 2;
  q.dibChannels = 3;
  q.dibColour = kColourBgr;
  ASSERT_EQ(ijlRead(&q, kReadWholeImage), kOk);
  // Rows are 26 bytes apart here: bytes 0 to 23 hold eight pixels, and 24 and 25 are the first
  // row's padding, still holding the fill value.
  EXPECT_EQ(out[24], 0xEE);
  EXPECT_EQ(out[25], 0xEE);
  // One grey sample is repeated in blue, green and red.
  EXPECT_EQ(out[0], out[1]);
  EXPECT_EQ(out[1], out[2]);
}

TEST(Jpeg, DamagedOrCutStreamsAreRefused) {
  std::vector<uint8_t> picture = Picture(32, 16, 0);
  std::vector<uint8_t> stream = Encode(picture, 32, 16);
  std::vector<uint8_t> decoded;

  std::vector<uint8_t> cut(stream.begin(), stream.begin() + static_cast<long>(stream.size() / 2));
  // Decode returns the code of whichever read failed, so a refusal at either step counts.
  EXPECT_EQ(Decode(cut, &decoded), kErrorData);
  // Too short for the image size: the start marker and a three-component frame header alone need 2
  // + 19 = 21 bytes.
  std::vector<uint8_t> header(stream.begin(), stream.begin() + 20);
  EXPECT_EQ(Decode(header, &decoded), kErrorData);
  // Every JPEG marker begins with 0xFF, which this filling never contains.
  std::vector<uint8_t> garbage(200, 0x5A);
  EXPECT_EQ(Decode(garbage, &decoded), kErrorData);
}

TEST(Jpeg, RecordsTheCallsCannotWorkWithAreRefused) {
  std::vector<uint8_t> picture = Picture(32, 16, 0);
  std::vector<uint8_t> stream = Encode(picture, 32, 16);
  // Four bytes a pixel, so even the four-channel case has room for its output.
  std::vector<uint8_t> out(32 * 16 * 4);
  struct Case {
    const char* what;
    void (*change)(JpegProperties&);
  } cases[] = {
      {"another width", [](JpegProperties& p) { p.dibWidth = 31; }},
      {"a negative height", [](JpegProperties& p) { p.dibHeight = -16; }},
      {"channels not of the colour", [](JpegProperties& p) { p.dibChannels = 4; }},
      {"no image", [](JpegProperties& p) { p.dibBytes = nullptr; }},
      {"negative padding", [](JpegProperties& p) { p.dibPadBytes = -1; }},
      {"an unknown colour", [](JpegProperties& p) { p.dibColour = 99; }},
      {"no stream", [](JpegProperties& p) { p.jpegSize = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new record for each case, so that one change does not carry over into the next.
    JpegProperties p = Fresh();
    p.jpegBytes = stream.data();
    p.jpegSize = static_cast<int32_t>(stream.size());
    p.dibBytes = out.data();
    p.dibWidth = 32;
    p.dibHeight = 16;
    // Applied last, because it has to override the fields set just above.
    c.change(p);
    EXPECT_EQ(ijlRead(&p, kReadWholeImage), kErrorProperties);
  }

  JpegProperties p = Fresh();
  p.jpegBytes = stream.data();
  p.jpegSize = static_cast<int32_t>(stream.size());
  // Each call takes only its own modes: a write mode given to the read call, or the reverse, is a
  // mode error.
  EXPECT_EQ(ijlRead(&p, kWriteWholeImage), kErrorMode);
  EXPECT_EQ(ijlWrite(&p, kReadWholeImage), kErrorMode);
  EXPECT_EQ(ijlFree(&p), kOk);
  // Freeing ends the record's use: a second free and a later read both report it as not
  // initialised.
  EXPECT_EQ(ijlFree(&p), kErrorNotInitialised);
  EXPECT_EQ(ijlRead(&p, kReadParameters), kErrorNotInitialised);
  EXPECT_EQ(ijlInit(nullptr), kErrorProperties);
}

TEST(Jpeg, AWriteThatDoesNotFitItsBufferIsRefused) {
  std::vector<uint8_t> picture = Picture(32, 16, 0);
  // Too small for any such stream: start and end markers, one quantisation table, frame header and
  // scan header already take 2 + 2 + 69 + 19 + 14 = 106 bytes.
  std::vector<uint8_t> stream(100, 0);
  JpegProperties p = Fresh();
  p.dibBytes = picture.data();
  p.dibWidth = 32;
  p.dibHeight = 16;
  p.jpegBytes = stream.data();
  p.jpegSize = 100;
  EXPECT_EQ(ijlWrite(&p, kWriteWholeImage), kErrorBufferTooSmall);
  // A refused write leaves both the size and the buffer's bytes as they were.
  EXPECT_EQ(p.jpegSize, 100);
  EXPECT_EQ(stream, std::vector<uint8_t>(100, 0));
  // The record is still usable after the refusal. The buffer is still too small, so this also
  // shows that a bad quality is reported ahead of that.
  p.quality = 0;
  p.jpegSize = 100;
  EXPECT_EQ(ijlWrite(&p, kWriteWholeImage), kErrorProperties);
}

TEST(Jpeg, TheModuleExportsTheSixCallsByName) {
  const char* const names[] = {"ijlInit",  "ijlFree",          "ijlRead",
                               "ijlWrite", "ijlGetLibVersion", "ijlErrorStr"};
  // ASSERT, because the loop below indexes six entries. It also fixes their order.
  ASSERT_EQ(Exports().size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_STREQ(Exports()[i].name, names[i]);
  // Library names match whatever their case, while export names must match exactly, as the ijlread
  // lookup below shows.
  const Module* module = OpenLibrary("Ijl10.Dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(FindExport(module, "ijlRead"), reinterpret_cast<JpegProc>(&ijlRead));
  EXPECT_EQ(FindExport(module, "ijlread"), nullptr);
  EXPECT_EQ(FindExport(nullptr, "ijlRead"), nullptr);
  EXPECT_EQ(OpenLibrary("ijl11.dll"), nullptr);
  EXPECT_STREQ(ijlErrorStr(kErrorData), "invalid or damaged JPEG data");
  EXPECT_EQ(ijlGetLibVersion()->major, 1);
  CloseLibrary(module);
}

}  // namespace
