// The inverse DCT against a double-precision reference, by the IEEE 1180 accuracy procedure.
#include "media/mpeg_idct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Checks the decoder's integer inverse DCT against a double-precision one. Basis gives the
// orthonormal cosine matrix, built once, with frequency k and sample n; Separable applies it or
// its transpose, so the forward and reference transforms share it. In the accuracy test, random
// pixels are transformed forward and rounded to coefficients, which then go through both the
// reference and the decoder, and error statistics are gathered per sample position. The remaining
// tests feed chosen coefficients: all zero, DC alone, and values at the 16-bit limits.
double Basis(int k, int n) {
  static const auto table = [] {
    std::array<double, 64> t;
    for (int i = 0; i < 64; ++i)
      t[i] = (i / 8 == 0 ? std::sqrt(0.125) : 0.5) * std::cos((2 * (i % 8) + 1) * (i / 8) * M_PI / 16);
    return t;
  }();
  return table[k * 8 + n];
}

// out = M in M^T on natural-order blocks [row * 8 + column], with M[k][n] = Basis(k, n) for the
// forward transform and its transpose for the inverse.
void Separable(const double in[64], double out[64], bool inverse) {
  // The matrix is orthonormal, so its transpose is its inverse and swapping the indices is enough
  // to change direction.
  auto m = [inverse](int i, int j) { return inverse ? Basis(j, i) : Basis(i, j); };
  double tmp[64];
  for (int r = 0; r < 8; ++r)
    for (int i = 0; i < 8; ++i) {
      double s = 0;
      for (int j = 0; j < 8; ++j) s += m(i, j) * in[r * 8 + j];
      tmp[r * 8 + i] = s;
    }
  for (int i = 0; i < 8; ++i)
    for (int c = 0; c < 8; ++c) {
      double s = 0;
      for (int j = 0; j < 8; ++j) s += m(i, j) * tmp[j * 8 + c];
      out[i * 8 + c] = s;
    }
}

void ForwardDct(const double in[64], double out[64]) { Separable(in, out, false); }
void ReferenceIdct(const double in[64], double out[64]) { Separable(in, out, true); }

// Natural-order coefficients in, natural-order samples out, through the decoder's layout:
// stored transposed and scaled by 16.
void DecoderIdct(const int coefficients[64], int out[64]) {
  // Scaled by 16, the range -2048 to 2047 becomes -32768 to 32752 and just fits. The clamp acts
  // only on coefficients beyond it. InverseDct works in place.
  int16_t block[64];
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u)
      block[u * 8 + v] = int16_t(std::clamp(coefficients[v * 8 + u] * 16, -32768, 32767));
  InverseDct(block);
  for (int i = 0; i < 64; ++i) out[i] = block[i];
}

// The generator the accuracy procedure prescribes, in unsigned arithmetic.
class IeeeRandom {
 public:
  // `low` is a magnitude: the result runs from -low to high. Next(256, 255) takes int(x * 512) -
  // 256 with x below 1, which gives -256 to 255.
  int Next(int low, int high) {
    state_ = state_ * 1103515245u + 12345u;
    double x = double(state_ & 0x7FFFFFFEu) / double(0x7FFFFFFF);
    return int(x * (low + high + 1)) - low;
  }

 private:
  uint32_t state_ = 1;
};

struct AccuracyCase {
  int low, high, sign;
};

class MpegIdctAccuracy : public ::testing::TestWithParam<AccuracyCase> {};

