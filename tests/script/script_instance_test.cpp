// Script instances: the header compiled code reads, the calls with their arguments and results,
// the stack and registers kept whatever a program does, the tick's timing, nesting refused, and
// the stored form with function 1's variables.
#include "script/script_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "script/builtin_natives.h"
#include "script/entry_thunk.h"
#include "script/native_list.h"
#include "script/script_program_cache.h"
#include "tests/script/script_fixture.h"
#include "tests/support/le_bytes.h"
#include "world/class_registry.h"

namespace {

using Op = CX86Operand;
using vt_test::Dword;
using vt_test::Word;

// Eight words, which leaves room for the marks the probe writes in words 2 and 4 and for a last
// word at offset 28.
constexpr uint32_t kFrameSize = 32;
// A recognisable number and not a real object. The tests compare it as a pointer and expect to see
// it printed as 0000002A.
void* const kHost = reinterpret_cast<void*>(0x2A);

// Frame word `word` = value, with eax free to use.
void StoreFrameWord(CEcoBuilder& b, int32_t word, int32_t value) {
  // On entry the return address is at esp and the frame pointer, the first argument, at esp + 4.
  // This holds only while the entry has pushed nothing, and ecx is overwritten.
  b.Emit(kX86Mov, Op::Reg(kX86Ecx), Op::Mem(kX86Esp, 4));
  b.Emit(kX86Mov, Op::Mem(kX86Ecx, 4 * word), Op::Addr(value));
}

// An entry of `count` arguments returning them as decimal digits, first argument first (1, 2, 3
// gives 123), after marking frame word 4 with 100 + count.
void DigitsEntry(CEcoBuilder& b, int32_t count) {
  // The mark shows both that the entry ran and that its first word really was the frame, which the
  // returned digits alone could not tell.
  StoreFrameWord(b, 4, 100 + count);
  b.Emit(kX86Xor, Op::Reg(kX86Eax), Op::Reg(kX86Eax));
  // Each round makes eax = eax * 10 + argument i, so 1, 2, 3 goes through 1 and 12 to 123.
  // Argument i lies at esp + 4 + 4 * i because the frame pointer comes before argument 1.
  for (int32_t i = 1; i <= count; ++i) {
    b.Emit(kX86Imul, Op::Reg(kX86Eax), Op::Reg(kX86Eax), Op::Imm(10));
    b.Emit(kX86Add, Op::Reg(kX86Eax), Op::Mem(kX86Esp, 4 + 4 * i));
  }
  // The entry removes its own words, the frame pointer and the arguments: three arguments make 16
  // bytes.
  b.Ret(4 * (1 + count));
}

// Function 0 marks frame word 2 with 99; function 2(k) returns the word at frame + k; functions
// 3 to 7 take 0, 1, 3, 5 and 6 arguments and events 0 to 4 take 0 to 4 (DigitsEntry; the ones of
// no arguments return the frame's address); state 0 returns 0.
CScriptProgram* MakeProbe(bool withCleanUp = true) {
  CEcoBuilder b(GetNativeWords);
  b.SetFrameSize(kFrameSize);
  b.BeginState(0);
  b.Emit(kX86Xor, Op::Reg(kX86Eax), Op::Reg(kX86Eax));
  b.Ret(4);
  // Leaving function 0 out gives a program without clean-up code, so Destroy can be tried both
  // ways.
  if (withCleanUp) {
    b.BeginFunction(0);
    StoreFrameWord(b, 2, 99);
    b.Ret(4);
  }
  b.BeginFunction(2);
  // The offset k is added unscaled and may be negative, so the function also reaches the header
  // words stored before the frame.
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Esp, 4));
  b.Emit(kX86Mov, Op::Reg(kX86Ecx), Op::Mem(kX86Esp, 8));
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::MemIndex(kX86Eax, kX86Ecx, 1, 0));
  b.Ret(8);
  // Numbering starts at 3, and function 1 is never defined, so the tests can use 1 as a number
  // inside the table with no entry behind it.
  const int32_t functionArguments[] = {0, 1, 3, 5, 6};
  for (int32_t i = 0; i < 5; ++i) {
    b.BeginFunction(3 + i);
    if (functionArguments[i] == 0) {
      b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Esp, 4));
      b.Ret(4);
    } else {
      DigitsEntry(b, functionArguments[i]);
    }
  }
  b.BeginEvent(0);
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Esp, 4));
  b.Ret(4);
  for (int32_t n = 1; n <= 4; ++n) {
    b.BeginEvent(n);
    DigitsEntry(b, n);
  }
  return vt_test::MakeProgram(b);
}

// Natives bound for these tests.
CScriptInstance* g_nested = nullptr;
// The greatest depth that reached Nest. The nesting test sets it back to 0 before each round.
int32_t g_deepest = 0;

