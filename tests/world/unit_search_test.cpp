// Unit searches on small fixed layouts: the disc table, which squares a range reaches, sides,
// levels, modes, kinds and ground classes, ties, the preference for units over buildings,
// artefacts, and the shared candidate list with its sort and stored form.
#include "world/unit_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "core/object_stream.h"
#include "tests/core/stream_fixture.h"
#include "tests/world/unit_fixture.h"

namespace {

using vt_test::At;
using vt_test::CTestMapObject;
using vt_test::CTestUnit;
using vt_test::UnitTest;

class UnitSearch : public vt_test::UnitSearchTest {
 protected:
  // A searcher of player 1 at the cell.
  CTestUnit* Searcher(int cellX, int cellY, int level = 0) {
    return PlaceUnit("TROOPER", &groups[1], cellX, cellY, level);
  }
  CTestMapObject* Building(CPlayerGroup* group, int cellX, int cellY) {
    return Put("BUNKER", kClassIdBuilding, group, cellX, cellY);
  }
  // What CollectTargets found, as the set of objects.
  std::set<CGameObject*> Collected(CUnitBase* unit, int classFlags, int sides, int kinds, int range) {
    unit->CollectTargets(classFlags, sides, kinds, range);
    std::set<CGameObject*> found;
    CCandidateList& list = GetCandidateList();
    for (int i = 0; i < list.GetSize(); ++i) found.insert(list[i].object);
    return found;
  }
};

TEST_F(UnitSearch, TheDiscTableHoldsTheSpansOfEachRadius) {
  struct Case {
    int range, dy, first, last;
  };
  for (const Case& c : {Case{0, 0, 32, 32}, Case{0, 1, 0, -1}, Case{1, -1, 31, 33}, Case{1, 0, 31, 33},
                        Case{1, 1, 31, 33}, Case{1, 2, 0, -1}, Case{2, -2, 32, 32}, Case{2, -1, 31, 33},
                        Case{2, 0, 30, 34}, Case{5, 3, 28, 36}, Case{5, 4, 29, 35}, Case{5, -5, 32, 32},
                        Case{5, 6, 0, -1}, Case{31, 0, 1, 63}, Case{31, 30, 25, 39}, Case{31, -32, 0, -1}}) {
    const CDiscSpan& span = SquareDiscTable.Span(c.range, c.dy);
    EXPECT_EQ(span.first, c.first) << c.range << " " << c.dy;
    EXPECT_EQ(span.last, c.last) << c.range << " " << c.dy;
  }
}

TEST_F(UnitSearch, ARangeReachesTheSquaresOfItsDiscInsideTheWorldArea) {
  // One enemy in every square of a 9 x 9 block around square (10, 10).
  for (int sy = 6; sy <= 14; ++sy) {
    for (int sx = 6; sx <= 14; ++sx) Building(&groups[5], sx * 4 + 1, sy * 4 + 2);
  }
  CTestUnit* unit = Searcher(10 * 4 + 2, 10 * 4 + 2);
  struct Case {
    int range;
    size_t squares;
  };
  for (const Case& c : {Case{-3, 1}, Case{0, 1}, Case{1, 9}, Case{2, 13}, Case{3, 29}, Case{4, 49}}) {
    EXPECT_EQ(Collected(unit, 15, 1, 15, c.range).size(), c.squares) << c.range;
  }
  // A range beyond the table is taken as 31.
  EXPECT_EQ(Collected(unit, 15, 1, 15, 1000).size(), 81u);
  unit->ClearCandidates();
}

TEST_F(UnitSearch, AtTheCornerOfTheAreaOnlySquaresInsideItAreLookedAt) {
  // The area starts at square (4, 4); enemies stand in squares 1 to 7 each way.
  for (int sy = 1; sy <= 7; ++sy) {
    for (int sx = 1; sx <= 7; ++sx) Building(&groups[5], sx * 4 + 1, sy * 4 + 1);
  }
  CTestUnit* corner = Searcher(4 * 4 + 2, 4 * 4 + 2);
  EXPECT_EQ(Collected(corner, 15, 1, 15, 3).size(), 11u);
  MapHooks().worldArea = [](const CWorld*, CGridRect* area) {
    *area = {0, 0, 256, 256};
    return 1;
  };
  EXPECT_EQ(Collected(corner, 15, 1, 15, 3).size(), 29u);
  corner->ClearCandidates();
}

TEST_F(UnitSearch, SidesAreChosenByTheSelectionAndNeutralPiecesByTheClassFlags) {
  CTestUnit* unit = Searcher(100, 100);
  CTestMapObject* enemy = Building(&groups[5], 101, 100);
  CTestMapObject* ally = Building(&groups[2], 102, 100);
  CTestMapObject* own = Building(&groups[1], 103, 100);
  CTestMapObject* fence = Put("FENCE", kClassIdPassiveObject, nullptr, 100, 101);
  CTestMapObject* hedge = Put("HEDGE", kClassIdPassiveObject, nullptr, 100, 102);
  CTestMapObject* last = Building(&groups[15], 100, 103);  // player 15 shares bit 15 with the neutral pieces
  UnitHooks().alliesMask = [](const CPlayerGroup*) -> uint16_t { return 0x4; };
  UnitHooks().maskB = [](const CPlayerGroup*) -> uint16_t { return 0x20; };
  using Found = std::set<CGameObject*>;
  EXPECT_EQ(Collected(unit, 15, 1, 15, 2), (Found{enemy}));
  EXPECT_EQ(Collected(unit, 15, 2, 15, 2), (Found{ally}));
  EXPECT_EQ(Collected(unit, 15, 4, 15, 2), (Found{enemy}));
  EXPECT_EQ(Collected(unit, 15, 8, 15, 2), (Found{own}));  // never the searcher itself
  EXPECT_EQ(Collected(unit, 0x1F, 1, 15, 2), (Found{enemy, fence, last}));
  EXPECT_EQ(Collected(unit, 0x2F, 0, 15, 2), (Found{hedge, last}));
  EXPECT_EQ(Collected(unit, 0x3F, 0, 15, 2), (Found{fence, hedge, last}));
  // With its broken mask given, the unit's enemies are those alone.
  UnitHooks().brokenMask = [](const CPlayerGroup*) -> uint16_t { return 0x8000; };
  EXPECT_EQ(Collected(unit, 15, 1, 15, 2), (Found{}));
  EXPECT_EQ(Collected(unit, 0x1F, 1, 15, 2), (Found{fence, last}));
  unit->ClearCandidates();
}

TEST_F(UnitSearch, OnlyVisibleObjectsOnTheCentresLevelThatTheKindFilterAdmitsAreFound) {
  CTestUnit* unit = Searcher(100, 100);
  CTestMapObject* plain = Building(&groups[5], 101, 100);
  CTestUnit* armed = PlaceUnit("TROOPER", &groups[5], 102, 100);
  armed->armedFlags = kUnitArmed;
  CTestUnit* hidden = PlaceUnit("TROOPER", &groups[5], 103, 100);
  hidden->SetInvisible(1);
  Put("BUNKER", kClassIdBuilding, &groups[5], 100, 102, 1);  // on the tunnel level
  using Found = std::set<CGameObject*>;
  EXPECT_EQ(Collected(unit, 15, 1, 15, 2), (Found{plain, armed}));
  EXPECT_EQ(Collected(unit, 15, 1, 1, 2), (Found{plain}));
  EXPECT_EQ(Collected(unit, 15, 1, 2, 2), (Found{armed}));
  EXPECT_EQ(Collected(unit, 15, 1, 0, 2), (Found{}));
  hidden->SetInvisible(0);
  EXPECT_EQ(Collected(unit, 15, 1, 1, 2), (Found{plain, hidden}));
  unit->ClearCandidates();
}

TEST_F(UnitSearch, UnitsAreFoundByTheClassFlagOfTheirGround) {
  CTestUnit* unit = Searcher(100, 100);
  CellWordTable[100][104] = 9;  // a liquid cell
  CTestUnit* tank = PlaceUnit("TANK", &groups[5], 101, 100, 0, kClassIdUnit);
  CTestUnit* boat = PlaceUnit("BOAT", &groups[5], 102, 100, 0, kClassIdUnit);
  CTestUnit* hoverOnLand = PlaceUnit("HOVER", &groups[5], 103, 100, 0, kClassIdUnit);
  CTestUnit* hoverOnWater = PlaceUnit("HOVER", &groups[5], 104, 100, 0, kClassIdUnit);
  CTestUnit* chopper = PlaceUnit("CHOPPER", &groups[5], 105, 100, 0, kClassIdUnit);
  chopper->aircraft = 1;
  chopper->landed = 1;
  using Found = std::set<CGameObject*>;
  EXPECT_EQ(Collected(unit, 1, 1, 15, 3), (Found{boat, hoverOnWater}));
  EXPECT_EQ(Collected(unit, 2, 1, 15, 3), (Found{}));
  EXPECT_EQ(Collected(unit, 4, 1, 15, 3), (Found{tank, hoverOnLand, chopper}));
  // In flight the helicopter needs class flag 2 instead.
  chopper->landed = 0;
  EXPECT_EQ(Collected(unit, 4, 1, 15, 3), (Found{tank, hoverOnLand}));
  EXPECT_EQ(Collected(unit, 2, 1, 15, 3), (Found{chopper}));
  EXPECT_EQ(unit->FindNearestTarget(2, 3), chopper);
  chopper->landed = 1;
  EXPECT_EQ(unit->FindNearestTarget(2, 3), nullptr);
  unit->ClearCandidates();
}

TEST_F(UnitSearch, TheNearestEnemyIsTheFirstMetAmongEqualDistances) {
  CTestUnit* unit = Searcher(100, 100);
  // Four enemies two cells away in the four directions: the upper row is walked first.
  CTestMapObject* below = Building(&groups[5], 100, 102);
  CTestMapObject* right = Building(&groups[5], 102, 100);
  CTestMapObject* left = Building(&groups[5], 98, 100);
  CTestMapObject* above = Building(&groups[5], 100, 98);
  EXPECT_EQ(unit->FindNearestEnemy(2), above);
  above->RemoveFromWorld(1);
  EXPECT_EQ(unit->FindNearestEnemy(2), left);  // square (24, 25) comes before (25, 25)
  left->RemoveFromWorld(1);
  // Right and below stand in the unit's own square: list order decides.
  EXPECT_EQ(unit->FindNearestEnemy(2), below);
  CTestMapObject* nearer = Building(&groups[5], 101, 101);
  EXPECT_EQ(unit->FindNearestEnemy(2), nearer);
  EXPECT_EQ(unit->FindNearestEnemy(2), nearer);
  EXPECT_EQ(right->GetRefCount(), 2);  // the search keeps no reference
  EXPECT_EQ(nearer->GetRefCount(), 2);
}

TEST_F(UnitSearch, ModesChooseByHitPoints) {
  CTestUnit* unit = Searcher(100, 100);
  auto withHp = [&](int cellX, int hp, int maxHp) {
    CTestMapObject* object = Building(&groups[5], cellX, 100);
    object->hp = static_cast<uint16_t>(hp);
    object->maxHp = static_cast<uint16_t>(maxHp);
    return object;
  };
  CTestMapObject* whole = withHp(101, 1, 1);
  CTestMapObject* threeOfSeven = withHp(102, 3, 7);  // 42 percent
  CTestMapObject* oneOfTwo = withHp(103, 1, 2);      // 50 percent
  CTestMapObject* strong = withHp(104, 90, 100);
  EXPECT_EQ(unit->FindBestObject(15, 1, 1, 15, 2), whole);
  EXPECT_EQ(unit->FindBestObject(15, 1, 2, 15, 2), whole);  // 1 hit point, met before the other 1
  EXPECT_EQ(unit->FindBestObject(15, 1, 4, 15, 2), strong);
  EXPECT_EQ(unit->FindBestObject(15, 1, 8, 15, 2), threeOfSeven);
  EXPECT_EQ(unit->FindBestObject(15, 1, 16, 15, 2), threeOfSeven);
  for (int mode : {0, 3, 32}) EXPECT_EQ(unit->FindBestObject(15, 1, mode, 15, 2), nullptr) << mode;
  // Undamaged objects do not take part in the percentage modes; 0 hit points still win mode 4.
  threeOfSeven->hp = 7;
  oneOfTwo->hp = 2;
  strong->hp = 100;
  EXPECT_EQ(unit->FindBestObject(15, 1, 8, 15, 2), nullptr);
  for (CTestMapObject* object : {whole, threeOfSeven, oneOfTwo, strong}) object->hp = 0;
  EXPECT_EQ(unit->FindBestObject(15, 1, 4, 15, 2), whole);
}

TEST_F(UnitSearch, ThePreferredEnemyIsAUnitWheneverOneIsFound) {
  struct Case {
    const char* name;
    int buildingX, tankX;  // cells; the building's square is walked first when it lies left
    bool tankPreferred;
  };
  CTestUnit* unit = Searcher(100, 100);
  // A far tank met after a near building, and a tank met first with a nearer building after it.
  CTestMapObject* building = Building(&groups[5], 92, 100);
  CTestUnit* tank = PlaceUnit("TANK", &groups[5], 115, 100, 0, kClassIdUnit);
  EXPECT_EQ(unit->FindPreferredEnemy(15, 5), tank);
  building->RemoveFromWorld(1);
  tank->RemoveFromWorld(1);
  CTestUnit* first = PlaceUnit("TANK", &groups[5], 88, 100, 0, kClassIdUnit);
  CTestMapObject* nearest = Building(&groups[5], 101, 100);
  EXPECT_EQ(unit->FindPreferredEnemy(15, 5), first);
  // A nearer unit takes over from a farther one; buildings compete by distance.
  CTestUnit* near = PlaceUnit("TANK", &groups[5], 103, 100, 0, kClassIdUnit);
  EXPECT_EQ(unit->FindPreferredEnemy(15, 5), near);
  for (CMapObject* object : std::initializer_list<CMapObject*>{near, first, nearest})
    object->RemoveFromWorld(1);
  CTestMapObject* nearBuilding = Building(&groups[5], 100, 101);
  Building(&groups[5], 90, 100);
  EXPECT_EQ(unit->FindPreferredEnemy(15, 5), nearBuilding);
  // A unit that its ground keeps out of the class flags is passed over.
  CTestUnit* boat = PlaceUnit("BOAT", &groups[5], 96, 100, 0, kClassIdUnit);
  EXPECT_EQ(unit->FindPreferredEnemy(4, 5), nearBuilding);
  EXPECT_EQ(unit->FindPreferredEnemy(1, 5), boat);
}

TEST_F(UnitSearch, TheNearestArtefactOfTheKindsOnTheUnitsLevel) {
  CTestUnit* unit = Searcher(100, 100);
  CTestMapObject* prize = Put("PRIZE", kClassIdArtefact, nullptr, 104, 100);
  CTestMapObject* bonus = Put("BONUS", kClassIdArtefact, nullptr, 100, 106);
  CTestMapObject* below = Put("BONUS", kClassIdArtefact, nullptr, 101, 100, 1);
  EXPECT_EQ(unit->FindNearestArtefact(1, 3), prize);
  EXPECT_EQ(unit->FindNearestArtefact(2, 3), bonus);
  EXPECT_EQ(unit->FindNearestArtefact(7, 3), prize);  // 4 cells against 6
  EXPECT_EQ(unit->FindNearestArtefact(8, 3), nullptr);
  EXPECT_EQ(unit->FindNearestArtefact(7, 0), nullptr);  // neither stands in the unit's square
  CTestUnit* tunnel = Searcher(100, 101, 1);
  EXPECT_EQ(tunnel->FindNearestArtefact(2, 3), below);
  // An artefact with a player counts in no neutral square, so its square is not looked at.
  Put("PRIZE", kClassIdArtefact, &groups[5], 97, 100);
  EXPECT_EQ(unit->FindNearestArtefact(1, 3), prize);
}

TEST_F(UnitSearch, CollectedTargetsAreWalkedAfterFirstCandidateAndSortedNearestFirst) {
  CTestUnit* unit = Searcher(100, 100);
  CTestMapObject* far = Building(&groups[5], 96, 96);
  CTestMapObject* mid = Building(&groups[5], 103, 100);
  CTestMapObject* close = Building(&groups[5], 101, 100);
  unit->CollectTargets(15, 1, 15, 2);
  EXPECT_EQ(unit->GetCandidateCount(), 3);
  EXPECT_EQ(unit->NextCandidate(), nullptr);
  ASSERT_EQ(unit->FirstCandidate(), 1);
  std::vector<CGameObject*> walked;
  while (CGameObject* object = unit->NextCandidate()) walked.push_back(object);
  EXPECT_EQ(walked, (std::vector<CGameObject*>{far, mid, close}));  // in the squares' order
  EXPECT_EQ(GetCandidateList()[0].key, ThreeAxisDistance(4 * 256, 4 * 256, 0));
  EXPECT_EQ(close->GetRefCount(), 3);  // the square list and the candidate list

  unit->SortCandidates();
  unit->FirstCandidate();
  walked.clear();
  while (CGameObject* object = unit->NextCandidate()) walked.push_back(object);
  EXPECT_EQ(walked, (std::vector<CGameObject*>{close, mid, far}));

  unit->ClearCandidates();
  EXPECT_EQ(unit->GetCandidateCount(), 0);
  EXPECT_NE(GetCandidateList().GetCapacity(), 0);  // the block stays
  EXPECT_EQ(close->GetRefCount(), 2);
  EXPECT_EQ(unit->FirstCandidate(), 0);

  // Collecting around a point other than the unit's position.
  unit->CollectObjectsAt(15, 1, 15, At(96 * 256 + 128, 96 * 256 + 128), 0);
  EXPECT_EQ(unit->GetCandidateCount(), 1);
  EXPECT_EQ(GetCandidateList()[0].key, 0);
  unit->ClearCandidates();
}

TEST_F(UnitSearch, TheSortOrdersAnyKeysNearestFirst) {
  CTestUnit* unit = Searcher(100, 100);
  CCandidateList& list = GetCandidateList();
  CRandom draws(7);
  for (int size : {1, 2, 3, 10, 257}) {
    for (int spread : {1, 4, 1000}) {
      list.Release(0);
      std::vector<int32_t> keys;
      for (int i = 0; i < size; ++i) {
        keys.push_back(draws.Next() % spread - spread / 2);
        list.AppendObject(unit, keys.back());
      }
      unit->SortCandidates();
      std::sort(keys.begin(), keys.end());
      for (int i = 0; i < size; ++i) ASSERT_EQ(list[i].key, keys[i]) << size << " " << spread << " " << i;
    }
  }
  unit->ClearCandidates();
  EXPECT_EQ(unit->GetRefCount(), 2);
}

// An object that starts a search of its own while it is being looked at.
class CNosyObject : public CTestMapObject {
 public:
  int IsVisibleTo(uint16_t sideMask) const override {
    CUnitBase* once = searcher;
    searcher = nullptr;
    if (once) once->CollectTargets(15, 1, 15, 1);
    return 1;
  }
  mutable CUnitBase* searcher = nullptr;
};

TEST_F(UnitSearch, ASearchStartedWhileTheListIsFilledIsCaughtInDebugBuilds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CTestUnit* unit = Searcher(100, 100);
  auto* nosy = new CNosyObject;
  made.push_back(nosy);
  ASSERT_EQ(nosy->Init(Type("BUNKER")), 1);
  nosy->classId = kClassIdBuilding;
  nosy->player = &groups[5];
  nosy->PlaceAtCell(101, 100, 0, 0, 1);
  nosy->searcher = unit;
  EXPECT_DEBUG_DEATH(unit->CollectTargets(15, 1, 15, 1), "candidate list");
  nosy->searcher = nullptr;
  unit->ClearCandidates();
}

// A stored list cut short after an entry's object keeps no entry and lets the object go.
TEST_F(UnitSearch, AStoredListCutShortAfterAnObjectLeaksNothing) {
  auto* probe = new vt_test::CProbeObject;
  probe->classId = kClassIdUnit;
  ASSERT_EQ(probe->Init(Type("TROOPER")), 1);
  std::string bytes = vt_test::WrittenObjectBytes([&](CObjectStream& out) {
    out.WriteDword(1).WriteDword(0);
    out.WriteObjectRef(probe);  // and no key
  });
  ReleasePersistentRef(probe);
  CCandidateList list;
  int32_t error = vt_test::ReadObjectBytes(bytes, [&](CObjectStream& in) { EXPECT_EQ(list.Load(in), 0); });
  EXPECT_NE(error, eStreamOk);
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(vt_test::CProbeObject::s_alive, 0);
}

}  // namespace
