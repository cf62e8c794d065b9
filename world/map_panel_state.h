// What the map panel keeps for the run: its textures, two lists, an ordered list and two groups
// of four values. The game flow fills it; the world module holds it and releases it at exit.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/stream.h"
#include "world/sorted_array.h"

class CTexture;

// An entry of the ordered list: its first dword orders it, compared unsigned.
struct CMapPanelEntry {
  int32_t first = 0;
  int32_t second = 0;

  void Load(CStream& stream) {
    stream.ReadDword(first);
    stream.ReadDword(second);
  }
  void Save(CStream& stream) const {
    stream.WriteDword(static_cast<uint32_t>(first));
    stream.WriteDword(static_cast<uint32_t>(second));
  }
};

inline bool MapPanelEntryBefore(const CMapPanelEntry& a, const CMapPanelEntry& b) {
  return static_cast<uint32_t>(a.first) < static_cast<uint32_t>(b.first);
}

class CMapPanelEntryList : public CSortedArray<CMapPanelEntry, &CMapPanelEntry::first> {
 public:
  CMapPanelEntryList() : CSortedArray(MapPanelEntryBefore) {}
};

struct CMapPanelState {
  CTexture* textures[3] = {};  // counted
  CGrowableArray<uint32_t> lists[2];
  CMapPanelEntryList entries;
  uint32_t values[2][4] = {};
};

extern CMapPanelState MapPanelState;

// Releases the textures through the world services and frees the lists (the clean-up at exit).
void ReleaseMapPanelState();
