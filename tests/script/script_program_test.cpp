// Script programs: loading and sharing by identity, linking in executable memory, saved images,
// choice lists, and the refusal of damaged files.
#include "script/script_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/memory_stream.h"
#include "core/object_stream.h"
#include "core/text_map.h"
#include "script/native_list.h"
#include "script/script_library.h"
#include "script/script_program_cache.h"
#include "script/script_services.h"
#include "tests/core/stream_fixture.h"
#include "tests/support/le_bytes.h"
#include "tests/support/script_archive_fixture.h"
#include "tools/ecobuilder/eco_builder.h"
#include "tools/wdpack/wd_pack.h"
#include "world/class_registry.h"
#include "world/object_services.h"

namespace {

using Op = CX86Operand;
using vt_test::Dword;
using Entry0 = int32_t(VT_STDCALL*)(void* frame);
using Entry1 = int32_t(VT_STDCALL*)(void* frame, int32_t a);

// Gives each argument its own decimal place, so the result shows the order in which the arguments
// arrived: 1, 2, 3, 4 give 1234, and the same values reversed would give 4321.
int32_t VT_NATIVE WeightedDigits(int32_t a, int32_t b, int32_t c, int32_t d) noexcept {
  return a * 1000 + b * 100 + c * 10 + d;
}

// Copies with memcpy because the tests read at offsets that need not be aligned. The caller must
// make sure that four bytes are there.
uint32_t DwordAt(const void* at) {
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

// Keeps the low 32 bits, the width of the address and displacement fields that linking fills in.
uint32_t Address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Uses EXPECT because ASSERT needs a function that returns void. After a failed build the test
// goes on with whatever bytes there are, and the builder's error is in the log.
std::string Build(CEcoBuilder& b) {
  std::string bytes;
  EXPECT_TRUE(b.Build(&bytes)) << b.error();
  return bytes;
}

// The sample program and the data offsets of what it holds.
struct Sample {
  std::string bytes;
  uint32_t caption = 0;  // descriptor without a list
  uint32_t choice = 0;   // three items, selected by frame word 2
  uint32_t hello = 0;
};

// Four dwords. Frame word 2 is at byte 8, inside the frame, and the tests pass arrays of four
// words to match.
constexpr uint32_t kSampleFrame = 16;

// State 0 at code offset 0 waits 3; function 2 returns a + 1; function 4 the address of "hello";
// function 5 native 0 of 1, 2, 3, 4; event 1 returns 7. Functions 0, 1 and 3 are absent.
Sample MakeSample() {
  Sample s;
  CEcoBuilder b(GetNativeWords);
  b.SetFrameSize(kSampleFrame);
  s.caption = b.AddCaption("sample.caption");
  // 8 is the byte offset of the selecting variable in the frame: word 2 times 4 bytes.
  s.choice = b.AddChoiceDescriptor(8, {"sample.easy", "sample.normal", "sample.hard"});
  s.hello = b.AddString("hello");
  b.BeginState(0);
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Imm(3));
  // An entry is stdcall and removes its own arguments. Here that is just the frame pointer, so 4
  // bytes; function 2 also takes a, so it returns with 8.
  b.Ret(4);
  b.BeginFunction(2, s.caption);
  // On entry the return address is at [esp], the frame pointer at [esp+4] and a at [esp+8].
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Esp, 8));
  b.Emit(kX86Add, Op::Reg(kX86Eax), Op::Imm(1));
  b.Ret(8);
  b.BeginFunction(4, s.choice);
  b.LoadDataAddress(kX86Eax, s.hello);
  b.Ret(4);
  b.BeginFunction(5);
  // Pushed last to first, so that 1 lies on top of the stack and becomes the native's first
  // argument.
  for (int v : {4, 3, 2, 1}) b.Emit(kX86Push, Op::Imm(v));
  b.CallNative(0, 4);
  b.Ret(4);
  b.BeginEvent(1);
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Imm(7));
  b.Ret(4);
  s.bytes = Build(b);
  return s;
}

// Where each part of an .eco file starts.
struct Layout {
  uint32_t frameSize = 8, dataCount = 12, data = 16;
  uint32_t relocationCount, relocations, linkCount, links, stateCount, states;
  uint32_t functionCount, functions, eventCount, events, codeCount, code;
  uint32_t dataSize, codeSize;

