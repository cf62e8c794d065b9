// Presentation of the software rasterizer's frames: the gamma ramp and the frame sink.
#include "platform/soft_present.h"

namespace pal {

GammaRamp IdentityGammaRamp() {
  GammaRamp ramp;
  for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * 257);
  return ramp;
}

Presenter::Presenter() : ramp_(IdentityGammaRamp()) {}

bool Presenter::Present(const ColorTarget& target) {
  width_ = target.Width();
  height_ = target.Height();
  frame_.resize(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      uint32_t c = target.Load(x, y);
      uint32_t r = ramp_.red[(c >> 16) & 0xFF] >> 8, g = ramp_.green[(c >> 8) & 0xFF] >> 8,
               b = ramp_.blue[c & 0xFF] >> 8;
      frame_[static_cast<size_t>(y) * width_ + x] = r << 16 | g << 8 | b;
    }
  }
  ++frames_;
  return sink_ ? sink_->ShowFrame(frame_.data(), width_, height_) : true;
}

}  // namespace pal
