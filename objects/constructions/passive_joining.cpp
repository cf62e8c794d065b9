// Bridge and self-joining pieces choosing their shape from their neighbours.
#include "objects/constructions/passive_joining.h"

#include <algorithm>
#include <vector>

#include "core/ref_ptr.h"
#include "objects/constructions/passive_object.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/param_database.h"

namespace {

// Chooses the shape of bridge and self-joining pieces from their connections. A shape is a record
// index plus a heading quadrant; the mask tables turn it into connection bits, and the piece
// tables turn wanted bits back into a shape. Bridge pieces are told the side of a new neighbour
// and pass nothing on, while self-joining pieces scan the cells around them and, when changed,
// make their neighbours scan too. Both paths start from the piece's present mask and end in
// ChangeShape.
constexpr int8_t kAutoJoinMasks[4][kAutoJoinPieces] = {
    {0, 4, 5, 12, 14, 15}, {0, 8, 10, 9, 13, 15}, {0, 1, 5, 3, 11, 15}, {0, 2, 10, 6, 7, 15}};
// Inverse of kAutoJoinMasks, indexed by mask: mask 3 gives piece 3 in quadrant 2, and
// kAutoJoinMasks[2][3] is 3 again. The two tables must change together.
constexpr CJoinPiece kAutoJoinTable[16] = {{0, 0}, {1, 2}, {1, 3}, {3, 2}, {1, 0}, {2, 0}, {3, 3}, {4, 3},
                                           {1, 1}, {3, 1}, {2, 1}, {4, 2}, {3, 0}, {4, 1}, {4, 0}, {5, 0}};

// Pieces 3, 5 and 6 have the same four masks in different quadrants, so a mask alone does not name
// a bridge piece; the variant decides.
constexpr int8_t kBridgeMasks[4][kBridgePieces] = {
    {4, 5, 12, 14, 15, 7, 13}, {8, 10, 9, 13, 15, 14, 11}, {1, 5, 3, 11, 15, 13, 7}, {2, 10, 6, 7, 15, 11, 14}};
// Entry 5m + v + 1 for the variants -1 to 3.
constexpr CJoinPiece kBridgeTable[80] = {
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},  // 0
    {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2},  // 1
    {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3},  // 2
    {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2},  // 3
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},  // 4
    {1, 0}, {0, 0}, {0, 2}, {0, 0}, {0, 0},  // 5
    {2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3},  // 6
    {3, 3}, {5, 0}, {6, 2}, {3, 3}, {3, 3},  // 7
    {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1},  // 8
    {2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1},  // 9
    {1, 1}, {0, 1}, {0, 1}, {0, 3}, {0, 1},  // 10
    {3, 2}, {3, 2}, {3, 2}, {5, 3}, {6, 1},  // 11
    {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0},  // 12
    {3, 1}, {6, 0}, {5, 2}, {3, 1}, {3, 1},  // 13
    {3, 0}, {3, 0}, {3, 0}, {6, 3}, {5, 1},  // 14
    {4, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 0},  // 15
};

int Category(int32_t type) { return type >> 16; }
int RecordIndex(int32_t type) { return type & 0xFFFF; }

// The self-joining piece of the category, as a passive piece; null for anything else.
CPassiveObject* AutoJoinPieceOf(CGameObject* entry, int category) {
  auto* piece = dynamic_cast<CPassiveObject*>(entry);
  if (!piece || !(piece->Flags() & eAutoJoin) || Category(piece->typeId) != category) return nullptr;
  return piece;
}

// The connection bit toward the cell from (cellX, cellY); 0 when it is no neighbour.
int NeighbourBit(int cellX, int cellY, int otherX, int otherY) {
  int dx = otherX - cellX, dy = otherY - cellY;
  if (dx == 0 && dy == -1) return eJoinNorth;
  if (dx == 0 && dy == 1) return eJoinSouth;
  if (dx == -1 && dy == 0) return eJoinWest;
  if (dx == 1 && dy == 0) return eJoinEast;
  return 0;
}

// Calls `visit` for every object listed in the squares holding the cells round (cellX, cellY),
// clipped to the current world's area.
template <class Visit>
void ForObjectsAround(int cellX, int cellY, Visit visit) {
  CGridRect area;
  GetCurrentWorldArea(&area);
  int left = std::max(cellX - 1, area.left), right = std::min(cellX + 1, area.right - 1);
  int top = std::max(cellY - 1, area.top), bottom = std::min(cellY + 1, area.bottom - 1);
  if (left > right || top > bottom) return;
  // Squares are 4 by 4 cells: for cellX 8, the cells 7 to 9 lie in squares 1 and 2. Whole squares
  // are walked, so visitors also get objects farther off and must check the cell themselves.
  for (int sy = top >> 2; sy <= bottom >> 2; ++sy) {
    for (int sx = left >> 2; sx <= right >> 2; ++sx) {
      WalkSquareList(sx, sy, [&](CGameObject* entry) {
        visit(entry);
        return false;
      });
    }
  }
}

}  // namespace