  // Walks the file in order, because each section starts where the one before it ends and its
  // length depends on a count just read. With one state, for example, functionCount is states + 4.
  // The counts are used unchecked, so the constructor needs a whole, undamaged file.
  explicit Layout(const std::string& b) {
    dataSize = DwordAt(&b[dataCount]);
    relocationCount = data + dataSize;
    relocations = relocationCount + 4;
    linkCount = relocations + 4 * DwordAt(&b[relocationCount]);
    links = linkCount + 4;
    stateCount = links + 8 * DwordAt(&b[linkCount]);
    states = stateCount + 4;
    functionCount = states + 4 * DwordAt(&b[stateCount]);
    functions = functionCount + 4;
    eventCount = functions + 20 * DwordAt(&b[functionCount]);
    events = eventCount + 4;
    codeCount = events + 4 * DwordAt(&b[eventCount]);
    code = codeCount + 4;
    codeSize = DwordAt(&b[codeCount]);
  }
  // Offset of record n, with no range check: record 2 starts 40 bytes into the table. The record's
  // first dword is the code offset and its second the descriptor offset.
  uint32_t Function(int n) const { return functions + 20 * n; }
};

// Works on its own copy and swaps four bytes for four, so the source stays as it was and offsets
// from Layout still fit the result. Calls can therefore be nested to change several fields.
std::string Patched(std::string bytes, uint32_t at, uint32_t value) {
  bytes.replace(at, 4, Dword(value));
  return bytes;
}

// A saved program record: flags, count, identity, image.
std::string SavedRecord(uint32_t count, const pal::Guid& identity, const std::string& image,
                        uint32_t flags = 0) {
  // The count is at byte 4, where the record test reads it back, and the image follows the
  // identity.
  return Dword(flags) + Dword(count) + std::string(identity.bytes.begin(), identity.bytes.end()) + image;
}

// Loads a saved record from a plain stream into a program made as the class factory makes it.
CScriptProgram* LoadRecord(const std::string& record, int* result) {
  vt_test::MemoryBlock block(record);
  CMemoryStream stream;
  stream.Open(&block.data, &block.count, eStreamRead);
  // The program is returned even when loading fails, with the outcome passed separately in result.
  // The caller has to delete or release it either way.
  auto* program = new CScriptProgram;
  *result = program->Load(stream);
  return program;
}

// Closes and destroys the stream before reading the block, so that whatever the stream does on
// closing is already in the returned bytes.
std::string SaveRecord(CScriptProgram* program) {
  vt_test::MemoryBlock block;
  {
    CMemoryStream stream;
    stream.Open(&block.data, &block.count, eStreamWrite);
    EXPECT_EQ(program->Save(stream), 1);
    stream.Close();
  }
  return block.Bytes();
}

// Makes a null pointer comparable and keeps it distinct from an empty string, since the choice
// queries return both with different meanings.
std::u16string Text(const char16_t* text) { return text ? std::u16string(text) : u"<null>"; }

class ScriptProgramTest : public vt_test::ScriptArchiveTest {
 protected:
  // The table is emptied first, then native 0 is bound and the library registered. The tests rely
  // on slot 0 still holding WeightedDigits afterwards, and the last check makes sure the table is
  // full before any program links against it.
  void SetUp() override {
    ScriptArchiveTest::SetUp();
    ResetNativeTable();
    BindNative<0>(WeightedDigits);
    RegisterScriptLibrary();
    ASSERT_EQ(GetNativeTable().GetSize(), kNativeCount);
  }
  // The cache is checked first, while everything a leaked program might use still exists. EXPECT
  // lets the remaining cleanup run even when a test leaked, and the base fixture goes last, the
  // reverse of SetUp.
  void TearDown() override {
    EXPECT_EQ(Cache().GetCount(), 0) << "a test left a program cached";
    ClearClassRegistry();
    DestroyTextMap();
    UnregisterScriptLibrary();
    ReleaseNativeRegistryHolders();
    ResetNativeTable();
    ScriptArchiveTest::TearDown();
  }

  static CScriptProgramCache& Cache() { return GetScriptProgramCache(); }

  // Accepts null, so that callers need not tell a refused load from a good one. Otherwise it
  // releases until the count is 0: a count of 3 returns 2, 1, 0 and stops. The pointer must not be
  // used afterwards.
  static void ReleaseAll(CScriptProgram* program) {
    while (program && program->Release() > 0) {
    }
  }
};

