// Colour and depth targets of the software rasterizer: storage, clears and read-back.
#include "platform/soft_target.h"

#include <algorithm>
#include <cstring>

namespace pal {

namespace {

// Stores colour and depth pixels in plain arrays and converts between them and the forms the
// callers use. Create checks the sizes before the private constructors allocate; after that the
// per-pixel methods trust their coordinates, and only the Clear methods clip. Colours pass through
// Store on the way in and Load or ReadPixel on the way out, while depths are turned by Quantise
// into unsigned integers whose order matches the depth order.
bool SideFits(int side) { return side >= 1 && side <= kMaxTargetSize; }

// A rectangle wholly outside the target comes back with an end at or before its start, which the
// row and pixel loops treat as empty.
RasterRect ClipRect(const RasterRect& r, int width, int height) {
  return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width), std::min(r.y1, height)};
}

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Built byte by byte, so the stored layout is little-endian on any host.
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void Write16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Write32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Keeps the top 5, 6 and 5 bits without rounding: 0xFFFF8040 gives 31, 32 and 8, packed as 0xFC08.
uint32_t Pack565(uint32_t argb) {
  return ((argb >> 19) & 0x1F) << 11 | ((argb >> 10) & 0x3F) << 5 | ((argb >> 3) & 0x1F);
}

}  // namespace

ColorTarget::ColorTarget(ColorFormat format, int width, int height)
    : format_(format), width_(width), height_(height), bytes_(static_cast<size_t>(Pitch()) * height) {}

std::unique_ptr<ColorTarget> ColorTarget::Create(ColorFormat format, int width, int height) {
  if (!SideFits(width) || !SideFits(height)) return nullptr;
  return std::unique_ptr<ColorTarget>(new ColorTarget(format, width, height));
}

uint32_t ColorTarget::Load(int x, int y) const {
  const uint8_t* p = Row(y) + x * BytesPerPixel();
  if (format_ == ColorFormat::kX8R8G8B8) return Read32(p);
  uint32_t v = Read16(p);
  return 0xFF000000u | Widen5(v >> 11) << 16 | Widen6((v >> 5) & 0x3F) << 8 | Widen5(v & 0x1F);
}

uint32_t ColorTarget::ReadPixel(int x, int y) const {
  const uint8_t* p = Row(y) + x * BytesPerPixel();
  if (format_ == ColorFormat::kX8R8G8B8) return Read32(p);
  uint32_t v = Read16(p);
  // Shifts each field straight to the top of its byte, so green 63 reads 0xFC here but 255 from
  // Load.
  return 0xFF000000u | (v >> 11) << 19 | ((v >> 5) & 0x3F) << 10 | (v & 0x1F) << 3;
}

void ColorTarget::Store(int x, int y, uint32_t argb, bool writeRgb, bool writeAlpha) {
  uint8_t* p = Row(y) + x * BytesPerPixel();
  // With no alpha bits to hold, writeAlpha has no effect in this format.
  if (format_ == ColorFormat::kR5G6B5) {
    if (writeRgb) Write16(p, Pack565(argb));
    return;
  }
  uint32_t old = Read32(p);
  // Set bits in `keep` mark what survives from the old pixel; with only writeRgb set it is
  // 0xFF000000.
  uint32_t keep = (writeRgb ? 0u : 0x00FFFFFFu) | (writeAlpha ? 0u : 0xFF000000u);
  Write32(p, (old & keep) | (argb & ~keep));
}

void ColorTarget::Clear(const RasterRect& rect, uint32_t argb, bool writeRgb, bool writeAlpha) {
  RasterRect r = ClipRect(rect, width_, height_);
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) Store(x, y, argb, writeRgb, writeAlpha);
}

DepthTarget::DepthTarget(DepthFormat format, int width, int height, float range)
    : format_(format),
      width_(width),
      height_(height),
      range_(range),
      values_(static_cast<size_t>(width) * height) {}

std::unique_ptr<DepthTarget> DepthTarget::Create(DepthFormat format, int width, int height, float range) {
  // The negated comparisons also reject a NaN range, and the upper limit rejects infinity.
  if (!SideFits(width) || !SideFits(height) || !(range > 0) || !(range < 1e30f)) return nullptr;
  return std::unique_ptr<DepthTarget>(new DepthTarget(format, width, height, range));
}

uint32_t DepthTarget::Quantise(double z) const {
  // Written as !(z > 0) so that NaN lands on 0.
  double clamped = !(z > 0) ? 0.0 : (z > range_ ? range_ : z);
  // Adding 0.5 rounds to nearest: with range 1, depth 0.5 becomes 32768 and depth 1 becomes 65535.
  if (format_ == DepthFormat::kInt16) return static_cast<uint32_t>(clamped * (65535.0 / range_) + 0.5);
  // Negative zero was already replaced by 0.0 above; its sign bit would otherwise sort it behind
  // every positive depth.
  float f = static_cast<float>(clamped);
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;  // non-negative floats order like their bits
}

uint32_t DepthTarget::Stored(int x, int y) const { return values_[static_cast<size_t>(y) * width_ + x]; }

void DepthTarget::SetStored(int x, int y, uint32_t stored) {
  values_[static_cast<size_t>(y) * width_ + x] = stored;
}

double DepthTarget::Read(int x, int y) const {
  uint32_t s = Stored(x, y);
  if (format_ == DepthFormat::kInt16) return s * (static_cast<double>(range_) / 65535.0);
  float f;
  std::memcpy(&f, &s, sizeof f);
  return f;
}

void DepthTarget::Clear(const RasterRect& rect, float z) {
  RasterRect r = ClipRect(rect, width_, height_);
  // The depth is converted once and the stored word repeated across the rows.
  uint32_t stored = Quantise(z);
  for (int y = r.y0; y < r.y1; ++y)
    std::fill_n(values_.begin() + static_cast<size_t>(y) * width_ + r.x0, std::max(r.x1 - r.x0, 0), stored);
}

}  // namespace pal
