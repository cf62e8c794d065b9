// The unit-class natives (808 to 900) on units with generated scripts that trace the order
// functions they receive: numbering and parameter bytes of every order family, refusals and their
// lines, recording and replay through the natives, the building switch, hit points, damage,
// removal, colour, world slots, scripts by path, trains over recording hooks and the arcade
// power-ups, and the stack kept whole from generated code.
#include <gtest/gtest.h>

#include <utility>
#include <string>
#include <vector>

#include "objects/movable.h"
#include "objects/order_kinds.h"
#include "script/native_list.h"
#include "script/native_table.h"
#include "script/script_library.h"
#include "script/script_program_cache.h"
#include "script/script_services.h"
#include "scriptapi/scriptapi_setup.h"
#include "tests/script/script_fixture.h"
#include "tests/scriptapi/script_interface_fixture.h"
#include "tests/scriptapi/tracing_program.h"
#include "tests/world/unit_fixture.h"
#include "tools/wdpack/wd_pack.h"
#include "world/game_flow_state.h"
#include "world/object_hooks.h"
#include "world/player_group.h"

namespace {

using vt_test::CTestMapObject;
using vt_test::CTestPart;
using vt_test::CTestUnit;
using vt_test::TakeScreenText;
using vt_test::Word;

// Half of any damage is kept off by its armour.
const char kArmouredType[] = R"(
type 1
record ARMOURED
  cell 0 0x101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 40
  cell 17 50
)";

// Argument words are unsigned, and a braced list of uint32_t rejects a negative constant as
// narrowing. The cast wraps modulo 2^32, so U(-1) is 0xFFFFFFFF.
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

// MountScripts mounts its members under these same names, so a path given to SetScript has to
// match them. The doubled backslashes are single ones in the string.
const char kTankScript[] = "Scripts\\Units\\tank.eco";
const char kOtherTankScript[] = "Scripts\\Units\\scout.eco";
const char kArmedScript[] = "Scripts\\Units\\gunner.eco";

// A unit of the unit class (0x1100101) that moves and carries a script.
class CScriptedUnit : public CMovable {
 public:
  uint32_t GetClassId() const override { return kClassIdUnit; }
};

// A building whose switch follows order 121's byte: 1 on, 0 off, 255 toggles.
class CTestBuilding : public CTestUnit {
 public:
  // The order natives go by the class id when they accept a host, so it is set before any test
  // posts an order.
  CTestBuilding() { classId = kClassIdBuilding; }
  // The base call comes first because it notes the order's code in `executed`, which the tests
  // read. Its result is dropped: this override answers 1 for order 121 and 0 for any other.
  int ExecuteOrder(COrder* order) override {
    CTestUnit::ExecuteOrder(order);
    if (order->code != eOrderBuildingTurnOnOff) return 0;
    // Only the first parameter byte counts, so an argument of 256 arrives as 0 and switches off. A
    // value such as 7 passes both tests below and leaves `on` as it was.
    uint8_t mode = order->params[0];
    if (mode == 255) on = !on;
    if (mode == 0 || mode == 1) on = mode == 1;
    return 1;
  }
  // Starting switched on makes the first toggle visible as a change to false.
  bool on = true;
};

// An arcade object that logs the power-ups it is given.
class CTestArcadeUnit : public CTestUnit {
 public:
  CTestArcadeUnit() { classId = kClassIdArcadeUnit; }
  int StartInvisibility(int amount, int flag) override {
    log.push_back("invisible " + std::to_string(amount) + " " + std::to_string(flag));
    return 1;
  }
  int StartInvulnerability(int amount, int flag) override {
    log.push_back("invulnerable " + std::to_string(amount) + " " + std::to_string(flag));
    return 1;
  }
  // Kept in call order and compared whole, so an extra or missing call fails the test as well as a
  // wrong amount or flag.
  std::vector<std::string> log;
};

// The recording train hooks: the car state they answer, and the calls made.
struct TrainRecorder {
  // The hook lambdas capture nothing, so what they share with the test has to be static. It
  // therefore outlives a test, which is why Install resets both members.
  static inline int state = 0;
  static inline std::vector<std::string> calls;
  // Replaces the three global train hooks. The fixture's TearDown sets them back to null, so no
  // later test runs on this recorder by accident.
  static void Install() {
    state = 0;
    calls.clear();
    // The answer depends on x alone, 1 from zero up and 0 below, so that a test can see both
    // results carried back through the native.
    ObjectHooks().startTrain = [](CGameObject*, int x, int y, int mode, int delay) {
      calls.push_back("start " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(mode) +
                      "," + std::to_string(delay));
      return x >= 0 ? 1 : 0;
    };
    // The call is logged before the state is looked at, so a refused stop appears in `calls` too.
    // Only state 2 can be stopped: it becomes 3 and the answer is 1.
    ObjectHooks().stopTrain = [](CGameObject*) {
      calls.push_back("stop");
      if (state != 2) return 0;
      state = 3;
      return 1;
    };
    // Read afresh on each call, so a test can change `state` between two natives.
    ObjectHooks().trainState = [](CGameObject*) { return state; };
  }
};

