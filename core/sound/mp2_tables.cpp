// The Layer II tables: the standard's bit rates, frequencies, allocations and classes.
#include "core/sound/mp2_tables.h"

#include <cmath>

const uint32_t kMp2BitRates[15] = {0,      32000,  48000,  56000,  64000,  80000,  96000, 112000,
                                   128000, 160000, 192000, 224000, 256000, 320000, 384000};
const uint32_t kMp2SampleRates[3] = {44100, 48000, 32000};

// Levels 3, 5, 7, 9, 15, 31, ..., 65535.
const CMp2QuantClass kMp2QuantClasses[17] = {
    {3, 1, 5},      {5, 1, 7},       {7, 0, 3},       {9, 1, 10},      {15, 0, 4},     {31, 0, 5},
    {63, 0, 6},     {127, 0, 7},     {255, 0, 8},     {511, 0, 9},     {1023, 0, 10},  {2047, 0, 11},
    {4095, 0, 12},  {8191, 0, 13},   {16383, 0, 14},  {32767, 0, 15},  {65535, 0, 16},
};

namespace {

// Class indices: 0 = 3 levels, 1 = 5, 2 = 7, 3 = 9, 4 = 15, 5 = 31, ..., 16 = 65535.
constexpr CMp2AllocationRow kLowSubbands = {4, {-1, 0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
constexpr CMp2AllocationRow kMiddleSubbands = {4, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16}};
constexpr CMp2AllocationRow kHighSubbands = {3, {-1, 0, 1, 2, 3, 4, 5, 16}};
constexpr CMp2AllocationRow kTopSubbands = {2, {-1, 0, 1, 16}};
constexpr CMp2AllocationRow kNarrowLow = {4, {-1, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
constexpr CMp2AllocationRow kNarrowHigh = {3, {-1, 0, 1, 3, 4, 5, 6, 7}};

struct CTables {
  CMp2AllocationRow wide[30];    // B.2a (27 subbands) and B.2b (30)
  CMp2AllocationRow narrow[12];  // B.2c (8) and B.2d (12)
  CTables() {
    for (int sb = 0; sb < 30; ++sb)
      wide[sb] = sb < 3 ? kLowSubbands : sb < 11 ? kMiddleSubbands : sb < 23 ? kHighSubbands : kTopSubbands;
    for (int sb = 0; sb < 12; ++sb) narrow[sb] = sb < 2 ? kNarrowLow : kNarrowHigh;
  }
};

const CTables& Tables() {
  static const CTables tables;
  return tables;
}

}  // namespace

const CMp2AllocationRow* Mp2AllocationTable(int subbandLimit) {
  if (subbandLimit == 27 || subbandLimit == 30) return Tables().wide;
  if (subbandLimit == 8 || subbandLimit == 12) return Tables().narrow;
  return nullptr;
}

double Mp2ScaleFactor(int index) {
  // Index 63 lies outside the standard's table: it reads as silence. Worked out on
  // each call: the decoder reads them only once, into its own table by quantization class.
  return index >= 0 && index < 63 ? 2.0 * std::pow(2.0, -index / 3.0) : 0.0;
}