TEST_F(ScriptProgramTest, OneFileIsOneSharedProgramUntilItsLastRelease) {
  Sample s = MakeSample();
  Mount({Member("Scripts\\Sample.eco", 1, s.bytes)});

  CScriptProgram* p = CScriptProgram::LoadFromFile("Scripts\\Sample.eco");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetRefCount(), 1);
  EXPECT_EQ(p->GetIdentity().bytes, Identity(1).bytes);
  // The path differs from the first one in case only and must lead to the same program. Each load
  // adds a reference, including the one by identity, which makes the count 3.
  EXPECT_EQ(CScriptProgram::LoadFromFile("scripts\\SAMPLE.eco"), p);
  EXPECT_EQ(CScriptProgram::LoadByIdentity(Identity(1)), p);
  EXPECT_EQ(p->GetRefCount(), 3);
  EXPECT_EQ(Cache().GetCount(), 1);
  EXPECT_EQ(Cache().Find(Identity(1)), p);

  EXPECT_EQ(p->Release(), 2);
  EXPECT_EQ(p->Release(), 1);
  // One reference is still held here, so the entry and the cache's storage must still exist.
  EXPECT_TRUE(Cache().HasStorage());
  EXPECT_EQ(p->Release(), 0);
  EXPECT_EQ(Cache().GetCount(), 0);
  EXPECT_FALSE(Cache().HasStorage()) << "the bucket array and node blocks go with the last entry";

  // The next load reads the file again.
  CScriptProgram* again = CScriptProgram::LoadFromFile("Scripts\\Sample.eco");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetRefCount(), 1);
  EXPECT_EQ(again->Release(), 0);
}

TEST_F(ScriptProgramTest, WorldObjectsGetProgramsThroughTheInstalledServices) {
  Mount({Member("Scripts\\Sample.eco", 1, MakeSample().bytes)});
  EXPECT_EQ(ScriptServices().LoadByIdentity(Identity(1)), nullptr) << "the stand-in loads nothing";
  InstallScriptServices();
  CScriptProgram* p = ScriptServices().LoadByIdentity(Identity(1));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(CScriptProgram::LoadFromFile("Scripts\\Sample.eco"), p);
  // No mounted file has identity 2, so the installed services report the failure as null too.
  EXPECT_EQ(ScriptServices().LoadByIdentity(Identity(2)), nullptr);
  // The two loads above left a count of 2. This release takes one, and the null release after it
  // changes nothing, so 1 remains.
  ScriptServices().Release(p);
  ScriptServices().Release(nullptr);
  EXPECT_EQ(p->GetRefCount(), 1);
  RemoveScriptServices();
  // The program is still cached at this point, so a null result shows that the call no longer
  // reaches the cache.
  EXPECT_EQ(ScriptServices().LoadByIdentity(Identity(1)), nullptr);
  ReleaseAll(p);
}

// The alias is a link to the same member and so resolves to the same identity. The cache is keyed
// by identity and not by path, so the second load only raises the count to 2.
TEST_F(ScriptProgramTest, TwoNamesOfOneIdentityShareOneProgram) {
  Mount({Member("Scripts\\Sample.eco", 1, MakeSample().bytes),
         MakeLink("Scripts\\Alias.eco", "Scripts\\Sample.eco")});
  CScriptProgram* p = CScriptProgram::LoadFromFile("Scripts\\Alias.eco");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(CScriptProgram::LoadFromFile("Scripts\\Sample.eco"), p);
  EXPECT_EQ(p->GetRefCount(), 2);
  EXPECT_EQ(Cache().GetCount(), 1);
  ReleaseAll(p);
}

TEST_F(ScriptProgramTest, HeaderTestAcceptsOnlyTheMagicAndVersion0x10000) {
  // The variants differ from this good file in one respect each: the version is one too high, the
  // magic is changed, or the file ends after 6 bytes, halfway through the version dword.
  std::string good = MakeSample().bytes;
  CWdMember noIdentity = MakeMember("Scripts\\NoIdentity.eco", good);
  Mount({Member("Scripts\\Good.eco", 1, good), Member("Scripts\\Version.eco", 2, Patched(good, 4, 0x10001)),
         Member("Scripts\\Magic.eco", 3, Patched(good, 0, 0x004F4346)),
         Member("Scripts\\Short.eco", 4, good.substr(0, 6)), noIdentity});
  struct Case {
    const char* path;
    int isScript;
  } cases[] = {
      {"Scripts\\Good.eco", 1},    {"Scripts\\Version.eco", 0},    {"Scripts\\Magic.eco", 0},
      {"Scripts\\Short.eco", 0},   {"Scripts\\NoIdentity.eco", 0},  // looked up under the zero identity
      {"Scripts\\Missing.eco", 0},
  };
  for (const Case& c : cases) {
    // The header test and the full load must agree for each path, and neither may leave anything
    // in the cache.
    EXPECT_EQ(IsScriptFile(c.path), c.isScript) << c.path;
    CScriptProgram* p = CScriptProgram::LoadFromFile(c.path);
    EXPECT_EQ(p != nullptr, c.isScript == 1) << c.path;
    ReleaseAll(p);
    EXPECT_EQ(Cache().GetCount(), 0) << c.path;
  }
  // The same check can be made by identity, without a path.
  EXPECT_EQ(CheckScriptHeader(Identity(1)), 1);
  EXPECT_EQ(CheckScriptHeader(Identity(2)), 0);
}

