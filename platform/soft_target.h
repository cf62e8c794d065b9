// Colour and depth targets of the software rasterizer: storage, clears and read-back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace pal {

// Largest side of a target; the rasterizer's fixed-point range is sized for it.
constexpr int kMaxTargetSize = 8192;

// A pixel rectangle: x0, y0 inclusive, x1, y1 exclusive.
struct RasterRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

enum class ColorFormat {
  kX8R8G8B8,  // 32 bits; the top byte keeps the alpha last written (no blend factor reads it)
  kR5G6B5,    // 16 bits, no alpha
};

class ColorTarget {
 public:
  // Null when a side is outside 1..kMaxTargetSize.
  static std::unique_ptr<ColorTarget> Create(ColorFormat format, int width, int height);

  ColorFormat Format() const { return format_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int BytesPerPixel() const { return format_ == ColorFormat::kX8R8G8B8 ? 4 : 2; }
  int Pitch() const { return width_ * BytesPerPixel(); }  // bytes per row
  uint8_t* Row(int y) { return bytes_.data() + y * Pitch(); }
  const uint8_t* Row(int y) const { return bytes_.data() + y * Pitch(); }

  // 0xAARRGGBB with each channel widened by bit replication (white stays 255); R5G6B5 reads
  // alpha 255. This is what blending sees and what is presented.
  uint32_t Load(int x, int y) const;
  // The read-back form: each channel keeps its bits at the top of its byte, lower bits 0
  // (a 5-bit red of 31 reads 0xF8); R5G6B5 reads alpha 0xFF.
  uint32_t ReadPixel(int x, int y) const;
  // Writes 0xAARRGGBB; each channel keeps its top bits. The flags mask red, green and blue
  // together and alpha apart.
  void Store(int x, int y, uint32_t argb, bool writeRgb, bool writeAlpha);
  // Fills the rectangle clipped to the target.
  void Clear(const RasterRect& rect, uint32_t argb, bool writeRgb, bool writeAlpha);

 private:
  ColorTarget(ColorFormat format, int width, int height);

  ColorFormat format_;
  int width_;
  int height_;
  std::vector<uint8_t> bytes_;
};

enum class DepthFormat {
  kInt16,    // 0..range quantised to 0..65535
  kFloat32,  // the value itself
};

class DepthTarget {
 public:
  // Depths run 0..range (1 for normalised depth, 65535 for depth values that are already
  // 16-bit numbers). Null when a side is outside 1..kMaxTargetSize or range is not positive.
  static std::unique_ptr<DepthTarget> Create(DepthFormat format, int width, int height, float range);

  DepthFormat Format() const { return format_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  float Range() const { return range_; }

  // The stored form of a depth: clamped into 0..range first, so nothing wraps; NaN stores 0.
  // For kInt16 the 16-bit number, for kFloat32 the float's bits.
  uint32_t Quantise(double z) const;
  uint32_t Stored(int x, int y) const;
  void SetStored(int x, int y, uint32_t stored);
  // The stored depth in the target's units.
  double Read(int x, int y) const;
  void Clear(const RasterRect& rect, float z);

 private:
  DepthTarget(DepthFormat format, int width, int height, float range);

  DepthFormat format_;
  int width_;
  int height_;
  float range_;
  std::vector<uint32_t> values_;  // one stored value per pixel
};

// Widening of an n-bit channel to 8 bits by bit replication.
inline uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }
inline uint32_t Widen6(uint32_t v) { return (v << 2) | (v >> 4); }

}  // namespace pal
