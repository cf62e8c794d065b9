// Encodings of the x86 emitter: every group, every addressing form and the refusals.
#include "script/x86_emitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/hex.h"

namespace {

using Op = CX86Operand;

// Operands are given in the order the instruction is written, destination first.
Op R(int32_t code) { return Op::Reg(code); }
// For a plain number the emitter picks the encoding by value, so the same instruction can come out
// in different lengths.
Op I(int32_t v) { return Op::Imm(v); }
Op A(int32_t v) { return Op::Addr(v); }
// The size is the operand's width in bytes and decides between the byte, 16-bit and 32-bit
// opcodes. The displacement takes no byte, one byte or four, by its value.
Op M(int32_t base, int32_t disp = 0, int32_t size = 4) { return Op::Mem(base, disp, size); }
// Keeps four displacement bytes even for 0, so the instruction's length does not depend on the
// value.
Op M5(int32_t base, int32_t disp = 0, int32_t size = 4) { return Op::Mem32(base, disp, size); }
// The scale is the real factor 1, 2, 4 or 8, not its two-bit code; 3 is refused.
Op MI(int32_t base, int32_t index, int32_t scale, int32_t disp = 0, int32_t size = 4) {
  return Op::MemIndex(base, index, scale, disp, size);
}
// A bare address without a base register. Of the instructions tested here, only moves to or from
// AL, AX and EAX accept it.
Op Abs(int32_t address, int32_t size = 4) { return Op::Absolute(address, size); }

// Emit takes its operands as separate arguments, so the list is spread by its length. The default
// branch passes three, the most any row has; a fourth would be dropped silently.
int EmitOps(CX86Emitter& e, int32_t code, const std::vector<Op>& ops) {
  switch (ops.size()) {
    case 0: return e.Emit(code);
    case 1: return e.Emit(code, ops[0]);
    case 2: return e.Emit(code, ops[0], ops[1]);
    default: return e.Emit(code, ops[0], ops[1], ops[2]);
  }
}

// One row is one instruction. Bytes are in hex, in the order they lie in memory, so multi-byte
// values appear low byte first.
struct Case {
  const char* what;
  int32_t code;
  std::vector<Op> ops;
  const char* bytes;  // "" = not encodable
};

// Compares bytes and does not run them. Each row gets a fresh buffer, so a failure cannot shift
// the rows after it, and EXPECT reports all the wrong rows in one run. A refused row must leave
// the buffer empty and return 0.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    CScriptCode code;
    CX86Emitter e(code);
    int n = EmitOps(e, c.code, c.ops);
    std::string got = vt_test::HexBytes(code.code.GetData(), code.code.GetSize());
    EXPECT_EQ(got, c.bytes) << c.what;
    // Checked apart from the bytes, because callers use the result both as the length and as the
    // sign of success.
    EXPECT_EQ(n, code.code.GetSize()) << c.what << ": the result is the length appended";
  }
}

// Builds a code from its group and member for instructions that are written by number here. Where
// a row's title states a member count, the number tested is the first one past the end.
constexpr int32_t G(int32_t group, int32_t member = 0) { return X86Code(group, member); }

