// The unit searches: the square disc table, the shared candidate list, the best object of chosen
// sides around a unit, target collection, the preferred enemy and the nearest artefact, under
// the weapons' or the scripts' rule.
#include "world/unit_search.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <utility>

#include "core/object_stream.h"
#include "core/stream.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/param_records.h"
#include "world/player_group.h"
#include "world/unit_base.h"
#include "world/unit_hooks.h"

constexpr CSquareDiscTable SquareDiscTableData = BuildSquareDiscTable();
const CSquareDiscTable SquareDiscTable = SquareDiscTableData;

namespace {

// Passive pieces: record cell 20 bits that put them on the neutral side of the map.
constexpr int kCellPassiveFlags = 20;
constexpr int32_t kPassiveFoundBy10 = 0x20000;
constexpr int32_t kPassiveFoundBy20 = 0x40000;
// Artefacts: the kinds in record cell 26.
constexpr int kCellArtefactKinds = 26;
// Bit 15 of a side mask also admits the neutral pieces of a square.
constexpr uint16_t kNeutralSide = 0x8000;

bool StreamGood(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

CCandidateList g_candidates;
// Set while a search fills the list, so a search started from inside it is caught.
bool g_filling = false;

int Cell(const CGameObject& object, int index) { return object.record ? object.record->GetCell(index) : 0; }

bool IsPassiveFoundBy(const CGameObject& object, int classFlags) {
  if (!IsKindOf(object.GetClassId(), kClassIdPassiveObject)) return false;
  int32_t flags = Cell(object, kCellPassiveFlags);
  return ((classFlags & 0x10) && (flags & kPassiveFoundBy10)) ||
         ((classFlags & 0x20) && (flags & kPassiveFoundBy20));
}

// What a search needs of the searching unit.
struct CSearcher {
  const CUnitBase* unit;
  uint16_t sideBit;
  CGridRect area;
  bool hasArea;
};

CSearcher SearcherOf(const CUnitBase& unit) {
  CSearcher searcher{&unit, 0, {}, false};
  CPlayerGroup* group = unit.player;
  if (group) searcher.sideBit = group->GetSideBit();
  CWorld* world = group ? group->GetWorld() : WorldSlots.current;
  searcher.hasArea = world && MapHooks().worldArea && MapHooks().worldArea(world, &searcher.area);
  return searcher;
}

// The side mask M of a side selection, bit 15 by the class flags.
uint16_t SideMask(const CUnitBase& unit, int sideSelection, int classFlags) {
  const CPlayerGroup* group = unit.player;
  const CUnitHooks& hooks = UnitHooks();
  uint32_t mask = 0;
  if (group) {
    if (sideSelection & 1)
      mask |= hooks.brokenMask ? hooks.brokenMask(group) : static_cast<uint16_t>(~group->GetFriends());
    if ((sideSelection & 2) && hooks.alliesMask) mask |= hooks.alliesMask(group);
    if ((sideSelection & 4) && hooks.maskB) mask |= hooks.maskB(group);
    if (sideSelection & 8) mask |= group->GetSideBit();
  }
  if (classFlags & 0x30)
    mask |= kNeutralSide;
  else
    mask &= ~kNeutralSide;
  return static_cast<uint16_t>(mask);
}

// Walks the squares of the disc of `range` around the point whose player mask shares a bit with
// `mask`, top row first and left to right, handing each live entry's query object to `visit`.
// The visits test the side before they look at the object as a map object, since most objects
// fail there and the cast costs more than the test.
template <class Visit>
void WalkDisc(const CSearcher& searcher, const CPosition& centre, int range, uint16_t mask, Visit visit) {
  if (!searcher.hasArea) return;
  if (range < 0) range = 0;
  if (range > kMaxSearchRange) range = kMaxSearchRange;
  int sx = centre.x >> 10, sy = centre.y >> 10;
  const CGridRect& area = searcher.area;
  int left = std::max(area.left >> 2, sx - range), right = std::min((area.right - 1) >> 2, sx + range);
  int top = std::max(area.top >> 2, sy - range), bottom = std::min((area.bottom - 1) >> 2, sy + range);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kGridSquares - 1);
  bottom = std::min(bottom, kGridSquares - 1);
  if (left > right || top > bottom) return;
  for (int y = top; y <= bottom; ++y) {
    const CDiscSpan& span = SquareDiscTable.Span(range, sy - y);
    int from = std::max(left, sx + span.first - 32), to = std::min(right, sx + span.last - 32);
    for (int x = from; x <= to; ++x) {
      if ((SquarePlayerMask[y][x] & mask) == 0) continue;
      WalkSquareList(x, y, [&](CGameObject* entry) {
        if (CGameObject* object = entry->GetQueryObject()) visit(object);
        return false;
      });
    }
  }
}

bool SideAdmits(const CGameObject& object, uint16_t mask, int classFlags) {
  const CPlayerGroup* group = object.GetPlayer();
  if (group && (group->GetSideBit() & mask)) return true;
  return IsPassiveFoundBy(object, classFlags);
}

bool IsUnit(const CMapObject& object) { return IsKindOf(object.GetClassId(), kClassIdUnit); }

// Steps 5 and 6: aircraft in flight (moving or holding height slots) need class flag 2; units
// need the flag of their kind of ground. The scripts' rule also gives buildings flag 8.
bool MovementAdmits(const CMapObject& object, int classFlags, SearchRule rule) {
  bool landed = object.IsLanded() != 0;
  if (object.IsAircraft() && !landed && !(classFlags & 2)) return false;
  if (!IsUnit(object)) {
    bool building = IsKindOf(object.GetClassId(), kClassIdBuilding);
    return rule == SearchRule::eWeapons || !building || (classFlags & 8) != 0;
  }
  int movementClass = (Cell(object, eCellMovement) >> 3) & 7;
  int level = object.z >> 13;
  int nibble = LevelCellKind(CellWordTable[object.y >> 8][object.x >> 8], level);
  bool onLiquid = nibble >= 8 && nibble <= 10;
  if (movementClass == 2 || (movementClass == 1 && onLiquid)) return (classFlags & 1) != 0;
  bool groundAir = object.IsAircraft() && movementClass >= 3 && movementClass <= 5 && landed;
  if (movementClass == 0 || (movementClass == 1 && nibble <= 7) || groundAir) return (classFlags & 4) != 0;
  return true;
}

// The weapons' rule looks at the armed bit alone; the scripts' rule at the first of bits 0, 1
// and 3, each its own category.
bool KindAdmits(const CMapObject& object, int kindFilter, SearchRule rule) {
  uint8_t armed = object.GetArmedFlags();
  if (rule == SearchRule::eWeapons)
    return (armed & kUnitArmed) ? (kindFilter & 2) != 0 : (kindFilter & 1) != 0;
  int category = (armed & 1) ? 2 : (armed & 2) ? 4 : (armed & 8) ? 8 : 1;
  return (kindFilter & category) != 0;
}

// The common filters, in their order; the map object, or null when one fails.
CMapObject* Admits(const CSearcher& searcher, CGameObject* found, uint16_t mask, int classFlags,
                   int kindFilter, int level, SearchRule rule) {
  if (!SideAdmits(*found, mask, classFlags)) return nullptr;
  auto* object = dynamic_cast<CMapObject*>(found);
  if (!object) return nullptr;
  bool admitted = object->IsVisibleTo(searcher.sideBit) && object != searcher.unit &&
                  (object->z >> 13) == level && MovementAdmits(*object, classFlags, rule) &&
                  KindAdmits(*object, kindFilter, rule);
  return admitted ? object : nullptr;
}

int DistanceBetween(const CPosition& a, const CPosition& b) {
  return ThreeAxisDistance(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Holds the best object found so far counted while the search runs.
class CBest {
 public:
  ~CBest() { ReleasePersistentRef(m_object); }
  CMapObject* Get() const { return m_object; }
  void Take(CMapObject* object) {
    object->AddRef();
    ReleasePersistentRef(m_object);
    m_object = object;
  }
  // The object without the search's reference; it lives on in its world.
  CGameObject* Answer() {
    CMapObject* object = m_object;
    ReleasePersistentRef(m_object);
    m_object = nullptr;
    return object;
  }

 private:
  CMapObject* m_object = nullptr;
};

}  // namespace

int ThreeAxisDistance(int dx, int dy, int dz) {
  int a = std::abs(dx), b = std::abs(dy), c = std::abs(dz);
  if (a < b) std::swap(a, b);
  if (b < c) std::swap(b, c);
  if (a < b) std::swap(a, b);
  return a + b / 2 + c / 4;
}

int OctagonalDistance(int dx, int dy) {
  int a = std::abs(dx), b = std::abs(dy);
  return a > b ? a + b / 2 : b + a / 2;
}

void CCandidate::Load(CStream& stream) {
  ReadObjectRef(stream, object);
  stream.ReadDword(key);
}

void CCandidate::Save(CStream& stream) const {
  WriteObjectRef(stream, object);
  stream.WriteDword(static_cast<uint32_t>(key));
}

bool DistanceLess(const CCandidate& a, const CCandidate& b) { return a.key < b.key; }

void CCandidateList::Release(int freeBlock) {
  for (int i = 0; i < GetSize(); ++i) {
    CGameObject* object = (*this)[i].object;
    (*this)[i].object = nullptr;
    ReleasePersistentRef(object);
  }
  SetSize(0, -1, freeBlock);
}

void CCandidateList::AppendObject(CGameObject* object, int32_t key) {
  object->AddRef();
  Append(CCandidate{object, key});
}

void CCandidateList::Sort() {
  if (GetSize() > 0) SortRange(0, GetSize() - 1);
}

void CCandidateList::SortRange(int lo, int hi) {
  CCandidate pivot = (*this)[(lo + hi) / 2];
  int i = lo, j = hi;
  while (i < j) {
    while (DistanceLess((*this)[i], pivot)) ++i;
    while (DistanceLess(pivot, (*this)[j])) --j;
    if (j < i) break;
    std::swap((*this)[i], (*this)[j]);
    ++i;
    --j;
  }
  if (lo < j) SortRange(lo, j);
  if (i < hi) SortRange(i, hi);
}

int CCandidateList::Load(CStream& stream) {
  Release(1);
  int32_t count = 0, step = 0;
  stream.ReadDword(count).ReadDword(step);
  if (!StreamGood(stream)) return 0;
  if (count < 0 || step < -1 || step > kMaxSortedArrayGrowStep) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  SetSize(0, step);
  for (int32_t i = 0; i < count; ++i) {
    CCandidate entry;
    entry.Load(stream);
    if (!StreamGood(stream)) {
      ReleasePersistentRef(entry.object);  // read before the key failed
      return 0;
    }
    Append(entry);
  }
  return 1;
}

CCandidateList& GetCandidateList() { return g_candidates; }

void FreeCandidateList() { g_candidates.Release(1); }

CGameObject* CUnitBase::FindBestObject(int classFlags, int sideSelection, int mode, int kindFilter, int range,
                                       SearchRule rule) {
  if (mode != 1 && mode != 2 && mode != 4 && mode != 8 && mode != 16) return nullptr;
  CSearcher searcher = SearcherOf(*this);
  uint16_t mask = SideMask(*this, sideSelection, classFlags);
  CPosition centre = GetPosition();
  int level = centre.z >> 13;
  CBest best;
  int bestScore = 0;
  WalkDisc(searcher, centre, range, mask, [&](CGameObject* found) {
    CMapObject* object = Admits(searcher, found, mask, classFlags, kindFilter, level, rule);
    if (!object) return;
    int score = 0;
    switch (mode) {
      case 1: score = DistanceBetween(object->GetPosition(), centre); break;
      case 2: score = object->GetHP(); break;
      case 4:
        score = -object->GetHP();  // larger wins
        break;
      default:
        if (object->GetMaxHP() <= object->GetHP()) return;
        score = object->GetHP() * 100 / object->GetMaxHP();
        break;
    }
    if (best.Get() && score >= bestScore) return;
    best.Take(object);
    bestScore = score;
  });
  return best.Answer();
}

void CUnitBase::CollectObjectsAt(int classFlags, int sideSelection, int kindFilter, const CPosition& point,
                                 int range, SearchRule rule) {
  assert(!g_filling && "a search ran while the candidate list was being filled");
  CCandidateList& list = g_candidates;
  list.Release(0);
  g_filling = true;
  CSearcher searcher = SearcherOf(*this);
  uint16_t mask = SideMask(*this, sideSelection, classFlags);
  int level = point.z >> 13;
  WalkDisc(searcher, point, range, mask, [&](CGameObject* found) {
    if (CMapObject* object = Admits(searcher, found, mask, classFlags, kindFilter, level, rule))
      list.AppendObject(object, DistanceBetween(object->GetPosition(), point));
  });
  g_filling = false;
  list.cursor = 2147483647;  // NextCandidate answers null until FirstCandidate runs
}

void CUnitBase::CollectTargets(int classFlags, int sideSelection, int kindFilter, int range,
                               SearchRule rule) {
  CollectObjectsAt(classFlags, sideSelection, kindFilter, GetPosition(), range, rule);
}

void CUnitBase::SortCandidates() {
  assert(!g_filling && "the candidate list was sorted while being filled");
  g_candidates.Sort();
}

int CUnitBase::GetCandidateCount() const { return g_candidates.GetSize(); }

int CUnitBase::FirstCandidate() {
  if (g_candidates.GetSize() == 0) return 0;
  g_candidates.cursor = 0;
  return 1;
}

CGameObject* CUnitBase::NextCandidate() {
  CCandidateList& list = g_candidates;
  if (list.cursor < 0 || list.cursor >= list.GetSize()) return nullptr;
  return list[list.cursor++].object;
}

void CUnitBase::ClearCandidates() {
  assert(!g_filling && "the candidate list was emptied while being filled");
  g_candidates.Release(0);
}

CGameObject* CUnitBase::FindNearestEnemy(int range, SearchRule rule) {
  return FindBestObject(15, 1, 1, 15, range, rule);
}

CGameObject* CUnitBase::FindNearestTarget(int classFlags, int range, SearchRule rule) {
  return FindBestObject(classFlags, 1, 1, 15, range, rule);
}

// Both rules alike: no category test and no building test.
CGameObject* CUnitBase::FindPreferredEnemy(int classFlags, int range) {
  CSearcher searcher = SearcherOf(*this);
  uint16_t mask = SideMask(*this, 1, classFlags);
  CPosition centre = GetPosition();
  int level = centre.z >> 13;
  CBest best;
  int bestDistance = 0;
  bool bestIsUnit = false;
  WalkDisc(searcher, centre, range, mask, [&](CGameObject* found) {
    if (!SideAdmits(*found, mask, classFlags)) return;
    auto* object = dynamic_cast<CMapObject*>(found);
    if (!object || !object->IsVisibleTo(searcher.sideBit) || (object->z >> 13) != level) return;
    int distance = DistanceBetween(object->GetPosition(), centre);
    bool isUnit = IsUnit(*object);
    bool replaces;
    if (!best.Get()) {
      replaces = MovementAdmits(*object, classFlags, SearchRule::eWeapons);
    } else if (!isUnit) {
      replaces = !bestIsUnit && distance < bestDistance;
    } else {
      // Units win over buildings whatever their distance.
      replaces = MovementAdmits(*object, classFlags, SearchRule::eWeapons) &&
                 (IsKindOf(best.Get()->GetClassId(), kClassIdBuilding) || distance < bestDistance);
    }
    if (!replaces) return;
    best.Take(object);
    bestDistance = distance;
    bestIsUnit = isUnit;
  });
  return best.Answer();
}

CGameObject* CUnitBase::FindNearestArtefact(int kindMask, int range) {
  CSearcher searcher = SearcherOf(*this);
  CPosition centre = GetPosition();
  int level = centre.z >> 13;
  CBest best;
  int bestDistance = 0;
  WalkDisc(searcher, centre, range, kNeutralSide, [&](CGameObject* found) {
    if (!IsKindOf(found->GetClassId(), kClassIdArtefact) || !(Cell(*found, kCellArtefactKinds) & kindMask))
      return;
    auto* object = dynamic_cast<CMapObject*>(found);
    if (!object || !object->IsVisibleTo(searcher.sideBit) || (object->z >> 13) != level) return;
    int distance = OctagonalDistance(object->x - centre.x, object->y - centre.y);
    if (best.Get() && distance >= bestDistance) return;
    best.Take(object);
    bestDistance = distance;
  });
  return best.Answer();
}
