// The screen indicators over the collected objects: corner brackets in the side's colour, the
// group number and the health bar, by the type's flags, selection, the cursor and recent hits.
#pragma once

#include <cstdint>

class CMapObject;

// The object passes of the world frame (the frame's pass functions forward here).
namespace object_passes {

// Indicator bits of the type record's flags word.
enum : uint32_t {
  kIndicatorBracketsPicked = 0x100,
  kIndicatorNumberPicked = 0x200,
  kIndicatorBracketsHit = 0x400,
  kIndicatorNumberHit = 0x800,
  kIndicatorBracketsAlways = 0x1000,  // hostile objects only
  kIndicatorNumberAlways = 0x2000,
};
// The type record cell that holds the flags word.
constexpr int kIndicatorFlagsCell = 3;
// Game ticks after a hit during which the hit indicators show.
constexpr uint32_t kRecentHitTicks = 60;

// For each object of the mesh list; `picked` is the object under the cursor (may be null).
void DrawObjectIndicators(const CMapObject* picked);
// Draws one object's indicators when show or hostile is set.
void DrawObjectIndicator(const CMapObject* object, int strongLook, int hostile, int show, int brackets,
                         int numberAndBar);

}  // namespace object_passes
