// The lookups of map objects by cell over the square object lists.
#include "world/map_object.h"

#include "core/remembered_cast.h"
#include "world/class_registry.h"
#include "world/map_hooks.h"
#include "world/param_records.h"

namespace {

constexpr uint32_t kPieceKindBits = 0x7;           // record cell 20 of passive pieces
constexpr uint32_t kUnitLowFlight = 0x40000 | 0x80000;  // air units that count on their level
constexpr int eCellPieceFlags = 20;

// The first object the cell's square lists that `take` accepts, held in `found` with a
// reference of its own. `sift` answers the object an entry stands for, or null for an entry it
// can tell cheaply that `take` would refuse: it spares the cast for most entries of a packed square.
template <class Sift, class Take>
int ScanSifted(int cellX, int cellY, CRefPtr<CMapObject>* found, Sift sift, Take take) {
  CMapObject* hit = nullptr;
  WalkSquareList(cellX >> 2, cellY >> 2, [&](CGameObject* entry) {
    CGameObject* listed = sift(*entry);
    if (!listed) return false;
    auto* object = RememberedCast<CMapObject>(listed);
    if (object && take(*object)) hit = object;
    return hit != nullptr;
  });
  if (hit) hit->AddRef();
  found->Assign(hit);
  return hit ? 1 : 0;
}

template <class Take>
int Scan(int cellX, int cellY, CRefPtr<CMapObject>* found, Take take) {
  return ScanSifted(cellX, cellY, found, [](CGameObject& entry) { return entry.GetQueryObject(); }, take);
}

bool IsInCell(const CGameObject& object, int cellX, int cellY) { return object.x >> 8 == cellX && object.y >> 8 == cellY; }

// The unit whose position lies in the cell (any level) that the entry stands for, else null. An
// entry without a carrier stands for itself or for nothing, so one outside the cell is passed
// over without the virtual query.
CGameObject* UnitInCellOf(CGameObject& entry, int cellX, int cellY) {
  if (!entry.parent && !IsInCell(entry, cellX, cellY)) return nullptr;
  CGameObject* listed = entry.GetQueryObject();
  bool unit = listed && IsInCell(*listed, cellX, cellY) && IsKindOf(listed->GetClassId(), kClassIdUnit);
  return unit ? listed : nullptr;
}

int Nothing(CRefPtr<CMapObject>* found) {
  found->Assign(nullptr);
  return 0;
}

bool IsOwnCell(const CMapObject& object, int cellX, int cellY, int level) {
  return object.x >> 8 == cellX && object.y >> 8 == cellY && object.z >> 13 == level;
}

bool HoldsCell(const CMapObject& object, int cellX, int cellY, int level) {
  return object.singleCell ? IsOwnCell(object, cellX, cellY, level) : object.OccupiesCell(cellX, cellY, level) != 0;
}

bool IsAirborne(const CMapObject& object) { return object.IsAircraft() && !object.IsLanded(); }


// Something stands in the cell on the level: an object layer kind, or a passive piece on the
// surface.
bool HasObjectKind(int cellX, int cellY, int level) {
  uint32_t word = CellWordTable[cellY][cellX];
  return LayerKindOf(word, level) != 0 || (level == 0 && CellKindNibble(word) == kCellKindPassive);
}

bool IsLookupCell(int cellX, int cellY, int level) { return IsGridCell(cellX, cellY) && level >= 0 && level <= 1; }

}  // namespace

int FindBlockingObject(int cellX, int cellY, int level, CRefPtr<CMapObject>* found) {
  if (!IsLookupCell(cellX, cellY, level)) return Nothing(found);
  if (HasObjectKind(cellX, cellY, level)) {
    return Scan(cellX, cellY, found, [&](const CMapObject& object) {
      return object.IsBlocking() && !IsAirborne(object) && HoldsCell(object, cellX, cellY, level);
    });
  }
  if (CellOccupancyBits[cellY][cellX]) {
    return Scan(cellX, cellY, found, [&](const CMapObject& object) {
      return IsAirborne(object) && IsOwnCell(object, cellX, cellY, level);
    });
  }
  return Nothing(found);
}

int FindGroundObject(int cellX, int cellY, int level, CRefPtr<CMapObject>* found) {
  if (!IsLookupCell(cellX, cellY, level) || !HasObjectKind(cellX, cellY, level)) return Nothing(found);
  return Scan(cellX, cellY, found, [&](const CMapObject& object) {
    return object.IsBlocking() && !IsAirborne(object) && HoldsCell(object, cellX, cellY, level);
  });
}

int FindObjectExcept(int cellX, int cellY, int level, const CMapObject* except, CRefPtr<CMapObject>* found) {
  if (!IsLookupCell(cellX, cellY, level) || !HasObjectKind(cellX, cellY, level)) return Nothing(found);
  return Scan(cellX, cellY, found, [&](const CMapObject& object) {
    return &object != except && object.ClosesLinks(0) && HoldsCell(object, cellX, cellY, level);
  });
}

uint32_t GetCellKind(int cellX, int cellY, int raw, CRefPtr<CMapObject>* found) {
  found->Assign(nullptr);
  if (!IsGridCell(cellX, cellY)) return 0;
  uint32_t word = CellWordTable[cellY][cellX];
  if (raw) return word;
  int kind = CellKindNibble(word);
  if (kind == kCellKindPassive) {
    Scan(cellX, cellY, found, [&](const CMapObject& object) {
      return IsKindOf(object.GetClassId(), kClassIdPassiveObject) && object.record &&
             (object.record->GetCell(eCellPieceFlags) & kPieceKindBits) && HoldsCell(object, cellX, cellY, 0);
    });
  }
  return static_cast<uint32_t>(kind);
}

int FindUnitOnLevel(int cellX, int cellY, int level, CRefPtr<CMapObject>* found) {
  if (!IsLookupCell(cellX, cellY, level) || !LayerKindOf(CellWordTable[cellY][cellX], level)) return Nothing(found);
  auto sift = [&](CGameObject& entry) { return UnitInCellOf(entry, cellX, cellY); };
  return ScanSifted(cellX, cellY, found, sift, [&](const CMapObject& object) {
    return IsOwnCell(object, cellX, cellY, level) &&
           (!IsAirUnit(object) || (object.GetFlags() & kUnitLowFlight));
  });
}

int FindUnitByOccupancyBit(int cellX, int cellY, int bit, CRefPtr<CMapObject>* found) {
  if (!IsGridCell(cellX, cellY) || bit < 0 || bit > 15 || !(CellOccupancyBits[cellY][cellX] & (1u << bit)))
    return Nothing(found);
  int (*holds)(const CMapObject*, int) = MapHooks().holdsOccupancyBit;
  auto sift = [&](CGameObject& entry) { return UnitInCellOf(entry, cellX, cellY); };
  return ScanSifted(cellX, cellY, found, sift, [&](const CMapObject& object) {
    return object.z < 8192 && holds &&
           holds(&object, bit);
  });
}
