// Builds .twv movie files bit by bit; the code tables as the MPEG-1 video standard lists them.
#include "tests/support/twv_writer.h"

#include <cstdlib>

#include "media/mpeg_video_codes.h"

namespace vt_test {

namespace {

// Assembles a movie as one stream of bits, most significant bit first. Each syntax method appends
// through Bits to a partly filled byte and returns the writer, so calls must be chained in stream
// order, which nothing here checks. Variable-length codes are looked up in the tables below, which
// tests can also read through the span functions. Bytes and String take a padded copy, so writing
// can go on afterwards.
constexpr ListedCode kIncrement[] = {
    {"1", 1},
    {"011", 2},
    {"010", 3},
    {"0011", 4},
    {"0010", 5},
    {"0001 1", 6},
    {"0001 0", 7},
    {"0000 111", 8},
    {"0000 110", 9},
    {"0000 1011", 10},
    {"0000 1010", 11},
    {"0000 1001", 12},
    {"0000 1000", 13},
    {"0000 0111", 14},
    {"0000 0110", 15},
    {"0000 0101 11", 16},
    {"0000 0101 10", 17},
    {"0000 0101 01", 18},
    {"0000 0101 00", 19},
    {"0000 0100 11", 20},
    {"0000 0100 10", 21},
    {"0000 0100 011", 22},
    {"0000 0100 010", 23},
    {"0000 0100 001", 24},
    {"0000 0100 000", 25},
    {"0000 0011 111", 26},
    {"0000 0011 110", 27},
    {"0000 0011 101", 28},
    {"0000 0011 100", 29},
    {"0000 0011 011", 30},
    {"0000 0011 010", 31},
    {"0000 0011 001", 32},
    {"0000 0011 000", 33},
    {"0000 0001 111", 34},
    {"0000 0001 000", 35},
};

// Values are exact flag combinations. One that is not listed, such as quant with forward but no
// pattern, makes Find abort.
constexpr ListedCode kTypeP[] = {
    {"1", kMacroblockForward | kMacroblockPattern},
    {"01", kMacroblockPattern},
    {"001", kMacroblockForward},
    {"0001 1", kMacroblockIntra},
    {"0001 0", kMacroblockQuant | kMacroblockForward | kMacroblockPattern},
    {"0000 1", kMacroblockQuant | kMacroblockPattern},
    {"0000 01", kMacroblockQuant | kMacroblockIntra},
};

// For a nonzero value the last bit is the sign: 1 is 010 and -1 is 011.
constexpr ListedCode kMotion[] = {
    {"0000 0011 001", -16},
    {"0000 0011 011", -15},
    {"0000 0011 101", -14},
    {"0000 0011 111", -13},
    {"0000 0100 001", -12},
    {"0000 0100 011", -11},
    {"0000 0100 11", -10},
    {"0000 0101 01", -9},
    {"0000 0101 11", -8},
    {"0000 0111", -7},
    {"0000 1001", -6},
    {"0000 1011", -5},
    {"0000 111", -4},
    {"0001 1", -3},
    {"0011", -2},
    {"011", -1},
    {"1", 0},
    {"010", 1},
    {"0010", 2},
    {"0001 0", 3},
    {"0000 110", 4},
    {"0000 1010", 5},
    {"0000 1000", 6},
    {"0000 0110", 7},
    {"0000 0101 10", 8},
    {"0000 0101 00", 9},
    {"0000 0100 10", 10},
    {"0000 0100 010", 11},
    {"0000 0100 000", 12},
    {"0000 0011 110", 13},
    {"0000 0011 100", 14},
    {"0000 0011 010", 15},
    {"0000 0011 000", 16},
};

// One bit per block of the macroblock, the four luma blocks highest, so 60 (111100) codes all luma
// and no chroma. There is no entry for 0: a macroblock without coded blocks says so by a type
// without the pattern flag.
constexpr ListedCode kPattern[] = {
    {"111", 60},         {"1101", 4},         {"1100", 8},         {"1011", 16},        {"1010", 32},
    {"1001 1", 12},      {"1001 0", 48},      {"1000 1", 20},      {"1000 0", 40},      {"0111 1", 28},
    {"0111 0", 44},      {"0110 1", 52},      {"0110 0", 56},      {"0101 1", 1},       {"0101 0", 61},
    {"0100 1", 2},       {"0100 0", 62},      {"0011 11", 24},     {"0011 10", 36},     {"0011 01", 3},
    {"0011 00", 63},     {"0010 111", 5},     {"0010 110", 9},     {"0010 101", 17},    {"0010 100", 33},
    {"0010 011", 6},     {"0010 010", 10},    {"0010 001", 18},    {"0010 000", 34},    {"0001 1111", 7},
    {"0001 1110", 11},   {"0001 1101", 19},   {"0001 1100", 35},   {"0001 1011", 13},   {"0001 1010", 49},
    {"0001 1001", 21},   {"0001 1000", 41},   {"0001 0111", 14},   {"0001 0110", 50},   {"0001 0101", 22},
    {"0001 0100", 42},   {"0001 0011", 15},   {"0001 0010", 51},   {"0001 0001", 23},   {"0001 0000", 43},
    {"0000 1111", 25},   {"0000 1110", 37},   {"0000 1101", 26},   {"0000 1100", 38},   {"0000 1011", 29},
    {"0000 1010", 45},   {"0000 1001", 53},   {"0000 1000", 57},   {"0000 0111", 30},   {"0000 0110", 46},
    {"0000 0101", 54},   {"0000 0100", 58},   {"0000 0011 1", 31}, {"0000 0011 0", 47}, {"0000 0010 1", 55},
    {"0000 0010 0", 59}, {"0000 0001 1", 27}, {"0000 0001 0", 39},
};

// The value is the number of differential bits that follow, so sizes up to 8 cover differentials
// from -255 to 255.
constexpr ListedCode kDcLuma[] = {
    {"100", 0},  {"00", 1},     {"01", 2},      {"101", 3},      {"110", 4},
    {"1110", 5}, {"1111 0", 6}, {"1111 10", 7}, {"1111 110", 8},
};

// Chroma has its own code lengths: size 0 takes two bits here and three for luma, so reading with
// the wrong table loses the bit position.
constexpr ListedCode kDcChroma[] = {
    {"00", 0},     {"01", 1},      {"10", 2},       {"110", 3},       {"1110", 4},
    {"1111 0", 5}, {"1111 10", 6}, {"1111 110", 7}, {"1111 1110", 8},
};

// Each entry gives the bits, the run of zeros before the coefficient and its absolute level. The
// sign is not part of the code; Coefficient appends it as one more bit.
constexpr ListedCoefficient kCoefficients[] = {
    {"11", 0, 1},
    {"011", 1, 1},
    {"0100", 0, 2},
    {"0101", 2, 1},
    {"0010 1", 0, 3},
    {"0011 1", 3, 1},
    {"0011 0", 4, 1},
    {"0001 10", 1, 2},
    {"0001 11", 5, 1},
    {"0001 01", 6, 1},
    {"0001 00", 7, 1},
    {"0000 110", 0, 4},
    {"0000 100", 2, 2},
    {"0000 111", 8, 1},
    {"0000 101", 9, 1},
    {"0010 0110", 0, 5},
    {"0010 0001", 0, 6},
    {"0010 0101", 1, 3},
    {"0010 0100", 3, 2},
    {"0010 0111", 10, 1},
    {"0010 0011", 11, 1},
    {"0010 0010", 12, 1},
    {"0010 0000", 13, 1},
    {"0000 0010 10", 0, 7},
    {"0000 0011 00", 1, 4},
    {"0000 0010 11", 2, 3},
    {"0000 0011 11", 4, 2},
    {"0000 0010 01", 5, 2},
    {"0000 0011 10", 14, 1},
    {"0000 0011 01", 15, 1},
    {"0000 0010 00", 16, 1},
    {"0000 0001 1101", 0, 8},
    {"0000 0001 1000", 0, 9},
    {"0000 0001 0011", 0, 10},
    {"0000 0001 0000", 0, 11},
    {"0000 0001 1011", 1, 5},
    {"0000 0001 0100", 2, 4},
    {"0000 0001 1100", 3, 3},
    {"0000 0001 0010", 4, 3},
    {"0000 0001 1110", 6, 2},
    {"0000 0001 0101", 7, 2},
    {"0000 0001 0001", 8, 2},
    {"0000 0001 1111", 17, 1},
    {"0000 0001 1010", 18, 1},
    {"0000 0001 1001", 19, 1},
    {"0000 0001 0111", 20, 1},
    {"0000 0001 0110", 21, 1},
    {"0000 0000 1101 0", 0, 12},
    {"0000 0000 1100 1", 0, 13},
    {"0000 0000 1100 0", 0, 14},
    {"0000 0000 1011 1", 0, 15},
    {"0000 0000 1011 0", 1, 6},
    {"0000 0000 1010 1", 1, 7},
    {"0000 0000 1010 0", 2, 5},
    {"0000 0000 1001 1", 3, 4},
    {"0000 0000 1001 0", 5, 3},
    {"0000 0000 1000 1", 9, 2},
    {"0000 0000 1000 0", 10, 2},
    {"0000 0000 1111 1", 22, 1},
    {"0000 0000 1111 0", 23, 1},
    {"0000 0000 1110 1", 24, 1},
    {"0000 0000 1110 0", 25, 1},
    {"0000 0000 1101 1", 26, 1},
    {"0000 0000 0111 11", 0, 16},
    {"0000 0000 0111 10", 0, 17},
    {"0000 0000 0111 01", 0, 18},
    {"0000 0000 0111 00", 0, 19},
    {"0000 0000 0110 11", 0, 20},
    {"0000 0000 0110 10", 0, 21},
    {"0000 0000 0110 01", 0, 22},
    {"0000 0000 0110 00", 0, 23},
    {"0000 0000 0101 11", 0, 24},
    {"0000 0000 0101 10", 0, 25},
    {"0000 0000 0101 01", 0, 26},
    {"0000 0000 0101 00", 0, 27},
    {"0000 0000 0100 11", 0, 28},
    {"0000 0000 0100 10", 0, 29},
    {"0000 0000 0100 01", 0, 30},
    {"0000 0000 0100 00", 0, 31},
    {"0000 0000 0011 000", 0, 32},
    {"0000 0000 0010 111", 0, 33},
    {"0000 0000 0010 110", 0, 34},
    {"0000 0000 0010 101", 0, 35},
    {"0000 0000 0010 100", 0, 36},
    {"0000 0000 0010 011", 0, 37},
    {"0000 0000 0010 010", 0, 38},
    {"0000 0000 0010 001", 0, 39},
    {"0000 0000 0010 000", 0, 40},
    {"0000 0000 0011 111", 1, 8},
    {"0000 0000 0011 110", 1, 9},
    {"0000 0000 0011 101", 1, 10},
    {"0000 0000 0011 100", 1, 11},
    {"0000 0000 0011 011", 1, 12},
    {"0000 0000 0011 010", 1, 13},
    {"0000 0000 0011 001", 1, 14},
    {"0000 0000 0001 0011", 1, 15},
    {"0000 0000 0001 0010", 1, 16},
    {"0000 0000 0001 0001", 1, 17},
    {"0000 0000 0001 0000", 1, 18},
    {"0000 0000 0001 0100", 6, 3},
    {"0000 0000 0001 1010", 11, 2},
    {"0000 0000 0001 1001", 12, 2},
    {"0000 0000 0001 1000", 13, 2},
    {"0000 0000 0001 0111", 14, 2},
    {"0000 0000 0001 0110", 15, 2},
    {"0000 0000 0001 0101", 16, 2},
    {"0000 0000 0001 1111", 27, 1},
    {"0000 0000 0001 1110", 28, 1},
    {"0000 0000 0001 1101", 29, 1},
    {"0000 0000 0001 1100", 30, 1},
    {"0000 0000 0001 1011", 31, 1},
};

// Needs an exact match. Aborting stops the test at the bad argument instead of leaving a stream
// that lacks a code. The result is a string literal, spaces included, which Bits skips.
const char* Find(std::span<const ListedCode> codes, int value) {
  for (const ListedCode& code : codes)
    if (code.value == value) return code.bits;
  std::abort();  // the test asked for a value the table does not hold
}

}  // namespace

// These spans view tables with static storage, so they stay valid without a writer.
std::span<const ListedCode> AddressIncrementCodes() { return kIncrement; }
std::span<const ListedCode> MacroblockTypePCodes() { return kTypeP; }
std::span<const ListedCode> MotionCodes() { return kMotion; }
std::span<const ListedCode> CodedBlockPatternCodes() { return kPattern; }
std::span<const ListedCode> DcSizeLumaCodes() { return kDcLuma; }
std::span<const ListedCode> DcSizeChromaCodes() { return kDcChroma; }
std::span<const ListedCoefficient> CoefficientCodes() { return kCoefficients; }

// Writes the low `count` bits of the value, highest first: Bits(5, 3) appends 101. A count of 0
// writes nothing. Between calls pendingBits_ is 0 to 7, since a full byte is moved to bytes_ at
// once.
TwvWriter& TwvWriter::Bits(uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    pending_ = pending_ << 1 | ((value >> i) & 1);
    if (++pendingBits_ == 8) {
      bytes_.push_back(uint8_t(pending_));
      pending_ = 0;
      pendingBits_ = 0;
    }
  }
  return *this;
}

