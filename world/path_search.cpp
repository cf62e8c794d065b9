// The shared path cost map and open list, the region and class searches and their traces.
#include "world/path_search.h"

#include <cassert>
#include <cstdlib>
#include <iterator>

#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/grid_moves.h"
#include "world/unit_search.h"
#include "world/grid_regions.h"
#include "world/world.h"
#include "world/world_hooks.h"

// Finds cheap routes over the grid in two steps: a search spreads costs from its start cell
// through PathCostMap, then a trace walks downhill from a given cell and packs at most 19 moves
// into 64 bits. The heap search enters only cells marked unvisited, so PrepareSearchArea must run
// before it, while the class search resets the map itself. A trace has to follow its own search
// before the next one overwrites the map. The route stamp counter works apart from the searches.
uint16_t PathCostMap[kGridCells][kGridCells];
CPathOpenEntry PathOpenList[kPathOpenListSize];
int PathOpenListHighWater = 0;

namespace {

bool g_scratchInUse = false;
uint16_t g_routeStamp = 0;
constexpr uint32_t kClassTestUnit = 0x1100101;

void NoteOpenSize(int size) {
  if (size > PathOpenListHighWater) PathOpenListHighWater = size;
}

int ClassOf(int x, int y) { return TerrainClassMap[y][x] >> 12; }

CGridRect ClipToGrid(CGridRect r) {
  if (r.left < 0) r.left = 0;
  if (r.top < 0) r.top = 0;
  if (r.right > kGridCells) r.right = kGridCells;
  if (r.bottom > kGridCells) r.bottom = kGridCells;
  return r;
}

CGridRect CurrentArea() {
  CWorld* world = WorldSlots.current;
  return world ? ClipToGrid(world->area) : CGridRect{0, 0, kGridCells, kGridCells};
}

// A region's rectangle grown by one cell each way (inclusive bounds), kept inside the area.
CGridRect GrownRect(const CGridRect& r, const CGridRect& area) {
  CGridRect g;
  g.left = r.left - 1 < area.left ? r.left : r.left - 1;
  g.top = r.top - 1 < area.top ? r.top : r.top - 1;
  // The region's right edge is exclusive and the result's inclusive, so r.right already names the
  // column after the region. Columns 10 to 19 (left 10, right 20) grow to 9 and 20, but the right
  // stays at 19 when the area ends at 20.
  g.right = r.right < area.right ? r.right : r.right - 1;
  g.bottom = r.bottom < area.bottom ? r.bottom : r.bottom - 1;
  return g;
}

void Widen(CGridRect* box, const CGridRect& r) {
  if (r.left < box->left) box->left = r.left;
  if (r.top < box->top) box->top = r.top;
  if (r.right > box->right) box->right = r.right;
  if (r.bottom > box->bottom) box->bottom = r.bottom;
}

}  // namespace

CPathScratchGuard::CPathScratchGuard() {
  assert(!g_scratchInUse && "a path search started while another runs");
  g_scratchInUse = true;
}

CPathScratchGuard::~CPathScratchGuard() { g_scratchInUse = false; }

// Moves costlier parents down until the entry fits: from index 5 it is compared with 2, then 0.
// The list's size is not checked here, so a caller may push a cell at most once per search.
void PushOpenHeap(int* size, int x, int y, uint16_t cost) {
  int i = (*size)++;
  NoteOpenSize(*size);
  CPathOpenEntry entry{static_cast<uint8_t>(x), static_cast<uint8_t>(y), cost};
  while (i > 0) {
    int parent = (i - 1) / 2;
    if (PathOpenList[parent].cost <= cost) break;
    PathOpenList[i] = PathOpenList[parent];
    i = parent;
  }
  PathOpenList[i] = entry;
}

CPathOpenEntry PopOpenHeap(int* size) {
  CPathOpenEntry top = PathOpenList[0];
  CPathOpenEntry last = PathOpenList[--*size];
  int n = *size;
  int i = 0;
  for (;;) {
    int child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && PathOpenList[child + 1].cost < PathOpenList[child].cost) ++child;
    if (PathOpenList[child].cost >= last.cost) break;
    PathOpenList[i] = PathOpenList[child];
    i = child;
  }
  if (n > 0) PathOpenList[i] = last;
  return top;
}