// In [eax+ecx*8+16], the ModRM byte 4C says one displacement byte, register ECX and a SIB byte to
// follow. The SIB byte C8 means scale 8, index ECX and base EAX, and 10 is the displacement. One
// byte holds -128 to 127, so -128 ends in 80 while 128 needs four bytes.
TEST(X86Emitter, AddressingForms) {
  // Two bases are special. EBP without a displacement would be read as a bare address, so a zero
  // byte is added, and ESP as a base always needs a SIB byte. ESP cannot be an index, because its
  // number there means that there is none. Of two registers, the first goes into the r/m field: 89
  // C8 stores ECX in EAX. The rolled-back rows fail only after a prefix or escape byte would have
  // been due.
  Check({
      {"mov eax, ecx: register in r/m", kX86Mov, {R(kX86Eax), R(kX86Ecx)}, "89 C8"},
      {"[eax]", kX86Mov, {R(kX86Ecx), M(kX86Eax)}, "8B 08"},
      {"[ebp] takes a zero byte", kX86Mov, {R(kX86Ecx), M(kX86Ebp)}, "8B 4D 00"},
      {"[eax+8]", kX86Mov, {R(kX86Ecx), M(kX86Eax, 8)}, "8B 48 08"},
      {"[eax-128]", kX86Mov, {R(kX86Ecx), M(kX86Eax, -128)}, "8B 48 80"},
      {"[eax+128]", kX86Mov, {R(kX86Ecx), M(kX86Eax, 128)}, "8B 88 80 00 00 00"},
      {"[eax+8] fixed 32-bit", kX86Mov, {R(kX86Ecx), M5(kX86Eax, 8)}, "8B 88 08 00 00 00"},
      {"[eax] fixed 32-bit", kX86Mov, {R(kX86Ecx), M5(kX86Eax, 0)}, "8B 88 00 00 00 00"},
      {"[esp]", kX86Mov, {R(kX86Ecx), M(kX86Esp)}, "8B 0C 24"},
      {"[esp+8]", kX86Mov, {R(kX86Ecx), M(kX86Esp, 8)}, "8B 4C 24 08"},
      {"[esp+1000]", kX86Mov, {R(kX86Ecx), M(kX86Esp, 1000)}, "8B 8C 24 E8 03 00 00"},
      {"[esp] fixed 32-bit", kX86Mov, {R(kX86Ecx), M5(kX86Esp)}, "8B 8C 24 00 00 00 00"},
      {"[eax+ebx*4]", kX86Mov, {R(kX86Ecx), MI(kX86Eax, kX86Ebx, 4)}, "8B 0C 98"},
      {"[ebp+esi]", kX86Mov, {R(kX86Ecx), MI(kX86Ebp, kX86Esi, 1)}, "8B 4C 35 00"},
      {"[eax+ecx*8+16]", kX86Mov, {R(kX86Ecx), MI(kX86Eax, kX86Ecx, 8, 16)}, "8B 4C C8 10"},
      {"[eax+ecx*2+1000]", kX86Mov, {R(kX86Ecx), MI(kX86Eax, kX86Ecx, 2, 1000)}, "8B 8C 48 E8 03 00 00"},
      {"[esp+eax*2]", kX86Mov, {R(kX86Ecx), MI(kX86Esp, kX86Eax, 2)}, "8B 0C 44"},
      {"[eax+ecx] fixed 32-bit", kX86Mov,
       {R(kX86Ecx), {kX86MemoryDisp32, kX86Eax, kX86Ecx, 1, 0, 4}}, "8B 8C 08 00 00 00 00"},
      // Refused whole: no prefix or opcode byte stays behind.
      {"no base", kX86Mov, {R(kX86Ecx), Abs(0x1000)}, ""},
      {"16-bit base", kX86Mov, {R(kX86Ecx), M(kX86Bx)}, ""},
      {"ESP as index", kX86Mov, {R(kX86Ecx), MI(kX86Eax, kX86Esp, 1)}, ""},
      {"scale 3", kX86Mov, {R(kX86Ecx), MI(kX86Eax, kX86Ebx, 3)}, ""},
      {"16-bit index", kX86Mov, {R(kX86Ecx), MI(kX86Eax, kX86Bx, 2)}, ""},
      {"16-bit prefix rolled back", kX86Mov, {R(kX86Cx), M(kX86Bx, 0, 2)}, ""},
      {"0F escape rolled back", kX86Imul, {R(kX86Ecx), MI(kX86Eax, kX86Esp, 1)}, ""},
      {"register of the wrong size", kX86Mov, {R(kX86Eax), {kX86Register, kX86Ecx, 0, 1, 0, 2}}, ""},
      {"register number 8", kX86Mov, {R(kX86Eax), {kX86Register, 0x48, 0, 1, 0, 4}}, ""},
      {"unknown kind", kX86Mov, {R(kX86Eax), {6, kX86Ecx, 0, 1, 0, 4}}, ""},
  });
}

// The code is 32-bit, so the 16-bit member of a pair is the same opcode behind a 66 prefix: CDQ is
// 99 and CWD is 66 99.
TEST(X86Emitter, OperandlessGroups) {
  // Numbers at the edges must be refused without reading past a table: the member after the last,
  // groups 0 and 39, and a negative code. A valid group that needs an operand, such as push, is
  // refused as well, while ret has a form of its own without one.
  Check({
      {"daa", G(1, 0), {}, "27"},
      {"pusha (16-bit)", G(1, 4), {}, "66 60"},
      {"pushad", G(1, 5), {}, "60"},
      {"nop", kX86Nop, {}, "90"},
      {"cdq", kX86Cdq, {}, "99"},
      {"cwd", G(1, 15), {}, "66 99"},
      {"stosw", G(1, 29), {}, "66 AB"},
      {"stosd", G(1, 30), {}, "AB"},
      {"leave", kX86Leave, {}, "C9"},
      {"hlt", G(1, 46), {}, "F4"},
      {"std", G(1, 53), {}, "FD"},
      {"group 1 has 54 members", G(1, 54), {}, ""},
      {"aad", G(2, 0), {}, "D5 0A"},
      {"aam", G(2, 1), {}, "D4 0A"},
      {"wbinvd", G(2, 4), {}, "0F 09"},
      {"emms", G(2, 5), {}, "0F 77"},
      {"group 2 has 6 members", G(2, 6), {}, ""},
      {"ret", kX86Ret, {}, "C3"},
      {"retf", G(27, 1), {}, "CB"},
      {"group 0", G(0, 0), {}, ""},
      {"group 39", G(39, 0), {}, ""},
      {"negative code", -1, {}, ""},
      {"group without an operandless form", kX86Push, {}, ""},
  });
}