TEST_F(ScriptProgramTest, LinkedCodeRunsInPlaceThroughItsEntries) {
  Sample s = MakeSample();
  Mount({Member("Scripts\\Sample.eco", 1, s.bytes)});
  CScriptProgram* p = CScriptProgram::LoadFromFile("Scripts\\Sample.eco");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetFrameSize(), kSampleFrame);

  // Offset 0 is a valid entry, so absence has to be marked in another way than by a zero offset.
  EXPECT_EQ(p->GetStateEntry(0), p->GetCodeBase()) << "a state at offset 0 is the code's first byte";
  // Gaps inside the table (0, 1, 3), the first number past its end (6) and a negative number all
  // give null.
  for (int n : {0, 1, 3, 6, -1}) EXPECT_EQ(p->GetFunctionEntry(n), nullptr) << n;
  for (int n : {0, 2, -1}) EXPECT_EQ(p->GetEventEntry(n), nullptr) << n;
  EXPECT_EQ(p->GetStateEntry(1), nullptr);

  uint32_t frame[4] = {0, 200, 0, 0};
  EXPECT_EQ(reinterpret_cast<Entry0>(p->GetStateEntry(0))(frame), 3);
  EXPECT_EQ(reinterpret_cast<Entry1>(p->GetFunctionEntry(2))(frame, 41), 42);
  // The function returns the address as a 32-bit integer. It must point into the program's own
  // data, which shows that the relocation was applied.
  auto* hello = reinterpret_cast<const char*>(reinterpret_cast<Entry0>(p->GetFunctionEntry(4))(frame));
  EXPECT_EQ(hello, reinterpret_cast<const char*>(p->data.GetData()) + s.hello);
  EXPECT_STREQ(hello, "hello");
  EXPECT_EQ(reinterpret_cast<Entry0>(p->GetFunctionEntry(5))(frame), 1234) << "native 0 through its link";
  EXPECT_EQ(reinterpret_cast<Entry0>(p->GetEventEntry(1))(frame), 7);
  ReleaseAll(p);
}

TEST_F(ScriptProgramTest, LinkAndRelocationPatchTheirDwords) {
  // Code: nop x3, mov eax, data + 2 (relocated dword at 4), nops, push eax, call native 903 at
  // 0x0F (its displacement at 0x10), ret.
  CEcoBuilder b(GetNativeWords);
  b.AddString("xyz");
  b.BeginState(0);
  for (int i = 0; i < 3; ++i) b.Emit(kX86Nop);
  b.LoadDataAddress(kX86Eax, 2);
  while (b.CodeSize() < 0x0E) b.Emit(kX86Nop);
  b.Emit(kX86Push, Op::Reg(kX86Eax));
  b.CallNative(903, 1);
  b.Ret(4);
  std::string bytes = Build(b);
  Mount({Member("Scripts\\Patch.eco", 1, bytes)});
  // Pins the layout the offsets below rest on: the mov starts at 3 with its dword at 4, nops fill
  // up to 0x0E, the push takes that byte and the call opcode comes next.
  ASSERT_EQ(b.Code()[0x0F], 0xE8);

  CScriptProgram* p = CScriptProgram::LoadFromFile("Scripts\\Patch.eco");
  ASSERT_NE(p, nullptr);
  const uint8_t* base = p->GetCodeBase();
  uint32_t native = Address(GetNativeTable()[903]);
  // A near call counts from the instruction after it. The opcode is at 0x0F and its dword at 0x10,
  // so the next instruction is at 0x14 and the displacement is the target minus that address.
  EXPECT_EQ(DwordAt(base + 0x10), native - (Address(base) + 0x14));
  // A relocation adds the data's address to the offset already in the dword, here 2.
  EXPECT_EQ(DwordAt(base + 4), Address(p->data.GetData()) + 2);
  // The copy kept for saving holds the bytes as read.
  const CScriptImage& original = p->GetUnrelocatedCopy();
  // Before linking, the call's displacement is 0 and the relocated dword holds the plain offset 2.
  EXPECT_EQ(DwordAt(original.code.GetData() + 0x10), 0u);
  EXPECT_EQ(DwordAt(original.code.GetData() + 4), 2u);
  ReleaseAll(p);
}

