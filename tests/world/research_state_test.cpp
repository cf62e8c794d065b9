// Research states: available and invented entries, type levels unlocked along their chains, the
// race rules, the sorted lookups, and the stored form by names.
#include "world/research_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/memory_stream.h"
#include "core/object_stream.h"
#include "tests/core/stream_fixture.h"
#include "tests/world/param_fixture.h"
#include "world/param_database.h"

namespace {

using vt_test::ParamTest;

// Copies a list into a vector, which the tests can compare as a whole and in order.
std::vector<int32_t> Values(const CGrowableArray<int32_t>& list) {
  return std::vector<int32_t>(list.GetData(), list.GetData() + list.GetSize());
}

// Research entries 0..5 and types 0..4 of races 1 and 2 (handles t << 16 | record).
const char kTree[] =
    "research A race 1\n"                              // 0
    "research B\n"                                     // 1, every race
    "research AB race 1\n  requires A B\n"             // 2
    "research FOREIGN race 2\n  requires A\n"          // 3
    "research AFTER_AB race 1\n  requires AB\n"        // 4
    "research UNKNOWN race 1\n  requires NOT_THERE\n"  // 5
    "type 1 race 1\n"                                  // 0: levels 0, 1, 2, 3
    "record TANK\nrecord TANK_2\n  requires A\nrecord TANK_3\n  requires AB\nrecord TANK_4\n  requires "
    "UNKNOWN\n"
    "type 1 race 1\n"  // 1: record 0 needs research
    "record LOCKED\n  requires B\nrecord LOCKED_2\n  requires A\n"
    "type 3\n"  // 2: common ammunition
    "record SHELL\nrecord SHELL_2\n  requires B\n"
    "type 1\n"  // 3: race 0 of kind 1 counts for none
    "record NOBODYS\n"
    "type 6 race 2\n"  // 4: another race's
    "record OTHERS\n";

// Loads the same tree before each test, so the plain numbers in the expectations are positions in
// kTree. A type handle keeps the type in the upper half and the record, its level, in the lower:
// LOCKED is 1 << 16 and TANK_2 is just 1. A test that loads other parameters has to look its
// entries up again by name.
class ResearchState : public ParamTest {
 protected:
  void SetUp() override {
    ParamTest::SetUp();
    ASSERT_EQ(MountAndLoad({{"tree.par", Par(1, kTree)}}), 1);
  }
  static int32_t Entry(const char* name) { return FindParamEntry(name); }
};

TEST_F(ResearchState, InitOffersWhatRequiresNothingForTheRace) {
  CResearchState state;
  state.Init(nullptr, 1);
  EXPECT_EQ(state.GetRace(), 1);
  // A and B require nothing and fit race 1. UNKNOWN fits the race too, but the name it requires is
  // never found, so it stays closed.
  EXPECT_EQ(Values(state.GetAvailable()), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Values(state.GetInvented()), std::vector<int32_t>{});
  EXPECT_EQ(Values(*state.GetKindList(1)), std::vector<int32_t>{0});
  EXPECT_EQ(Values(*state.GetKindList(3)), std::vector<int32_t>{2 << 16}) << "race 0 counts in kind 3";
  EXPECT_EQ(Values(*state.GetKindList(6)), std::vector<int32_t>{});
  // Kind 4 has no list at all and gives null, while kind 6 above has a list that is merely empty.
  EXPECT_EQ(state.GetKindList(4), nullptr);

  CResearchState other;
  other.Init(nullptr, 2);
  EXPECT_EQ(Values(other.GetAvailable()), std::vector<int32_t>{1});
  EXPECT_EQ(Values(*other.GetKindList(1)), std::vector<int32_t>{}) << "race 0 of kind 1 counts for none";
  EXPECT_EQ(Values(*other.GetKindList(6)), std::vector<int32_t>{4 << 16});
}

TEST_F(ResearchState, AnEntryOfTwoRequirementsOpensAfterTheSecondInEitherOrder) {
  for (bool aFirst : {true, false}) {
    CResearchState state;
    state.Init(nullptr, 1);
    state.AddResearch(Entry(aFirst ? "A" : "B"));
    // The invented entry leaves the available list and AB still lacks its other requirement, so
    // one entry remains: B after A, or A after B.
    EXPECT_EQ(state.GetAvailable().GetSize(), 1) << aFirst;
    state.AddResearch(Entry(aFirst ? "A" : "B"));  // twice changes nothing
    EXPECT_EQ(state.GetAvailable().GetSize(), 1) << aFirst;
    state.AddResearch(Entry(aFirst ? "B" : "A"));
    // The same result for both orders shows that the list is sorted by index and not by time of
    // invention.
    EXPECT_EQ(Values(state.GetInvented()), (std::vector<int32_t>{0, 1})) << aFirst;
    EXPECT_EQ(Values(state.GetAvailable()), std::vector<int32_t>{Entry("AB")}) << "FOREIGN is of race 2";
  }
}

TEST_F(ResearchState, LevelsFollowAnUnbrokenChainFromRecordZero) {
  CResearchState state;
  state.Init(nullptr, 1);
  state.AddResearch(Entry("A"));
  // TANK_2 replaces TANK; LOCKED_2 adds nothing while LOCKED itself was never there.
  EXPECT_EQ(Values(*state.GetKindList(1)), std::vector<int32_t>{1});
  state.AddResearch(Entry("B"));
  // A was invented before LOCKED existed, and B brings in level 0 without catching up on LOCKED_2.
  // The list keeps LOCKED even after AB is added below.
  EXPECT_EQ(Values(*state.GetKindList(1)), (std::vector<int32_t>{1, 1 << 16})) << "LOCKED, not LOCKED_2";
  EXPECT_EQ(Values(*state.GetKindList(3)), std::vector<int32_t>{2 << 16 | 1});
  state.AddResearch(Entry("AB"));
  // TANK_2 gives way to TANK_3, record 2. TANK_4 stays out because it requires UNKNOWN, which is
  // not invented.
  EXPECT_EQ(Values(*state.GetKindList(1)), (std::vector<int32_t>{2, 1 << 16}));
  EXPECT_EQ(Values(state.GetAvailable()), std::vector<int32_t>{Entry("AFTER_AB")});
  // An index outside the research table is not research: it never satisfies a name not found.
  for (int32_t index : {-1, 6, 1000}) state.AddResearch(index);
  EXPECT_EQ(Values(state.GetInvented()), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(Values(*state.GetKindList(1)), (std::vector<int32_t>{2, 1 << 16}));
}

TEST_F(ResearchState, SortedListsFindTheLevelOfAType) {
  CResearchState state;
  state.Init(nullptr, 1);
  // The lookup compares the type half and ignores the record: asking with record 7 returns the
  // level the state holds, 2 << 16.
  EXPECT_EQ(state.FindTypeInSortedListA(2 << 16 | 7), 2 << 16);
  EXPECT_EQ(state.FindTypeInSortedListA(1 << 16), -1) << "no entry of type 1 in the kind 3 list";
  EXPECT_EQ(state.FindTypeInSortedListA(-1), -1);
  CResearchState other;
  other.Init(nullptr, 2);
  EXPECT_EQ(other.FindTypeInSortedListB(4 << 16 | 3), 4 << 16) << "found in the kind 6 list";
  EXPECT_EQ(other.FindTypeInSortedListB(2 << 16), -1);

  CSortedIntArray list;
  for (int32_t v : {5 << 16 | 2, 3 << 16, 7 << 16 | 1, 3 << 16}) list.Insert(v);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{3 << 16, 3 << 16, 5 << 16 | 2, 7 << 16 | 1}));
  // Insert returns the position it used. The list now starts with three equal values, which is why
  // the next search finds 5 << 16 | 2 at index 3.
  EXPECT_EQ(list.Insert(3 << 16), 0) << "before the equal ones";
  EXPECT_EQ(list.Find(5 << 16 | 2), 3);
  // Find compares the whole value, unlike the type lookups above, so the same type with another
  // record is not a match.
  EXPECT_EQ(list.Find(5 << 16), -1);
  EXPECT_EQ(list.Find(8 << 16), -1);
}

