// The scene tests' camera.
#include "tests/support/fake_camera.h"

#include "graphics/camera.h"
#include "graphics/device_open.h"
#include "graphics/renderer_ops.h"

namespace vt_test {

// Fills camera 0 and preset 0, copies both into the current view, then refreshes the projection.
// An existing camera or preset array keeps its size, since each is grown only when empty.
// OpenFakeScreen sets the screen size, and RemoveFakeCamera empties both arrays again.
void PlaceFakeCamera(float x, float y, float heading, float pitch, float distance, float height, float focalFactor,
                     float halfExtent) {
  if (CameraArray.GetSize() < 1) SetCameraCount(1);
  if (CameraPresetArray.GetSize() < 1) CameraPresetArray.SetSize(1);
  CCamera& camera = CameraArray[0];
  int underground = camera.underground;
  camera = CCamera{};
  // The underground flag outlives the reset to a blank record, so a value already set on camera 0
  // stays in force.
  camera.underground = underground;
  camera.worldSlot = -1;
  camera.fixedHeight = height;
  camera.focalFactor = focalFactor;
  camera.depthScale = 1.0f;
  PlaceCamera(&camera, x, y, distance, heading, pitch, 1);
  CCameraPreset& preset = CameraPresetArray[0];
  preset.cameraIndex = 0;
  preset.valid = 1;
  preset.aspect = halfExtent;
  preset.widthFraction = 1.0f;
  currentPresetIndex = 0;
  currentPreset = preset;
  CopyCameraRecord(&currentCamera, &camera);
  // Only a zero x scale is replaced, and then on both axes; other scales stay.
  if (RendererOps.projScaleX == 0) RendererOps.projScaleX = RendererOps.projScaleY = 1.0f;
  UpdateProjection();
}

void OpenFakeScreen(int width, int height) {
  RendererOps.deviceOpen = 1;
  RendererOps.screenWidth = width;
  RendererOps.screenHeight = height;
  RendererOps.screenWidthF = static_cast<float>(width);
  RendererOps.screenHeightF = static_cast<float>(height);
  autoAdjustPending = 0;
}

void RemoveFakeCamera() {
  CCamera none{};
  // The current camera is a copy, so emptying the array alone would leave the old view in it.
  CopyCameraRecord(&currentCamera, &none);
  SetCameraCount(0);
  CameraPresetArray.SetSize(0, -1, 1);
  currentPresetIndex = 0;
}

}  // namespace vt_test