TEST_F(ScriptProgramTest, SavedGameHoldsTheUnpatchedImageAndLoadsLinkedAgain) {
  ASSERT_EQ(RegisterScriptProgramClass(), 1);
  // Registering the class a second time is refused with 0.
  EXPECT_EQ(RegisterScriptProgramClass(), 0);
  Sample s = MakeSample();
  Mount({Member("Scripts\\Sample.eco", 1, s.bytes)});
  CScriptProgram* p = CScriptProgram::LoadFromFile("Scripts\\Sample.eco");
  ASSERT_NE(p, nullptr);
  // Raises the count to 2 and sets a flag, so the record has to carry values that a new program
  // would not have by default.
  p->AddRef();
  p->Activate();
  EXPECT_EQ(SaveRecord(p), SavedRecord(2, Identity(1), s.bytes, 1));

  vt_test::MemoryBlock block;
  {
    auto* inner = new CMemoryStream;
    inner->Open(&block.data, &block.count, eStreamWrite);
    CObjectStream out(inner);
    out.WriteObjectRef(p);
    EXPECT_EQ(out.GetError(), eStreamOk);
    out.Close();
  }
  auto* inner = new CMemoryStream;
  inner->Open(&block.data, &block.count, eStreamRead);
  CObjectStream in(inner);
  CScriptProgram* q = nullptr;
  in.ReadObjectRef(q);
  ASSERT_NE(q, nullptr);
  // Reading creates a second program even though one with this identity is already cached.
  ASSERT_NE(q, p);
  EXPECT_EQ(q->GetClassId(), 0x20004u);
  EXPECT_EQ(q->GetRefCount(), 2) << "the saved count stands";
  EXPECT_EQ(q->GetFlags(), 1u);
  EXPECT_EQ(q->GetIdentity().bytes, Identity(1).bytes);
  EXPECT_EQ(Cache().Find(Identity(1)), q) << "the loaded program takes over the identity's entry";
  EXPECT_EQ(q->GetStateEntry(0), q->GetCodeBase());
  uint32_t frame[4] = {0, 200, 0, 0};
  EXPECT_EQ(reinterpret_cast<Entry1>(q->GetFunctionEntry(2))(frame, 9), 10);
  EXPECT_EQ(reinterpret_cast<Entry0>(q->GetFunctionEntry(5))(frame), 1234);
  // Saving the loaded program gives the same record again, so linking has not leaked into the
  // saved image.
  EXPECT_EQ(SaveRecord(q), SavedRecord(2, Identity(1), s.bytes, 1));

  // The old program's last release leaves the entry that now points elsewhere.
  ReleaseAll(p);
  // Removal must compare the program as well as the identity. Removing by identity alone would
  // drop the entry that belongs to q.
  EXPECT_EQ(Cache().Find(Identity(1)), q);
  EXPECT_EQ(CScriptProgram::LoadFromFile("Scripts\\Sample.eco"), q);
  // The two saved references plus the load just above.
  EXPECT_EQ(q->GetRefCount(), 3);
  ReleaseAll(q);
  EXPECT_FALSE(Cache().HasStorage());
}

