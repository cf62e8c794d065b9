// The search natives on small fixed layouts under the scripts' rule: criteria, the collection
// around a cell and its list, artefacts with the shared result, the preference for units, the
// building and category tests beside the weapons' rule, and hosts of the wrong class.
#include <gtest/gtest.h>

#include <vector>

#include "script/native_table.h"
#include "scriptapi/script_natives.h"
#include "tests/scriptapi/script_interface_fixture.h"
#include "tests/world/unit_fixture.h"
#include "world/unit_search.h"

namespace {

using vt_test::CallBoundOn;
using vt_test::CTestMapObject;
using vt_test::CTestUnit;
using vt_test::Word;

// Calls the search natives by number, mostly with a TROOPER of groups[1] at cell 100, 100 as host
// and objects of groups[3] around it as targets. Arguments travel as 32-bit words, and Found turns
// an answer back into a pointer. Collections and artefact searches keep their outcome between
// calls, so call order matters: collect, sort, rewind, then step, or search and then read the
// cell. Reach counts in squares of four cells, so cell 100 lies in square 25 and cell 108 in
// square 27.
enum : int32_t {
  nNextNearBuilding = 15,
  nNearestOwnBuilding = 16,
  nArtefactLevel = 19,
  nArtefactY = 20,
  nArtefactX = 21,
  nFindArtefact = 22,
  nFindArtefactInSight = 23,
  nPreferUnits = 24,
  nNearestOfKinds = 25,
  nNearestEnemy = 26,
  nClearFound = 27,
  nNextFound = 28,
  nRewindFound = 29,
  nFoundCount = 30,
  nSortFound = 31,
  nCollectAtPoint = 32,
  nCollectInSight = 33,
  nFindBest = 34,
};

uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

class SearchNatives : public vt_test::UnitSearchTest {
 protected:
  // The reset comes before the binding, so the table holds the search natives and nothing left by
  // an earlier test.
  void SetUp() override {
    UnitSearchTest::SetUp();
    ResetNativeTable();
    BindSearchNatives();
    host = PlaceUnit("TROOPER", &groups[1], 100, 100);  // sight 6 squares
  }
  void TearDown() override {
    ResetNativeTable();
    UnitSearchTest::TearDown();
  }
  // armed goes straight into armedFlags, from which a search derives the unit's category; the
  // default 0 falls under category bit 1.
  CTestUnit* Enemy(int cellX, int cellY, uint8_t armed = 0) {
    CTestUnit* unit = PlaceUnit("TROOPER", &groups[3], cellX, cellY);
    unit->armedFlags = armed;
    return unit;
  }
  // Going through unsigned keeps an address with its top bit set from being sign-extended where
  // pointers are wider than the 32-bit answer.
  static void* Found(int32_t n, const void* on, std::vector<uint32_t> words = {}) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(U(CallBoundOn(n, on, words))));
  }

  CTestUnit* host = nullptr;
};

TEST_F(SearchNatives, CriteriaPickTheBestAndNeverTheSearcher) {
  CTestUnit* near = Enemy(102, 100);
  // Cell 110 is two squares away and cell 102 shares the host's square, so distance and damage
  // favour different units and the answer tells which one a criterion used.
  CTestUnit* damaged = Enemy(110, 100);
  damaged->hp = 40;
  EXPECT_EQ(Found(nFindBest, host, {15, 1, 3, 15}), nullptr) << "criterion 3 finds nothing";
  EXPECT_EQ(Found(nFindBest, host, {15, 1, 1, 15}), near);
  EXPECT_EQ(Found(nFindBest, host, {15, 1, 8, 15}), damaged) << "only damaged objects take part";
  EXPECT_EQ(Found(nFindBest, host, {15, 1, 2, 15}), damaged);
  EXPECT_EQ(Found(nNearestEnemy, host), near);
  // The host now has low hp and stands at distance zero, so a search that let the searcher take
  // part would have it to return.
  host->hp = 10;
  EXPECT_EQ(Found(nFindBest, host, {15, 8, 16, 15}), nullptr) << "the own side without the searcher";
}

