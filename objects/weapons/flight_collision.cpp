// The flight-point collision tests and the step response the flight routines share.
#include "objects/weapons/flight_collision.h"

#include <cstdlib>

#include "objects/effects/attached_effect.h"
#include "objects/weapons/projectile.h"
#include "world/class_registry.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/map_object.h"
#include "world/param_records.h"

namespace {

// Half the width of the box around an aim point in position units. A cell spans 256 of them, so
// the box reaches half a cell each way.
constexpr int kAircraftBox = 128;
constexpr int kNearGround = 96;
// Passive pieces whose record cell 20 has one of these bits give way to a later object.
constexpr int32_t kYieldingPieceBits = 7;

// The top three bits of z hold the level and the low 13 the height on it: 0x2100 is height 0x100
// on level 1.
int LowZ(uint16_t z) { return z & 0x1FFF; }

int LevelObjectKind(uint32_t word, int level) { return level == 0 || level == 1 ? LayerKindOf(word, level) : 0; }

// Compares z with its level bits, so heights 0x1FF0 and 0x2010 lie 32 apart and can meet across
// the level boundary.
bool InBox(const CPosition& p, const CPosition& point) {
  return std::abs(p.x - point.x) < kAircraftBox && std::abs(p.y - point.y) < kAircraftBox &&
         std::abs(p.z - point.z) < kAircraftBox;
}

bool InFlight(CGameObject* h) { return h->IsAircraft() && !h->IsLanded(); }

void Hold(CGameObject** hit, CGameObject* h) {
  // The new reference is taken before the old one is dropped, so the object survives when both are
  // the same.
  h->AddRef();
  if (*hit) ReleasePersistentRef(*hit);
  *hit = h;
}

// An aircraft in flight (or the guided target) whose aim-point box holds the point.
bool MeetAircraft(const CPosition& point, CGameObject** hit, CGameObject* guided, const CGameObject* ignore,
                  bool walkAlways) {
  int cellX = point.x >> 8, cellY = point.y >> 8;
  // Zero occupancy bits skip the walk, except in a guided test, whose target may stand where no
  // bit is set.
  if (!walkAlways && CellOccupancyBits[cellY][cellX] == 0) return false;
  CGameObject* found = nullptr;
  WalkSquareList(cellX >> 2, cellY >> 2, [&](CGameObject* entry) {
    CGameObject* h = entry->GetQueryObject();
    if (!h || h == ignore || !(InFlight(h) || (guided && h == guided))) return false;
    CPosition p;
    h->GetAimPointByIndex(0, &p);
    if (!InBox(p, point)) return false;
    found = h;
    return true;
  });
  if (!found) return false;
  Hold(hit, found);
  return true;
}

bool NearOccupied(const CGridRect& area, int cellX, int cellY, int level) {
  static const int kNeighbours[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& d : kNeighbours) {
    int cx = cellX + d[0], cy = cellY + d[1];
    // Bounds come first because the next lines index the cell tables directly.
    if (!area.Contains(cx, cy) || !IsGridCell(cx, cy)) continue;
    uint32_t word = CellWordTable[cy][cx];
    if (LevelObjectKind(word, level) != 0 || CellKindNibble(word) == kCellKindPassive || CellOccupancyBits[cy][cx])
      return true;
  }
  return false;
}

bool HoldsCell(CMapObject* h, int cellX, int cellY, int level) {
  if (h->singleCell) return (h->x >> 8) == cellX && (h->y >> 8) == cellY && (h->z >> 13) == level;
  return h->OccupiesCell(cellX, cellY, level) != 0;
}

bool IsYieldingPiece(const CGameObject* h) {
  return IsKindOf(h->GetClassId(), kClassIdPassiveObject) && h->record &&
         (h->record->GetCell(20) & kYieldingPieceBits) != 0;
}

// The blocking object standing in the cell; on a passive-piece cell a later object replaces a
// piece that yields.
CGameObject* BlockingObject(int cellX, int cellY, int level, bool passiveCell) {
  CGameObject* found = nullptr;
  WalkSquareList(cellX >> 2, cellY >> 2, [&](CGameObject* entry) {
    auto* h = dynamic_cast<CMapObject*>(entry->GetQueryObject());
    if (!h || !h->IsBlocking() || InFlight(h) || !HoldsCell(h, cellX, cellY, level)) return false;
    // A yielding piece followed by an object that does not yield gives that object; in the reverse
    // order the first one stays.
    if (!found || IsYieldingPiece(found)) found = h;
    return !passiveCell;
  });
  return found;
}

// Rejects points outside the world before any table is read, then asks the cell, and looks for
// aircraft when the cell does not block. A nearby obstacle is reported last, because it is a
// warning for the next step and must not hide a hit.
int TestPoint(const CPosition& point, CGameObject** hit, CGameObject* guided, const CGameObject* ignore,
              int checkGround) {
  int cellX = point.x >> 8, cellY = point.y >> 8, level = point.z >> 13;
  CGridRect area;
  GetCurrentWorldArea(&area);
  if (!area.Contains(cellX, cellY) || !IsGridCell(cellX, cellY)) return eFlightOutside;
  CCellBlock cell = TestCellBlock(cellX, cellY, level, point.z, checkGround);
  if (!cell.blocked) {
    if (MeetAircraft(point, hit, guided, ignore, guided != nullptr)) return eFlightHit;
    if (checkGround && NearOccupied(area, cellX, cellY, level)) return eFlightBesideOccupied;
    return cell.nearGround ? eFlightNearGround : eFlightFree;
  }
  // Bare ground is a hit without an object: the reference then keeps what the caller passed in.
  if (cell.passiveCell || cell.levelOccupied) {
    if (CGameObject* h = BlockingObject(cellX, cellY, level, cell.passiveCell)) Hold(hit, h);
  }
  return eFlightHit;
}

}  // namespace