TEST_F(ScriptProgramTest, SavedRecordWithABadCountOrHeaderIsRefused) {
  // Counts from 1 to 0x100000 are accepted, and the cases sit on both sides of those limits. The
  // last case keeps 20 bytes: flags, count and only part of the identity.
  std::string image = MakeSample().bytes;
  struct Case {
    std::string record;
    int loads;
  } cases[] = {
      {SavedRecord(1, Identity(1), image), 1},
      {SavedRecord(0x100000, Identity(1), image), 1},
      {SavedRecord(0, Identity(1), image), 0},
      {SavedRecord(0xFFFFFFFF, Identity(1), image), 0},
      {SavedRecord(0x100001, Identity(1), image), 0},
      {SavedRecord(0x7FFFFFFF, Identity(1), image), 0},
      {SavedRecord(1, Identity(1), Patched(image, 4, 0x10001)), 0},
      {SavedRecord(1, Identity(1), Patched(image, 0, 0)), 0},
      {SavedRecord(1, Identity(1), image).substr(0, 20), 0},
  };
  for (const Case& c : cases) {
    // Starts at a value that no case expects, so a result that was not set cannot pass.
    int result = -1;
    CScriptProgram* p = LoadRecord(c.record, &result);
    EXPECT_EQ(result, c.loads) << DwordAt(&c.record[4]);
    // The loads field also serves as the expected cache count: an accepted record enters its
    // program in the cache, a refused one leaves nothing.
    EXPECT_EQ(Cache().GetCount(), c.loads);
    if (c.loads) {
      EXPECT_EQ(uint32_t(p->GetRefCount()), DwordAt(&c.record[4]));
    }
    delete p;  // as the object stream deletes an object whose load failed
    // Deleting directly, whatever the count says, must still take the program out of the cache.
    EXPECT_EQ(Cache().GetCount(), 0);
  }
}

TEST_F(ScriptProgramTest, ChoiceListsAndCaptionsAreTranslatedTexts) {
  Sample s = MakeSample();
  Mount({Member("Scripts\\Sample.eco", 1, s.bytes)});
  CScriptProgram* p = CScriptProgram::LoadFromFile("Scripts\\Sample.eco");
  ASSERT_NE(p, nullptr);
  // Just two of the keys get a text. A key without one is shown as itself, which is why the table
  // expects "sample.easy" and "sample.normal".
  GetTextMap().SetAt("sample.caption", CWideStr(u"The caption"));
  GetTextMap().SetAt("sample.hard", CWideStr(u"Hard"));

  struct Case {
    int function;
    uint32_t selected;  // frame word 2
    int32_t choice;
    std::u16string choiceText;
    std::u16string items[4];  // items 0 to 3
  } cases[] = {
      {2, 0, 0, u"The caption", {u"The caption", u"<null>", u"<null>", u"<null>"}},
      {2, 5, 0, u"The caption", {u"The caption", u"<null>", u"<null>", u"<null>"}},
      {4, 1, 1, u"sample.normal", {u"sample.easy", u"sample.normal", u"Hard", u"<null>"}},
      {4, 2, 2, u"Hard", {u"sample.easy", u"sample.normal", u"Hard", u"<null>"}},
      {4, 3, -1, u"???", {u"sample.easy", u"sample.normal", u"Hard", u"<null>"}},
      {4, 0xFFFFFFFF, -1, u"???", {u"sample.easy", u"sample.normal", u"Hard", u"<null>"}},
      {3, 0, -1, u"", {u"", u"", u"", u""}},  // absent
      {6, 0, -1, u"", {u"", u"", u"", u""}},  // beyond the table
      {-1, 0, -1, u"", {u"", u"", u"", u""}},
  };
  for (const Case& c : cases) {
    uint32_t frame[4] = {0, 200, c.selected, 0};
    SCOPED_TRACE(testing::Message() << "function " << c.function << ", selected " << c.selected);
    EXPECT_EQ(p->GetFunctionChoice(c.function, frame), c.choice);
    EXPECT_EQ(Text(p->GetFunctionChoiceText(c.function, frame)), c.choiceText);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(p->GetFunctionItemText(c.function, i)), c.items[i]) << i;
  }
  // For a function that exists, an item number out of range gives null. For an absent function the
  // same query gives an empty text.
  EXPECT_EQ(Text(p->GetFunctionItemText(4, -1)), u"<null>");
  ReleaseAll(p);
}