class UnitNatives : public vt_test::UnitTest {
 protected:
  // The native table is reset before binding, so a number that binding misses still holds its
  // placeholder. The order kinds are built before MountScripts, because UnitProgram looks up the
  // kind of each order to give its function the right number of arguments.
  void SetUp() override {
    UnitTest::SetUp();
    LoadTypes(std::string(vt_test::kUnitTypes) + kArmouredType, 4);
    ResetNativeTable();
    BindScriptInterfaceNatives();
    RegisterScriptLibrary();
    BuildOrderKindTable();
    MountScripts();
    InstallScriptServices();
    ClearDebugScreen();
  }
  // The units go first, since a unit that still holds its script would keep the program in the
  // cache and fail the count below. The base fixture is torn down last, after the script parts
  // that were set up on top of it.
  void TearDown() override {
    // Drops the reference that came with `new` in Tank(). A test that leaves a further reference
    // on a unit keeps it, and its script, alive past this loop.
    for (CMovable* unit : scripted) ReleasePersistentRef(unit);
    scripted.clear();
    ObjectHooks().startTrain = nullptr;
    ObjectHooks().stopTrain = nullptr;
    ObjectHooks().trainState = nullptr;
    RemoveScriptServices();
    EXPECT_EQ(GetScriptProgramCache().GetCount(), 0) << "a test left a program cached";
    UnregisterScriptLibrary();
    ReleaseNativeRegistryHolders();
    ResetNativeTable();
    ClearDebugScreen();
    UnitTest::TearDown();
  }

  // Function 3 (the script started) and 4 (it is replaced), and the order functions 5 to 87 with
  // the arguments of their kinds, tracing "f<n>:<arguments>,". The tank's script has no function
  // 11, and its function 9 keeps the order running; every other function ends it at once.
  static std::string UnitProgram() {
    // Each Function call names the function's number, its argument count and the result it
    // returns; a result of 1 means that the order goes on running.
    vt_test::CTracingProgram program;
    program.Function(3, 0, 0);
    program.Function(4, 0, 0);
    // Indexed by the order's kind, 0 to 6. A move, for example, is traced with three arguments as
    // "f7:1:2:0,", so its kind must be the one whose entry is 3. A further kind would need an
    // entry here, or the lookup reads past the end.
    static const int kArgumentsOfKind[] = {0, 1, 1, 1, 3, 5, 6};
    for (int32_t n = 5; n <= 87; ++n) {
      const OrderKindEntry* kind = OrderParameterKind(n);
      // Numbers without a kind get no function. Leaving out the hold order gives the tests a case
      // of an order whose function is absent, and the result of 1 for function 9 gives them an
      // order that stays busy until FinishScriptOrder.
      if (kind && n != eOrderHoldPosition) program.Function(n, kArgumentsOfKind[kind->kind], n == 9 ? 1 : 0);
    }
    return program.Bytes();
  }
  void MountScripts() {
    // The members share one program and differ in name, identity and kind. The trace therefore
    // cannot tell which script runs; a test that needs to know compares the identity.
    auto member = [](const char* name, uint8_t id, uint32_t kind) {
      CWdMember made = MakeMember(name, UnitProgram());
      made.kind = kind;
      made.hasIdentity = true;
      made.identity = Identity(id);
      return made;
    };
    // Kind 5: unarmed units on the ground; 2: armed ones.
    MountTimed("scripts.wd", 5, {member(kTankScript, 0x40, 5), member(kOtherTankScript, 0x50, 5),
                                 member(kArmedScript, 0x60, 2)});
  }

  // A tank given its script through SetScript; what starting it traced is taken off the screen.
  CScriptedUnit* Tank() {
    // The creation reference is kept in `scripted` until TearDown, so a tank that nothing else
    // holds has a reference count of 1. Taking the "f3," off the screen matters too: the tests
    // compare the whole screen text, and any text left from before would fail this check.
    auto* unit = new CScriptedUnit;
    EXPECT_EQ(unit->Init(Type("TANK")), 1);
    scripted.push_back(unit);
    Call(881, unit, {Word(kTankScript)});
    EXPECT_EQ(TakeScreenText(), "f3,");
    return unit;
  }

