// The one-time calibration of the screen-quad edge adjustments: which position and texture-
// coordinate offsets make a 32 x 32 texture come out pixel-exact on the open device.
#pragma once

#include <cstdint>

// One candidate's offsets.
struct CQuadCandidate {
  float xyLeft, xyRight, uvLeft, uvRight;
};
constexpr int kQuadCandidates = 81;
// Candidate k of the order a + 8b + 64c + 512d.
CQuadCandidate QuadCandidate(int k);
// The calibration pattern's texel at row r, column c: white or opaque black.
uint32_t QuadPatternTexel(int row, int column);
// Where cell k (0 .. 161) is drawn.
void QuadCell(int k, int* x, int* y);

// At the start of a world frame while autoAdjustPending: draws every candidate twice, reads the
// frame back and keeps the best of each filter's pass. A refused frame postpones it.
void CalibrateQuadAdjustments();
