// CMpegVideoDecoder on damaged and hostile streams: each must end cleanly, without reading or
// writing outside its buffers (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/file_stream.h"
#include "media/mpeg_video_codes.h"
#include "media/mpeg_video_decoder.h"
#include "tests/media/movie_fixture.h"

namespace {

using vt_test::IntraWriter;
using vt_test::TestMovie;
using vt_test::TwvWriter;

// Decodes until the end (at most `limit` pictures) and converts every picture.
int DecodeAll(TestMovie& movie, int limit = 64) {
  std::vector<uint32_t> pixels(64 * 64);
  int pictures = 0;
  while (pictures < limit && movie.decoder.DecodePicture()) {
    ++pictures;
    movie.decoder.ConvertToRgb(1 + pictures % 5, pixels.data(), 8, 8, 64, 64, 64);
  }
  return pictures;
}

std::vector<uint8_t> ValidMovie() {
  TwvWriter writer;
  IntraWriter intra(writer);
  writer.Header(48, 32);
  intra.TexturedPicture(3, 2);
  writer.Picture(2, false, 2).Slice(6);
  writer.Increment(1)
      .TypeP(kMacroblockForward | kMacroblockPattern)
      .Motion(3, 1, 1)
      .Motion(-2, 0, 1)
      .Pattern(63);
  for (int b = 0; b < 6; ++b) writer.Coefficient(0, 2, true).Coefficient(3, -1).EndOfBlock();
  writer.Increment(4).TypeP(kMacroblockIntra);
  for (int b = 0; b < 6; ++b) writer.Dc(b < 4, 9).Coefficient(1, 1).EndOfBlock();
  writer.SequenceEnd();
  return writer.Bytes();
}

TEST(MpegVideoHostile, EveryTruncationEndsCleanly) {
  std::vector<uint8_t> whole = ValidMovie();
  {
    TestMovie movie(whole);
    ASSERT_EQ(DecodeAll(movie), 2);
  }
  // A cut right after 00 00 01 becomes a picture start with the zero padding: one more, empty
  // picture at most.
  for (size_t size = 0; size < whole.size(); ++size) {
    TestMovie movie(std::vector<uint8_t>(whole.begin(), whole.begin() + ptrdiff_t(size)));
    EXPECT_LE(DecodeAll(movie), 3) << size;
  }
}

// A run that carries the position past coefficient 63 ends the block and the slice; runs that
// reach exactly 63 are fine.
TEST(MpegVideoHostile, RunPastTheLastCoefficientEndsTheSlice) {
  struct Case {
    std::vector<int> runs;
    int nextMacroblock;  // luma of the row's second macroblock
  } cases[] = {{{62}, 90}, {{63}, 0}, {{30, 31}, 90}, {{30, 32}, 0}};
  for (const Case& c : cases) {
    TwvWriter writer;
    IntraWriter intra(writer);
    writer.Header(32, 16);
    intra.FlatPicture(2, 1, {70, 70, 70, 70, 70, 70});
    writer.Picture(1);
    intra.Slice();
    writer.Increment(1).TypeI(false).Dc(true, 0);
    for (int run : c.runs) writer.Escape(run, 1);
    writer.EndOfBlock();
    for (int b = 1; b < 6; ++b) intra.Block(b < 4 ? 0 : b - 3, 128);
    intra.Macroblock(1, {90, 90, 90, 90, 90, 90});
    writer.SequenceEnd();
    TestMovie movie(writer);
    ASSERT_EQ(movie.decoder.DecodePicture(), 1);
    ASSERT_EQ(movie.decoder.DecodePicture(), 1);
    // After the fault the rest of the row keeps the older content: 0 from the unused buffer.
    EXPECT_EQ(movie.Sample(0, 16, 0), c.nextMacroblock) << c.runs.back();
  }
}

TEST(MpegVideoHostile, WildVectorsReadOnlyInsideTheReference) {
  for (int fCode : {1, 4, 7}) {
    for (bool fullPel : {false, true}) {
      TwvWriter writer;
      IntraWriter intra(writer);
      writer.Header(32, 32);
      intra.TexturedPicture(2, 2);
      writer.Picture(2, fullPel, fCode).Slice(3);
      int r = fCode - 1;
      for (int i = 0; i < 4; ++i) {
        int code = i % 2 ? -16 : 16;
        writer.Increment(1).TypeP(kMacroblockForward).Motion(code, (1u << r) - 1, r).Motion(-code, 0, r);
      }
      writer.SequenceEnd();
      TestMovie movie(writer);
      EXPECT_EQ(DecodeAll(movie), 2) << fCode << fullPel;
    }
  }
}

TEST(MpegVideoHostile, SizesAboveTheLimitEndTheMovie) {
  for (uint32_t size : {4097u, 0x10000u, 0x7FFFFFFFu, 0xFFFFFFF0u /* -16 */, 0x80000000u}) {
    for (bool wide : {true, false}) {
      TwvWriter writer;
      writer.Header(wide ? size : 16, wide ? 16 : size).Picture(1).Slice(4).Increment(1).TypeI(false);
      writer.SequenceEnd();
      TestMovie movie(writer);
      EXPECT_EQ(movie.decoder.DecodePicture(), 0) << size;
      EXPECT_EQ(movie.decoder.Plane(0), nullptr);
    }
  }
}

TEST(MpegVideoHostile, LargestSizeDecodes) {
  TwvWriter writer;
  IntraWriter intra(writer);
  writer.Header(4096, 4096);
  writer.Picture(1);
  intra.Slice();
  intra.Macroblock(256, {10, 20, 30, 40, 50, 60});  // the row's last macroblock
  writer.SequenceEnd();
  TestMovie movie(writer);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  EXPECT_EQ(movie.Sample(0, 4095, 15), 40);
  EXPECT_EQ(movie.Sample(0, 0, 0), 0);
}

// A slice may run on past its row; over enough bright intra blocks the DC predictor grows far
// beyond what a coefficient holds, and the coefficient must saturate rather than wrap.
TEST(MpegVideoHostile, LongSliceOfBrightDcSaturates) {
  constexpr int kMacroblocks = 16500;  // 66,000 luma blocks at +255 each
  TwvWriter writer;
  writer.Header(4096, 4096).Picture(1).Slice(8);
  for (int i = 0; i < kMacroblocks; ++i) {
    writer.Increment(1).TypeI(false);
    for (int b = 0; b < 6; ++b) writer.Dc(b < 4, b < 4 ? 255 : 0).EndOfBlock();
  }
  writer.SequenceEnd();
  TestMovie movie(writer);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  const int last = kMacroblocks - 1;
  EXPECT_EQ(movie.Sample(0, last % 256 * 16 + 15, last / 256 * 16 + 15), 255);
}

TEST(MpegVideoHostile, HugeFirstIncrementDecodesNothing) {
  TwvWriter writer;
  IntraWriter intra(writer);
  writer.Header(32, 32).Picture(1);
  intra.Slice();
  intra.Macroblock(33 * 5000 + 1, {200, 200, 200, 200, 200, 200});
  intra.Slice();
  intra.Macroblock(1, {90, 90, 90, 90, 90, 90});
  writer.SequenceEnd();
  TestMovie movie(writer);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  EXPECT_EQ(movie.Sample(0, 0, 0), 0);
  EXPECT_EQ(movie.Sample(0, 16, 0), 0);
  EXPECT_EQ(movie.Sample(0, 0, 16), 90);
}

TEST(MpegVideoHostile, IncrementsPastThePictureStopTheSlice) {
  TwvWriter writer;
  IntraWriter intra(writer);
  writer.Header(32, 16).Picture(1);
  intra.Slice();
  intra.Macroblock(1, {200, 200, 200, 200, 200, 200});
  intra.Macroblock(7, {90, 90, 90, 90, 90, 90});  // beyond the two macroblocks
  writer.SequenceEnd();
  TestMovie movie(writer);
  ASSERT_EQ(movie.decoder.DecodePicture(), 1);
  EXPECT_EQ(movie.Sample(0, 0, 0), 200);
  EXPECT_EQ(movie.Sample(0, 16, 0), 0);
  EXPECT_EQ(movie.decoder.DecodePicture(), 0);
}

// Random bytes with start codes sprinkled in, from a fixed generator.
TEST(MpegVideoHostile, RandomStreamsEndCleanly) {
  uint32_t state = 1;
  auto next = [&] {
    state = state * 214013 + 2531011;
    return (state >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 300; ++round) {
    TwvWriter writer;
    writer.Header(16 + next() % 80, 16 + next() % 64);
    int length = 50 + int(next() % 1500);
    for (int i = 0; i < length; ++i) {
      uint32_t pick = next() % 100;
      if (pick < 3) {
        writer.Picture(int(next() % 8), next() % 2, int(next() % 8));
      } else if (pick < 10) {
        writer.Slice(int(next() % 32), uint8_t(1 + next() % 0xAF));
      } else if (pick < 40) {
        writer.Bits(0, int(next() % 12));  // runs of zeros reach the long codes
      } else {
        writer.Bits(next(), 8);
      }
    }
    TestMovie movie(writer);
    testing::internal::CaptureStdout();  // pictures of other types print for each macroblock
    DecodeAll(movie);
    testing::internal::GetCapturedStdout();
  }
}

TEST(MpegVideoHostile, FileThatDidNotOpenEndsTheMovie) {
  CMpegVideoDecoder decoder;
  ASSERT_EQ(decoder.Open(new CFileStream()), 1);
  EXPECT_EQ(decoder.PictureWidth(), 0x000001B7);  // the padding, read as the header
  EXPECT_EQ(decoder.DecodePicture(), 0);
  decoder.Close();
}

// A store that fails after `good` bytes, as a read error in the middle of a file.
class FailingStream : public vt_test::ByteStream {
 public:
  FailingStream(std::vector<uint8_t> bytes, int32_t good) : ByteStream(std::move(bytes)), good_(good) {}
  int32_t RawRead(void* buffer, int32_t* count, int32_t position) override {
    if (good_ <= 0) {
      *count = 0;
      return eStreamFailed;
    }
    *count = std::min(*count, good_);
    good_ -= *count;
    return ByteStream::RawRead(buffer, count, position);
  }

 private:
  int32_t good_;
};

TEST(MpegVideoHostile, ReadErrorEndsTheMovie) {
  std::vector<uint8_t> whole = ValidMovie();
  for (int32_t good : {0, 20, 100, 200}) {
    CMpegVideoDecoder decoder;
    ASSERT_EQ(decoder.Open(new FailingStream(whole, good)), 1);
    int pictures = 0;
    while (pictures < 8 && decoder.DecodePicture()) ++pictures;
    EXPECT_LE(pictures, 2) << good;
    decoder.Close();
  }
}

}  // namespace