  // Native n from generated code on the host; the stack and ebx come back whole.
  static int32_t Call(int32_t n, const void* on, std::vector<uint32_t> words = {}) {
    // The result means something only for natives that return a value; for the others the tests
    // ignore it.
    return vt_test::CallNativeOn(n, on, std::move(words));
  }
  static void Ticks(CMovable* unit, int n) {
    // Steps one tick at a time, because a replay starts its next order on a tick of its own.
    for (int i = 0; i < n; ++i) unit->Tick(1);
  }

  // Holds one reference to each tank made by Tank(). Other test objects go into the base fixture's
  // `units` or come from its makers.
  std::vector<CMovable*> scripted;
};

TEST_F(UnitNatives, TheUnitNativesReplaceTheirPlaceholders) {
  std::vector<int32_t> placeholders;
  // The range runs on to 903, past the 900 where the call tests stop. Each number is compared with
  // the placeholder for that same number, and the misses are collected so that one failure lists
  // them together.
  for (int32_t n = 808; n <= 903; ++n) {
    if (GetNativeTable()[n] == GetPlaceholderNative(n)) placeholders.push_back(n);
  }
  EXPECT_TRUE(placeholders.empty()) << "still placeholders: " << ::testing::PrintToString(placeholders);
}

// With a null host every native writes at most its line; on a tank with zeros for arguments each
// posts or reads. Either way every word comes off the stack again.
TEST_F(UnitNatives, EveryUnitNativeKeepsTheStackWholeFromGeneratedCode) {
  // Words() counts the host as well, so one less is the number of script arguments: three for
  // CommandMove, none for CommandStop.
  for (int32_t n = 808; n <= 900; ++n) Call(n, nullptr, std::vector<uint32_t>(kNativeList[n].Words() - 1, 0u));
  // The null-host calls leave error lines on the screen, and Tank() expects to find exactly "f3,"
  // there.
  ClearDebugScreen();
  CScriptedUnit* unit = Tank();
  // One unit takes the natives in ascending order, so each starts from the state left by those
  // before it. Recording is begun and ended on the way, and removal (893) and the kill (894) come
  // before the last reads.
  for (int32_t n = 808; n <= 900; ++n) Call(n, unit, std::vector<uint32_t>(kNativeList[n].Words() - 1, 0u));
  ClearDebugScreen();
}

// The argument layouts of the order natives: no words, one object, one point of three words, or
// two points of three words each.
enum Shape { kNone, kObject, kPoint, kTwoPoints };

// One native and what it should post. `name` serves twice, checked against the native list and
// used to build the expected error line; `code` is the order number, and so the number of the
// script function that gets traced.
struct OrderRow {
  int32_t native;
  const char* name;
  uint16_t code;
  Shape shape;
};

// The named commands and every user family's first and last member (and the two the numbering
// is known by).
const OrderRow kOrderRows[] = {
    {876, "CommandStop", 5, kNone},
    {875, "CommandLand", 6, kNone},
    {874, "CommandMove", 7, kPoint},
    {873, "CommandAttack", 8, kObject},
    {872, "CommandAttackOnPoint", 9, kPoint},
    {871, "CommandEscort", 10, kObject},
    {869, "CommandPatrol", 12, kPoint},
    {868, "CommandUserNoParam0", 17, kNone},
    {865, "CommandUserNoParam3", 20, kNone},
    {859, "CommandUserNoParam9", 26, kNone},
    {858, "CommandUserObject0", 37, kObject},
    {849, "CommandUserObject9", 46, kObject},
    {848, "CommandUserPoint0", 47, kPoint},
    {841, "CommandUserPoint7", 54, kPoint},
    {839, "CommandUserPoint9", 56, kPoint},
    {838, "CommandUserLine0", 57, kTwoPoints},
    {836, "CommandUserLine2", 59, kTwoPoints},
    {829, "CommandUserLine9", 66, kTwoPoints},
    {828, "CommandUserDoubleLine0", 67, kTwoPoints},
    {819, "CommandUserDoubleLine9", 76, kTwoPoints},
    {818, "CommandUserArea0", 77, kTwoPoints},
    {809, "CommandUserArea9", 86, kTwoPoints},
};

// The arguments of a shape, the script's view of them after the low-byte cut, and the
// arguments of the error line.
struct ShapeCall {
  // `traced` brings its own leading colon, so it can be empty for an order without arguments.
  // `printed` is the text between the brackets of the error line.
  std::vector<uint32_t> words;
  std::string traced;
  std::string printed;
};

