// The device list with its display modes, the monitor list, and the readers of the configured
// device in "Graphics\Default".
#pragma once

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/ref_ptr.h"
#include "core/settings.h"
#include "core/str.h"
#include "platform/display.h"

// The back ends by device type.
enum EDeviceType : int32_t {
  eDeviceNone = 0,
  eDeviceOpenGL = 1,
  eDeviceGlide = 2,
  eDeviceDirect3D = 3,
};

// One display mode of a device entry, a link of the entry's chain. Releasing the first mode of a
// chain releases the whole chain, link by link.
class CDisplayMode : public CRefCounted {
 public:
  ~CDisplayMode() override = default;

  int32_t width;
  int32_t height;
  int32_t bitDepth;     // 16, 24 or 32
  int32_t refreshRate;  // Hz; 0 the device's default
  CRefPtr<CDisplayMode> next;
};

// One rendering device; a back end's entry type adds its own fields.
class CDeviceEntry : public CRefCounted {
 public:
  // Members go in reverse order: the chosen mode, the modes, then the name.
  ~CDeviceEntry() override = default;

  // Puts the mode at the end of the chain, taking over the caller's reference.
  void AppendMode(CDisplayMode* mode);
  int GetModeCount() const;

  CNarrowStr name;  // shown to the user, stored as "Renderer"
  int32_t type;     // EDeviceType
  CRefPtr<CDisplayMode> modes;
  CRefPtr<CDisplayMode> chosenMode;
  int32_t fullScreen;
  pal::DisplayHandle monitor;  // 0 when the back end does not tell
};

// The entries in enumeration order; an entry's index is how the start-up and the device open
// name it.
extern CRefArray<CDeviceEntry> DeviceList;

// Appends the entry; the list takes a reference of its own.
void AppendDeviceEntry(CDeviceEntry* entry);

// One monitor as the system reports it.
struct MonitorRecord {
  pal::DisplayHandle handle;
  int32_t monitorRect[4];  // left, top, right, bottom in desktop coordinates
  int32_t workRect[4];
  uint32_t flags;  // bit 0: the primary monitor
  char deviceName[32];
};
static_assert(sizeof(MonitorRecord) == 72);

constexpr uint32_t kMonitorPrimary = 0x1;

extern CGrowableArray<MonitorRecord> MonitorList;

// Empties the monitor list, then fills it with the displays of the desktop, in their order.
void EnumerateMonitors();
// Empties the monitor list and fills it with these displays.
void FillMonitorList(const std::vector<pal::DisplayInfo>& displays);
// Index of the first monitor with the handle; -1 when none has it.
int FindMonitor(pal::DisplayHandle handle);

// The key of the configured device, below the settings roots.
constexpr char kGraphicsDefaultKey[] = "Graphics\\Default";
// The key whose switches the back ends' enumerations read.
constexpr char kGraphicsEnumerationKey[] = "Graphics\\Enumeration";

// Opens "Graphics\Enumeration" under both roots, created in the write root when absent.
CSettingsKey OpenEnumerationSettings();

// 1 when an enumeration of the key's value names finds the name, without regard to case. Index
// i takes the write root's name at i, or the read root's only where the write root has none; the
// walk stops at the first index where neither has one.
int SettingsValueListed(const CSettingsKey& key, const char* name);

// "RendererType" when "Renderer", "Width", "Height", "BitDepth", "RefreshRate" and
// "RendererType" all exist under "Graphics\Default"; else -1.
int ReadRendererType();

// Index of the first entry named "Renderer" with the stored mode, made its chosen mode, with its
// full-screen flag from "FullScreen"; -1 when the configuration is missing or matches nothing.
int ReadGraphicsSettings();