// Characters other than 0 and 1 are skipped, which lets the tables group their digits with spaces.
TwvWriter& TwvWriter::Bits(std::string_view pattern) {
  for (char c : pattern)
    if (c == '0' || c == '1') Bits(c == '1', 1);
  return *this;
}

// Five 32-bit fields, 20 bytes, each with its high byte first: a width of 320 becomes 00 00 01 40.
TwvWriter& TwvWriter::Header(uint32_t width, uint32_t height, uint32_t frameRate) {
  return Bits(0x54575631, 32).Bits(0xFFFFFFFF, 32).Bits(width, 32).Bits(height, 32).Bits(frameRate, 32);
}

TwvWriter& TwvWriter::StartCode(uint8_t code) {
  // Start codes begin on a byte boundary: with 3 bits pending, 5 zeros are added, and with none
  // pending nothing is.
  if (pendingBits_ != 0) Bits(0, 8 - pendingBits_);
  return Bits(0x000001, 24).Bits(code, 8);
}

TwvWriter& TwvWriter::Picture(int codingType, bool fullPel, int fCode) {
  StartCode(0x00).Bits(uint32_t(codingType), 3);
  // Only type 2, a predicted picture, carries the motion vector fields; for other types fullPel
  // and fCode are ignored. The type directly follows the start code, without the temporal
  // reference and buffer delay of an MPEG-1 picture header.
  if (codingType == 2) Bits(fullPel, 1).Bits(uint32_t(fCode), 3);
  return *this;
}

