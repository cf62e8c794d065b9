// The tile fix-up of the level grid: tiles, splits and classes of the cells, their links, liquid,
// interior variants and small pockets.
#include "world/tile_fixup.h"

#include <cstdlib>

#include "world/editor_state.h"
#include "world/game_flow_state.h"
#include "world/grid_moves.h"
#include "world/level_grid.h"
#include "world/map_object.h"
#include "world/object_services.h"
#include "world/terrain_file.h"
#include "world/world.h"
#include "world/world_console.h"
#include "world/world_slots.h"

namespace {

enum : int { eLayerClass = 1, eLayerLiquid = 2, eLayerKind = 8 };
// The split of a cell is held twice, here in the kind map and as kTileSplit in the tile map. Code
// that writes a tile has to carry it over so the two agree.
constexpr uint8_t kSplitBit = 0x80;
constexpr uint8_t kAlternativeBit = 0x08;
constexpr uint32_t kTileSplit = 0x8000;
constexpr uint32_t kTileBits = 0x7FFF;
constexpr uint32_t kLevel0Links = 0xF0;
// A cell's word holds only its links up, left and to both upper diagonals. The link to the right
// is the right neighbour's kLeft, the one downwards is the lower neighbour's kUp, and so on.
constexpr uint32_t kUp = 0x10, kLeft = 0x20, kUpLeft = 0x40, kUpRight = 0x80;
constexpr uint16_t kLiquidBits = 0x1FFF;

// These helpers read the current world without a test, so one must be set before they run;
// FixTerrainTiles sets it for the whole fix-up.
const CGridRect& Area() { return WorldSlots.current->area; }
int Margin() { return WorldSlots.current->margin; }

int Kind(int x, int y) { return TerrainKindMap[y][x] & 7; }
int Height(int x, int y) { return TerrainHeights[y][x]; }
int Liquid(int x, int y) { return LiquidLevelMap[y][x] & kLiquidBits; }
int ClassOf(int x, int y) { return static_cast<int>(CellWordTable[y][x] & 0xF); }

void Redraw(int layer, int x, int y) {
  CWorld* world = WorldSlots.current;
  if (world && GameFlowServices().GetMapPanelWorld() == world) GameFlowServices().RedrawMapCells(layer, x, y, 0);
}

void SetClass(int x, int y, int cls) {
  // Only the low four bits are the class; the links and the other bits of the word stay.
  CellWordTable[y][x] = (CellWordTable[y][x] & ~0xFu) | uint32_t(cls);
  Redraw(eLayerClass, x, y);
}

void SetLink(int x, int y, uint32_t bit, bool on) {
  // Callers pass neighbours such as (x + 1, y) without testing them first.
  if (!IsGridCell(x, y)) return;
  if (on) CellWordTable[y][x] |= bit;
  else CellWordTable[y][x] &= ~bit;
}

// A corner's height, or -1 (never the higher one) off the grid.
int HeightOrNone(int x, int y) { return IsGridCell(x, y) ? Height(x, y) : -1; }

bool IsInner(int x, int y) {
  const CGridRect& a = Area();
  int m = Margin();
  // Strict on all sides: in an area from 0 to 100 with margin 4, the inner columns are 5 to 94.
  return a.top + m < y && y < a.bottom - m - 1 && a.left + m < x && x < a.right - m - 1;
}

bool InArea(int x, int y) {
  return Area().Contains(x, y);
}

bool AllKinds(const int k[4], int kind) { return k[0] == kind && k[1] == kind && k[2] == kind && k[3] == kind; }

// The corners of cell (x, y) in corner order.
constexpr int kCornerDx[4] = {0, 1, 1, 0};
constexpr int kCornerDy[4] = {0, 0, 1, 1};

void ReadKinds(int x, int y, int k[4]) {
  for (int i = 0; i < 4; ++i) k[i] = Kind(x + kCornerDx[i], y + kCornerDy[i]);
}

// Whether the sorted-by-bisection search of the list finds the tile.
bool BisectionFinds(const uint16_t* list, int n, uint32_t tile) {
  if (n <= 0 || tile < list[0] || tile > list[n - 1]) return false;
  int lo = 0, hi = n - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (list[mid] == tile) return true;
    if (tile < list[mid]) hi = mid - 1;
    else lo = mid + 1;
  }
  return false;
}

}  // namespace

int TileIndexOfDraw(int v, int n) {
  const float factor = 1.0f / 32767.0f;
  // Draws from 1 to 32767 spread evenly over 0 to n - 1: with n = 4, draw 8192 gives 0 and draw
  // 8193 gives 1. Truncation goes towards zero, so for the list lengths used here a draw of 0 also
  // gives index 0.
  long double product = static_cast<long double>(v - 1) * n * static_cast<long double>(factor);
  return static_cast<int>(product);
}

int ClassifyCellCorners(const int kinds[4]) {
  int count[8] = {};
  for (int i = 0; i < 4; ++i) ++count[kinds[i] & 7];
  int b = 0;
  for (int kind = 1; kind < 8; ++kind) {
    // The commonest kind, the lowest one on a tie.
    if (count[kind] > count[b]) b = kind;
  }
  // Two corners of one kind are not a majority, so the strongest other kind d has a say. Of two
  // kinds above 2 the higher wins, else the lower: 3,3,5,5 counts as 5 and gives class 1, while
  // 1,1,5,5 counts as 1 and gives class 0.
  if (count[b] == 2) {
    int d = 0;
    for (int kind = 1; kind < 8; ++kind) {
      if (kind != b && count[kind] >= count[d]) d = kind;
    }
    b = b > 2 && d > 2 ? (b > d ? b : d) : (b < d ? b : d);
  }
  if (AllKinds(kinds, 1)) return 11;
  return b == 5 || b == 6 ? 1 : 0;
}

