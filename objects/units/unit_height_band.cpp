// The unit's height band: the slots it covers and the slots it reserves in the cells' height
// masks for its own cell and its queued route.
#include <algorithm>

#include "objects/movement/height_slots.h"
#include "objects/units/unit.h"
#include "world/grid_moves.h"

namespace {

int LowSlot(uint64_t pair) { return static_cast<int>(pair & 15) - 1; }
int HighSlot(uint64_t pair) { return static_cast<int>((pair >> 4) & 15) - 1; }

}  // namespace

int CUnit::IsInHeightBand(int slot) const {
  int kind = MovementClass();
  if (kind < 3 || kind > 5 || heightBand == 0) return 0;
  if (heightBand <= 15) return slot >= 0 && slot < static_cast<int>(heightBand) ? 1 : 0;
  int a = LowSlot(heightBand), b = HighSlot(heightBand);
  return slot >= std::min(a, b) - 1 && slot <= std::max(a, b) + 1 ? 1 : 0;
}

void CUnit::ReleaseRouteHeightSlots(int cellX, int cellY, int clearance) {
  for (int k = 1; k < 8 && (heightBand >> (8 * k)) != 0; ++k) {
    int direction = static_cast<int>((routeQueue >> (3 * (k - 1))) & 7);
    cellX += kMoveDx[direction];
    cellY += kMoveDy[direction];
    uint64_t pair = (heightBand >> (8 * k)) & 0xFF;
    ::WriteHeightSlots(0, cellX, cellY, LowSlot(pair), HighSlot(pair), clearance);
  }
  heightBand &= 0xFF;
}

void CUnit::WriteHeightSlots(int set) {
  if (!(heightBand & 0xFF)) return;
  ::WriteHeightSlots(set, x >> 8, y >> 8, LowSlot(heightBand), HighSlot(heightBand), GetHeightClearance());
}

void CUnit::ReleaseAllHeightSlots() {
  ReleaseRouteHeightSlots(x >> 8, y >> 8, GetHeightClearance());
  WriteHeightSlots(0);
}
