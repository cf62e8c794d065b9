// The map object's footprint: the cells it holds per heading, its rectangles, the layer kinds it
// writes, the passability links it closes, and the editor's passes over a rectangle.
#include "world/map_object.h"

#include "world/class_registry.h"
#include "world/map_hooks.h"
#include "world/object_services.h"

namespace {

// Turns a map object's 4 x 4 footprint mask and heading into cells, rectangles, layer kinds and
// closed passability links. The methods place mask position p at the object's cell, less the
// anchor, plus p % 4 columns and p / 4 rows, and the anchor is fetched again for each heading.
// Rectangles come from spreading the mask into an 8 x 8 bit field and boxing it. The rectangle
// passes walk the square lists and call back into each object they meet, so they depend on the
// objects being listed there.
int CellDistance(int dx, int dy) {
  dx = dx < 0 ? -dx : dx;
  dy = dy < 0 ? -dy : dy;
  return dx > dy ? dx + dy / 2 : dy + dx / 2;
}

// Clears one link bit and leaves the rest of the cell word alone. Cells off the grid are skipped,
// so callers may name neighbours without testing them first.
void CloseLink(int x, int y, int level, int edge) {
  if (IsGridCell(x, y)) CellWordTable[y][x] &= ~LinkBit(level, edge);
}

// A cell nothing stands in on the level: no building layer kind, and no passive piece on the
// surface.
bool IsFreeCell(int x, int y, int level) {
  // A cell off the grid counts as not free, so a diagonal that touches the grid's edge is left as
  // it is.
  if (!IsGridCell(x, y)) return false;
  uint32_t word = CellWordTable[y][x];
  return LayerKindOf(word, level) != 4 && !(level == 0 && CellKindNibble(word) == kCellKindPassive);
}

// The diagonals beside a footprint cell's corners, top-left, top-right, bottom-right and
// bottom-left: the two cells beside the corner, and the cell and edge whose link joins them.
struct CCornerDiagonal {
  int ax, ay, bx, by;
  int linkX, linkY, edge;
};
// The order is tied to the link mask: entry k is read against bit cursor - k in CloseCellLinks, so
// reordering the entries would apply the bits to the wrong corners.
constexpr CCornerDiagonal kCornerDiagonals[4] = {
    {-1, 0, 0, -1, -1, 0, 3},
    {1, 0, 0, -1, 1, 0, 2},
    {0, 1, 1, 0, 0, 1, 3},
    {0, 1, -1, 0, 0, 1, 2},
};

void CloseCellLinks(int cx, int cy, int level, uint64_t linkMask, int cursor) {
  // A cell stores only its links up (0), left (1), up-left (2) and up-right (3). The other four
  // directions are stored in the neighbours below and to the right, so eight calls are needed to
  // shut the cell off on all sides.
  CloseLink(cx, cy, level, 0);
  CloseLink(cx, cy + 1, level, 0);
  CloseLink(cx, cy, level, 1);
  CloseLink(cx + 1, cy, level, 1);
  CloseLink(cx, cy, level, 2);
  CloseLink(cx, cy, level, 3);
  CloseLink(cx - 1, cy + 1, level, 3);
  CloseLink(cx + 1, cy + 1, level, 2);
  for (int k = 0; k < 4; ++k) {
    const CCornerDiagonal& d = kCornerDiagonals[k];
    // A set mask bit leaves this corner's diagonal passable. Otherwise it is closed only when both
    // cells beside the corner are free, which stops a step that would cut across the corner.
    bool keepOpen = (linkMask >> (cursor - k)) & 1;
    if (!keepOpen && IsFreeCell(cx + d.ax, cy + d.ay, level) && IsFreeCell(cx + d.bx, cy + d.by, level))
      CloseLink(cx + d.linkX, cy + d.linkY, level, d.edge);
  }
}

// The map objects listed in the rectangle's squares on the level, clipped to the current world's
// area; single-cell objects only when their cell lies in it. 1 when any was met.
template <class Act>
int ForObjectsInRect(CGridRect rect, int level, bool closingOnly, Act act) {
  CGridRect area;
  // Without a current world the area is empty, so the clipped rectangle is empty too and nothing
  // is met.
  GetCurrentWorldArea(&area);
  if (rect.left < area.left) rect.left = area.left;
  if (rect.top < area.top) rect.top = area.top;
  if (rect.right > area.right) rect.right = area.right;
  if (rect.bottom > area.bottom) rect.bottom = area.bottom;
  if (rect.left >= rect.right || rect.top >= rect.bottom) return 0;
  int found = 0;
  // Right and bottom are exclusive, hence the - 1: a right edge of 8 ends at cell 7, square 1, and
  // does not pull in square 2.
  for (int sy = rect.top >> 2; sy <= (rect.bottom - 1) >> 2; ++sy) {
    for (int sx = rect.left >> 2; sx <= (rect.right - 1) >> 2; ++sx) {
      WalkSquareList(sx, sy, [&](CGameObject* entry) {
        auto* object = dynamic_cast<CMapObject*>(entry);
        // Returning false keeps the walk going, so a refused entry does not hide those after it.
        if (!object || object->z >> 13 != level || (closingOnly && !object->ClosesLinks(1))) return false;
        int x = object->x >> 8, y = object->y >> 8;
        if (object->singleCell && (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom))
          return false;
        act(object);
        found = 1;
        return false;
      });
    }
  }
  return found;
}

}  // namespace

