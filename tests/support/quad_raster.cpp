// The software rasteriser of lit screen quads.
#include "tests/support/quad_raster.h"

#include <algorithm>
#include <cmath>

#include "graphics/screen_test.h"
#include "graphics/texture_image.h"

namespace vt_test {

namespace {

// Draws textured, lit rectangles into an image in memory. DrawQuadLit lights the four corners with
// LitCorner, then for each pixel whose centre the quad covers it mixes the corner colours,
// multiplies them by the texel from Sample and, with blending on, lays the result over the pixel
// already there. Colours are unpacked to floats with red in the lowest byte and packed again on
// writing. The image, blend and filter settings are state, so they must be set before the quads
// they are meant for.
void Unpack(uint32_t word, float* rgba) {
  for (int c = 0; c < 4; ++c) rgba[c] = static_cast<float>((word >> (8 * c)) & 0xFF) / 255.0f;
}

uint32_t Pack(const float* rgba) {
  uint32_t word = 0;
  for (int c = 0; c < 4; ++c) {
    // Light or blending may leave the range, and an unclamped value would spill into the next
    // channel's byte.
    float v = std::clamp(rgba[c], 0.0f, 1.0f);
    word |= static_cast<uint32_t>(std::lround(v * 255.0f)) << (8 * c);
  }
  return word;
}

// The remainder of a negative number is negative in C++: for -1 and 4 it is -1, which adding 4
// turns into texel 3.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

}  // namespace

QuadRaster::QuadRaster(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}

void QuadRaster::Clear(uint32_t colour) { std::fill(pixels.begin(), pixels.end(), colour); }

void LitCorner(float x, float y, uint32_t colour, float* rgba) {
  float factors[3];
  InterfaceLightFactors(x, y, factors);
  Unpack(colour, rgba);
  // Alpha is left unlit.
  for (int c = 0; c < 3; ++c) rgba[c] *= factors[c];
}

void QuadRaster::BindImage(const CTextureImage* image) {
  texture = image;
  texels_ = image ? static_cast<const uint32_t*>(image->pixels) : nullptr;
  if (!image || !(image->flags & eImageFilled) || !image->fillCallback) return;
  // The callback runs only at binding, so an image whose content changes must be bound again.
  filled_.assign(static_cast<size_t>(image->width) * image->height, 0);
  image->fillCallback(image->pixels, static_cast<int32_t>(image->width), static_cast<int32_t>(image->height), 5,
                      filled_.data());
  for (uint32_t& texel : filled_) texel |= 0xFF000000u;
  texels_ = filled_.data();
}

void QuadRaster::Sample(float u, float v, float* rgba) const {
  // White leaves the corner colours as they are, and leaving here on a zero size keeps Wrap from
  // dividing by zero.
  if (!texture || !texels_ || !texture->width || !texture->height) {
    for (int c = 0; c < 4; ++c) rgba[c] = 1.0f;
    return;
  }
  const uint32_t* texels = texels_;
  int w = static_cast<int>(texture->width), h = static_cast<int>(texture->height);
  auto texel = [&](int x, int y, float* out) { Unpack(texels[Wrap(y, h) * w + Wrap(x, w)], out); };
  float x = u * static_cast<float>(w), y = v * static_cast<float>(h);
  if (!linear) {
    texel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), rgba);
    return;
  }
  // Texel centres lie at halves. In a width of 4, u = 0.25 gives x = 1 and fx = 0.5, an even mix
  // of texels 0 and 1.
  float fx = x - 0.5f, fy = y - 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
  float t00[4], t10[4], t01[4], t11[4];
  texel(x0, y0, t00);
  texel(x0 + 1, y0, t10);
  texel(x0, y0 + 1, t01);
  texel(x0 + 1, y0 + 1, t11);
  for (int c = 0; c < 4; ++c)
    rgba[c] = (t00[c] * (1 - ax) + t10[c] * ax) * (1 - ay) + (t01[c] * (1 - ax) + t11[c] * ax) * ay;
}

void QuadRaster::DrawQuadLit(float xA, float xB, float yA, float yB, float uA, float uB, float vA, float vB,
                             uint32_t colour) {
  if (xB <= xA || yB <= yA) return;
  float corner[4][4];  // top-left, top-right, bottom-left, bottom-right
  LitCorner(xA, yA, colour, corner[0]);
  LitCorner(xB, yA, colour, corner[1]);
  LitCorner(xA, yB, colour, corner[2]);
  LitCorner(xB, yB, colour, corner[3]);
  // A pixel belongs to the quad when its centre does, left edge included and right edge not. Edges
  // 0.5 and 2.5 cover pixels 0 and 1, and a neighbour starting at 2.5 begins at 2, so none is
  // drawn twice.
  int px0 = std::max(0, static_cast<int>(std::ceil(xA - 0.5f)));
  int px1 = std::min(width, static_cast<int>(std::ceil(xB - 0.5f)));
  int py0 = std::max(0, static_cast<int>(std::ceil(yA - 0.5f)));
  int py1 = std::min(height, static_cast<int>(std::ceil(yB - 0.5f)));
  for (int py = py0; py < py1; ++py) {
    // Measured from the quad's own edges, so clipping at the image border does not shift texture
    // or light.
    float t = (static_cast<float>(py) + 0.5f - yA) / (yB - yA);
    for (int px = px0; px < px1; ++px) {
      float s = (static_cast<float>(px) + 0.5f - xA) / (xB - xA);
      float texel[4], out[4];
      Sample(uA + s * (uB - uA), vA + t * (vB - vA), texel);
      for (int c = 0; c < 4; ++c) {
        float top = corner[0][c] * (1 - s) + corner[1][c] * s;
        float bottom = corner[2][c] * (1 - s) + corner[3][c] * s;
        out[c] = texel[c] * (top * (1 - t) + bottom * t);
      }
      uint32_t& dest = pixels[static_cast<size_t>(py) * width + px];
      if (blend) {
        float under[4];
        Unpack(dest, under);
        // Colour comes before alpha, because it needs the source alpha that the next line
        // replaces.
        for (int c = 0; c < 3; ++c) out[c] = out[c] * out[3] + under[c] * (1 - out[3]);
        out[3] = out[3] + under[3] * (1 - out[3]);
      }
      dest = Pack(out);
    }
  }
}

}  // namespace vt_test