// The operation is in bits 3 to 5 of the opcode or of the ModRM byte. For sub ecx, 1000, E9 splits
// into 11 101 001: a register operand, operation 5, register ECX. There are eight operations, so
// member 8 is refused.
TEST(X86Emitter, ArithmeticGroup) {
  // The accumulator form is tried first, even where it is longer: add eax, 1 takes 05 with four
  // immediate bytes, while add ecx, 1 takes 83 with one. Form 83 sign-extends its byte, so it
  // serves -128 to 127, and -1 becomes FF; 1000 needs the full field. An immediate for a byte
  // operand has the same signed range, which is why 200 does not fit AL.
  Check({
      {"add eax, 1: accumulator first", kX86Add, {R(kX86Eax), I(1)}, "05 01 00 00 00"},
      {"add ecx, 1", kX86Add, {R(kX86Ecx), I(1)}, "83 C1 01"},
      {"or al, 5", kX86Or, {R(kX86Al), I(5)}, "0C 05"},
      {"adc ax, 1000", kX86Adc, {R(kX86Ax), I(1000)}, "66 15 E8 03"},
      {"add ax, 1", kX86Add, {R(kX86Ax), I(1)}, "66 05 01 00"},
      {"sub ecx, 1000", kX86Sub, {R(kX86Ecx), I(1000)}, "81 E9 E8 03 00 00"},
      {"add ecx, address", kX86Add, {R(kX86Ecx), A(5)}, "81 C1 05 00 00 00"},
      {"add eax, address", kX86Add, {R(kX86Eax), A(5)}, "05 05 00 00 00"},
      {"cmp byte [ebx], 5", kX86Cmp, {M(kX86Ebx, 0, 1), I(5)}, "80 3B 05"},
      {"and word [ebx], 5", kX86And, {M(kX86Ebx, 0, 2), I(5)}, "66 83 23 05"},
      {"xor word [ebx], 1000", kX86Xor, {M(kX86Ebx, 0, 2), I(1000)}, "66 81 33 E8 03"},
      {"sbb dword [ebx+4], -1", kX86Sbb, {M(kX86Ebx, 4), I(-1)}, "83 5B 04 FF"},
      {"add bl, cl", kX86Add, {R(kX86Bl), R(kX86Cl)}, "00 CB"},
      {"sub cx, dx", kX86Sub, {R(kX86Cx), R(kX86Dx)}, "66 29 D1"},
      {"add [ebx], ecx", kX86Add, {M(kX86Ebx), R(kX86Ecx)}, "01 0B"},
      {"sbb cl, [ebx]", kX86Sbb, {R(kX86Cl), M(kX86Ebx, 0, 1)}, "1A 0B"},
      {"or dx, [ebx]", kX86Or, {R(kX86Dx), M(kX86Ebx, 0, 2)}, "66 0B 13"},
      {"cmp ecx, [ebx]", kX86Cmp, {R(kX86Ecx), M(kX86Ebx)}, "3B 0B"},
      {"sizes differ", kX86Add, {R(kX86Eax), R(kX86Cx)}, ""},
      {"byte immediate out of range", kX86Add, {R(kX86Al), I(200)}, ""},
      {"address into a byte", kX86Add, {R(kX86Al), A(5)}, ""},
      {"member 8", G(3, 8), {R(kX86Eax), I(1)}, ""},
  });
}