void FindNearestRegionCell(int* x, int* y, const CGridRegion& region) {
  if (!IsGridCell(region.anchorX, region.anchorY)) return;
  const uint8_t(&plane)[kGridCells][kGridCells] = RegionPlanes[2 * region.Level() + region.Variant()];
  uint8_t number = plane[region.anchorY][region.anchorX];
  CGridRect r = ClipToGrid(region.rect);
  int best = -1;
  int bestX = *x, bestY = *y;
  for (int cx = r.left; cx < r.right; ++cx) {
    for (int cy = r.top; cy < r.bottom; ++cy) {
      if (plane[cy][cx] != number) continue;
      int d = OctagonalDistance(*x - cx, *y - cy);
      if (best >= 0 && d >= best) continue;
      best = d;
      bestX = cx;
      bestY = cy;
    }
  }
  *x = bestX;
  *y = bestY;
}

// An anchor at (35, 50) with number 7 gives 7 | 2 << 8 | 3 << 12 = 0x3207. An anchor off the grid
// gives -1, which InKeyRegion matches with no cell.
int32_t RegionBlockKey(const CGridRegion& region) {
  if (!IsGridCell(region.anchorX, region.anchorY)) return -1;
  int number = RegionPlanes[2 * region.Level() + region.Variant()][region.anchorY][region.anchorX];
  return number | (region.anchorX / 16) << 8 | (region.anchorY / 16) << 12;
}

int32_t PrepareSearchArea(const CGridRegion* first, const CGridRegion* second, const CGridRegion* third) {
  return PrepareSearchAreaIn(CurrentArea(), first, second, third);
}

int32_t PrepareSearchAreaIn(const CGridRect& worldArea, const CGridRegion* first, const CGridRegion* second,
                            const CGridRegion* third) {
  const CGridRegion* given[3] = {first, second, third};
  CGridRect area = ClipToGrid(worldArea);
  CGridRect frame{kGridCells, kGridCells, -1, -1};
  CGridRect fill{kGridCells, kGridCells, 0, 0};
  bool any = false;
  for (const CGridRegion* region : given) {
    if (!region) continue;
    any = true;
    Widen(&frame, GrownRect(region->rect, area));
    Widen(&fill, region->rect);
  }
  if (any) {
    frame = ClipToGrid(CGridRect{frame.left, frame.top, frame.right + 1, frame.bottom + 1});
    --frame.right;
    --frame.bottom;
    for (int x = frame.left; x < frame.right; ++x) {
      PathCostMap[frame.top][x] = kPathWall;
      PathCostMap[frame.bottom][x] = kPathWall;
    }
    for (int y = frame.top; y <= frame.bottom; ++y) {
      PathCostMap[y][frame.left] = kPathWall;
      PathCostMap[y][frame.right] = kPathWall;
    }
    // The fill comes after the walls: at the area's border the frame lies on the regions' own edge
    // cells, and these must end up unvisited.
    fill = ClipToGrid(fill);
    for (int y = fill.top; y < fill.bottom; ++y) {
      for (int x = fill.left; x < fill.right; ++x) PathCostMap[y][x] = kPathUnvisited;
    }
  }
  return third ? RegionBlockKey(*third) : -1;
}

