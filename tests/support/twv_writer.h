// Builds .twv movie files bit by bit from chosen syntax elements, with the code tables of
// MPEG-1 video written out as the standard lists them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vt_test {

struct ListedCode {
  const char* bits;  // '0' and '1'; spaces only group them
  int value;
};

struct ListedCoefficient {
  const char* bits;  // without the sign bit
  int run;
  int level;
};

// The standard's tables.
std::span<const ListedCode> AddressIncrementCodes();   // 1..33; 34 stuffing, 35 escape
std::span<const ListedCode> MacroblockTypePCodes();    // value: the decoder's type flags
std::span<const ListedCode> MotionCodes();             // -16..16, sign included
std::span<const ListedCode> CodedBlockPatternCodes();  // 1..63
std::span<const ListedCode> DcSizeLumaCodes();
std::span<const ListedCode> DcSizeChromaCodes();
std::span<const ListedCoefficient> CoefficientCodes();  // dct_coeff_next without end of block

class TwvWriter {
 public:
  TwvWriter& Bits(uint32_t value, int count);
  TwvWriter& Bits(std::string_view pattern);
  // Two reserved words, width, height and frame rate, big-endian.
  TwvWriter& Header(uint32_t width, uint32_t height, uint32_t frameRate = 25u << 16);
  // Zero bits up to a byte boundary, then 00 00 01 `code`.
  TwvWriter& StartCode(uint8_t code);
  TwvWriter& Picture(int codingType, bool fullPel = false, int fCode = 1);
  TwvWriter& Slice(int quantizer, uint8_t code = 0x01);
  TwvWriter& SequenceEnd() { return StartCode(0xB7); }

  TwvWriter& Increment(int increment);  // escapes for more than 33
  TwvWriter& Stuffing() { return Bits("0000 0001 111"); }
  TwvWriter& TypeI(bool quant) { return Bits(quant ? "01" : "1"); }
  TwvWriter& TypeP(int flags);
  TwvWriter& Quantizer(int scale) { return Bits(uint32_t(scale), 5); }
  // motion_code, then `residualBits` bits of residual unless the code is 0.
  TwvWriter& Motion(int code, uint32_t residual = 0, int residualBits = 0);
  TwvWriter& Pattern(int pattern);
  TwvWriter& Dc(bool luma, int differential);
  // From the table when it holds the pair, else as an escape.
  TwvWriter& Coefficient(int run, int level, bool first = false);
  TwvWriter& Escape(int run, int level);  // 8-bit level, or 16 bits beyond -127..127
  TwvWriter& EndOfBlock() { return Bits("10"); }

  // The bytes so far, the last one filled up with zero bits.
  std::vector<uint8_t> Bytes() const;
  std::string String() const;

 private:
  std::vector<uint8_t> bytes_;
  uint32_t pending_ = 0;
  int pendingBits_ = 0;
};

}  // namespace vt_test
