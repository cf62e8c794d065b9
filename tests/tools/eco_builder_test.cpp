// The .eco files the builder writes, read back field by field, and the builder's refusals.
#include "tools/ecobuilder/eco_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/support/hex.h"
#include "tests/support/temp_folder.h"
#include "tools/ecobuilder/eco_programs.h"

namespace {

using Op = CX86Operand;

// Reads little-endian fields in order and remembers whether it ran past the end.
class Reader {
 public:
  // Keeps a reference, so the string must outlive the reader; a temporary would dangle.
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  uint32_t U32() {
    // A short read returns 0 and leaves the position alone, but the flag stays set. A test can
    // therefore read many fields and check overrun once at the end.
    if (at_ + 4 > bytes_.size()) {
      overrun_ = true;
      return 0;
    }
    uint32_t v = 0;
    // Goes from the highest byte down, so 18 00 00 00 gives 24. The cast keeps bytes of 0x80 and
    // above from being sign-extended.
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes_[at_ + i]);
    at_ += 4;
    return v;
  }
  std::string Bytes(size_t n) {
    if (at_ + n > bytes_.size()) {
      overrun_ = true;
      return "";
    }
    std::string s = bytes_.substr(at_, n);
    at_ += n;
    return s;
  }
  size_t left() const { return bytes_.size() - at_; }
  bool overrun() const { return overrun_; }

 private:
  const std::string& bytes_;
  size_t at_ = 0;
  bool overrun_ = false;
};

// Has no bounds check, unlike Reader: at + 3 must lie inside the string.
uint32_t U32At(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}

// Copies up to the first zero byte, so at must be an offset within the data.
std::string CString(const std::string& data, uint32_t at) { return std::string(data.c_str() + at); }