TwvWriter& TwvWriter::Slice(int quantizer, uint8_t code) { return StartCode(code).Quantizer(quantizer); }

TwvWriter& TwvWriter::Increment(int increment) {
  // Entry 35 is the escape, which adds 33: an increment of 70 becomes two escapes and the code for
  // 4. The loop stops at 33, which has a code of its own, so the stuffing entry 34 is never
  // picked. An increment below 1 aborts in Find.
  for (; increment > 33; increment -= 33) Bits(Find(kIncrement, 35));
  return Bits(Find(kIncrement, increment));
}

TwvWriter& TwvWriter::TypeP(int flags) { return Bits(Find(kTypeP, flags)); }

TwvWriter& TwvWriter::Motion(int code, uint32_t residual, int residualBits) {
  Bits(Find(kMotion, code));
  // A zero code has no residual. In MPEG-1 the residual is fCode - 1 bits long; the caller must
  // pass a length that agrees with the picture's fCode.
  if (code != 0) Bits(residual, residualBits);
  return *this;
}

TwvWriter& TwvWriter::Pattern(int pattern) { return Bits(Find(kPattern, pattern)); }

TwvWriter& TwvWriter::Dc(bool luma, int differential) {
  // Counts the significant bits of the magnitude: 5 needs 3, 0 needs none, and 256 would need 9,
  // for which Find aborts.
  int size = 0;
  while ((std::abs(differential) >> size) != 0) ++size;
  Bits(Find(luma ? kDcLuma : kDcChroma, size));
  // Negative values are offset so that their top bit is 0: with size 3, 5 is written as 101 and -5
  // as -5 + 7 = 2, or 010.
  return Bits(uint32_t(differential > 0 ? differential : differential + (1 << size) - 1), size);
}

