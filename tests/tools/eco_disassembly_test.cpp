// The builder's instructions disassembled by objdump: each one's length and mnemonic.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/ecobuilder/eco_builder.h"

namespace {

using Op = CX86Operand;

// Shorthands that keep the instruction table to one line per case. The size given to M is in bytes
// and is 4 unless the case is about an 8-bit or 16-bit operand.
Op R(int32_t code) { return Op::Reg(code); }
Op I(int32_t v) { return Op::Imm(v); }
Op M(int32_t base, int32_t disp = 0, int32_t size = 4) { return Op::Mem(base, disp, size); }

// Used both for what the builder reported and for what objdump read, so the two lists can be
// compared entry by entry.
struct Instruction {
  uint32_t offset;
  uint32_t length;
  std::string mnemonic;
};

// objdump's lines "   off:\tbytes\tmnemonic operands" as instructions.
std::vector<Instruction> Disassemble(const vt_test::TempFolder& dir, const uint8_t* code, uint32_t size) {
  dir.WriteFile("code.bin", std::string(reinterpret_cast<const char*>(code), size));
  // The file is bare code without headers, so format and processor have to be named, and -D is
  // needed to decode it all. A width of 16 bytes keeps any instruction on one line, since x86
  // allows at most 15; objdump's narrower default would split long ones and the extra lines would
  // spoil the parsing.
  std::string command = "objdump -D -b binary -m i386 -M intel --insn-width=16 " + dir.Native("code.bin") +
                        " > " + dir.Native("code.txt");
  // The function returns a value, so a fatal ASSERT cannot be used here. On failure it goes on and
  // the caller's count check stops the test.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<Instruction> out;
  std::istringstream text(dir.ReadFile("code.txt"));
  std::string line;
  while (std::getline(text, line)) {
    size_t tab1 = line.find('\t');
    // Without a first tab the search is not repeated, because adding 1 to npos would wrap round to
    // the start of the line.
    size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    // Instruction lines have two tabs and a colon before the first one; headings and blank lines
    // do not.
    if (tab2 == std::string::npos || line.find(':') > tab1) continue;
    Instruction in;
    // Offsets are printed in hexadecimal: "1a:" gives 26.
    in.offset = std::stoul(line.substr(0, line.find(':')), nullptr, 16);
    // The middle column holds the bytes as separate words, so counting words gives the length: "68
    // c8 00 00 00" is 5.
    std::istringstream bytes(line.substr(tab1 + 1, tab2 - tab1 - 1));
    std::string b;
    in.length = 0;
    while (bytes >> b) ++in.length;
    std::istringstream words(line.substr(tab2 + 1));
    // Only the first word is kept, so operands are not compared.
    words >> in.mnemonic;
    out.push_back(in);
  }
  return out;
}

// Each instruction is noted with its offset and length while it is emitted, then the whole code is
// disassembled once. As x86 instructions have no fixed length, one wrong encoding usually throws
// off those after it, so the first mismatch is the one to look at.
TEST(EcoDisassembly, LengthsAndMnemonicsMatchObjdump) {
  CEcoBuilder b;
  uint32_t text = b.AddString("key");
  std::vector<Instruction> expected;
  // Measures the code size before and after the emitter runs, which works for Emit as well as for
  // the label and native helpers. ASSERT_TRUE leaves just the lambda, so the test itself goes on
  // after a failure.
  auto record = [&](const char* mnemonic, auto emit) {
    uint32_t at = b.CodeSize();
    emit();
    ASSERT_TRUE(b.ok()) << mnemonic << ": " << b.error();
    expected.push_back({at, b.CodeSize() - at, mnemonic});
  };
  auto add = [&](const char* mnemonic, int32_t code, std::vector<Op> ops) {
    // Emit takes its operands as separate arguments, so the list is spread by its size; a size of
    // three or more uses the first three.
    record(mnemonic, [&] {
      switch (ops.size()) {
        case 0: b.Emit(code); break;
        case 1: b.Emit(code, ops[0]); break;
        case 2: b.Emit(code, ops[0], ops[1]); break;
        default: b.Emit(code, ops[0], ops[1], ops[2]); break;
      }
    });
  };
  int32_t top = b.NewLabel();
  int32_t helper = b.NewLabel();
  // Bound at offset 0, so the jumps to it at the end go backwards over the whole table.
  b.Bind(top);
  add("nop", kX86Nop, {});
  add("cdq", kX86Cdq, {});
  add("cwd", X86Code(kX86GroupSimple, 15), {});
  add("pusha", X86Code(kX86GroupSimple, 5), {});
  add("cld", kX86Cld, {});
  add("aad", X86Code(kX86GroupSimple2, 0), {});
  add("emms", X86Code(kX86GroupSimple2, 5), {});
  add("add", kX86Add, {R(kX86Eax), I(1)});
  add("add", kX86Add, {R(kX86Ecx), I(1)});
  add("sub", kX86Sub, {R(kX86Ecx), I(1000)});
  add("cmp", kX86Cmp, {M(kX86Ebx, 0, 1), I(5)});
  add("and", kX86And, {M(kX86Ebx, 0, 2), I(5)});
  add("xor", kX86Xor, {Op::MemIndex(kX86Ebx, kX86Ecx, 4, 8), R(kX86Edx)});
  add("sbb", kX86Sbb, {R(kX86Cl), M(kX86Ebx, 0, 1)});
  add("adc", kX86Adc, {R(kX86Ax), I(1000)});
  add("lea", kX86Lea, {R(kX86Eax), M(kX86Ebx, 8)});
  add("bsf", X86Code(kX86GroupRegRm, 2), {R(kX86Eax), R(kX86Ecx)});
  add("lar", X86Code(kX86GroupRegRm, 0), {R(kX86Eax), R(kX86Ecx)});
  add("bt", X86Code(kX86GroupBitTest, 0), {M(kX86Ebx), I(3)});
  add("bts", X86Code(kX86GroupBitTest, 1), {R(kX86Ecx), R(kX86Edx)});
  add("xadd", X86Code(kX86GroupExchangeAdd, 1), {M(kX86Ebx, 0, 1), R(kX86Cl)});
  add("inc", kX86Inc, {R(kX86Eax)});
  add("dec", kX86Dec, {R(kX86Cx)});
  add("inc", kX86Inc, {M(kX86Ebx, 0, 1)});
  add("not", kX86Not, {R(kX86Eax)});
  add("neg", kX86Neg, {R(kX86Ecx)});
  add("mul", kX86Mul, {R(kX86Ecx)});
  add("idiv", kX86Idiv, {M(kX86Ebx)});
  add("bswap", X86Code(kX86GroupBswap, 0), {R(kX86Eax)});
  add("imul", kX86Imul, {R(kX86Ecx)});
  add("imul", kX86Imul, {R(kX86Ecx), M(kX86Ebx)});
  add("imul", kX86Imul, {R(kX86Ecx), I(5)});
  add("imul", kX86Imul, {R(kX86Ecx), M(kX86Ebx), I(100000)});
  add("in", X86Code(kX86GroupIn, 0), {R(kX86Al), R(kX86Dx)});
  add("out", X86Code(kX86GroupOut, 0), {R(kX86Dx), R(kX86Eax)});
  add("int", kX86Int, {I(0x21)});
  // Interrupt 3 has its own one-byte instruction, which objdump prints as int3 and not as int with
  // an operand.
  add("int3", kX86Int, {I(3)});
  add("jne", X86Code(kX86GroupJcc, kX86CondNe), {I(5)});
  add("jl", X86Code(kX86GroupJcc, kX86CondL), {I(200)});
  add("jecxz", X86Code(kX86GroupJcxz, 1), {I(2)});
  add("call", kX86Call, {R(kX86Eax)});
  add("call", kX86Call, {M(kX86Ebx)});
  add("call", kX86Call, {I(5)});
  add("jmp", kX86Jmp, {R(kX86Ecx)});
  add("jmp", kX86Jmp, {I(300)});
  add("loop", X86Code(kX86GroupLoop, 2), {I(-2)});
  add("mov", kX86Mov, {R(kX86Al), Op::Absolute(0x1000, 1)});
  add("mov", kX86Mov, {Op::Absolute(0x1000), R(kX86Eax)});
  add("mov", kX86Mov, {R(kX86Cl), I(5)});
  add("mov", kX86Mov, {R(kX86Ax), I(1)});
  add("mov", kX86Mov, {R(kX86Edx), I(100000)});
  add("mov", kX86Mov, {M(kX86Eax), I(1)});
  // A four-byte displacement and a four-byte immediate after opcode, ModRM and SIB bytes make 11
  // bytes, a length that needs the wide objdump line.
  add("mov", kX86Mov, {M(kX86Esp, 1000), I(100000)});
  add("mov", kX86Mov, {M(kX86Ebx, 0, 2), R(kX86Cx)});
  // A base of esp can be encoded only with an SIB byte, so this is one byte longer than the same
  // load from ebx.
  add("mov", kX86Mov, {R(kX86Ecx), M(kX86Esp, 8)});
  add("mov", kX86Mov, {R(kX86Eax), M(kX86Ebx, -12)});
  // ModRM has no form for ebp without a displacement, so a zero displacement byte must be added.
  // Without it the processor would read an absolute address.
  add("mov", kX86Mov, {R(kX86Ecx), M(kX86Ebp)});
  add("mov", kX86Mov, {R(kX86Ecx), Op::MemIndex(kX86Esp, kX86Eax, 2, 0)});
  add("mov", kX86Mov, {R(kX86Ecx), Op::Mem32(kX86Eax, 8)});
  add("movzx", kX86Movzx, {R(kX86Eax), I(-63)});
  add("movsx", kX86Movsx, {R(kX86Eax), I(-63)});
  add("pop", kX86Pop, {R(kX86Ebx)});
  add("push", kX86Push, {R(kX86Ebx)});
  add("push", kX86Push, {R(kX86Cx)});
  add("push", kX86Push, {I(1)});
  add("push", kX86Push, {I(200)});
  // Shifts by 1 have an opcode of their own without an immediate, so this and the shift by 2 cover
  // two encodings.
  add("shl", kX86Shl, {R(kX86Eax), I(1)});
  add("shl", kX86Shl, {R(kX86Eax), I(2)});
  add("sar", kX86Sar, {R(kX86Al), I(3)});
  add("shr", kX86Shr, {R(kX86Edx), R(kX86Cl)});
  add("rol", kX86Rol, {M(kX86Ebx, 0, 2), I(1)});
  add("ret", kX86Ret, {});
  add("ret", kX86Ret, {I(8)});
  add("sete", X86Code(kX86GroupSetcc, kX86CondE), {I(-64)});
  add("shld", X86Code(kX86GroupShiftDouble, 0), {R(kX86Eax), R(kX86Ecx), I(4)});
  add("shrd", X86Code(kX86GroupShiftDouble, 1), {R(kX86Eax), R(kX86Ecx), R(kX86Cl)});
  add("test", kX86Test, {R(kX86Al), I(5)});
  add("test", kX86Test, {R(kX86Ecx), R(kX86Edx)});
  add("test", kX86Test, {R(kX86Ecx), I(1)});
  add("xchg", kX86Xchg, {R(kX86Eax), R(kX86Ecx)});
  add("xchg", kX86Xchg, {M(kX86Ebx, 0, 1), R(kX86Cl)});
  add("cmove", X86Code(kX86GroupCmovcc, kX86CondE), {R(kX86Eax), R(kX86Ecx)});
  add("punpcklbw", X86Code(kX86GroupMmxPack, 0), {R(kX86Mm0), R(kX86Mm1)});
  add("pxor", X86Code(kX86GroupMmx, 25), {R(kX86Mm0), R(kX86Mm1)});
  add("movq", X86Code(kX86GroupMovq, 0), {R(kX86Mm0), M(kX86Ebx)});
  add("movq", X86Code(kX86GroupMovq, 0), {M(kX86Ebx), R(kX86Mm1)});
  add("movd", X86Code(kX86GroupMovd, 0), {R(kX86Mm0), R(kX86Eax)});
  add("movd", X86Code(kX86GroupMovd, 0), {R(kX86Eax), R(kX86Mm0)});
  add("psrlw", X86Code(kX86GroupMmxShift, 0), {R(kX86Mm1), I(3)});
  add("psllq", X86Code(kX86GroupMmxShift, 7), {R(kX86Mm0), R(kX86Mm1)});
  // The builder's helpers are measured like the rest. Nothing is linked here, but an unfilled
  // operand changes neither length nor mnemonic.
  record("call", [&] { b.CallNative(12, 3); });
  record("push", [&] { b.PushDataAddress(text); });
  record("mov", [&] { b.LoadDataAddress(kX86Esi, text); });
  // The label is not bound yet, so this covers a forward reference that Bind resolves later.
  record("call", [&] { b.CallLabel(helper); });
  record("jge", [&] { b.JumpIf(kX86CondGe, top); });
  record("jmp", [&] { b.Jump(top); });
  b.Bind(helper);
  record("ret", [&] { b.Ret(0); });
  std::string file;
  // Build refuses unbound labels, so success also shows that both labels were resolved.
  ASSERT_TRUE(b.Build(&file)) << b.error();

  vt_test::TempFolder dir;
  std::vector<Instruction> got = Disassemble(dir, b.Code(), b.CodeSize());
  // Fatal, because the loop indexes both lists with one counter.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].offset, expected[i].offset) << i << " " << expected[i].mnemonic;
    EXPECT_EQ(got[i].length, expected[i].length) << i << " " << expected[i].mnemonic;
    EXPECT_EQ(got[i].mnemonic, expected[i].mnemonic) << i << " at " << expected[i].offset;
  }
}

}  // namespace