// Native 0 (static, four ints): enters function 2 of g_nested again, one level deeper.
int32_t VT_NATIVE Nest(int32_t depth, int32_t, int32_t, int32_t) noexcept {
  // The depth is noted before the next call is made, so a call that is refused does not count.
  g_deepest = std::max(g_deepest, depth);
  // A refused call returns 0 and each level adds 1 on the way out, so the outermost result is the
  // number of levels that ran.
  return CScriptInstance::CallFunction1(g_nested, 2, depth + 1) + 1;
}

class ScriptInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNativeTable();
    // Native 0 is bound before the library registers its natives and stays bound afterwards, so
    // generated code that calls native 0 reaches Nest. The table is reset first so that no binding
    // from another test remains.
    BindNative<0>(Nest);
    RegisterScriptLibrary();
    ASSERT_EQ(RegisterScriptProgramClass(), 1);
    ClearDebugScreen();
  }
  void TearDown() override {
    // Checked after every test: a save or a load must not leave its archive current, or
    // serializers called later would act on it.
    EXPECT_EQ(GetScriptArchive(), nullptr);
    ClearClassRegistry();
    UnregisterScriptLibrary();
    ReleaseNativeRegistryHolders();
    ResetNativeTable();
  }

  static void DestroyAndFree(CScriptInstance* instance) {
    // Destroy runs the clean-up function and gives up the program, while the memory stays readable
    // until Free. Tests that look at the frame in between make the two calls themselves.
    instance->Destroy();
    CScriptInstance::Free(instance);
  }
};

TEST_F(ScriptInstanceTest, CompiledCodeFindsTheHeaderBeforeItsFrame) {
  CScriptProgram* program = MakeProbe();
  ASSERT_NE(program, nullptr);
  CScriptInstance* instance = CScriptInstance::Create(program, kHost);
  ASSERT_NE(instance, nullptr);
  // One reference belongs to the test and one to the instance, so each test ends by releasing its
  // own and expecting 0.
  EXPECT_EQ(program->GetRefCount(), 2);
  instance->waitCounter = -7;

  // Offsets count from the frame: the host is at -12, the wait counter at -8, the program at -4,
  // then come frame words 0 and 1 and, at 28, the last word. The -7 set above makes the counter
  // easy to tell from a zeroed word.
  struct Case {
    int32_t offset;
    uint32_t word;
  } cases[] = {
      {-12, Word(kHost)}, {-8, static_cast<uint32_t>(-7)}, {-4, Word(program)},
      {0, 0},             {4, 200},                         {kFrameSize - 4, 0},
  };
  // The words are read by generated code at fixed offsets and not through the C++ members, so
  // reordering the header fields fails here even though the C++ code would still compile.
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<uint32_t>(CScriptInstance::CallFunction1(instance, 2, c.offset)), c.word) << c.offset;
  instance->SetFrameWord1(0x10000);
  EXPECT_EQ(CScriptInstance::CallFunction1(instance, 2, 4), 0x10000);

  EXPECT_EQ(CScriptInstance::Create(nullptr, kHost), nullptr);
  DestroyAndFree(instance);
  EXPECT_EQ(program->Release(), 0);
}

TEST_F(ScriptInstanceTest, DestroyRunsFunctionZeroThenDropsTheProgram) {
  for (bool withCleanUp : {true, false}) {
    CScriptProgram* program = MakeProbe(withCleanUp);
    ASSERT_NE(program, nullptr);
    CScriptInstance* instance = CScriptInstance::Create(program, kHost);
    instance->Destroy();
    // Word 2 becomes 99 only if function 0 ran, and it can still be read because the instance has
    // not been freed yet.
    EXPECT_EQ(instance->Frame()[2], withCleanUp ? 99u : 0u);
    EXPECT_EQ(instance->program, nullptr);
    EXPECT_EQ(program->GetRefCount(), 1);
    // Function 3 exists in the program and would return the frame's address, so 0 means that the
    // call was turned away.
    EXPECT_EQ(CScriptInstance::CallFunction(instance, 3), 0) << "a destroyed instance calls nothing";
    CScriptInstance::Free(instance);
    EXPECT_EQ(program->Release(), 0);
  }
}