TwvWriter& TwvWriter::Coefficient(int run, int level, bool first) {
  // The first coefficient of a block may use the short code 1, since the end-of-block code 10
  // cannot stand there. Thus +1 is 10 when first and 110 later.
  if (first && run == 0 && std::abs(level) == 1) return Bits(1, 1).Bits(level < 0, 1);
  // Run 2 with level -3 finds 0000 0010 11 and adds a 1 for the minus sign. Pairs outside the
  // table, such as run 0 with level 41, go on to Escape.
  for (const ListedCoefficient& code : kCoefficients)
    if (code.run == run && code.level == std::abs(level)) return Bits(code.bits).Bits(level < 0, 1);
  return Escape(run, level);
}

TwvWriter& TwvWriter::Escape(int run, int level) {
  // The run has six bits, so it must be 0 to 63.
  Bits("0000 01").Bits(uint32_t(run), 6);
  // Levels from 128 to 255 do not fit a signed byte and take two: 200 becomes 00 C8.
  if (level >= 128) return Bits(0x00, 8).Bits(uint32_t(level), 8);
  // The negative long form starts with 80: -200 becomes 80 38. It includes -128, whose single byte
  // would be 80 and so read as this prefix.
  if (level <= -128) return Bits(0x80, 8).Bits(uint32_t(level + 256), 8);
  // Zero also takes two bytes, because a lone 00 announces a second one.
  if (level == 0) return Bits(0x00, 8).Bits(0x00, 8);
  // From -127 to 127 one two's complement byte is enough: -5 becomes FB.
  return Bits(uint32_t(level) & 0xFF, 8);
}

std::vector<uint8_t> TwvWriter::Bytes() const {
  std::vector<uint8_t> bytes = bytes_;
  // Pads the last byte with zeros on the right: pending bits 101 become A0. Only the copy is
  // padded, so later Bits calls continue at the same bit.
  if (pendingBits_ != 0) bytes.push_back(uint8_t(pending_ << (8 - pendingBits_)));
  return bytes;
}

std::string TwvWriter::String() const {
  std::vector<uint8_t> bytes = Bytes();
  // Built from a range, so zero bytes inside the movie do not cut the string short.
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace vt_test