int UpdateLowerLevelLinks(int l, int t, int r, int b) {
  // A cell off the grid counts as closed, so the neighbours below need no tests of their own.
  auto open = [](int x, int y) { return IsGridCell(x, y) && (CellWordTable[y][x] & kLowerLevelOpen) != 0; };
  const uint32_t up = LinkBit(1, 0), left = LinkBit(1, 1), upLeft = LinkBit(1, 2), upRight = LinkBit(1, 3);
  for (int y = t; y < b; ++y) {
    for (int x = l; x < r; ++x) {
      if (!IsGridCell(x, y)) continue;
      if (!open(x, y)) {
        CellWordTable[y][x] &= ~(up | upLeft | upRight);
        SetLink(x + 1, y, left, false);
        continue;
      }
      SetLink(x + 1, y, left, open(x + 1, y));
      bool above = open(x, y - 1);
      SetLink(x, y, up, above);
      // A diagonal is open only when both cells beside it are open too, so no move cuts across the
      // corner of a closed cell.
      SetLink(x, y, upRight, above && open(x + 1, y) && open(x + 1, y - 1));
      SetLink(x, y, upLeft, above && open(x - 1, y) && open(x - 1, y - 1));
    }
  }
  return 1;
}

namespace {

// Step 1 of the link update: a cell of the margin band is cut off from the area.
void CutOffFromArea(int x, int y) {
  // The cell's own links go, and so do those its lower and right neighbours hold towards it. The
  // edge tests leave alone any link that would cross the border of the area.
  const CGridRect& a = Area();
  if (y > a.top) {
    SetLink(x, y, kUp, false);
    if (x > a.left) SetLink(x, y, kUpLeft, false);
    if (x < a.right - 1) SetLink(x, y, kUpRight, false);
  }
  if (y < a.bottom - 1) SetLink(x, y + 1, kUp, false);
  if (x > a.left) SetLink(x, y, kLeft, false);
  if (x < a.right - 1) SetLink(x + 1, y, kLeft, false);
}

bool Joinable(int x, int y) {
  if (!IsInner(x, y)) return false;
  int cls = ClassOf(x, y);
  return cls != 11 && cls != 12;
}

// True when the two slopes differ by no more than the tolerance, that is, when the ground is
// smooth enough to cross.
bool Bends(int first, int second, int tolerance) { return std::abs(first - second) <= tolerance; }

}  // namespace

int UpdateCellLinks(int l, int t, int r, int b) {
  const CGridRect& a = Area();
  int m = Margin();
  int anyLink = 0;
  // The bounds are inclusive. Rows run downwards and columns to the right because each link is
  // held by the later of its two cells: by then the earlier one has its final class, including an
  // 11 set below for twist.
  for (int y = t; y <= b; ++y) {
    for (int x = l; x <= r; ++x) {
      if (!IsGridCell(x, y)) continue;
      if (!IsInner(x, y)) {
        CutOffFromArea(x, y);
        continue;
      }
      int cls = ClassOf(x, y);
      // Class 5 cells keep the links they have.
      if (cls == 5) continue;
      CellWordTable[y][x] &= ~kLevel0Links;
      if (cls == 11 || cls == 12) continue;
      int g = Height(x, y), f = Height(x + 1, y), mm = Height(x + 1, y + 1), ll = Height(x, y + 1);
      bool split = (TerrainKindMap[y][x] & kSplitBit) != 0;
      // How far the diagonals' midpoints lie apart, doubled. Corners 10, 14, 10, 14 give |20 - 28|
      // = 8. The halving drops the odd unit of the diagonal it is applied to, so the two forms
      // differ by at most 1.
      int twist = split ? std::abs(f + ll - 2 * ((g + mm) >> 1)) : std::abs(g + mm - 2 * ((f + ll) >> 1));
      if (twist > GetAngleDiff()) {
        SetClass(x, y, 11);
        continue;
      }
      bool upOk = y > a.top + m + 1, leftOk = x > a.left + m + 1;
      uint32_t links = 0;
      // Compares the slope of the cell above with this cell's slope along the same line. Heights
      // 0, 4, 10 downwards are slopes 4 and 6, which join when the join difference is at least 2.
      // The diagonal links use the same test along the diagonals.
      if (upOk && Joinable(x, y - 1) && Bends(g - Height(x, y - 1), ll - g, GetJoinDiff())) links |= kUp;
      if (leftOk && Joinable(x - 1, y) && Bends(g - Height(x - 1, y), f - g, GetJoinDiff())) links |= kLeft;
      if (upOk && leftOk && Joinable(x - 1, y - 1) && Bends(g - Height(x - 1, y - 1), mm - g, GetJoinXYDiff()))
        links |= kUpLeft;
      if (upOk && x < a.right - m - 2 && Joinable(x + 1, y - 1) &&
          Bends(f - Height(x + 2, y - 1), ll - f, GetJoinXYDiff()))
        links |= kUpRight;
      CellWordTable[y][x] |= links;
      if (links) anyLink = 1;
    }
  }
  return anyLink;
}

