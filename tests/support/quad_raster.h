// A software rasteriser of the renderer's lit screen quads: textured, colour-modulated and
// alpha-blended rectangles into an RGBA image, as the GUI draws them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CTextureImage;

namespace vt_test {

class QuadRaster {
 public:
  QuadRaster(int width, int height);

  // Pixels 0xAABBGGRR, rows top-down.
  uint32_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  void Clear(uint32_t colour);

  // The renderer state the quads use. An image filled by its callback is filled here, as the
  // OpenGL back end does it (format 5), and drawn opaque.
  void BindImage(const CTextureImage* image);
  void SetBlend(bool on) { blend = on; }
  void SetLinear(bool on) { linear = on; }

  // One quad, each corner lit by the interface lights of the renderer table.
  void DrawQuadLit(float xA, float xB, float yA, float yB, float uA, float uB, float vA, float vB,
                   uint32_t colour);

  int width, height;
  std::vector<uint32_t> pixels;
  const CTextureImage* texture = nullptr;
  bool blend = false;
  bool linear = true;

 private:
  // Texel at (u, v), repeating beyond the image; white without a texture.
  void Sample(float u, float v, float* rgba) const;

  const uint32_t* texels_ = nullptr;
  std::vector<uint32_t> filled_;
};

// The lit colour of a quad corner: each of red, green and blue times the interface light factor.
void LitCorner(float x, float y, uint32_t colour, float* rgba);

}  // namespace vt_test