TEST_F(SearchNatives, CategoriesAndBuildingsFollowTheScriptsRuleButNotTheWeapons) {
  CTestMapObject* bunker = Put("BUNKER", kClassIdBuilding, &groups[3], 101, 100);
  EXPECT_EQ(Found(nFindBest, host, {7, 1, 1, 15}), nullptr) << "a building needs kind bit 8";
  EXPECT_EQ(Found(nFindBest, host, {8, 1, 1, 15}), bunker);
  // The masks equal those of the failed native call: 7 is 1 + 2 + 4 and lacks bit 8. Only the rule
  // differs; the final 6 is the reach in squares, the same as the host's sight.
  EXPECT_EQ(host->FindBestObject(7, 1, 1, 15, 6), bunker) << "the weapons' rule takes buildings always";
  EXPECT_EQ(Found(nNearestOfKinds, host, {7}), nullptr);

  struct Case {
    uint8_t armed;
    int32_t categories;
    bool found;
  };
  // Categories follow the combination of armed flags and not single bits: armed 2 is found under
  // 4, but armed 3, which adds bit 1, is not.
  const Case cases[] = {
      {0, 1, true}, {0, 2, false}, {1, 2, true}, {1, 1, false},
      {2, 4, true}, {3, 4, false}, {8, 8, true}, {8, 1, false},
  };
  CTestUnit* enemy = Enemy(100, 102);
  for (const Case& c : cases) {
    enemy->armedFlags = c.armed;
    // Kind mask 4 lacks bit 8, which keeps out the nearer bunker; comparing with enemy also counts
    // a different object as not found.
    EXPECT_EQ(Found(nFindBest, host, {4, 1, 1, U(c.categories)}) == enemy, c.found)
        << "armed " << int(c.armed) << " categories " << c.categories;
  }
}

TEST_F(SearchNatives, UnitsArePreferredOverNearerBuildings) {
  // The bunker is one cell away and the unit eight, so distance alone would choose the bunker.
  Put("BUNKER", kClassIdBuilding, &groups[3], 101, 100);
  CTestUnit* far = Enemy(108, 100);
  far->classId = kClassIdUnit;
  EXPECT_EQ(Found(nPreferUnits, host, {4}), far);
}

TEST_F(SearchNatives, TheCollectionAroundACellTurnsItsRadiusIntoSquaresAndReadsOnce) {
  // Squares one and two to the east of the centre's square (25, 25).
  CTestUnit* one = Enemy(104, 100);
  CTestUnit* two = Enemy(108, 100);
  struct Case {
    int32_t radius;
    int count;
  };
  // The radius is in cells and rounds up to squares: 4 gives one and reaches cell 104, 5 gives two
  // and reaches 108 as well, 0 finds neither. The second count is 2 and not 3 because each
  // collection replaces the list.
  for (const Case& c : {Case{4, 1}, Case{5, 2}, Case{0, 0}}) {
    CallBoundOn(nCollectAtPoint, host, {15, 1, 15, 100, 100, 0, U(c.radius)});
    EXPECT_EQ(CallBoundOn(nFoundCount, host), c.count) << "radius " << c.radius;
  }
  CallBoundOn(nCollectAtPoint, host, {15, 1, 15, U(100 - 256), 100, 0, 5});
  EXPECT_EQ(CallBoundOn(nFoundCount, host), 2)
      << "a negative x stays on the map; a second collection starts over";

  CallBoundOn(nCollectInSight, host, {15, 1, 15});
  // Sorting puts the nearer unit first but does not open the list for reading. That takes a
  // rewind, which answers 1 while there are entries and 0 once the list is cleared.
  CallBoundOn(nSortFound, host);
  EXPECT_EQ(Found(nNextFound, host), nullptr) << "not rewound yet";
  ASSERT_EQ(CallBoundOn(nRewindFound, host), 1);
  EXPECT_EQ(Found(nNextFound, host), one);
  EXPECT_EQ(Found(nNextFound, host), two);
  EXPECT_EQ(Found(nNextFound, host), nullptr);
  EXPECT_EQ(Found(nNextFound, host), nullptr);
  EXPECT_EQ(CallBoundOn(nRewindFound, host), 1);
  EXPECT_EQ(Found(nNextFound, host), one);
  CallBoundOn(nClearFound, host);
  EXPECT_EQ(CallBoundOn(nFoundCount, host), 0);
  EXPECT_EQ(CallBoundOn(nRewindFound, host), 0);
}

