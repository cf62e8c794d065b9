// Encoder of 32-bit x86 instructions, one per call, appended to a script code block.
#pragma once

#include <cstdint>

#include "script/script_code.h"

// Register codes: class (0x10 8-bit, 0x20 16-bit, 0x40 32-bit, 0x80 MMX) plus the number 0-7.
enum : int32_t {
  kX86Al = 0x10, kX86Cl, kX86Dl, kX86Bl, kX86Ah, kX86Ch, kX86Dh, kX86Bh,
  kX86Ax = 0x20, kX86Cx, kX86Dx, kX86Bx, kX86Sp, kX86Bp, kX86Si, kX86Di,
  kX86Eax = 0x40, kX86Ecx, kX86Edx, kX86Ebx, kX86Esp, kX86Ebp, kX86Esi, kX86Edi,
  kX86Mm0 = 0x80, kX86Mm1, kX86Mm2, kX86Mm3, kX86Mm4, kX86Mm5, kX86Mm6, kX86Mm7,
};

// Operand kinds.
enum : int32_t {
  kX86Register = 1,
  kX86Immediate = 2,         // may take a shorter form when the value fits
  kX86Address = 3,           // always written as 32 bits
  kX86Memory = 4,            // [base + index * scale + displacement]
  kX86MemoryDisp32 = 5,      // the same with a 32-bit displacement always
};

// Instruction code: group x 256 + member.
constexpr int32_t X86Code(int32_t group, int32_t member) { return group * 256 + member; }

enum : int32_t {
  kX86GroupSimple = 1,         // one-byte instructions, table by member
  kX86GroupSimple2 = 2,        // AAD, AAM, CLTS, INVD, WBINVD, EMMS
  kX86GroupArith = 3,          // ADD OR ADC SBB AND SUB XOR CMP
  kX86GroupArpl = 4,
  kX86GroupUnused5 = 5,
  kX86GroupRegRm = 6,          // LAR LSL BSF BSR LEA
  kX86GroupBitTest = 7,        // BT BTS BTR BTC
  kX86GroupExchangeAdd = 8,    // CMPXCHG (old opcode), XADD
  kX86GroupIncDec = 9,
  kX86GroupUnary = 10,         // NOT NEG MUL DIV IDIV
  kX86GroupEnter = 11,
  kX86GroupBswap = 12,
  kX86GroupImul = 13,
  kX86GroupIn = 14,
  kX86GroupOut = 15,
  kX86GroupInt = 16,
  kX86GroupJcc = 17,           // member = condition
  kX86GroupJcxz = 18,
  kX86GroupCall = 19,
  kX86GroupJmp = 20,
  kX86GroupLoop = 21,          // LOOPNE LOOPE LOOP
  kX86GroupMov = 22,
  kX86GroupMovExtend = 23,     // MOVZX MOVSX
  kX86GroupPop = 24,
  kX86GroupPush = 25,
  kX86GroupShift = 26,         // ROL ROR RCL RCR SHL SHR SAR
  kX86GroupRet = 27,           // RET, RETF
  kX86GroupSetcc = 28,         // member = condition
  kX86GroupShiftDouble = 29,   // SHLD SHRD
  kX86GroupTest = 30,
  kX86GroupXchg = 31,
  kX86GroupUmov = 32,
  kX86GroupCmovcc = 33,        // member = condition
  kX86GroupMmxPack = 34,       // 0F 60 + member
  kX86GroupMmx = 35,           // 0F op, table by member
  kX86GroupMovq = 36,
  kX86GroupMovd = 37,
  kX86GroupMmxShift = 38,
  kX86GroupCount = 39,
};

// Conditions, the members of the Jcc, SETcc and CMOVcc groups.
enum : int32_t {
  kX86CondO, kX86CondNo, kX86CondB, kX86CondAe, kX86CondE, kX86CondNe, kX86CondBe, kX86CondA,
  kX86CondS, kX86CondNs, kX86CondP, kX86CondNp, kX86CondL, kX86CondGe, kX86CondLe, kX86CondG,
};