TEST_F(ScriptInstanceTest, ArgumentsArriveAfterTheFrameInTheirOrder) {
  CScriptProgram* program = MakeProbe();
  ASSERT_NE(program, nullptr);
  CScriptInstance* instance = CScriptInstance::Create(program, kHost);
  // Entries without arguments return this address, which shows that they were handed the frame.
  const int32_t frame = static_cast<int32_t>(Word(instance->Frame()));
  using I = CScriptInstance;
  // The calls are made while the table is being filled, in the order written, and the loop
  // afterwards only compares. Function 1 has no entry, while 40 and -1 fall outside the table; all
  // of them must give 0, as must a call without an instance.
  struct Case {
    const char* call;
    int32_t result;
    int32_t expected;
  } cases[] = {
      {"CallFunction", I::CallFunction(instance, 3), frame},
      {"CallFunction1", I::CallFunction1(instance, 4, 1), 1},
      {"CallFunction3", I::CallFunction3(instance, 5, 1, 2, 3), 123},
      {"CallFunction5", I::CallFunction5(instance, 6, 1, 2, 3, 4, 5), 12345},
      {"CallFunction6", I::CallFunction6(instance, 7, 1, 2, 3, 4, 5, 6), 123456},
      {"SendEvent", I::SendEvent(instance, 0), frame},
      {"SendEvent1", I::SendEvent1(instance, 1, 1), 1},
      {"SendEvent2", I::SendEvent2(instance, 2, 1, 2), 12},
      {"SendEvent3", I::SendEvent3(instance, 3, 1, 2, 3), 123},
      {"SendEvent4", I::SendEvent4(instance, 4, 1, 2, 3, 4), 1234},
      {"absent function", I::CallFunction5(instance, 1, 1, 2, 3, 4, 5), 0},
      {"function beyond the table", I::CallFunction6(instance, 40, 1, 2, 3, 4, 5, 6), 0},
      {"negative function", I::CallFunction(instance, -1), 0},
      {"absent event", I::SendEvent4(instance, 5, 1, 2, 3, 4), 0},
      {"no instance", I::SendEvent(nullptr, 0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.call;

  // The earlier calls left their marks in word 4, so it is cleared first. 106 is 100 plus the six
  // arguments of function 7.
  instance->Frame()[4] = 0;
  EXPECT_EQ(I::CallFunction6(instance, 7, 1, 2, 3, 4, 5, 6), 123456);
  EXPECT_EQ(instance->Frame()[4], 106u) << "the frame came first";
  instance->Frame()[4] = 0;
  EXPECT_EQ(I::CallFunction5(instance, 1, 1, 2, 3, 4, 5), 0);
  EXPECT_EQ(I::SendEvent4(instance, 5, 1, 2, 3, 4), 0);
  EXPECT_EQ(instance->Frame()[4], 0u) << "absent entries run nothing";
  DestroyAndFree(instance);
  EXPECT_EQ(program->Release(), 0);
}

std::vector<std::string> g_seen;

void SeeEntry(CScriptInstance* instance, EScriptEntryKind kind, int32_t n, const int32_t* arguments, int32_t count) {
  // A line is the kind and the number, then each argument after a colon, as in f5:1:2:3. A host
  // other than kHost would put "? " in front and so fail the comparison.
  std::string line = (instance->host == kHost ? "" : "? ") + std::string(kind == EScriptEntryKind::eEvent ? "e" : "f") +
                     std::to_string(n);
  for (int32_t i = 0; i < count; ++i) line += ":" + std::to_string(arguments[i]);
  g_seen.push_back(line);
}

// The observer sees every call into an instance before it runs, found or not, but no state.
TEST_F(ScriptInstanceTest, AnObserverSeesFunctionsAndEventsWithTheirArgumentsButNoStates) {
  CScriptProgram* program = MakeProbe();
  ASSERT_NE(program, nullptr);
  CScriptInstance* instance = CScriptInstance::Create(program, kHost);
  g_seen.clear();
  SetScriptEntryObserver(SeeEntry);
  CScriptInstance::CallFunction3(instance, 5, 1, 2, 3);
  CScriptInstance::SendEvent2(instance, 2, 4, 5);
  CScriptInstance::SendEvent(instance, 9);  // absent
  // State 0 runs here, the next call has no instance, and the last one comes after the observer is
  // removed. None of the three may add a line, so only three lines are expected.
  CScriptInstance::Tick(instance);
  CScriptInstance::SendEvent(nullptr, 0);
  SetScriptEntryObserver(nullptr);
  CScriptInstance::CallFunction(instance, 3);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"f5:1:2:3", "e2:4:5", "e9"}));
  DestroyAndFree(instance);
  EXPECT_EQ(program->Release(), 0);
}