void ClearStrandedLiquid(int l, int t, int r, int b) {
  const CGridRect& a = Area();
  int bottom = b < a.bottom ? b : a.bottom;
  int right = r < a.right ? r : a.right;
  for (int y = t; y < bottom; ++y) {
    for (int x = l; x < right; ++x) {
      if (!IsGridCell(x + 1, y + 1) || !IsGridCell(x, y)) continue;
      bool belowGround = true;
      for (int v = y - 1; v <= y + 2 && belowGround; ++v) {
        // Corners outside the area do not count, so at the border the window is smaller than 4 by
        // 4.
        if ((v == y - 1 && y <= a.top) || (v == y + 2 && y + 2 >= a.bottom)) continue;
        for (int u = x - 1; u <= x + 2; ++u) {
          if ((u == x - 1 && x <= a.left) || (u == x + 2 && x + 2 >= a.right)) continue;
          // Liquid level with the ground still counts as present. All corners of the window must
          // be dry before the middle four are cleared, so the levels just beyond a shore stay.
          if (Liquid(u, v) >= Height(u, v)) {
            belowGround = false;
            break;
          }
        }
      }
      if (!belowGround) continue;
      static constexpr int kOrder[4] = {0, 1, 3, 2};
      for (int i : kOrder) {
        int cx = x + kCornerDx[i], cy = y + kCornerDy[i];
        if (!(LiquidLevelMap[cy][cx] & kLiquidBits)) continue;  // nothing to clear, nothing to redraw
        // The upper bits of the word are kept. A cleared corner stays below its ground, so
        // clearing one cell does not change the answer for its neighbours.
        LiquidLevelMap[cy][cx] &= static_cast<uint16_t>(~kLiquidBits);
        Redraw(eLayerLiquid, cx, cy);
      }
    }
  }
}

namespace {

// Two classes that stand for the same ground near and away from its edge. The set lists the
// classes a window may hold for its middle cell to count as interior.
struct CClassPair {
  int edge, interior;
  uint16_t set;  // bit c for every class c of the pair's set
};
constexpr CClassPair kPairs[3] = {
    {0, 2, 1 << 0 | 1 << 2},
    {1, 3, 1 << 0 | 1 << 1 | 1 << 2 | 1 << 3 | 1 << 7},
    {9, 10, 1 << 9 | 1 << 10},
};

const CClassPair* PairOf(int cls) {
  switch (cls) {
    case 0: case 2: return &kPairs[0];
    case 1: case 3: return &kPairs[1];
    case 9: case 10: return &kPairs[2];
    default: return nullptr;
  }
}

bool WindowClean(int x, int y, int e, const CClassPair& pair) {
  for (int v = y - e; v <= y + e; ++v) {
    for (int u = x - e; u <= x + e; ++u) {
      // One cell of a foreign class, or of layer kind 4, makes the middle cell an edge.
      uint32_t word = CellWordTable[v][u];
      if (LayerKindOf(word, 0) == 4 || !((pair.set >> (word & 0xF)) & 1)) return false;
    }
  }
  return true;
}

}  // namespace

void UpdateInteriorClasses(int l, int t, int r, int b, int width) {
  const CGridRect& a = Area();
  // The reach of the window on each side: width 3 gives 1, width 5 and more give 2, and width 0 or
  // 1 tests just the cell itself.
  int e = width / 2;
  if (e > 2) e = 2;  // the window is at most 5 cells wide
  // Keeps the whole window inside the area even when the margin is narrower than its reach.
  int f = Margin() > e ? Margin() : e;
  // A changed cell can alter the answer for cells up to e away, so the rectangle is widened by
  // that much before it is cut to the area.
  int firstRow = t - e > a.top + f ? t - e : a.top + f;
  int lastRow = b + e < a.bottom - f - 1 ? b + e : a.bottom - f - 1;
  int firstColumn = l - e > a.left + f ? l - e : a.left + f;
  int lastColumn = r + e < a.right - f - 1 ? r + e : a.right - f - 1;
  if (firstRow >= lastRow || firstColumn >= lastColumn) return;
  // A change keeps a cell inside its pair's set, so the order of the visits does not matter.
  for (int y = firstRow; y <= lastRow; ++y) {
    for (int x = firstColumn; x <= lastColumn; ++x) {
      if (!IsGridCell(x - e, y - e) || !IsGridCell(x + e, y + e)) continue;
      const CClassPair* pair = PairOf(ClassOf(x, y));
      if (!pair) continue;
      // Works both ways: an interior cell falls back to the edge class once something foreign
      // comes near.
      int wanted = WindowClean(x, y, e, *pair) ? pair->interior : pair->edge;
      if (ClassOf(x, y) != wanted) SetClass(x, y, wanted);
    }
  }
}

namespace {

// One bit per grid cell.
struct CVisitedCells {
  // The bit is taken from x alone, which fits the word index only while kGridCells is a multiple
  // of 32.
  uint32_t bits[kGridCells * kGridCells / 32] = {};
  bool Has(int x, int y) const { return (bits[(y * kGridCells + x) >> 5] >> (x & 31)) & 1; }
  void Add(int x, int y) { bits[(y * kGridCells + x) >> 5] |= 1u << (x & 31); }
  void Remove(int x, int y) { bits[(y * kGridCells + x) >> 5] &= ~(1u << (x & 31)); }
};

// The codes of a walk's path back to its start, three bits each, ten to a word.
class CMoveStack {
 public:
  bool Empty() const { return m_count == 0; }
  void Push(int code) {
    // The move with count 12 lands in word 1 at bit 6. The old three bits are masked out first, so
    // what an earlier walk left in the words does no harm.
    uint32_t& word = m_words[m_count / 10];
    int shift = 3 * (m_count % 10);
    word = (word & ~(7u << shift)) | uint32_t(code) << shift;
    ++m_count;
  }
  int Pop() {
    // The caller has to test Empty first.
    --m_count;
    return static_cast<int>((m_words[m_count / 10] >> (3 * (m_count % 10))) & 7);
  }

