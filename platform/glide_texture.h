// Texture memory of one texture unit: mip-chain layout, downloads and the texture sampled there.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/glide.h"
#include "platform/soft_sampler.h"
#include "platform/soft_texture.h"

namespace pal::glide {

constexpr int kMaxLodLog2 = 8;     // 256 texels on the longer side
constexpr int kMaxAspectLog2 = 3;  // 8:1 either way
constexpr uint32_t kLevelAlignment = 8;

struct ChainLevel {
  int width = 0;
  int height = 0;
  uint32_t bytes = 0;         // texels x texel size
  uint32_t memoryOffset = 0;  // from the chain's start in texture memory
  uint32_t sourceOffset = 0;  // from the start of a download's data
};

// A mip chain, levels from the largest. In texture memory each level starts on an 8-byte
// boundary; in a download's data the levels follow each other without gaps.
struct Chain {
  TexFormat format = TexFormat::kR5G6B5;
  int levelCount = 0;
  ChainLevel levels[kMaxLodLog2 + 1];
  uint32_t memoryBytes = 0;
  uint32_t sourceBytes = 0;
};

// False when the descriptor names no chain the board keeps (sizes past 256, the small level
// above the large one, an aspect past 8:1, an unknown format).
bool DescribeChain(const GrTexInfo& info, Chain* chain);

class TextureUnit {
 public:
  // Memory of `bytes` zero bytes, no source, default sampling.
  void Reset(uint32_t bytes);
  uint32_t Size() const { return static_cast<uint32_t>(memory_.size()); }
  const uint8_t* Memory() const { return memory_.data(); }

  // Copies the chain's levels from info.data to `address`; false (nothing written) when the
  // descriptor is bad, the data is null or the chain would pass the end of the memory.
  bool Download(uint32_t address, const GrTexInfo& info);
  // The chain at `address` becomes the unit's texture; false (source kept) when the
  // descriptor is bad or the chain would pass the end.
  bool SetSource(uint32_t address, const GrTexInfo& info);
  // The source decoded from the bytes at its address now (later downloads over it show);
  // null without a source.
  const SoftTexture* Source();
  // Factors from s and t (0..256 across the longer side) to u and v (1.0 across the texture).
  float SScale() const { return sScale_; }
  float TScale() const { return tScale_; }

  SamplerState sampler;

 private:
  bool Fits(uint32_t address, const Chain& chain) const;

  std::vector<uint8_t> memory_;
  uint64_t generation_ = 0;  // counts downloads, so a decoded source knows when it is stale
  bool hasSource_ = false;
  uint32_t sourceAddress_ = 0;
  Chain source_;
  float sScale_ = 1.0f / 256;
  float tScale_ = 1.0f / 256;
  std::unique_ptr<SoftTexture> decoded_;
  uint64_t decodedGeneration_ = 0;
};

}  // namespace pal::glide
