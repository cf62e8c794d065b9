// Grid reads and type facts of the construction rules.
#include "objects/constructions/construction_terrain.h"

#include <algorithm>
#include <utility>

#include "world/game_object.h"
#include "world/map_object.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/param_records.h"

namespace {

int ClampToGrid(int v) { return std::clamp(v, 0, kGridCells - 1); }

// Both bits have to be set: a class id of 0x200 or 0x001 alone does not pass the masked comparison
// in DescribeRunType.
constexpr uint32_t kFloatingClassBits = 0x201;

}  // namespace

// The bounds test comes before the table read, so callers may pass neighbours at -1; the 15 they
// get back fails the land, bank, water and shore tests alike.
int CellKindAt(int x, int y) {
  return IsGridCell(x, y) ? CellKindNibble(CellWordTable[y][x]) : kNeverBuildKind;
}

bool IsFreeCell(int x, int y) { return IsGridCell(x, y) && LayerKindOf(CellWordTable[y][x], 0) == 0; }

// Clamping repeats the border outward: x = -1 reads column 0.
int PointHeight(int x, int y) { return TerrainHeights[ClampToGrid(y)][ClampToGrid(x)]; }

int PointWaterLevel(int x, int y) { return LiquidLevelAt(ClampToGrid(x), ClampToGrid(y)); }

// m_held must stay declared before m_piece: members initialise in that order, and the cast reads
// m_held after `held` has been moved from.
CPieceRef::CPieceRef(CRefPtr<CMapObject> held)
    : m_held(std::move(held)), m_piece(dynamic_cast<CPassiveObject*>(m_held.GetHeldObject())) {}

CPieceRef PieceAt(int x, int y) {
  CRefPtr<CMapObject> found;
  if (IsGridCell(x, y)) GetCellKind(x, y, 0, &found);
  return CPieceRef(std::move(found));
}

bool IsFloatingPiece(const CPassiveObject* piece) { return piece && (piece->Flags() & eFloatingBridge); }

// The unsigned casts keep the shift free of sign extension; 0x00050002 and 0x00050006 both give 5
// and match.
bool SameCategory(const CPassiveObject* piece, int32_t type) {
  return piece && (static_cast<uint32_t>(piece->typeId) >> 16) == (static_cast<uint32_t>(type) >> 16);
}

bool MatchesRunType(const CPassiveObject* piece, int32_t type, bool floating) {
  return floating ? IsFloatingPiece(piece) : SameCategory(piece, type);
}

// With the default tolerance of 0, CRunWalk::Span accepts no ground below the deck.
CRunType DescribeRunType(int32_t type) {
  CRunType described;
  const CParamRecord* record = GetParamRecord(type);
  if (!record) return described;
  bool floatingClass = (record->GetClassId() & kFloatingClassBits) == kFloatingClassBits;
  described.floating = floatingClass && (record->GetCell(eCellConstruction) & eFloatingBridge);
  described.tolerance = record->GetCell(eCellHeightTolerance);
  return described;
}

int RunTypeModelHeight(int32_t type) {
  const CParamRecord* record = GetParamRecord(type);
  const char* name = record ? record->GetText(eCellModel) : nullptr;
  if (!name || !*name) return 0;
  CObjectModel* model = ModelServices().GetObjectModel(name);
  if (!model) return 0;
  uint16_t heights[16] = {};
  ModelServices().GetFootprintHeights(model, heights);
  // The height is already in the local array, so the model can be released before returning.
  ModelServices().ReleaseObjectModel(model);
  return heights[0];
}
