// A texture: a named, counted set of texture images with the rule that selects one for a key.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object_base.h"
#include "core/str.h"

class CTextureImage;

// Draw flags.
constexpr uint32_t kTextureSpecular = 0x02;
constexpr uint32_t kTextureQuarterStepU = 0x08;
constexpr uint32_t kTextureScrollU = 0x20;
constexpr uint32_t kTextureSelfLit = 0x40;
constexpr uint32_t kTextureHasAlpha = 0x80;
// Key bit of the second layer, a texture's bump map.
constexpr int32_t kBumpLayerKey = 0x10000;

class CTexture : public CSerializable {
 public:
  int32_t refCount;
  int32_t lockCount;
  uint32_t frameMask;
  uint32_t variantMask;
  uint32_t setMask;
  uint32_t layerMask;  // nonzero: the texture has a bump layer
  uint8_t frameShift;
  uint8_t variantShift;
  uint8_t setShift;
  uint8_t setDrop;
  uint8_t layerShift;
  CGrowableArray<CTextureImage*> images;
  uint32_t drawFlags;
  CNarrowStr name;
  uint32_t frameCount;
  uint32_t variantCount;
  uint32_t setCount;
};

// The index into `images` of the key: frame bits 0-11, variant 12-15, layer 16-23, set 24-27.
int SelectTextureImage(const CTexture* texture, uint32_t key);

// Binds the image the key selects at the quality (4096 full) for drawing.
void BindTexture(CTexture* texture, int32_t key, int quality);
