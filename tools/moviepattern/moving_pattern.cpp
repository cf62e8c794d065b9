// The test movie patterns: textures from a hashed lattice, moved by sub-pixel amounts.
#include "tools/moviepattern/moving_pattern.h"

#include <algorithm>
#include <cmath>

namespace {

// A well-mixed hash of a lattice point, so neighbouring points look unrelated.
uint32_t Hash(int32_t x, int32_t y, uint32_t salt) {
  uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ salt * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  return h ^ (h >> 15);
}

double Lattice(int32_t x, int32_t y, uint32_t salt) { return (Hash(x, y, salt) >> 8) / double(1 << 24); }

// Smoothly interpolated lattice noise in 0..1, one lattice point every `cell` pixels.
double ValueNoise(double x, double y, double cell, uint32_t salt) {
  double fx = x / cell, fy = y / cell;
  double ix = std::floor(fx), iy = std::floor(fy);
  double tx = fx - ix, ty = fy - iy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  int32_t x0 = int32_t(ix), y0 = int32_t(iy);
  double top = Lattice(x0, y0, salt) + (Lattice(x0 + 1, y0, salt) - Lattice(x0, y0, salt)) * tx;
  double bottom =
      Lattice(x0, y0 + 1, salt) + (Lattice(x0 + 1, y0 + 1, salt) - Lattice(x0, y0 + 1, salt)) * tx;
  return top + (bottom - top) * ty;
}

// Detail at two scales, so motion search has something to lock onto at every offset.
double Texture(double x, double y, uint32_t salt) {
  return 0.65 * ValueNoise(x, y, 9, salt) + 0.35 * ValueNoise(x, y, 3.5, salt + 1);
}

struct Yuv {
  double y, cb, cr;
};

// The motion pattern at picture position (x, y), in pixels of the full picture.
Yuv MotionSample(double x, double y, int width, int height, int index) {
  const double t = index;
  // Patches of texture that exist for one frame only, so no reference holds them.
  if (index % 5 == 3) {
    double px = (Hash(index, 0, 7) % 1000) / 1000.0 * (width - 48);
    double py = height * 0.6 + (Hash(index, 1, 7) % 1000) / 1000.0 * (height * 0.4 - 40);
    if (x >= px && x < px + 48 && y >= py && y < py + 40) {
      double v = Texture(x, y, 1000 + index);
      return {30 + 200 * v, 60 + 140 * Texture(x, y, 2000 + index), 200 - 140 * v};
    }
  }
  // A disc racing along a curve: up to 0.07 of the width a frame (45 pixels at 640).
  double cx = width * (0.5 + 0.3 * std::sin(t * 0.23)), cy = height * (0.8 + 0.12 * std::sin(t * 0.31 + 1));
  double radius = height * 0.12, dx = x - cx, dy = y - cy;
  double distance = std::sqrt(dx * dx + dy * dy);
  if (distance < radius) {
    double ring = 0.5 + 0.5 * std::sin(distance * 1.3 + std::atan2(dy, dx) * 3);
    return {50 + 170 * ring, 200 - 90 * ring, 70 + 60 * Texture(dx, dy, 33)};
  }
  // Strips 64 pixels wide, sliding left and right in turn at 10.5 pixels a frame, each showing
  // one texture through its window: new texture enters at one edge of every strip.
  if (y >= height * 0.3 && y < height * 0.6) {
    int strip = int(std::floor(x / 64));
    double shift = (strip % 2 == 0 ? 10.5 : -10.5) * t;
    double v = Texture(x - shift, y, 11 + uint32_t(strip));
    return {40 + 180 * v, 128 + 70 * (Texture(x - shift, y, 90) - 0.5), 128 - 60 * (v - 0.5)};
  }
  // The still background: a soft texture on a gradient.
  double v = Texture(x, y, 5);
  return {70 + 60 * v + 40 * y / height, 110 + 30 * x / width, 140 - 20 * v};
}

Yuv NoiseSample(double x, double y, int index) {
  int32_t ix = int32_t(x) - 2 * index, iy = int32_t(y) - index;
  uint32_t salt = 3;
  if (index % 4 == 2 && x >= 32 && x < 96 && y >= 32 && y < 80) salt = 100 + uint32_t(index);
  uint32_t h = Hash(ix, iy, salt);
  return {h & 1 ? 255.0 : 0.0, double(h >> 8 & 0xFF), double(h >> 16 & 0xFF)};
}

uint8_t ToByte(double value) { return uint8_t(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

bool PatternKindFromName(std::string_view name, PatternKind* kind) {
  if (name == "motion") {
    *kind = PatternKind::kMotion;
  } else if (name == "noise") {
    *kind = PatternKind::kNoise;
  } else {
    return false;
  }
  return true;
}

std::vector<uint8_t> PatternFrame(PatternKind kind, int width, int height, int index) {
  const int chromaWidth = width / 2, chromaHeight = height / 2;
  std::vector<uint8_t> frame(size_t(width) * height + 2 * size_t(chromaWidth) * chromaHeight);
  auto sample = [&](double x, double y) {
    return kind == PatternKind::kMotion ? MotionSample(x, y, width, height, index) : NoiseSample(x, y, index);
  };
  uint8_t* luma = frame.data();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) luma[y * width + x] = ToByte(sample(x, y).y);
  // Chroma sits between its four luma samples, as MPEG-1 places it.
  uint8_t* cb = luma + size_t(width) * height;
  uint8_t* cr = cb + size_t(chromaWidth) * chromaHeight;
  for (int y = 0; y < chromaHeight; ++y) {
    for (int x = 0; x < chromaWidth; ++x) {
      Yuv s = sample(2 * x + 0.5, 2 * y + 0.5);
      cb[y * chromaWidth + x] = ToByte(s.cb);
      cr[y * chromaWidth + x] = ToByte(s.cr);
    }
  }
  return frame;
}