ShapeCall CallOf(Shape shape, const void* target) {
  // The values are picked to show the cut to a byte: 300 becomes 44, 262 becomes 6, -1 becomes 255
  // and -2 becomes 254. The error line prints the uncut signed values. An object is not cut in
  // either view.
  switch (shape) {
    case kNone: return {{}, "", ""};
    case kObject: return {{Word(target)}, ":" + vt_test::Number(target), vt_test::HexWord(target)};
    case kPoint: return {{300, U(-1), 2}, ":44:255:2", "300,-1,2"};
    case kTwoPoints: return {{1, 2, 0, 5, 262, U(-2)}, ":1:2:0:5:6:254", "1,2,0,5,262,-2"};
  }
  return {};
}

TEST_F(UnitNatives, EachOrderNativePostsItsCodeAndTheScriptGetsTheLowBytes) {
  CScriptedUnit* unit = Tank();
  CScriptedUnit* target = Tank();
  // Row 872 leaves its order running, since function 9 returns 1, and the next row is still traced
  // at once. An order given outside a recording does not wait for the one before it.
  for (const OrderRow& row : kOrderRows) {
    // Catches a table row that has slipped against the native list before its name is relied on in
    // the refusal test.
    EXPECT_EQ(kNativeList[row.native].GetName(), row.name) << row.native;
    ShapeCall call = CallOf(row.shape, target);
    Call(row.native, unit, call.words);
    EXPECT_EQ(TakeScreenText(), "f" + std::to_string(row.code) + call.traced + ",") << row.name;
  }
  EXPECT_EQ(unit->IsBusy(), 0) << "the last order's function ended it";
  // The one reference left is the tank's own in `scripted`; an order that had kept its target
  // would make it 2.
  EXPECT_EQ(target->GetRefCount(), 1) << "finished orders let go of their target";

  // The object word is passed on unchecked, so the script sees 0 as its argument and no error line
  // appears.
  Call(873, unit, {0});
  EXPECT_EQ(TakeScreenText(), "f8:0,") << "a null unit is posted as it is";
  Call(872, unit, {1, 2, 0});
  EXPECT_EQ(TakeScreenText(), "f9:1:2:0,");
  EXPECT_EQ(unit->IsBusy(), 1) << "function 9 keeps the order running";
  // Order 11 leaves no trace, which is why 870 has no row in the table. It is posted here while
  // order 9 is busy, so the drop to idle shows that it displaced the running order.
  Call(870, unit);
  EXPECT_EQ(TakeScreenText(), "") << "the script has no function 11";
  EXPECT_EQ(unit->IsBusy(), 0) << "an order without its function ends at once";
}

TEST_F(UnitNatives, AnOrderNativeRefusesAHostThatIsNoUnitOrBuildingWithItsLine) {
  CTestMapObject* block = Make("FENCE");
  CScriptedUnit* target = Tank();
  for (const OrderRow& row : kOrderRows) {
    ShapeCall call = CallOf(row.shape, target);
    // The casts give the braced list a single element type. The same line is expected for a null
    // host and for a live object of another class, with the host itself as part of the line.
    for (const void* host : {static_cast<const void*>(nullptr), static_cast<const void*>(block)}) {
      Call(row.native, host, call.words);
      EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(host, std::string(row.name) + "(" + call.printed + ")")) << row.name;
    }
  }
  Call(808, nullptr, {U(-1)});
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(nullptr, "BuildingTurnOnOff(-1)"));
  // The object orders in the loop were refused before they could take a reference to the target.
  EXPECT_EQ(target->GetRefCount(), 1) << "nothing was posted";
}