// Entries are begun out of order and with gaps, to show that the file's tables are indexed by
// entry number and not by order of creation. The read-back then follows the file's order: header,
// data, relocations, links, states, functions, events, code.
TEST(EcoBuilder, ProgramReadsBackFieldByField) {
  CEcoBuilder b;
  b.SetFrameSize(24);
  uint32_t hello = b.AddString("hello");
  uint32_t choice = b.AddChoiceDescriptor(12, {"keyEasy", "keyHard"});
  uint32_t caption = b.AddCaption("keyCaption");

  b.BeginState(0);  // offset 0 is a valid state
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Imm(3));
  b.Ret(4);
  // Taken before BeginFunction. The entry read back later must equal it, so starting a function in
  // non-empty code adds no bytes in front of it.
  uint32_t function3 = b.CodeSize();
  b.BeginFunction(3, choice);
  b.PushDataAddress(hello);
  b.CallNative(17, 1);
  b.Ret(4);
  uint32_t event2 = b.CodeSize();
  b.BeginEvent(2);
  b.Emit(kX86Xor, Op::Reg(kX86Eax), Op::Reg(kX86Eax));
  b.Ret(8);
  b.BeginState(1);
  b.Ret(4);
  b.BeginFunction(1, caption);
  b.Ret(4);
  b.BeginFunction(4);  // gets an empty caption
  b.Ret(8);
  std::string file;
  ASSERT_TRUE(b.Build(&file)) << b.error();

  Reader r(file);
  // The length is given because a plain literal would end at its zero byte.
  EXPECT_EQ(r.Bytes(4), std::string("ECO\0", 4));
  EXPECT_EQ(r.U32(), 0x10000u);
  EXPECT_EQ(r.U32(), 24u);
  uint32_t dataCount = r.U32();
  std::string data = r.Bytes(dataCount);
  ASSERT_EQ(dataCount, b.DataSize());
  EXPECT_EQ(CString(data, hello), "hello");
  // The descriptor is aligned although "hello" with its terminator, 6 bytes, was added before it.
  EXPECT_EQ(choice % 4, 0u);
  // The count of choices and the number 12 come first, then 12 zero bytes. From offset 20 on, each
  // choice has a 12-byte record: the data offset of its key and 8 zero bytes, which puts the
  // second key's offset at 32.
  EXPECT_EQ(U32At(data, choice), 2u);
  EXPECT_EQ(U32At(data, choice + 4), 12u);
  EXPECT_EQ(data.substr(choice + 8, 12), std::string(12, '\0'));
  EXPECT_EQ(CString(data, U32At(data, choice + 20)), "keyEasy");
  EXPECT_EQ(data.substr(choice + 24, 8), std::string(8, '\0'));
  EXPECT_EQ(CString(data, U32At(data, choice + 32)), "keyHard");
  // A caption uses the same layout with a count of 0 and its text's offset at 20.
  EXPECT_EQ(U32At(data, caption), 0u);
  EXPECT_EQ(U32At(data, caption + 4), 0u);
  EXPECT_EQ(CString(data, U32At(data, caption + 20)), "keyCaption");

  ASSERT_EQ(r.U32(), 1u);                  // relocations
  // The push is one opcode byte and four of operand, so the call's opcode sits at function3 + 5
  // and its operand one byte later.
  EXPECT_EQ(r.U32(), function3 + 1);       // the imm32 of push
  ASSERT_EQ(r.U32(), 1u);                  // links
  EXPECT_EQ(r.U32(), function3 + 6);       // the rel32 of call
  EXPECT_EQ(r.U32(), 17u);
  ASSERT_EQ(r.U32(), 2u);                  // states
  EXPECT_EQ(r.U32(), 0u);
  uint32_t state1 = r.U32();
  ASSERT_EQ(r.U32(), 5u);                  // functions 0 to 4
  for (uint32_t n = 0; n < 5; ++n) {
    uint32_t entry = r.U32();
    uint32_t descriptor = r.U32();
    EXPECT_EQ(r.Bytes(12), std::string(12, '\0')) << n;
    // Numbers that were skipped still take a full 20-byte record, with entry 0 meaning absent.
    if (n == 0 || n == 2) {
      EXPECT_EQ(entry, 0u) << "absent function " << n;
    }
    if (n == 3) {
      EXPECT_EQ(entry, function3);
      EXPECT_EQ(descriptor, choice);
    }
    if (n == 1) {
      EXPECT_EQ(descriptor, caption);
    }
    if (n == 4) {
      EXPECT_EQ(U32At(data, descriptor), 0u);
      EXPECT_EQ(CString(data, U32At(data, descriptor + 20)), "");
    }
  }
  ASSERT_EQ(r.U32(), 3u);  // events 0 to 2
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), event2);
  uint32_t codeCount = r.U32();
  ASSERT_EQ(codeCount, b.CodeSize());
  std::string code = r.Bytes(codeCount);
  EXPECT_EQ(r.left(), 0u) << "nothing after the code";
  EXPECT_FALSE(r.overrun());
  EXPECT_EQ(static_cast<uint8_t>(code[state1]), 0xC2);
  // Both operands are zero for different reasons: the push holds the offset of "hello", which is 0
  // as the first data, and the call's displacement waits for linking.
  EXPECT_EQ(code.substr(function3, 11), std::string("\x68\x00\x00\x00\x00\xE8\x00\x00\x00\x00\xC2", 11));
  EXPECT_EQ(U32At(code, function3 + 1), hello) << "the data offset, relocated at load";
}

TEST(EcoBuilder, EmptyProgramHasOnlyCountsAndAFirstFunctionIsNeverAtZero) {
  CEcoBuilder empty;
  std::string file;
  ASSERT_TRUE(empty.Build(&file));
  // Magic, version and frame size take 12 bytes. The seven counts are those of data, relocations,
  // links, states, functions, events and code.
  EXPECT_EQ(file.size(), 12u + 7 * 4);

  CEcoBuilder b;
  b.BeginFunction(0);
  b.Ret(4);
  ASSERT_TRUE(b.Build(&file)) << b.error();
  // Entry 0 means an absent function, so a function begun in empty code is moved to offset 1 by an
  // int3 byte. States need no such byte, since 0 is valid for them.
  EXPECT_EQ(b.Code()[0], 0xCC);
  Reader r(file);
  r.Bytes(12);
  // Reads the data count and skips that many bytes, which leaves the reader at the relocation
  // count.
  r.Bytes(r.U32());
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 0u);
  ASSERT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U32(), 1u) << "entry after the int3 byte";
}

