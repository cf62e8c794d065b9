// The demo script programs ecogen writes: their refusal of calls the native list does not declare,
// their files and headers, and the unit scripts' orders run from the built code.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/file_header.h"
#include "platform/path.h"
#include "script/native_list.h"
#include "tests/support/eco_image.h"
#include "tests/support/temp_folder.h"
#include "tools/ecogen/programs.h"
#include "tools/ecogen/script_writer.h"
#include "world/object_creation.h"

namespace {

using namespace script_value;

// Checks the script programs from both ends: a bad native call must leave an error and no code,
// and good programs must reach the disk and run. The wrong calls go through a CScriptWriter, and
// WriteEcoPrograms then shows that such an error keeps files from being written. The written
// programs are read back through their headers and entry tables. Last, one unit script is built,
// linked in executable memory and called step by step, with g_calls shared between the test and
// the recording natives.
struct WrongCall {
  const char* what;
  std::function<void(CScriptWriter&)> call;
  const char* fault;
};

TEST(Ecogen, TheWriterRefusesCallsOfTheWrongCountOrKinds) {
  const WrongCall cases[] = {
      {"AddMission short of an argument",
       [](CScriptWriter& w) {
         w.Call(801, {Int(0), Null(), Null(), Null(), Int(1), Int(0), Int(0), Int(0), Int(0)});
       },
       "takes 10 arguments, not 9"},
      {"LoadMission given a string",
       [](CScriptWriter& w) {
         w.Call(786, {Int(0), w.Text("DemoM1")});
       },
       "argument 2 cannot be a string"},
      {"CreateUnit given a number for its type",
       [](CScriptWriter& w) {
         w.CallOn(Host(), 166, {Int(1), Int(2), Int(0), Null(), Int(7), Null(), Null(), Null(), Null()});
       },
       "argument 5 cannot be an int"},
      {"CommandAttack given a number for its target",
       [](CScriptWriter& w) { w.CallOn(Host(), 873, {Int(5)}); }, "argument 1 cannot be an int"},
      {"a mission native without its host",
       [](CScriptWriter& w) {
         w.Call(764, {Int(0), Int(30)});
       },
       "needs a host"},
      {"a static native with a host", [](CScriptWriter& w) { w.CallOn(Host(), 152, {w.Text("key")}); },
       "takes no host"},
      {"a number as the host", [](CScriptWriter& w) { w.CallOn(Int(3), 761, {Int(0)}); },
       "the host cannot be an int"},
      {"a type operation called as a native", [](CScriptWriter& w) { w.CallOn(Host(), 12, {Null()}); },
       "type operation"},
  };
  // Each case gets its own builder, because an error stays with the builder: ok() must still be
  // false after the later w.End.
  for (const WrongCall& c : cases) {
    CEcoBuilder eco(GetNativeWords);
    CScriptWriter w(eco);
    w.BeginState(0);
    uint32_t before = eco.CodeSize();
    c.call(w);
    EXPECT_EQ(eco.CodeSize(), before) << c.what << ": nothing is emitted";
    w.End(Int(0));
    ASSERT_FALSE(eco.ok()) << c.what;
    EXPECT_NE(eco.error().find(c.fault), std::string::npos) << c.what << ": " << eco.error();
  }

  // A demo program making such a call is not written, and the table stops there.
  vt_test::TempFolder dir;
  // The bad program comes first and a good one second: the absence of the second file shows that
  // writing stops at the first failure instead of skipping it.
  CEcoProgram programs[] = {{"Scripts/Campaigns/Bad.eco",
                             [](CEcoBuilder& eco) {
                               CScriptWriter w(eco);
                               w.BeginState(0);
                               w.Call(783, {Int(0)});
                               w.End(Int(0));
                               return eco.ok();
                             }},
                            DemoPrograms().front()};
  std::string error;
  EXPECT_FALSE(WriteEcoPrograms(dir.native(), programs, 2, GetNativeWords, &error));
  EXPECT_NE(error.find("Bad.eco: native 783 (StartArcadeMode) takes 2 arguments, not 1"), std::string::npos)
      << error;
  EXPECT_FALSE(dir.Exists("Scripts/Campaigns/Bad.eco"));
  EXPECT_FALSE(dir.Exists(programs[1].path));
}

// Which entries each program must have for its host to drive it.
struct ExpectedProgram {
  const char* path;
  // Also the index into kinds and the argument of DefaultScriptIdentity, so 2 for ArmedAir means
  // kind 3.
  int defaultScript;  // -1: found by name, no header
  // The listed functions and events must have an entry, but others may exist too; of the states
  // only the count is compared.
  std::vector<int> functions, events, states;
};

TEST(Ecogen, TheDemoProgramsAreWrittenWithTheirHeadersAndEntries) {
  vt_test::TempFolder dir;
  std::vector<CEcoProgram> programs = DemoPrograms();
  std::string error;
  ASSERT_TRUE(WriteEcoPrograms(dir.native(), programs.data(), programs.size(), GetNativeWords, &error))
      << error;
  const std::vector<int> unitFunctions = {1, 5, 7, 8};
  const ExpectedProgram expected[] = {
      {"Scripts/Campaigns/Demo.eco", -1, {1, 3, 4}, {1, 2, 3, 4}, {0, 1, 2}},
      {"Scripts/Campaigns/DemoM1.eco", -1, {1}, {0, 1, 11, 14}, {0, 1}},
      {"Scripts/Campaigns/DemoM2.eco", -1, {1}, {0, 1, 11, 14}, {0, 1}},
      {"Scripts/Units/ArmedGround.eco", 0, unitFunctions, {}, {0}},
      {"Scripts/Units/UnarmedGround.eco", 1, unitFunctions, {}, {0}},
      {"Scripts/Units/ArmedAir.eco", 2, unitFunctions, {}, {0}},
      {"Scripts/Units/UnarmedAir.eco", 3, unitFunctions, {}, {0}},
      {"Scripts/Units/FlyingUnit.eco", 4, unitFunctions, {}, {0}},
  };
  ASSERT_EQ(programs.size(), std::size(expected));
  const uint32_t kinds[] = {2, 5, 3, 4, 5};  // the kinds the default-script test expects
  for (const ExpectedProgram& e : expected) {
    CFileHeader header;
    ASSERT_TRUE(ProbeFileHeader(pal::ToEnginePath(dir.Native(e.path)).c_str(), &header)) << e.path;
    if (e.defaultScript < 0) {
      // A body offset of 0 means the code starts at the first byte, so the substr below keeps the
      // whole file; with a header it cuts the header off before parsing.
      EXPECT_EQ(header.bodyOffset, 0) << e.path;
    } else {
      EXPECT_EQ(header.kind, kinds[e.defaultScript]) << e.path;
      EXPECT_TRUE(header.hasIdentity) << e.path;
      EXPECT_EQ(header.identity.bytes, DefaultScriptIdentity(e.defaultScript).bytes) << e.path;
    }
    vt_test::EcoImage image;
    ASSERT_TRUE(vt_test::ParseEco(dir.ReadFile(e.path).substr(header.bodyOffset), &image)) << e.path;
    // An entry of 0 marks a number without code, and a number past the table's end counts as
    // absent too.
    auto present = [](const std::vector<uint32_t>& table, int n) {
      return n < static_cast<int>(table.size()) && table[n] != 0;
    };
    for (int n : e.functions) EXPECT_TRUE(present(image.functionEntries, n)) << e.path << " function " << n;
    for (int n : e.events) EXPECT_TRUE(present(image.events, n)) << e.path << " event " << n;
    EXPECT_EQ(image.states.size(), e.states.size()) << e.path;
  }
}

// Recording stand-ins of the natives the unit scripts call.
struct UnitCalls {
  // One row per call with the arguments in call order, the host first, so count, order and values
  // are compared in one step.
  std::vector<std::vector<int32_t>> moves, finishes, targets;
  int32_t enemy = 0;
  int32_t done = 0;
};
// The natives are called through plain function pointers with no place for a context, so what they
// record has to be global. A test must reset it before it runs a script.
UnitCalls g_calls;

// With stdcall the called function pops its arguments, so a fake's parameter count must match what
// the script pushes or the stack is off after the call. The second attribute realigns the stack on
// entry, as the generated code need not keep the alignment that compiled C++ expects.
#define VT_FAKE __attribute__((stdcall, force_align_arg_pointer))
int32_t VT_FAKE Trace(const char*) noexcept { return 0; }
void* VT_FAKE NearestEnemy(int32_t) noexcept {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(g_calls.enemy));
}
void VT_FAKE Move(int32_t host, int32_t x, int32_t y, int32_t z) noexcept {
  g_calls.moves.push_back({host, x, y, z});
}
int32_t VT_FAKE CommandDone(int32_t) noexcept { return g_calls.done; }
void VT_FAKE Finish(int32_t host, int32_t keep) noexcept { g_calls.finishes.push_back({host, keep}); }
void VT_FAKE Wait(int32_t, int32_t) noexcept {}
void VT_FAKE Target(int32_t host, int32_t n, int32_t object, int32_t mode) noexcept {
  g_calls.targets.push_back({host, n, object, mode});
}
void VT_FAKE Serialize(int32_t*) noexcept {}