// Some instructions put the register number into the opcode itself: inc eax is 40 and dec edi is
// 48 + 7, or 4F. Byte registers and memory have no such form and use FE or FF with a ModRM byte,
// as inc al shows.
TEST(X86Emitter, RegisterAndBitGroups) {
  // With two operands and a number, imul uses its destination as the source too, so ECX fills both
  // halves of C9 in 6B C9 05. The number takes one byte if it fits (5), else the operand's full
  // width: 1000 becomes E8 03 for CX, and 100000 becomes A0 86 01 00 for ECX. Enter writes its
  // size as a word and its level as a byte. The size is checked as a signed word, so 40000 is
  // refused although it would fit unsigned.
  Check({
      {"arpl [ebx], cx", G(4), {M(kX86Ebx, 0, 2), R(kX86Cx)}, "66 63 0B"},
      {"arpl with 32-bit operands", G(4), {R(kX86Eax), R(kX86Ecx)}, ""},
      {"group 5 encodes nothing", G(5, 0), {R(kX86Ax)}, ""},
      {"lar eax, ecx", G(6, 0), {R(kX86Eax), R(kX86Ecx)}, "0F 02 C1"},
      {"lsl cx, dx", G(6, 1), {R(kX86Cx), R(kX86Dx)}, "66 0F 03 CA"},
      {"bsf eax, [ebx]", G(6, 2), {R(kX86Eax), M(kX86Ebx)}, "0F BC 03"},
      {"bsr eax, ecx", G(6, 3), {R(kX86Eax), R(kX86Ecx)}, "0F BD C1"},
      {"lea eax, [ebx+8]", kX86Lea, {R(kX86Eax), M(kX86Ebx, 8)}, "8D 43 08"},
      {"lea ax, [ebx]", kX86Lea, {R(kX86Ax), M(kX86Ebx, 0, 2)}, "66 8D 03"},
      {"lea into a byte register", kX86Lea, {R(kX86Al), M(kX86Ebx, 0, 1)}, ""},
      {"bt dword [ebx], 3", G(7, 0), {M(kX86Ebx), I(3)}, "0F BA 23 03"},
      {"bts ax, 5", G(7, 1), {R(kX86Ax), I(5)}, "66 0F BA E8 05"},
      {"bt ecx, edx", G(7, 0), {R(kX86Ecx), R(kX86Edx)}, "0F A3 D1"},
      {"btc [ebx], cx", G(7, 3), {M(kX86Ebx, 0, 2), R(kX86Cx)}, "66 0F BB 0B"},
      {"xadd byte [ebx], cl", G(8, 1), {M(kX86Ebx, 0, 1), R(kX86Cl)}, "0F C0 0B"},
      {"xadd word [ebx], cx", G(8, 1), {M(kX86Ebx, 0, 2), R(kX86Cx)}, "66 0F C1 0B"},
      {"old cmpxchg bl, cl", G(8, 0), {R(kX86Bl), R(kX86Cl)}, "0F A6 CB"},
      {"old cmpxchg eax, ecx", G(8, 0), {R(kX86Eax), R(kX86Ecx)}, "0F A7 C8"},
      {"inc eax", kX86Inc, {R(kX86Eax)}, "40"},
      {"dec edi", kX86Dec, {R(kX86Edi)}, "4F"},
      {"inc cx", kX86Inc, {R(kX86Cx)}, "66 41"},
      {"inc al", kX86Inc, {R(kX86Al)}, "FE C0"},
      {"inc byte [ebx]", kX86Inc, {M(kX86Ebx, 0, 1)}, "FE 03"},
      {"dec word [ebx]", kX86Dec, {M(kX86Ebx, 0, 2)}, "66 FF 0B"},
      {"inc dword [ebx]", kX86Inc, {M(kX86Ebx)}, "FF 03"},
      {"not eax", kX86Not, {R(kX86Eax)}, "F7 D0"},
      {"neg byte [ebx]", kX86Neg, {M(kX86Ebx, 0, 1)}, "F6 1B"},
      {"mul ecx", kX86Mul, {R(kX86Ecx)}, "F7 E1"},
      {"div word [ebx]", kX86Div, {M(kX86Ebx, 0, 2)}, "66 F7 33"},
      {"idiv ecx", kX86Idiv, {R(kX86Ecx)}, "F7 F9"},
      {"enter 256, 2", G(11, 0), {I(256), I(2)}, "66 C8 00 01 02"},
      {"enter beyond 16 bits", G(11, 1), {I(40000), I(0)}, ""},
      {"bswap eax", G(12), {R(kX86Eax)}, "0F C8"},
      {"bswap edi", G(12), {R(kX86Edi)}, "0F CF"},
      {"bswap with two operands", G(12), {R(kX86Eax), R(kX86Ecx)}, ""},
      {"imul cl", kX86Imul, {R(kX86Cl)}, "F6 E9"},
      {"imul word [ebx]", kX86Imul, {M(kX86Ebx, 0, 2)}, "66 F7 2B"},
      {"imul ecx", kX86Imul, {R(kX86Ecx)}, "F7 E9"},
      {"imul ecx, [ebx]", kX86Imul, {R(kX86Ecx), M(kX86Ebx)}, "0F AF 0B"},
      {"imul cx, dx", kX86Imul, {R(kX86Cx), R(kX86Dx)}, "66 0F AF CA"},
      {"imul ecx, 5", kX86Imul, {R(kX86Ecx), I(5)}, "6B C9 05"},
      {"imul cx, 5", kX86Imul, {R(kX86Cx), I(5)}, "66 6B C9 05"},
      {"imul cx, 1000", kX86Imul, {R(kX86Cx), I(1000)}, "66 69 C9 E8 03"},
      {"imul ecx, 100000", kX86Imul, {R(kX86Ecx), I(100000)}, "69 C9 A0 86 01 00"},
      {"imul ecx, [ebx], 100000", kX86Imul, {R(kX86Ecx), M(kX86Ebx), I(100000)}, "69 0B A0 86 01 00"},
      {"imul eax, ecx, 5", kX86Imul, {R(kX86Eax), R(kX86Ecx), I(5)}, "6B C1 05"},
      {"imul ax, cx, 5", kX86Imul, {R(kX86Ax), R(kX86Cx), I(5)}, "66 6B C1 05"},
      {"imul ax, cx, 1000", kX86Imul, {R(kX86Ax), R(kX86Cx), I(1000)}, "66 69 C1 E8 03"},
  });
}