// The cost of entering a cell depends on that cell alone, not on the side it is entered from.
// Cells leave the heap lowest cost first, so the first cost a cell gets is its final one: none is
// entered twice, and the search returns as soon as the goal has a cost. A goal equal to the start
// is never entered and gives 0.
uint16_t SearchPathHeap(int goalX, int goalY, int startX, int startY, int level, const uint16_t* terrainCosts,
                        const uint16_t* kindCosts) {
  if (!IsGridCell(startX, startY)) return 0;
  CPathScratchGuard guard;
  PathCostMap[startY][startX] = 0;
  int size = 0;
  PushOpenHeap(&size, startX, startY, 0);
  while (size > 0) {
    CPathOpenEntry top = PopOpenHeap(&size);
    int x = top.x, y = top.y;
    uint32_t g = PathCostMap[y][x];
    for (int k = 0; k < 8; ++k) {
      int nx = x + kMoveDx[k], ny = y + kMoveDy[k];
      if (!IsGridCell(nx, ny) || PathCostMap[ny][nx] != kPathUnvisited) continue;
      uint32_t word = CellWordTable[ny][nx];
      int kind = LayerKindOf(word, level);
      // A cell of layer kind 4 is entered even through a closed link.
      if (kind != 4 && !IsMoveOpen(x, y, k, level)) continue;
      int index = level == 0 ? CellKindNibble(word) : (word & kLowerLevelOpen) ? 0 : 15;
      uint32_t a = terrainCosts[index], b = kindCosts[kind];
      // The sum is taken in 32 bits, so it cannot wrap before the test. A cell refused here stays
      // refused, because later tries come from cells at least as costly.
      if (a == 0 || b == 0xFFFF || a + b + g >= 0xFFFF) {
        PathCostMap[ny][nx] = kPathBlocked;
        continue;
      }
      auto c = static_cast<uint16_t>(a + b + g);
      PushOpenHeap(&size, nx, ny, c);
      PathCostMap[ny][nx] = c;
      if (nx == goalX && ny == goalY) return c;
    }
  }
  return 0;
}

namespace {

// Steps the chain along the region of the cell just entered; true when it was changed.
bool FollowRegionChain(CRefArray<CGridRegion>& chain, int* slot, CGridRegion* region) {
  // *slot is the chain index expected next, with the current region just before it. With A, B, C
  // and *slot 1, a step into B only moves *slot to 2, while a step into D cuts the chain to A, D
  // and returns true.
  if (*slot - 1 < chain.GetSize() && chain[*slot - 1] == region) return false;
  if (chain.GetSize() > *slot && chain[*slot] == region) {
    ++*slot;
    return false;
  }
  if (chain.GetSize() > *slot) chain.SetSize(*slot);
  if (region) region->AddRef();
  chain.Add(region);
  ++*slot;
  return true;
}

// The cell must carry the key's number and lie in the anchor's 16-cell block: key 0x3207 needs
// number 7 within columns 32 to 47 and rows 48 to 63.
bool InKeyRegion(int x, int y, int level, int variant, int32_t key) {
  if (key == -1) return false;
  return RegionPlanes[2 * level + variant][y][x] == (key & 0xFF) && x / 16 == ((key >> 8) & 15) &&
         y / 16 == ((key >> 12) & 15);
}

// Nineteen codes of 3 bits fill bits 0 to 56, just below the two flags. Moves 2 then 5 arrive as 2
// | 5 << 3 = 42 with count 2.
uint64_t PackMoves(uint64_t codes, int count, bool reachedStart, bool changed) {
  uint64_t moves = codes | uint64_t(count) << kMovesCountShift;
  if (reachedStart) moves |= kMovesReachedStart;
  if (changed) moves |= kMovesChainChanged;
  return moves;
}

}  // namespace

// Takes the open link to the lowest neighbour at each step. The cost falls strictly, so the walk
// cannot circle. Called on the search's start itself, it returns no moves but sets
// kMovesReachedStart.
uint64_t TracePath(int x, int y, int level, int variant, int32_t goalBlockKey, CRefArray<CGridRegion>& chain) {
  if (!IsGridCell(x, y)) return 0;
  if (chain.GetSize() > 0 && chain[0]) variant = chain[0]->Variant();
  uint32_t cur = PathCostMap[y][x];
  int slot = 1;
  bool changed = false;
  uint64_t codes = 0;
  int count = 0;
  while (count < kMaxPackedMoves) {
    int move = -1;
    uint32_t lowest = cur;
    for (int k = 0; k < 8; ++k) {
      int nx = x + kMoveDx[k], ny = y + kMoveDy[k];
      if (!IsMoveOpen(x, y, k, level) || PathCostMap[ny][nx] >= lowest) continue;
      lowest = PathCostMap[ny][nx];
      move = k;
    }
    if (move < 0) break;  // nothing downhill: the search entered through a closed link
    x += kMoveDx[move];
    y += kMoveDy[move];
    cur = lowest;
    if (FollowRegionChain(chain, &slot, RegionOfCell(x, y, level, variant))) changed = true;
    codes |= uint64_t(move) << (3 * count);
    ++count;
    // Tested after the move is recorded, so the step into the goal region is part of the result.
    if (cur == 0 || InKeyRegion(x, y, level, variant, goalBlockKey)) break;
  }
  return PackMoves(codes, count, cur == 0, changed);
}

