// The mission natives that act on a world's objects, over a small fixed world: the area natives by
// side mask, layer and radius (also at and past the world's edge), GetUnit and its reference
// count, and CreatePassive's record checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "script/native_table.h"
#include "scriptapi/mission_host.h"
#include "scriptapi/scriptapi_setup.h"
#include "tests/script/script_fixture.h"
#include "tests/scriptapi/tracing_program.h"
#include "tests/world/world_fixture.h"
#include "world/class_registry.h"

namespace {

using vt_test::CRecordingObject;
using vt_test::Word;

// A passive piece class of our own, so the test does not hang on the passive objects' set-up.
class CTestPiece : public vt_test::CTestMapObject {
 public:
  // The class id alone marks the object as passive, so it is set during construction, before
  // anything can look at it.
  CTestPiece() { classId = kClassIdPassiveObject; }
};

// Puts a mission host on the fixture's world and binds the script natives, which the tests call
// through Call. The host refers to the world, so it is created after it and released before it.
class MissionAreaNatives : public vt_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ResetNativeTable();
    BindScriptInterfaceNatives();
    host = new CMissionHost(world, nullptr);
    // Text left on the debug screen by an earlier test would spoil the checks that a call was
    // silent.
    ClearDebugScreen();
  }
  void TearDown() override {
    ReleaseSharedRef(host);
    ResetNativeTable();
    ClearDebugScreen();
    WorldTest::TearDown();
  }
  int32_t Call(int32_t n, std::vector<uint32_t> words) {
    // The host goes in front as the first word, so the tests list just the script's own arguments.
    words.insert(words.begin(), Word(host));
    vt_test::CMachineCaller caller(GetNativeRoutine(n), words);
    vt_test::MachineCallRecord record = caller.Call();
    // The routine runs from generated machine code, and a native that takes the wrong number of
    // words off the stack shows up here.
    EXPECT_EQ(record.espAfter, record.espBefore) << "native " << n;
    return static_cast<int32_t>(record.eax);
  }
  // The hit points come back in the order the objects are given, so one comparison covers hits and
  // misses together.
  static std::vector<int> Hp(std::initializer_list<CRecordingObject*> objects) {
    std::vector<int> hp;
    for (CRecordingObject* object : objects) hp.push_back(object->hp);
    return hp;
  }

  CMissionHost* host = nullptr;
};

uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

TEST_F(MissionAreaNatives, AreaNativesPickSidesLayersAndThePassivePieces) {
  CRecordingObject* ours = Place("ours", 40, 40, kClassIdMapObject, 0, 2);
  CRecordingObject* theirs = Place("theirs", 41, 40, kClassIdMapObject, 0, 3);
  CRecordingObject* below = Place("below", 40, 41, kClassIdMapObject, 1, 2);
  CRecordingObject* piece = Place("piece", 42, 41, kClassIdPassiveObject);
  // Each step below builds on the hit points left by the one before.
  for (CRecordingObject* o : {ours, theirs, below, piece}) o->hp = 10;

  // The words are side mask, x, y, layer, radius and damage. Mask 4 is the bit of side 2, and a
  // damage of 30 takes 3 of the 10 hit points.
  Call(747, {4, 40, 40, 0, 4, 30});
  EXPECT_EQ(Hp({ours, theirs, below, piece}), (std::vector<int>{7, 10, 10, 10}));
  Call(747, {0x8000, 40, 40, 0, 4, 50});
  EXPECT_EQ(Hp({ours, theirs, below, piece}), (std::vector<int>{7, 10, 10, 5})) << "bit 15: passive pieces";
  Call(749, {4, 40, 40, 1, 4});
  EXPECT_EQ(Hp({ours, theirs, below, piece}), (std::vector<int>{7, 10, 0, 5})) << "the lower layer only";
  Call(749, {U(-1), 40, 40, 0, 4});
  EXPECT_EQ(Hp({ours, theirs, below, piece}), (std::vector<int>{0, 0, 0, 0})) << "-1: every side and the pieces";
  EXPECT_EQ(vt_test::TakeScreenText(), "");
}

