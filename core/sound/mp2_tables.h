// The tables of MPEG-1 Audio Layer II: bit rates, sampling frequencies, the four bit-allocation
// tables, the quantization classes, the scale factors and the synthesis window.
#pragma once

#include <cstdint>

extern const uint32_t kMp2BitRates[15];      // bits per second by index; 0 free format
extern const uint32_t kMp2SampleRates[3];    // 44,100, 48,000, 32,000
extern const int32_t kMp2Window[512];        // the synthesis window in units of 1/65536

// One quantization class: its levels, whether three codes share one grouped word, and the bits
// of a code (or of the grouped word).
struct CMp2QuantClass {
  int32_t levels;
  int grouped;
  int bits;
};
extern const CMp2QuantClass kMp2QuantClasses[17];

// One row of an allocation table: the allocation's width and the class of each allocation.
struct CMp2AllocationRow {
  int bits;
  int8_t classes[16];  // index into kMp2QuantClasses; -1 for allocation 0 (no samples)
};
// The allocation table of a subband limit (27, 30, 8 or 12), or null.
const CMp2AllocationRow* Mp2AllocationTable(int subbandLimit);
// 2 x 2^(-i / 3) for i = 0..62; index 63 reads 0.
double Mp2ScaleFactor(int index);
