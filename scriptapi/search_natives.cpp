// The map-object-class natives that search around a unit under the scripts' rule: the best
// object by a criterion, the nearest enemy, the found-object list around the unit or a cell,
// the nearest artefact with its shared result, and the owner's buildings.
#include <cstdint>

#include "script/native_table.h"
#include "scriptapi/native_hosts.h"
#include "scriptapi/script_natives.h"
#include "world/unit_search.h"

namespace {

using Host = NativeHost;

constexpr int kFine = 256;

// The cell (x, y, level) the last artefact search gave, whoever asked; not saved.
struct CArtefactResult {
  int32_t x = 0, y = 0, level = 0;
};
CArtefactResult ArtefactResult;

// A radius in cells as the searches take it in squares: a part square counts whole.
int SquaresOfCells(int32_t cells) { return cells / 4 + (cells % 4 != 0 ? 1 : 0); }

CGameObject* VT_NATIVE FindBestObject(Host host, int32_t kinds, int32_t sides, int32_t criterion,
                                      int32_t categories) noexcept {
  CUnitBase* unit = AsUnitBase(host);
  return unit ? unit->FindBestObject(kinds, sides, criterion, categories, unit->GetDetectionRange(),
                                     SearchRule::eScripts)
              : nullptr;
}

CGameObject* VT_NATIVE FindNearestEnemy(Host host) noexcept {
  CUnitBase* unit = AsUnitBase(host);
  return unit ? unit->FindNearestEnemy(unit->GetDetectionRange(), SearchRule::eScripts) : nullptr;
}

CGameObject* VT_NATIVE FindNearestEnemyOfKinds(Host host, int32_t kinds) noexcept {
  CUnitBase* unit = AsUnitBase(host);
  return unit ? unit->FindNearestTarget(kinds, unit->GetDetectionRange(), SearchRule::eScripts) : nullptr;
}

CGameObject* VT_NATIVE FindNearestEnemyPreferUnits(Host host, int32_t kinds) noexcept {
  CUnitBase* unit = AsUnitBase(host);
  return unit ? unit->FindPreferredEnemy(kinds, unit->GetDetectionRange()) : nullptr;
}

void VT_NATIVE CollectObjectsInSight(Host host, int32_t kinds, int32_t sides, int32_t categories) noexcept {
  if (CUnitBase* unit = AsUnitBase(host))
    unit->CollectTargets(kinds, sides, categories, unit->GetDetectionRange(), SearchRule::eScripts);
}

// Around the centre of the cell; AND keeps a negative x or y on the map.
void VT_NATIVE CollectObjectsAtPoint(Host host, int32_t kinds, int32_t sides, int32_t categories, int32_t x,
                                     int32_t y, int32_t level, int32_t radius) noexcept {
  CUnitBase* unit = AsUnitBase(host);
  if (!unit) return;
  CPosition centre{static_cast<uint16_t>((x & 255) * kFine + kFine / 2),
                   static_cast<uint16_t>((y & 255) * kFine + kFine / 2), static_cast<uint16_t>(level << 13)};
  unit->CollectObjectsAt(kinds, sides, categories, centre, SquaresOfCells(radius), SearchRule::eScripts);
}

void VT_NATIVE SortFoundObjects(Host host) noexcept {
  if (CUnitBase* unit = AsUnitBase(host)) unit->SortCandidates();
}

int32_t VT_NATIVE GetFoundObjectCount(Host host) noexcept {
  CUnitBase* unit = AsUnitBase(host);
  return unit ? unit->GetCandidateCount() : 0;
}

int32_t VT_NATIVE RewindFoundObjects(Host host) noexcept {
  CUnitBase* unit = AsUnitBase(host);
  return unit ? unit->FirstCandidate() : 0;
}

CGameObject* VT_NATIVE GetNextFoundObject(Host host) noexcept {
  CUnitBase* unit = AsUnitBase(host);
  return unit ? unit->NextCandidate() : nullptr;
}

void VT_NATIVE ClearFoundObjects(Host host) noexcept {
  if (CUnitBase* unit = AsUnitBase(host)) unit->ClearCandidates();
}

// The artefact's cell and level, or the host's own when none was found.
int32_t FindArtefactWithin(CUnitBase& unit, int32_t types, int32_t squares) {
  CGameObject* found = unit.FindNearestArtefact(types, squares);
  const CGameObject& at = found ? *found : unit;
  ArtefactResult = {at.x >> 8, at.y >> 8, at.z >> 13};
  return found ? 1 : 0;
}

int32_t VT_NATIVE FindArtefact(Host host, int32_t types, int32_t cells) noexcept {
  CUnitBase* unit = AsUnitBase(host);
  return unit ? FindArtefactWithin(*unit, types, cells / 4) : 0;
}

int32_t VT_NATIVE FindArtefactInSight(Host host, int32_t types) noexcept {
  CUnitBase* unit = AsUnitBase(host);
  return unit ? FindArtefactWithin(*unit, types, unit->GetDetectionRange()) : 0;
}

int32_t VT_NATIVE GetFoundArtefactX(Host host) noexcept { return host ? ArtefactResult.x : 0; }
int32_t VT_NATIVE GetFoundArtefactY(Host host) noexcept { return host ? ArtefactResult.y : 0; }
int32_t VT_NATIVE GetFoundArtefactLevel(Host host) noexcept { return host ? ArtefactResult.level : 0; }

// The building stays alive in its owner's list; the search's reference goes.
CGameObject* WithoutReference(CGameObject* building) {
  ReleasePersistentRef(building);
  return building;
}

CGameObject* VT_NATIVE GetNearestOwnBuilding(Host host, int32_t n) noexcept {
  CUnitBase* unit = AsUnitBase(host);
  return unit ? WithoutReference(unit->FindNearestOwnBuilding(n)) : nullptr;
}

CGameObject* VT_NATIVE GetNextNearBuilding(Host host, int32_t n) noexcept {
  CUnitBase* unit = AsUnitBase(host);
  return unit ? WithoutReference(unit->PickOwnBuildingNear(n)) : nullptr;
}

}  // namespace

void BindSearchNatives() {
  BindNative<15>(GetNextNearBuilding);
  BindNative<16>(GetNearestOwnBuilding);
  BindNative<19>(GetFoundArtefactLevel);
  BindNative<20>(GetFoundArtefactY);
  BindNative<21>(GetFoundArtefactX);
  BindNative<22>(FindArtefact);
  BindNative<23>(FindArtefactInSight);
  BindNative<24>(FindNearestEnemyPreferUnits);
  BindNative<25>(FindNearestEnemyOfKinds);
  BindNative<26>(FindNearestEnemy);
  BindNative<27>(ClearFoundObjects);
  BindNative<28>(GetNextFoundObject);
  BindNative<29>(RewindFoundObjects);
  BindNative<30>(GetFoundObjectCount);
  BindNative<31>(SortFoundObjects);
  BindNative<32>(CollectObjectsAtPoint);
  BindNative<33>(CollectObjectsInSight);
  BindNative<34>(FindBestObject);
}