// The engine's calls are stdcall routines that machine code may call: each takes exactly its
// words off the stack and keeps ebx, esi and edi, for entries present and absent alike.
TEST_F(ScriptInstanceTest, CallsFromMachineCodeTakeTheirOwnWordsAndKeepTheRegisters) {
  CScriptProgram* program = MakeProbe();
  ASSERT_NE(program, nullptr);
  CScriptInstance* instance = CScriptInstance::Create(program, kHost);
  const uint32_t self = Word(instance);
  using I = CScriptInstance;
  struct Case {
    const char* call;
    const void* routine;
    std::vector<uint32_t> words;
    uint32_t eax;
  } cases[] = {
      {"CallFunction", reinterpret_cast<const void*>(&I::CallFunction), {self, 3}, Word(instance->Frame())},
      {"CallFunction absent", reinterpret_cast<const void*>(&I::CallFunction), {self, 9}, 0},
      {"CallFunction1", reinterpret_cast<const void*>(&I::CallFunction1), {self, 4, 7}, 7},
      {"CallFunction3", reinterpret_cast<const void*>(&I::CallFunction3), {self, 5, 1, 2, 3}, 123},
      {"CallFunction5", reinterpret_cast<const void*>(&I::CallFunction5), {self, 6, 1, 2, 3, 4, 5}, 12345},
      {"CallFunction5 absent", reinterpret_cast<const void*>(&I::CallFunction5), {self, 1, 1, 2, 3, 4, 5}, 0},
      {"CallFunction6", reinterpret_cast<const void*>(&I::CallFunction6), {self, 7, 1, 2, 3, 4, 5, 6}, 123456},
      {"SendEvent", reinterpret_cast<const void*>(&I::SendEvent), {self, 0}, Word(instance->Frame())},
      {"SendEvent1", reinterpret_cast<const void*>(&I::SendEvent1), {self, 1, 4}, 4},
      {"SendEvent2", reinterpret_cast<const void*>(&I::SendEvent2), {self, 2, 1, 2}, 12},
      {"SendEvent3", reinterpret_cast<const void*>(&I::SendEvent3), {self, 3, 1, 2, 3}, 123},
      {"SendEvent4", reinterpret_cast<const void*>(&I::SendEvent4), {self, 4, 1, 2, 3, 4}, 1234},
      {"SendEvent4 absent", reinterpret_cast<const void*>(&I::SendEvent4), {self, 8, 1, 2, 3, 4}, 0},
      {"Tick", reinterpret_cast<const void*>(&I::Tick), {self}, 0},
  };
  // Each case is called from its own small generated program. The stack pointer is noted before
  // the words are pushed and again straight after the call, so the two are equal only if the
  // routine removed exactly its own words.
  for (const Case& c : cases) {
    vt_test::CMachineCaller caller(c.routine, c.words);
    vt_test::MachineCallRecord r = caller.Call();
    EXPECT_EQ(r.espAfter, r.espBefore) << c.call << " takes its " << c.words.size() << " words";
    // Tick is held to the stack and register rules only, and its eax is not compared.
    if (c.routine != reinterpret_cast<const void*>(&I::Tick)) {
      EXPECT_EQ(r.eax, c.eax) << c.call;
    }
    EXPECT_EQ(r.ebx, vt_test::kCalleeSaved[0]) << c.call;
    EXPECT_EQ(r.esi, vt_test::kCalleeSaved[1]) << c.call;
    EXPECT_EQ(r.edi, vt_test::kCalleeSaved[2]) << c.call;
  }
  DestroyAndFree(instance);
  EXPECT_EQ(program->Release(), 0);
}

