// Direct3D texture formats and uploads.
#include "graphics/d3d8/d3d_textures.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/settings.h"
#include "graphics/backends/display_mode.h"
#include "graphics/d3d8/d3d_device.h"
#include "graphics/texture_image.h"

using namespace pal::d3d;

// Picks a device-accepted texture format for each alpha kind, and writes texture images into
// Direct3D textures of those formats. ChooseTextureFormats fills this table, and
// Direct3DCreateTexture reads it by the kind taken from the image's flags, so the choice has to
// come before the first upload. An upload drops top mip levels by quality, checks that the image
// holds the rest, reuses or creates a texture, then locks, writes and unlocks level by level. A
// level's texels come from the image's fill callback or from ConvertTexels, which maps the format
// to a ConvertRun instance.
uint32_t d3dTextureFormats[eTextureKindCount] = {};

namespace {

// Rows are indexed by ED3DTextureKind and must keep its order. Within a row the order is the
// preference, since ChooseTextureFormats stops at the first accepted entry. A row with fewer than
// ten entries would be padded with 0, which would then be offered as a format.
constexpr uint32_t kCandidates[eTextureKindCount][10] = {
    {22, 20, 21, 23, 24, 25, 30, 26, 27, 29},  // opaque
    {21, 25, 26, 29, 22, 20, 23, 24, 30, 27},  // one-bit alpha
    {21, 26, 25, 29, 22, 20, 23, 24, 30, 27},  // full alpha
    {23, 24, 25, 22, 21, 20, 30, 26, 27, 29},  // opaque 16-bit
};

// Splits a packed texel with red in the low byte: 0x80402010 gives r 0x10, g 0x20, b 0x40, a 0x80.
struct CSourceTexel {
  uint32_t r, g, b, a;
  explicit CSourceTexel(uint32_t t) : r(t & 0xFF), g((t >> 8) & 0xFF), b((t >> 16) & 0xFF), a(t >> 24) {}
};

// Each destination channel takes the top bits of its source channel; the X fields take alpha.
uint32_t Pack8888(CSourceTexel s) { return s.a << 24 | s.r << 16 | s.g << 8 | s.b; }
// Red 255, green 128, blue 8 become 31, 32 and 1, packed as 0xFC01.
uint32_t Pack565(CSourceTexel s) { return (s.r >> 3) << 11 | (s.g >> 2) << 5 | s.b >> 3; }
// The alpha bit is the top bit of the source alpha: 127 gives 0, 128 gives 1.
uint32_t Pack1555(CSourceTexel s) { return (s.a >> 7) << 15 | (s.r >> 3) << 10 | (s.g >> 3) << 5 | s.b >> 3; }
uint32_t Pack4444(CSourceTexel s) { return (s.a >> 4) << 12 | (s.r >> 4) << 8 | (s.g >> 4) << 4 | s.b >> 4; }
// Red 255, green 128, blue 64 become 7, 4 and 1, packed as 0xF1.
uint32_t Pack332(CSourceTexel s) { return (s.r >> 5) << 5 | (s.g >> 5) << 2 | s.b >> 6; }
uint32_t Pack8332(CSourceTexel s) { return s.a << 8 | Pack332(s); }

// Writes count * Bytes bytes without gaps, so stepping by the row pitch is left to the caller. The
// packer is a template argument, which gives each format its own loop with no call through a
// run-time pointer.
template <int Bytes, uint32_t (*Pack)(CSourceTexel)>
void ConvertRun(const uint32_t* source, int count, uint8_t* out) {
  for (int i = 0; i < count; ++i) {
    uint32_t t = Pack(CSourceTexel(source[i]));
    if constexpr (Bytes == 4) {
      // Copied with memcpy because `out` is a byte pointer with no promised alignment.
      memcpy(out + 4 * i, &t, 4);
    } else if constexpr (Bytes == 2) {
      uint16_t h = static_cast<uint16_t>(t);
      memcpy(out + 2 * i, &h, 2);
    } else {
      // Low byte first: a Pack8888 value written with three bytes gives blue, green, red, and the
      // alpha falls away.
      for (int b = 0; b < Bytes; ++b) out[Bytes * i + b] = static_cast<uint8_t>(t >> (8 * b));
    }
  }
}

// The levels an upload writes: the image's chain after the levels its quality skips.
struct CUploadLevels {
  const uint32_t* pixels;
  uint32_t width, height, levels;
};

// Skips one level for each step of quality below 4096, stopping at a width of 32 or at the last
// level. For a 256x256 image with 9 levels and quality 4094, k is 2: the pointer moves 65536 +
// 16384 texels and the upload starts at 64x64 with 7 levels. A quality of 4096 or more skips
// nothing.
CUploadLevels LevelsToUpload(const CTextureImage& image) {
  CUploadLevels u{static_cast<const uint32_t*>(image.pixels), image.width, image.height, image.mipLevels};
  int k = 4096 - static_cast<int>(image.requestedQuality);
  while (k > 0 && u.width > 32 && u.levels > 1) {
    // Must come before the halving, as the step is the size of the level being skipped.
    u.pixels += static_cast<size_t>(u.width) * u.height;
    u.width /= 2;
    u.height /= 2;
    --u.levels;
    --k;
  }
  return u;
}

// Texels from the first uploaded one to the end of the chain; false when the image holds fewer.
bool ImageHoldsLevels(const CTextureImage& image, const CUploadLevels& u) {
  if (!image.pixels || u.width == 0 || u.height == 0 || u.levels == 0) return false;
  // Starts from the skipped texels, because pixelCount is compared with the chain from its very
  // beginning. Sides stop at 1: an 8x2 image with 3 levels needs 16 + 4 + 2 = 22. The sum is
  // 64-bit so that large sizes do not wrap.
  uint64_t needed = static_cast<uint64_t>(u.pixels - static_cast<const uint32_t*>(image.pixels));
  for (uint32_t i = 0, w = u.width, h = u.height;
       i<u.levels; ++i, w = w> 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1)
    needed += static_cast<uint64_t>(w) * h;
  return needed <= image.pixelCount;
}

// One locked level: the fill callback or the conversion, rows at the lock's pitch.
void WriteLevel(const CTextureImage& image, const uint32_t* source, uint32_t format, uint32_t width,
                uint32_t height, const LockedRect& locked) {
  size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(ColorFormatBytes(format));
  // A filled image hands the callback the same image.pixels at each level, not the advancing
  // source pointer; the width and height are what tell the levels apart.
  if (image.flags & eImageFilled) {
    if (!image.fillCallback) return;
    int code = TexelCodeOf(format);
    // With no padding between rows the callback can write straight into the locked memory.
    if (static_cast<size_t>(locked.pitch) == rowBytes) {
      image.fillCallback(image.pixels, static_cast<int32_t>(width), static_cast<int32_t>(height), code,
                         locked.bits);
      return;
    }
    // The callback writes rows without gaps: through a scratch level, then row by row.
    std::vector<uint8_t> scratch(rowBytes * height);
    image.fillCallback(image.pixels, static_cast<int32_t>(width), static_cast<int32_t>(height), code,
                       scratch.data());
    for (uint32_t y = 0; y < height; ++y)
      memcpy(locked.bits + y * locked.pitch, scratch.data() + y * rowBytes, rowBytes);
    return;
  }
  // Source rows lie end to end while destination rows are a pitch apart, so the conversion goes
  // row by row.
  for (uint32_t y = 0; y < height; ++y)
    ConvertTexels(format, source + static_cast<size_t>(y) * width, static_cast<int>(width),
                  locked.bits + y * locked.pitch);
}

}  // namespace

