// The runtime's own natives: Random on the shared generator, tracing, the reference serializers
// and counts, called from compiled code and directly; and the exact script error lines.
#include "script/builtin_natives.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/object_base.h"
#include "core/random.h"
#include "script/native_list.h"
#include "script/script_errors.h"
#include "script/script_instance.h"
#include "tests/script/script_fixture.h"
#include "tests/support/le_bytes.h"
#include "world/class_registry.h"
#include "world/game_object.h"

namespace {

using Op = CX86Operand;
using vt_test::Dword;

// A counted game object of its own class that tells when it is deactivated and deleted.
class CCounted : public CPersistentObject {
 public:
  // Registered in g_countedClass and written into the stream with an object, so that reading can
  // find the class and make a new one.
  static constexpr uint32_t kClassId = 0x40000001;
  // Static so that the count can still be read after the object is gone. SetUp puts both counters
  // back to zero.
  static inline int deleted = 0;
  static inline int deactivated = 0;

  uint32_t GetClassId() const override { return kClassId; }
  // Counts first and then lets the base class do the actual work, so the object behaves as an
  // ordinary one.
  void Deactivate() override {
    ++deactivated;
    CPersistentObject::Deactivate();
  }
  ~CCounted() override { ++deleted; }
};

CClassRegistration g_countedClass{nullptr, CCounted::kClassId, NewObjectOf<CCounted>};

class BuiltinNatives : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNativeTable();
    RegisterScriptLibrary();
    // The registration is one static node used by every test, so its link from the previous
    // registry is cut before it is added again.
    g_countedClass.next = nullptr;
    ASSERT_EQ(RegisterClass(&g_countedClass), 1);
    // Fixes the sequence, so the tests can name the exact numbers that Random returns.
    GameGenerator.SetSeed(1);
    ClearDebugScreen();
    CCounted::deleted = CCounted::deactivated = 0;
  }
  void TearDown() override {
    // An archive left set would point at a stream that ended with its test.
    SetScriptArchive(nullptr);
    ClearClassRegistry();
    UnregisterScriptLibrary();
    ReleaseNativeRegistryHolders();
    ResetNativeTable();
  }
};

TEST_F(BuiltinNatives, RandomDrawsFromTheSharedGeneratorOnlyForAPositiveBound) {
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-3), 0);
  EXPECT_EQ(GameGenerator.GetSeed(), 1u) << "nothing drawn";
  // One step from seed 1 gives 1 * 214013 + 2531011 = 2745024. Its upper half is 41, and 41 modulo
  // 100 is still 41.
  EXPECT_EQ(Random(100), 41) << "the first value from seed 1 is 41";
  uint32_t seed = GameGenerator.GetSeed();
  EXPECT_EQ(Random(1), 0);
  EXPECT_NE(GameGenerator.GetSeed(), seed) << "Random(1) draws";
  for (int i = 0; i < 1000; ++i) {
    // The bound is larger than the biggest draw, 32767, so values from 32768 to 39999 can never
    // come up.
    int32_t value = Random(40000);
    ASSERT_TRUE(value >= 0 && value <= 32767) << value;
  }

  // The game's other draws move Random's sequence; look variants keep a seed of their own.
  GameGenerator.SetSeed(1);
  VariantGenerator.SetSeed(1);
  // Uses up the first value, 41, so the Random call below gets the second one, 18467. The bound of
  // 32768 leaves a draw as it is.
  GameGenerator.Next();
  VariantGenerator.Next();
  EXPECT_EQ(Random(32768), 18467);
  // Exactly one step from seed 1: its own Next moved it, and neither GameGenerator.Next nor Random
  // did.
  EXPECT_EQ(VariantGenerator.GetSeed(), 2745024u);
}

// A function of the probe: esp into frame word 2 before the pushes and word 3 after the call.
void ProbedCall(CEcoBuilder& b, int32_t n, int32_t native, const std::function<void()>& push) {
  b.BeginFunction(n);
  // ebx must keep its value for the caller, so it is saved here and restored before the return. It
  // holds the frame pointer meanwhile, because the native call may change eax, ecx and edx.
  b.Emit(kX86Push, Op::Reg(kX86Ebx));
  // After the push, the saved ebx is at esp, the return address at esp + 4 and the function's one
  // argument, the frame, at esp + 8.
  b.Emit(kX86Mov, Op::Reg(kX86Ebx), Op::Mem(kX86Esp, 8));
  b.Emit(kX86Mov, Op::Mem(kX86Ebx, 8), Op::Reg(kX86Esp));
  push();
  b.CallNative(native, 1);
  // Offset 12 is word 3. It equals word 2 only if the native popped the word pushed for it. A mov
  // leaves eax alone, so the native's result is still there to be returned.
  b.Emit(kX86Mov, Op::Mem(kX86Ebx, 12), Op::Reg(kX86Esp));
  // Relies on the stack being level again; with a word left over, this would load that word
  // instead of the saved ebx.
  b.Emit(kX86Pop, Op::Reg(kX86Ebx));
  b.Ret(4);
}