// Branch operands are displacements that go into the code as given, counted by the processor from
// the end of the instruction. The emitter does not subtract its own position, so jne -2 is simply
// 75 FE.
TEST(X86Emitter, PortsInterruptsAndBranches) {
  // A plain number takes the shortest form it fits: je 5 is two bytes, jl 200 gets a 16-bit field
  // behind a 66 prefix, and jg 100000 gets 32 bits. Call has no byte form, so even 5 takes 16
  // bits. An address gives the 32-bit field whatever its value. Loop has the byte form only, so
  // 200 is refused. Returning with 0 drops the operand and becomes the plain return. For sete the
  // operand is the finished ModRM byte: -64 is C0, which names AL.
  Check({
      {"in al, 5", G(14), {R(kX86Al), I(5)}, "E4 05"},
      {"in ax, 5", G(14), {R(kX86Ax), I(5)}, "66 E5 05"},
      {"in eax, 5", G(14), {R(kX86Eax), I(5)}, "E5 05"},
      {"in al, dx", G(14), {R(kX86Al), R(kX86Dx)}, "EC"},
      {"in ax, dx", G(14), {R(kX86Ax), R(kX86Dx)}, "66 ED"},
      {"in eax, dx", G(14), {R(kX86Eax), R(kX86Dx)}, "ED"},
      {"in eax, cx", G(14), {R(kX86Eax), R(kX86Cx)}, ""},
      {"out 5, al", G(15), {I(5), R(kX86Al)}, "E6 05"},
      {"out 5, ax", G(15), {I(5), R(kX86Ax)}, "66 E7 05"},
      {"out 5, eax", G(15), {I(5), R(kX86Eax)}, "E7 05"},
      {"out dx, al", G(15), {R(kX86Dx), R(kX86Al)}, "EE"},
      {"out dx, ax", G(15), {R(kX86Dx), R(kX86Ax)}, "66 EF"},
      {"out dx, eax", G(15), {R(kX86Dx), R(kX86Eax)}, "EF"},
      {"int 3", kX86Int, {I(3)}, "CC"},
      {"int 4 is written as into", kX86Int, {I(4)}, "CE"},
      {"int 0x21", kX86Int, {I(0x21)}, "CD 21"},
      {"int 200", kX86Int, {I(200)}, ""},
      {"je +5", G(17, kX86CondE), {I(5)}, "74 05"},
      {"jne -2", G(17, kX86CondNe), {I(-2)}, "75 FE"},
      {"jl 200: 16-bit form by value", G(17, kX86CondL), {I(200)}, "66 0F 8C C8 00"},
      {"jg 100000", G(17, kX86CondG), {I(100000)}, "0F 8F A0 86 01 00"},
      {"jl address 200", G(17, kX86CondL), {A(200)}, "0F 8C C8 00 00 00"},
      {"jcxz", G(18, 0), {I(5)}, "66 E3 05"},
      {"jecxz", G(18, 1), {I(5)}, "E3 05"},
      {"call 5: 16-bit form by value", kX86Call, {I(5)}, "66 E8 05 00"},
      {"call address 5", kX86Call, {A(5)}, "E8 05 00 00 00"},
      {"call 100000", kX86Call, {I(100000)}, "E8 A0 86 01 00"},
      {"call eax", kX86Call, {R(kX86Eax)}, "FF D0"},
      {"call [ebx]", kX86Call, {M(kX86Ebx)}, "FF 13"},
      {"call word [ebx]", kX86Call, {M(kX86Ebx, 0, 2)}, "66 FF 13"},
      {"jmp +5", kX86Jmp, {I(5)}, "EB 05"},
      {"jmp 200", kX86Jmp, {I(200)}, "66 E9 C8 00"},
      {"jmp address 0", kX86Jmp, {A(0)}, "E9 00 00 00 00"},
      {"jmp ecx", kX86Jmp, {R(kX86Ecx)}, "FF E1"},
      {"jmp [ebx]", kX86Jmp, {M(kX86Ebx)}, "FF 23"},
      {"loopne -5", G(21, 0), {I(-5)}, "E0 FB"},
      {"loope", G(21, 1), {I(-5)}, "E1 FB"},
      {"loop", G(21, 2), {I(-5)}, "E2 FB"},
      {"loop 200", G(21, 2), {I(200)}, ""},
      {"ret 0", kX86Ret, {I(0)}, "C3"},
      {"ret 8", kX86Ret, {I(8)}, "C2 08 00"},
      {"retf 4", G(27, 1), {I(4)}, "CA 04 00"},
      {"retf 0", G(27, 1), {I(0)}, "CB"},
      {"ret beyond 16 bits", kX86Ret, {I(70000)}, ""},
      {"sete (raw ModRM C0)", G(28, kX86CondE), {I(-64)}, "0F 94 C0"},
      {"setg", G(28, kX86CondG), {I(-64)}, "0F 9F C0"},
  });
}