uint64_t FootprintToBits(uint32_t footprint) {
  CFootprint print(footprint);
  uint64_t bits = 0;
  for (int p = 0; p < 16; ++p) {
    // Position p moves one row down and one column right in a field of 8 bits per row: p = 5 (row
    // 1, column 1) becomes bit 8 * 2 + 1 + 1 = 18.
    if (print.Has(p)) bits |= uint64_t{1} << (8 * (p / 4 + 1) + 1 + p % 4);
  }
  return bits;
}

CGridRect FootprintBounds(uint64_t bits) {
  CGridRect box;
  if (!bits) return box;
  // Rows are found directly, columns by merging all rows into one byte. Bits 9 and 10 alone give
  // row 1 and columns 0x06, so the box is {1, 1, 3, 2} with right and bottom exclusive.
  uint8_t columns = 0;
  int firstRow = -1, lastRow = -1;
  for (int row = 0; row < 8; ++row) {
    uint8_t line = static_cast<uint8_t>(bits >> (8 * row));
    if (!line) continue;
    if (firstRow < 0) firstRow = row;
    lastRow = row;
    columns |= line;
  }
  int firstColumn = 0, lastColumn = 7;
  while (!(columns & (1 << firstColumn))) ++firstColumn;
  while (!(columns & (1 << lastColumn))) --lastColumn;
  return {firstColumn, firstRow, lastColumn + 1, lastRow + 1};
}

uint32_t CMapObject::GetFootprint(uint8_t headingAngle) const {
  // The top two bits of the heading pick one of four quarter turns, so headings 64 to 127 share
  // one footprint. An object without a model holds no cells.
  return model ? ModelServices().GetFootprint(model, headingAngle >> 6) : 0;
}

int CMapObject::OccupiesCell(int cellX, int cellY, int level) const {
  if (level != z >> 13) return 0;
  return FootprintHas(cellX - (x >> 8), cellY - (y >> 8));
}

int CMapObject::FootprintHas(int dx, int dy) const {
  CFootprint print(GetFootprint(heading));
  return print.Has(dy + print.anchorRow, dx + print.anchorColumn) ? 1 : 0;
}

void CMapObject::NearestFootprintCell(int x0, int y0, int* cellX, int* cellY) const {
  int ownX = x >> 8, ownY = y >> 8;
  *cellX = ownX, *cellY = ownY;
  if (singleCell) return;
  CFootprint print(GetFootprint(heading));
  // The own cell, set above, stays the answer for an empty footprint. On equal distances the
  // earlier position wins. An offset of (3, 4) measures 4 + 3 / 2 = 5.
  int best = -1;
  for (int p = 0; p < 16; ++p) {
    if (!print.Has(p)) continue;
    int cx = ownX - print.anchorColumn + p % 4, cy = ownY - print.anchorRow + p / 4;
    int distance = CellDistance(cx - x0, cy - y0);
    if (best < 0 || distance < best) {
      best = distance;
      *cellX = cx, *cellY = cy;
    }
  }
}