// Entries of one argument that break the contract: the engine's stack pointer, ebx, esi, edi,
// ebp and the direction flag come back as they were, through the thunk alone and through a call
// (the caller reaches its record through ebp after the call).
TEST_F(ScriptInstanceTest, AFaultyEntryCannotUnbalanceTheEngine) {
  CEcoBuilder b(GetNativeWords);
  b.SetFrameSize(16);
  struct Fault {
    const char* what;
    // A correct entry of one argument ends with Ret(8), for the frame pointer and the argument, so
    // 0, 4, 12 and 40 are all wrong amounts.
    void (*emit)(CEcoBuilder& b);
  } faults[] = {
      {"pops nothing", [](CEcoBuilder& b) { b.Ret(0); }},
      {"pops one word short", [](CEcoBuilder& b) { b.Ret(4); }},
      {"pops a word too many", [](CEcoBuilder& b) { b.Ret(12); }},
      {"pops ten words", [](CEcoBuilder& b) { b.Ret(40); }},
      {"leaves 64 bytes on the stack",
       [](CEcoBuilder& b) {
         // Taking the return address into edx and jumping to it returns without ret, so the stack
         // pointer can be left at any place, here 64 bytes further down.
         b.Emit(kX86Pop, Op::Reg(kX86Edx));
         b.Emit(kX86Sub, Op::Reg(kX86Esp), Op::Imm(64));
         b.Emit(kX86Jmp, Op::Reg(kX86Edx));
       }},
      {"clobbers ebx, esi, edi and sets the direction flag",
       [](CEcoBuilder& b) {
         b.Emit(kX86Mov, Op::Reg(kX86Ebx), Op::Imm(1));
         b.Emit(kX86Mov, Op::Reg(kX86Esi), Op::Imm(2));
         b.Emit(kX86Mov, Op::Reg(kX86Edi), Op::Imm(3));
         b.Emit(X86Code(kX86GroupSimple, 53));  // std
         b.Ret(8);
       }},
      {"clobbers ebp", [](CEcoBuilder& b) {
         b.Emit(kX86Mov, Op::Reg(kX86Ebp), Op::Imm(4));
         b.Ret(8);
       }},
      {"clears ebp and pops ten words", [](CEcoBuilder& b) {
         // With ebp zero and the stack pointer too high, neither register can lead the caller back
         // to its own stack frame.
         b.Emit(kX86Xor, Op::Reg(kX86Ebp), Op::Reg(kX86Ebp));
         b.Ret(40);
       }},
      {"points ebp at its own stack and leaves 64 bytes",
       [](CEcoBuilder& b) {
         b.Emit(kX86Pop, Op::Reg(kX86Edx));
         b.Emit(kX86Sub, Op::Reg(kX86Esp), Op::Imm(64));
         // Here ebp holds a believable stack address that belongs to the entry, so checking it for
         // zero would not reveal the damage.
         b.Emit(kX86Mov, Op::Reg(kX86Ebp), Op::Reg(kX86Esp));
         b.Emit(kX86Jmp, Op::Reg(kX86Edx));
       }},
  };
  // The faulty functions start at 2, because 0 is run by Destroy and 1 by saving and loading.
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(faults)); ++i) {
    b.BeginFunction(2 + i);
    // None of the faults touches eax, so 500 + i must arrive as the result and shows which entry
    // ran.
    b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Imm(500 + i));
    faults[i].emit(b);
  }
  CScriptProgram* program = vt_test::MakeProgram(b);
  ASSERT_NE(program, nullptr);
  CScriptInstance* instance = CScriptInstance::Create(program, kHost);
  // The thunk takes a pointer to the arguments and their count, unlike CallFunction1, which takes
  // the value itself. The variable must stay alive while the thunk is being called.
  const int32_t argument = 77;

  for (int32_t i = 0; i < static_cast<int32_t>(std::size(faults)); ++i) {
    // The thunk is cdecl: after it returns its caller still owns the four words it pushed.
    vt_test::CMachineCaller thunk(reinterpret_cast<const void*>(&CallScriptEntry),
                                  {Word(program->GetFunctionEntry(2 + i)), Word(instance->Frame()), Word(&argument), 1});
    vt_test::CMachineCaller call(reinterpret_cast<const void*>(&CScriptInstance::CallFunction1),
                                 {Word(instance), static_cast<uint32_t>(2 + i), 77});
    for (const vt_test::CMachineCaller* caller : {&thunk, &call}) {
      // The four words pushed for the thunk are 16 bytes still on the stack when it returns.
      // CallFunction1 has removed its own three words, so nothing is left over.
      const uint32_t pushed = caller == &thunk ? 16 : 0;
      // Repeating the call would bring out damage that a single call leaves behind without failing
      // at once.
      for (int repeat = 0; repeat < 3; ++repeat) {
        vt_test::MachineCallRecord r = caller->Call();
        EXPECT_EQ(r.espAfter, r.espBefore - pushed) << faults[i].what;
        EXPECT_EQ(r.eax, static_cast<uint32_t>(500 + i)) << faults[i].what;
        EXPECT_EQ(r.ebx, vt_test::kCalleeSaved[0]) << faults[i].what;
        EXPECT_EQ(r.esi, vt_test::kCalleeSaved[1]) << faults[i].what;
        EXPECT_EQ(r.edi, vt_test::kCalleeSaved[2]) << faults[i].what;
        // Compiled code relies on the flag being clear on return, since string instructions would
        // otherwise run backwards through memory.
        EXPECT_EQ(r.flags & vt_test::kDirectionFlag, 0u) << faults[i].what;
      }
    }
  }
  DestroyAndFree(instance);
  EXPECT_EQ(program->Release(), 0);
}

// State 0 counts its runs in frame word 3 and waits frame word 2; state 1 counts in word 4, then
// goes back to state 0 and waits 0.
CScriptProgram* MakeStates() {
  CEcoBuilder b(GetNativeWords);
  b.SetFrameSize(kFrameSize);
  b.BeginState(0);
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Esp, 4));
  // Offset 12 is word 3, the run counter. The word at offset 8 is then returned in eax, and the
  // returned value is the number of ticks to wait.
  b.Emit(kX86Inc, Op::Mem(kX86Eax, 12));
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Eax, 8));
  b.Ret(4);
  b.BeginState(1);
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Esp, 4));
  b.Emit(kX86Inc, Op::Mem(kX86Eax, 16));
  // Writing word 0 chooses the state for the next tick. The current run still finishes, and its
  // result of 0 means no waiting.
  b.Emit(kX86Mov, Op::Mem(kX86Eax, 0), Op::Imm(0));
  b.Emit(kX86Xor, Op::Reg(kX86Eax), Op::Reg(kX86Eax));
  b.Ret(4);
  return vt_test::MakeProgram(b);
}