void ChooseTextureFormats() {
  CSettingsKey key(kDirect3DSettingsKey);
  key.ReadDword(kTrueColorTexturesValue, 0);  // no choice depends on it
  key.Close();
  for (int kind = 0; kind < eTextureKindCount; ++kind) {
    // Cleared first, so that a format chosen for an earlier device does not survive when this one
    // accepts none.
    d3dTextureFormats[kind] = 0;
    for (uint32_t candidate : kCandidates[kind]) {
      if (Direct3DObject &&
          D3DOk(Direct3DObject->CheckDeviceFormat(d3dAdapter, d3dDeviceKind, d3dBackBufferFormat, 0,
                                                  ResourceType::kTexture, candidate))) {
        d3dTextureFormats[kind] = candidate;
        break;
      }
    }
  }
}

// The first match wins, so alpha bits outrank 0x8000: flags 0x8030 give the full-alpha kind
// through 0x20.
ED3DTextureKind TextureKindOf(uint32_t flags) {
  if (flags & 0x60) return eTextureFullAlpha;
  if (flags & 0x10) return eTextureOneBitAlpha;
  if (flags & 0x8000) return eTextureOpaque16;
  return eTextureOpaque;
}

int TexelCodeOf(uint32_t format) {
  switch (format) {
    case kFormatR8G8B8:
    case kFormatA8R8G8B8:
    case kFormatX8R8G8B8: return 1;
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5: return 2;
    case kFormatR5G6B5: return 3;
    case kFormatA4R4G4B4:
    case kFormatX4R4G4B4: return 4;
    default: return 0;
  }
}