TEST_F(UnitNatives, RecordedOrdersPlayOnceOnLaterTicksAndASecondBeginRecordKeepsThem) {
  CScriptedUnit* unit = Tank();
  Call(887, unit);  // BeginRecord
  Call(874, unit, {1, 2, 0});
  // A BeginRecord during a recording changes nothing, so the move recorded before it stays and the
  // list reaches 2. After an EndRecord the same native empties the list, as the end of this test
  // shows.
  Call(887, unit);
  Call(841, unit, {3, 4, 1});
  Call(886, unit);  // EndRecord
  EXPECT_EQ(TakeScreenText(), "") << "recorded, not executed";
  EXPECT_EQ(unit->recordedOrders.GetSize(), 2);

  Call(882, unit);  // ExecuteRecord
  EXPECT_EQ(TakeScreenText(), "") << "the replay starts on the next tick";
  // One order is played per tick here, because function 7 returns 0 and ends the move at once,
  // which leaves the unit free for the next order on the following tick.
  Ticks(unit, 1);
  EXPECT_EQ(TakeScreenText(), "f7:1:2:0,");
  Ticks(unit, 1);
  EXPECT_EQ(TakeScreenText(), "f54:3:4:1,");
  Ticks(unit, 2);
  EXPECT_EQ(TakeScreenText(), "") << "played once";
  EXPECT_EQ(unit->recordFlags & kExecutingRecord, 0u);
  EXPECT_EQ(unit->recordedOrders.GetSize(), 2) << "kept for another ExecuteRecord";

  // A recorded target is held by the recorded order until the list is emptied.
  CScriptedUnit* target = Tank();
  Call(887, unit);
  Call(873, unit, {Word(target)});
  // One reference is the tank's own, the other belongs to the recorded order, although that order
  // has not been executed.
  EXPECT_EQ(target->GetRefCount(), 2);
  Call(886, unit);
  Call(887, unit);
  EXPECT_EQ(target->GetRefCount(), 1) << "a new recording empties the list";
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(UnitNatives, ARepeatedRecordLoopsAndDropsTheOrdersThatEndWithResultZero) {
  CScriptedUnit* unit = Tank();
  Call(887, unit);
  // The two orders end in different ways: 9 runs until the test finishes it with result 1, while 7
  // ends by itself with result 0. Only the first result keeps an order in a repeated record.
  Call(872, unit, {5, 6, 0});  // its function keeps the order running
  Call(874, unit, {1, 2, 0});  // its function ends it at once: result 0
  Call(886, unit);
  Call(883, unit);  // RepeatRecordExecution
  Call(882, unit);
  Ticks(unit, 1);
  EXPECT_EQ(TakeScreenText(), "f9:5:6:0,");
  // Without this the unit would stay busy with order 9 and the next tick could not start the move.
  unit->FinishScriptOrder(1);  // the script ends it and keeps it in the loop
  Ticks(unit, 1);
  EXPECT_EQ(TakeScreenText(), "f7:1:2:0,");
  EXPECT_EQ(unit->recordedOrders.GetSize(), 1) << "the move ended with 0 and left the loop";
  Ticks(unit, 1);
  EXPECT_EQ(TakeScreenText(), "f9:5:6:0,") << "round again";
  // With a single order left, the loop comes back to it each time it is finished.
  unit->FinishScriptOrder(1);
  Ticks(unit, 1);
  EXPECT_EQ(TakeScreenText(), "f9:5:6:0,");
}

TEST_F(UnitNatives, AnEmptyRecordLeavesTheUnitIdleAndQuickRecordingWaitsForTheRunningOrder) {
  CScriptedUnit* idle = Tank();
  // Nothing was ever recorded, so there is nothing to play, and the executing flag has to be
  // cleared again rather than stay set.
  Call(882, idle);
  Ticks(idle, 2);
  EXPECT_EQ(TakeScreenText(), "");
  EXPECT_EQ(idle->IsBusy(), 0);
  EXPECT_EQ(idle->recordFlags & kExecutingRecord, 0u);

  CScriptedUnit* unit = Tank();
  Call(872, unit, {5, 6, 0});
  EXPECT_EQ(TakeScreenText(), "f9:5:6:0,") << "not recording: executed at once";
  Call(885, unit);  // BeginQuickRecord while busy
  // Recorded although the replay is already armed. The tick that follows finds order 9 still
  // running, so the move starts only after FinishScriptOrder and one more tick.
  Call(874, unit, {1, 2, 0});
  Ticks(unit, 1);
  EXPECT_EQ(TakeScreenText(), "") << "recorded; the replay waits for the running order";
  unit->FinishScriptOrder(1);
  Ticks(unit, 1);
  EXPECT_EQ(TakeScreenText(), "f7:1:2:0,");
  Call(884, unit);  // EndQuickRecord
  EXPECT_EQ(unit->recordFlags & (kRecording | kQuickRecording), 0u);

  // Not busy: the first quick-recorded order runs on the next tick.
  CScriptedUnit* fresh = Tank();
  Call(885, fresh);
  Call(848, fresh, {7, 8, 0});
  Ticks(fresh, 1);
  EXPECT_EQ(TakeScreenText(), "f47:7:8:0,");
  // A played order stays in the list, as it does with an ordinary recording.
  EXPECT_EQ(fresh->recordedOrders.GetSize(), 1);
}

TEST_F(UnitNatives, BuildingTurnOnOffBypassesTheRecordAndTwoTogglesLeaveTheBuildingAsItWas) {
  auto* building = new CTestBuilding;
  ASSERT_EQ(building->Init(Type("BUNKER")), 1);
  units.push_back(building);
  // The building is recording from here on, yet each order 121 below acts at once and the recorded
  // list stays empty.
  Call(887, building);  // recording: orders 5 to 87 would wait
  Call(808, building, {255});
  EXPECT_FALSE(building->on);
  Call(808, building, {255});
  EXPECT_TRUE(building->on);
  Call(808, building, {256});  // low byte 0
  EXPECT_FALSE(building->on);
  Call(808, building, {7});
  EXPECT_FALSE(building->on) << "other values do nothing";
  // Four entries show that the 7 was delivered too. It is the building's own switch that ignores
  // it, not the native.
  EXPECT_EQ(building->executed, (std::vector<int>{121, 121, 121, 121}));
  EXPECT_EQ(building->recordedOrders.GetSize(), 0);

  CScriptedUnit* unit = Tank();
  // The native accepts a unit as host, so there is no error line either.
  Call(808, unit, {1});
  EXPECT_EQ(TakeScreenText(), "") << "a movable ignores order 121";
}

TEST_F(UnitNatives, HitPointsAndAmmunitionReadTheMapObjectAndItsEquipment) {
  CTestUnit* unit = MakeUnit("TROOPER");
  unit->hp = 50;
  CTestPart* gun = MakePart();
  CTestPart* turret = MakePart();
  // The sums follow from this: 3 + 5 = 8 rounds, and a maximum of 4 + 6 = 10. The parts sit in
  // slots 0 and 2, so the count also has to get past the empty slot 1.
  gun->rounds = 3;  // the test part's maximum is its rounds + 1
  turret->rounds = 5;
  ASSERT_EQ(unit->AttachEquipment(gun, 0, 0), 1);
  ASSERT_EQ(unit->AttachEquipment(turret, 2, 0), 1);
  EXPECT_EQ(Call(900, unit), 50);
  EXPECT_EQ(Call(899, unit), 100) << "the maximum, not the hit points left";
  EXPECT_EQ(Call(897, unit), 8);
  EXPECT_EQ(Call(896, unit), 10);
  Call(898, unit);  // RegenerateHP
  EXPECT_EQ(unit->hp, 100);

  // Not a map object by its class id: nothing is read.
  CTestMapObject* item = Make("FENCE", false, kClassIdEquipment);
  // Both values are set, so an answer of 0 must come from the class id and not from an object
  // without hit points.
  item->hp = item->maxHp = 9;
  CTestMapObject* block = Make("FENCE");
  block->hp = 9;
  for (int32_t n : {900, 899, 897, 896}) EXPECT_EQ(Call(n, item), 0) << n;
  EXPECT_EQ(Call(900, block), 9);
  EXPECT_EQ(Call(897, block), 0) << "no ammunition outside a unit or building";
  EXPECT_EQ(TakeScreenText(), "");

  // A null host gets a line from these reading natives, whereas the wrong class above got a silent
  // 0.
  for (int32_t n : {900, 899, 897, 896}) {
    EXPECT_EQ(Call(n, nullptr), 0);
    EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(nullptr, std::string(kNativeList[n].GetName()) + "()"));
  }
  // The fence has readable hit points, but the regenerating natives refuse it and say so.
  Call(898, block);
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(block, "RegenerateHP()"));
  Call(895, block);
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(block, "RegenerateAmmo()"));
}

