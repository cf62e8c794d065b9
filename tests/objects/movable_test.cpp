// Movables: orders handed to the script by parameter kind, the wait command and pending
// commands, the script's replacement and events, the stored form, leaving a world, and the
// unit's state in the players' saved units.
#include "objects/movable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/memory_stream.h"
#include "objects/objects_setup.h"
#include "objects/order_kinds.h"
#include "objects/saved_unit_code.h"
#include "script/script_instance.h"
#include "script/script_program.h"
#include "tests/core/stream_fixture.h"
#include "tests/support/le_bytes.h"
#include "tests/world/unit_fixture.h"
#include "tools/ecobuilder/eco_builder.h"
#include "world/object_creation.h"
#include "world/object_hooks.h"
#include "world/order.h"
#include "world/placement_record.h"
#include "world/player.h"
#include "world/player_group.h"
#include "world/world_setup.h"

namespace {

using vt_test::CTestPart;
using Op = CX86Operand;

// Frame words of the counting programs.
constexpr int kStateRuns = 2;
constexpr int kLastEntry = 3;  // the number of the last function or event that ran
constexpr int kArguments = 4;  // words 4 to 9: its arguments
constexpr int kFunctionCalls = 16;  // word 16 + n: calls of function n
constexpr int kEventCalls = 110;    // word 110 + n: calls of event n
constexpr int kChoiceA = 120;
constexpr int kChoiceB = 121;
constexpr uint32_t kFrameSize = 128 * 4;

// Programs whose entries count their calls and keep the number and arguments of the last one
// in the frame, answering a fixed value.
class CCountingProgram {
 public:
  CCountingProgram() { b.SetFrameSize(kFrameSize); }

  void Function(int32_t n, int32_t arguments, int32_t answer = 0, uint32_t descriptor = CEcoBuilder::kNoDescriptor) {
    b.BeginFunction(n, descriptor);
    Body(kFunctionCalls + n, n, arguments, answer);
  }
  void Event(int32_t n, int32_t arguments) {
    b.BeginEvent(n);
    Body(kEventCalls + n, n, arguments, 0);
  }
  // State 0 counts its runs and waits no step.
  void CountingState() {
    b.BeginState(0);
    b.Emit(kX86Mov, Op::Reg(kX86Ecx), Op::Mem(kX86Esp, 4));
    Count(kStateRuns);
    b.Emit(kX86Xor, Op::Reg(kX86Eax), Op::Reg(kX86Eax));
    b.Ret(4);
  }
  // Linked and cached under the identity, as a load from a saved game makes it.
  CScriptProgram* Load(const pal::Guid& identity) {
    std::string image;
    EXPECT_TRUE(b.Build(&image)) << b.error();
    std::string record = vt_test::Dword(0) + vt_test::Dword(1) +
                         std::string(identity.bytes.begin(), identity.bytes.end()) + image;
    auto* program = new CScriptProgram;
    int loaded = 0;
    vt_test::ReadBytes(record, [&](CStream& in) { loaded = program->Load(in); });
    EXPECT_EQ(loaded, 1);
    return program;
  }

  CEcoBuilder b;

 private:
  void Count(int word) {
    b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Ecx, 4 * word));
    b.Emit(kX86Add, Op::Reg(kX86Eax), Op::Imm(1));
    b.Emit(kX86Mov, Op::Mem(kX86Ecx, 4 * word), Op::Reg(kX86Eax));
  }
  void Body(int counter, int32_t n, int32_t arguments, int32_t answer) {
    b.Emit(kX86Mov, Op::Reg(kX86Ecx), Op::Mem(kX86Esp, 4));
    Count(counter);
    b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Addr(n));
    b.Emit(kX86Mov, Op::Mem(kX86Ecx, 4 * kLastEntry), Op::Reg(kX86Eax));
    for (int32_t i = 0; i < arguments; ++i) {
      b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Esp, 8 + 4 * i));
      b.Emit(kX86Mov, Op::Mem(kX86Ecx, 4 * (kArguments + i)), Op::Reg(kX86Eax));
    }
    b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Addr(answer));
    b.Ret(4 * (1 + arguments));
  }
};

// Programs by identity, counted.
class CTestScripts : public CScriptServices {
 public:
  ~CTestScripts() override {
    for (auto& [bytes, program] : programs) program->Release();
  }
  CScriptProgram* LoadByIdentity(const pal::Guid& identity) override {
    auto found = programs.find(identity.bytes);
    if (found == programs.end()) return nullptr;
    found->second->AddRef();
    return found->second;
  }
  void Release(CScriptProgram* program) override { program->Release(); }