int ConvertTexels(uint32_t format, const uint32_t* source, int count, uint8_t* out) {
  switch (format) {
    case kFormatA8R8G8B8:
    case kFormatX8R8G8B8: ConvertRun<4, Pack8888>(source, count, out); return 1;
    case kFormatR8G8B8: ConvertRun<3, Pack8888>(source, count, out); return 1;
    case kFormatR5G6B5: ConvertRun<2, Pack565>(source, count, out); return 1;
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5: ConvertRun<2, Pack1555>(source, count, out); return 1;
    case kFormatX4R4G4B4:
    case kFormatA4R4G4B4: ConvertRun<2, Pack4444>(source, count, out); return 1;
    case kFormatA8R3G3B2: ConvertRun<2, Pack8332>(source, count, out); return 1;
    case kFormatR3G3B2: ConvertRun<1, Pack332>(source, count, out); return 1;
    default: return 0;
  }
}

int Direct3DCreateTexture(CTextureImage* image) {
  if (!d3dDevice || !image) return 0;
  CUploadLevels u = LevelsToUpload(*image);
  // Has to pass before a level is written, since the conversion reads the source with no bounds
  // check of its own.
  if (!ImageHoldsLevels(*image, u)) return 0;
  uint32_t format = d3dTextureFormats[TextureKindOf(image->flags)];
  std::unique_ptr<Texture> made;
  // A plain pointer to either the image's own texture or the new one; a new one stays owned by
  // `made` until the end.
  Texture* texture = image->d3dTexture;
  // A resident texture is written again when it has this upload's shape.
  bool reusable = texture && image->residentQuality >= image->requestedQuality &&
                  texture->Format() == format && texture->LevelCount() == u.levels &&
                  texture->Width(0) == u.width && texture->Height(0) == u.height;
  if (!reusable) {
    if (!D3DOk(d3dDevice->CreateTexture(u.width, u.height, u.levels, 0, format, Pool::kManaged, &made)))
      return 0;
    texture = made.get();
  }
  const uint32_t* source = u.pixels;
  for (uint32_t i = 0; i < u.levels; ++i) {
    LockedRect locked;
    if (!D3DOk(texture->LockRect(i, &locked, nullptr, 0))) return 0;  // a new texture goes with `made`
    uint32_t width = texture->Width(i), height = texture->Height(i);
    WriteLevel(*image, source, format, width, height, locked);
    if (!D3DOk(texture->UnlockRect(i))) break;
    // Uses the texture's own level size, which halves down to 1 just as ImageHoldsLevels counted
    // it.
    source += static_cast<size_t>(width) * height;
  }
  // The old texture is replaced after the level loop, so a failed creation or lock leaves the
  // image with the one it had.
  if (made) {
    delete image->d3dTexture;
    image->d3dTexture = made.release();
  }
  // The next upload compares its requested quality with this value to decide whether the texture
  // can be reused.
  image->residentQuality = image->requestedQuality;
  return 1;
}

// Clearing the pointer and the quality makes the next upload create a texture instead of touching
// the deleted one.
void Direct3DDestroyTexture(CTextureImage* image) {
  if (!image) return;
  delete image->d3dTexture;
  image->d3dTexture = nullptr;
  image->residentQuality = 0;
}
