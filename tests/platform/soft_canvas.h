// A small target pair and quad helpers for the software rasterizer's pixel tests.
#pragma once

#include <memory>
#include <string>

#include "platform/soft_raster.h"

namespace vt_test {

class SoftCanvas {
 public:
  explicit SoftCanvas(int width, int height, pal::ColorFormat color = pal::ColorFormat::kX8R8G8B8,
                      pal::DepthFormat depth = pal::DepthFormat::kFloat32, float depthRange = 1.0f)
      : color_(pal::ColorTarget::Create(color, width, height)),
        depth_(pal::DepthTarget::Create(depth, width, height, depthRange)) {
    raster_.SetTargets(color_.get(), depth_.get());
    raster_.Clear(nullptr, pal::kClearColor | pal::kClearDepth, 0, depthRange, false);
  }

  pal::SoftRaster& raster() { return raster_; }
  pal::RasterState& state() { return raster_.State(); }
  pal::ColorTarget& color() { return *color_; }
  pal::DepthTarget& depth() { return *depth_; }

  uint32_t At(int x, int y) const { return color_->ReadPixel(x, y); }
  uint32_t Rgb(int x, int y) const { return At(x, y) & 0x00FFFFFFu; }

  // A rectangle as two triangles sharing the diagonal from (x1, y0) to (x0, y1); u and v run
  // from (u0, v0) at the top left to (u1, v1) at the bottom right. `left` and `right` give
  // the vertices at x0 and at x1 (their positions and texture coordinates are overwritten).
  void Quad(float x0, float y0, float x1, float y1, pal::RasterVertex left, pal::RasterVertex right,
            float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    pal::RasterVertex a = left, b = right, c = left, d = right;
    Place(a, x0, y0, u0, v0);
    Place(b, x1, y0, u1, v0);
    Place(c, x0, y1, u0, v1);
    Place(d, x1, y1, u1, v1);
    raster_.DrawTriangle(a, b, c);
    raster_.DrawTriangle(c, b, d);
  }
  void Quad(float x0, float y0, float x1, float y1, pal::RasterVertex all) { Quad(x0, y0, x1, y1, all, all); }

  // Switches to counting coverage: each draw adds 1 to red (blend ONE, ONE, untextured).
  void CountCoverage() {
    raster_.Clear(nullptr, pal::kClearColor, 0, 0, false);
    state().blend = {true, pal::BlendFactor::kOne, pal::BlendFactor::kOne, pal::BlendFactor::kOne,
                     pal::BlendFactor::kOne};
    state().depthFunc = pal::DepthFunc::kAlways;
  }
  static pal::RasterVertex CountVertex() {
    pal::RasterVertex v;
    v.diffuse = 0x00010000;
    return v;
  }
  // Rows of digits: how often each pixel was covered.
  std::string CoverageMap() const {
    std::string map;
    for (int y = 0; y < color_->Height(); ++y) {
      for (int x = 0; x < color_->Width(); ++x) map += static_cast<char>('0' + ((At(x, y) >> 16) & 0xFF));
      map += '\n';
    }
    return map;
  }

 private:
  static void Place(pal::RasterVertex& v, float x, float y, float u, float w) {
    v.x = x;
    v.y = y;
    v.u = u;
    v.v = w;
  }

  std::unique_ptr<pal::ColorTarget> color_;
  std::unique_ptr<pal::DepthTarget> depth_;
  pal::SoftRaster raster_;
};

inline pal::RasterVertex Colored(uint32_t diffuse, float z = 0.5f) {
  pal::RasterVertex v;
  v.diffuse = diffuse;
  v.z = z;
  return v;
}

}  // namespace vt_test