  std::map<std::array<uint8_t, 16>, CScriptProgram*> programs;
};

// A movable of any class id that logs its holds, the orders it finished and its steps.
class CTestMovable : public CMovable {
 public:
  uint32_t GetClassId() const override { return classId; }
  void SetHoldPosition(int release) override {
    holds.push_back(release);
    CMovable::SetHoldPosition(release);
  }
  void AdvanceRecord(COrder* order, int keep) override {
    finished.push_back(order->code);
    CMovable::AdvanceRecord(order, keep);
  }

  uint32_t classId = kClassIdMovable;
  std::vector<int> holds;
  std::vector<int> finished;
};

// An equipment item that is a weapon.
class CTestWeapon : public CTestPart {
 public:
  CTestWeapon() { classId = kClassIdWeapon; }
};

// An identity whose bytes count up from `first`.
pal::Guid Identity(uint8_t first) {
  pal::Guid identity;
  for (int i = 0; i < 16; ++i) identity.bytes[i] = static_cast<uint8_t>(first + i);
  return identity;
}

class Movables : public vt_test::UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    ClearClassRegistry();
    RegisterWorldClasses();
    ASSERT_EQ(RegisterObjectClasses(), 1);
    RegisterScriptProgramClass();
    BuildOrderKindTable();
    SetScriptServices(&scripts);
    // Every order code with the arguments of its kind (16 those of kind 5, which the table test
    // lends it); 9 keeps running.
    for (int32_t n = 5; n <= 87; ++n) {
      const OrderKindEntry* kind = OrderParameterKind(n);
      static const int kArgumentsOfKind[] = {0, 1, 1, 1, 3, 5, 6};
      if (kind && n != 18 && n != 20) program.Function(n, n == 16 ? 5 : kArgumentsOfKind[kind->kind], n == 9 ? 1 : 0);
    }
    program.Function(eScriptStarted, 0);
    program.Function(eScriptTargetDropped, 0);
    program.Function(18, 1, 0, program.b.AddChoiceDescriptor(4 * kChoiceA, {"left", "right"}));
    program.Function(20, 1, 0, program.b.AddChoiceDescriptor(4 * kChoiceB, {"slow", "fast", "faster"}));
    program.Event(1, 2);
    program.Event(3, 0);
    program.CountingState();
    scripts.programs[Identity(1).bytes] = program.Load(Identity(1));
  }
  void TearDown() override {
    for (CMovable* movable : movables) ReleasePersistentRef(movable);
    movables.clear();
    BuildOrderKindTable();
    SetScriptServices(nullptr);
    SetSavedUnitServices(nullptr);
    ObjectHooks() = CObjectHooks();
    UnitTest::TearDown();
  }

  // A movable of the type running the test program, held until the test ends.
  CTestMovable* Movable(const char* type = "TANK", CPlayerGroup* group = nullptr) {
    auto* movable = new CTestMovable;
    EXPECT_EQ(movable->Init(Type(type)), 1);
    movable->SetPlayer(group);
    CScriptProgram* loaded = scripts.LoadByIdentity(Identity(1));
    movable->AttachScript(loaded);
    scripts.Release(loaded);
    movables.push_back(movable);
    return movable;
  }
  static uint32_t Word(const CMovable* movable, int n) { return movable->GetScript()->Frame()[n]; }
  static void SetWord(CMovable* movable, int n, uint32_t value) { movable->GetScript()->Frame()[n] = value; }
  static std::vector<int32_t> LastCall(const CMovable* movable, int arguments) {
    std::vector<int32_t> call{static_cast<int32_t>(Word(movable, kLastEntry))};
    for (int i = 0; i < arguments; ++i) call.push_back(static_cast<int32_t>(Word(movable, kArguments + i)));
    return call;
  }

  CCountingProgram program;
  CTestScripts scripts;
  std::vector<CMovable*> movables;
};