TEST_F(ScriptInstanceTest, AStateThatWaitsWSkipsWTicks) {
  CScriptProgram* program = MakeStates();
  ASSERT_NE(program, nullptr);
  // A state that returns w runs again w + 1 ticks later: a wait of 3 runs on ticks 1, 5 and 9. A
  // negative wait acts like 0, and a wait of 20 lasts beyond the twelve ticks tried.
  struct Case {
    int32_t wait;
    std::vector<int> runs;  // the ticks of 1 to 12 on which state 0 runs
  } cases[] = {
      {3, {1, 5, 9}},
      {1, {1, 3, 5, 7, 9, 11}},
      {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {-5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {20, {1}},
  };
  for (const Case& c : cases) {
    // Every case gets a new instance, so neither a wait nor a run count is carried over from the
    // case before.
    CScriptInstance* instance = CScriptInstance::Create(program, kHost);
    instance->Frame()[2] = static_cast<uint32_t>(c.wait);
    std::vector<int> runs;
    for (int tick = 1; tick <= 12; ++tick) {
      // State 0 adds one to word 3 whenever it runs, so a changed word marks a tick that was not
      // skipped.
      uint32_t before = instance->Frame()[3];
      CScriptInstance::Tick(instance);
      if (instance->Frame()[3] != before) runs.push_back(tick);
    }
    EXPECT_EQ(runs, c.runs) << c.wait;
    DestroyAndFree(instance);
  }
  EXPECT_EQ(program->Release(), 0);
}

TEST_F(ScriptInstanceTest, FrameWordZeroPicksTheStateAndAnIndexBeyondTheTableRunsNothing) {
  CScriptProgram* program = MakeStates();
  ASSERT_NE(program, nullptr);
  CScriptInstance* instance = CScriptInstance::Create(program, kHost);
  uint32_t* frame = instance->Frame();
  frame[0] = 1;
  CScriptInstance::Tick(instance);
  EXPECT_EQ(frame[4], 1u);
  EXPECT_EQ(frame[3], 0u);
  EXPECT_EQ(frame[0], 0u) << "state 1 chose state 0";
  CScriptInstance::Tick(instance);
  EXPECT_EQ(frame[3], 1u);

  // The program has states 0 and 1, so 2 is the first index beyond the table. The other two are
  // the largest signed value and the one that reads as -1 when signed, which a signed comparison
  // with the table size alone would let through.
  for (uint32_t index : {2u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    frame[0] = index;
    CScriptInstance::Tick(instance);
    EXPECT_EQ(frame[3], 1u) << index;
    EXPECT_EQ(frame[4], 1u) << index;
    EXPECT_EQ(instance->waitCounter, 0) << index;
  }
  frame[0] = 0;
  // The index is valid again, so only the counter holds the state back: one tick lowers it from 2
  // to 1 and runs nothing.
  instance->waitCounter = 2;
  CScriptInstance::Tick(instance);
  EXPECT_EQ(instance->waitCounter, 1);
  EXPECT_EQ(frame[3], 1u) << "a waiting instance runs nothing";
  DestroyAndFree(instance);
  EXPECT_EQ(program->Release(), 0);
}

TEST_F(ScriptInstanceTest, RunawayNestingIsRefusedLikeAnAbsentEntry) {
  // Function 2(depth) calls native 0 (depth, 0, 0, 0), which calls function 2 again.
  CEcoBuilder b(GetNativeWords);
  b.SetFrameSize(16);
  b.BeginFunction(2);
  // The depth has to be read before the pushes below, which move esp and would make the offset of
  // 8 wrong.
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Esp, 8));
  // Arguments are pushed last to first, so depth goes on last and becomes the native's first. The
  // native removes all four words itself, which leaves the return address on top for Ret(8).
  for (int i = 0; i < 3; ++i) b.Emit(kX86Push, Op::Imm(0));
  b.Emit(kX86Push, Op::Reg(kX86Eax));
  b.CallNative(0, 4);
  b.Ret(8);
  CScriptProgram* program = vt_test::MakeProgram(b);
  ASSERT_NE(program, nullptr);
  g_nested = CScriptInstance::Create(program, kHost);

  // The second round must reach the same depth as the first, so the nesting count has to come back
  // down after a refusal.
  for (int round = 0; round < 2; ++round) {
    g_deepest = 0;
    // Some text is printed first, and the check below expects a row that holds the error line
    // alone.
    DebugPrintf("x");
    // Levels 1 to kMaxNesting run and the next one is refused with 0. Each Nest adds 1 to what
    // came back, so the result equals the limit and so does the deepest level recorded.
    EXPECT_EQ(CScriptInstance::CallFunction1(g_nested, 2, 1), CScriptInstance::kMaxNesting);
    EXPECT_EQ(g_deepest, CScriptInstance::kMaxNesting);
    EXPECT_EQ(vt_test::CursorRow(), "Error in script -> (0000002A)->function 2 nested too deeply");
  }
  DestroyAndFree(g_nested);
  g_nested = nullptr;
  EXPECT_EQ(program->Release(), 0);
}

// Function 1 serializes frame words 2, 3 and 4 through native 5; function 5 does the same
// outside any save or load.
CScriptProgram* MakeSerialized() {
  CEcoBuilder b(GetNativeWords);
  b.SetFrameSize(24);
  for (int32_t n : {1, 5}) {
    b.BeginFunction(n);
    // The frame pointer is needed across three native calls, and a call may change eax, ecx and
    // edx. ebx survives them but belongs to the caller, so it is saved first, which moves the
    // frame pointer to esp + 8.
    b.Emit(kX86Push, Op::Reg(kX86Ebx));
    b.Emit(kX86Mov, Op::Reg(kX86Ebx), Op::Mem(kX86Esp, 8));
    for (int32_t offset : {8, 12, 16}) {
      // Native 5 is given the address of the word and not its value, so one and the same function
      // can write the variable on a save and fill it on a load.
      b.Emit(kX86Lea, Op::Reg(kX86Eax), Op::Mem(kX86Ebx, offset));
      b.Emit(kX86Push, Op::Reg(kX86Eax));
      b.CallNative(5, 1);
    }
    b.Emit(kX86Pop, Op::Reg(kX86Ebx));
    b.Ret(4);
  }
  return vt_test::MakeProgram(b);
}

std::string Saved(CScriptInstance* instance) {
  return vt_test::WrittenObjectBytes([&](CStream& out) { EXPECT_EQ(SaveScriptInstance(out, instance), 1); });
}

// Loaded programs enter the cache under their identity, here the zero one.
void ReleaseLoadedPrograms() {
  // A program's saved count can include references that no object holds after loading, so they are
  // all dropped here. The outer loop ends because a program is no longer found in the cache once
  // its last reference has gone.
  while (CScriptProgram* program = GetScriptProgramCache().Find(pal::Guid())) {
    while (program->Release() > 0) {
    }
  }
}

TEST_F(ScriptInstanceTest, FunctionOneSavesAndLoadsTheVariables) {
  CScriptProgram* program = MakeSerialized();
  ASSERT_NE(program, nullptr);
  CScriptInstance* instance = CScriptInstance::Create(program, kHost);
  uint32_t* frame = instance->Frame();
  // Words 0 and 1 get values unlike those of a new instance, although function 1 does not
  // serialize them, so the test can see that a load does not bring them back.
  frame[0] = 1;
  frame[1] = 0x10000;
  frame[2] = 7;
  frame[3] = 0xFFFFFFFF;
  frame[4] = 0x12345678;
  instance->waitCounter = 5;

  // The program's record contains its reference count, so it is taken while the count is the same
  // as when the instance is saved.
  std::string programRecord = vt_test::WrittenBytes([&](CStream& out) { program->Save(out); });
  std::string bytes = Saved(instance);
  EXPECT_EQ(bytes, Dword(1) + Dword(24) + Dword(1) + Dword(0x20004) + programRecord + Dword(5) + Dword(7) +
                       Dword(0xFFFFFFFF) + Dword(0x12345678));

  // Outside function 1 there is no archive: the serializers leave the variables alone.
  EXPECT_EQ(CScriptInstance::CallFunction(instance, 5), 0);
  EXPECT_EQ(frame[2], 7u);

  // The host is not part of the record: the caller of the load supplies it, and a different one
  // shows that it is used.
  void* otherHost = reinterpret_cast<void*>(0x51);
  CScriptInstance* loaded = nullptr;
  int result = 0;
  EXPECT_EQ(vt_test::ReadObjectBytes(bytes, [&](CStream& in) { result = LoadScriptInstance(in, &loaded, otherHost); }),
            eStreamOk);
  EXPECT_EQ(result, 1);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->host, otherHost);
  EXPECT_EQ(loaded->waitCounter, 5);
  ASSERT_NE(loaded->program, nullptr);
  EXPECT_NE(loaded->program, program) << "the program came from its saved record";
  EXPECT_EQ(loaded->program->GetRefCount(), 2) << "the saved count, with no reference added";
  // The frame is 24 bytes, so six words are compared. Words 0 and 1 have the values of a new
  // instance and not the saved 1 and 0x10000, words 2 to 4 come from the record, and word 5 stays
  // zero.
  const uint32_t expected[] = {0, 200, 7, 0xFFFFFFFF, 0x12345678, 0};
  EXPECT_EQ(std::vector<uint32_t>(loaded->Frame(), loaded->Frame() + 6),
            std::vector<uint32_t>(std::begin(expected), std::end(expected)))
      << "the state index and word 1 are the script's own to save";

  loaded->Frame()[1] = 0x10000;
  // The program's count is part of the bytes, so they can match only if the loaded program still
  // has the saved count of 2.
  EXPECT_EQ(Saved(loaded), bytes) << "saved again, byte for byte";

  // Destroying the instance drops one of the two references that the saved count gave the loaded
  // program. The other has no owner here, so ReleaseLoadedPrograms drops it.
  DestroyAndFree(loaded);
  ReleaseLoadedPrograms();
  DestroyAndFree(instance);
  EXPECT_EQ(program->Release(), 0);
}