 private:
  // A walk enters a cell at most once, so the path cannot outgrow one code per grid cell.
  uint32_t m_words[kGridCells * kGridCells / 10 + 1] = {};
  int m_count = 0;
};

// A depth-first walk on the level-0 links from the start; `take`(x, y) says whether a target may
// be entered and enters it. No recursion: the codes taken are kept to step back along.
template <class Take>
void WalkRegion(int x, int y, CMoveStack& stack, Take take) {
  int code = 0;
  for (;;) {
    for (; code < 8; ++code) {
      int nx = x + kMoveDx[code], ny = y + kMoveDy[code];
      // take has to mark the cell it lets in and refuse it from then on; otherwise the walk would
      // go round in circles and overrun the stack.
      if (IsMoveOpen(x, y, code, 0) && take(nx, ny)) break;
    }
    if (code < 8) {
      stack.Push(code);
      x += kMoveDx[code];
      y += kMoveDy[code];
      code = 0;
      continue;
    }
    if (stack.Empty()) return;
    int back = stack.Pop();
    x -= kMoveDx[back];
    y -= kMoveDy[back];
    // Back in the previous cell, the search goes on with the direction after the one just
    // finished. The walk ends in its start cell with the stack empty, ready for the next one.
    code = back + 1;
  }
}

bool ClosesNoPocket(int x, int y) {
  int cls = ClassOf(x, y);
  // True for cells from which no region is measured.
  return cls == 5 || cls == 11 || cls == 12 || cls == 15 || LayerKindOf(CellWordTable[y][x], 0) == 4;
}

void ClosePocketCell(int x, int y) {
  int cls = ClassOf(x, y);
  SetClass(x, y, cls >= 8 && cls <= 10 ? 14 : 15);
}

}  // namespace

int CloseSmallRegions(int l, int t, int r, int b) {
  static CVisitedCells visited;  // large: kept off the stack, cleared on every call
  static CMoveStack stack;
  // Marks from an earlier call would hide cells from this one.
  visited = CVisitedCells();
  int limit = WorldSlots.current->smallRegionLimit;
  int result = 0;
  for (int y = t; y <= b; ++y) {
    for (int x = l; x <= r; ++x) {
      if (!IsGridCell(x, y) || visited.Has(x, y) || ClosesNoPocket(x, y)) continue;
      visited.Add(x, y);
      int count = 1;
      WalkRegion(x, y, stack, [&](int nx, int ny) {
        if (visited.Has(nx, ny)) return false;
        bool inRect = nx >= l && nx <= r && ny >= t && ny <= b;
        // The walk may leave the rectangle until it has counted past the limit, so a large region
        // that only touches the rectangle is not taken for a small one. After that it stays
        // inside: with limit 20, the 22nd cell and later ones must lie in the rectangle, which
        // keeps the work bounded.
        if (count > limit && !inRect) return false;
        visited.Add(nx, ny);
        ++count;
        return true;
      });
      // Cells of a large region stay marked, so no second walk starts from them. A count within
      // the limit means the rectangle never held the walk back.
      if (count > limit) continue;
      result = 1;
      // The marks of the first walk now serve as the list of cells to close. Each is removed as
      // its cell is closed, which also keeps the second walk from entering it again.
      visited.Remove(x, y);
      ClosePocketCell(x, y);
      WalkRegion(x, y, stack, [&](int nx, int ny) {
        if (!visited.Has(nx, ny)) return false;
        visited.Remove(nx, ny);
        ClosePocketCell(nx, ny);
        return true;
      });
    }
  }
  return result;
}

namespace {

constexpr int kMaxCornerLookups = 120;
// The ring corners around the changed one, at window (row, column).
constexpr int kRingRow[8] = {1, 1, 1, 2, 3, 3, 3, 2};
// Clockwise from the upper left. The even entries are the four diagonal corners, and the cells
// around those four make up the whole 4 x 4 block.
constexpr int kRingColumn[8] = {1, 2, 3, 3, 3, 2, 1, 1};

// The 5 x 5 corner kinds around a corner and the tiles chosen for its 4 x 4 cells.
struct CCornerWindow {
  // The changed corner is kind[2][2]. Cell (r, c) has kind[r][c] as its corner 0, so the 25
  // corners enclose 16 cells.
  int kind[5][5];
  int tile[4][4];  // -1: none yet
  int alternatives[8][3];
  int alternativeCount[8];
  int choice[8];

  void CellKinds(int r, int c, int k[4]) const {
    k[0] = kind[r][c];
    k[1] = kind[r][c + 1];
    k[2] = kind[r + 1][c + 1];
    k[3] = kind[r + 1][c];
  }
  // The four cells that have ring corner i as a corner, in row order.
  void GroupCells(int i, int cells[4][2]) const {
    int R = kRingRow[i], C = kRingColumn[i];
    const int rows[4] = {R - 1, R - 1, R, R}, columns[4] = {C - 1, C, C - 1, C};
    for (int j = 0; j < 4; ++j) {
      cells[j][0] = rows[j];
      cells[j][1] = columns[j];
    }
  }
  void ClearGroup(int i) {
    int cells[4][2];
    GroupCells(i, cells);
    // A tile is valid only for the corners it was looked up with, so a change to ring corner i
    // voids all four tiles around it.
    for (auto& cell : cells) tile[cell[0]][cell[1]] = -1;
  }
  void SetRing(int i, int alternative) {
    choice[i] = alternative;
    kind[kRingRow[i]][kRingColumn[i]] = alternatives[i][alternative];
  }
  // Moves ring corner i to its next alternative other than its window kind; false when none.
  bool Advance(int i) {
    int present = kind[kRingRow[i]][kRingColumn[i]];
    for (int next = choice[i] + 1; next < alternativeCount[i]; ++next) {
      if (alternatives[i][next] == present) continue;
      SetRing(i, next);
      return true;
    }
    // Only the choice goes back to the start; the window still shows the last alternative until
    // the caller restores it with SetRing(i, 0).
    choice[i] = 0;
    return false;
  }
  bool AllTiled() const {
    for (const auto& row : tile) {
      for (int t : row) {
        if (t < 0) return false;
      }
    }
    return true;
  }
};

// The list must not be empty.
int DrawTile(const uint16_t* list, int n) { return list[TileIndexOfDraw(TerrainSeed.Next(), n)]; }

void BuildWindow(int x, int y, CCornerWindow* w) {
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) {
      int cx = x - 2 + c, cy = y - 2 + r;
      // Corners outside the area or the grid count as kind 3 for the search; WriteWindow does not
      // store them.
      w->kind[r][c] = InArea(cx, cy) && IsGridCell(cx, cy) ? Kind(cx, cy) : 3;
    }
  }
  for (auto& row : w->tile) {
    for (int& t : row) t = -1;
  }
}

