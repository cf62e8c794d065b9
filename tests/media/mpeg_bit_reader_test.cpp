// The movie decoder's bit reader: refills across buffer boundaries and the sequence-end padding.
#include "media/mpeg_bit_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/file_stream.h"
#include "tests/media/movie_fixture.h"

namespace {

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  uint32_t state = 12345;
  for (auto& b : bytes) {
    state = state * 214013 + 2531011;
    b = uint8_t(state >> 16);
  }
  return bytes;
}

TEST(MpegBitReader, ReadsBitsInOrderAcrossRefills) {
  std::vector<uint8_t> bytes = Pattern(5000);
  vt_test::ByteStream input(bytes);
  CMpegBitReader bits;
  bits.Reset(&input);
  // Odd counts so that reads straddle bytes and the 2,048-byte refills.
  const int counts[] = {1, 7, 13, 24, 3, 17, 5, 11};
  size_t bit = 0;
  for (int i = 0; bit + 24 <= bytes.size() * 8; ++i) {
    int count = counts[i % 8];
    uint32_t expected = 0;
    for (int k = 0; k < count; ++k, ++bit) expected = expected << 1 | ((bytes[bit / 8] >> (7 - bit % 8)) & 1);
    ASSERT_EQ(bits.Get(count), expected) << "at bit " << bit;
  }
}

struct PaddingCase {
  size_t size;   // bytes the file holds
  size_t zeros;  // zero bytes after them before the first sequence end
};

class MpegBitReaderPadding : public ::testing::TestWithParam<PaddingCase> {};

TEST_P(MpegBitReaderPadding, ShortReadEndsInSequenceEndCodes) {
  const PaddingCase& c = GetParam();
  std::vector<uint8_t> bytes(c.size, 0xAA);
  vt_test::ByteStream input(bytes);
  CMpegBitReader bits;
  bits.Reset(&input);
  for (size_t i = 0; i < c.size + c.zeros; ++i) ASSERT_EQ(bits.Get(8), i < c.size ? 0xAAu : 0u) << i;
  for (int i = 0; i < 1200; ++i) ASSERT_EQ(bits.GetWord(), 0x000001B7u) << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, MpegBitReaderPadding,
                         ::testing::Values(PaddingCase{0, 0}, PaddingCase{5, 3}, PaddingCase{6, 2},
                                           PaddingCase{8, 0}, PaddingCase{2047, 1}, PaddingCase{2048, 0},
                                           PaddingCase{2049, 3}));

TEST(MpegBitReader, StreamThatDidNotOpenReadsAsEmpty) {
  CFileStream input;
  CMpegBitReader bits;
  bits.Reset(&input);
  EXPECT_EQ(bits.GetWord(), 0x000001B7u);
}

TEST(MpegBitReader, StartCodeSearchAlignsFirst) {
  // 3 bits taken, then the search must skip to the byte boundary: the 00 00 01 that begins
  // mid-byte does not count.
  vt_test::TwvWriter writer;
  writer.Bits("101").Bits(0x000001, 24).Bits(0, 5).Bits(0xFF, 8).StartCode(0x42);
  vt_test::ByteStream input(writer.Bytes());
  CMpegBitReader bits;
  bits.Reset(&input);
  bits.Skip(3);
  bits.SkipToStartCode();
  EXPECT_EQ(bits.GetWord(), 0x00000142u);
}

}  // namespace