TEST_F(BuiltinNatives, CompiledCodeCallsRandomAndTheTracesWithTheirWordPopped) {
  CEcoBuilder b(GetNativeWords);
  // Sixteen bytes are four words, just enough for words 2 and 3 that the probe writes.
  b.SetFrameSize(16);
  uint32_t text = b.AddString("trace me");
  ProbedCall(b, 2, 2, [&] { b.Emit(kX86Push, Op::Imm(100)); });
  ProbedCall(b, 3, 7, [&] { b.Emit(kX86Push, Op::Imm(-7)); });
  ProbedCall(b, 4, 9, [&] { b.PushDataAddress(text); });
  // Passes a null string, which the trace must print as "(null)".
  ProbedCall(b, 5, 9, [&] { b.Emit(kX86Push, Op::Imm(0)); });
  CScriptProgram* program = vt_test::MakeProgram(b);
  ASSERT_NE(program, nullptr);
  CScriptInstance* instance = CScriptInstance::Create(program, nullptr);
  uint32_t* frame = instance->Frame();

  EXPECT_EQ(CScriptInstance::CallFunction(instance, 2), 41);
  EXPECT_EQ(frame[2], frame[3]);
  struct Case {
    int32_t function;
    const char* printed;
  } cases[] = {{3, "-7"}, {4, "trace me"}, {5, "(null)"}};
  for (const Case& c : cases) {
    // Starts a fresh row with a mark, so the row compared below holds just this one trace. The
    // trace continues the row, unlike the script errors, which start a new one.
    DebugPrintf("\n>");
    int32_t result = CScriptInstance::CallFunction(instance, c.function);
    // The trace hands back the debug cursor as its result, and compiled code must receive it
    // unchanged.
    EXPECT_EQ(result, GetDebugCursor()) << c.printed;
    EXPECT_EQ(vt_test::CursorRow(), std::string(">") + c.printed);
    EXPECT_EQ(frame[2], frame[3]) << c.printed;
  }
  instance->Destroy();
  CScriptInstance::Free(instance);
  // Comes after the instance is freed, so the program has only the test's reference left and the
  // count reaches 0.
  EXPECT_EQ(program->Release(), 0);
}

TEST_F(BuiltinNatives, SerializeRefReleasesWhatTheVariableHeldAndCountsNothingForTheRead) {
  auto* stored = new CCounted;
  CPersistentObject* held = stored;
  CPersistentObject* empty = nullptr;
  CSerializable* player = stored;
  std::string bytes = vt_test::WrittenObjectBytes([&](CStream& out) {
    SetScriptArchive(&out);
    SerializeRef(&held);
    SerializeRef(&empty);
    SerializeObject(&player);
    SetScriptArchive(nullptr);
  });
  // The first four words come from writing the object. The 0 after them is the empty reference,
  // and the last 1 names the object already written instead of writing it a second time.
  EXPECT_EQ(bytes, Dword(1) + Dword(CCounted::kClassId) + Dword(0) + Dword(1) + Dword(0) + Dword(1));
  EXPECT_EQ(stored->GetRefCount(), 1) << "writing counts nothing";

  // Three separate objects, one for each variable, so that the counts show which of them the read
  // released.
  auto* before1 = new CCounted;
  auto* before2 = new CCounted;
  auto* before3 = new CCounted;
  CPersistentObject* slot1 = before1;
  CPersistentObject* slot2 = before2;
  CSerializable* slot3 = before3;
  EXPECT_EQ(vt_test::ReadObjectBytes(bytes,
                                     [&](CStream& in) {
                                       SetScriptArchive(&in);
                                       SerializeRef(&slot1);
                                       SerializeRef(&slot2);
                                       SerializeObject(&slot3);
                                       SetScriptArchive(nullptr);
                                     }),
            eStreamOk);
  // These are before1 and before2. The second goes although the stream holds an empty reference
  // for its slot.
  EXPECT_EQ(CCounted::deleted, 2) << "both objects the references held were released";
  ASSERT_NE(slot1, nullptr);
  EXPECT_NE(slot1, stored);
  EXPECT_EQ(slot1->GetRefCount(), 1) << "the saved count, nothing added";
  EXPECT_EQ(slot2, nullptr);
  EXPECT_EQ(slot3, slot1) << "the player variable overwritten";
  EXPECT_EQ(before3->GetRefCount(), 1) << "and what it held not released";

  // Three objects are left: the one read, before3, which no variable points to any more, and the
  // one written. With the two released by the read that makes five.
  Release(slot1);
  Release(before3);
  Release(stored);
  EXPECT_EQ(CCounted::deleted, 5);
}

