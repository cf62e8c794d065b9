// The variable-length codes of MPEG-1 video and the scan and weight tables the movie decoder uses.
#pragma once

#include <cstdint>

#include "media/mpeg_bit_reader.h"

// Flags of a macroblock type.
enum : int {
  kMacroblockQuant = 0x01,
  kMacroblockForward = 0x02,
  kMacroblockPattern = 0x08,
  kMacroblockIntra = 0x10,
};

// Scan position -> natural (row * 8 + column) position.
inline constexpr uint8_t kZigZag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// The default intra weights in natural order.
inline constexpr uint8_t kDefaultIntraWeights[64] = {
    8,  16, 19, 22, 26, 27, 29, 34,  //
    16, 16, 22, 24, 27, 29, 34, 37,  //
    19, 22, 26, 27, 29, 34, 34, 38,  //
    22, 22, 26, 27, 29, 34, 37, 40,  //
    22, 26, 27, 29, 32, 35, 40, 48,  //
    26, 27, 29, 32, 35, 40, 48, 58,  //
    26, 27, 29, 34, 38, 46, 56, 69,  //
    27, 29, 35, 38, 46, 56, 69, 83,  //
};

// macroblock_address_increment with stuffing skipped and each escape adding 33;
// 0 for a code the table does not hold.
int ReadAddressIncrement(CMpegBitReader& bits);
// macroblock_type of a P picture as flags, -1 for a code the table does not hold.
int ReadMacroblockTypeP(CMpegBitReader& bits);
// motion_code -16..16 with its sign; false for a code the table does not hold.
bool ReadMotionCode(CMpegBitReader& bits, int* code);
// coded_block_pattern 1..63, -1 for a code the table does not hold.
int ReadCodedBlockPattern(CMpegBitReader& bits);
// dct_dc_size_luminance or _chrominance 0..8, -1 for a code the table does not hold.
int ReadDcSize(CMpegBitReader& bits, bool luma);

enum class CoefficientCode { kCoefficient, kEndOfBlock, kInvalid };
// One run/level pair with its sign, escapes included (level -256..255). `first` selects the
// first-coefficient form of a non-intra block, where "1s" is run 0, level 1 and there is no
// end of block.
CoefficientCode ReadCoefficient(CMpegBitReader& bits, bool first, int* run, int* level);