int AutoJoinOwnMask(int recordIndex, int quadrant) {
  if (recordIndex < 0 || recordIndex >= kAutoJoinPieces) return -1;
  return kAutoJoinMasks[quadrant & 3][recordIndex];
}

int BridgeOwnMask(int recordIndex, int quadrant) {
  if (recordIndex < 0 || recordIndex >= kBridgePieces) return -1;
  return kBridgeMasks[quadrant & 3][recordIndex];
}

CJoinPiece AutoJoinPiece(int mask) { return kAutoJoinTable[mask & 15]; }

CJoinPiece BridgePiece(int mask, int variant) {
  if (variant < -1 || variant > 3) variant = -1;
  // Five entries per mask, variant -1 first. Mask 5 with variant -1 reads entry 25, the straight
  // piece 1; with variant 0 it reads entry 26, a piece open only to the south, away from the land.
  return kBridgeTable[5 * (mask & 15) + variant + 1];
}

int BridgeSideMask(BridgeSide side) {
  static constexpr int kMasks[4] = {eJoinNorth, eJoinSouth, eJoinWest, eJoinEast};
  return kMasks[side & 3];
}

int CPassiveObject::ChangeShape(CJoinPiece piece) {
  // Quadrants 0 to 3 become headings 0, 64, 128 and 192. The heading is written before the record
  // is looked up, so it stays turned even when the result is eShapeStopped.
  uint8_t angle = static_cast<uint8_t>(piece.quadrant * 64);
  int changed = angle != heading;
  heading = angle;
  if (piece.recordIndex == RecordIndex(typeId)) return changed ? eShapeChanged : eShapeSame;
  int32_t type = (Category(typeId) << 16) | piece.recordIndex;
  if (!GetParamRecord(type)) return eShapeStopped;
  typeId = type;
  // A record whose model is missing keeps the old models.
  return BindType(type) ? eShapeChanged : eShapeStopped;
}

void CPassiveObject::JoinBridgeNeighbours() {
  int cx = x >> 8, cy = y >> 8;
  // Each neighbour is told the side on which this piece lies.
  static constexpr struct {
    int dx, dy;
    BridgeSide side;
  } kNeighbours[4] = {{0, -1, eBridgeSouth}, {0, 1, eBridgeNorth}, {-1, 0, eBridgeEast}, {1, 0, eBridgeWest}};
  for (const auto& n : kNeighbours) {
    CRefPtr<CMapObject> found;
    if (!JoinsBridgeOn(cx + n.dx, cy + n.dy, &found)) continue;
    static_cast<CPassiveObject*>(found.GetHeldObject())->AddBridgeJoin(n.side);
  }
}

void CPassiveObject::AddBridgeJoin(int side) {
  // Piece 0 in quadrant 0 has mask 4; joined on the north it wants 5 and, with variant -1, becomes
  // piece 1. A record outside the bridge table gives -1 and is left alone.
  int own = BridgeOwnMask(RecordIndex(typeId), heading >> 6);
  if (own < 0) return;
  int wanted = own | BridgeSideMask(static_cast<BridgeSide>(side));
  if (wanted == own) return;
  ChangeShape(BridgePiece(wanted, pieceVariant));
}

int CPassiveObject::GetAutoJoinMask(int32_t type, int cellX, int cellY, int level) {
  int mask = 0;
  ForObjectsAround(cellX, cellY, [&](CGameObject* entry) {
    CPassiveObject* piece = AutoJoinPieceOf(entry, Category(type));
    // Levels are 8192 height units apart, so z >> 13 is the level; a piece above or below adds no
    // connection.
    if (piece && piece->z >> 13 == level) mask |= NeighbourBit(cellX, cellY, piece->x >> 8, piece->y >> 8);
  });
  return mask;
}

void CPassiveObject::RejoinAutoJoin() {
  int own = AutoJoinOwnMask(RecordIndex(typeId), heading >> 6);
  if (own < 0) return;
  // The piece's own bits stay in, so a rescan never drops a connection. Mask 0 with neighbours to
  // the north and east wants 3: piece 3 at heading 128.
  int wanted = own | GetAutoJoinMask(typeId, x >> 8, y >> 8, z >> 13);
  if (wanted == own) return;
  // Masks only grow, so the chain of neighbours re-shaping each other ends.
  if (ChangeShape(AutoJoinPiece(wanted)) == eShapeChanged) RejoinAutoJoinNeighbours();
}

void CPassiveObject::RejoinAutoJoinNeighbours() {
  int cx = x >> 8, cy = y >> 8;
  // Gathered first: re-shaping walks the same lists again.
  std::vector<CRefPtr<CPassiveObject>> neighbours;
  ForObjectsAround(cx, cy, [&](CGameObject* entry) {
    CPassiveObject* piece = AutoJoinPieceOf(entry, Category(typeId));
    if (piece && piece != this && NeighbourBit(cx, cy, piece->x >> 8, piece->y >> 8)) {
      piece->AddRef();
      neighbours.emplace_back(piece);
    }
  });
  // A neighbour that changes calls back into this piece, which is how the piece itself picks up
  // connections.
  for (const auto& piece : neighbours) piece.GetHeldObject()->RejoinAutoJoin();
}
