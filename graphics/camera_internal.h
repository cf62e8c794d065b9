// Helpers the camera sources share: the keep rule of arguments, angles and the angle terms.
#pragma once

#include <cmath>

#include "graphics/camera.h"

constexpr float kFullTurn = 6.28318f;

// A negative or non-finite argument keeps the camera's value.
inline bool KeepsValue(float value) { return !(value >= 0) || !std::isfinite(value); }
// Headings may be negative (they are wrapped), so only the callers' -1 and non-finite values keep.
inline bool KeepsHeading(float value) { return value == -1.0f || !std::isfinite(value); }

// Each kept argument replaced by the camera's value; the pitch kept is the one the caller names.
inline void KeepCameraValues(const CCamera& camera, float keptPitch, float* x, float* y, float* d, float* h, float* p) {
  if (KeepsValue(*x)) *x = camera.x;
  if (KeepsValue(*y)) *y = camera.y;
  if (KeepsValue(*d)) *d = camera.distance;
  if (KeepsHeading(*h)) *h = camera.heading;
  if (KeepsValue(*p)) *p = keptPitch;
}

// 256 steps per turn: (int)(radians x 40.7437) & 0xff, for any finite value.
int CameraAngleStep(float radians);
// A heading beyond +-1000 radians reduced by whole turns, so the wrap loops end quickly.
float ReduceHeading(float h);
// The angle with its step and its four terms.
void SetCameraHeading(CCamera* camera, float h);
void SetCameraPitch(CCamera* camera, float p);