TEST_F(ScriptProgramTest, ChoiceQueriesStayInsideTheFrameAndTheData) {
  // Function 2's variable ends past the 16-byte frame, function 3's is its last dword; its items
  // are a good key, a key offset past the data and a key running to the data's end unterminated.
  CEcoBuilder b(GetNativeWords);
  b.SetFrameSize(16);
  uint32_t good = b.AddString("key.good");
  // A dword at offset 14 would end at 18, two bytes past the frame.
  uint32_t outside = b.AddChoiceDescriptor(14, {"a", "b"});
  // Rounds the data size up to a multiple of 4, for example 41 to 44, so that the hand-made
  // descriptor is aligned.
  uint32_t raw = (b.DataSize() + 3) / 4 * 4;
  // The head is 20 bytes: three items, the variable at frame byte 12, and twelve zero bytes.
  std::string descriptor = Dword(3) + Dword(12) + std::string(12, '\0');
  // The offset just behind the descriptor: its 20-byte head and three items of 12 bytes. The text
  // added there last has no terminator.
  uint32_t tail = raw + 20 + 3 * 12;
  for (uint32_t key : {good, 0x10000u, tail}) descriptor += Dword(key) + std::string(8, '\0');
  std::string zeros(raw - b.DataSize(), '\0');
  b.AddData(zeros.data(), static_cast<uint32_t>(zeros.size()));
  // The three key offsets are worked out in advance, so the descriptor must land exactly at raw.
  ASSERT_EQ(b.AddData(descriptor.data(), static_cast<uint32_t>(descriptor.size())), raw);
  b.AddData("tail", 4);
  b.BeginFunction(2, outside);
  b.Ret(4);
  b.BeginFunction(3, raw);
  b.Ret(4);
  Mount({Member("Scripts\\Bounds.eco", 1, Build(b))});
  CScriptProgram* p = CScriptProgram::LoadFromFile("Scripts\\Bounds.eco");
  ASSERT_NE(p, nullptr);

  uint32_t frame[4] = {0, 200, 1, 2};
  // The variable cannot be read, so there is no choice, yet the item texts two lines down are
  // still available because they do not depend on the frame.
  EXPECT_EQ(p->GetFunctionChoice(2, frame), -1);
  EXPECT_EQ(Text(p->GetFunctionChoiceText(2, frame)), u"");
  EXPECT_EQ(Text(p->GetFunctionItemText(2, 1)), u"b");
  // Frame word 3 holds 2 and is the last dword that fits. The choice is valid even though its key
  // turns out to be unreadable.
  EXPECT_EQ(p->GetFunctionChoice(3, frame), 2);
  EXPECT_EQ(Text(p->GetFunctionChoiceText(3, frame)), u"") << "an unterminated key";
  EXPECT_EQ(Text(p->GetFunctionItemText(3, 0)), u"key.good");
  EXPECT_EQ(Text(p->GetFunctionItemText(3, 1)), u"") << "a key past the data";
  EXPECT_EQ(Text(p->GetFunctionItemText(3, 2)), u"");
  EXPECT_EQ(p->GetFunctionChoice(3, nullptr), -1);
  ReleaseAll(p);
}

TEST_F(ScriptProgramTest, DamagedFilesAreRefusedWithNothingCached) {
  Sample s = MakeSample();
  const std::string& good = s.bytes;
  Layout at(good);
  uint32_t code = at.codeSize;
  uint32_t data = at.dataSize;
  struct Case {
    std::string what;
    std::string bytes;
    bool loads;
  };
  // Most limits are tested in pairs. A patched dword may start at code - 4 but not at code - 3,
  // and an entry at code - 1 but not at code. A 20-byte descriptor head at data - 19 is one byte
  // too long, and at 0xFFFFFFF0 adding 20 wraps round to 4 in 32 bits.
  std::vector<Case> cases = {
      {"the sample", good, true},
      {"frame size 4", Patched(good, at.frameSize, 4), false},
      {"frame size 8", Patched(good, at.frameSize, 8), true},
      {"frame size past 1 MiB", Patched(good, at.frameSize, 0x100001), false},
      {"link at the code's end - 3", Patched(good, at.links, code - 3), false},
      {"link at the code's end - 4", Patched(good, at.links, code - 4), true},
      {"link to native 904", Patched(good, at.links + 4, 904), false},
      {"link to native 903", Patched(good, at.links + 4, 903), true},
      {"relocation at the code's end - 3", Patched(good, at.relocations, code - 3), false},
      {"relocation at the code's end - 4", Patched(good, at.relocations, code - 4), true},
      {"function at the code's end", Patched(good, at.Function(2), code), false},
      {"function at the code's last byte", Patched(good, at.Function(2), code - 1), true},
      {"event at the code's end", Patched(good, at.events + 4, code), false},
      {"state at the code's end", Patched(good, at.states, code), false},
      {"descriptor head past the data", Patched(good, at.Function(2) + 4, data - 19), false},
      {"descriptor past the data", Patched(good, at.Function(2) + 4, 0xFFFFFFF0), false},
      {"descriptor items past the data", Patched(good, at.data + s.choice, 1000), false},
      {"caption past the data",
       Patched(Patched(Patched(good, at.data + data - 20, 0), at.data + data - 16, 0), at.Function(2) + 4,
               data - 20),
       false},
      {"absent function with any descriptor", Patched(good, at.Function(3) + 4, 0xFFFFFFFF), true},
  };
  struct Count {
    const char* name;
    uint32_t offset;
    uint32_t elementBytes;
  } counts[] = {{"data", at.dataCount, 1},          {"relocation", at.relocationCount, 4},
                {"link", at.linkCount, 8},          {"state", at.stateCount, 4},
                {"function", at.functionCount, 20}, {"event", at.eventCount, 4},
                {"code", at.codeCount, 1}};
  for (const Count& c : counts) {
    // 0x40000000 times 4, 8 or 20 is 0 in 32 bits, so a length check on the wrapped product would
    // let it pass. The other two are the largest signed value and -1 when read as signed.
    for (uint32_t n : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x40000000u}) {
      cases.push_back(
          {std::string(c.name) + " count " + std::to_string(n), Patched(good, c.offset, n), false});
    }
    // The end of this section: its count dword plus the elements. Six function records, for
    // example, take 4 + 120 bytes.
    uint32_t end = c.offset + 4 + c.elementBytes * DwordAt(&good[c.offset]);
    cases.push_back({std::string(c.name) + " section cut by a byte", good.substr(0, end - 1), false});
  }

  std::vector<CWdMember> members;
  for (size_t i = 0; i < cases.size(); ++i) {
    // Identities start at 1 because 0 is what a member without an identity is looked up under. The
    // number goes through a uint8_t, so the list must stay below 256 cases for the identities to
    // differ.
    members.push_back(
        Member("Scripts\\Case" + std::to_string(i) + ".eco", static_cast<uint8_t>(i + 1), cases[i].bytes));
  }
  Mount(members);
  for (size_t i = 0; i < cases.size(); ++i) {
    CScriptProgram* p = CScriptProgram::LoadFromFile(("Scripts\\Case" + std::to_string(i) + ".eco").c_str());
    EXPECT_EQ(p != nullptr, cases[i].loads) << cases[i].what;
    ReleaseAll(p);
    EXPECT_EQ(Cache().GetCount(), 0) << cases[i].what;
    // A refused load must also give back the storage that the cache may have allocated on the way.
    EXPECT_FALSE(Cache().HasStorage()) << cases[i].what;
  }
}

