// The Direct3D back end behind the graphics layer's back-end interface.
#include "graphics/d3d8/d3d_back_end.h"

#include "graphics/back_end.h"
#include "graphics/d3d8/d3d_device.h"
#include "graphics/d3d8/d3d_enumeration.h"

namespace {

class CDirect3DBackEnd : public CGraphicsBackEnd {
 public:
  // The start-up makes the Direct3D object before and releases it after.
  void EnumerateDevices(pal::Window*) override { EnumerateDirect3DDevices(); }

  int OpenDevice(CDeviceEntry* entry, pal::Window* window) override {
    auto* d3dEntry = dynamic_cast<CD3DDeviceEntry*>(entry);
    return d3dEntry ? OpenDirect3DDevice(d3dEntry, window) : 0;
  }

  int CloseDevice(int restoreWindow) override {
    CloseDirect3DDevice(restoreWindow);
    return 1;
  }
};

CDirect3DBackEnd g_backEnd;

}  // namespace

void InstallDirect3DBackEnd() { SetGraphicsBackEnd(eDeviceDirect3D, &g_backEnd); }
