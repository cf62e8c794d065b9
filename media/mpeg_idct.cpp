// The movie decoder's inverse DCT: the Arai-Agui-Nakajima factorisation with its scale factors
// applied to the input, in 32-bit fixed point with 64-bit products.
#include "media/mpeg_idct.h"

#include <algorithm>
#include <array>

namespace {

// Fraction bits carried through both passes. The largest intermediate, for inputs of +-32768
// everywhere, stays below 2^30.
constexpr int kFractionBits = 8;
constexpr int kScaleBits = 30;
constexpr int kConstantBits = 16;

// Per-frequency input factor: the basis weight C(k) / 2 times the factorisation's cos(k pi / 16).
constexpr double kInputFactor[8] = {
    0.7071067811865476 / 2, 0.9807852804032304 / 2, 0.9238795325112867 / 2, 0.8314696123025452 / 2,
    0.7071067811865476 / 2, 0.5555702330196023 / 2, 0.3826834323650898 / 2, 0.1950903220161283 / 2,
};

constexpr std::array<int32_t, 64> MakeScales() {
  std::array<int32_t, 64> scales{};
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v)
      scales[u * 8 + v] = int32_t(kInputFactor[u] * kInputFactor[v] * double(1 << kScaleBits) + 0.5);
  return scales;
}
constexpr std::array<int32_t, 64> kScales = MakeScales();

constexpr int32_t Constant(double value) { return int32_t(value * (1 << kConstantBits) + 0.5); }
constexpr int32_t kSqrt2 = Constant(1.4142135623730951);
constexpr int32_t kTwoCos2 = Constant(1.8477590650225735);           // 2 cos(2 pi / 16)
constexpr int32_t kTwoCos2MinusCos6 = Constant(1.0823922002923938);  // 2 (cos 2 - cos 6)
constexpr int32_t kTwoCos2PlusCos6 = Constant(2.613125929752753);    // 2 (cos 2 + cos 6)

int32_t Multiply(int32_t value, int32_t constant) {
  return int32_t((int64_t{value} * constant + (1 << (kConstantBits - 1))) >> kConstantBits);
}

// One 8-point transform of scaled inputs: out[n] = sum over k of in[k] cos((2n + 1) k pi / 16)
// divided by the input factors.
void Transform8(const int32_t* in, int inStep, int32_t* out, int outStep) {
  int32_t in0 = in[0], in1 = in[inStep], in2 = in[2 * inStep], in3 = in[3 * inStep];
  int32_t in4 = in[4 * inStep], in5 = in[5 * inStep], in6 = in[6 * inStep], in7 = in[7 * inStep];

  int32_t sum04 = in0 + in4, diff04 = in0 - in4;
  int32_t sum26 = in2 + in6;
  int32_t rotated26 = Multiply(in2 - in6, kSqrt2) - sum26;
  int32_t even0 = sum04 + sum26, even3 = sum04 - sum26;
  int32_t even1 = diff04 + rotated26, even2 = diff04 - rotated26;

  int32_t sum53 = in5 + in3, diff53 = in5 - in3;
  int32_t sum17 = in1 + in7, diff17 = in1 - in7;
  int32_t odd0 = sum17 + sum53;
  int32_t mid = Multiply(sum17 - sum53, kSqrt2);
  int32_t common = Multiply(diff53 + diff17, kTwoCos2);
  int32_t partA = Multiply(diff17, kTwoCos2MinusCos6) - common;
  int32_t partB = common - Multiply(diff53, kTwoCos2PlusCos6);
  int32_t odd1 = partB - odd0;
  int32_t odd2 = mid - odd1;
  int32_t odd3 = partA + odd2;

  out[0] = even0 + odd0;
  out[7 * outStep] = even0 - odd0;
  out[outStep] = even1 + odd1;
  out[6 * outStep] = even1 - odd1;
  out[2 * outStep] = even2 + odd2;
  out[5 * outStep] = even2 - odd2;
  out[3 * outStep] = even3 - odd3;
  out[4 * outStep] = even3 + odd3;
}

}  // namespace

void InverseDct(int16_t block[64]) {
  // Rows of the stored block are columns of the picture block: the first pass runs down them.
  int32_t scaled[64];
  for (int i = 0; i < 64; ++i)
    scaled[i] = int32_t((int64_t{block[i]} * kScales[i] + (1 << (kScaleBits - kFractionBits - 1))) >>
                        (kScaleBits - kFractionBits));
  int32_t columns[64];  // horizontal frequency * 8 + picture row
  for (int u = 0; u < 8; ++u) {
    const int32_t* in = scaled + u * 8;
    if (!(in[1] | in[2] | in[3] | in[4] | in[5] | in[6] | in[7])) {
      std::fill(columns + u * 8, columns + u * 8 + 8, in[0]);
    } else {
      Transform8(in, 1, columns + u * 8, 1);
    }
  }
  // Undo the factor 16 of the input and the fraction bits, rounding to nearest.
  constexpr int kShift = kFractionBits + 4;
  for (int y = 0; y < 8; ++y) {
    int32_t row[8];
    Transform8(columns + y, 8, row, 1);
    for (int x = 0; x < 8; ++x) {
      int32_t value = (row[x] + (1 << (kShift - 1))) >> kShift;
      block[y * 8 + x] = int16_t(std::clamp(value, -32768, 32767));
    }
  }
}
