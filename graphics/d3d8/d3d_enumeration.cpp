// The Direct3D device entries.
#include "graphics/d3d8/d3d_enumeration.h"

#include <string>

#include "core/settings.h"
#include "graphics/backends/display_mode.h"
#include "graphics/d3d8/d3d_device.h"

using namespace pal::d3d;

namespace {

// Builds a device entry for each adapter and device kind that the settings allow and the adapter's
// caps query accepts. EnumerateDirect3DDevices reads the switches and walks the adapters, AddEntry
// fills a new entry and hands it to the device list, and AddModes gives that entry its display
// modes, with FormatBitDepth turning away unsuitable formats. All of it works through the shared
// Direct3DObject, so the walk is not started without it.
void AddModes(CD3DDeviceEntry* entry, uint32_t adapter) {
  uint32_t count = Direct3DObject->GetAdapterModeCount(adapter);
  for (uint32_t i = 0; i < count; ++i) {
    DisplayMode m;
    if (!D3DOk(Direct3DObject->EnumAdapterModes(adapter, i, &m))) continue;
    int depth = FormatBitDepth(m.format);
    // A 24-bit format and an unknown one, which has depth 0, both fail here: 1024 x 768 in format
    // 23 is kept as 16-bit, the same size in format 20 is dropped.
    if (m.width < 640 || m.height < 480 || (depth != 16 && depth != 32)) continue;
    CDisplayMode* mode = new CDisplayMode;
    mode->width = static_cast<int32_t>(m.width);
    mode->height = static_cast<int32_t>(m.height);
    mode->bitDepth = depth;
    mode->refreshRate = static_cast<int32_t>(m.refreshRate);
    entry->AppendMode(mode);
    // The first mode that passes becomes the chosen one, so the adapter's own order decides it.
    // The entry then refers to that mode twice, hence the added reference.
    if (!entry->chosenMode) {
      mode->AddRef();
      entry->chosenMode.Assign(mode);
    }
  }
}

void AddEntry(uint32_t adapter, const std::string& name, uint32_t kind) {
  CD3DDeviceEntry* entry = new CD3DDeviceEntry;
  entry->type = eDeviceDirect3D;
  entry->name = CNarrowStr(name.c_str());
  entry->adapterIndex = static_cast<int32_t>(adapter);
  entry->deviceKind = static_cast<int32_t>(kind);
  entry->monitor = Direct3DObject->GetAdapterMonitor(adapter);
  AddModes(entry, adapter);
  AppendDeviceEntry(entry);
  entry->Release();
}

}  // namespace

int FormatBitDepth(uint32_t format) {
  switch (format) {
    case 21:
    case 22:  // A8R8G8B8, X8R8G8B8
    case 62:
    case 63:
    case 64:
    case 65:  // X8L8V8U8, Q8W8V8U8, V16U16, W11V11U10
    case 71:
    case 75:
    case 77:
    case 79:  // D32, D24S8, D24X8, D24X4S4
      return 32;
    case 20:  // R8G8B8
      return 24;
    case 23:
    case 24:
    case 25:
    case 26:
    case 29:
    case 30:  // R5G6B5 ... X4R4G4B4
    case 40:
    case 51:
    case 60:
    case 61:  // A8P8, A8L8, V8U8, L6V5U5
    case 70:
    case 73:
    case 80:  // D16_LOCKABLE, D15S1, D16
      return 16;
    case 27:
    case 28:
    case 41:
    case 50:
    case 52:  // R3G3B2, A8, P8, L8, A4L4
      return 8;
    default: return 0;
  }
}

void EnumerateDirect3DDevices() {
  CSettingsKey key = OpenEnumerationSettings();
  uint32_t listed = key.ReadDword(kDirect3DSwitch, 1);
  uint32_t software = key.ReadDword(kDirect3DSoftwareSwitch, 0);
  uint32_t hardware = key.ReadDword(kDirect3DHardwareSwitch, 1);
  key.Close();
  if (!listed || !Direct3DObject) return;
  uint32_t adapters = Direct3DObject->GetAdapterCount();
  for (uint32_t a = 0; a < adapters; ++a) {
    AdapterIdentifier id;
    D3DCall(Direct3DObject->GetAdapterIdentifier(a, 0, &id));
    Caps caps;
    // With the switch off the query is not made; only its success counts, the caps are not read.
    if (software && D3DOk(Direct3DObject->GetDeviceCaps(a, kDeviceRef, &caps)))
      AddEntry(a, id.description + "(Software)", kDeviceRef);
    if (hardware && D3DOk(Direct3DObject->GetDeviceCaps(a, kDeviceHal, &caps)))
      AddEntry(a, id.description, kDeviceHal);
  }
}