void BuildRing(int a, CCornerWindow* w) {
  for (int i = 0; i < 8; ++i) {
    int present = w->kind[kRingRow[i]][kRingColumn[i]];
    int n = 0;
    w->alternatives[i][n++] = present;
    // A locked kind may not be replaced, so it is its own sole alternative. An unlocked 5 next to
    // a new kind 2 gets 5, 2 and 3, tried in that order.
    if (KindUnlocked[present]) {
      if (present != a) w->alternatives[i][n++] = a;
      if (present != 3) w->alternatives[i][n++] = 3;
    }
    w->alternativeCount[i] = n;
    w->choice[i] = 0;
  }
}

// The search over the ring's alternatives until all sixteen cells have a tile; false when it
// needs too many lookups or runs out of alternatives.
bool SearchRing(CCornerWindow& w) {
  uint16_t list[kMaxTerrainTiles];
  int lookups = 0;
  for (int p = 0;;) {
    int cells[4][2];
    w.GroupCells(p, cells);
    bool failed = false;
    for (auto& cell : cells) {
      // Tiles found for an earlier corner's group are kept, so only voided or new cells cost a
      // lookup.
      if (w.tile[cell[0]][cell[1]] >= 0) continue;
      int k[4];
      w.CellKinds(cell[0], cell[1], k);
      int n = GetTileVariants(k, 0, list, 0);
      ++lookups;
      if (n == 0) {
        failed = true;
        break;
      }
      w.tile[cell[0]][cell[1]] = DrawTile(list, n);
    }
    if (failed) {
      // The limit is tested only on a failure; a search that keeps finding tiles is not cut off by
      // it.
      if (lookups > kMaxCornerLookups) return false;
      // First corner p itself is varied. When its alternatives run out it goes back to its stored
      // kind and the next ring corner is varied, then the one before. If that one has none left
      // either, the search gives up.
      w.ClearGroup(p);
      if (w.Advance(p)) continue;
      w.SetRing(p, 0);
      int q = (p + 1) % 8;
      w.ClearGroup(q);
      if (w.Advance(q)) {
        w.SetRing(p, 0);
        continue;
      }
      w.SetRing(q, 0);
      int o = (p + 7) % 8;
      w.ClearGroup(o);
      if (!w.Advance(o)) return false;
      w.SetRing(q, 0);
      w.SetRing(p, 0);
      continue;
    }
    if (w.AllTiled()) return true;
    // Steps from one diagonal corner to the next. The start is 0, so p is always even and four
    // steps reach all sixteen cells.
    p = (p + 2) % 8;
  }
}

void WriteWindow(int x, int y, const CCornerWindow& w) {
  const CGridRect& a = Area();
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      int cx = x - 2 + c, cy = y - 2 + r;
      if (cx < a.left || cx + 1 >= a.right || cy < a.top || cy + 1 >= a.bottom) continue;
      int stored[4], window[4];
      // The tiles are written before the kinds because this comparison needs the old kinds: a cell
      // whose corners all stay as they were keeps its present tile.
      ReadKinds(cx, cy, stored);
      w.CellKinds(r, c, window);
      bool same = true;
      for (int i = 0; i < 4; ++i) same = same && stored[i] == window[i];
      if (same) continue;
      TerrainTileMap[cy][cx] = uint32_t(w.tile[r][c]) | ((TerrainKindMap[cy][cx] & kSplitBit) ? kTileSplit : 0);
    }
  }
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) {
      int cx = x - 2 + c, cy = y - 2 + r;
      if (!InArea(cx, cy) || !IsGridCell(cx, cy)) continue;
      // The split and alternative bits share this byte and must survive.
      TerrainKindMap[cy][cx] = static_cast<uint8_t>((TerrainKindMap[cy][cx] & ~7) | w.kind[r][c]);
      Redraw(eLayerKind, cx, cy);
    }
  }
}

}  // namespace

int SetCornerKind(int a, int flag, int x, int y) {
  // A corner whose present kind is locked cannot be changed.
  if (!WorldSlots.current || !IsGridCell(x, y) || !KindUnlocked[Kind(x, y)]) return 0;
  CCornerWindow w;
  BuildWindow(x, y, &w);
  // With no new kind, only the tile of the cell that starts at this corner is drawn again, from
  // the set that flag names. This is done only when its four corners are equal; a mixed cell is
  // left alone and still answers 1.
  if (a == -1 || a == w.kind[2][2]) {
    int k[4];
    w.CellKinds(2, 2, k);
    if (!AllKinds(k, k[0])) return 1;
    uint16_t list[kMaxTerrainTiles];
    int n = GetTileVariants(k, flag, list, 0);
    if (n == 0 || !IsGridCell(x + 1, y + 1)) return 0;
    TerrainTileMap[y][x] = uint32_t(DrawTile(list, n)) | ((TerrainKindMap[y][x] & kSplitBit) ? kTileSplit : 0);
    TerrainKindMap[y][x] = static_cast<uint8_t>((TerrainKindMap[y][x] & ~kAlternativeBit) | (flag ? kAlternativeBit : 0));
    return 1;
  }
  w.kind[2][2] = a & 7;
  BuildRing(a & 7, &w);
  // Up to here just the window copy has changed, so a failed search leaves the maps untouched,
  // though the random seed has moved on.
  if (!SearchRing(w)) return 0;
  WriteWindow(x, y, w);
  return 1;
}

