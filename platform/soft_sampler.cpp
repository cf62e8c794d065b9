// Texture sampling of the software rasterizer: addressing, filters and mip selection.
#include "platform/soft_sampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace pal {

namespace {

// floor for |v| < 2^31; the library's floor is a slow call on this target.
int32_t FloorInt(double v) {
  int32_t i = static_cast<int32_t>(v);
  return v < i ? i - 1 : i;
}

double Floor(double v) { return std::fabs(v) < 2147483647.0 ? FloorInt(v) : std::floor(v); }

// A coordinate as texel units of a level in 24.8 fixed point, reduced first so that the
// integer conversion cannot overflow.
int32_t FixedTexel(double t, int size, TexAddress address, double centreShift) {
  if (!std::isfinite(t)) t = 0;
  if (address == TexAddress::kWrap) {
    t -= Floor(t);
  } else {
    t = std::clamp(t, -1.0, 2.0);  // clamp gives the same texel beyond the edge
  }
  return FloorInt((t * size - centreShift) * 256.0);
}

int Address(int i, int size, TexAddress address) {
  if (address == TexAddress::kClamp) return std::clamp(i, 0, size - 1);
  int m = i % size;
  return m < 0 ? m + size : m;
}

uint32_t Lerp4(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx, uint32_t fy) {
  uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t sum = ((c00 >> shift) & 0xFF) * w00 + ((c10 >> shift) & 0xFF) * w10 +
                   ((c01 >> shift) & 0xFF) * w01 + ((c11 >> shift) & 0xFF) * w11;
    out |= ((sum + 32768) >> 16) << shift;
  }
  return out;
}

uint32_t Mix(uint32_t a, uint32_t b, uint32_t f) {  // f in 0..256 towards b
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= ((ca * (256 - f) + cb * f + 128) >> 8) << shift;
  }
  return out;
}

// log2(1 + i / 256) for i = 0..256, by the series 2 atanh(s) / ln 2 with s = (m - 1) / (m + 1).
constexpr std::array<double, 257> MakeLog2Table() {
  std::array<double, 257> table{};
  for (int i = 0; i <= 256; ++i) {
    double m = 1.0 + i / 256.0, s = (m - 1.0) / (m + 1.0), s2 = s * s, term = s, sum = 0;
    for (int k = 1; k < 40; k += 2) {
      sum += term / k;
      term *= s2;
    }
    table[i] = 2.0 * sum * 1.4426950408889634;
  }
  table[256] = 1.0;
  return table;
}

constexpr std::array<double, 257> kLog2Table = MakeLog2Table();

}  // namespace

double Log2(double x) {
  if (!(x > 0)) return -1e30;
  if (!std::isfinite(x)) return 1e30;
  // x = m 2^e with 1 <= m < 2, taken from the bits (subnormals are far below any use here);
  // log2 m from the table between its two nearest entries.
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  int index = static_cast<int>((bits >> 44) & 0xFF);
  // The 31 bits below the index are plenty, and a 32-bit conversion is cheap here.
  double fraction = static_cast<int32_t>((bits >> 13) & 0x7FFFFFFF) * (1.0 / 2147483648.0);
  return exponent + kLog2Table[index] + (kLog2Table[index + 1] - kLog2Table[index]) * fraction;
}

double LevelOfDetail(double dudx, double dvdx, double dudy, double dvdy, int width, int height) {
  double ax = dudx * width, bx = dvdx * height, ay = dudy * width, by = dvdy * height;
  double rho2 = std::max(ax * ax + bx * bx, ay * ay + by * by);
  return 0.5 * Log2(rho2);
}

uint32_t SampleLevel(const SoftTexture& texture, int level, TexFilter filter, TexAddress addressU,
                     TexAddress addressV, double u, double v) {
  int w = texture.Width(level), h = texture.Height(level);
  const uint32_t* texels = texture.Decoded(level);
  if (filter == TexFilter::kPoint) {
    int x = Address(FixedTexel(u, w, addressU, 0) >> 8, w, addressU);
    int y = Address(FixedTexel(v, h, addressV, 0) >> 8, h, addressV);
    return texels[y * w + x];
  }
  int32_t fu = FixedTexel(u, w, addressU, 0.5), fv = FixedTexel(v, h, addressV, 0.5);
  int x0 = Address(fu >> 8, w, addressU), x1 = Address((fu >> 8) + 1, w, addressU);
  int y0 = Address(fv >> 8, h, addressV), y1 = Address((fv >> 8) + 1, h, addressV);
  return Lerp4(texels[y0 * w + x0], texels[y0 * w + x1], texels[y1 * w + x0], texels[y1 * w + x1], fu & 0xFF,
               fv & 0xFF);
}

uint32_t Sample(const SoftTexture& texture, const SamplerState& s, double u, double v, double lod) {
  if (!(lod > 0) || texture.Levels() == 1 || s.mipFilter == MipFilter::kNone) {
    TexFilter filter = lod > 0 ? s.minFilter : s.magFilter;
    return SampleLevel(texture, 0, filter, s.addressU, s.addressV, u, v);
  }
  int last = texture.Levels() - 1;
  if (s.mipFilter == MipFilter::kNearest) {
    int level = lod >= last ? last : static_cast<int>(lod + 0.5);  // lod > 0 here
    return SampleLevel(texture, level, s.minFilter, s.addressU, s.addressV, u, v);
  }
  if (lod >= last) return SampleLevel(texture, last, s.minFilter, s.addressU, s.addressV, u, v);
  int level = static_cast<int>(lod);
  uint32_t f = static_cast<uint32_t>((lod - level) * 256.0 + 0.5);
  uint32_t a = SampleLevel(texture, level, s.minFilter, s.addressU, s.addressV, u, v);
  if (f == 0) return a;
  uint32_t b = SampleLevel(texture, level + 1, s.minFilter, s.addressU, s.addressV, u, v);
  return Mix(a, b, f);
}

}  // namespace pal
