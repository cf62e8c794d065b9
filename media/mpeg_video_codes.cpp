// The variable-length codes of MPEG-1 video, as lookup tables indexed by the next bits.
#include "media/mpeg_video_codes.h"

#include <array>
#include <cstddef>

namespace {

// Decodes the variable-length codes of macroblocks and coefficients by table lookup. At compile
// time each list of codes is spread over a table with a slot for each value of the next bits, so
// one Peek finds both the code's value and its length, and Skip takes just that many bits. The
// simpler codes share Decode, while coefficients have two tables of their own because their codes
// reach 16 bits. Bits that match no code give a failure value, which the caller must test before
// using the result.
struct Code {
  // The code word is right-aligned, so its leading zeros show only through the length: 0b011 with
  // length 3 is not the same code as 0b11 with length 2.
  uint16_t bits;
  uint8_t length;
  int8_t value;
};

struct Entry {
  int8_t value;
  uint8_t length;  // 0: no code starts with these bits
};

// A table indexed by the next kBits bits; every index that starts with a code holds it.
template <int kBits, size_t N>
constexpr std::array<Entry, (1 << kBits)> MakeLookup(const Code (&codes)[N]) {
  // The table starts zeroed, so an index that no code claims keeps length 0, which Decode takes as
  // invalid.
  std::array<Entry, (1 << kBits)> table{};
  for (const Code& code : codes) {
    // The bits after a shorter code can be anything, so it fills a whole range. In the 11-bit
    // table, 011 leaves 8 spare bits and fills 768 to 1023, each slot with value 2 and length 3.
    int spare = kBits - code.length;
    for (int tail = 0; tail < (1 << spare); ++tail)
      table[(code.bits << spare) | tail] = {code.value, code.length};
  }
  return table;
}

// This and the escape lie just above 33, the largest real increment, so they cannot be mistaken
// for one.
constexpr int8_t kStuffing = 34;
constexpr int8_t kEscape = 35;

constexpr Code kIncrementCodes[] = {
    {0b1, 1, 1},
    {0b011, 3, 2},
    {0b010, 3, 3},
    {0b0011, 4, 4},
    {0b0010, 4, 5},
    {0b0001'1, 5, 6},
    {0b0001'0, 5, 7},
    {0b0000'111, 7, 8},
    {0b0000'110, 7, 9},
    {0b0000'1011, 8, 10},
    {0b0000'1010, 8, 11},
    {0b0000'1001, 8, 12},
    {0b0000'1000, 8, 13},
    {0b0000'0111, 8, 14},
    {0b0000'0110, 8, 15},
    {0b0000'0101'11, 10, 16},
    {0b0000'0101'10, 10, 17},
    {0b0000'0101'01, 10, 18},
    {0b0000'0101'00, 10, 19},
    {0b0000'0100'11, 10, 20},
    {0b0000'0100'10, 10, 21},
    {0b0000'0100'011, 11, 22},
    {0b0000'0100'010, 11, 23},
    {0b0000'0100'001, 11, 24},
    {0b0000'0100'000, 11, 25},
    {0b0000'0011'111, 11, 26},
    {0b0000'0011'110, 11, 27},
    {0b0000'0011'101, 11, 28},
    {0b0000'0011'100, 11, 29},
    {0b0000'0011'011, 11, 30},
    {0b0000'0011'010, 11, 31},
    {0b0000'0011'001, 11, 32},
    {0b0000'0011'000, 11, 33},
    {0b0000'0001'111, 11, kStuffing},
    {0b0000'0001'000, 11, kEscape},
};
// The index width must equal the longest code in the list, here 11 bits; a smaller one would make
// the spare count negative.
constexpr auto kIncrementLookup = MakeLookup<11>(kIncrementCodes);

// The values are sets of flags. They have to stay non-negative in an int8_t, because Decode
// returns -1 for a failure.
constexpr Code kTypePCodes[] = {
    {0b1, 1, kMacroblockForward | kMacroblockPattern},
    {0b01, 2, kMacroblockPattern},
    {0b001, 3, kMacroblockForward},
    {0b0001'1, 5, kMacroblockIntra},
    {0b0001'0, 5, kMacroblockQuant | kMacroblockForward | kMacroblockPattern},
    {0b0000'1, 5, kMacroblockQuant | kMacroblockPattern},
    {0b0000'01, 6, kMacroblockQuant | kMacroblockIntra},
};
constexpr auto kTypePLookup = MakeLookup<6>(kTypePCodes);

// Magnitudes; a sign bit follows every code but that of 0.
constexpr Code kMotionCodes[] = {
    {0b1, 1, 0},
    {0b01, 2, 1},
    {0b001, 3, 2},
    {0b0001, 4, 3},
    {0b0000'11, 6, 4},
    {0b0000'101, 7, 5},
    {0b0000'100, 7, 6},
    {0b0000'011, 7, 7},
    {0b0000'0101'1, 9, 8},
    {0b0000'0101'0, 9, 9},
    {0b0000'0100'1, 9, 10},
    {0b0000'0100'01, 10, 11},
    {0b0000'0100'00, 10, 12},
    {0b0000'0011'11, 10, 13},
    {0b0000'0011'10, 10, 14},
    {0b0000'0011'01, 10, 15},
    {0b0000'0011'00, 10, 16},
};
constexpr auto kMotionLookup = MakeLookup<10>(kMotionCodes);

// Each value is a six-bit mask with one bit for each block of the macroblock, the four luma blocks
// in the high bits and the two chroma blocks in the low ones. The shortest code, 111, gives 60, or
// 111100: all luma and no chroma. No code gives 0, so a macroblock without coded blocks has to be
// signalled through its type.
constexpr Code kPatternCodes[] = {
    {0b111, 3, 60},         {0b1101, 4, 4},         {0b1100, 4, 8},         {0b1011, 4, 16},
    {0b1010, 4, 32},        {0b1001'1, 5, 12},      {0b1001'0, 5, 48},      {0b1000'1, 5, 20},
    {0b1000'0, 5, 40},      {0b0111'1, 5, 28},      {0b0111'0, 5, 44},      {0b0110'1, 5, 52},
    {0b0110'0, 5, 56},      {0b0101'1, 5, 1},       {0b0101'0, 5, 61},      {0b0100'1, 5, 2},
    {0b0100'0, 5, 62},      {0b0011'11, 6, 24},     {0b0011'10, 6, 36},     {0b0011'01, 6, 3},
    {0b0011'00, 6, 63},     {0b0010'111, 7, 5},     {0b0010'110, 7, 9},     {0b0010'101, 7, 17},
    {0b0010'100, 7, 33},    {0b0010'011, 7, 6},     {0b0010'010, 7, 10},    {0b0010'001, 7, 18},
    {0b0010'000, 7, 34},    {0b0001'1111, 8, 7},    {0b0001'1110, 8, 11},   {0b0001'1101, 8, 19},
    {0b0001'1100, 8, 35},   {0b0001'1011, 8, 13},   {0b0001'1010, 8, 49},   {0b0001'1001, 8, 21},
    {0b0001'1000, 8, 41},   {0b0001'0111, 8, 14},   {0b0001'0110, 8, 50},   {0b0001'0101, 8, 22},
    {0b0001'0100, 8, 42},   {0b0001'0011, 8, 15},   {0b0001'0010, 8, 51},   {0b0001'0001, 8, 23},
    {0b0001'0000, 8, 43},   {0b0000'1111, 8, 25},   {0b0000'1110, 8, 37},   {0b0000'1101, 8, 26},
    {0b0000'1100, 8, 38},   {0b0000'1011, 8, 29},   {0b0000'1010, 8, 45},   {0b0000'1001, 8, 53},
    {0b0000'1000, 8, 57},   {0b0000'0111, 8, 30},   {0b0000'0110, 8, 46},   {0b0000'0101, 8, 54},
    {0b0000'0100, 8, 58},   {0b0000'0011'1, 9, 31}, {0b0000'0011'0, 9, 47}, {0b0000'0010'1, 9, 55},
    {0b0000'0010'0, 9, 59}, {0b0000'0001'1, 9, 27}, {0b0000'0001'0, 9, 39},
};
constexpr auto kPatternLookup = MakeLookup<9>(kPatternCodes);

// The value is the number of bits of the DC difference that follow the code, from 0 to 8. Seven
// ones match no luma code and are reported as invalid.
constexpr Code kDcSizeLumaCodes[] = {
    {0b100, 3, 0},  {0b00, 2, 1},     {0b01, 2, 2},      {0b101, 3, 3},      {0b110, 3, 4},
    {0b1110, 4, 5}, {0b1111'0, 5, 6}, {0b1111'10, 6, 7}, {0b1111'110, 7, 8},
};
constexpr auto kDcSizeLumaLookup = MakeLookup<7>(kDcSizeLumaCodes);

constexpr Code kDcSizeChromaCodes[] = {
    {0b00, 2, 0},     {0b01, 2, 1},      {0b10, 2, 2},       {0b110, 3, 3},       {0b1110, 4, 4},
    {0b1111'0, 5, 5}, {0b1111'10, 6, 6}, {0b1111'110, 7, 7}, {0b1111'1110, 8, 8},
};
// The longest chroma code is one bit longer than the longest luma code, so this table needs 8
// index bits instead of 7.
constexpr auto kDcSizeChromaLookup = MakeLookup<8>(kDcSizeChromaCodes);

// dct_coeff_next without the sign bit; the first-coefficient form differs only in "1s".
struct CoefficientEntry {
  // As in Code, the word is right-aligned and needs its length to be complete.
  uint16_t bits;
  uint8_t length;
  // The number of zero coefficients skipped before this one.
  uint8_t run;
  uint8_t level;  // 0: end of block (run 0) or escape (run 1)
};

// Each row gives a run of zeros and the magnitude after it: 0101 is two zeros and then 1, and a
// following sign bit of 1 makes it -1. The rows may stand in any order, because no code is the
// beginning of another and their table ranges never overlap.
constexpr CoefficientEntry kCoefficientCodes[] = {
    {0b10, 2, 0, 0},       // end of block
    {0b0000'01, 6, 1, 0},  // escape
    {0b11, 2, 0, 1},
    {0b011, 3, 1, 1},
    {0b0100, 4, 0, 2},
    {0b0101, 4, 2, 1},
    {0b0010'1, 5, 0, 3},
    {0b0011'1, 5, 3, 1},
    {0b0011'0, 5, 4, 1},
    {0b0001'10, 6, 1, 2},
    {0b0001'11, 6, 5, 1},
    {0b0001'01, 6, 6, 1},
    {0b0001'00, 6, 7, 1},
    {0b0000'110, 7, 0, 4},
    {0b0000'100, 7, 2, 2},
    {0b0000'111, 7, 8, 1},
    {0b0000'101, 7, 9, 1},
    {0b0010'0110, 8, 0, 5},
    {0b0010'0001, 8, 0, 6},
    {0b0010'0101, 8, 1, 3},
    {0b0010'0100, 8, 3, 2},
    {0b0010'0111, 8, 10, 1},
    {0b0010'0011, 8, 11, 1},
    {0b0010'0010, 8, 12, 1},
    {0b0010'0000, 8, 13, 1},
    {0b0000'0010'10, 10, 0, 7},
    {0b0000'0011'00, 10, 1, 4},
    {0b0000'0010'11, 10, 2, 3},
    {0b0000'0011'11, 10, 4, 2},
    {0b0000'0010'01, 10, 5, 2},
    {0b0000'0011'10, 10, 14, 1},
    {0b0000'0011'01, 10, 15, 1},
    {0b0000'0010'00, 10, 16, 1},
    {0b0000'0001'1101, 12, 0, 8},
    {0b0000'0001'1000, 12, 0, 9},
    {0b0000'0001'0011, 12, 0, 10},
    {0b0000'0001'0000, 12, 0, 11},
    {0b0000'0001'1011, 12, 1, 5},
    {0b0000'0001'0100, 12, 2, 4},
    {0b0000'0001'1100, 12, 3, 3},
    {0b0000'0001'0010, 12, 4, 3},
    {0b0000'0001'1110, 12, 6, 2},
    {0b0000'0001'0101, 12, 7, 2},
    {0b0000'0001'0001, 12, 8, 2},
    {0b0000'0001'1111, 12, 17, 1},
    {0b0000'0001'1010, 12, 18, 1},
    {0b0000'0001'1001, 12, 19, 1},
    {0b0000'0001'0111, 12, 20, 1},
    {0b0000'0001'0110, 12, 21, 1},
    {0b0000'0000'1101'0, 13, 0, 12},
    {0b0000'0000'1100'1, 13, 0, 13},
    {0b0000'0000'1100'0, 13, 0, 14},
    {0b0000'0000'1011'1, 13, 0, 15},
    {0b0000'0000'1011'0, 13, 1, 6},
    {0b0000'0000'1010'1, 13, 1, 7},
    {0b0000'0000'1010'0, 13, 2, 5},
    {0b0000'0000'1001'1, 13, 3, 4},
    {0b0000'0000'1001'0, 13, 5, 3},
    {0b0000'0000'1000'1, 13, 9, 2},
    {0b0000'0000'1000'0, 13, 10, 2},
    {0b0000'0000'1111'1, 13, 22, 1},
    {0b0000'0000'1111'0, 13, 23, 1},
    {0b0000'0000'1110'1, 13, 24, 1},
    {0b0000'0000'1110'0, 13, 25, 1},
    {0b0000'0000'1101'1, 13, 26, 1},
    {0b0000'0000'0111'11, 14, 0, 16},
    {0b0000'0000'0111'10, 14, 0, 17},
    {0b0000'0000'0111'01, 14, 0, 18},
    {0b0000'0000'0111'00, 14, 0, 19},
    {0b0000'0000'0110'11, 14, 0, 20},
    {0b0000'0000'0110'10, 14, 0, 21},
    {0b0000'0000'0110'01, 14, 0, 22},
    {0b0000'0000'0110'00, 14, 0, 23},
    {0b0000'0000'0101'11, 14, 0, 24},
    {0b0000'0000'0101'10, 14, 0, 25},
    {0b0000'0000'0101'01, 14, 0, 26},
    {0b0000'0000'0101'00, 14, 0, 27},
    {0b0000'0000'0100'11, 14, 0, 28},
    {0b0000'0000'0100'10, 14, 0, 29},
    {0b0000'0000'0100'01, 14, 0, 30},
    {0b0000'0000'0100'00, 14, 0, 31},
    {0b0000'0000'0011'000, 15, 0, 32},
    {0b0000'0000'0010'111, 15, 0, 33},
    {0b0000'0000'0010'110, 15, 0, 34},
    {0b0000'0000'0010'101, 15, 0, 35},
    {0b0000'0000'0010'100, 15, 0, 36},
    {0b0000'0000'0010'011, 15, 0, 37},
    {0b0000'0000'0010'010, 15, 0, 38},
    {0b0000'0000'0010'001, 15, 0, 39},
    {0b0000'0000'0010'000, 15, 0, 40},
    {0b0000'0000'0011'111, 15, 1, 8},
    {0b0000'0000'0011'110, 15, 1, 9},
    {0b0000'0000'0011'101, 15, 1, 10},
    {0b0000'0000'0011'100, 15, 1, 11},
    {0b0000'0000'0011'011, 15, 1, 12},
    {0b0000'0000'0011'010, 15, 1, 13},
    {0b0000'0000'0011'001, 15, 1, 14},
    {0b0000'0000'0001'0011, 16, 1, 15},
    {0b0000'0000'0001'0010, 16, 1, 16},
    {0b0000'0000'0001'0001, 16, 1, 17},
    {0b0000'0000'0001'0000, 16, 1, 18},
    {0b0000'0000'0001'0100, 16, 6, 3},
    {0b0000'0000'0001'1010, 16, 11, 2},
    {0b0000'0000'0001'1001, 16, 12, 2},
    {0b0000'0000'0001'1000, 16, 13, 2},
    {0b0000'0000'0001'0111, 16, 14, 2},
    {0b0000'0000'0001'0110, 16, 15, 2},
    {0b0000'0000'0001'0101, 16, 16, 2},
    {0b0000'0000'0001'1111, 16, 27, 1},
    {0b0000'0000'0001'1110, 16, 28, 1},
    {0b0000'0000'0001'1101, 16, 29, 1},
    {0b0000'0000'0001'1100, 16, 30, 1},
    {0b0000'0000'0001'1011, 16, 31, 1},
};

// Codes of up to 8 bits start with at most five zeros and are found by the next 8 bits; the
// longer ones start with six zeros and are found by bits 7..16 of the next 16.
constexpr int kShortBits = 8;
// The longest code has 16 bits, and the six leading zeros need no place in the index.
constexpr int kLongBits = 10;

constexpr std::array<CoefficientEntry, (1 << kShortBits)> MakeShortCoefficients() {
  std::array<CoefficientEntry, (1 << kShortBits)> table{};
  for (const CoefficientEntry& code : kCoefficientCodes) {
    if (code.length > kShortBits) continue;
    // The escape 000001 has 6 bits, so 2 are spare and it fills slots 4 to 7.
    int spare = kShortBits - code.length;
    for (int tail = 0; tail < (1 << spare); ++tail) table[(code.bits << spare) | tail] = code;
  }
  return table;
}

constexpr std::array<CoefficientEntry, (1 << kLongBits)> MakeLongCoefficients() {
  std::array<CoefficientEntry, (1 << kLongBits)> table{};
  for (const CoefficientEntry& code : kCoefficientCodes) {
    if (code.length <= kShortBits) continue;
    // The spare bits are counted from 16, not from the table's 10, because the index is the whole
    // 16-bit value, whose top six bits are zero. The 10-bit code 0000001010 fills 640 to 703. The
    // highest 10-bit code, 0000001111, ends at 1023, the table's last slot.
    int spare = 16 - code.length;
    for (int tail = 0; tail < (1 << spare); ++tail) table[(code.bits << spare) | tail] = code;
  }
  return table;
}

constexpr auto kShortCoefficients = MakeShortCoefficients();
constexpr auto kLongCoefficients = MakeLongCoefficients();

// `table` has 2^tableBits entries.
int Decode(CMpegBitReader& bits, const Entry* table, int tableBits) {
  // Peek takes nothing, so after an invalid code the reader still stands at the same bits.
  const Entry& entry = table[bits.Peek(tableBits)];
  if (entry.length == 0) return -1;
  bits.Skip(entry.length);
  return entry.value;
}

}  // namespace

// Escapes are not capped by the table; the sum stops growing once no picture could hold it.
int ReadAddressIncrement(CMpegBitReader& bits) {
  constexpr int kLargestUseful = 1 << 20;
  int increment = 0;
  for (;;) {
    int value = Decode(bits, kIncrementLookup.data(), 11);
    // 0 can mean failure because the smallest valid increment is 1.
    if (value < 0) return 0;
    // Stuffing adds nothing, and any escapes counted so far are kept.
    if (value == kStuffing) continue;
    if (value != kEscape) return increment + value;
    // Each escape adds 33 and reading goes on: two escapes followed by the code for 5 give 71.
    if (increment < kLargestUseful) increment += 33;
  }
}

// The result is a set of macroblock flags, or -1 when no code matches.
int ReadMacroblockTypeP(CMpegBitReader& bits) { return Decode(bits, kTypePLookup.data(), 6); }

bool ReadMotionCode(CMpegBitReader& bits, int* code) {
  // On failure the caller's code is left unwritten. Bits 0001 give magnitude 3, and a following 1
  // makes the result -3.
  int magnitude = Decode(bits, kMotionLookup.data(), 10);
  if (magnitude < 0) return false;
  *code = magnitude != 0 && bits.Get(1) ? -magnitude : magnitude;
  return true;
}

int ReadCodedBlockPattern(CMpegBitReader& bits) { return Decode(bits, kPatternLookup.data(), 9); }

// The flag must match the block being read, since the same bits mean different sizes: 00 is size 1
// for luma but 0 for chroma. An invalid code gives -1.
int ReadDcSize(CMpegBitReader& bits, bool luma) {
  return luma ? Decode(bits, kDcSizeLumaLookup.data(), 7) : Decode(bits, kDcSizeChromaLookup.data(), 8);
}

// Escape: a 6-bit run and an 8-bit level; level byte 0 and 128 extend it by 8 more bits.
CoefficientCode ReadCoefficient(CMpegBitReader& bits, bool first, int* run, int* level) {
  // A block's first coefficient cannot be an end of block, so there a leading 1 already means run
  // 0 and level 1, with the sign next. Without this branch, 10 would be taken as the end of the
  // block instead of +1.
  if (first && bits.Peek(1) == 1) {
    bits.Skip(1);
    *run = 0;
    *level = bits.Get(1) ? -1 : 1;
    return CoefficientCode::kCoefficient;
  }
  // 16 bits cover the longest code without its sign.
  uint32_t next = bits.Peek(16);
  // A set bit among the top six selects the short table. Bits starting 0101 give a short index of
  // 0x50 to 0x5F, all holding run 2 and level 1. The value 0x0280 has six leading zeros and is
  // used directly as long index 640, which holds run 0 and level 7.
  const CoefficientEntry& code =
      next >> kLongBits ? kShortCoefficients[next >> kShortBits] : kLongCoefficients[next];
  // Nothing is taken from the reader, and run and level stay unwritten.
  if (code.length == 0) return CoefficientCode::kInvalid;
  bits.Skip(code.length);
  // Level 0 marks the two special rows, so any other row is complete once its sign is read.
  if (code.level != 0) {
    *run = code.run;
    *level = bits.Get(1) ? -code.level : code.level;
    return CoefficientCode::kCoefficient;
  }
  // Run and level are not written at the end of a block, so the caller must look at the returned
  // code first.
  if (code.run == 0) return CoefficientCode::kEndOfBlock;
  *run = bits.Get(6);
  // The byte is a signed level: 5 is 5 and 251 is -5. Larger levels use the second byte: 0 then
  // 200 gives 200, and 128 then 56 gives 56 - 256 = -200.
  int byte = bits.Get(8);
  if (byte == 0) {
    *level = bits.Get(8);
  } else if (byte == 128) {
    *level = int(bits.Get(8)) - 256;
  } else {
    *level = byte < 128 ? byte : byte - 256;
  }
  return CoefficientCode::kCoefficient;
}
