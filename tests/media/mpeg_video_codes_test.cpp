// The decoder's code tables against the codes the MPEG-1 video standard lists.
#include "media/mpeg_video_codes.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "tests/media/movie_fixture.h"

namespace {

using vt_test::ListedCode;
using vt_test::TwvWriter;

// These tests write codes as bit strings, read them back through the decoder's table readers and
// compare the values with listings held in the fixture. ExpectDecodes puts this marker behind a
// code and reads it afterwards, so a reader that returns the right value but takes the wrong
// number of bits still fails. ExpectPrefixFree checks the listings themselves. Further tests cover
// escapes, stuffing, bit patterns that must be refused, and the zigzag order.
constexpr char kMarker[] = "1011 0";  // follows each code, to show how many bits it took

// Listed codes are grouped with spaces for reading. These must go before two codes can be compared
// digit by digit.
std::string Digits(const char* bits) {
  std::string digits;
  for (const char* p = bits; *p; ++p)
    if (*p != ' ') digits += *p;
  return digits;
}

// Decodes `bits` followed by the marker; the marker must come next.
void ExpectDecodes(const std::string& bits, const std::function<void(CMpegBitReader&)>& decode) {
  TwvWriter writer;
  writer.Bits(bits).Bits(kMarker);
  vt_test::ByteStream input(writer.Bytes());
  CMpegBitReader reader;
  reader.Reset(&input);
  decode(reader);
  // One bit too few would leave the code's last bit in front and read 01011 or 11011; one too many
  // would read 0110 and a further bit.
  EXPECT_EQ(reader.Get(5), 0b10110u) << "after " << bits;
}

// No code may begin another, or the table would be ambiguous.
template <typename T>
void ExpectPrefixFree(std::span<const T> codes) {
  for (const T& a : codes)
    for (const T& b : codes) {
      std::string x = Digits(a.bits), y = Digits(b.bits);
      // Entries are told apart by address, not by content, so the same code listed twice is caught
      // as well. Each pair is met in both orders, which covers either one beginning the other.
      if (&a != &b) {
        EXPECT_NE(y.compare(0, x.size(), x), 0) << x << " begins " << y;
      }
    }
}

TEST(MpegVideoCodes, AddressIncrementsAsListed) {
  ExpectPrefixFree(vt_test::AddressIncrementCodes());
  for (const ListedCode& code : vt_test::AddressIncrementCodes()) {
    // Listed values above 33 count for the prefix check only; stuffing and escape have their own
    // test below.
    if (code.value > 33) continue;
    ExpectDecodes(code.bits,
                  [&](CMpegBitReader& r) { EXPECT_EQ(ReadAddressIncrement(r), code.value) << code.bits; });
  }
}

TEST(MpegVideoCodes, StuffingIsSkippedAndEachEscapeAdds33) {
  ExpectDecodes("0000 0001 111  0000 0001 111  1",
                [](CMpegBitReader& r) { EXPECT_EQ(ReadAddressIncrement(r), 1); });
  // Two escapes with stuffing between them, then the code for 5: 33 + 33 + 5 = 71.
  ExpectDecodes("0000 0001 000  0000 0001 111  0000 0001 000  0010",
                [](CMpegBitReader& r) { EXPECT_EQ(ReadAddressIncrement(r), 71); });
}

TEST(MpegVideoCodes, MacroblockTypesOfPPicturesAsListed) {
  ExpectPrefixFree(vt_test::MacroblockTypePCodes());
  for (const ListedCode& code : vt_test::MacroblockTypePCodes())
    ExpectDecodes(code.bits,
                  [&](CMpegBitReader& r) { EXPECT_EQ(ReadMacroblockTypeP(r), code.value) << code.bits; });
}

TEST(MpegVideoCodes, MotionCodesAsListed) {
  ExpectPrefixFree(vt_test::MotionCodes());
  std::set<int> values;
  for (const ListedCode& code : vt_test::MotionCodes()) {
    values.insert(code.value);
    ExpectDecodes(code.bits, [&](CMpegBitReader& r) {
      // 99 is no motion code, so a reader that reports success without storing a value is noticed.
      int value = 99;
      EXPECT_TRUE(ReadMotionCode(r, &value));
      EXPECT_EQ(value, code.value) << code.bits;
    });
  }
  // 33 different values, as many as the range -16 to 16 holds.
  EXPECT_EQ(values.size(), 33u);
}

TEST(MpegVideoCodes, CodedBlockPatternsAsListed) {
  ExpectPrefixFree(vt_test::CodedBlockPatternCodes());
  std::set<int> values;
  for (const ListedCode& code : vt_test::CodedBlockPatternCodes()) {
    values.insert(code.value);
    ExpectDecodes(code.bits,
                  [&](CMpegBitReader& r) { EXPECT_EQ(ReadCodedBlockPattern(r), code.value) << code.bits; });
  }
  // With 63 different values, a smallest of 1 and a largest of 63, each pattern from 1 to 63 is
  // present exactly once.
  EXPECT_EQ(values.size(), 63u);
  EXPECT_EQ(*values.begin(), 1);
  EXPECT_EQ(*values.rbegin(), 63);
}

TEST(MpegVideoCodes, DcSizesAsListed) {
  ExpectPrefixFree(vt_test::DcSizeLumaCodes());
  ExpectPrefixFree(vt_test::DcSizeChromaCodes());
  for (const ListedCode& code : vt_test::DcSizeLumaCodes())
    ExpectDecodes(code.bits,
                  [&](CMpegBitReader& r) { EXPECT_EQ(ReadDcSize(r, true), code.value) << code.bits; });
  // The second argument picks the table: true for luma, false for chroma. The same bits can mean
  // different sizes in the two.
  for (const ListedCode& code : vt_test::DcSizeChromaCodes())
    ExpectDecodes(code.bits,
                  [&](CMpegBitReader& r) { EXPECT_EQ(ReadDcSize(r, false), code.value) << code.bits; });
}

TEST(MpegVideoCodes, CoefficientsAsListedWithBothSigns) {
  auto codes = vt_test::CoefficientCodes();
  EXPECT_EQ(codes.size(), 111u);
  ExpectPrefixFree(codes);
  std::set<std::pair<int, int>> pairs;
  for (const vt_test::ListedCoefficient& code : codes) {
    pairs.insert({code.run, code.level});
    for (int sign : {0, 1}) {
      // The sign is a separate bit after the listed code, 1 for negative, so each entry is decoded
      // twice.
      ExpectDecodes(Digits(code.bits) + char('0' + sign), [&](CMpegBitReader& r) {
        int run = -1, level = 0;
        EXPECT_EQ(ReadCoefficient(r, false, &run, &level), CoefficientCode::kCoefficient) << code.bits;
        EXPECT_EQ(run, code.run) << code.bits;
        EXPECT_EQ(level, sign ? -code.level : code.level) << code.bits;
      });
    }
  }
  // No run and level pair appears twice under different codes.
  EXPECT_EQ(pairs.size(), 111u);
}

TEST(MpegVideoCodes, FirstCoefficientFormAndEndOfBlock) {
  // The meaning of a leading 1 depends on `first`. A block's first coefficient cannot be an end of
  // block, so there "10" is run 0, level 1, while later on it ends the block and level 1 needs the
  // longer "110".
  struct Case {
    const char* bits;
    bool first;
    CoefficientCode result;
    int run, level;
  } cases[] = {
      {"10", false, CoefficientCode::kEndOfBlock, 0, 0},
      {"10", true, CoefficientCode::kCoefficient, 0, 1},  // "1s" in the first form
      {"11", true, CoefficientCode::kCoefficient, 0, -1},
      {"110", false, CoefficientCode::kCoefficient, 0, 1},
      {"0110", true, CoefficientCode::kCoefficient, 1, 1},  // the rest of the table is shared
  };
  for (const Case& c : cases) {
    ExpectDecodes(c.bits, [&](CMpegBitReader& r) {
      int run = 0, level = 0;
      EXPECT_EQ(ReadCoefficient(r, c.first, &run, &level), c.result) << c.bits;
      if (c.result == CoefficientCode::kCoefficient) {
        EXPECT_EQ(run, c.run) << c.bits;
        EXPECT_EQ(level, c.level) << c.bits;
      }
    });
  }
}

TEST(MpegVideoCodes, EscapesWithEightAndSixteenBitLevels) {
  // Six bits of run come first, then a signed byte, so 10000001 is -127. A byte of 00000000 or
  // 10000000 announces a second one: after the former the level is that byte, 10000000 giving 128;
  // after the latter it is the byte less 256, so 01111111 gives 127 - 256 = -129.
  struct Case {
    const char* bits;  // after the escape code
    int run, level;
  } cases[] = {
      {"000000 00000001", 0, 1},
      {"111111 11111111", 63, -1},
      {"000101 01111111", 5, 127},
      {"000101 10000001", 5, -127},
      {"000010 00000000 10000000", 2, 128},
      {"000010 00000000 11111111", 2, 255},
      {"000010 10000000 10000000", 2, -128},
      {"000010 10000000 01111111", 2, -129},
      {"000010 10000000 00000000", 2, -256},
  };
  for (const Case& c : cases) {
    ExpectDecodes(std::string("0000 01 ") + c.bits, [&](CMpegBitReader& r) {
      int run = 0, level = 0;
      EXPECT_EQ(ReadCoefficient(r, false, &run, &level), CoefficientCode::kCoefficient) << c.bits;
      EXPECT_EQ(run, c.run) << c.bits;
      EXPECT_EQ(level, c.level) << c.bits;
    });
  }
}

TEST(MpegVideoCodes, CodesNoTableHoldsAreRefusedWithoutTakingBits) {
  auto refused = [](const char* bits, const std::function<bool(CMpegBitReader&)>& decode) {
    TwvWriter writer;
    writer.Bits(bits).Bits("1");
    vt_test::ByteStream input(writer.Bytes());
    CMpegBitReader reader;
    reader.Reset(&input);
    // Peek takes no bits, so equal values before and after show that the refused code is still
    // waiting in the stream.
    uint32_t before = reader.Peek(24);
    EXPECT_TRUE(decode(reader)) << bits;
    EXPECT_EQ(reader.Peek(24), before) << bits;
  };
  // Each reader has its own failure value: 0 for the address increment, since real ones start at
  // 1, -1 for types, patterns and sizes, false for motion codes, and kInvalid for coefficients.
  refused("0000 0000 000", [](CMpegBitReader& r) { return ReadAddressIncrement(r) == 0; });
  refused("0000 0001 001", [](CMpegBitReader& r) { return ReadAddressIncrement(r) == 0; });
  refused("0000 00", [](CMpegBitReader& r) { return ReadMacroblockTypeP(r) == -1; });
  refused("0000 0000 0", [](CMpegBitReader& r) { return ReadCodedBlockPattern(r) == -1; });
  refused("0000 0000 00", [](CMpegBitReader& r) {
    int code;
    return !ReadMotionCode(r, &code);
  });
  refused("1111 111", [](CMpegBitReader& r) { return ReadDcSize(r, true) == -1; });
  refused("1111 1111", [](CMpegBitReader& r) { return ReadDcSize(r, false) == -1; });
  refused("0000 0000 0000 0000", [](CMpegBitReader& r) {
    int run, level;
    return ReadCoefficient(r, false, &run, &level) == CoefficientCode::kInvalid;
  });
}

// The scan visits the anti-diagonals in turn, alternating direction, starting to the right.
TEST(MpegVideoCodes, ZigZagWalksTheDiagonals) {
  int i = 0;
  for (int d = 0; d < 15; ++d) {
    for (int k = 0; k <= d; ++k) {
      // Odd diagonals run downwards and even ones upwards. Diagonal 1 gives positions 1 and 8, and
      // diagonal 2 gives 16, 9 and 2.
      int row = d % 2 ? k : d - k;
      int column = d - row;
      // From diagonal 8 on, some cells lie outside the block. They are passed over without
      // advancing i, which must end at 64.
      if (row > 7 || column > 7) continue;
      ASSERT_EQ(kZigZag[i], row * 8 + column) << "scan " << i;
      ++i;
    }
  }
  EXPECT_EQ(i, 64);
}

}  // namespace
