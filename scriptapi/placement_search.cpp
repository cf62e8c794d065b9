// The placement search over a static visited map and queue, and the saved-unit services that
// use it.
#include "scriptapi/placement_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "objects/saved_unit_code.h"
#include "world/game_object.h"
#include "world/level_grid.h"
#include "world/world.h"

namespace {

constexpr int kCells = kGridCells * kGridCells;

// One bit per cell (8 KB), and room for every cell once: a cell is marked when it is queued,
// the start cell too, so the queue can never run over.
uint32_t g_visited[kCells / 32];
uint32_t g_queue[kCells];

bool OnGrid(int x, int y) { return x >= 0 && x < kGridCells && y >= 0 && y < kGridCells; }

// Marks the cell; false when it was marked already.
bool Visit(int x, int y) {
  uint32_t bit = static_cast<uint32_t>(y * kGridCells + x);
  uint32_t& word = g_visited[bit / 32];
  uint32_t mask = 1u << (bit % 32);
  if (word & mask) return false;
  word |= mask;
  return true;
}

uint32_t Pack(int x, int y) { return static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16; }

struct CBounds {
  int left, top, right, bottom;  // inclusive
};

// The world's area less its margin, kept on the grid.
CBounds SearchBounds(const CWorld& world) {
  const CGridRect& area = world.GetArea();
  return {std::max(area.left + world.margin, 0), std::max(area.top + world.margin, 0),
          std::min(area.right - world.margin, kGridCells - 1), std::min(area.bottom - world.margin, kGridCells - 1)};
}

class CSearchingSavedUnitCode : public CSavedUnitCode {
 public:
  int FindPlacementNear(CWorld* world, CGameObject* object, int level, int* cellX, int* cellY) override {
    return ::FindPlacementNear(world, object, level, cellX, cellY);
  }
};

CSearchingSavedUnitCode g_searchingCode;
CSavedUnitServices* g_replaced = nullptr;

}  // namespace

int FindPlacementNear(CWorld* world, CGameObject* object, int level, int* cellX, int* cellY) {
  if (!world || !object || !cellX || !cellY) return 0;
  auto placedAt = [&](int x, int y) {
    object->PlaceAtCell(x, y, level, 0, 1);
    if (!(object->GetFlags() & kObjectOnMap)) return false;
    *cellX = x;
    *cellY = y;
    return true;
  };
  // A start off the grid is tried alone.
  if (placedAt(*cellX, *cellY)) return 1;
  if (!OnGrid(*cellX, *cellY)) return 0;
  const CBounds b = SearchBounds(*world);
  memset(g_visited, 0, sizeof g_visited);
  Visit(*cellX, *cellY);
  int head = 0, tail = 0;
  g_queue[tail++] = Pack(*cellX, *cellY);
  while (head < tail) {
    uint32_t cell = g_queue[head++];
    int x = static_cast<int>(cell & 0xFFFF), y = static_cast<int>(cell >> 16);
    if (head > 1 && placedAt(x, y)) return 1;
    // Each neighbour lies inside the bounds on the side it moves towards.
    static const struct {
      int dx, dy;
    } kNeighbours[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (const auto& n : kNeighbours) {
      if ((n.dx > 0 && x >= b.right) || (n.dx < 0 && x <= b.left) || (n.dy > 0 && y >= b.bottom) ||
          (n.dy < 0 && y <= b.top))
        continue;
      int nx = x + n.dx, ny = y + n.dy;
      if (OnGrid(nx, ny) && Visit(nx, ny)) g_queue[tail++] = Pack(nx, ny);
    }
  }
  return 0;
}

CSavedUnitServices& PlacementSearchServices() { return g_searchingCode; }

void InstallPlacementSearch() {
  if (&SavedUnitServices() == &g_searchingCode) return;
  g_replaced = &SavedUnitServices();
  SetSavedUnitServices(&g_searchingCode);
}

void RemovePlacementSearch() {
  if (&SavedUnitServices() != &g_searchingCode) return;
  SetSavedUnitServices(g_replaced);
  g_replaced = nullptr;
}
