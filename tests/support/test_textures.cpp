// Textures made in code for the back-end tests.
#include "tests/support/test_textures.h"

#include "platform/d3d.h"

namespace vt_test {

// Builds textures whose colours tell their frame, with pixels and images owned by the TestTexture
// and only pointed to by its CTexture. Frame 3 has red 48 and green 207; colours repeat after 16
// frames.
uint32_t FrameColour(int frame, int alpha) {
  uint32_t red = static_cast<uint32_t>(16 * frame) & 0xFF, green = static_cast<uint32_t>(255 - 16 * frame) & 0xFF;
  return static_cast<uint32_t>(alpha) << 24 | 128u << 16 | green << 8 | red;
}

TestTexture::TestTexture(int frames, int size, TexturePattern pattern, uint32_t drawFlags) {
  texture_.refCount = 1;
  texture_.drawFlags = drawFlags;
  // Rounds the frame count up to a power of two: 24 frames give a frameMask of 31, while
  // frameCount stays 24.
  uint32_t mask = 1;
  while (mask < static_cast<uint32_t>(frames)) mask <<= 1;
  texture_.frameMask = mask - 1;
  texture_.frameCount = static_cast<uint32_t>(frames);
  for (int f = 0; f < frames; ++f) {
    auto image = std::make_unique<CTextureImage>();
    image->refCount = 1;
    image->width = image->height = static_cast<uint32_t>(size);
    image->format = eTexelRgba;
    image->flags = pattern == TexturePattern::kAlphaRamp ? 0x20u : 0u;
    std::vector<uint32_t> texels;
    int levels = 0;
    // Levels lie back to back, largest first: size 4 gives 16 + 4 + 1 texels. The 1 x 1 ramp takes
    // alpha 255, avoiding a division by zero.
    for (int w = size; w >= 1; w /= 2, ++levels) {
      for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x)
          texels.push_back(FrameColour(f, pattern == TexturePattern::kAlphaRamp ? (w > 1 ? 255 * x / (w - 1) : 255) : 255));
    }
    image->mipLevels = static_cast<uint32_t>(levels);
    image->pixelCount = static_cast<uint32_t>(texels.size());
    pixels_.push_back(std::move(texels));
    // Taken after the move; later growth of pixels_ moves the inner vectors but not their buffers.
    image->pixels = pixels_.back().data();
    texture_.images.Add(image.get());
    images_.push_back(std::move(image));
  }
}

// A Direct3D copy is the image's own, as a registered image's is.
TestTexture::~TestTexture() {
  for (auto& image : images_) {
    delete image->d3dTexture;
    image->d3dTexture = nullptr;
  }
  texture_.images.SetSize(0, -1, 1);
}

}  // namespace vt_test
