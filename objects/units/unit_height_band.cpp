// The unit's height band: the slots it covers and the slots it reserves in the cells' height
// masks for its own cell and its queued route.
#include <algorithm>
#include <climits>

#include "objects/movement/height_slots.h"
#include "objects/units/unit.h"
#include "world/grid_moves.h"
#include "world/level_grid.h"
#include "world/map_object.h"

namespace {

int LowSlot(uint64_t pair) { return static_cast<int>(pair & 15) - 1; }
int HighSlot(uint64_t pair) { return static_cast<int>((pair >> 4) & 15) - 1; }

constexpr int kLanded = 8;

// The altitude of slot s - 1 over ground g (half z units) within level 0.
int SlotAltitude(int ground, int s) { return 2 * (ground + 32 * s) - 64; }

}  // namespace

// A single nibble n covers slots 0 to n - 1, so 5 covers 0 to 4. A pair covers the run between its
// two slots, widened by one on either side: 0x53 holds slots 2 and 4 and answers 1 for slots 1 to
// 5. The two may come in either order, since a climbing unit arrives low and leaves high.
int CUnit::IsInHeightBand(int slot) const {
  if (!IsAirUnit(*this) || heightBand == 0) return 0;
  if (heightBand <= 15) return slot >= 0 && slot < static_cast<int>(heightBand) ? 1 : 0;
  int a = LowSlot(heightBand), b = HighSlot(heightBand);
  return slot >= std::min(a, b) - 1 && slot <= std::max(a, b) + 1 ? 1 : 0;
}

// Finds the reserved cells again by walking the route from the given cell, so it has to run while
// routeQueue still matches the band: byte k belongs to the cell reached by route entry k - 1. The
// clearance must be the one the spans were reserved with.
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

void CUnit::RemarkFlightPath(bool underWay) {
  if (!underWay) heightBand &= 0xFF;
  WriteHeightSlots(1);
  int cellX = x >> 8, cellY = y >> 8;
  for (int k = 1; k < 8 && (heightBand >> (8 * k)) != 0; ++k) {
    int direction = static_cast<int>((routeQueue >> (3 * (k - 1))) & 7);
    cellX += kMoveDx[direction];
    cellY += kMoveDy[direction];
    uint64_t pair = (heightBand >> (8 * k)) & 0xFF;
    ::WriteHeightSlots(1, cellX, cellY, LowSlot(pair), HighSlot(pair), GetHeightClearance());
  }
}

// heightBand keeps its byte for the own cell; ChooseHoverStep zeroes it after this call, because
// NextSlotStep takes a zero band for a landed unit.
void CUnit::ReleaseAllHeightSlots() {
  ReleaseRouteHeightSlots(x >> 8, y >> 8, GetHeightClearance());
  WriteHeightSlots(0);
}

int CUnit::CountHoveringAtCentre(int cellX, int cellY) const {
  const uint16_t cx = static_cast<uint16_t>(cellX << 8 | 0x80), cy = static_cast<uint16_t>(cellY << 8 | 0x80);
  int count = 0;
  WalkSquareList(cellX >> 2, cellY >> 2, [&](CGameObject* entry) {
    auto* unit = dynamic_cast<CUnit*>(entry->GetQueryObject());
    if (unit && IsAirUnit(*unit) && unit->x == cx && unit->y == cy && unit->z < 8192 &&
        unit->heightBand != 0)
      ++count;
    return false;
  });
  return count;
}