TEST_F(Movables, OrdersReachTheScriptFunctionOfTheirCodeWithTheArgumentsOfTheirKind) {
  CTestMovable* unit = Movable();
  CTestMovable* target = Movable();
  // Kinds 2 and 5 have no codes of their own: two codes lent to them here.
  OrderKindTable[OrderKindTable.IndexOf(15)].kind = eOrderKindByte;
  OrderKindTable[OrderKindTable.IndexOf(16)].kind = eOrderKindPointValue;
  int32_t targetWord = static_cast<int32_t>(reinterpret_cast<uintptr_t>(target));
  struct Case {
    uint16_t code;
    std::vector<int32_t> call;  // empty: no function runs
  } cases[] = {
      {5, {5}},
      {7, {7, 0xFF, 2, 3}},
      {8, {8, targetWord}},
      {14, {14, -1}},
      {15, {15, 0xFF}},
      {16, {16, 0xFF, 2, 3, 4, 77}},
      {47, {47, 0xFF, 2, 3}},
      {57, {57, 0xFF, 2, 3, 4, 5, 6}},
      {87, {87}},
      {4, {}},
      {88, {}},
      {121, {}},
  };
  for (const Case& c : cases) {
    COrder* order = Order(c.code);
    const uint8_t params[6] = {0xFF, 2, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i) order->params[i] = params[i];
    order->typeA = 77;
    order->SetTarget(target);
    SetWord(unit, kLastEntry, 0);
    EXPECT_EQ(unit->ExecuteOrder(order), 1);
    if (c.call.empty()) {
      EXPECT_EQ(Word(unit, kLastEntry), 0u) << c.code;
    } else {
      EXPECT_EQ(LastCall(unit, static_cast<int>(c.call.size()) - 1), c.call) << c.code;
    }
    EXPECT_EQ(unit->IsBusy(), 0) << c.code;
  }
  EXPECT_EQ(unit->finished, (std::vector<int>{5, 7, 8, 14, 15, 16, 47, 57, 87}));
}

TEST_F(Movables, ARunningOrderKeepsTheUnitBusyUntilFinishedOrReplaced) {
  CTestMovable* unit = Movable();
  unit->ExecuteOrder(Order(9));  // its function answers 1
  EXPECT_EQ(unit->IsBusy(), 1);
  unit->ExecuteOrder(Order(eOrderLand));  // replaces it without finishing it
  EXPECT_TRUE(unit->finished == std::vector<int>{eOrderLand});
  unit->ExecuteOrder(Order(9));
  unit->FinishScriptOrder(0);
  EXPECT_EQ(unit->IsBusy(), 0);
  EXPECT_EQ(unit->finished, (std::vector<int>{eOrderLand, 9}));

  // Code 13 has no kind: no function runs and it stays the script's order.
  unit->ExecuteOrder(Order(13));
  EXPECT_EQ(unit->IsBusy(), 1);
  EXPECT_EQ(unit->GetScriptOrder()->code, 13);
  unit->ExecuteOrder(Order(eOrderStop));
  EXPECT_EQ(unit->IsBusy(), 0);

  // Asleep, the orders still reach the script and the base tick runs, the states do not.
  COrder* queued = Order(eOrderStop);
  queued->AddRef();
  unit->currentOrder = queued;
  uint32_t calls = Word(unit, kFunctionCalls + eOrderStop);
  EXPECT_EQ(unit->Tick(1), 1);
  EXPECT_EQ(Word(unit, kFunctionCalls + eOrderStop), calls + 1);
  EXPECT_EQ(Word(unit, kStateRuns), 0u);
  unit->m_awake = 1;
  unit->Tick(1);
  EXPECT_EQ(Word(unit, kStateRuns), 1u);
}

