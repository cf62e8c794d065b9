// The current view of the cameras.
#include "graphics/camera.h"

#include <cmath>

CCameraPreset currentPreset;
CCamera currentCamera = [] {
  CCamera camera{};
  camera.fixedHeight = -1.0f;
  camera.distance = 10.0f;
  camera.height = 8.0f;
  return camera;
}();
int32_t currentPresetIndex;
float pickX = -10000.0f, pickY = -10000.0f;
Matrix4 viewMatrix;
float viewFocal;

void GetEyePosition(float* x, float* y, float* z) {
  const CCamera& c = currentCamera;
  float sinPitch = sinf(c.pitch);
  *x = c.x - sinf(c.heading) * sinPitch * c.distance;
  *y = c.y + cosf(c.heading) * sinPitch * c.distance;
  *z = c.height + cosf(c.pitch) * c.distance;
}