namespace {

// The class step cost of moving from a cell of class `from` into one of class `to`: a drop of
// more than one class costs four times more than a climb.
uint32_t ClassStepCost(int from, int to) {
  // Dropping from class 6 to 3 costs (6 - 3 - 1) * 6 * 4 = 48, and climbing from 3 to 6 costs (6 -
  // 3 + 1) * 3 = 12.
  if (to < from - 1) return uint32_t(from - to - 1) * from * 4;
  if (to > from + 1) return uint32_t(to - from + 1) * from;
  return 0;
}

// The class search's open cells, lowest cost first and, among equal costs, the one entered last
// first (a cell whose cost drops counts as entered again): one stack per cost, each cell in at most
// one. Costs entered never fall below the cost last taken, so the lowest stack only moves up.
class CCostBuckets {
 public:
  static constexpr int kCells = kGridCells * kGridCells;
  CCostBuckets() {
    std::fill(std::begin(m_top), std::end(m_top), kNone);
    std::fill(std::begin(m_cost), std::end(m_cost), kNotOpen);
  }
  // Emptying through Take resets only the cells still open, which spares refilling the arrays for
  // each search.
  void Clear() {
    while (m_size > 0) Take();
    m_lowest = 0;
  }
  int Size() const { return m_size; }
  // Enters the cell at the cost, out of the stack it was in.
  void Enter(int cell, uint16_t cost) {
    // Unlink finds the stack by the old cost, so it must run before the cost is replaced.
    if (m_cost[cell] != kNotOpen) Unlink(cell);
    m_lowest = std::min<int>(m_lowest, cost);
    m_cost[cell] = cost;
    m_below[cell] = m_top[cost];
    m_above[cell] = kNone;
    if (m_top[cost] != kNone) m_above[m_top[cost]] = cell;
    m_top[cost] = cell;
    ++m_size;
  }
  // Takes the cell of the lowest cost entered last.
  int Take() {
    while (m_top[m_lowest] == kNone) ++m_lowest;
    int cell = m_top[m_lowest];
    Unlink(cell);
    m_cost[cell] = kNotOpen;
    return cell;
  }

 private:
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kNotOpen = -1;
  void Unlink(int cell) {
    int32_t below = m_below[cell], above = m_above[cell];
    if (above != kNone)
      m_below[above] = below;
    else
      m_top[m_cost[cell]] = below;
    if (below != kNone) m_above[below] = above;
    --m_size;
  }
  int32_t m_top[0x10000];
  int32_t m_cost[kCells];
  int32_t m_below[kCells];
  int32_t m_above[kCells];
  int m_lowest = 0;
  int m_size = 0;
};

CCostBuckets& ClassSearchOpenCells() {
  static CCostBuckets open;
  return open;
}

}  // namespace

