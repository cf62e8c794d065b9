// What the construction rules read of the grid: kind classes, heights and water of cells and
// points that may lie off the grid, the piece on a cell, and what a construction type says.
#pragma once

#include <cstdint>

#include "core/ref_ptr.h"
#include "objects/constructions/passive_object.h"
#include "world/level_grid.h"

constexpr int kNeverBuildKind = 15;

// The cell's kind nibble; a cell off the grid is of the never-buildable kind.
int CellKindAt(int x, int y);
// Free at level 0: no occupancy code there. A cell off the grid is never free.
bool IsFreeCell(int x, int y);
// Ground and water level (low 13 bits) of a grid point; a point off the grid takes the nearest
// point's. A cell's height is that of its north-west point.
int PointHeight(int x, int y);
int PointWaterLevel(int x, int y);
inline int CellHeight(int x, int y) { return PointHeight(x, y); }

constexpr bool IsLandKind(int kind) { return kind <= 4 || kind == 7; }
constexpr bool IsBankKind(int kind) { return IsLandKind(kind) || kind == 11 || kind == 12; }
constexpr bool IsWaterKind(int kind) { return kind >= 8 && kind <= 10; }
constexpr bool IsShoreKind(int kind) { return kind == 6; }

// The passive piece standing on a kind-5 cell, held while in use; empty when there is none.
class CPieceRef {
 public:
  explicit CPieceRef(CRefPtr<CMapObject> held);
  CPassiveObject* get() const { return m_piece; }
  CPassiveObject* operator->() const { return m_piece; }
  explicit operator bool() const { return m_piece != nullptr; }

 private:
  CRefPtr<CMapObject> m_held;
  CPassiveObject* m_piece = nullptr;
};
CPieceRef PieceAt(int x, int y);

bool IsFloatingPiece(const CPassiveObject* piece);
// The piece's type and the run's type agree in their high 16 bits.
bool SameCategory(const CPassiveObject* piece, int32_t type);
// A piece a run of the type may join: a floating piece for a floating type, else one of its category.
bool MatchesRunType(const CPassiveObject* piece, int32_t type, bool floating);

// What a construction type's record says of its runs; a missing record is a plain type.
struct CRunType {
  bool floating = false;
  int32_t tolerance = 0;  // how far below the deck the ground under a span may lie
};
CRunType DescribeRunType(int32_t type);
// The height the type's model adds on top of a floating run's deck (0 without a model).
int RunTypeModelHeight(int32_t type);