namespace {

// The kinds k and heights a of one cell in corner order, the indices of its highest and lowest
// corners, and whether it uses the alternative set.
struct CCellCorners {
  int k[4];
  int a[4];
  int imax = 0, imin = 0;
  int flag = 0;
};

void ReadCell(int x, int y, CCellCorners* c) {
  ReadKinds(x, y, c->k);
  c->flag = (TerrainKindMap[y][x] & kAlternativeBit) ? 1 : 0;
  for (int i = 0; i < 4; ++i) c->a[i] = Height(x + kCornerDx[i], y + kCornerDy[i]);
  c->imax = c->imin = 0;
  for (int i = 1; i < 4; ++i) {
    // Strict comparisons: among equal heights the first corner counts as highest or lowest.
    if (c->a[i] > c->a[c->imax]) c->imax = i;
    if (c->a[i] < c->a[c->imin]) c->imin = i;
  }
}

int ForcedRotation(const CCellCorners& c) {
  if (!AllKinds(c.k, 1)) return 0;
  // Cells with four corners of kind 1 are turned by their slope. Heights 2, 9, 5, 1 have the peak
  // at corner 1 with the higher neighbour after it, giving 1; heights 6, 9, 5, 1 have it before,
  // giving 0.
  int before = (c.imax + 3) % 4, after = (c.imax + 1) % 4;
  return c.a[before] > c.a[after] ? before : c.imax;
}

// The variants of the cell's corners, repairing the corners when there are none. 0 when even
// the repairs leave none.
int CellVariants(int x, int y, CCellCorners* c, uint16_t* list) {
  int q = ForcedRotation(*c);
  int n = GetTileVariants(c->k, c->flag, list, q);
  // A cell marked for the alternative set falls back to the ordinary one before any corner is
  // touched.
  if (n == 0 && c->flag) n = GetTileVariants(c->k, 0, list, q);
  if (n > 0) return n;
  // Each repair gives a corner the kind of the next one round. The kinds are copied here first, so
  // later repairs use the original ones even after an earlier repair has changed the cell.
  const int repairs[4][3] = {{c->k[1], x, y}, {c->k[2], x + 1, y}, {c->k[3], x + 1, y + 1}, {c->k[0], x, y + 1}};
  for (const auto& repair : repairs) {
    if (!SetCornerKind(repair[0], 0, repair[1], repair[2])) continue;
    // The search in SetCornerKind may have altered other corners of this cell too, so all four are
    // read again.
    ReadKinds(x, y, c->k);
    n = GetTileVariants(c->k, 0, list, q);
    if (n > 0) return n;
  }
  // Last resort: all four corners become kind 0, written straight to the map without the ring
  // search or the test for locked kinds.
  for (int i = 0; i < 4; ++i) {
    int cx = x + kCornerDx[i], cy = y + kCornerDy[i];
    TerrainKindMap[cy][cx] &= static_cast<uint8_t>(~7);
    Redraw(eLayerKind, cx, cy);
    c->k[i] = 0;
  }
  return GetTileVariants(c->k, 0, list, q);
}

// Without the split bit the value compares directly with a variant from GetTileVariants.
uint32_t TileOf(int x, int y) { return TerrainTileMap[y][x] & kTileBits; }

// The candidate the cell takes: from a random start, the first that none of the three cells
// before it shows, else the one fewest of them show. s becomes its index.
int ChooseTile(const CGridRect& area, int x, int y, const uint16_t* list, int n, int* s) {
  int j = TerrainSeed.Next() % n;
  // Cells in the first row or column have no full set of earlier neighbours, so they take the
  // drawn candidate and leave s as it was.
  if (x <= area.left || y <= area.top) return list[j];
  // A score is at most 3, so the first candidate is always accepted and best is set. With n = 3
  // and start 2 the order is 2, 0, 1.
  int best = -1, bestScore = 4;
  for (int step = 0; step < n; ++step) {
    int i = (j + step) % n;
    int score = (TileOf(x - 1, y - 1) == list[i]) + (TileOf(x - 1, y) == list[i]) + (TileOf(x, y - 1) == list[i]);
    if (score < bestScore) {
      bestScore = score;
      best = i;
      if (score == 0) break;
    }
  }
  *s = best;
  return list[best];
}

// Whether the quad is split along corner 1 to corner 3, with the running value s updated.
bool ChooseSplit(const CCellCorners& c, int* s) {
  int amin = c.a[c.imin], amax = c.a[c.imax];
  int e = 0;
  for (int i = 0; i < 4; ++i) {
    // Bit i is set when corner i is at least as near to the lowest height as to the highest.
    // Heights 0, 8, 8, 8 give e = 1; flat ground gives 15.
    if (std::abs(c.a[i] - amin) <= std::abs(c.a[i] - amax)) e |= 1 << i;
  }
  // When corner 0 or 2 alone is high or low, the cut from 1 to 3 separates it from the rest; when
  // corner 1 or 3 alone stands out, or the ground is flat, the other diagonal is used.
  switch (e) {
    case 1: case 4: case 11: case 14: *s = 3; return true;
    case 2: case 7: case 8: case 13: case 15: *s = 1; return false;
    default: break;
  }
  // Two high and two low corners leave both diagonals possible, so the running value decides: its
  // low bits 0 and 3 mean split.
  bool split = (*s & 3) == 0 || (*s & 3) == 3;
  bool odd = (*s & 1) != 0;
  // With the two low corners side by side, s settles on an odd value and the following cells keep
  // the same diagonal. With them opposite (e = 5 or 10) s goes 2, 0, 2 and the diagonals
  // alternate, unless ChooseTile sets s in between.
  bool neighbours = e == 3 || e == 6 || e == 9 || e == 12;
  if (neighbours) *s = odd ? (*s | 1) : ((~*s & 3) | 1);
  else *s = odd ? (*s & ~1) : ((~*s & 3) & ~1);
  return split;
}

void SetCornersKind(int x, int y, int kind) {
  // Each call starts from what the one before it wrote, and may change corners of cells around
  // this one.
  for (int i = 0; i < 4; ++i) SetCornerKind(kind, 0, x + kCornerDx[i], y + kCornerDy[i]);
}

// Whether a class-11 neighbour has a listed corner above the cell's highest corner.
bool AtCliffFoot(const CGridRect& area, int x, int y, int amax) {
  struct CNeighbour {
    int dx, dy;
    int corners[2][2];
    int cornerCount;
  };
  // The corners are offsets from this cell and name those of the neighbour that this cell does not
  // touch: two for a side neighbour, one for a diagonal one, whose second pair is just filler.
  static const CNeighbour kNeighbours[8] = {
      {-1, -1, {{-1, -1}, {0, 0}}, 1}, {0, -1, {{0, -1}, {1, -1}}, 2}, {1, -1, {{2, -1}, {0, 0}}, 1},
      {1, 0, {{2, 0}, {2, 1}}, 2},     {1, 1, {{2, 2}, {0, 0}}, 1},    {0, 1, {{0, 2}, {1, 2}}, 2},
      {-1, 1, {{-1, 2}, {0, 0}}, 1},   {-1, 0, {{-1, 0}, {-1, 1}}, 2},
  };
  for (const CNeighbour& n : kNeighbours) {
    int nx = x + n.dx, ny = y + n.dy;
    if ((n.dx < 0 && x <= area.left) || (n.dy < 0 && y <= area.top)) continue;
    if ((n.dx > 0 && nx >= area.right) || (n.dy > 0 && ny >= area.bottom)) continue;
    if (!IsGridCell(nx, ny) || ClassOf(nx, ny) != 11) continue;
    for (int i = 0; i < n.cornerCount; ++i) {
      if (HeightOrNone(x + n.corners[i][0], y + n.corners[i][1]) > amax) return true;
    }
  }
  return false;
}

void ClassifyCell(const CGridRect& area, int x, int y, CCellCorners& c) {
  // Passive cells keep their class, in the margin as well.
  if (ClassOf(x, y) == kCellKindPassive) return;
  bool followSlope = (EditorFlags & kEditorKindsFollowSlope) != 0;
  int amax = c.a[c.imax];
  int d = amax - c.a[c.imin];
  if (d > kFixedSlopeLimit) {
    int cls = 11;
    // Above the rock angle a steep cell is always class 11. Up to it the corners decide: four of
    // kind 5 give 1, four of kind 1 give 11, and ordinary ground gives 7.
    if (d <= GetRockAngle()) {
      int corners = ClassifyCellCorners(c.k);
      cls = corners == 1 || corners == 11 ? corners : 7;
    }
    SetClass(x, y, cls);
  } else if (followSlope && ClassifyCellCorners(c.k) == 11) {
    SetClass(x, y, 0);
  } else if (ClassOf(x, y) != 4) {
    SetClass(x, y, ClassifyCellCorners(c.k));
  }
  // Here the ground follows the slope: a cell that became class 11 by its height gets kind 1 on
  // its corners.
  if (followSlope && ClassOf(x, y) == 11 && !AllKinds(c.k, 1)) {
    SetCornersKind(x, y, 1);
    for (int& kind : c.k) kind = 1;
  }
  int cls = ClassOf(x, y);
  // The class is read again because the steps above may have set it. Cells of class 11 or 12 are
  // left out, so this concerns only the ground beside a cliff.
  if (cls != 11 && cls != 12 && AtCliffFoot(area, x, y, amax)) {
    int corners = ClassifyCellCorners(c.k);
    SetClass(x, y, corners == 1 || corners == 11 ? corners : 7);
    if (followSlope && !AllKinds(c.k, 3)) SetCornersKind(x, y, 2);
  }
  // Comes last so that it overrides the classes above: cells of the margin band end as 15 whatever
  // their ground.
  int m = WorldSlots.current->margin;
  if (!(area.top + m < y && y < area.bottom - m - 1 && area.left + m < x && x < area.right - m - 1))
    SetClass(x, y, 15);
}

// Steps 3.1 to 3.10 for one cell.
bool g_keepStoredSplits = false;

void FixCell(const CGridRect& area, bool full, int x, int y, int* s) {
  // The order matters: the lookup of variants may repair corner kinds, and the class is judged
  // from the repaired ones. The heights do not change here, so the split can use those read at the
  // start.
  CCellCorners c;
  ReadCell(x, y, &c);
  uint16_t list[kMaxTerrainTiles];
  int n = CellVariants(x, y, &c, list);
  uint32_t tile = TileOf(x, y);
  // With no variant even after the repairs, the cell keeps its tile.
  if (n > 0 && (full || !BisectionFinds(list, n, tile))) tile = static_cast<uint32_t>(ChooseTile(area, x, y, list, n, s));
  bool split = ChooseSplit(c, s);
  // ChooseSplit runs even when the stored split is kept, so s moves on in the same way.
  if (g_keepStoredSplits) split = (TerrainKindMap[y][x] & kSplitBit) != 0;
  if (split) {
    TerrainTileMap[y][x] = tile | kTileSplit;
    TerrainKindMap[y][x] |= kSplitBit;
  } else {
    TerrainTileMap[y][x] = tile;
    TerrainKindMap[y][x] &= static_cast<uint8_t>(~kSplitBit);
  }
  ClassifyCell(area, x, y, c);
}

// Step 5: cells under liquid, inside the inner rectangle (inclusive bounds).
void FixLiquidCells(const CGridRect& inner, bool lava) {
  for (int y = inner.top; y <= inner.bottom; ++y) {
    for (int x = inner.left; x <= inner.right; ++x) {
      if (ClassOf(x, y) == kCellKindPassive) continue;
      int depths[4], negative = 0, deepest = 0;
      for (int i = 0; i < 4; ++i) {
        int cx = x + kCornerDx[i], cy = y + kCornerDy[i];
        // Negative means under liquid: ground 10 with liquid 25 gives -15, and -deepest is then
        // the depth compared with the deep water limit. Ground level with the liquid is not
        // covered.
        depths[i] = Height(cx, cy) - Liquid(cx, cy);
        if (depths[i] < 0) ++negative;
        if (depths[i] < deepest) deepest = depths[i];
      }
      if (negative == 4) {
        struct CLink {
          uint32_t bit;
          int dx, dy;
          bool exists;
        } links[4] = {{kUp, 0, -1, y > inner.top},
                      {kLeft, -1, 0, x > inner.left},
                      {kUpLeft, -1, -1, y > inner.top && x > inner.left},
                      {kUpRight, 1, -1, y > inner.top && x < inner.right}};
        // A fully covered cell gets its links from the classes of its neighbours alone, without
        // the slope tests of UpdateCellLinks, since the ground below does not matter there. Under
        // lava all of them are closed.
        for (const CLink& link : links) {
          if (!link.exists) continue;
          int cls = ClassOf(x + link.dx, y + link.dy);
          SetLink(x, y, link.bit, cls != 11 && cls != 5 && !lava);
        }
        SetClass(x, y, -deepest >= GetDeepWater() ? 9 : 8);
      } else if (negative > 0 && ClassOf(x, y) != 11) {
        SetClass(x, y, lava ? 11 : 6);
        if (!lava) continue;
        // A partly covered lava cell becomes impassable, so the links its lower and right
        // neighbours hold towards it are closed along with its own.
        CellWordTable[y][x] &= ~kLevel0Links;
        SetLink(x, y + 1, kUp, false);
        SetLink(x + 1, y, kLeft, false);
        SetLink(x + 1, y + 1, kUpLeft, false);
        SetLink(x - 1, y + 1, kUpRight, false);
      }
    }
  }
}

// The inclusive bounds of the steps as a rectangle of the object passes.
CGridRect Exclusive(const CGridRect& inclusive) {
  return {inclusive.left, inclusive.top, inclusive.right + 1, inclusive.bottom + 1};
}

int FixLevelZero(CWorld& world, bool full, int l, int t, int r, int b) {
  const CGridRect& area = world.area;
  for (int y = t; y < b; ++y) {
    // The running value starts afresh in each row.
    int s = 0;
    for (int x = l; x < r; ++x) FixCell(area, full, x, y, &s);
  }
  // The links need the final classes and splits of all cells in the rectangle, so they wait until
  // the tile pass is done.
  int links = UpdateCellLinks(l, t, r, b);
  ClearStrandedLiquid(l, t, r, b);
  int m = world.margin;
  // Inclusive bounds, kept to cells whose four corners are on the grid.
  CGridRect inner{l > area.left + m + 1 ? l : area.left + m + 1, t > area.top + m + 1 ? t : area.top + m + 1,
                  r < area.right - m - 1 ? r : area.right - m - 1, b < area.bottom - m - 1 ? b : area.bottom - m - 1};
  if (inner.right > kGridCells - 2) inner.right = kGridCells - 2;
  if (inner.bottom > kGridCells - 2) inner.bottom = kGridCells - 2;
  FixLiquidCells(inner, world.levelInfo.landKind == 2);
  // Follows the liquid step because that sets the class 9 which this one divides into edge 9 and
  // interior 10.
  UpdateInteriorClasses(inner.left, inner.top, inner.right, inner.bottom, world.interiorWidth);
  if (!(inner.top < inner.bottom && inner.left < inner.right)) return links;
  int closed = CloseSmallRegions(inner.left, inner.top, inner.right, inner.bottom);
  // The object passes take a rectangle without its right and bottom edge, so the last column and
  // row whose links were made again are in it and, widened, the objects to their right and below,
  // whose corners close those cells' diagonal links.
  const CGridRect objects = Exclusive(inner);
  // UpdateCellLinks makes links from the ground alone, so the footprints of objects are applied
  // again afterwards. The small regions are therefore closed before these footprints are applied.
  int footprints = CloseFootprintLinksInRect(objects, 0);
  int settled = SettleObjectsInRect(objects, 0);
  return links | closed | footprints | settled;
}

}  // namespace