// The opcodes A0 to A3 carry a bare address and work with the accumulator alone, so the same move
// with ECX is refused, as is storing a number at a bare address.
TEST(X86Emitter, MovesPushesAndShifts) {
  // Unlike arithmetic, mov has no sign-extended short form: 5 stored in a word is written as 05
  // 00. For movzx and movsx the second operand is raw: -63 is C1, which already names both
  // registers, and the first operand decides only about the 66 prefix. A raw value too big for a
  // byte, such as 200, switches to opcode B7 and is written as a word. A shift by 1 has its own
  // opcode without a count byte; other numbers add one, and a count in a register must be in CL.
  Check({
      {"mov al, [abs]", kX86Mov, {R(kX86Al), Abs(0x1000, 1)}, "A0 00 10 00 00"},
      {"mov ax, [abs]", kX86Mov, {R(kX86Ax), Abs(0x1000, 2)}, "66 A1 00 10 00 00"},
      {"mov eax, [abs]", kX86Mov, {R(kX86Eax), Abs(0x1000)}, "A1 00 10 00 00"},
      {"mov [abs], al", kX86Mov, {Abs(0x1000, 1), R(kX86Al)}, "A2 00 10 00 00"},
      {"mov [abs], ax", kX86Mov, {Abs(0x1000, 2), R(kX86Ax)}, "66 A3 00 10 00 00"},
      {"mov [abs], eax", kX86Mov, {Abs(0x1000), R(kX86Eax)}, "A3 00 10 00 00"},
      {"mov cl, 5", kX86Mov, {R(kX86Cl), I(5)}, "B1 05"},
      {"mov ax, 1", kX86Mov, {R(kX86Ax), I(1)}, "66 B8 01 00"},
      {"mov edx, 100000", kX86Mov, {R(kX86Edx), I(100000)}, "BA A0 86 01 00"},
      {"mov ecx, address", kX86Mov, {R(kX86Ecx), A(0x1234)}, "B9 34 12 00 00"},
      {"mov byte [ebx], 5", kX86Mov, {M(kX86Ebx, 0, 1), I(5)}, "C6 03 05"},
      {"mov word [ebx], 5", kX86Mov, {M(kX86Ebx, 0, 2), I(5)}, "66 C7 03 05 00"},
      {"mov dword [eax], 1", kX86Mov, {M(kX86Eax), I(1)}, "C7 00 01 00 00 00"},
      {"mov [ebx], cl", kX86Mov, {M(kX86Ebx, 0, 1), R(kX86Cl)}, "88 0B"},
      {"mov [ebx], cx", kX86Mov, {M(kX86Ebx, 0, 2), R(kX86Cx)}, "66 89 0B"},
      {"mov [ebx+16], esp", kX86Mov, {M(kX86Ebx, 16), R(kX86Esp)}, "89 63 10"},
      {"mov cl, [ebx]", kX86Mov, {R(kX86Cl), M(kX86Ebx, 0, 1)}, "8A 0B"},
      {"mov cx, [ebx]", kX86Mov, {R(kX86Cx), M(kX86Ebx, 0, 2)}, "66 8B 0B"},
      {"mov eax, [ebx-12]", kX86Mov, {R(kX86Eax), M(kX86Ebx, -12)}, "8B 43 F4"},
      {"mov ecx, [abs]: only the accumulator forms", kX86Mov, {R(kX86Ecx), Abs(0x1000)}, ""},
      {"mov [abs], 1", kX86Mov, {Abs(0x1000), I(1)}, ""},
      {"mov al, 200", kX86Mov, {R(kX86Al), I(200)}, ""},
      {"movzx eax, cl (raw ModRM)", kX86Movzx, {R(kX86Eax), I(-63)}, "0F B6 C1"},
      {"movzx ax, cl", kX86Movzx, {R(kX86Ax), I(-63)}, "66 0F B6 C1"},
      {"movzx, word raw value", kX86Movzx, {R(kX86Ecx), I(200)}, "0F B7 C8 00"},
      {"movsx eax, cl", kX86Movsx, {R(kX86Eax), I(-63)}, "0F BE C1"},
      {"pop eax", kX86Pop, {R(kX86Eax)}, "58"},
      {"pop cx", kX86Pop, {R(kX86Cx)}, "66 59"},
      {"pop [ebx]", kX86Pop, {M(kX86Ebx)}, ""},
      {"push ebx", kX86Push, {R(kX86Ebx)}, "53"},
      {"push cx", kX86Push, {R(kX86Cx)}, "66 51"},
      {"push 1", kX86Push, {I(1)}, "6A 01"},
      {"push 200: 16-bit form by value", kX86Push, {I(200)}, "66 68 C8 00"},
      {"push address 200", kX86Push, {A(200)}, "68 C8 00 00 00"},
      {"push 100000", kX86Push, {I(100000)}, "68 A0 86 01 00"},
      {"push [ebx]", kX86Push, {M(kX86Ebx)}, ""},
      {"shl eax, 1: no immediate byte", kX86Shl, {R(kX86Eax), I(1)}, "D1 E0"},
      {"shl eax, 2", kX86Shl, {R(kX86Eax), I(2)}, "C1 E0 02"},
      {"rol byte [ebx], 1", kX86Rol, {M(kX86Ebx, 0, 1), I(1)}, "D0 03"},
      {"ror cx, 1", kX86Ror, {R(kX86Cx), I(1)}, "66 D1 C9"},
      {"rcl bl, cl", G(26, 2), {R(kX86Bl), R(kX86Cl)}, "D2 D3"},
      {"rcr word [ebx], cl", G(26, 3), {M(kX86Ebx, 0, 2), R(kX86Cl)}, "66 D3 1B"},
      {"shr edx, cl", kX86Shr, {R(kX86Edx), R(kX86Cl)}, "D3 EA"},
      {"sar eax, 31", kX86Sar, {R(kX86Eax), I(31)}, "C1 F8 1F"},
      {"sar al, 3", kX86Sar, {R(kX86Al), I(3)}, "C0 F8 03"},
      {"shl ax, 4", kX86Shl, {R(kX86Ax), I(4)}, "66 C1 E0 04"},
      {"shift by dl", kX86Shl, {R(kX86Eax), R(kX86Dl)}, ""},
      {"group 26 has 7 members", G(26, 7), {R(kX86Eax), I(1)}, ""},
      {"shld eax, ecx, 4", G(29, 0), {R(kX86Eax), R(kX86Ecx), I(4)}, "0F A4 C8 04"},
      {"shrd word [ebx], cx, 4", G(29, 1), {M(kX86Ebx, 0, 2), R(kX86Cx), I(4)}, "66 0F AC 0B 04"},
      {"shld eax, ecx, cl", G(29, 0), {R(kX86Eax), R(kX86Ecx), R(kX86Cl)}, "0F A5 C8"},
      {"shrd ax, cx, cl", G(29, 1), {R(kX86Ax), R(kX86Cx), R(kX86Cl)}, "66 0F AD C8"},
  });
}