TEST_F(Movables, AWaitHoldsItsTicksPlusOneStepAndPendingCommandsStartAfterIt) {
  CTestMovable* unit = Movable();
  unit->m_awake = 1;
  unit->SetCommandWithValue(eCommandWait, 2);
  EXPECT_EQ(unit->GetMoveState(), eMoveWaiting);
  EXPECT_EQ(unit->GetFlags() & kObjectHoldingPosition, kObjectHoldingPosition);
  // A command set while waiting stays pending.
  unit->SetCommandWithValue(eCommandWait, 0);
  EXPECT_EQ(unit->m_waitTicks, 2);
  EXPECT_EQ(unit->HasPendingCommand(), 1);
  for (int step = 0; step < 2; ++step) {
    unit->Tick(1);
    EXPECT_EQ(unit->m_waitTicks, 1 - step);
  }
  EXPECT_EQ(unit->holds, std::vector<int>{0});
  // The third step ends the wait and starts the pending wait 0 in the same step.
  unit->Tick(1);
  EXPECT_EQ(unit->holds, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(unit->GetMoveState(), eMoveWaiting);
  EXPECT_EQ(unit->HasPendingCommand(), 0);
  unit->Tick(1);
  EXPECT_EQ(unit->GetMoveState(), eMoveIdle);
  EXPECT_EQ(unit->GetFlags() & kObjectHoldingPosition, 0u);

  // The base starts nothing but waits; a moving state makes its step answer 0.
  unit->SetCommandAtPoint(eCommandMoveTo, 0x12345, 7, 1);
  EXPECT_EQ(unit->GetCommandCode(), eCommandMoveTo);
  EXPECT_EQ(unit->GetCommand().x, 0x2345);
  unit->PutMoveState(eMoveRouting);
  EXPECT_EQ(unit->MoveStep(), 0);
  CMoveCommand taken;
  unit->TakeCommand(&taken);
  EXPECT_EQ(taken.code, eCommandMoveTo);
  EXPECT_EQ(unit->HasPendingCommand(), 0);
}

TEST_F(Movables, SettingTheSameScriptKeepsItsStateAndAnUnfitOneIsRefused) {
  CTestMovable* unit = Movable();
  CScriptInstance* running = unit->GetScript();
  SetWord(unit, kStateRuns, 41);
  EXPECT_EQ(unit->SetScript(Identity(1)), 1);
  EXPECT_EQ(unit->GetScript(), running);
  EXPECT_EQ(Word(unit, kStateRuns), 41u);
  EXPECT_EQ(unit->SetScript(pal::Guid()), 0);
  EXPECT_EQ(unit->SetScript(Identity(2)), 0) << "no default script of the unit's kind";
  EXPECT_EQ(unit->GetScript(), running);
  EXPECT_EQ(unit->GetScriptIdentity().bytes, Identity(1).bytes);

  unit->RaiseScriptEvent2(1, 5, 6);
  EXPECT_EQ(LastCall(unit, 2), (std::vector<int32_t>{1, 5, 6}));
  unit->RaiseScriptEvent(3);
  EXPECT_EQ(Word(unit, kEventCalls + 3), 1u);
  EXPECT_EQ(running->GetFunctionChoice(99), -1);
  EXPECT_EQ(running->GetFunctionItemText(99, 0), nullptr);
  EXPECT_EQ(running->GetFunctionChoiceText(99)[0], u'\0');

  // A movable without a script skips every call.
  auto* bare = new CMovable;
  movables.push_back(bare);
  bare->ExecuteOrder(Order(eOrderStop));
  bare->RaiseScriptEvent(3);
  bare->ReleaseLinks(0);
  EXPECT_EQ(bare->IsBusy(), 0);
  EXPECT_EQ(bare->GetScriptIdentity().bytes, pal::Guid().bytes);
}

TEST_F(Movables, ADefaultScriptOfTheUnitsKindReplacesTheRunningOne) {
  CWdMember member = MakeMember("Scripts\\other.eco", "code");
  member.kind = 5;  // unarmed, on the ground
  member.hasIdentity = true;
  member.identity = Identity(0x40);
  MountTimed("scripts.wd", 5, {member});
  CCountingProgram other;
  other.Function(eScriptStarted, 0);
  scripts.programs[Identity(0x40).bytes] = other.Load(Identity(0x40));

  CTestMovable* unit = Movable();
  unit->ExecuteOrder(Order(9));
  unit->SetCommandAtPoint(eCommandMoveTo, 5, 5, 0);
  unit->SetActiveState(0);
  EXPECT_EQ(unit->SetScript(Identity(0x40)), 1);
  EXPECT_EQ(unit->GetScriptIdentity().bytes, Identity(0x40).bytes);
  EXPECT_EQ(Word(unit, kFunctionCalls + eScriptStarted), 1u) << "the new script was started";
  EXPECT_EQ(unit->GetStateByte(), 1);
  EXPECT_EQ(unit->IsBusy(), 0);
  EXPECT_EQ(unit->GetCommandCode(), eCommandNone);
  EXPECT_TRUE(unit->finished.empty()) << "the cancelled order is not finished";
  EXPECT_EQ(scripts.programs[Identity(1).bytes]->GetRefCount(), 1) << "the old instance let its program go";
}

TEST_F(Movables, AWaitingUnitWithATargetSavesLoadsAndSavesAgainTheSameBytes) {
  auto* unit = new CMovable;
  movables.push_back(unit);
  unit->Init(Type("TANK"));
  CScriptProgram* loaded = scripts.LoadByIdentity(Identity(1));
  unit->AttachScript(loaded);
  scripts.Release(loaded);
  unit->m_awake = 1;
  unit->SetName(CWideStr(u"Alpha"));
  unit->SetCommandWithValue(eCommandWait, 9);
  unit->SetCommandAtPoint(eCommandMoveTo, 3, 4, 1);
  auto* target = new CMovable;  // held by the command alone
  target->Init(Type("TANK"));
  unit->m_command.target = target;
  auto* order = new COrder(9);  // held by the unit alone
  unit->ExecuteOrder(order);
  ReleasePersistentRef(order);
  SetWord(unit, kStateRuns, 5);

  std::string bytes = vt_test::SaveGraph(unit);
  int32_t error = -1;
  CSerializable* read = vt_test::LoadGraph(bytes, &error);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(error, eStreamOk);
  auto* copy = dynamic_cast<CMovable*>(read);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_waitTicks, 9);
  EXPECT_EQ(copy->m_awake, 1);
  EXPECT_EQ(copy->GetMoveState(), eMoveWaiting);
  EXPECT_EQ(copy->GetCommandCode(), eCommandMoveTo);
  EXPECT_EQ(copy->GetCommand().y, 4);
  ASSERT_NE(copy->GetCommand().target, nullptr);
  EXPECT_EQ(copy->GetCommand().target->GetRefCount(), 1) << "no reference added by the load";
  ASSERT_NE(copy->GetScriptOrder(), nullptr);
  EXPECT_EQ(copy->GetScriptOrder()->code, 9);
  EXPECT_EQ(Word(copy, kStateRuns), 0u) << "the frame is the script's to store, and it stores nothing";
  EXPECT_EQ(std::u16string(copy->GetName()), u"Alpha");
  EXPECT_EQ(vt_test::SaveGraph(copy), bytes);
  // The program was stored with the fake loader's reference in its count, which nothing in the
  // loaded graph holds.
  CScriptProgram* program = copy->GetScript() ? copy->GetScript()->program : nullptr;
  int extra = program ? program->GetRefCount() - 1 : 0;
  DiscardObject(read);
  for (int i = 0; i < extra; ++i) program->Release();
}

