// Frames of our own test movies: moving patterns and high-contrast noise in YUV 4:2:0.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

enum class PatternKind {
  // Strips of texture sliding left and right at 10.5 pixels a frame, a disc racing along a
  // curve, a still background and patches of new texture flashing up: fast motion, half-pel
  // vectors, vectors that wrap between neighbours, still areas and content with no reference.
  kMotion,
  // Black-and-white noise drifting by (2, 1) pixels a frame, with fresh noise patches.
  kNoise,
};

// "motion" or "noise"; false for another name.
bool PatternKindFromName(std::string_view name, PatternKind* kind);

// Frame `index` of a `width` x `height` pattern (both even): the Y plane, then Cb and Cr at half
// the width and height, as ffmpeg's raw yuv420p holds them. The same arguments give the same
// bytes.
std::vector<uint8_t> PatternFrame(PatternKind kind, int width, int height, int index);
