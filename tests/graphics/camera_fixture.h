// A fake world for the camera tests and benchmarks: one slot with an area, a margin, limits and
// a ground grid, and followable objects.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object_base.h"
#include "graphics/camera.h"
#include "graphics/camera_world.h"
#include "graphics/renderer_ops.h"

namespace vt_test {

// An object a camera can follow.
class CFollowedObject : public CPersistentObject {
 public:
  int x = 0, y = 0;  // 1/256 map units
  uint8_t heading = 0;
  int visible = 1;
};

class CFakeCameraWorld : public CCameraWorld {
 public:
  CFakeCameraWorld() : ground(256 * 256, 0) {}

  CWorld* SelectSlotWorld(int slot) override {
    ++selects;
    return reinterpret_cast<CWorld*>(static_cast<intptr_t>(0x1000 + slot));
  }
  void RestoreCurrentWorld(CWorld*) override { ++restores; }
  int HasWorld(int slot) override { return slot == 0; }
  CCameraArea GetArea(int) override { return area; }
  int GetMargin(int) override { return margin; }
  CCameraArea GetVisibleLimits(int) override { return visible; }
  int GetVisibleOverride(CCameraArea* out) override {
    if (overrideOn) *out = overrideArea;
    return overrideOn;
  }
  int GroundSample(int x, int y) override {
    if (x < 0 || x > 255 || y < 0 || y > 255) ++outsideReads;
    if (x < area.minX || x >= area.maxX || y < area.minY || y >= area.maxY) ++outsideReads;
    return ground[(y & 255) * 256 + (x & 255)];
  }
  uint32_t GetObjectFlags(CPersistentObject* object) override { return object->GetFlags(); }
  void GetObjectPosition(CPersistentObject* object, int* x, int* y) override {
    *x = static_cast<CFollowedObject*>(object)->x;
    *y = static_cast<CFollowedObject*>(object)->y;
  }
  uint8_t GetObjectHeading(CPersistentObject* object) override {
    return static_cast<CFollowedObject*>(object)->heading;
  }
  int IsObjectVisible(CPersistentObject* object) override { return static_cast<CFollowedObject*>(object)->visible; }

  // Samples in 1/256 units over the cells x0..x1-1, y0..y1-1.
  void Raise(int x0, int y0, int x1, int y1, int sample) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ground[y * 256 + x] = sample;
  }

  CCameraArea area{0, 0, 64, 64};
  int margin = 0;
  CCameraArea visible{0, 0, 0, 0};
  int overrideOn = 0;
  CCameraArea overrideArea{0, 0, 0, 0};
  std::vector<int> ground;
  int outsideReads = 0;
  int selects = 0, restores = 0;
};

// The camera settings as the program starts, the arrays emptied, the fake installed; undone on
// destruction.
class CCameraScope {
 public:
  CCameraScope() : saved(RendererOps) {
    InstallCameraWorld(&world);
    ResetCameras();
    camerasEnabled = 1;
    useWorldMargin = usePitchLimits = 1;
    maxPitch = 1.0f, minPitch = 0.34f;
    maxDistance = 30.0f, minDistance = 7.0f, maxDistanceOverride = 0.0f;
    previewMode = 0;
    viewMirror = 1.0f;
    earOffset = -15.0f;
  }
  ~CCameraScope() {
    ReleaseCameraTargets();
    ResetCameras();
    InstallCameraWorld(nullptr);
    RendererOps = saved;
  }
  CCameraScope(const CCameraScope&) = delete;
  CCameraScope& operator=(const CCameraScope&) = delete;

  // A camera in slot 0 at (32, 32), distance 20, heading 0, pitch 1.0, at rest on the ground.
  CCamera* AddWorldCamera(int slot = 0) {
    int index = AddCamera();
    CCamera* camera = &CameraArray[index];
    camera->worldSlot = slot;
    camera->resetHeight = 1;
    camera->fixedHeight = -1.0f;
    camera->focalFactor = 2.5f;
    PlaceCamera(camera, 32, 32, 20, 0, 1.0f, 1);
    return &CameraArray[index];
  }

  // The same camera shown by preset 0, the only preset.
  CCamera* AddPresetCamera() {
    CCamera* camera = AddWorldCamera();
    CameraPresetArray.SetSize(1);
    CameraPresetArray[0].cameraIndex = static_cast<int>(camera - CameraArray.GetData());
    return camera;
  }

  CRendererOps saved;
  CFakeCameraWorld world;
};

}  // namespace vt_test
