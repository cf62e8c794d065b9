// The start-up's calls into the graphics layer, and the world's view of the object models over
// the graphics layer's model cache.
#include "app/graphics_startup.h"

#include <algorithm>

#include "app/startup_services.h"
#include "graphics/backends/display_mode.h"
#include "graphics/camera.h"
#include "graphics/d3d8/d3d_device.h"
#include "graphics/jpeg_binding.h"
#include "graphics/object_model.h"
#include "graphics/texture.h"
#include "world/object_services.h"
#include "world/position.h"

namespace {

// The leading :: on each call is needed: without it the name would find the member itself, which
// would then call itself without end.
class CProgramGraphicsStartup : public CGraphicsStartup {
 public:
  void BindJpegLibrary(const char* libraryName) override { ::BindJpegLibrary(libraryName); }
  void UnbindJpegLibrary() override { ::UnbindJpegLibrary(); }
  void LoadFixedTextures() override { ::LoadFixedTextures(); }
  void ReleaseFixedTextures() override { ::ReleaseFixedTextures(); }
  void ReleaseAllObjectModels() override { ::ReleaseAllObjectModels(); }
  void PurgeTextures() override { ::PurgeTextures(); }
  void ResetCameras() override { ::ResetCameras(); }
  void ReleaseCameraTargets() override { ::ReleaseCameraTargets(); }
};

// The casts keep the 16-bit pattern of a negative offset, so -5 goes in as 65531. The result is
// always 1, which lets the callers return it directly as their success value.
int CopyOffset(const int16_t turned[3], CPosition* out) {
  out->x = static_cast<uint16_t>(turned[0]);
  out->y = static_cast<uint16_t>(turned[1]);
  out->z = static_cast<uint16_t>(turned[2]);
  return 1;
}

// Channel 0 of the frame counts loops, channel 1 plays once; the mount bytes are the point's heading and
// angle.
class CGraphicsModelServices : public CModelServices {
 public:
  CObjectModel* GetObjectModel(const char* name) override { return ::GetObjectModel(name); }
  void ReleaseObjectModel(CObjectModel* model) override {
    if (model) ::ReleaseObjectModel(model);
  }
  int RotateAttachPoint(const CObjectModel* model, int index, uint8_t heading, CPosition* out) override {
    int16_t turned[3];
    // On a null model or a failed rotation the result is 0 and out is left unwritten, so the
    // caller must test the result before using the position.
    return model && ::RotateAttachPoint(model, index, heading, turned) ? CopyOffset(turned, out) : 0;
  }
  // A quarter turn is the heading 64 x quarter.
  int RotateAttachPointQuarter(const CObjectModel* model, int index, int quarter, CPosition* out) override {
    int16_t turned[3];
    // The mask wraps the quarter into 0 to 3 before scaling: 5 becomes 1 and gives heading 64, and
    // -1 becomes 3 and gives 192.
    return model && ::RotateAttachPointQuarter(model, index, (quarter & 3) * 64, turned)
               ? CopyOffset(turned, out)
               : 0;
  }
  int GetLoopFrameCount(const CObjectModel* model) override { return GetChannelFrameCount(model, 0); }
  int GetOneShotFrameCount(const CObjectModel* model) override { return GetChannelFrameCount(model, 1); }
  int GetChannelFrameCount(const CObjectModel* model, int channel) override {
    // The model and the range are tested before the array is read; a bad channel counts as having
    // 0 frames.
    return model && channel >= 0 && channel < 4 ? model->frameCounts[channel] : 0;
  }
  uint32_t GetFootprint(const CObjectModel* model, int sector) override {
    return model && sector >= 0 && sector < 4 ? static_cast<uint32_t>(model->footprintWords[sector]) : 0;
  }
  uint64_t GetLinkMask(const CObjectModel* model, int sector) override {
    return model && sector >= 0 && sector < 4 ? model->footprintSides[sector] : 0;
  }
  void GetBaseExtents(const CObjectModel* model, uint16_t extents[4]) override {
    // All four entries are written even without a model, so the caller's array never keeps old
    // values.
    for (int i = 0; i < 4; ++i) extents[i] = model ? static_cast<uint16_t>(model->extents[i]) : 0;
  }
  int GetModelHeight(const CObjectModel* model) override {
    // The same entry as the first of GetFootprintHeights, but without the clamp to 0 made there.
    return model ? model->collisionHeights[0] : 0;
  }
  // The box heights are already in the map's height unit (1/256 of a cell); a box below the
  // ground counts as 0.
  void GetFootprintHeights(const CObjectModel* model, uint16_t heights[16]) override {
    for (int i = 0; i < 16; ++i)
      heights[i] = model ? static_cast<uint16_t>(std::max<int>(0, model->collisionHeights[i])) : 0;
  }
  int GetMountAngles(const CObjectModel* model, int index, uint8_t* centre, uint8_t* halfArc) override {
    // A point not in use is marked in its x alone, so x has to be tested before heading and angle
    // mean anything. When 0 is returned, neither output has been written.
    if (!model || index < 0 || index >= kAttachPointCount || model->attachPoints[index].x == kUnusedPoint)
      return 0;
    *centre = model->attachPoints[index].heading;
    *halfArc = model->attachPoints[index].angle;
    return 1;
  }
};

// Lives as long as the program, so the pointer that InstallModelServices hands over stays valid
// until it is replaced.
CGraphicsModelServices g_modelServices;

class CProgramDirect3DStartup : public CDirect3DStartup {
 public:
  void CreateDirect3D() override {
    // Keeps an object that already exists, so a repeated call does not create a second one.
    if (!Direct3DObject) ::CreateDirect3D();
  }
  void ReleaseDirect3D() override { ::ReleaseDirect3D(); }
};

}  // namespace

CDirect3DStartup* ProgramDirect3DStartup() {
  // Made on first use and never deleted, so no destructor runs at exit and the pointer can still
  // be used during the program's shutdown.
  static CProgramDirect3DStartup* direct3D = new CProgramDirect3DStartup;
  return direct3D;
}

CGraphicsStartup* ProgramGraphicsStartup() {
  static CProgramGraphicsStartup* graphics = new CProgramGraphicsStartup;
  return graphics;
}

CModelServices& GraphicsModelServices() { return g_modelServices; }
void InstallModelServices() { SetModelServices(&g_modelServices); }
void RemoveModelServices() { SetModelServices(nullptr); }