// Runs without the fixture: reading, copying and writing an image involve no cache and no linking.
TEST(ScriptImage, EveryCutShortFileIsRefusedAndAWholeOneWritesBackTheSame) {
  std::string bytes = MakeSample().bytes;
  for (size_t n = 0; n <= bytes.size(); ++n) {
    vt_test::MemoryBlock block(bytes.substr(0, n));
    CMemoryStream in;
    in.Open(&block.data, &block.count, eStreamRead);
    CScriptImage image;
    // Only the full length may succeed. ASSERT stops at the first wrong length, where the ones
    // after it would probably fail the same way.
    ASSERT_EQ(image.ReadImage(in), n == bytes.size() ? 1 : 0) << n << " of " << bytes.size() << " bytes";
    if (n < bytes.size()) continue;
    CScriptImage copy;
    // Writes the copy and not the image that was read, so the comparison covers CopyImage as well.
    copy.CopyImage(image);
    vt_test::MemoryBlock written;
    CMemoryStream out;
    out.Open(&written.data, &written.count, eStreamWrite);
    EXPECT_EQ(copy.WriteImage(out), 1);
    out.Close();
    EXPECT_EQ(written.Bytes(), bytes);
  }
}

TEST(ScriptProgramClass, FactoryMakesAnEmptyProgram) {
  ASSERT_EQ(RegisterScriptProgramClass(), 1);
  CSerializable* object = CreateObjectById(0x20004);
  auto* p = dynamic_cast<CScriptProgram*>(object);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetClassId(), 0x20004u);
  EXPECT_EQ(p->GetRefCount(), 1);
  EXPECT_EQ(p->GetIdentity().bytes, pal::Guid().bytes);
  EXPECT_EQ(p->GetFrameSize(), 0u);
  // With no image loaded the base is null, and the entry queries below must return null too, not
  // an offset from it.
  EXPECT_EQ(p->GetCodeBase(), nullptr);
  EXPECT_EQ(p->GetFunctionEntry(0), nullptr);
  EXPECT_EQ(p->GetStateEntry(0), nullptr);
  EXPECT_EQ(p->GetFunctionChoice(0, nullptr), -1);
  EXPECT_EQ(p->Release(), 0);
  // There is no fixture to clean up here. A class left registered would make the next test's
  // registration return 0.
  ClearClassRegistry();
}

}  // namespace