TEST_F(SearchNatives, AnArtefactSearchLeavesItsCellOrTheHostsInTheSharedResult) {
  // No artefact exists yet, so the failed search leaves the host's own cell for the three reading
  // natives.
  EXPECT_EQ(CallBoundOn(nFindArtefact, host, {1, 12}), 0);
  EXPECT_EQ(CallBoundOn(nArtefactX, host), 100);
  EXPECT_EQ(CallBoundOn(nArtefactY, host), 100);
  EXPECT_EQ(CallBoundOn(nArtefactLevel, host), 0);
  Put("PRIZE", kClassIdArtefact, nullptr, 108, 101);
  // The artefact's square 27 is two from the host's 25: 4 cells make one square and miss it, 8
  // make two and reach it.
  EXPECT_EQ(CallBoundOn(nFindArtefact, host, {1, 4}), 0) << "4 cells reach one square only";
  EXPECT_EQ(CallBoundOn(nFindArtefact, host, {1, 8}), 1);
  EXPECT_EQ(CallBoundOn(nArtefactX, host), 108);
  EXPECT_EQ(CallBoundOn(nArtefactY, host), 101);
  EXPECT_EQ(CallBoundOn(nFindArtefactInSight, host, {2}), 0) << "another kind";
  EXPECT_EQ(CallBoundOn(nFindArtefactInSight, host, {1}), 1);
}

TEST_F(SearchNatives, WrongAndNullHostsAnswerZero) {
  // This enemy is in reach of the point 100, 100 passed to nCollectAtPoint, so a call that
  // accepted a wrong host would have something to collect.
  Enemy(102, 100);
  CTestMapObject* piece = Put("FENCE", kClassIdPassiveObject, nullptr, 90, 90);
  struct Call {
    int32_t n;
    std::vector<uint32_t> words;
    bool answers = true;  // void natives leave eax as it was
  };
  const Call calls[] = {
      {nNextNearBuilding, {0}},
      {nNearestOwnBuilding, {0}},
      {nFindArtefact, {1, 8}},
      {nFindArtefactInSight, {1}},
      {nPreferUnits, {15}},
      {nNearestOfKinds, {15}},
      {nNearestEnemy, {}},
      {nClearFound, {}, false},
      {nNextFound, {}},
      {nRewindFound, {}},
      {nFoundCount, {}},
      {nSortFound, {}, false},
      {nCollectAtPoint, {15, 1, 15, 100, 100, 0, 8}, false},
      {nCollectInSight, {15, 1, 15}, false},
      {nFindBest, {15, 1, 1, 15}},
  };
  for (const void* on : {static_cast<const void*>(nullptr), static_cast<const void*>(piece),
                         static_cast<const void*>(&groups[1])}) {
    for (const Call& call : calls) {
      int32_t answer = CallBoundOn(call.n, on, call.words);
      if (call.answers) EXPECT_EQ(answer, 0) << "native " << call.n;
    }
  }
  EXPECT_EQ(GetCandidateList().GetSize(), 0) << "no wrong host collected";
  // The fence stands at 90, 90, so an artefact search that took it as host would show up here as
  // 90 instead of 0.
  for (int32_t n : {nArtefactX, nArtefactY, nArtefactLevel}) EXPECT_EQ(CallBoundOn(n, nullptr), 0);
}

TEST_F(SearchNatives, EverySearchNativeIsBound) {
  std::vector<int32_t> placeholders;
  // Numbers 17 and 18 are not covered here, hence two loops; gathering the numbers first lets one
  // failure name them all.
  for (int32_t n : {15, 16}) {
    if (GetNativeRoutine(n) == GetPlaceholderNative(n)) placeholders.push_back(n);
  }
  for (int32_t n = 19; n <= 34; ++n) {
    if (GetNativeRoutine(n) == GetPlaceholderNative(n)) placeholders.push_back(n);
  }
  EXPECT_TRUE(placeholders.empty()) << ::testing::PrintToString(placeholders);
}

}  // namespace
