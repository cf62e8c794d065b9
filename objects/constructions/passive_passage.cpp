// The passage bits a passive piece writes over the terrain's: bridges open the moves along
// themselves, corners and edges close theirs, footprint bridges join each other or the bank.
#include <cstdlib>

#include "objects/constructions/passive_object.h"
#include "world/level_grid.h"

namespace {

// Edges of a cell's own link bits (see LinkBit).
enum PassageEdge : int { eNorthSide = 0, eWestSide = 1, eNorthWestDiagonal = 2, eNorthEastDiagonal = 3 };

// Near compares with a strict less-than, so a ground point 39 away from the deck still meets it
// and one 40 away does not. The two reaches below work the same way.
constexpr int kLandReach = 40;       // an end piece meets land this close to its deck
constexpr int kFootprintJoin = 10;   // footprint bridges this close in height join
constexpr int kBankReach = 20;       // a footprint bridge meets a bank this close to its height

// Cells off the grid are neither read nor written.
void SetLink(int cellX, int cellY, int level, int edge, bool open) {
  // This guard lets the callers pass neighbour cells such as cx - 1 or cy + 1 at the map's rim
  // without checks of their own.
  if (!IsGridCell(cellX, cellY)) return;
  uint32_t& word = CellWordTable[cellY][cellX];
  word = open ? word | LinkBit(level, edge) : word & ~LinkBit(level, edge);
}

// Off the grid the answer is 15, which is not the passive kind, so PieceOn finds nothing there.
int TerrainKind(int cellX, int cellY) { return IsGridCell(cellX, cellY) ? CellKindNibble(CellWordTable[cellY][cellX]) : 15; }

// Off the grid the answer is kMarkCode, so the rim counts as taken: no corner there is free and no
// footprint side joins across it.
int Occupancy(int cellX, int cellY, int level) {
  return IsGridCell(cellX, cellY) ? LayerKindOf(CellWordTable[cellY][cellX], level) : CPassiveObject::kMarkCode;
}

// A ground point's height; -1 off the grid (meets nothing).
int PointHeight(int pointX, int pointY) { return IsGridCell(pointX, pointY) ? TerrainHeights[pointY][pointX] : -1; }

// The sign test has to come first: with a deck at height 5, the off-grid answer of -1 would
// otherwise count as near.
bool Near(int height, int to, int reach) { return height >= 0 && std::abs(height - to) < reach; }

// The passive piece standing on a cell of kind 5.
CRefPtr<CMapObject> PieceOn(int cellX, int cellY) {
  // Stays empty when the cell holds no passive piece. Callers cast the held object and test the
  // result before using it.
  CRefPtr<CMapObject> found;
  if (TerrainKind(cellX, cellY) == kCellKindPassive) GetCellKind(cellX, cellY, 0, &found);
  return found;
}

// The high 16 bits of a type; JoinsBridgeOn lets two different types join when these agree.
int Category(int32_t type) { return type >> 16; }

}  // namespace

void CPassiveObject::CloseFootprintLinks() { ApplyPassageBits(); }