// Codes the builders use by name.
enum : int32_t {
  kX86Add = X86Code(kX86GroupArith, 0),
  kX86Or = X86Code(kX86GroupArith, 1),
  kX86Adc = X86Code(kX86GroupArith, 2),
  kX86Sbb = X86Code(kX86GroupArith, 3),
  kX86And = X86Code(kX86GroupArith, 4),
  kX86Sub = X86Code(kX86GroupArith, 5),
  kX86Xor = X86Code(kX86GroupArith, 6),
  kX86Cmp = X86Code(kX86GroupArith, 7),
  kX86Lea = X86Code(kX86GroupRegRm, 4),
  kX86Inc = X86Code(kX86GroupIncDec, 0),
  kX86Dec = X86Code(kX86GroupIncDec, 1),
  kX86Not = X86Code(kX86GroupUnary, 0),
  kX86Neg = X86Code(kX86GroupUnary, 1),
  kX86Mul = X86Code(kX86GroupUnary, 2),
  kX86Div = X86Code(kX86GroupUnary, 3),
  kX86Idiv = X86Code(kX86GroupUnary, 4),
  kX86Imul = X86Code(kX86GroupImul, 0),
  kX86Int = X86Code(kX86GroupInt, 0),
  kX86Call = X86Code(kX86GroupCall, 0),
  kX86Jmp = X86Code(kX86GroupJmp, 0),
  kX86Mov = X86Code(kX86GroupMov, 0),
  kX86Movzx = X86Code(kX86GroupMovExtend, 0),
  kX86Movsx = X86Code(kX86GroupMovExtend, 1),
  kX86Pop = X86Code(kX86GroupPop, 0),
  kX86Push = X86Code(kX86GroupPush, 0),
  kX86Rol = X86Code(kX86GroupShift, 0),
  kX86Ror = X86Code(kX86GroupShift, 1),
  kX86Shl = X86Code(kX86GroupShift, 4),
  kX86Shr = X86Code(kX86GroupShift, 5),
  kX86Sar = X86Code(kX86GroupShift, 6),
  kX86Ret = X86Code(kX86GroupRet, 0),
  kX86Test = X86Code(kX86GroupTest, 0),
  kX86Xchg = X86Code(kX86GroupXchg, 0),
  kX86Nop = X86Code(kX86GroupSimple, 11),
  kX86Cdq = X86Code(kX86GroupSimple, 14),
  kX86Leave = X86Code(kX86GroupSimple, 38),
  kX86Cld = X86Code(kX86GroupSimple, 52),
};

class CX86Emitter;

// One operand of an instruction.
struct CX86Operand {
  int32_t kind = 0;
  int32_t reg = 0;    // register (kind 1) or base register (kinds 4, 5; 0 = none)
  int32_t index = 0;  // index register, 0 = none
  int32_t scale = 1;  // 1, 2, 4 or 8
  int32_t value = 0;  // immediate or displacement
  int32_t size = 0;   // bytes: 1, 2, 4 or 8

  static CX86Operand Reg(int32_t code);
  static CX86Operand Imm(int32_t value) { return {kX86Immediate, 0, 0, 1, value, 4}; }
  static CX86Operand Addr(int32_t value) { return {kX86Address, 0, 0, 1, value, 4}; }
  static CX86Operand Mem(int32_t base, int32_t disp, int32_t size = 4) {
    return {kX86Memory, base, 0, 1, disp, size};
  }
  static CX86Operand Mem32(int32_t base, int32_t disp, int32_t size = 4) {
    return {kX86MemoryDisp32, base, 0, 1, disp, size};
  }
  static CX86Operand MemIndex(int32_t base, int32_t index, int32_t scale, int32_t disp, int32_t size = 4) {
    return {kX86Memory, base, index, scale, disp, size};
  }
  static CX86Operand Absolute(int32_t address, int32_t size = 4) { return {kX86Memory, 0, 0, 1, address, size}; }

  // Appends the ModRM byte, with SIB byte and displacement, for this operand in the r/m
  // position and regField in the reg field. Returns the bytes appended, 0 when not encodable
  // (nothing appended, and the emitter fails the instruction).
  int EncodeRm(CX86Emitter& emitter, int32_t regField) const;
};

class CX86Emitter {
 public:
  explicit CX86Emitter(CScriptCode& target) : m_code(target) {}

  // Appends one instruction; returns its length, or 0 when the code and operands have no
  // encoding (then nothing is appended).
  int Emit(int32_t code);
  int Emit(int32_t code, const CX86Operand& a);
  int Emit(int32_t code, const CX86Operand& a, const CX86Operand& b);
  int Emit(int32_t code, const CX86Operand& a, const CX86Operand& b, const CX86Operand& c);

  // Building blocks of the handlers; each returns the bytes it appended.
  int Byte(int32_t value);
  int Word(int32_t value);   // 16-bit, little-endian
  int Dword(int32_t value);  // 32-bit, little-endian
  int Imm(int32_t value, int32_t bytes);  // 0, 1, 2 or 4 bytes of the value
  int SizePrefix(bool wanted) { return wanted ? Byte(0x66) : 0; }
  int OpImm(bool prefix, int32_t opcode, int32_t imm, int32_t immBytes);
  int OpRm(bool prefix, int32_t opcode, const CX86Operand& rm, int32_t regField);
  int OpRmImm(bool prefix, int32_t opcode, const CX86Operand& rm, int32_t regField, int32_t imm,
              int32_t immBytes);
  int Op0F(bool prefix, int32_t opcode);
  int Op0FRm(bool prefix, int32_t opcode, const CX86Operand& rm, int32_t regField);

  // Marks the instruction under way as not encodable.
  void Fail() { m_failed = true; }

 private:
  template <typename Call>
  int Run(Call call);

  CScriptCode& m_code;
  bool m_failed = false;
};
