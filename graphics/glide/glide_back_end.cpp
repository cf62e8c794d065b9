// The Glide back end behind the graphics layer's back-end interface.
#include "graphics/glide/glide_back_end.h"

#include "graphics/back_end.h"
#include "graphics/glide/glide_device.h"

namespace {

class CGlideBackEnd : public CGraphicsBackEnd {
 public:
  void EnumerateDevices(pal::Window*) override { EnumerateGlideDevices(); }

  // Another back end's entry of type 2 cannot be opened here.
  int OpenDevice(CDeviceEntry* entry, pal::Window* window) override {
    auto* glideEntry = dynamic_cast<CGlideDeviceEntry*>(entry);
    return glideEntry ? OpenGlideDevice(glideEntry, window) : 0;
  }

  int CloseDevice(int restoreWindow) override {
    CloseGlideDevice(restoreWindow);
    return 1;
  }
};

CGlideBackEnd g_backEnd;

}  // namespace

void InstallGlideBackEnd() { SetGraphicsBackEnd(eDeviceGlide, &g_backEnd); }