// Returns the number of moves to a cell with room, 0 when the given cell will do, or INT_MAX with
// cellX and cellY unchanged. Called with depth 1 it looks at most six moves away, following one
// path rather than searching all around.
int CUnit::FindFreeHeightNeighbour(int depth, uint32_t queueLo, uint32_t queueHi, int* cellX, int* cellY,
                                   int strict) {
  if (depth < -5) return INT_MAX;
  int obstacle = ObstacleSlots(*cellX, *cellY);
  int crowd = IsGridCell(*cellX, *cellY) ? __builtin_popcount(CellOccupancyBits[*cellY][*cellX]) : 0;
  if ((!strict || crowd < 3) && obstacle + crowd < 13 - 3 * GetHeightClearance()) return 0;
  if (depth == 1) {
    // The one taken off is this unit, which counts itself when it hovers here. With an obstacle of
    // 4 slots, (4 + 2) / 3 is 2, so fewer than two others may hover here; over bare ground, fewer
    // than four.
    int k = IsAirUnit(*this) ? CountHoveringAtCentre(*cellX, *cellY) - 1 : -1;
    if ((!strict || k == 0) && k < 4 - (obstacle + 2) / 3) return 0;
  }
  int best = INT_MAX, bestX = *cellX, bestY = *cellY;
  // The arrival nibble picks the direction, so units at different heights tend to part: nibble 3
  // gives direction 3, nibble 9 gives 0. Nibble 8 gives option 8, which follows the queued
  // direction for one move and then ends the walk.
  int option = static_cast<int>((heightBand & 15) % 9);
  int queued = static_cast<int>(queueLo & 7);
  bool skip = depth >= 1 ? option == queued : option == 8;
  if (!skip) {
    int direction = option == 8 ? queued : option;
    int nx = *cellX + kMoveDx[direction], ny = *cellY + kMoveDy[direction];
    if (!IsBarredToHovering(nx, ny) && IsInsideWorld(nx, ny, 0)) {
      uint32_t lo = queueLo >> 3 | queueHi << 29, hi = queueHi >> 3;
      int found = FindFreeHeightNeighbour(depth - 1, lo, hi, &nx, &ny, strict);
      if (found < best) best = found, bestX = nx, bestY = ny;
    }
  }
  if (best == INT_MAX) return INT_MAX;
  *cellX = bestX;
  *cellY = bestY;
  return best + 1;
}

int CUnit::DescendToLand(int cellX, int cellY, int* wantedZ) {
  int lo = static_cast<int>(heightBand & 15);
  if (!IsGridCell(cellX, cellY) || lo == 0) return kRouteStop;  // nothing to descend from
  int obstacle = ObstacleSlots(cellX, cellY);
  // One empty slot is left above an obstacle: if it fills slots 0 to 2, the unit comes down to
  // slot 4.
  int landingSlot = obstacle ? obstacle + 1 : 0;
  int ground = TerrainClassMap[cellY][cellX] & 0xFFF;
  int clearance = GetHeightClearance();
  if (landingSlot == lo - 1 && static_cast<int>((heightBand >> 4) & 15) == lo) {
    *wantedZ = SlotAltitude(ground, lo);
    if (m_flags & kUnitGivingWay) {
      if ((linkByte >> 4) <= 8) m_flags |= kUnitYielded;
      m_flags &= ~(kUnitGivingWay | kUnitNextReserved);
      return kLanded;
    }
    int code = LayerKindOf(CellWordTable[cellY][cellX], 0);
    if (code == 0) {
      SetSquareOccupancy(1, cellX, cellY, 0, 1);
      return kLanded;
    }
    return code == 4 ? kRouteStop : AskToGiveWay(cellX, cellY, 0, 8, 0, 0, 0);
  }
  ::WriteHeightSlots(0, cellX, cellY, lo - 1, lo - 1, clearance);
  // The unit's own span was cleared just above so that its bits don't count as blocked; both
  // outcomes below mark a slot again.
  uint16_t blocked = static_cast<uint16_t>(((1u << obstacle) - 1) | (CellOccupancyBits[cellY][cellX] & kHeightSlotBits));
  int changed = 0;
  uint16_t reach = SpreadReachableSlots(static_cast<uint16_t>(1u << (lo - 1)), blocked, &changed, clearance);
  // lo is the slot plus one, so the slot below is bit lo - 2: from slot 4, lo is 5 and bit 3 is
  // tested. At lo 1 there is no slot below.
  if (lo >= 2 && (reach >> (lo - 2)) & 1) {
    // Both nibbles drop a slot; an empty second nibble stays empty rather than borrow from the route.
    heightBand -= (heightBand & 0xF0) ? 0x11 : 0x01;
    ::WriteHeightSlots(1, cellX, cellY, lo - 2, lo - 2, clearance);
    *wantedZ = SlotAltitude(ground, lo - 1);
    return 0;
  }
  ::WriteHeightSlots(1, cellX, cellY, lo - 1, lo - 1, clearance);
  *wantedZ = SlotAltitude(ground, lo);
  if (targetOptions & kTargetStopShort) return -20;
  return AskToGiveWayFrom(cellX, cellY, lo - clearance - 2, 9, clearance + 1, 0, 0, 0);
}