// Here the cost of a step also depends on the class it comes from, so a cell's cost can drop after
// it is first entered, and reaching the goal does not end the search. It goes on until the last
// candidate computed exceeds the goal's cost or no cell is open.
uint16_t SearchPathByClass(int goalX, int goalY, int startX, int startY) {
  if (!IsGridCell(startX, startY)) return 0;
  CPathScratchGuard guard;
  const CGridRect area = CurrentArea();
  for (auto& row : PathCostMap) {
    for (uint16_t& value : row) value = kPathUnvisited;
  }
  PathCostMap[startY][startX] = 0;
  CCostBuckets& open = ClassSearchOpenCells();
  open.Clear();
  open.Enter(startY * kGridCells + startX, 0);
  NoteOpenSize(open.Size());
  uint32_t goalCost = kPathUnvisited;
  uint32_t lastCandidate = 0;
  while (open.Size() > 0) {
    int cell = open.Take();
    int x = cell % kGridCells, y = cell / kGridCells;
    uint32_t g = PathCostMap[y][x];
    int h = ClassOf(x, y);
    if (goalCost != kPathUnvisited && lastCandidate > goalCost) break;
    for (int k = 0; k < 8; ++k) {
      int nx = x + kMoveDx[k], ny = y + kMoveDy[k];
      if (!IsGridCell(nx, ny)) continue;
      if (!area.Contains(nx, ny)) {
        PathCostMap[ny][nx] = kPathWall;
        continue;
      }
      int c = ClassOf(nx, ny);
      if (PathCostMap[ny][nx] == kPathWall || c == 15 || std::abs(c - h) >= 8) continue;
      // From class 3 at cost 20 into an occupied cell of class 6 this gives 6 + 20 + 12 + 64 =
      // 102.
      uint32_t candidate = c + g + ClassStepCost(h, c) + (CellOccupancyBits[ny][nx] ? 64 : 0);
      lastCandidate = candidate < kPathUnvisited ? candidate : kPathUnvisited;
      // A cost that reaches the markers' values would be taken for one of them.
      if (candidate >= kPathWall || candidate >= PathCostMap[ny][nx]) continue;
      auto cost = static_cast<uint16_t>(candidate);
      open.Enter(ny * kGridCells + nx, cost);
      NoteOpenSize(open.Size());
      PathCostMap[ny][nx] = cost;
      if (nx == goalX && ny == goalY) goalCost = cost;
    }
  }
  return goalCost == kPathUnvisited ? 0 : static_cast<uint16_t>(goalCost);
}

// Undoes the search's cost formula step by step, so it needs the classes and occupancy the search
// saw. A cell changed since then may leave no neighbour that fits, and the trace ends early.
uint64_t TracePathByClass(int x, int y) {
  if (!IsGridCell(x, y)) return 0;
  uint32_t cur = PathCostMap[y][x];
  int h = ClassOf(x, y);
  uint64_t codes = 0;
  int count = 0;
  while (count < kMaxPackedMoves && cur != 0 && h != 15) {
    uint32_t best = cur;
    int move = -1;
    uint32_t occupied = CellOccupancyBits[y][x] ? 64 : 0;
    for (int k = 0; k < 8; ++k) {
      int nx = x + kMoveDx[k], ny = y + kMoveDy[k];
      if (!IsGridCell(nx, ny)) continue;
      int c = ClassOf(nx, ny);
      uint32_t v = PathCostMap[ny][nx];
      if (std::abs(h - c) >= 8 || v >= best) continue;
      // Only a neighbour whose cost accounts exactly for this cell's can be the one the search
      // came from: 102 = 20 + 12 + 64 + 6 leads from class 6 back to class 3.
      if (cur != v + ClassStepCost(c, h) + occupied + h) continue;
      best = v;
      move = k;
    }
    if (move < 0) break;
    x += kMoveDx[move];
    y += kMoveDy[move];
    cur = best;
    h = ClassOf(x, y);
    codes |= uint64_t(move) << (3 * count);
    ++count;
  }
  return PackMoves(codes, count, cur == 0, false);
}

// Steps of 2 keep the stamps even until the first reset and odd after it. The odd run goes up to
// 0xFFFF, then resets to 1 again, so 0 is never handed out.
uint16_t NextRouteStamp() {
  if (g_routeStamp < 0xFFFE) {
    g_routeStamp = static_cast<uint16_t>(g_routeStamp + 2);
    return g_routeStamp;
  }
  void (*reset)(CGameObject*) = WorldHooks().resetRouteStamp;
  for (int sy = 0; sy < kGridSquares; ++sy) {
    for (int sx = 0; sx < kGridSquares; ++sx) {
      WalkSquareList(sx, sy, [reset](CGameObject* object) {
        // Objects with a parent are left out, and without the hook the walk changes nothing.
        if (!object->parent && IsKindOf(object->GetClassId(), kClassTestUnit) && reset) reset(object);
        return false;
      });
    }
  }
  g_routeStamp = 1;
  return 1;
}

uint16_t CurrentRouteStamp() { return g_routeStamp; }

void SetRouteStampCounter(uint16_t value) { g_routeStamp = value; }
