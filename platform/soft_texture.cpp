// Textures of the software rasterizer: texel formats, their decoding and the mip chain.
#include "platform/soft_texture.h"

#include <algorithm>

namespace pal {

namespace {

// Widens an n-bit channel value to 8 bits by repeating its bits.
uint32_t Widen(uint32_t v, int bits) {
  if (bits == 8) return v;
  uint32_t out = 0;
  // Lays copies of the value from the top bit down until the byte is full; a negative shift keeps
  // only the leading bits of the last copy. For bits = 3 and v = 5 the shifts are 5, 2 and -1,
  // giving 160 | 20 | 2 = 182. `bits` must be at least 1, or the step of 0 never ends the loop.
  for (int shift = 8 - bits; shift > -bits; shift -= bits) out |= shift >= 0 ? v << shift : v >> -shift;
  return out & 0xFF;
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Channels of a packed value with the given widths (alpha 0 means opaque).
uint32_t Unpack(uint32_t v, int aBits, int rBits, int gBits, int bBits) {
  uint32_t b = v & ((1u << bBits) - 1);
  uint32_t g = (v >> bBits) & ((1u << gBits) - 1);
  uint32_t r = (v >> (bBits + gBits)) & ((1u << rBits) - 1);
  // A width of 0 must not reach Widen, so opaque alpha is chosen here instead.
  uint32_t a = aBits ? Widen((v >> (bBits + gBits + rBits)) & ((1u << aBits) - 1), aBits) : 255;
  return Argb(a, Widen(r, rBits), Widen(g, gBits), Widen(b, bBits));
}

// Counts halvings of the longer side down to 1: 256 x 64 has 9 levels, and a side of 5 goes 5, 2,
// 1 for 3 levels.
int FullChain(int width, int height) {
  int levels = 1;
  for (int side = std::max(width, height); side > 1; side >>= 1) ++levels;
  return levels;
}

}  // namespace

int TexelBytes(TexFormat format) {
  switch (format) {
    case TexFormat::kR8G8B8: return 3;
    case TexFormat::kA8R8G8B8:
    case TexFormat::kX8R8G8B8: return 4;
    case TexFormat::kR3G3B2:
    case TexFormat::kIntensity8: return 1;
    // The 16-bit formats all land here, and so would a newly added format without its own case.
    default: return 2;
  }
}

uint32_t DecodeTexel(TexFormat format, const uint8_t* t) {
  // The second byte is read only when the format has one, so decoding the last texel of an 8-bit
  // level stays inside its storage.
  uint32_t v16 =
      static_cast<uint32_t>(t[0]) | (TexelBytes(format) > 1 ? static_cast<uint32_t>(t[1]) << 8 : 0);
  switch (format) {
    case TexFormat::kR8G8B8: return Argb(255, t[2], t[1], t[0]);
    case TexFormat::kA8R8G8B8: return Argb(t[3], t[2], t[1], t[0]);
    case TexFormat::kX8R8G8B8: return Argb(255, t[2], t[1], t[0]);
    case TexFormat::kR5G6B5: return Unpack(v16, 0, 5, 6, 5);
    case TexFormat::kX1R5G5B5: return Unpack(v16 & 0x7FFF, 0, 5, 5, 5);
    case TexFormat::kA1R5G5B5: return Unpack(v16, 1, 5, 5, 5);
    case TexFormat::kA4R4G4B4: return Unpack(v16, 4, 4, 4, 4);
    case TexFormat::kR3G3B2: return Unpack(t[0], 0, 3, 3, 2);
    case TexFormat::kA8R3G3B2: return Unpack(v16, 8, 3, 3, 2);
    case TexFormat::kX4R4G4B4: return Unpack(v16 & 0x0FFF, 0, 4, 4, 4);
    case TexFormat::kIntensity8: return Argb(255, t[0], t[0], t[0]);
  }
  return 0;
}

std::unique_ptr<SoftTexture> SoftTexture::Create(TexFormat format, int width, int height, int levels) {
  if (width < 1 || height < 1 || width > kMaxTextureSize || height > kMaxTextureSize) return nullptr;
  if (levels < 1 || levels > FullChain(width, height)) return nullptr;
  std::unique_ptr<SoftTexture> texture(new SoftTexture(format));
  texture->levels_.resize(levels);
  for (int i = 0; i < levels; ++i) {
    Level& level = texture->levels_[i];
    // The shorter side stays at 1 while the longer one goes on shrinking: 8 x 2 gives 4 x 1, 2 x
    // 1, 1 x 1.
    level.width = std::max(width >> i, 1);
    level.height = std::max(height >> i, 1);
    size_t texels = static_cast<size_t>(level.width) * level.height;
    level.raw.assign(texels * TexelBytes(format), 0);
    level.decoded.assign(texels, 0);
    // Decoding the zeroed texels keeps both copies in step from the start; formats without alpha
    // become opaque black, not 0. Commit loops over `decoded`, so it must be sized first.
    texture->Commit(i);
  }
  return texture;
}

// Redoes the whole level, however few texels changed. Until it runs, Decoded still returns the
// earlier contents.
void SoftTexture::Commit(int level) {
  Level& l = levels_[level];
  int bytes = TexelBytes(format_);
  for (size_t i = 0; i < l.decoded.size(); ++i) l.decoded[i] = DecodeTexel(format_, &l.raw[i * bytes]);
}

void SoftTexture::CommitAll() {
  for (int i = 0; i < Levels(); ++i) Commit(i);
}

}  // namespace pal