// Test and xchg give the same result with their operands swapped, so both orders share one
// encoding: test [ebx], cl and test cl, [ebx] are both 84 0B.
TEST(X86Emitter, TestExchangeAndConditionalMoves) {
  // Test has no sign-extended form either, so test ecx, 1 carries four immediate bytes. An
  // exchange with AX or EAX on either side takes the short form 90 plus the other register's
  // number, hence 91 for ECX; a pair without the accumulator needs 87 and a ModRM byte. A
  // conditional move adds its condition to 40: E is 4 and gives 44, L is 12 and gives 4C. It has
  // no byte form.
  Check({
      {"test al, 5", kX86Test, {R(kX86Al), I(5)}, "A8 05"},
      {"test ax, 1000", kX86Test, {R(kX86Ax), I(1000)}, "66 A9 E8 03"},
      {"test eax, 1", kX86Test, {R(kX86Eax), I(1)}, "A9 01 00 00 00"},
      {"test bl, 5", kX86Test, {R(kX86Bl), I(5)}, "F6 C3 05"},
      {"test word [ebx], 5", kX86Test, {M(kX86Ebx, 0, 2), I(5)}, "66 F7 03 05 00"},
      {"test ecx, 1", kX86Test, {R(kX86Ecx), I(1)}, "F7 C1 01 00 00 00"},
      {"test [ebx], cl", kX86Test, {M(kX86Ebx, 0, 1), R(kX86Cl)}, "84 0B"},
      {"test cx, dx", kX86Test, {R(kX86Cx), R(kX86Dx)}, "66 85 D1"},
      {"test ecx, edx", kX86Test, {R(kX86Ecx), R(kX86Edx)}, "85 D1"},
      {"test cl, [ebx]", kX86Test, {R(kX86Cl), M(kX86Ebx, 0, 1)}, "84 0B"},
      {"test ecx, [ebx]", kX86Test, {R(kX86Ecx), M(kX86Ebx)}, "85 0B"},
      {"xchg ax, cx", kX86Xchg, {R(kX86Ax), R(kX86Cx)}, "66 91"},
      {"xchg eax, ecx", kX86Xchg, {R(kX86Eax), R(kX86Ecx)}, "91"},
      {"xchg cx, ax", kX86Xchg, {R(kX86Cx), R(kX86Ax)}, "66 91"},
      {"xchg ecx, eax", kX86Xchg, {R(kX86Ecx), R(kX86Eax)}, "91"},
      {"xchg [ebx], cl", kX86Xchg, {M(kX86Ebx, 0, 1), R(kX86Cl)}, "86 0B"},
      {"xchg [ebx], cx", kX86Xchg, {M(kX86Ebx, 0, 2), R(kX86Cx)}, "66 87 0B"},
      {"xchg ecx, edx", kX86Xchg, {R(kX86Ecx), R(kX86Edx)}, "87 D1"},
      {"xchg cl, [ebx]", kX86Xchg, {R(kX86Cl), M(kX86Ebx, 0, 1)}, "86 0B"},
      {"xchg ecx, [ebx]", kX86Xchg, {R(kX86Ecx), M(kX86Ebx)}, "87 0B"},
      {"umov [ebx], cl", G(32), {M(kX86Ebx, 0, 1), R(kX86Cl)}, "0F 10 0B"},
      {"umov [ebx], cx", G(32), {M(kX86Ebx, 0, 2), R(kX86Cx)}, "66 0F 11 0B"},
      {"umov ecx, edx", G(32), {R(kX86Ecx), R(kX86Edx)}, "0F 11 D1"},
      {"umov cl, [ebx]", G(32), {R(kX86Cl), M(kX86Ebx, 0, 1)}, "0F 12 0B"},
      {"umov cx, [ebx]", G(32), {R(kX86Cx), M(kX86Ebx, 0, 2)}, "66 0F 13 0B"},
      {"umov ecx, [ebx]", G(32), {R(kX86Ecx), M(kX86Ebx)}, "0F 13 0B"},
      {"cmove eax, ecx", G(33, kX86CondE), {R(kX86Eax), R(kX86Ecx)}, "0F 44 C1"},
      {"cmovl cx, [ebx]", G(33, kX86CondL), {R(kX86Cx), M(kX86Ebx, 0, 2)}, "66 0F 4C 0B"},
      {"cmov into a byte", G(33, 0), {R(kX86Al), R(kX86Cl)}, ""},
  });
}