// Stays in force for later fix-ups until it is called with false.
void KeepStoredSplits(bool keep) { g_keepStoredSplits = keep; }

int FixTerrainTiles(CWorld* world, const CGridRect& rect, int level) {
  if (!world) return 0;
  // The steps after the first read the current world: this one, while it runs.
  CCurrentWorld current(world);
  const CGridRect& area = world->area;
  // Compared before the bounds are cut, so only a rectangle equal to the whole area draws every
  // tile anew; a smaller one keeps the tiles that still fit.
  bool full = rect == area;
  int l = rect.left < 0 ? 0 : rect.left, t = rect.top < 0 ? 0 : rect.top;
  // The right and bottom bounds stop one short of the area and of the grid, because a cell also
  // reads the corners at x + 1 and y + 1.
  int r = rect.right < area.right - 1 ? rect.right : area.right - 1;
  int b = rect.bottom < area.bottom - 1 ? rect.bottom : area.bottom - 1;
  if (r > kGridCells - 1) r = kGridCells - 1;
  if (b > kGridCells - 1) b = kGridCells - 1;
  if (level == 1) {
    int lower = UpdateLowerLevelLinks(l, t, r, b);
    // Level 1 has links but no tile pass. UpdateLowerLevelLinks answers 1, so the result here is
    // never 0.
    return lower | CloseFootprintLinksInRect(CGridRect{l, t, r, b}, 1);
  }
  return FixLevelZero(*world, full, l, t, r, b);
}