TEST_F(MissionAreaNatives, AtTheWorldsEdgeARadiusPastItIsClippedAndACentreOutsideRefused) {
  CRecordingObject* corner = Place("corner", 79, 79, kClassIdMapObject, 0, 2);
  CRecordingObject* outside = Place("outside", 82, 79, kClassIdMapObject, 0, 2);
  corner->hp = outside->hp = 10;
  // The world's last square is 79, so a centre at 80 is refused even though the radius of 5 would
  // reach the corner object. The refusal is reported on the debug screen.
  Call(749, {4, 80, 79, 0, 5});
  char line[80];
  snprintf(line, sizeof line, "Error in script -> (%08X)->KillArea(4,80,79,0,5)", Word(host));
  EXPECT_EQ(vt_test::TakeScreenText(), line);
  EXPECT_EQ(Hp({corner, outside}), (std::vector<int>{10, 10})) << "a centre outside kills nothing";
  // The radius covers the object at 82 as well, but the search stops at the world's edge.
  Call(749, {4, 79, 79, 0, 200});
  EXPECT_EQ(Hp({corner, outside}), (std::vector<int>{0, 10})) << "only the world's squares are looked at";
  // The radius reaches down to 16 - 100 = -84, so without clipping the search would leave the grid
  // at its low end too.
  Call(748, {4, 16, 16, 0, 100});
  EXPECT_EQ(vt_test::TakeScreenText(), "");
}

TEST_F(MissionAreaNatives, ClearAreaTakesObjectsOffTheMapWithoutDamage) {
  CRecordingObject* ours = Place("ours", 40, 40, kClassIdMapObject, 0, 2);
  ours->hp = 10;
  Call(748, {4, 40, 40, 0, 1});
  EXPECT_EQ(ours->hp, 10);
  EXPECT_EQ(ours->GetFlags() & kObjectOnMap, 0u);
}

TEST_F(MissionAreaNatives, GetUnitFindsTheObjectOnTheCellAndLayerAndLeavesItsCount) {
  CRecordingObject* surface = Place("surface", 30, 30, kClassIdMapObject, 0, 2);
  CRecordingObject* tunnel = Place("tunnel", 31, 30, kClassIdMapObject, 1, 2);
  // The script gets the object without a reference of its own, so the count must be the same after
  // the call.
  int32_t count = surface->GetRefCount();
  EXPECT_EQ(Call(746, {30, 30}), static_cast<int32_t>(Word(surface)));
  EXPECT_EQ(surface->GetRefCount(), count);
  EXPECT_EQ(Call(746, {31, 30}), 0) << "layer 0 by default";
  // Native 745 takes the layer as a third word, where 746 assumes layer 0.
  EXPECT_EQ(Call(745, {31, 30, 1}), static_cast<int32_t>(Word(tunnel)));
  EXPECT_EQ(Call(745, {30, 31, 0}), 0) << "the same square, another cell";
  EXPECT_EQ(vt_test::TakeScreenText(), "");
}

TEST_F(MissionAreaNatives, CreatePassiveMakesOnlyPassivePiecesAndHandsBackThePlacedOne) {
  // The registry is handed the address of this record, and being static it stays valid after the
  // test returns.
  static CClassRegistration registration{nullptr, kClassIdPassiveObject, NewObjectOf<CTestPiece>};
  ClearClassRegistry();  // the probes of the fixture answer to the passive class id too
  ASSERT_EQ(Call(729, {50, 50, 0, 0x7F, Word("PIECE")}), 0) << "no passive class registered";
  ASSERT_EQ(RegisterClass(&registration), 1);
  EXPECT_EQ(Call(729, {50, 50, 0, 0, Word("BLOCK")}), 0) << "not a passive piece";
  EXPECT_EQ(Call(729, {50, 50, 0, 0, Word("NO SUCH")}), 0);
  EXPECT_EQ(Call(729, {50, 50, 2, 0, Word("PIECE")}), 0) << "a layer the grid does not have";
  EXPECT_EQ(vt_test::TakeScreenText(), "") << "all silent";
  // The x and y are cells, and the position is in units of 256, hence the shifts by 8 in the
  // checks.
  auto* made = reinterpret_cast<CMapObject*>(Call(729, {50, 51, 0, 0xFF, Word("PIECE")}));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->x >> 8, 50);
  EXPECT_EQ(made->y >> 8, 51);
  EXPECT_EQ(made->GetFlags() & kObjectOnMap, kObjectOnMap);
  // The returned pointer is borrowed: the caller has nothing to release.
  EXPECT_EQ(made->GetRefCount(), 1) << "the world's list alone holds it";
}

}  // namespace