CGridRect CMapObject::GetFootprintRect(int cellX, int cellY, uint8_t headingAngle) const {
  uint32_t footprint = GetFootprint(headingAngle);
  CFootprint print(footprint);
  uint64_t bits = FootprintToBits(footprint);
  // An empty footprint gives a rectangle of no size at the cell, which callers can test with left
  // >= right.
  if (!bits) return {cellX, cellY, cellX, cellY};
  CGridRect box = FootprintBounds(bits);
  // The box has one free row and column round the 4 x 4 mask.
  int left = cellX - print.anchorColumn - 1, top = cellY - print.anchorRow - 1;
  return {left + box.left, top + box.top, left + box.right, top + box.bottom};
}

CGridRect CMapObject::GetFootprintRectHere() const { return GetFootprintRect(x >> 8, y >> 8, heading); }

CGridRect CMapObject::GetFootprintAreaAt(const CPosition& position, uint8_t headingAngle) const {
  // Map units are 256 to a cell, and here right and bottom are inclusive. A single cell 10 with
  // the object at its centre, x = 2688, spans 2560 to 2815; off centre, the area shifts by the
  // same amount.
  CGridRect cells = GetFootprintRect(position.x >> 8, position.y >> 8, headingAngle);
  int fx = position.x & 0xFF, fy = position.y & 0xFF;
  return {cells.left * 256 + fx - 128, cells.top * 256 + fy - 128, cells.right * 256 + fx - 129,
          cells.bottom * 256 + fy - 129};
}

CGridRect CMapObject::GetFootprintAreaHere() const { return GetFootprintAreaAt(GetPosition(), heading); }

void CMapObject::SetCellKinds(int kind, int cellX, int cellY, int level, int headingAngle) {
  // One -1 is enough to replace all three values with the object's own place, so a caller cannot
  // override only the level or only one coordinate.
  if (cellX == -1 || cellY == -1 || level == -1) {
    cellX = x >> 8, cellY = y >> 8, level = z >> 13;
  }
  if (headingAngle == -1) headingAngle = heading;
  if (singleCell) {
    WriteLayerKind(x >> 8, y >> 8, level, kind);
    return;
  }
  CFootprint print(GetFootprint(static_cast<uint8_t>(headingAngle)));
  for (int p = 0; p < 16; ++p) {
    if (print.Has(p)) WriteLayerKind(cellX - print.anchorColumn + p % 4, cellY - print.anchorRow + p / 4, level, kind);
  }
}

void CMapObject::CloseFootprintLinks() { CloseFootprintLinksAt(x >> 8, y >> 8, z >> 13, heading); }

void CMapObject::CloseFootprintLinksAt(int cellX, int cellY, int level, int headingAngle) {
  // Only levels 0 and 1 have links in the cell word.
  if (level < 0 || level > 1) return;
  uint8_t angle = static_cast<uint8_t>(headingAngle);
  CFootprint print(GetFootprint(angle));
  uint64_t linkMask = model ? ModelServices().GetLinkMask(model, angle >> 6) : 0;
  // Four corner bits per footprint position, counted down from bit 63 over all 16 positions.
  for (int p = 0, cursor = 63; p < 16; ++p, cursor -= 4) {
    if (print.Has(p))
      CloseCellLinks(cellX - print.anchorColumn + p % 4, cellY - print.anchorRow + p / 4, level, linkMask, cursor);
  }
}

int CloseFootprintLinksInRect(const CGridRect& rect, int level) {
  // An object closes links one cell beyond its footprint, so those standing just outside the
  // rectangle must be visited as well.
  CGridRect wider{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
  return ForObjectsInRect(wider, level, true, [](CMapObject* object) { object->CloseFootprintLinks(); });
}

int SettleObjectsInRect(const CGridRect& rect, int level) {
  // Objects that close no links are included here, since they too stand on the ground.
  return ForObjectsInRect(rect, level, false, [](CMapObject* object) { object->SettleOnGround(); });
}