// In group 34 the opcode is 60 plus the member in the rows that encode, so member 11 gives 6B.
// Member 12 would give 6C, which is refused. Group 35 does not run on like that: its members 0 and
// 12 are 63 and D5.
TEST(X86Emitter, MmxGroups) {
  // MMX memory is declared with size 4 even for movq, which moves eight bytes; 8 is refused. In
  // movd the MMX register stays in the middle field in both directions and the opcode changes, 6E
  // for loading and 7E for storing. Shifts by a number use that field for the operation instead:
  // in 0F 71 D1 03, D1 is 11 010 001, operation 2 on MM1, and 03 is the count.
  Check({
      {"punpcklbw mm0, mm1", G(34, 0), {R(kX86Mm0), R(kX86Mm1)}, "0F 60 C1"},
      {"packuswb mm2, [ebx]", G(34, 7), {R(kX86Mm2), M(kX86Ebx)}, "0F 67 13"},
      {"packssdw mm0, mm1", G(34, 11), {R(kX86Mm0), R(kX86Mm1)}, "0F 6B C1"},
      {"0F 6C is no MMX instruction", G(34, 12), {R(kX86Mm0), R(kX86Mm1)}, ""},
      {"MMX memory must be of size 4", G(34, 0), {R(kX86Mm0), M(kX86Ebx, 0, 8)}, ""},
      {"packsswb mm0, mm1", G(35, 0), {R(kX86Mm0), R(kX86Mm1)}, "0F 63 C1"},
      {"pmullw mm0, mm1", G(35, 12), {R(kX86Mm0), R(kX86Mm1)}, "0F D5 C1"},
      {"pxor mm3, [ebx+4]", G(35, 25), {R(kX86Mm3), M(kX86Ebx, 4)}, "0F EF 5B 04"},
      {"paddd mm0, mm1", G(35, 32), {R(kX86Mm0), R(kX86Mm1)}, "0F FE C1"},
      {"group 35 has 33 members", G(35, 33), {R(kX86Mm0), R(kX86Mm1)}, ""},
      {"MMX op on a general register", G(35, 0), {R(kX86Eax), R(kX86Mm1)}, ""},
      {"movq mm0, mm1", G(36), {R(kX86Mm0), R(kX86Mm1)}, "0F 6F C1"},
      {"movq mm0, [ebx]", G(36), {R(kX86Mm0), M(kX86Ebx)}, "0F 6F 03"},
      {"movq [ebx], mm2", G(36), {M(kX86Ebx), R(kX86Mm2)}, "0F 7F 13"},
      {"movd mm0, eax", G(37), {R(kX86Mm0), R(kX86Eax)}, "0F 6E C0"},
      {"movd mm1, [ebx]", G(37), {R(kX86Mm1), M(kX86Ebx)}, "0F 6E 0B"},
      {"movd eax, mm1", G(37), {R(kX86Eax), R(kX86Mm1)}, "0F 7E C8"},
      {"movd [ebx], mm1", G(37), {M(kX86Ebx), R(kX86Mm1)}, "0F 7E 0B"},
      {"psrlw mm0, mm1", G(38, 0), {R(kX86Mm0), R(kX86Mm1)}, "0F D1 C1"},
      {"psllq mm0, [ebx]", G(38, 7), {R(kX86Mm0), M(kX86Ebx)}, "0F F3 03"},
      {"psrlw mm1, 3", G(38, 0), {R(kX86Mm1), I(3)}, "0F 71 D1 03"},
      {"psraw mm1, 3", G(38, 3), {R(kX86Mm1), I(3)}, "0F 71 E1 03"},
      {"pslld mm1, 3", G(38, 6), {R(kX86Mm1), I(3)}, "0F 72 F1 03"},
      {"psllq mm2, 8", G(38, 7), {R(kX86Mm2), I(8)}, "0F 73 F2 08"},
  });
}

// Refusals between two good instructions must return 0 and leave the bytes already in the buffer
// alone. The result is 53 followed directly by C2 04 00.
TEST(X86Emitter, RefusedInstructionLeavesEarlierCode) {
  CScriptCode code;
  CX86Emitter e(code);
  ASSERT_EQ(e.Emit(kX86Push, R(kX86Ebx)), 1);
  EXPECT_EQ(e.Emit(kX86Mov, R(kX86Ecx), Abs(0x1000)), 0);
  // This one needs a 66 prefix and a 0F escape, and its address cannot be encoded because ESP is
  // the index. The rollback must go back to the length before this instruction and not to an empty
  // buffer.
  EXPECT_EQ(e.Emit(kX86Imul, R(kX86Cx), MI(kX86Eax, kX86Esp, 1, 0, 2)), 0);
  ASSERT_EQ(e.Emit(kX86Ret, I(4)), 3);
  EXPECT_EQ(vt_test::HexBytes(code.code.GetData(), code.code.GetSize()), "53 C2 04 00");
}

// Code is built up byte by byte, so growing in large steps keeps the number of reallocations low.
TEST(X86Emitter, CodeGrowsInSteps) {
  CScriptCode code;
  CX86Emitter e(code);
  ASSERT_EQ(e.Emit(kX86Nop), 1);
  ASSERT_EQ(e.Emit(kX86Nop), 1);
  // The first byte gets a buffer of just its own size. The second finds no room and adds a whole
  // step, hence 1 plus the step.
  EXPECT_EQ(code.code.GetCapacity(), 1 + CScriptCode::kCodeGrowStep);
}

}  // namespace