TEST_P(MpegIdctAccuracy, MeetsIeee1180Limits) {
  const AccuracyCase& c = GetParam();
  constexpr int kBlocks = 10000;
  // Starts from the same state for every case, so a failure can be repeated exactly.
  IeeeRandom random;
  double sumError[64] = {}, sumSquare[64] = {};
  int peak = 0;
  for (int b = 0; b < kBlocks; ++b) {
    double pixels[64], transformed[64], reference[64];
    // A sign of -1 mirrors the range: -256 to 255 becomes -255 to 256.
    for (double& p : pixels) p = c.sign * random.Next(c.low, c.high);
    ForwardDct(pixels, transformed);
    int coefficients[64];
    double rounded[64];
    for (int i = 0; i < 64; ++i) {
      // Both inverse transforms get the same rounded coefficients, so the error measured is that
      // of the inverse alone and not of this rounding.
      coefficients[i] = std::clamp(int(std::lround(transformed[i])), -2048, 2047);
      rounded[i] = coefficients[i];
    }
    ReferenceIdct(rounded, reference);
    int ours[64];
    DecoderIdct(coefficients, ours);
    for (int i = 0; i < 64; ++i) {
      int expected = std::clamp(int(std::lround(reference[i])), -256, 255);
      int error = std::clamp(ours[i], -256, 255) - expected;
      peak = std::max(peak, std::abs(error));
      sumError[i] += error;
      sumSquare[i] += error * error;
    }
  }
  double totalError = 0, totalSquare = 0, worstMean = 0, worstSquare = 0;
  for (int i = 0; i < 64; ++i) {
    // Signed errors cancel unless they lean one way, so the mean exposes a bias that the peak and
    // the squares could let through.
    worstMean = std::max(worstMean, std::abs(sumError[i]) / kBlocks);
    worstSquare = std::max(worstSquare, sumSquare[i] / kBlocks);
    totalError += sumError[i];
    totalSquare += sumSquare[i];
  }
  EXPECT_LE(peak, 1);
  EXPECT_LE(worstSquare, 0.06);
  EXPECT_LE(totalSquare / (64.0 * kBlocks), 0.02);
  EXPECT_LE(worstMean, 0.015);
  EXPECT_LE(std::abs(totalError) / (64.0 * kBlocks), 0.0015);
}

INSTANTIATE_TEST_SUITE_P(Ranges, MpegIdctAccuracy,
                         ::testing::Values(AccuracyCase{256, 255, 1}, AccuracyCase{256, 255, -1},
                                           AccuracyCase{5, 5, 1}, AccuracyCase{5, 5, -1},
                                           AccuracyCase{300, 300, 1}, AccuracyCase{300, 300, -1}));

TEST(MpegIdct, ZeroInGivesZeroOut) {
  int16_t block[64] = {};
  InverseDct(block);
  for (int16_t v : block) ASSERT_EQ(v, 0);
}

TEST(MpegIdct, DcAloneGivesAFlatBlockExactly) {
  for (int dc : {-2048, -1000, -1, 1, 8, 127 * 8, 2047}) {
    int coefficients[64] = {dc};
    int out[64];
    DecoderIdct(coefficients, out);
    // DC contributes an eighth of its value to every sample: 8 gives 1, -1 gives -0.125 and rounds
    // to 0, and 2047 gives 255.875 and rounds to 256.
    for (int v : out) ASSERT_EQ(v, int(std::lround(dc / 8.0))) << dc;
  }
}

// Inputs at the 16-bit limits, signed to pile up at one sample, saturate instead of wrapping.
TEST(MpegIdct, LargestInputsStayWithinOneOfTheReference) {
  for (int target : {0, 9, 27, 63}) {
    int16_t block[64];
    double coefficients[64], reference[64];
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) {
        // The weight of coefficient (v, u) at the target sample. Taking each input's sign from it
        // makes all 64 terms add up there instead of cancelling.
        double basis = Basis(u, target % 8) * Basis(v, target / 8);
        int16_t value = basis >= 0 ? 32767 : -32768;
        block[u * 8 + v] = value;
        coefficients[v * 8 + u] = value / 16.0;
      }
    ReferenceIdct(coefficients, reference);
    InverseDct(block);
    for (int i = 0; i < 64; ++i) {
      int expected = std::clamp(int(std::lround(reference[i])), -32768, 32767);
      ASSERT_LE(std::abs(block[i] - expected), 1) << target << " " << i;
    }
  }
}

}  // namespace
