// The unit searches: the square disc table, the shared candidate list, the best object of chosen
// sides around a unit, target collection, the preferred enemy and the nearest artefact.
#include "world/unit_search.h"

#include "world/unit_base.h"

CGameObject* CUnitBase::FindBestObject(int classFlags, int sideSelection, int mode, int kindFilter,
                                       int range) {
  return nullptr;
}
void CUnitBase::CollectObjectsAt(int classFlags, int sideSelection, int kindFilter, const CPosition& point,
                                 int range) {}
void CUnitBase::CollectTargets(int classFlags, int sideSelection, int kindFilter, int range) {
  CollectObjectsAt(classFlags, sideSelection, kindFilter, GetPosition(), range);
}
void CUnitBase::SortCandidates() {}
int CUnitBase::GetCandidateCount() const { return 0; }
int CUnitBase::FirstCandidate() { return 0; }
CGameObject* CUnitBase::NextCandidate() { return nullptr; }
void CUnitBase::ClearCandidates() {}
CGameObject* CUnitBase::FindNearestEnemy(int range) { return FindBestObject(15, 1, 1, 15, range); }
CGameObject* CUnitBase::FindNearestTarget(int classFlags, int range) {
  return FindBestObject(classFlags, 1, 1, 15, range);
}
CGameObject* CUnitBase::FindPreferredEnemy(int classFlags, int range) { return nullptr; }
CGameObject* CUnitBase::FindNearestArtefact(int kindMask, int range) { return nullptr; }