TEST_F(UnitNatives, DamageIsAShareOfTheHitPointsLeftTruncatedAndAHundredKills) {
  // The loss is hp * percent / 100 without its fraction. From 7 hit points, 50 takes 3 and leaves
  // 4, and 99 takes 6 and leaves 1. From 100 up the unit dies with 0 left, and a negative share
  // changes nothing.
  struct Case {
    int32_t percent;
    int hpAfter;
    bool alive;
  } cases[] = {
      {50, 4, true}, {0, 7, true}, {99, 1, true}, {100, 0, false}, {250, 0, false}, {-50, 7, true},
  };
  int cell = 40;
  for (const Case& c : cases) {
    // Each unit gets a fresh cell, so no two are placed on the same one.
    CTestUnit* unit = PlaceUnit("TROOPER", nullptr, cell++, 40);
    unit->hp = 7;
    Call(892, unit, {U(c.percent)});
    EXPECT_EQ(unit->hp, c.hpAfter) << c.percent;
    EXPECT_EQ(unit->IsAlive(), c.alive) << c.percent;
  }
  CTestUnit* killed = PlaceUnit("TROOPER", nullptr, cell++, 40);
  CTestPart* gun = MakePart();
  killed->AttachEquipment(gun, 0, 0);
  Call(894, killed);  // KillUnit
  EXPECT_EQ(killed->hp, 0);
  EXPECT_FALSE(killed->IsAlive());
  EXPECT_EQ(gun->killed, 1) << "the equipment heard of it";

  // Armour does not count.
  CTestUnit* armoured = PlaceUnit("ARMOURED", nullptr, cell++, 40);
  // Half of 40 is 20. If the armour's 50 counted, the loss would be 10 and 30 would be left.
  Call(892, armoured, {50});
  EXPECT_EQ(armoured->hp, 20);
  EXPECT_EQ(TakeScreenText(), "");

  // Only a live map object is hit.
  Call(892, killed, {50});
  // The line names the native without its argument.
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(killed, "DamageUnit()"));
  Call(894, nullptr);
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(nullptr, "KillUnit()"));
}