TEST_F(ScriptInstanceTest, NoInstanceIsOneZeroWord) {
  EXPECT_EQ(Saved(nullptr), Dword(0));
  // A pointer that is not null at the start shows that the load itself stores the null.
  CScriptInstance* loaded = reinterpret_cast<CScriptInstance*>(0x1);
  uint32_t next = 0;
  // The second word is a marker: it comes out of the next read only if the load stopped after the
  // zero.
  vt_test::ReadObjectBytes(Dword(0) + Dword(0xCAFE), [&](CStream& in) {
    EXPECT_EQ(LoadScriptInstance(in, &loaded, kHost), 1);
    in.ReadDword(next);
  });
  EXPECT_EQ(loaded, nullptr);
  EXPECT_EQ(next, 0xCAFEu) << "nothing more was read";
}

TEST_F(ScriptInstanceTest, ARecordNotMatchingItsProgramIsRefusedBeforeAnythingIsMade) {
  CScriptProgram* program = MakeSerialized();
  ASSERT_NE(program, nullptr);
  CScriptInstance* instance = CScriptInstance::Create(program, kHost);
  const std::string good = Saved(instance);
  // The first eight bytes are the word for a present instance and the frame size, so a different
  // size can be put in front of an otherwise good record.
  const std::string tail = good.substr(8);  // the program reference onwards
  // The saved count has the test's reference and the instance's.
  const int32_t savedCount = program->GetRefCount();
  // The program's frame is 24 bytes, so 16, 28 and 0x7FFFFFFF all disagree with it. The wait
  // counter and three variables take the last 16 bytes, so cutting those ends the record right
  // after the program. Six bytes end it halfway through the frame size, before any program is
  // read.
  struct Case {
    const char* what;
    std::string bytes;
    int32_t error;
    // Whether the load gets as far as the program, which then stays in the cache even though the
    // instance is refused.
    bool readsProgram;
  } cases[] = {
      {"a smaller frame", Dword(1) + Dword(16) + tail, eStreamMisuse, true},
      {"a larger frame", Dword(1) + Dword(28) + tail, eStreamMisuse, true},
      {"a huge frame", Dword(1) + Dword(0x7FFFFFFF) + tail, eStreamMisuse, true},
      {"no program", Dword(1) + Dword(24) + Dword(0) + Dword(0) + Dword(1) + Dword(2) + Dword(3), eStreamMisuse,
       false},
      {"cut before the wait counter", good.substr(0, good.size() - 16), eStreamEnd, true},
      {"cut inside the frame size", good.substr(0, 6), eStreamEnd, false},
  };
  for (const Case& c : cases) {
    CScriptInstance* loaded = reinterpret_cast<CScriptInstance*>(0x1);
    // The result starts at 1 and the pointer is not null, so the 0 and the null checked below must
    // both come from the load.
    int result = 1;
    EXPECT_EQ(vt_test::ReadObjectBytes(c.bytes, [&](CStream& in) { result = LoadScriptInstance(in, &loaded, kHost); }),
              c.error)
        << c.what;
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(loaded, nullptr) << c.what;
    EXPECT_EQ(GetScriptArchive(), nullptr) << c.what;
    CScriptProgram* read = GetScriptProgramCache().Find(pal::Guid());
    ASSERT_EQ(read != nullptr, c.readsProgram) << c.what;
    // The saved count is 2 and the refused instance gives up its share, so 1 is left.
    if (read) EXPECT_EQ(read->GetRefCount(), savedCount - 1) << c.what << ": the record's share is dropped";
    // Every case loads under the same zero identity, so a program left in the cache would be found
    // by the next case, including those that expect none.
    ReleaseLoadedPrograms();
  }

  // Cut inside the variables: the instance is made, and the failure reported with it.
  CScriptInstance* loaded = nullptr;
  // The last four bytes are frame word 4. Without them the load returns 0 but still hands over the
  // instance, with that word zero as in a new one, and the caller has to destroy it.
  vt_test::ReadObjectBytes(good.substr(0, good.size() - 4), [&](CStream& in) {
    EXPECT_EQ(LoadScriptInstance(in, &loaded, kHost), 0);
  });
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Frame()[4], 0u);
  DestroyAndFree(loaded);
  ReleaseLoadedPrograms();
  DestroyAndFree(instance);
  EXPECT_EQ(program->Release(), 0);
}

}  // namespace