TEST_F(Movables, LeavingAWorldDropsTheOrderAndTargetThatBelongToIt) {
  CWorld* gone = reinterpret_cast<CWorld*>(&groups[9]);  // only compared
  groups[5].SetWorld(gone);
  CTestMovable* unit = Movable();
  CTestMovable* doomed = Movable("TANK", &groups[5]);
  CTestMovable* stray = Movable();  // no group: never of a world
  COrder* order = Order(9);
  order->SetTarget(stray);
  unit->ExecuteOrder(order);
  unit->SetCommandAtPoint(eCommandMoveTo, 1, 1, 0);
  stray->AddRef();
  unit->m_command.target = stray;
  unit->DropWorldReferences(gone);
  EXPECT_EQ(unit->IsBusy(), 1) << "a target without a group stays";
  EXPECT_EQ(unit->GetCommandCode(), eCommandMoveTo);
  EXPECT_EQ(Word(unit, kFunctionCalls + eScriptTargetDropped), 1u);

  order->SetTarget(doomed);
  doomed->AddRef();
  ReleasePersistentRef(unit->m_command.target);
  unit->m_command.target = doomed;
  unit->DropWorldReferences(gone);
  EXPECT_EQ(unit->IsBusy(), 0);
  EXPECT_TRUE(unit->finished.empty()) << "the replay is not advanced";
  EXPECT_EQ(unit->GetCommandCode(), eCommandNone);
  EXPECT_EQ(unit->GetCommand().target, nullptr);

  unit->ExecuteOrder(Order(9));
  unit->SetCommandAtPoint(eCommandMoveTo, 1, 1, 0);
  unit->CancelCommands();
  EXPECT_EQ(unit->IsBusy(), 0);
  EXPECT_EQ(unit->GetCommandCode(), eCommandNone);
  EXPECT_EQ(Word(unit, kFunctionCalls + eScriptTargetDropped), 2u) << "cancelling does not tell the script";
}

// Places are found at the given cell.
class CAcceptingUnitCode : public CSavedUnitCode {
 public:
  ~CAcceptingUnitCode() override { ReleasePersistentRef(last); }
  int FindPlacementNear(CWorld* world, CGameObject* object, int level, int* cellX, int* cellY) override {
    ReleasePersistentRef(last);
    object->AddRef();
    last = object;
    return 1;
  }
  CGameObject* last = nullptr;
};

// A unit with four slots, a weapon, and an item with one slot of its own.
const char kSavedUnitTypes[] = R"(
type 1
record TANK
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 23 1 1 1 1
  cell 34 0x00
