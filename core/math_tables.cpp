// The tables filled at start-up.
#include "core/math_tables.h"

#include <cmath>

#include "core/random.h"

// Fills lookup tables at start-up in two passes, the first by calculation and the second by draws
// from the seeded generator.
CTrigTables TrigTables;
uint8_t BitCountTable[256];
uint8_t RandomByteTable[256];

void BuildMathTables() {
  const double kStep = 0.02454369260546875;  // 2 pi / 256
  for (int i = 0; i < 256; ++i) {
    double angle = i * kStep;
    TrigTables.sine[i] = static_cast<float>(std::sin(angle));
    TrigTables.cosine[i] = static_cast<float>(std::cos(angle));
    TrigTables.tangent[i] = static_cast<float>(std::tan(angle));
    int bits = 0;
    for (int v = i; v; v >>= 1) bits += v & 1;
    BitCountTable[i] = static_cast<uint8_t>(bits);
  }
  RuntimeSrand(17);
  // The integer division drops the fraction: a draw of 16384 becomes 127, and 32767 becomes 255.
  for (int i = 0; i < 256; ++i) RandomByteTable[i] = static_cast<uint8_t>(RuntimeRand() * 255 / 32767);
}