TEST_F(BuiltinNatives, SerializersWithoutAnArchiveDoNothing) {
  // One object in both variables is enough: had either serializer released it, the deleted count
  // below would not be 0.
  auto* object = new CCounted;
  CPersistentObject* held = object;
  CSerializable* player = object;
  int32_t value = 5;
  SetScriptArchive(nullptr);
  SerializeInt(&value);
  SerializeRef(&held);
  SerializeObject(&player);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(held, object);
  EXPECT_EQ(player, object);
  EXPECT_EQ(CCounted::deleted, 0);
  Release(object);
}

TEST_F(BuiltinNatives, AddRefAndReleaseCountAndTheLastReleaseDeactivatesAndDeletes) {
  auto* object = new CCounted;
  // Activated first, so that the last Release has something to deactivate before it deletes the
  // object.
  object->Activate();
  AddRef(nullptr);
  Release(nullptr);
  AddRef(object);
  EXPECT_EQ(object->GetRefCount(), 2);
  Release(object);
  EXPECT_EQ(object->GetRefCount(), 1);
  EXPECT_EQ(CCounted::deleted, 0);
  Release(object);
  EXPECT_EQ(CCounted::deactivated, 1);
  EXPECT_EQ(CCounted::deleted, 1);
}

TEST_F(BuiltinNatives, ErrorLinesAreExactAndStartANewLine) {
  // Made-up addresses, which the error routines only print, as eight upper-case hex digits.
  // Following one of them would crash the test.
  const void* host = reinterpret_cast<const void*>(0x00C0FFEE);
  const void* none = nullptr;
  const void* object = reinterpret_cast<const void*>(0xDEADBEEF);
  struct Case {
    std::function<int()> print;
    const char* line;
  } cases[] = {
      {[&] { return ScriptError("GetHP", none); }, "Error in script -> (00000000)->GetHP()"},
      {[&] { return ScriptErrorInt("SetHP", host, -5); }, "Error in script -> (00C0FFEE)->SetHP(-5)"},
      {[&] { return ScriptError2Int("A", host, 1, 2); }, "Error in script -> (00C0FFEE)->A(1,2)"},
      {[&] { return ScriptError3Int("A", host, 1, 2, 3); }, "Error in script -> (00C0FFEE)->A(1,2,3)"},
      {[&] { return ScriptError4Int("A", host, 1, 2, 3, 4); }, "Error in script -> (00C0FFEE)->A(1,2,3,4)"},
      {[&] { return ScriptError5Int("A", host, 1, 2, 3, 4, 5); }, "Error in script -> (00C0FFEE)->A(1,2,3,4,5)"},
      {[&] { return ScriptError6Int("A", host, 1, 2, 3, 4, 5, 6); },
       "Error in script -> (00C0FFEE)->A(1,2,3,4,5,6)"},
      {[&] { return ScriptError7Int("A", host, 1, 2, 3, 4, 5, 6, 7); },
       "Error in script -> (00C0FFEE)->A(1,2,3,4,5,6,7)"},
      {[&] { return ScriptError8Int("A", host, 1, 2, 3, 4, 5, 6, 7, 8); },
       "Error in script -> (00C0FFEE)->A(1,2,3,4,5,6,7,8)"},
      {[&] { return ScriptError9Int("A", host, 1, 2, 3, 4, 5, 6, 7, 8, -9); },
       "Error in script -> (00C0FFEE)->A(1,2,3,4,5,6,7,8,-9)"},
      {[&] { return ScriptErrorStr("LoadMission", host, "Demo"); },
       "Error in script -> (00C0FFEE)->LoadMission('Demo')"},
      {[&] { return ScriptErrorStr("LoadMission", host, nullptr); },
       "Error in script -> (00C0FFEE)->LoadMission('(null)')"},
      {[&] { return ScriptErrorIntStr("SetText", host, 3, "key"); },
       "Error in script -> (00C0FFEE)->SetText(3,'key')"},
      {[&] { return ScriptErrorPtr("IsEnemy", host, object); }, "Error in script -> (00C0FFEE)->IsEnemy(DEADBEEF)"},
      {[&] { return ScriptErrorStr5Int("Add", host, "m", 1, 2, 3, 4, 5); },
       "Error in script -> (00C0FFEE)->Add('m',1,2,3,4,5)"},
      {[&] { return ScriptError(nullptr, host); }, "Error in script -> (00C0FFEE)->(null)()"},
  };
  for (const Case& c : cases) {
    // Leaves the cursor in the middle of a row. The comparison of the whole row then succeeds only
    // if the error started a new line before printing.
    DebugPrintf("previous text");
    int result = c.print();
    EXPECT_EQ(result, GetDebugCursor()) << c.line;
    EXPECT_EQ(vt_test::CursorRow(), c.line);
  }
}

}  // namespace