type 3
record GUN
  cell 0 0x102
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
record TURRET
  cell 0 0x2
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 23 1 0 0 0
)";

TEST_F(Movables, SavedUnitsComeBackWithHitPointsRoundsAndChoices) {
  static CClassRegistration units[] = {
      {nullptr, kClassIdUnit,
       [] {
         auto* unit = new CTestMovable;
         unit->classId = kClassIdUnit;
         return static_cast<CSerializable*>(unit);
       }},
      {nullptr, kClassIdWeapon, NewObjectOf<CTestWeapon>},
  };  // plain parts are the registered equipment
  // The test's unit class in place of the real one, registered first so the real one is refused.
  ClearClassRegistry();
  ASSERT_EQ(RegisterClasses(units, 2), 1);
  RegisterWorldClasses();
  RegisterObjectClasses();
  RegisterScriptProgramClass();
  LoadTypes(kSavedUnitTypes, 4);
  CAcceptingUnitCode unitCode;
  SetSavedUnitServices(&unitCode);
  UnitHooks().setWeaponRounds = [](CGameObject* weapon, int rounds) {
    static_cast<CTestPart*>(weapon)->rounds = static_cast<uint16_t>(rounds);
  };
  auto* player = new CPlayer;
  player->Init(0x0004, 2, 0, 2, 0, nullptr);
  auto* part = new CPlayerGroup;
  part->SetPlayer(player);

  CTestMovable* unit = Movable("TANK", part);
  unit->classId = kClassIdUnit;
  auto mount = [&](CGameObject* on, CTestPart* item, int slot, uint16_t rounds) {
    item->rounds = rounds;
    on->AttachEquipment(item, slot, 0);
    if (on == unit) item->parent = unit;
  };
  CTestPart* gun = MakePart("GUN", kClassIdWeapon);
  CTestPart* turret = MakePart("TURRET");
  CTestPart* second = MakePart("GUN", kClassIdWeapon);
  mount(unit, gun, 0, 12);
  mount(unit, turret, 2, 50);  // not a weapon: 0
  turret->AttachEquipment(second, 0, 0);
  second->rounds = 7;
  unit->hp = 61;
  SetWord(unit, kChoiceA, 1);
  SetWord(unit, kChoiceB, 2);
  ASSERT_EQ(unit->PlaceAtCell(20, 20, 0, 0, 1), 1);
  part->AddObject(unit);

  ASSERT_EQ(player->SaveUnitsAll(part, 3), 0);
  const CUnitDescription& saved = *player->FindSavedUnits(3)->descriptions[0];
  EXPECT_EQ(std::vector<int32_t>(saved.state, saved.state + 9), (std::vector<int32_t>{61, 12, 0, 0, 0, 0, 7, 0, 0}));
  ASSERT_EQ(saved.record.choices.GetSize(), 2);
  EXPECT_EQ(saved.record.choices[0].function, 18);
  EXPECT_EQ(saved.record.choices[1].item, 2);
  EXPECT_EQ(saved.record.scriptIdentity.bytes, Identity(1).bytes);

  EXPECT_EQ(player->RestoreUnitsAtEx(part, 3, kAllUnitKinds, 24, 22, 0), 1);
  auto* back = dynamic_cast<CTestMovable*>(unitCode.last);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->hp, 61);
  EXPECT_EQ(back->x >> 8, 24);
  EXPECT_EQ(static_cast<CTestPart*>(back->GetEquipment(0))->rounds, 12);
  EXPECT_EQ(static_cast<CTestPart*>(back->GetEquipment(2)->GetEquipment(0))->rounds, 7);
  EXPECT_EQ(LastCall(back, 1), (std::vector<int32_t>{20, 2})) << "the choices applied in order";
  EXPECT_EQ(Word(back, kFunctionCalls + 18), 1u);
  EXPECT_EQ(Word(back, kFunctionCalls + eScriptStarted), 1u);

  CSavedUnitCode kept;  // finds no place yet: nothing is restored
  SetSavedUnitServices(&kept);
  EXPECT_EQ(player->RestoreUnitsAtEx(part, 3, kAllUnitKinds, 24, 22, 0), 0);
  SetSavedUnitServices(nullptr);
  back->RemoveFromWorld(0);
  unit->RemoveFromWorld(0);
  back->ReleaseLinks(0);
  unit->ReleaseLinks(0);
  delete player;
  ReleasePersistentRef(part);
}

}  // namespace
