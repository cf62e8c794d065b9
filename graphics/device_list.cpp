// The device list, the monitor list and the readers of "Graphics\Default".
#include "graphics/device_list.h"

#include <cstring>
#include <string>

#include "core/name_hash.h"

// Holds the lists of rendering devices and monitors, and matches the stored graphics configuration
// against the devices. Entries and their mode chains have to be in the device list before
// ReadGraphicsSettings runs, because it searches them by name and then by mode. A match is
// recorded in the entry itself as its chosen mode and full-screen flag, and the returned index is
// what names the entry afterwards. Settings are looked up in the key's write root and its read
// root.
CRefArray<CDeviceEntry> DeviceList;
CGrowableArray<MonitorRecord> MonitorList;

namespace {

// "Renderer" is read into a buffer of 260 bytes; a longer name cannot be read.
constexpr size_t kMaxRendererName = 259;

void CopyRect(const pal::Rect& rect, int32_t* out) {
  out[0] = rect.left;
  out[1] = rect.top;
  out[2] = rect.right;
  out[3] = rect.bottom;
}

bool QueryRendererName(const pal::RegKey& key, std::string* name) {
  return key.QueryString("Renderer", name) && name->size() <= kMaxRendererName;
}

// Tries the write root, then the read root. A name that is too long counts as unreadable but may
// already be in the string, hence the clear() when both fail.
CNarrowStr ReadRendererName(const CSettingsKey& key) {
  std::string name;
  if (!QueryRendererName(key.WriteKey(), &name) && !QueryRendererName(key.ReadKey(), &name)) name.clear();
  return CNarrowStr(name.data(), static_cast<int>(name.size()));
}

// 1 when every name is listed; the first one missing ends the test.
int AllValuesListed(const CSettingsKey& key, const char* const* names, int count) {
  for (int i = 0; i < count; ++i) {
    if (!SettingsValueListed(key, names[i])) return 0;
  }
  return 1;
}

// "RendererType" must stay last: ReadGraphicsSettings passes a count of 5 to leave it out,
// ReadRendererType passes 6.
constexpr const char* kModeValues[] = {"Renderer", "Width",       "Height",
                                       "BitDepth", "RefreshRate", "RendererType"};

}  // namespace

// The caller must not release the mode afterwards. The chain is walked to its end, so modes keep
// the order in which they were added.
void CDeviceEntry::AppendMode(CDisplayMode* mode) {
  if (!modes) {
    modes.Assign(mode);
    return;
  }
  CDisplayMode* last = modes.GetHeldObject();
  while (last->next) last = last->next.GetHeldObject();
  last->next.Assign(mode);
}

int CDeviceEntry::GetModeCount() const {
  int count = 0;
  for (CDisplayMode* mode = modes.GetHeldObject(); mode; mode = mode->next.GetHeldObject()) ++count;
  return count;
}

void AppendDeviceEntry(CDeviceEntry* entry) {
  entry->AddRef();
  DeviceList.Add(entry);
}

void EnumerateMonitors() { FillMonitorList(pal::ListDisplays()); }

void FillMonitorList(const std::vector<pal::DisplayInfo>& displays) {
  MonitorList.SetSize(0, -1, 1);
  for (const pal::DisplayInfo& display : displays) {
    // Zeroed first, because strncpy below copies at most 31 characters and adds no terminator to a
    // longer name; the last byte stays 0.
    MonitorRecord record{};
    record.handle = display.handle;
    CopyRect(display.bounds, record.monitorRect);
    CopyRect(display.workArea, record.workRect);
    record.flags = display.primary ? kMonitorPrimary : 0;
    strncpy(record.deviceName, display.name.c_str(), sizeof(record.deviceName) - 1);
    MonitorList.Add(record);
  }
}

// The index holds only until the monitor list is filled again.
int FindMonitor(pal::DisplayHandle handle) {
  for (int i = 0; i < MonitorList.GetSize(); ++i) {
    if (MonitorList[i].handle == handle) return i;
  }
  return -1;
}

CSettingsKey OpenEnumerationSettings() { return CSettingsKey(kGraphicsEnumerationKey); }

int SettingsValueListed(const CSettingsKey& key, const char* name) {
  std::string listed;
  for (uint32_t index = 0;; ++index) {
    if (!key.WriteKey().EnumValue(index, &listed) && !key.ReadKey().EnumValue(index, &listed)) return 0;
    if (StrEqualsNoCase(CNarrowStr(listed.c_str()), name)) return 1;
  }
}

int ReadRendererType() {
  CSettingsKey key(kGraphicsDefaultKey);
  if (!AllValuesListed(key, kModeValues, 6)) return -1;
  // The fallback reads as -1 once signed, the same answer as for a missing value.
  return static_cast<int32_t>(key.ReadDword("RendererType", 0xFFFFFFFFu));
}

int ReadGraphicsSettings() {
  CSettingsKey key(kGraphicsDefaultKey);
  if (!AllValuesListed(key, kModeValues, 5)) return -1;
  CNarrowStr renderer = ReadRendererName(key);
  for (int index = 0; index < DeviceList.GetSize(); ++index) {
    CDeviceEntry* entry = DeviceList[index];
    if (!entry) break;
    // Names may repeat: an entry with the right name but no matching mode does not end the search.
    if (!StrEqualsNoCase(entry->name, renderer.c_str())) continue;
    int32_t width = static_cast<int32_t>(key.ReadDword("Width", 640));
    int32_t height = static_cast<int32_t>(key.ReadDword("Height", 480));
    int32_t bitDepth = static_cast<int32_t>(key.ReadDword("BitDepth", 16));
    int32_t refreshRate = static_cast<int32_t>(key.ReadDword("RefreshRate", 0));
    for (CDisplayMode* mode = entry->modes.GetHeldObject(); mode; mode = mode->next.GetHeldObject()) {
      if (mode->width != width || mode->height != height || mode->bitDepth != bitDepth ||
          mode->refreshRate != refreshRate)
        continue;
      // chosenMode takes over a reference while the chain keeps its own, so one is added here;
      // without it the mode would be released twice.
      mode->AddRef();
      entry->chosenMode.Assign(mode);
      // "FullScreen" is not among the required values; when absent it counts as 0.
      entry->fullScreen = static_cast<int32_t>(key.ReadDword("FullScreen", 0));
      return index;
    }
  }
  return -1;
}