using Entry0 = int32_t(__attribute__((stdcall)) *)(void* frame);
using Entry1 = int32_t(__attribute__((stdcall)) *)(void* frame, int32_t a);
using Entry3 = int32_t(__attribute__((stdcall)) *)(void* frame, int32_t a, int32_t b, int32_t c);

TEST(Ecogen, TheArmedUnitScriptMovesFinishesItsOrderAndAimsAtTheNearestEnemy) {
  CEcoBuilder eco(GetNativeWords);
  // Index 3 depends on the order of DemoPrograms(): a program inserted before it makes this test
  // run another script.
  ASSERT_TRUE(DemoPrograms()[3].build(eco)) << eco.error();  // ArmedGround
  std::string bytes;
  ASSERT_TRUE(eco.Build(&bytes)) << eco.error();
  vt_test::EcoImage image;
  ASSERT_TRUE(vt_test::ParseEco(bytes, &image));
  std::vector<void*> natives(kNativeCount, nullptr);
  natives[5] = reinterpret_cast<void*>(Serialize);
  natives[9] = reinterpret_cast<void*>(Trace);
  natives[26] = reinterpret_cast<void*>(NearestEnemy);
  natives[66] = reinterpret_cast<void*>(Move);
  natives[91] = reinterpret_cast<void*>(CommandDone);
  natives[92] = reinterpret_cast<void*>(Finish);
  natives[94] = reinterpret_cast<void*>(Wait);
  natives[126] = reinterpret_cast<void*>(Target);
  pal::ExecMemory memory;
  ASSERT_TRUE(vt_test::LinkEco(&image, natives, &memory));
  auto at = [&](uint32_t offset) { return memory.Data() + offset; };
  auto state = reinterpret_cast<Entry0>(at(image.states[0]));
  auto move = reinterpret_cast<Entry3>(at(image.functionEntries[7]));
  auto attack = reinterpret_cast<Entry1>(at(image.functionEntries[8]));

  g_calls = UnitCalls();
  // Three words lie in front of the frame, and the frame size is in bytes, hence the division by
  // 4. With a frame of 8 bytes the block has 5 words, and frame[-3] is the host.
  std::vector<int32_t> instance(3 + image.frameSize / 4, 0);
  instance[0] = 1000;  // the host, in front of the frame
  int32_t* frame = instance.data() + 3;
  EXPECT_EQ(move(frame, 12, 34, 0), 1) << "the move runs on";
  EXPECT_EQ(g_calls.moves, (std::vector<std::vector<int32_t>>{{1000, 12, 34, 0}}));

  EXPECT_EQ(state(frame), 15);
  EXPECT_TRUE(g_calls.finishes.empty()) << "not before the command is done";
  EXPECT_TRUE(g_calls.targets.empty()) << "no enemy near";

  g_calls.done = 1;
  g_calls.enemy = 2000;
  // Two steps with the command done: the order is finished in only one of them, while the aim at
  // 2000 is repeated in both.
  EXPECT_EQ(state(frame), 15);
  EXPECT_EQ(state(frame), 15);
  EXPECT_EQ(g_calls.finishes, (std::vector<std::vector<int32_t>>{{1000, 0}})) << "the order ends once";
  EXPECT_EQ(g_calls.targets, (std::vector<std::vector<int32_t>>{{1000, -1, 2000, 0}, {1000, -1, 2000, 0}}));
  // Word 0 is left out, since the script may keep a value there; the rest must be 0 again after a
  // step.
  for (uint32_t word = 1; word < image.frameSize / 4; ++word)
    EXPECT_EQ(frame[word], 0) << "word " << word << ": only the stored words keep a value between steps";

  g_calls.targets.clear();
  // Returns 0 where the move returned 1: the target is set within the call and nothing is left to
  // run on.
  EXPECT_EQ(attack(frame, 3000), 0) << "the attack order is carried out at once";
  EXPECT_EQ(g_calls.targets, (std::vector<std::vector<int32_t>>{{1000, -1, 3000, 0}}));
}

}  // namespace