TEST_F(UnitNatives, RemoveUnitTellsTheEquipmentAndTakesTheUnitOffTheMapUnharmed) {
  CTestUnit* unit = PlaceUnit("TROOPER", nullptr, 40, 40);
  CTestPart* gun = MakePart();
  unit->AttachEquipment(gun, 1, 0);
  Call(893, unit);
  EXPECT_EQ(gun->killed, 1);
  EXPECT_EQ(unit->GetFlags() & kObjectOnMap, 0u);
  // Removal is not damage: the hit points stay full although the equipment was told just as in a
  // kill.
  EXPECT_EQ(unit->hp, 100);
  EXPECT_FALSE(Listed(unit, 10, 10));

  CTestMapObject* block = Make("FENCE");  // a map object without equipment
  block->PlaceAtCell(50, 50, 0, 0, 1);
  Call(893, block);
  EXPECT_EQ(block->GetFlags() & kObjectOnMap, 0u);
  EXPECT_EQ(TakeScreenText(), "");
  // The unit still has 100 hit points, so this refusal rests on its alive state and not on them.
  Call(893, unit);
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(unit, "RemoveUnit()")) << "no longer alive";
}

TEST_F(UnitNatives, IsInWorldComparesTheOwnersWorldSlot) {
  // Two distinct addresses borrowed from the group array stand for worlds. They must not be
  // dereferenced as worlds.
  CWorld* placed = reinterpret_cast<CWorld*>(&groups[14]);  // worlds are only compared here
  CWorld* loose = reinterpret_cast<CWorld*>(&groups[15]);
  WorldSlots.slots[1] = placed;
  // The owner's world decides the answer. Group 2's world is in slot 1; group 3's world is in no
  // slot, which is what -1 asks for. A unit without an owner, or a host that is no unit, answers 0
  // even to -1.
  groups[2].SetWorld(placed);
  groups[3].SetWorld(loose);
  CTestUnit* inSlot = MakeUnit("TROOPER", &groups[2]);
  CTestUnit* inNoSlot = MakeUnit("TROOPER", &groups[3]);
  CTestUnit* ownerless = MakeUnit("TROOPER");
  CTestMapObject* block = Make("FENCE");
  struct Case {
    const void* host;
    int32_t n;
    int32_t answer;
  } cases[] = {
      {inSlot, 1, 1}, {inSlot, 0, 0}, {inSlot, -1, 0}, {inNoSlot, -1, 1}, {inNoSlot, 0, 0},
      {ownerless, -1, 0}, {block, -1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(889, c.host, {U(c.n)}), c.answer) << c.n;
  EXPECT_EQ(TakeScreenText(), "") << "only a null host is reported";
  EXPECT_EQ(Call(889, nullptr, {1}), 0);
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(nullptr, "IsInWorld()"));
  // The slots are global, and this one points into the group array, so it is cleared before
  // anything else can take it for a real world.
  WorldSlots.slots[1] = nullptr;
}

TEST_F(UnitNatives, RepaintTakesThePlayersNumberAsTheColour) {
  CTestUnit* unit = MakeUnit("TROOPER", &groups[1]);
  Call(888, unit, {Word(&groups[5])});
  EXPECT_EQ(unit->colourOverride, 5);
  // A null player is reported as eight hex digits and leaves the earlier colour, 5, in place.
  Call(888, unit, {0});
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(unit, "Repaint(00000000)"));
  EXPECT_EQ(unit->colourOverride, 5);
  Call(888, nullptr, {Word(&groups[5])});
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(nullptr, "Repaint(" + vt_test::HexWord(&groups[5]) + ")"));
}