TEST_F(ResearchState, StoredByNamesAndReadBackByNames) {
  CResearchState state;
  state.Init(nullptr, 1);
  state.AddResearch(Entry("A"));
  state.AddResearch(Entry("B"));
  vt_test::MemoryBlock block;
  {
    // The inner scope ends the writing stream before the parameters are loaded again and the block
    // is opened for reading.
    CMemoryStream* memory = new CMemoryStream;
    memory->Open(&block.data, &block.count, eStreamWrite);
    CObjectStream out(memory);
    ASSERT_EQ(state.Save(out), 1);
  }
  // A later load renumbers: what the state held is found again by name; a gone name gives -1.
  CParFile renumbered = Par(2, std::string("research NEW\ntype 5\nrecord SPACER\n") + kTree);
  // With the shift, type 1 record 2 is TANK_3 and research 1 is A. The state holds A but not
  // TANK_3, so just the lost A shows in the result.
  renumbered.types[1].records[2].name = "TANK_3_RENAMED";
  renumbered.research[1].name = "A_RENAMED";
  ASSERT_EQ(MountAndLoad({{"renumbered.par", renumbered}}), 1);
  CResearchState loaded;
  CMemoryStream* memory = new CMemoryStream;
  memory->Open(&block.data, &block.count, eStreamRead);
  CObjectStream in(memory);
  ASSERT_EQ(loaded.Load(in), 1);
  EXPECT_EQ(loaded.GetOwner(), nullptr);
  EXPECT_EQ(loaded.GetRace(), 1);
  // The lost entry keeps its place as -1 instead of being dropped, so the list is as long as the
  // one saved.
  EXPECT_EQ(Values(loaded.GetInvented()), (std::vector<int32_t>{-1, Entry("B")}));
  EXPECT_EQ(Values(loaded.GetAvailable()), std::vector<int32_t>{Entry("AB")});
  EXPECT_EQ(Values(*loaded.GetKindList(1)),
            (std::vector<int32_t>{FindParamType("TANK_2"), FindParamType("LOCKED")}));
  EXPECT_EQ(Values(*loaded.GetKindList(3)), std::vector<int32_t>{FindParamType("SHELL_2")});
}

TEST(FlagsOverlap, BitZeroMustAgreeAndAnotherBitBeShared) {
  // Both conditions are needed. 3 and 2 share bit 1 but differ in bit zero, and 1 and 1 agree in
  // bit zero but share nothing else, so both pairs give 0. The pair with the top bit must give
  // exactly 1, not the shared bit itself, which would be negative as an int.
  struct Case {
    uint32_t a, b;
    int overlap;
  } cases[] = {{0x1, 0x0, 0},
               {0x3, 0x2, 0},
               {0x2, 0x2, 1},
               {0x3, 0x3, 1},
               {0x1, 0x1, 0},
               {0x4, 0x8, 0},
               {0x80000001, 0x80000001, 1},
               {0x0, 0x0, 0}};
  for (const Case& c : cases) EXPECT_EQ(FlagsOverlap(c.a, c.b), c.overlap) << std::hex << c.a << " " << c.b;
}

}  // namespace