TEST(EcoBuilder, RawEntriesAndTablesAreWrittenAsGiven) {
  CEcoBuilder b;
  b.SetFrameSize(4);
  b.Emit(kX86Nop);
  b.SetFunction(2, 0, 0x7777, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  // The code is a single nop, yet offset 999 is accepted: raw entries are written without a check
  // against the code or data size.
  b.SetState(0, 999);
  b.AddLink(0xFFFFFFFD, 904);
  b.AddRelocation(3);
  std::string file;
  ASSERT_TRUE(b.Build(&file)) << b.error();
  Reader r(file);
  r.Bytes(8);
  EXPECT_EQ(r.U32(), 4u);
  EXPECT_EQ(r.U32(), 0u);
  ASSERT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U32(), 3u);
  ASSERT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U32(), 0xFFFFFFFDu);
  EXPECT_EQ(r.U32(), 904u);
  ASSERT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U32(), 999u);
  ASSERT_EQ(r.U32(), 3u);
  // Passes over the 20-byte records of functions 0 and 1, which exist because function 2 was set.
  r.Bytes(40);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 0x7777u);
  EXPECT_EQ(r.Bytes(12), "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C");
}

// Values that fit a signed byte keep the short push and jmp. 200 does not fit, so it must take
// four bytes and no 0x66 prefix, which would make the operation 16-bit.
TEST(EcoBuilder, ImmediatesThatWouldPickSixteenBitFormsArePassedAsThirtyTwoBit) {
  struct Case {
    const char* what;
    int32_t code;
    Op a;
    const char* bytes;
  } cases[] = {
      {"push 200", kX86Push, Op::Imm(200), "68 C8 00 00 00"},
      {"push 1 stays short", kX86Push, Op::Imm(1), "6A 01"},
      {"call 5", kX86Call, Op::Imm(5), "E8 05 00 00 00"},
      {"jmp 200", kX86Jmp, Op::Imm(200), "E9 C8 00 00 00"},
      {"jmp 5 stays short", kX86Jmp, Op::Imm(5), "EB 05"},
      {"jl 200", X86Code(kX86GroupJcc, kX86CondL), Op::Imm(200), "0F 8C C8 00 00 00"},
      {"jl -200", X86Code(kX86GroupJcc, kX86CondL), Op::Imm(-200), "0F 8C 38 FF FF FF"},
  };
  for (const Case& c : cases) {
    CEcoBuilder b;
    int n = b.Emit(c.code, c.a);
    // The builder is new for each case, so the returned length must equal the whole code size.
    EXPECT_EQ(n, static_cast<int>(b.CodeSize())) << c.what;
    EXPECT_EQ(vt_test::HexBytes(b.Code(), b.CodeSize()), c.bytes) << c.what;
    EXPECT_TRUE(b.ok()) << c.what << ": " << b.error();
  }
  CEcoBuilder b;  // a real 16-bit operation keeps its prefix
  // Prefix, one opcode byte and a two-byte immediate make 4.
  EXPECT_EQ(b.Emit(kX86Add, Op::Reg(kX86Ax), Op::Imm(1000)), 4);
  EXPECT_TRUE(b.ok());
}

// Answers how many argument words a native takes; -1 stands for a number that does not exist.
int32_t TwoWordNatives(int32_t native) { return native < 904 ? 2 : -1; }

