// Textures made in code for the back-end tests: square images with full mip chains, flat frames
// whose colour names their number, alpha ramps, and a texture service that counts references in
// each texture's own count.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "graphics/texture_service.h"

namespace vt_test {

// AddTextureRef and ReleaseTexture move `refCount` of the texture; installed while it lives.
class CountingTextureService : public CTextureService {
 public:
  CountingTextureService() { SetTextureService(this); }
  ~CountingTextureService() override { SetTextureService(nullptr); }
  void AddTextureRef(CTexture* texture) override { ++texture->refCount; }
  void ReleaseTexture(CTexture* texture) override { --texture->refCount; }
  void ReleaseAllTextureImages() override {}
};

enum class TexturePattern {
  kFlat,       // every texel the frame's colour: red = 16 x frame, green = 255 - 16 x frame, blue = 128
  kAlphaRamp,  // the frame's colour with alpha rising from 0 at the left to 255 at the right
};

// The colour of frame n as 0xAABBGGRR (red in the low byte, as the images hold it).
uint32_t FrameColour(int frame, int alpha = 255);

// A texture of `frames` images, each `size` x `size` (a power of two) with every mip level down
// to 1 x 1, one reference held; it owns its images and pixels.
class TestTexture {
 public:
  TestTexture(int frames, int size, TexturePattern pattern, uint32_t drawFlags = 0);
  ~TestTexture();
  TestTexture(const TestTexture&) = delete;
  TestTexture& operator=(const TestTexture&) = delete;

  CTexture* get() { return &texture_; }
  CTextureImage* Image(int frame) { return images_[frame].get(); }

 private:
  CTexture texture_{};
  std::vector<std::unique_ptr<CTextureImage>> images_;
  std::vector<std::vector<uint32_t>> pixels_;
};

}  // namespace vt_test