// The flags are tested in a fixed order and the first match decides, so a piece flagged both as a
// bridge and as an edge is treated as a bridge. A decoration that matches none of the earlier
// flags leaves the links alone; any other remaining piece closes the links of its footprint.
void CPassiveObject::ApplyPassageBits() {
  uint32_t construction = Flags();
  // A cell is 256 position units wide and a level 8192 units high, so x = 2600 lies in cell 10 and
  // z = 8200 on level 1.
  int cellX = x >> 8, cellY = y >> 8, level = z >> 13;
  if (construction & (eBridge | eFloatingBridge)) {
    ApplyBridgePassage();
  } else if (construction & eFootprintBridge) {
    ApplyFootprintPassage();
  } else if (construction & eCorner) {
    // A variant outside 0 to 3 would index past the table, so such a piece changes nothing.
    if (pieceVariant < 0 || pieceVariant > 3) return;
    // The variants run clockwise from the north-west corner point of the cell. Two diagonals cross
    // at that point and both must close. For variant 2 in cell (10, 20) the point is (11, 21), so
    // the north-west diagonal of (11, 21) and the north-east diagonal of (10, 21) are cleared.
    static constexpr int kCornerPoints[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    int px = cellX + kCornerPoints[pieceVariant][0], py = cellY + kCornerPoints[pieceVariant][1];
    SetLink(px, py, level, eNorthWestDiagonal, false);
    SetLink(px - 1, py, level, eNorthEastDiagonal, false);
  } else if (construction & eEdge) {
    if (pieceVariant < 0 || pieceVariant > 3) return;
    // A cell holds link bits just for its north and west sides, so its east side is the west bit
    // of the cell to the right and its south side the north bit of the cell below. Variant 1 in
    // cell (10, 20) therefore clears the west bit of (11, 20).
    static constexpr int kEdges[4][3] = {{0, 0, eNorthSide}, {1, 0, eWestSide}, {0, 1, eNorthSide}, {0, 0, eWestSide}};
    const int* edge = kEdges[pieceVariant];
    SetLink(cellX + edge[0], cellY + edge[1], level, edge[2], false);
  } else if (!(construction & eDecoration)) {
    CloseFootprintLinksAt(cellX, cellY, level, heading);
  }
}

// The piece found is handed out even when the answer is false, so a caller can't take a filled
// `piece` as a join. Heights must match exactly. A floating bridge joins any other floating
// bridge, while the rest compare type categories.
bool CPassiveObject::JoinsBridgeOn(int cellX, int cellY, CRefPtr<CMapObject>* piece) const {
  CRefPtr<CMapObject> found = PieceOn(cellX, cellY);
  auto* other = dynamic_cast<CPassiveObject*>(found.GetHeldObject());
  if (piece) *piece = found;
  if (!other || other->z != z) return false;
  if (Flags() & eFloatingBridge) return (other->Flags() & eFloatingBridge) != 0;
  return Category(other->typeId) == Category(typeId);
}

// Works on level 0 alone. Each straight link is written either way, so running this again after a
// neighbour has gone closes the link that led to it.
void CPassiveObject::ApplyBridgePassage() {
  int cx = x >> 8, cy = y >> 8;
  auto joins = [&](int dx, int dy) { return JoinsBridgeOn(cx + dx, cy + dy); };
  bool north = joins(0, -1), south = joins(0, 1), west = joins(-1, 0), east = joins(1, 0);
  SetLink(cx, cy, 0, eNorthSide, north);
  SetLink(cx + 1, cy, 0, eWestSide, east);
  SetLink(cx, cy + 1, 0, eNorthSide, south);
  SetLink(cx, cy, 0, eWestSide, west);

  // A diagonal opens just when the diagonal neighbour and both straight neighbours beside it join,
  // so nobody cuts across open space between two decks that touch at a corner.
  SetLink(cx, cy, 0, eNorthWestDiagonal, joins(-1, -1) && west && north);
  SetLink(cx, cy, 0, eNorthEastDiagonal, joins(1, -1) && north && east);
  SetLink(cx - 1, cy + 1, 0, eNorthEastDiagonal, joins(-1, 1) && west && south);
  SetLink(cx + 1, cy + 1, 0, eNorthWestDiagonal, joins(1, 1) && east && south);

  auto free = [&](int dx, int dy) {
    return Occupancy(cx + dx, cy + dy, 0) != kMarkCode && TerrainKind(cx + dx, cy + dy) != kCellKindPassive;
  };
  // This link runs from the west neighbour to the north one and would cut the deck's own corner.
  // It closes when both are free; if either is marked or holds a passive piece, the bit stays as
  // it was.
  if (free(0, -1) && free(-1, 0)) SetLink(cx - 1, cy, 0, eNorthEastDiagonal, false);
  if (free(1, 0) && free(0, -1)) SetLink(cx + 1, cy, 0, eNorthWestDiagonal, false);
  if (free(0, 1) && free(1, 0)) SetLink(cx, cy + 1, 0, eNorthEastDiagonal, false);
  if (free(-1, 0) && free(0, 1)) SetLink(cx, cy + 1, 0, eNorthWestDiagonal, false);

  // The variant picks the one side that may meet land. This must come after the straight links
  // above, which have just closed that side if no bridge joins there.
  if (pieceVariant < 0 || pieceVariant > 3) return;
  // Per land side: its two ground points and the link bit that opens it.
  static constexpr int kLandSides[4][7] = {
      {0, 0, 1, 0, 0, 0, eNorthSide},  // north
      {0, 1, 1, 1, 0, 1, eNorthSide},  // south
      {0, 0, 0, 1, 0, 0, eWestSide},   // west
      {1, 0, 1, 1, 1, 0, eWestSide},   // east
  };
  const int* side = kLandSides[pieceVariant];
  int deck = GetAbsoluteHeight();
  // Both ends of the side must be near the deck. With a deck at 100, points at 120 and 135 open
  // the link, while 120 and 145 leave it as it was.
  if (Near(PointHeight(cx + side[0], cy + side[1]), deck, kLandReach) &&
      Near(PointHeight(cx + side[2], cy + side[3]), deck, kLandReach))
    SetLink(cx + side[4], cy + side[5], 0, side[6], true);
}

int CPassiveObject::FootprintBridgeJoins(int side, int cellX, int cellY, int level) const {
  static constexpr int kSteps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  // The side's two ground points, from the cell's north-west point.
  static constexpr int kPoints[4][4] = {{0, 0, 1, 0}, {1, 0, 1, 1}, {0, 1, 1, 1}, {0, 0, 0, 1}};
  // Heading counts 256 steps a turn, so this is the quarter turn from 0 to 3. Even quarters can
  // join north and south, odd ones east and west: heading 64 gives 1, and a north side then
  // answers 0.
  int quadrant = heading >> 6;
  bool northSouth = side == eFootprintNorth || side == eFootprintSouth;
  if (northSouth != (quadrant % 2 == 0)) return 0;
  int nx = cellX + kSteps[side][0], ny = cellY + kSteps[side][1];
  if (level == 0) {
    CRefPtr<CMapObject> found = PieceOn(nx, ny);
    // A passive piece next door settles the answer at once. If it is not a matching footprint
    // bridge, the bank heights are not tried.
    if (auto* other = dynamic_cast<CPassiveObject*>(found.GetHeldObject())) {
      bool sameAxis = (other->heading >> 6) % 2 == quadrant % 2;
      return (other->Flags() & eFootprintBridge) && sameAxis && std::abs(other->z - z) < kFootprintJoin;
    }
  }
  if (Occupancy(nx, ny, level) == kMarkCode || (level == 0 && TerrainKind(nx, ny) == kCellKindPassive)) return 0;
  const int* p = kPoints[side];
  int first = level == 0 ? PointHeight(cellX + p[0], cellY + p[1]) : kGroundHeight;
  int second = level == 0 ? PointHeight(cellX + p[2], cellY + p[3]) : kGroundHeight;
  return Near(first, z, kBankReach) && Near(second, z, kBankReach);
}

void CPassiveObject::ApplyFootprintPassage() {
  int level = z >> 13;
  // Just levels 0 and 1 are handled; a piece on any other level changes no links.
  if (level < 0 || level > 1) return;
  CFootprint print(GetFootprint(heading));
  uint64_t bits = FootprintToBits(print.word);
  if (!bits) return;
  // Box row 0, column 0 lies one cell north-west of the mask's first cell.
  int left = (x >> 8) - print.anchorColumn - 1, top = (y >> 8) - print.anchorRow - 1;
  // The loops below start one row and column outside the bounds and also look at neighbours, so
  // places off the 8 by 8 mask must answer false before the shift is made.
  auto in = [&](int row, int column) {
    return row >= 0 && row < 8 && column >= 0 && column < 8 && ((bits >> (8 * row + column)) & 1);
  };
  CGridRect box = FootprintBounds(bits);
  for (int row = box.top - 1; row <= box.bottom; ++row) {
    for (int column = box.left - 1; column <= box.right; ++column) {
      if (!in(row, column)) continue;
      int cx = left + column, cy = top + row;
      bool north = in(row - 1, column), south = in(row + 1, column);
      bool west = in(row, column - 1), east = in(row, column + 1);
      // An own cell to the north opens the link without asking FootprintBridgeJoins, so that test
      // runs just on the outer sides.
      SetLink(cx, cy, level, eNorthSide, north || FootprintBridgeJoins(eFootprintNorth, cx, cy, level));
      SetLink(cx, cy, level, eNorthEastDiagonal, in(row - 1, column + 1));
      SetLink(cx + 1, cy, level, eWestSide, east || FootprintBridgeJoins(eFootprintEast, cx, cy, level));
      SetLink(cx + 1, cy + 1, level, eNorthWestDiagonal, in(row + 1, column + 1));
      SetLink(cx, cy + 1, level, eNorthSide, south || FootprintBridgeJoins(eFootprintSouth, cx, cy, level));
      SetLink(cx - 1, cy + 1, level, eNorthEastDiagonal, in(row + 1, column - 1));
      SetLink(cx, cy, level, eWestSide, west || FootprintBridgeJoins(eFootprintWest, cx, cy, level));
      SetLink(cx, cy, level, eNorthWestDiagonal, in(row - 1, column - 1));
      // Both ends of this link lie outside the footprint, while the links opened above start at a
      // footprint cell, so no later round of the loop reopens it.
      if (!north && !west) SetLink(cx - 1, cy, level, eNorthEastDiagonal, false);
      if (!east && !north) SetLink(cx + 1, cy, level, eNorthWestDiagonal, false);
      if (!south && !east) SetLink(cx, cy + 1, level, eNorthEastDiagonal, false);
      if (!west && !south) SetLink(cx, cy + 1, level, eNorthWestDiagonal, false);
    }
  }
}
