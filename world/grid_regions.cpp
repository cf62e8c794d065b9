// The grid regions: their records and links, the block builds and floods, and the linking of
// neighbouring blocks through searches on the shared cost map.
#include "world/grid_regions.h"

#include <cstring>
#include <new>

#include "world/grid_moves.h"
#include "world/unit_search.h"
#include "world/path_search.h"
#include "world/world.h"

// Splits each 16 x 16 block of both levels into regions of cells that a movement class can walk,
// then joins regions of neighbouring blocks by the cost of a path between their anchors.
// RebuildWorldRegions drives the work: it first builds each block the rectangle meets by flooding,
// then links pairs of blocks, because linking reads the finished numbers, rectangles and anchors.
// Two shared tables must agree: a plane holds a region number per cell, and number n means element
// n - 1 of the block's list. Linked regions hold counted references to each other, so TearDown has
// to break the links before a list lets its regions go.
CRegionList RegionLists[2][kGridBlocks][kGridBlocks];

namespace {

// Made after the lists and the region pool, so at exit it gives the regions back while the pool
// still exists, whether or not the clean-up ran.
struct CRegionListsAtExit {
  CRegionListsAtExit() { PoolOf<CGridRegion>(); }
  ~CRegionListsAtExit() { ReleaseRegionLists(); }
} g_regionListsAtExit;

// The terrain kinds each movement class may walk, and its plane variant (class & 1).
constexpr uint16_t kClassMasks[3] = {0x00FF, 0x07FF, 0x0700};
// Plane cells are bytes and 0 stands for no region, which leaves the numbers 1 to 255.
constexpr int kMaxRegionNumber = 255;

// Bit k of the mask stands for terrain kind k, so 0x0700 admits kinds 8 to 10.
bool KindAllowed(uint16_t mask, uint32_t word, int level) { return (mask >> LevelCellKind(word, level)) & 1; }

// Each level has two planes: level 1, variant 0 is plane 2. Classes 0 and 2 can share variant 0
// because their masks, 0x00FF and 0x0700, have no bit in common; class 1 overlaps both and has
// variant 1 to itself.
uint8_t (&PlaneOf(int level, int variant))[kGridCells][kGridCells] { return RegionPlanes[2 * level + variant]; }

// Nearness to the block centre.
int CentreDistance(int x, int y) { return OctagonalDistance((x & 15) - 8, (y & 15) - 8); }

// Whether a move can lead from one rectangle into the other: a path between two regions needs
// a cell of each within one cell of the other.
bool RectsTouch(const CGridRect& a, const CGridRect& b) {
  // Right and bottom lie one past the last cell, so <= also accepts rectangles that only abut: a
  // right of 16 touches a left of 16, but not a left of 17.
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool IsBlock(int bx, int by) { return bx >= 0 && bx < kGridBlocks && by >= 0 && by < kGridBlocks; }

}  // namespace

CGridRegion::CGridRegion(int x, int y, uint8_t regionFlags, const CGridRect& bounds)
    : anchorX(x), anchorY(y), flags(regionFlags), routeCost(0), routeStamp(0), rect(bounds) {
  // The count starts at 1 for the creator; BuildBlockRegions passes that reference to the block's
  // list.
  m_refCount = 1;
}

CGridRegion* CGridRegion::TryNew(int x, int y, uint8_t regionFlags, const CGridRect& bounds) {
  void* slot = PoolOf<CGridRegion>().TryAlloc(sizeof(CGridRegion));
  // The class declares its own operator new, which hides the placement form, so the global one is
  // named with ::.
  return slot ? ::new (slot) CGridRegion(x, y, regionFlags, bounds) : nullptr;
}

CGridRegion::~CGridRegion() {
  for (int i = links.GetSize() - 1; i >= 0; --i) {
    CGridRegion* other = links[i];
    if (!other) continue;
    // The link back holds no reference any more: this region is going.
    for (int j = other->links.GetSize() - 1; j >= 0; --j) {
      if (other->links[j] != this) continue;
      // The entry is nulled first so that RemoveAt has no pointer to this region left to release
      // while its destructor runs.
      other->links[j] = nullptr;
      other->links.RemoveAt(j);
      other->linkCosts.RemoveAt(j);
      break;
    }
  }
}

// This gives up the reference held on the other region, so a caller that goes on using it needs
// one of its own. An absent region changes nothing and the result is still 1.
int CGridRegion::RemoveLink(CGridRegion* other) {
  for (int i = links.GetSize() - 1; i >= 0; --i) {
    if (links[i] != other) continue;
    links.RemoveAt(i);
    linkCosts.RemoveAt(i);
    break;
  }
  return 1;
}

void CGridRegion::SetLinkClosed(int n, int closed) {
  if (n < 0 || n >= linkCosts.GetSize()) return;
  // The closed bit sits on top of the cost, which survives closing and reopening: 0x0028 becomes
  // 0x8028 and then 0x0028 again.
  if (closed) linkCosts[n] |= kLinkClosed;
  else linkCosts[n] &= static_cast<uint16_t>(~kLinkClosed);
}

int CGridRegion::FindLink(const CGridRegion* other) const {
  // Index 0 is not tested, since a match there and no match both give 0. A caller that must tell
  // them apart has to look at links itself.
  for (int i = links.GetSize() - 1; i > 0; --i) {
    if (links[i] == other) return i;
  }
  return 0;
}

// links and linkCosts run in parallel on both sides, and each side counts a reference on the
// other. Duplicates are not looked for: linking a pair twice leaves two entries on each side.
void CGridRegion::LinkWith(CGridRegion* other, uint16_t cost) {
  linkCosts.Add(cost);
  other->AddRef();
  links.Add(other);
  other->linkCosts.Add(cost);
  AddRef();
  other->links.Add(this);
}

// The caller must hold a reference, because each link back that goes gives up one on this region.
// Whoever still holds the region afterwards finds it without kRegionBuilt and without links.
void CGridRegion::TearDown() {
  flags &= static_cast<uint8_t>(~kRegionBuilt);
  for (int i = links.GetSize() - 1; i >= 0; --i) {
    // The link back goes first, so the release below may delete the other region.
    if (links[i]) links[i]->RemoveLink(this);
    links.RemoveAt(i);
    linkCosts.RemoveAt(i);
  }
}

CGridRegion* RegionOfCell(int x, int y, int level, int variant) {
  if (!IsGridCell(x, y) || level < 0 || level > 1) return nullptr;
  int number = PlaneOf(level, variant & 1)[y][x];
  CRegionList& list = RegionLists[level][y / 16][x / 16];
  // Cell (37, 5) looks in block column 2, row 0, and number 3 there is element 2. The upper bound
  // also turns away numbers left in a plane after ClearBlockRegions emptied the list.
  return number > 0 && number <= list.GetSize() ? list[number - 1] : nullptr;
}

void ClearBlockRegions(int bx, int by, int level) {
  if (!IsBlock(bx, by) || level < 0 || level > 1) return;
  CRegionList& list = RegionLists[level][by][bx];
  for (int i = list.GetSize() - 1; i >= 0; --i) {
    // Emptying the list alone would not free linked regions, as they keep each other counted.
    if (list[i]) list[i]->TearDown();
  }
  list.SetSize(0);
}

// The caller must already have marked (x, y) and set the anchor and rectangle to it, since only
// neighbours are marked here. Marking a cell before recursing into it means each is entered once,
// so the depth stays within the block's 256 cells.
void FloodRegion(int x, int y, int level, int variant, uint16_t mask, int number, int32_t* anchorX,
                 int32_t* anchorY, CGridRect* rect) {
  uint8_t(&plane)[kGridCells][kGridCells] = PlaneOf(level, variant);
  for (int k = 0; k < 8; ++k) {
    int nx = x + kMoveDx[k], ny = y + kMoveDy[k];
    if (!IsGridCell(nx, ny) || nx / 16 != x / 16 || ny / 16 != y / 16) continue;
    if (plane[ny][nx] != 0 || !KindAllowed(mask, CellWordTable[ny][nx], level)) continue;
    if (!IsMoveOpen(x, y, k, level)) continue;
    // Only a strictly nearer cell replaces the anchor, so on a tie the one found first stays.
    if (CentreDistance(nx, ny) < CentreDistance(*anchorX, *anchorY)) {
      *anchorX = nx;
      *anchorY = ny;
    }
    plane[ny][nx] = static_cast<uint8_t>(number);
    FloodRegion(nx, ny, level, variant, mask, number, anchorX, anchorY, rect);
  }
  if (x < rect->left) rect->left = x;
  if (x >= rect->right) rect->right = x + 1;
  if (y < rect->top) rect->top = y;
  if (y >= rect->bottom) rect->bottom = y + 1;
}

int BuildBlockRegions(int bx, int by, int level) {
  if (!IsBlock(bx, by) || level < 0 || level > 1) return 1;
  ClearBlockRegions(bx, by, level);
  for (int variant = 0; variant < 2; ++variant) {
    for (int y = by * 16; y < by * 16 + 16; ++y) memset(&PlaneOf(level, variant)[y][bx * 16], 0, 16);
  }
  CRegionList& list = RegionLists[level][by][bx];
  int n = 0;
  // The count n runs on through all three classes, so numbers are unique in the block across both
  // planes and match the order of the list.
  for (int j = 0; j < 3; ++j) {
    int variant = j & 1;
    uint8_t(&plane)[kGridCells][kGridCells] = PlaneOf(level, variant);
    for (int y = by * 16; y < by * 16 + 16; ++y) {
      for (int x = bx * 16; x < bx * 16 + 16; ++x) {
        uint32_t word = CellWordTable[y][x];
        if (plane[y][x] != 0 || !KindAllowed(kClassMasks[j], word, level)) continue;
        // Such a cell stays in no region; no flood reaches it either, since a move and its reverse
        // test the same link bit.
        if (LayerKindOf(word, level) == 4 && !HasOpenMove(x, y, level)) continue;
        // Numbers are bytes: past the 255th region, or with the pool full, cells stay in none.
        if (n == kMaxRegionNumber) return 1;
        // Class 2 on level 1 gives 0x80 | 4 | 1 = 0x85.
        auto flags = static_cast<uint8_t>(kRegionBuilt | j << 1 | level);
        CGridRegion* region = CGridRegion::TryNew(x, y, flags, CGridRect{x, y, x + 1, y + 1});
        if (!region) return 1;
        plane[y][x] = static_cast<uint8_t>(++n);
        FloodRegion(x, y, level, variant, kClassMasks[j], n, &region->anchorX, &region->anchorY, &region->rect);
        list.Add(region);
      }
    }
  }
  return 1;
}

uint32_t RegionLinkCost(int x1, int y1, int x2, int y2, int level, int variant, int number1, int number2) {
  if (!IsGridCell(x1, y1) || !IsGridCell(x2, y2)) return 0;
  CPathScratchGuard guard;
  const uint8_t(&plane)[kGridCells][kGridCells] = PlaneOf(level, variant);
  int size = 0;
  // The search runs from the second anchor to the first. The start costs 0, so its own terrain is
  // not charged, while that of (x1, y1) is.
  PushOpenHeap(&size, x2, y2, 0);
  PathCostMap[y2][x2] = 0;
  while (size > 0) {
    CPathOpenEntry top = PopOpenHeap(&size);
    int x = top.x, y = top.y;
    uint32_t g = top.cost;
    for (int k = 0; k < 8; ++k) {
      int u = x + kMoveDx[k], w = y + kMoveDy[k];
      if (!IsGridCell(u, w) || PathCostMap[w][u] != kPathUnvisited) continue;
      // Each block numbers its regions from 1, so the number alone could match a region of another
      // block; the block is compared too.
      bool inFirst = plane[w][u] == number1 && u / 16 == x1 / 16 && w / 16 == y1 / 16;
      bool inSecond = plane[w][u] == number2 && u / 16 == x2 / 16 && w / 16 == y2 / 16;
      if (!(inFirst || inSecond) || !IsMoveOpen(x, y, k, level)) continue;
      // The cost depends only on the cell entered, so with the cheapest entry expanded first, the
      // first arrival at a cell is also its cheapest. From cost 12, entering kind 8 gives 12 + 6 =
      // 18.
      auto c = static_cast<uint16_t>(g + kStepCost[LevelCellKind(CellWordTable[w][u], level)]);
      PushOpenHeap(&size, u, w, c);
      PathCostMap[w][u] = c;
      if (u == x1 && w == y1) return c;
    }
  }
  return 0;
}

void LinkBlockRegions(int bx1, int by1, int bx2, int by2, int level, const CGridRect& area) {
  if (!IsBlock(bx1, by1) || !IsBlock(bx2, by2)) return;
  CRegionList& first = RegionLists[level][by1][bx1];
  CRegionList& second = RegionLists[level][by2][bx2];
  for (int i = 0; i < first.GetSize(); ++i) {
    CGridRegion* r = first[i];
    for (int j = 0; j < second.GetSize(); ++j) {
      CGridRegion* s = second[j];
      // RegionLinkCost takes no area itself, so this call has to come before each search to
      // confine it.
      PrepareSearchAreaIn(area, r, s, nullptr);
      if (r->MovementClass() != s->MovementClass() || !RectsTouch(r->rect, s->rect)) continue;
      uint32_t c = RegionLinkCost(r->anchorX, r->anchorY, s->anchorX, s->anchorY, level, r->Variant(), i + 1, j + 1);
      // The cast loses nothing: a path enters at most the 512 cells of two blocks at 6 or less
      // each, so 3072 is the ceiling, well below kLinkClosed.
      if (c) r->LinkWith(s, static_cast<uint16_t>(c));
    }
  }
}

int RebuildWorldRegions(const CGridRect& area, const CGridRect& r, int level) {
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  // All blocks are built before any linking, because building a block tears down its links.
  // Columns 20 up to 40 meet blocks 1 and 2, as 39 / 16 is 2.
  for (int bx = r.left / 16; bx <= (r.right - 1) / 16; ++bx) {
    for (int by = r.top / 16; by <= (r.bottom - 1) / 16; ++by) BuildBlockRegions(bx, by, level);
  }
  const CGridRect rebuilt{r.left / 16, r.top / 16, (r.right - 1) / 16 + 1, (r.bottom - 1) / 16 + 1};
  // A pair of blocks neither of which was rebuilt is still linked: linking it again would
  // double its links.
  auto link = [&](int bx1, int by1, int bx2, int by2) {
    bool first = bx1 >= rebuilt.left && bx1 < rebuilt.right && by1 >= rebuilt.top && by1 < rebuilt.bottom;
    bool second = bx2 >= rebuilt.left && bx2 < rebuilt.right && by2 >= rebuilt.top && by2 < rebuilt.bottom;
    if (first || second) LinkBlockRegions(bx1, by1, bx2, by2, level, area);
  };
  // Links are made to the right and downwards only, so the row above must be visited to reach the
  // rebuilt blocks. With r.top 40 and area.top 0, 0 < 32 holds and the first row is 2 - 1 = 1.
  int firstRow = r.top / 16 - (area.top < (r.top & ~15) ? 1 : 0);
  int firstColumn = r.left / 16 - (area.left < (r.left & ~15) ? 1 : 0);
  // One column further, so the block above-right of a rebuilt one links to it below-left.
  int lastColumn = (r.right - 1) / 16 + ((area.right - 1) / 16 > (r.right - 1) / 16 ? 1 : 0);
  for (int by = firstRow; by <= (r.bottom - 1) / 16; ++by) {
    for (int bx = firstColumn; bx <= lastColumn; ++bx) {
      bool right = (area.right - 1) / 16 >= bx + 1;
      bool below = (area.bottom - 1) / 16 >= by + 1;
      // These four directions cover all eight neighbours, the other four being made on the
      // neighbour's own turn, so a pair of blocks is linked once.
      if (right) link(bx, by, bx + 1, by);
      if (below) {
        if (bx - 1 >= area.left / 16) link(bx, by, bx - 1, by + 1);
        link(bx, by, bx, by + 1);
      }
      if (right && below) link(bx, by, bx + 1, by + 1);
    }
  }
  return 1;
}

int CWorld::RebuildRegions(const CGridRect& rect, int level) { return RebuildWorldRegions(area, rect, level); }

void ReleaseRegionLists() {
  for (int level = 0; level < 2; ++level) {
    for (int by = 0; by < kGridBlocks; ++by) {
      for (int bx = 0; bx < kGridBlocks; ++bx) {
        // A repeated call finds the lists empty and has nothing to tear down.
        ClearBlockRegions(bx, by, level);
        RegionLists[level][by][bx].SetSize(0, -1, 1);
      }
    }
  }
}