CCellBlock TestCellBlock(int cellX, int cellY, int level, uint16_t z, int checkGround) {
  CCellBlock cell;
  if (!IsGridCell(cellX, cellY)) return cell;
  uint32_t word = CellWordTable[cellY][cellX];
  cell.levelOccupied = LevelObjectKind(word, level) != 0;
  cell.passiveCell = LevelCellKind(word, level) == kCellKindPassive;
  int ground = CellGroundHeight(cellX, cellY, level);
  int height = LowZ(z);
  // A point exactly at ground height is not blocked. With ground 256, a height of 300 is 44 above
  // and counts as near; 352 is 96 above and does not.
  cell.blocked = height < ground;
  if (checkGround) cell.nearGround = cell.blocked || height - ground < kNearGround;
  return cell;
}

int TestFlightPoint(const CPosition& point, CGameObject** hit, const CGameObject* ignore, int checkGround) {
  if (*hit) ReleasePersistentRef(*hit);
  *hit = nullptr;
  return TestPoint(point, hit, nullptr, ignore, checkGround);
}

int TestFlightPointGuided(const CPosition& point, CGameObject** hit, CGameObject* guided, const CGameObject* ignore,
                          int checkGround) {
  return TestPoint(point, hit, guided, ignore, checkGround);
}

void MoveFlight(CProjectile& projectile, const CPosition& next, const CAngles& angles) {
  projectile.SetPosition(next, angles, 3);
  if (!projectile.trailEffect) return;
  CPosition tail;
  projectile.GetTailPoint(&tail);
  projectile.trailEffect->FollowTo(tail, 0);
}

void EndFlight(CProjectile& projectile, CGameObject* hit) {
  CPosition here = projectile.GetPosition();
  // A blast record takes precedence over a direct hit, so the struck object is handed to the blast
  // instead of being struck itself.
  if (projectile.record && projectile.record->GetCell(eCellBlast)) {
    projectile.StartBlast(hit, here);
  } else if (hit) {
    projectile.StrikeObject(hit, here);
  } else {
    projectile.ExplodeAt(here);
  }
}

bool EndOfLifetime(CProjectile& projectile, bool countFuel) {
  // The value is tested before it is lowered: a lifetime of 1 still allows this step and the next
  // call ends the flight. Callers must return at once on true.
  bool spent = projectile.lifetime-- < 1;
  if (countFuel && projectile.fuel-- < 1) spent = true;
  if (spent) EndFlight(projectile, nullptr);
  return spent;
}

namespace {

// Friendly units and the owner itself let the shot through; never the target.
bool PassesThrough(const CProjectile& projectile, CGameObject* h, bool arcadePass) {
  CGameObject* owner = projectile.owner;
  // A null object means ground, which stops the shot. The target is checked before the owner's
  // side, so a shot aimed at a friendly unit still lands.
  if (!h || !owner || h == projectile.target) return false;
  if (h == owner) return true;
  if (IsKindOf(h->GetClassId(), kClassIdUnit) && h->GetPlayer() == owner->GetPlayer()) return true;
  return arcadePass && IsKindOf(owner->GetClassId(), kClassIdArcadePlayer) &&
         IsKindOf(h->GetClassId(), kClassIdArcadePlayer);
}

}  // namespace

void RespondToFlightPoint(CProjectile& projectile, const CPosition& next, const CAngles& angles, bool guided,
                          bool arcadePass) {
  // Box edges lie every 128 units: going from 0x1010 to 0x1070 needs no test, going on to 0x1085
  // does.
  if (!projectile.needsTest && !LeavesHalfUnitBox(projectile.GetPosition(), next)) {
    MoveFlight(projectile, next, angles);
    return;
  }
  // Must start as null, since the guided test does not clear it.
  CGameObject* hit = nullptr;
  int code = guided ? TestFlightPointGuided(next, &hit, projectile.target, projectile.owner, 1)
                    : TestFlightPoint(next, &hit, projectile.owner, 1);
  switch (code) {
    case eFlightFree:
    case eFlightNearGround:
    case eFlightBesideOccupied:
      // Near the ground or an occupied cell the next step is tested even if it stays in the same
      // box.
      projectile.needsTest = code == eFlightFree ? 0 : 1;
      MoveFlight(projectile, next, angles);
      break;
    case eFlightHit:
      if (PassesThrough(projectile, hit, arcadePass)) {
        MoveFlight(projectile, next, angles);
      } else {
        // The projectile is put on the impact point first because EndFlight reads its position
        // from there.
        projectile.SetPosition(next, angles, 3);
        EndFlight(projectile, hit);
      }
      break;
    default:
      projectile.RemoveFromWorld(0);
      break;
  }
  // The reference is kept until here so that the object outlives the strike or blast that uses it.
  if (hit) ReleasePersistentRef(hit);
}
