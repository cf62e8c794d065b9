// The installed back ends and the start-up's enumeration.
#include "graphics/back_end.h"

namespace {

// Keeps the installed back ends in a table indexed directly by device type, where entry 0 stays
// null, and passes the start-up's enumeration to the configured one.
CGraphicsBackEnd* g_backEnds[4] = {};

}  // namespace

bool IsBackEndType(int deviceType) { return deviceType >= eDeviceOpenGL && deviceType <= eDeviceDirect3D; }

void SetGraphicsBackEnd(int deviceType, CGraphicsBackEnd* backEnd) {
  if (IsBackEndType(deviceType)) g_backEnds[deviceType] = backEnd;
}

CGraphicsBackEnd* GetGraphicsBackEnd(int deviceType) {
  return IsBackEndType(deviceType) ? g_backEnds[deviceType] : nullptr;
}

int EnumerateConfiguredDevices(pal::Window* window) {
  EnumerateMonitors();
  OpenEnumerationSettings();
  int type = ReadRendererType();
  // With no back end for the type, no devices are listed, but the type is still returned.
  if (CGraphicsBackEnd* backEnd = GetGraphicsBackEnd(type)) backEnd->EnumerateDevices(window);
  return type;
}
