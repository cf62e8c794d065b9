// The Glide texture slots on images: the upload into either memory with its levels, format and
// descriptor, the free, and the binds with the alpha kind's combine and blend.
#include <algorithm>
#include <vector>

#include "graphics/glide/glide_device.h"
#include "graphics/glide/glide_texture_memory.h"
#include "graphics/glide_binding.h"
#include "graphics/texture_image.h"

using namespace pal::glide;

namespace {

// log2 of a size from 2 to 256; 0 for any other.
int32_t SizeLog2(uint32_t size) {
  for (int32_t log = 1; log <= 8; ++log)
    if (size == (1u << log)) return log;
  return 0;
}

int32_t AspectLog2(uint32_t width, uint32_t height) {
  int32_t log = 0;
  for (uint32_t w = width, h = height; w > h && h > 0; h *= 2) ++log;
  for (uint32_t w = width, h = height; h > w && w > 0; w *= 2) --log;
  return log;
}

// Texels of the chain the descriptor names, so the buffer always holds what the board reads.
uint32_t ChainTexels(const CGlideLevels& levels) {
  uint64_t total = 0;
  for (uint32_t k = 0; k < levels.levels && k < 32; ++k)
    total += uint64_t{std::max(levels.width >> k, 1u)} * std::max(levels.height >> k, 1u);
  return static_cast<uint32_t>(std::min<uint64_t>(total, 1u << 24));
}

// 32-bit words of the image's texels; byte images give each byte as all four bytes.
void ReadTexels(const CTextureImage* image, uint32_t first, uint32_t count, std::vector<uint32_t>& words) {
  words.resize(count);
  if (image->format == eTexelByte) {
    const auto* bytes = static_cast<const uint8_t*>(image->pixels) + first;
    for (uint32_t i = 0; i < count; ++i) words[i] = bytes[i] * 0x01010101u;
  } else {
    const auto* source = static_cast<const uint32_t*>(image->pixels) + first;
    std::copy(source, source + count, words.begin());
  }
}

// Blocks for the image at the quality it asks for: its own address when it is already resident
// at that quality, else a new run (its old blocks freed first). 0 when there is no room.
int PlaceImage(CGlideTextureMemory& memory, CTextureImage* image, uint32_t side, uint32_t* address) {
  if (image->residentQuality >= image->requestedQuality) {
    *address = image->glideAddress;
    return 1;
  }
  if (image->residentQuality) memory.Free(image->glideAddress, image);
  int n = GlideBlocksForSide(side);
  int first = memory.FindRun(n);
  if (first < 0) return 0;
  *address = memory.Take(first, n, image);
  return 1;
}

int Upload(CGlideTextureMemory& memory, CTextureImage* image, bool secondMemory) {
  CGlideLevels levels;
  if (!image->pixels || !GlideLevelsToUpload(image->width, image->height, image->mipLevels, image->pixelCount,
                                             image->requestedQuality, &levels))
    return 0;
  int32_t fillKind = 0;
  uint32_t format = secondMemory ? GR_TEXFMT_INTENSITY_8 : GlideFormatForFlags(image->flags, &fillKind);
  uint32_t side = std::max(levels.width, levels.height);
  uint32_t address = 0;
  if (!PlaceImage(memory, image, side, &address)) return 0;
  if (secondMemory) levels.levels = 1;  // the top level alone
  GrTexInfo& info = image->glideInfo.info;
  info.largeLodLog2 = SizeLog2(side);
  info.smallLodLog2 = SizeLog2(side >> (levels.levels - 1));
  info.aspectRatioLog2 = AspectLog2(levels.width, levels.height);
  info.format = format;
  uint32_t chain = ChainTexels(levels);
  uint32_t texels = std::min(levels.texels, chain);
  std::vector<uint32_t> words;
  if (secondMemory) {
    std::vector<uint8_t> bytes(chain, 0);
    ReadTexels(image, levels.firstTexel, texels, words);
    for (uint32_t i = 0; i < texels; ++i) bytes[i] = static_cast<uint8_t>(words[i]);
    info.data = bytes.data();
    ::grTexDownloadMipMap(memory.unit, address, GR_MIPMAPLEVELMASK_BOTH, &info);
  } else {
    std::vector<uint16_t> buffer(std::max(chain, levels.texels), 0);
    if ((image->flags & eImageFilled) && image->fillCallback) {
      image->fillCallback(image->pixels, static_cast<int32_t>(levels.width), static_cast<int32_t>(levels.height),
                          fillKind, buffer.data());
    } else {
      ReadTexels(image, levels.firstTexel, texels, words);
      ConvertGlideTexels(words.data(), texels, format, buffer.data());
    }
    info.data = buffer.data();
    ::grTexDownloadMipMap(memory.unit, address, GR_MIPMAPLEVELMASK_BOTH, &info);
  }
  info.data = nullptr;
  image->glideAddress = address;
  image->residentQuality = image->requestedQuality;
  return 1;
}

void FreeImage(CGlideTextureMemory& memory, CTextureImage* image) {
  memory.Free(image->glideAddress, image);
  image->residentQuality = 0;
}

}  // namespace

int GlideCreateTexture(CTextureImage* image) { return Upload(GlideMainMemory, image, false); }
int GlideAllocTextureMemory(CTextureImage* image) { return Upload(GlideSecondMemory, image, true); }
void GlideDestroyTexture(CTextureImage* image) { FreeImage(GlideMainMemory, image); }
void GlideFreeTextureMemory(CTextureImage* image) { FreeImage(GlideSecondMemory, image); }

void GlideBindTextureStates(CTextureImage* image) {
  if (glideCombineState != 1) GlideSetTexture(1);
  if (image->flags & eImageAlphaKinds) {
    ::grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_LOCAL_ITERATED,
                     GR_COMBINE_OTHER_TEXTURE, FXFALSE);
    ::grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ONE);
  } else {
    ::grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_CONSTANT,
                     GR_COMBINE_OTHER_CONSTANT, FXFALSE);
    ::grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ZERO);
  }
  ::grTexSource(GlideMainMemory.unit, image->glideAddress, GR_MIPMAPLEVELMASK_BOTH, &image->glideInfo.info);
}

void GlideSelectTextureMemory(CTextureImage* image) {
  if (glideTmuCount >= 2)
    ::grTexSource(GlideSecondMemory.unit, image->glideAddress, GR_MIPMAPLEVELMASK_BOTH, &image->glideInfo.info);
}