TEST_F(UnitNatives, SetScriptTakesAFittingScriptByPathAndSaysNothingOtherwise) {
  CScriptedUnit* unit = Tank();
  CScriptInstance* running = unit->GetScript();
  ASSERT_NE(running, nullptr);
  // Restarting the script would trace "f4,f3," and replace the instance; the pointer and the empty
  // screen text further down rule out both.
  Call(881, unit, {Word(kTankScript)});
  EXPECT_EQ(unit->GetScript(), running) << "the same script keeps running";
  // An unknown path, a null path and a script of the wrong kind are each passed over without a
  // line, and the running script is left alone.
  Call(881, unit, {Word("Scripts\\Units\\nosuch.eco")});
  Call(881, unit, {0});
  Call(881, unit, {Word(kArmedScript)});
  EXPECT_EQ(unit->GetScript(), running) << "an armed unit's script does not fit";
  EXPECT_EQ(TakeScreenText(), "");

  Call(881, unit, {Word(kOtherTankScript)});
  EXPECT_EQ(TakeScreenText(), "f4,f3,") << "the old script told, the new one started";
  EXPECT_EQ(unit->GetScriptIdentity().bytes, Identity(0x50).bytes);

  // Only the unit class takes a script.
  CTestUnit* trooper = MakeUnit("TROOPER");
  Call(881, trooper, {Word(kTankScript)});
  Call(881, nullptr, {Word(kTankScript)});
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(UnitNatives, TrainNativesAskTheTrainHooksAndRefuseOtherHosts) {
  CTestMapObject* train = Make("FENCE", false, kClassIdTrain);
  // The hooks are still null here, so the natives have to answer 0 without calling them.
  for (int32_t n : {877, 878, 879}) EXPECT_EQ(Call(n, train), 0) << "no trains built: " << n;
  EXPECT_EQ(Call(880, train, {1, 2, 0, 0}), 0);

  TrainRecorder::Install();
  // Indexed by the car state: 1, 2, 3 and 5 count as moving, 0 and 4 do not. Native 877 answers 1
  // for state 4 alone.
  const int kMoving[] = {0, 1, 1, 1, 0, 1};
  for (int state = 0; state <= 5; ++state) {
    TrainRecorder::state = state;
    EXPECT_EQ(Call(878, train), kMoving[state]) << state;
    EXPECT_EQ(Call(877, train), state == 4 ? 1 : 0) << state;
  }
  TrainRecorder::state = 1;
  EXPECT_EQ(Call(879, train), 0) << "not running";
  EXPECT_EQ(TrainRecorder::state, 1);
  TrainRecorder::state = 2;
  EXPECT_EQ(Call(879, train), 1);
  EXPECT_EQ(TrainRecorder::state, 3) << "braking";
  EXPECT_EQ(Call(880, train, {30, 40, 2, 15}), 1);
  EXPECT_EQ(Call(880, train, {U(-1), 40, 2, 15}), 0);
  // The stop refused in state 1 is listed as well, so the state is judged by the hook and not by
  // the native.
  EXPECT_EQ(TrainRecorder::calls, (std::vector<std::string>{"stop", "stop", "start 30,40,2,15", "start -1,40,2,15"}));
  EXPECT_EQ(TakeScreenText(), "");

  CTestUnit* trooper = MakeUnit("TROOPER");
  // The train is now the right class but not alive, and the trooper is alive but the wrong class,
  // so each host fails for one reason.
  train->SetFlags(train->GetFlags() & ~kObjectAlive);
  for (const void* host : {static_cast<const void*>(train), static_cast<const void*>(trooper)}) {
    TrainRecorder::calls.clear();
    EXPECT_EQ(Call(880, host, {1, 2, 0, 0}), 0);
    EXPECT_EQ(Call(879, host), 0);
    // On a live train this state would make 877 answer 1, so the 0 below comes from the refusal.
    // That native also adds no line, which leaves three lines for four calls.
    TrainRecorder::state = 4;
    EXPECT_EQ(Call(878, host), 0);
    EXPECT_EQ(Call(877, host), 0);
    EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(host, "StartTrain()") + vt_test::ScriptErrorLine(host, "StopMoving()") +
                                    vt_test::ScriptErrorLine(host, "IsTrainMoving()"));
    EXPECT_TRUE(TrainRecorder::calls.empty());
  }
}

TEST_F(UnitNatives, TheArcadePowerUpsReachOnlyArcadeObjects) {
  auto* arcade = new CTestArcadeUnit;
  ASSERT_EQ(arcade->Init(Type("TROOPER")), 1);
  units.push_back(arcade);
  // The script passes the amount alone; the flag of 0 in the log is supplied by the native.
  Call(891, arcade, {300});
  Call(890, arcade, {U(-1)});
  EXPECT_EQ(arcade->log, (std::vector<std::string>{"invisible 300 0", "invulnerable -1 0"}));

  // The object still has its overrides, so only the class id can stop the call. Neither this
  // refusal nor the null host writes a line.
  arcade->classId = kClassIdUnitBase;
  Call(891, arcade, {300});
  Call(890, nullptr, {300});
  EXPECT_EQ(arcade->log.size(), 2u);
  EXPECT_EQ(TakeScreenText(), "");
}

}  // namespace
