// Presentation of the software rasterizer's frames: the gamma ramp and the frame sink.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/soft_target.h"

namespace pal {

// 16-bit ramps per channel; an 8-bit channel c shows as ramp[c] >> 8.
struct GammaRamp {
  uint16_t red[256];
  uint16_t green[256];
  uint16_t blue[256];
};

GammaRamp IdentityGammaRamp();

// Where presented frames go: 0x00RRGGBB pixels, rows top down, width x height packed.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual bool ShowFrame(const uint32_t* pixels, int width, int height) = 0;
};

// Keeps the last presented frame (after the gamma ramp) and hands it to the sink, when one
// is attached. The ramp touches only this copy, never the target drawn into.
class Presenter {
 public:
  Presenter();

  void SetSink(FrameSink* sink) { sink_ = sink; }
  FrameSink* Sink() const { return sink_; }
  void SetGammaRamp(const GammaRamp& ramp) { ramp_ = ramp; }
  const GammaRamp& Ramp() const { return ramp_; }

  // False when the sink refused the frame; the frame is kept all the same.
  bool Present(const ColorTarget& target);

  const std::vector<uint32_t>& LastFrame() const { return frame_; }
  int LastWidth() const { return width_; }
  int LastHeight() const { return height_; }
  int FrameCount() const { return frames_; }

 private:
  FrameSink* sink_ = nullptr;
  GammaRamp ramp_;
  std::vector<uint32_t> frame_;
  int width_ = 0;
  int height_ = 0;
  int frames_ = 0;
};

}  // namespace pal
