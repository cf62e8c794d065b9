// The Glide boards and their display modes in the device list.
#include <cstdio>
#include <vector>

#include "graphics/glide/glide_device.h"
#include "graphics/glide_binding.h"

using namespace pal::glide;

namespace {

// Lists the installed Glide boards as device entries with the modes each can open.
// EnumerateGlideDevices binds the library only for the length of the listing, and AddModes turns
// each board's resolution records into display modes by way of kListedModes. A later open binds
// the library again.
constexpr char kLibrary[] = "glide3x.dll";
// More records than any board reports; a library that answers more is not believed.
constexpr int32_t kMaxResolutionRecords = 4096;

struct ListedMode {
  int32_t width, height;
  GrScreenResolution_t code;
  bool isDefault;
};

constexpr ListedMode kListedModes[] = {
    {640, 480, GR_RESOLUTION_640x480, true},     {800, 600, GR_RESOLUTION_800x600, false},
    {1024, 768, GR_RESOLUTION_1024x768, false},  {1280, 1024, GR_RESOLUTION_1280x1024, false},
    {1600, 1200, GR_RESOLUTION_1600x1200, false},
};

const ListedMode* FindListedMode(int32_t code) {
  for (const ListedMode& mode : kListedModes)
    if (static_cast<int32_t>(mode.code) == code) return &mode;
  return nullptr;
}

// The same limits as the query, tested on each record as well. The last test guarantees that
// AddModes finds a row for every record it keeps.
bool Usable(const GrResolution& record) {
  return record.colorBuffers >= 2 && record.auxBuffers >= 1 && record.refresh == GR_REFRESH_60Hz &&
         FindListedMode(record.resolution) != nullptr;
}

void AddModes(CGlideDeviceEntry* entry) {
  const GrResolution query{GR_QUERY_ANY, GR_REFRESH_60Hz, 2, 1};
  // With no output array the call only returns the number of records; the second call fetches
  // them.
  int32_t count = ::grQueryResolutions(&query, nullptr);
  if (count <= 0) return;
  if (count > kMaxResolutionRecords) count = kMaxResolutionRecords;
  std::vector<GrResolution> records(static_cast<size_t>(count));
  ::grQueryResolutions(&query, records.data());
  for (const GrResolution& record : records) {
    if (!Usable(record)) continue;
    const ListedMode* listed = FindListedMode(record.resolution);
    auto* mode = new CGlideDisplayMode;
    mode->width = listed->width;
    mode->height = listed->height;
    mode->bitDepth = 16;
    mode->refreshRate = 0;
    mode->resolutionCode = static_cast<int32_t>(listed->code);
    // Only 640 x 480 is preselected. A board that does not report it keeps its other modes but
    // gets no chosen mode here, and OpenGlideDevice refuses an entry without one.
    if (listed->isDefault) {
      mode->AddRef();
      entry->chosenMode.Assign(mode);
    }
    entry->AppendMode(mode);
  }
}

}  // namespace

void EnumerateGlideDevices() {
  CSettingsKey key = OpenEnumerationSettings();
  uint32_t listed = key.ReadDword("Glide", 1);
  key.Close();
  // The setting is tested first, so a disabled listing never loads the library.
  if (!listed || !BindGlide(kLibrary)) return;
  int32_t boards = 0;
  if (!::grGet(GR_NUM_BOARDS, 4, &boards) || boards <= 0) {
    // Glide is not initialised yet at this point, so unbinding is the whole clean-up.
    UnbindGlide();
    return;
  }
  ::grGlideInit();
  for (int32_t board = 0; board < boards; ++board) {
    auto* entry = new CGlideDeviceEntry;
    entry->type = eDeviceGlide;
    char name[32];
    snprintf(name, sizeof name, "Glide %d", board);
    entry->name = name;
    entry->boardIndex = board;
    entry->glideVersion = 3;
    AddModes(entry);
    // A board without a usable mode is not listed; the release below then drops this function's
    // reference to its entry.
    if (entry->GetModeCount() > 0) AppendDeviceEntry(entry);
    ReleaseRefCounted(entry);
  }
  ::grGlideShutdown();
  UnbindGlide();
}
