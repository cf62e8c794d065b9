// Textures of the software rasterizer: texel formats, their decoding and the mip chain.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace pal {

constexpr int kMaxTextureSize = 4096;

// Texel layouts, little-endian, channels named from the top bit down. X bits are ignored:
// X formats decode as opaque whatever their X bits hold.
enum class TexFormat {
  kR8G8B8,      // 24 bits: bytes blue, green, red
  kA8R8G8B8,    // 32 bits
  kX8R8G8B8,    // 32 bits
  kR5G6B5,      // 16 bits (also the 565 of the board layer)
  kX1R5G5B5,    // 16 bits
  kA1R5G5B5,    // 16 bits (also 1555)
  kA4R4G4B4,    // 16 bits (also 4444)
  kR3G3B2,      // 8 bits
  kA8R3G3B2,    // 16 bits
  kX4R4G4B4,    // 16 bits
  kIntensity8,  // 8 bits: red, green and blue take the intensity, alpha is opaque
};

int TexelBytes(TexFormat format);

// One texel as 0xAARRGGBB, each channel widened to 8 bits by bit replication.
uint32_t DecodeTexel(TexFormat format, const uint8_t* texel);

// Levels from the largest, each half the size of the one before (at least 1). The raw texels
// of each level are written by the caller in the texture's format, then committed, which
// decodes them for sampling.
class SoftTexture {
 public:
  // Null when a side is outside 1..kMaxTextureSize or levels is outside 1..the full chain.
  static std::unique_ptr<SoftTexture> Create(TexFormat format, int width, int height, int levels);

  TexFormat Format() const { return format_; }
  int Levels() const { return static_cast<int>(levels_.size()); }
  int Width(int level) const { return levels_[level].width; }
  int Height(int level) const { return levels_[level].height; }
  int Pitch(int level) const { return levels_[level].width * TexelBytes(format_); }  // rows are packed
  uint8_t* Texels(int level) { return levels_[level].raw.data(); }
  const uint8_t* Texels(int level) const { return levels_[level].raw.data(); }
  size_t TexelsSize(int level) const { return levels_[level].raw.size(); }

  // Decodes a level after its raw texels changed.
  void Commit(int level);
  void CommitAll();
  // Decoded texels of a level, 0xAARRGGBB, rows packed.
  const uint32_t* Decoded(int level) const { return levels_[level].decoded.data(); }

 private:
  struct Level {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> raw;
    std::vector<uint32_t> decoded;
  };

  explicit SoftTexture(TexFormat format) : format_(format) {}

  TexFormat format_;
  std::vector<Level> levels_;
};

}  // namespace pal
