// Texture memory of one texture unit: mip-chain layout, downloads and the texture sampled there.
#include "platform/glide_texture.h"

#include <algorithm>
#include <cstring>

namespace pal::glide {

namespace {

// Lays out mip chains in a block of bytes that stands for one unit's texture memory, and builds
// the texture to sample from it. DescribeChain turns a descriptor into offsets, which Download and
// SetSource both use, so the two agree on where each level lies. Downloads only copy bytes and
// raise generation_; Source compares that count and copies the levels again when it has moved on.
bool TexFormatOf(uint32_t format, TexFormat* out) {
  switch (format) {
    case GR_TEXFMT_INTENSITY_8: *out = TexFormat::kIntensity8; return true;
    case GR_TEXFMT_RGB_565: *out = TexFormat::kR5G6B5; return true;
    case GR_TEXFMT_ARGB_1555: *out = TexFormat::kA1R5G5B5; return true;
    case GR_TEXFMT_ARGB_4444: *out = TexFormat::kA4R4G4B4; return true;
  }
  return false;
}

uint32_t RoundUp(uint32_t bytes, uint32_t alignment) {
  return (bytes + alignment - 1) / alignment * alignment;
}

// Comparing the largest level is enough: with equal level counts the smaller ones follow from it
// by halving.
bool SameChain(const Chain& a, const Chain& b) {
  if (a.format != b.format || a.levelCount != b.levelCount) return false;
  return a.levelCount == 0 ||
         (a.levels[0].width == b.levels[0].width && a.levels[0].height == b.levels[0].height);
}

}  // namespace

bool DescribeChain(const GrTexInfo& info, Chain* chain) {
  Chain c;
  if (!TexFormatOf(info.format, &c.format)) return false;
  if (info.smallLodLog2 < 0 || info.largeLodLog2 > kMaxLodLog2 || info.smallLodLog2 > info.largeLodLog2)
    return false;
  if (info.aspectRatioLog2 < -kMaxAspectLog2 || info.aspectRatioLog2 > kMaxAspectLog2) return false;
  // The longer side is 2^lod; the shorter one is that over the aspect, at least 1.
  int wideShift = std::max(info.aspectRatioLog2, 0), tallShift = std::max(-info.aspectRatioLog2, 0);
  uint32_t texelBytes = static_cast<uint32_t>(TexelBytes(c.format));
  // With one-byte texels, levels of 2x2 and 1x1 take 4 and 1 bytes: memory offsets 0 and 8, source
  // offsets 0 and 4, 16 bytes of memory and 5 of source.
  for (int lod = info.largeLodLog2; lod >= info.smallLodLog2; --lod) {
    ChainLevel& level = c.levels[c.levelCount++];
    level.width = std::max((1 << lod) >> tallShift, 1);
    level.height = std::max((1 << lod) >> wideShift, 1);
    level.bytes = static_cast<uint32_t>(level.width * level.height) * texelBytes;
    level.memoryOffset = c.memoryBytes;
    level.sourceOffset = c.sourceBytes;
    c.memoryBytes += RoundUp(level.bytes, kLevelAlignment);
    c.sourceBytes += level.bytes;
  }
  *chain = c;
  return true;
}

void TextureUnit::Reset(uint32_t bytes) {
  memory_.assign(bytes, 0);
  ++generation_;
  hasSource_ = false;
  decoded_.reset();
  sampler = SamplerState();
}

bool TextureUnit::Fits(uint32_t address, const Chain& chain) const {
  // Added in 64 bits, so an address near the top of the 32-bit range cannot wrap round and seem to
  // fit.
  return static_cast<uint64_t>(address) + chain.memoryBytes <= memory_.size();
}

bool TextureUnit::Download(uint32_t address, const GrTexInfo& info) {
  Chain chain;
  if (!info.data || !DescribeChain(info, &chain) || !Fits(address, chain)) return false;
  const uint8_t* source = static_cast<const uint8_t*>(info.data);
  for (int i = 0; i < chain.levelCount; ++i) {
    const ChainLevel& level = chain.levels[i];
    std::memcpy(memory_.data() + address + level.memoryOffset, source + level.sourceOffset, level.bytes);
  }
  ++generation_;
  return true;
}

bool TextureUnit::SetSource(uint32_t address, const GrTexInfo& info) {
  Chain chain;
  if (!DescribeChain(info, &chain) || !Fits(address, chain)) return false;
  // An unchanged address and layout keep the decoded texture, which Source can refill in place.
  if (!hasSource_ || address != sourceAddress_ || !SameChain(chain, source_)) decoded_.reset();
  hasSource_ = true;
  sourceAddress_ = address;
  source_ = chain;
  // s and t run 0..256 across the longer side.
  float longer = static_cast<float>(std::max(chain.levels[0].width, chain.levels[0].height));
  // For 256x128, s is scaled by 1/256 and t by 1/128, so t reaches 1.0 at 128, the end of the
  // shorter side.
  sScale_ = longer / (256.0f * chain.levels[0].width);
  tScale_ = longer / (256.0f * chain.levels[0].height);
  return true;
}

// The unit owns the result; it is gone after Reset or after SetSource picks another address or
// layout.
const SoftTexture* TextureUnit::Source() {
  if (!hasSource_) return nullptr;
  if (decoded_ && decodedGeneration_ == generation_) return decoded_.get();
  if (!decoded_)
    decoded_ = SoftTexture::Create(source_.format, source_.levels[0].width, source_.levels[0].height,
                                   source_.levelCount);
  if (!decoded_) return nullptr;
  for (int i = 0; i < source_.levelCount; ++i) {
    const ChainLevel& level = source_.levels[i];
    std::memcpy(decoded_->Texels(i), memory_.data() + sourceAddress_ + level.memoryOffset, level.bytes);
  }
  decoded_->CommitAll();
  decodedGeneration_ = generation_;
  return decoded_.get();
}

}  // namespace pal::glide
