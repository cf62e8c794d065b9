// The back ends as the graphics layer sees them: one per device type, each installed by its own
// folder, and the start-up's enumeration of the configured one.
#pragma once

#include "graphics/device_list.h"

namespace pal {
class Window;
}

class CGraphicsBackEnd {
 public:
  virtual ~CGraphicsBackEnd() = default;
  // Appends the back end's entries, with their modes, to the device list.
  virtual void EnumerateDevices(pal::Window* window) = 0;
  // Opens the entry on the window and fills the renderer table; nonzero on success.
  virtual int OpenDevice(CDeviceEntry* entry, pal::Window* window) = 0;
  // Closes the open device; restoreWindow gives the window its windowed style back.
  virtual int CloseDevice(int restoreWindow) = 0;
};

// True for 1 OpenGL, 2 Glide and 3 Direct3D.
bool IsBackEndType(int deviceType);

// Installs the back end of a device type (1, 2 or 3); null removes it. A type without a back end
// lists no device and opens none, as when its library is missing.
void SetGraphicsBackEnd(int deviceType, CGraphicsBackEnd* backEnd);
CGraphicsBackEnd* GetGraphicsBackEnd(int deviceType);

// The start-up's device listing: the monitors, the key "Graphics\Enumeration" (created when
// absent), then the devices of the one back end that "RendererType" names. Returns that type,
// -1 when the configuration names none.
int EnumerateConfiguredDevices(pal::Window* window);