TEST(EcoBuilder, RefusesWrongFormsAndBrokenPrograms) {
  struct Case {
    const char* what;
    std::function<void(CEcoBuilder&)> build;
  } cases[] = {
      {"enter", [](CEcoBuilder& b) { b.Emit(X86Code(kX86GroupEnter, 0), Op::Imm(8), Op::Imm(0)); }},
      {"jcxz", [](CEcoBuilder& b) { b.Emit(X86Code(kX86GroupJcxz, 0), Op::Imm(2)); }},
      {"old cmpxchg", [](CEcoBuilder& b) { b.Emit(X86Code(kX86GroupExchangeAdd, 0), Op::Reg(kX86Eax), Op::Reg(kX86Ecx)); }},
      {"umov", [](CEcoBuilder& b) { b.Emit(X86Code(kX86GroupUmov, 0), Op::Reg(kX86Eax), Op::Reg(kX86Ecx)); }},
      {"int 4", [](CEcoBuilder& b) { b.Emit(kX86Int, Op::Imm(4)); }},
      {"16-bit call target", [](CEcoBuilder& b) { b.Emit(kX86Call, Op::Mem(kX86Ebx, 0, 2)); }},
      {"16-bit jump target", [](CEcoBuilder& b) { b.Emit(kX86Jmp, Op::Reg(kX86Ax)); }},
      {"not encodable", [](CEcoBuilder& b) { b.Emit(kX86Mov, Op::Reg(kX86Ecx), Op::Absolute(0x1000)); }},
      {"label not bound", [](CEcoBuilder& b) { b.Jump(b.NewLabel()); }},
      {"label bound twice",
       [](CEcoBuilder& b) {
         int32_t l = b.NewLabel();
         b.Bind(l);
         b.Bind(l);
       }},
      {"state without code", [](CEcoBuilder& b) { b.BeginState(1); }},
      {"native arity", [](CEcoBuilder& b) { b.CallNative(5, 1); }},
      {"no such native", [](CEcoBuilder& b) { b.CallNative(904, 2); }},
      {"data address past the data", [](CEcoBuilder& b) { b.PushDataAddress(0); }},
      {"data address into a byte register", [](CEcoBuilder& b) {
         // With a string present, offset 0 is valid data, so the refusal must come from the 8-bit
         // register.
         b.AddString("x");
         b.LoadDataAddress(kX86Al, 0);
       }},
      {"descriptor outside the data", [](CEcoBuilder& b) { b.BeginFunction(3, 4); }},
      {"negative entry number", [](CEcoBuilder& b) { b.BeginEvent(-1); }},
      {"string with a zero byte", [](CEcoBuilder& b) { b.AddString(std::string_view("a\0b", 3)); }},
  };
  for (const Case& c : cases) {
    // The arity function is passed in so that CallNative can be refused for a wrong count or an
    // unknown native.
    CEcoBuilder b(TwoWordNatives);
    c.build(b);
    // Build must leave its output alone on failure, and the marker text would show a partial
    // write.
    std::string file = "untouched";
    EXPECT_FALSE(b.Build(&file)) << c.what;
    EXPECT_FALSE(b.error().empty()) << c.what;
    EXPECT_EQ(file, "untouched") << c.what;
    EXPECT_EQ(b.Emit(kX86Nop), 0) << c.what << ": a failed builder emits nothing more";
  }
  // The matching count of 2 is accepted, so the arity case above fails for its count alone.
  CEcoBuilder checked(TwoWordNatives);
  checked.CallNative(5, 2);
  EXPECT_TRUE(checked.ok()) << checked.error();
}

TEST(EcoBuilder, WrittenFileEqualsTheBuiltBytes) {
  vt_test::TempFolder dir;
  CEcoBuilder b;
  b.BeginState(0);
  b.Ret(4);
  std::string built;
  ASSERT_TRUE(b.Build(&built));
  ASSERT_TRUE(b.WriteFile(dir.Native("a.eco")));
  EXPECT_EQ(dir.ReadFile("a.eco"), built);
  // WriteFile does not create missing folders, whereas WriteEcoPrograms makes those in a program's
  // path.
  EXPECT_FALSE(b.WriteFile(dir.Native("missing/a.eco")));
}

bool BuildIdle(CEcoBuilder& b) {
  b.BeginState(0);
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Imm(10));
  b.Ret(4);
  return true;
}

// Returns true with a label still open, so the failure has to be found when the program is built.
bool BuildBroken(CEcoBuilder& b) {
  b.Jump(b.NewLabel());
  return true;
}

TEST(EcoBuilder, ProgramTablesAreWrittenBelowAFolder) {
  vt_test::TempFolder dir;
  CEcoProgram good[] = {{"Scripts/Units/A.eco", BuildIdle}, {"Scripts/B.eco", BuildIdle}};
  std::string error;
  ASSERT_TRUE(WriteEcoPrograms(dir.native(), good, 2, nullptr, &error)) << error;
  EXPECT_EQ(dir.ReadFile("Scripts/Units/A.eco").substr(0, 4), std::string("ECO\0", 4));
  EXPECT_TRUE(dir.Exists("Scripts/B.eco"));

  // The broken program comes first, to show that the sound one after it is not written either.
  CEcoProgram bad[] = {{"C.eco", BuildBroken}, {"D.eco", BuildIdle}};
  EXPECT_FALSE(WriteEcoPrograms(dir.native(), bad, 2, nullptr, &error));
  EXPECT_NE(error.find("C.eco"), std::string::npos) << error;
  EXPECT_NE(error.find("not bound"), std::string::npos) << error;
  EXPECT_FALSE(dir.Exists("C.eco"));
  EXPECT_FALSE(dir.Exists("D.eco"));
}

}  // namespace
