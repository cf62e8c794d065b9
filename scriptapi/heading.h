// Headings between two points in 256 steps per turn (0 toward -y, 64 toward +x), shared by the
// unit natives and the weapon natives.
#pragma once

#include <array>
#include <cstdint>

// The arctangent table: entry i is atan(i / 256) in 1/256 of a turn, rounded (0..32).
extern const std::array<uint8_t, 257> kArcTangentSteps;

// The heading from a point to another dx, dy away (0..255).
int HeadingOf(int dx, int dy);
// The same, rounded down to one of the eight headings 0, 32, .., 224.
inline int EighthHeadingOf(int dx, int dy) { return HeadingOf(dx, dy) & 0xE0; }
