// Height slot spans and the reach, spread and interval searches over 16-bit slot masks.
#include "objects/movement/height_slots.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "world/level_grid.h"

namespace {

// Treats the heights a hovering unit can take in a cell as bits of a 16-bit mask and answers which
// slots a span covers, which can be reached and which run joins two sets. The reach searches slide
// a window of 2 * clearance + 1 slots over the blocked mask, with slots outside 0..14 counted as
// free. WriteHeightSlots changes the shared CellOccupancyBits grid; the searches work only on the
// masks passed in.
bool Has(uint32_t mask, int slot) { return slot >= 0 && slot < 16 && (mask >> slot) & 1; }

// Whether slot k of the sweep is free: slots outside 0..14 count as free.
bool FreeForSweep(uint16_t blocked, int k) { return k < 0 || k >= kHeightSlotCount || !Has(blocked, k); }

}  // namespace

int ObstacleSlots(int cellX, int cellY) {
  if (!IsGridCell(cellX, cellY)) return 0;
  uint8_t pair = HalfCellLight[cellY][cellX / 2];
  // Two neighbouring cells share a byte, the even x in the high nibble: cells 6 and 7 both read
  // byte 3.
  return (cellX & 1) ? pair & 15 : pair >> 4;
}

bool IsBarredToHovering(int cellX, int cellY) {
  return !IsGridCell(cellX, cellY) || (TerrainClassMap[cellY][cellX] & 0xF000) == 0xF000;
}

uint16_t HeightSlotSpan(int from, int to, int clearance) {
  // The ends may come in either order: from 5, to 3 with clearance 1 gives slots 2..6, or 0x7C.
  int lo = std::max(std::min(from, to) - clearance, 0);
  int hi = std::min(std::max(from, to) + clearance, kHeightSlotCount - 1);
  uint16_t bits = 0;
  for (int s = lo; s <= hi; ++s) bits = static_cast<uint16_t>(bits | 1u << s);
  return bits;
}

void WriteHeightSlots(int set, int cellX, int cellY, int from, int to, int clearance) {
  if (!IsGridCell(cellX, cellY)) return;
  uint16_t& mask = CellOccupancyBits[cellY][cellX];
  uint16_t span = HeightSlotSpan(from, to, clearance);
  mask = static_cast<uint16_t>(set ? mask | span : mask & ~span);
}

uint16_t SpreadReachableSlots(uint16_t reach, uint16_t blocked, int* changed, int clearance) {
  const int window = 2 * clearance + 1;
  auto add = [&](int s) {
    reach = static_cast<uint16_t>(reach | 1u << s);
    if (changed) *changed |= 1;
  };
  // The run starts with credit for the free slots below 0. With clearance 1, free slots 0 and 1
  // already fill the window of 3 centred on slot 0.
  int run = clearance;
  for (int k = 0; k <= kHeightSlotCount - 1 + clearance; ++k) {
    run = FreeForSweep(blocked, k) ? run + 1 : 0;
    int s = k - clearance;
    // A slot added here is the neighbour that lets the next one in, so a single pass climbs a
    // whole free run.
    if (run >= window && s - 1 >= 0 && !Has(reach, s) && Has(reach, s - 1)) add(s);
  }
  run = clearance;
  for (int k = kHeightSlotCount - 1; k >= -clearance; --k) {
    run = FreeForSweep(blocked, k) ? run + 1 : 0;
    int s = k + clearance;
    if (run >= window && s + 1 < kHeightSlotCount && !Has(reach, s) && Has(reach, s + 1)) add(s);
  }
  return reach;
}

uint16_t ReachSlotsInNextSquare(uint16_t reach, uint16_t blocked, int offset, int clearance, int climb) {
  uint16_t result = 0;
  int run = clearance;
  for (int k = 0; k <= kHeightSlotCount - 1 + clearance; ++k) {
    run = FreeForSweep(blocked, k) ? run + 1 : 0;
    // The second test skips slots whose lowest possible source, s + offset - climb, already lies
    // above slot 14.
    if (run < 2 * clearance + 1 || k + offset > clearance + kHeightSlotCount - 1 + climb) continue;
    int s = k - clearance;
    for (int from = s + offset - climb; from <= s + offset + climb; ++from) {
      if (Has(reach, from) && from < kHeightSlotCount) {
        result = static_cast<uint16_t>(result | 1u << s);
        break;
      }
    }
  }
  return result;
}

namespace {

struct CSlotPair {
  int from = -1, to = -1;
  int Distance() const { return from < 0 ? INT_MAX : std::abs(to - from); }
};

// One pass over the slots from `first` toward `last`, keeping the closest pair in `best`.
void PickPass(uint16_t from, uint16_t free, uint16_t target, int first, int last, CSlotPair* best) {
  int step = first <= last ? 1 : -1;
  int seen = -1;
  for (int k = first;; k += step) {
    if (Has(from, k)) {
      seen = k;
    } else if (!Has(free, k)) {
      seen = -1;
    } else if (Has(target, k) && seen >= 0 && std::abs(k - seen) < best->Distance()) {
      best->from = seen;
      best->to = k;
    }
    if (k == last) break;
  }
}

}  // namespace

uint16_t PickSlotInterval(uint16_t from, uint16_t free, uint16_t target) {
  CSlotPair best;
  // The upward pass finds targets above a source, the second those below; on equal distance the
  // upward pair stays. From slot 3 to target 5 with 4 and 5 free gives 0x38.
  PickPass(from, free, target, 0, kHeightSlotCount - 1, &best);
  PickPass(from, free, target, kHeightSlotCount, 0, &best);
  if (best.from < 0) return 0;
  uint32_t bits = 0;
  for (int s = std::min(best.from, best.to); s <= std::max(best.from, best.to); ++s) bits |= 1u << s;
  return static_cast<uint16_t>(bits);
}
