// Table-driven encoding of x86 instructions: operand tests, ModRM/SIB encoding and one handler
// per instruction group and operand count.
#include "script/x86_emitter.h"

#include <array>

namespace {

using Op = CX86Operand;
using Handler0 = int (*)(CX86Emitter&, int32_t);
using Handler1 = int (*)(CX86Emitter&, int32_t, const Op&);
using Handler2 = int (*)(CX86Emitter&, int32_t, const Op&, const Op&);
using Handler3 = int (*)(CX86Emitter&, int32_t, const Op&, const Op&, const Op&);

// Register class of an operand size, 0 for other sizes.
constexpr int32_t ClassOfSize(int32_t size) {
  switch (size) {
    case 1: return 0x10;
    case 2: return 0x20;
    case 4: return 0x40;
    case 8: return 0x80;
    default: return 0;
  }
}

// Numbers 8-15 of a class do not reach the encoding, so they are no registers.
bool IsRegisterOfClass(int32_t code, int32_t cls) { return cls != 0 && code >= cls && code < cls + 8; }
bool IsReg32(int32_t code) { return IsRegisterOfClass(code, 0x40); }

int32_t ScaleBits(int32_t scale) {
  switch (scale) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return -1;
  }
}

bool Fits8(int32_t v) { return v >= -128 && v <= 127; }
bool Fits16(int32_t v) { return v >= -32768 && v <= 32767; }

bool IsReg(const Op& o, int32_t w) {
  return o.kind == kX86Register && o.size == w && IsRegisterOfClass(o.reg, ClassOfSize(w));
}
bool IsMem(const Op& o, int32_t w) { return (o.kind == kX86Memory || o.kind == kX86MemoryDisp32) && o.size == w; }
bool IsRm(const Op& o, int32_t w) { return IsReg(o, w) || IsMem(o, w); }
bool IsAcc(const Op& o, int32_t w) { return IsReg(o, w) && o.reg == ClassOfSize(w); }
bool IsAbsolute(const Op& o, int32_t w) { return IsMem(o, w) && o.reg == 0 && o.index == 0; }
bool IsCl(const Op& o) { return IsReg(o, 1) && o.reg == kX86Cl; }
bool IsDx(const Op& o) { return IsReg(o, 2) && o.reg == kX86Dx; }
bool IsImm8(const Op& o) { return o.kind == kX86Immediate && Fits8(o.value); }
bool IsImm16(const Op& o) { return o.kind == kX86Immediate && Fits16(o.value); }
bool IsImm32(const Op& o) { return o.kind == kX86Immediate || o.kind == kX86Address; }
bool IsMmx(const Op& o) { return IsReg(o, 8); }
bool IsMmxOrMem(const Op& o) { return IsMmx(o) || IsMem(o, 4); }
int32_t Num(const Op& o) { return o.reg & 7; }
int32_t Member(int32_t code) { return code & 0xFF; }

// Members per group; larger members are no instructions.
constexpr std::array<int32_t, kX86GroupCount> kMemberCount = {
    0, 54, 6, 8, 1, 6, 5, 4, 2, 2, 5, 2, 1, 1, 1, 1, 1, 16, 2, 1,
    1, 3, 1, 2, 1, 1, 7, 2, 16, 2, 1, 1, 1, 16, 12, 33, 1, 1, 8};

struct SimpleOp {
  uint8_t opcode;
  bool word;  // 16-bit form, takes the operand-size prefix
};

constexpr std::array<SimpleOp, 54> kSimpleOps = {{
    {0x27, false}, {0x2F, false}, {0x37, false}, {0x3F, false}, {0x60, true},  {0x60, false},
    {0x61, true},  {0x61, false}, {0x6E, false}, {0x6F, true},  {0x6F, false}, {0x90, false},
    {0x98, false}, {0x98, true},  {0x99, false}, {0x99, true},  {0x9B, false}, {0x9C, true},
    {0x9C, false}, {0x9D, true},  {0x9D, false}, {0x9F, false}, {0xA4, false}, {0xA5, true},
    {0xA5, false}, {0xA6, false}, {0xA7, true},  {0xA7, false}, {0xAA, false}, {0xAB, true},
    {0xAB, false}, {0xAC, false}, {0xAD, true},  {0xAD, false}, {0xAE, false}, {0xAF, true},
    {0xAF, false}, {0xC9, true},  {0xC9, false}, {0xCE, false}, {0xCF, true},  {0xCF, false},
    {0xD7, false}, {0xF0, false}, {0xF2, false}, {0xF3, false}, {0xF4, false}, {0xF5, false},
    {0xF8, false}, {0xF9, false}, {0xFA, false}, {0xFB, false}, {0xFC, false}, {0xFD, false},
}};

constexpr std::array<uint8_t, 33> kMmxOps = {
    0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x74, 0x75, 0x76, 0xD5, 0xD8, 0xD9, 0xDB, 0xDC,
    0xDD, 0xDF, 0xE5, 0xE8, 0xE9, 0xEB, 0xEC, 0xED, 0xEF, 0xF5, 0xF8, 0xF9, 0xFA, 0xFC, 0xFD, 0xFE};

constexpr std::array<uint8_t, 8> kMmxShiftOps = {0xD1, 0xD2, 0xD3, 0xE1, 0xE2, 0xF1, 0xF2, 0xF3};
constexpr std::array<uint8_t, 8> kMmxShiftImmOps = {0x71, 0x72, 0x73, 0x71, 0x72, 0x71, 0x72, 0x73};
constexpr std::array<uint8_t, 8> kMmxShiftImmExt = {2, 2, 2, 4, 4, 6, 6, 6};
constexpr std::array<uint8_t, 5> kUnaryExt = {2, 3, 4, 6, 7};
constexpr std::array<uint8_t, 7> kShiftExt = {0, 1, 2, 3, 4, 5, 7};

// ---- no operand ----

int NoForm0(CX86Emitter&, int32_t) { return 0; }

int Simple(CX86Emitter& e, int32_t code) {
  const SimpleOp& s = kSimpleOps[Member(code)];
  int n = e.SizePrefix(s.word);
  return n + e.Byte(s.opcode);
}

int Simple2(CX86Emitter& e, int32_t code) {
  static constexpr uint8_t kBytes[6][2] = {{0xD5, 0x0A}, {0xD4, 0x0A}, {0x0F, 0x06},
                                           {0x0F, 0x08}, {0x0F, 0x09}, {0x0F, 0x77}};
  int n = e.Byte(kBytes[Member(code)][0]);
  return n + e.Byte(kBytes[Member(code)][1]);
}

int Ret0(CX86Emitter& e, int32_t code) { return e.Byte(Member(code) ? 0xCB : 0xC3); }

// ---- one operand ----

int NoForm1(CX86Emitter&, int32_t, const Op&) { return 0; }

// The six data pairs of this group describe no form that reaches it; it encodes nothing.
int Unused5(CX86Emitter&, int32_t, const Op&) { return 0; }

int IncDec1(CX86Emitter& e, int32_t code, const Op& a) {
  int32_t m = Member(code);
  if (IsReg(a, 2)) return e.OpImm(true, (m ? 0x48 : 0x40) + Num(a), 0, 0);
  if (IsReg(a, 4)) return e.OpImm(false, (m ? 0x48 : 0x40) + Num(a), 0, 0);
  if (IsRm(a, 1)) return e.OpRm(false, 0xFE, a, m);
  if (IsRm(a, 2)) return e.OpRm(true, 0xFF, a, m);
  if (IsRm(a, 4)) return e.OpRm(false, 0xFF, a, m);
  return 0;
}

int Unary1(CX86Emitter& e, int32_t code, const Op& a) {
  int32_t n = kUnaryExt[Member(code)];
  if (IsRm(a, 1)) return e.OpRm(false, 0xF6, a, n);
  if (IsRm(a, 2)) return e.OpRm(true, 0xF7, a, n);
  if (IsRm(a, 4)) return e.OpRm(false, 0xF7, a, n);
  return 0;
}

int Bswap1(CX86Emitter& e, int32_t, const Op& a) { return IsReg(a, 4) ? e.Op0F(false, 0xC8 + Num(a)) : 0; }

int Imul1(CX86Emitter& e, int32_t, const Op& a) {
  if (IsRm(a, 1)) return e.OpRm(false, 0xF6, a, 5);
  if (IsRm(a, 2)) return e.OpRm(true, 0xF7, a, 5);
  if (IsRm(a, 4)) return e.OpRm(false, 0xF7, a, 5);
  return 0;
}

int Int1(CX86Emitter& e, int32_t, const Op& a) {
  if (!IsImm8(a)) return 0;
  if (a.value == 3) return e.Byte(0xCC);
  if (a.value == 4) return e.Byte(0xCE);
  return e.OpImm(false, 0xCD, a.value, 1);
}

int Jcc1(CX86Emitter& e, int32_t code, const Op& a) {
  int32_t m = Member(code);
  if (IsImm8(a)) return e.OpImm(false, 0x70 + m, a.value, 1);
  if (IsImm16(a)) {
    int n = e.Op0F(true, 0x80 + m);
    return n + e.Word(a.value);
  }
  if (IsImm32(a)) {
    int n = e.Op0F(false, 0x80 + m);
    return n + e.Dword(a.value);
  }
  return 0;
}

int Jcxz1(CX86Emitter& e, int32_t code, const Op& a) {
  return IsImm8(a) ? e.OpImm(Member(code) == 0, 0xE3, a.value, 1) : 0;
}

int Call1(CX86Emitter& e, int32_t, const Op& a) {
  if (IsImm16(a)) return e.OpImm(true, 0xE8, a.value, 2);
  if (IsImm32(a)) return e.OpImm(false, 0xE8, a.value, 4);
  if (IsRm(a, 2)) return e.OpRm(true, 0xFF, a, 2);
  if (IsRm(a, 4)) return e.OpRm(false, 0xFF, a, 2);
  return 0;
}

int Jmp1(CX86Emitter& e, int32_t, const Op& a) {
  if (IsImm8(a)) return e.OpImm(false, 0xEB, a.value, 1);
  if (IsImm16(a)) return e.OpImm(true, 0xE9, a.value, 2);
  if (IsImm32(a)) return e.OpImm(false, 0xE9, a.value, 4);
  if (IsRm(a, 2)) return e.OpRm(true, 0xFF, a, 4);
  if (IsRm(a, 4)) return e.OpRm(false, 0xFF, a, 4);
  return 0;
}

int Loop1(CX86Emitter& e, int32_t code, const Op& a) {
  return IsImm8(a) ? e.OpImm(false, 0xE0 + Member(code), a.value, 1) : 0;
}

// Memory operands of POP and PUSH are not encoded: move through a register instead.
int Pop1(CX86Emitter& e, int32_t, const Op& a) {
  if (IsReg(a, 2)) return e.OpImm(true, 0x58 + Num(a), 0, 0);
  if (IsReg(a, 4)) return e.OpImm(false, 0x58 + Num(a), 0, 0);
  return 0;
}

int Push1(CX86Emitter& e, int32_t, const Op& a) {
  if (IsReg(a, 2)) return e.OpImm(true, 0x50 + Num(a), 0, 0);
  if (IsReg(a, 4)) return e.OpImm(false, 0x50 + Num(a), 0, 0);
  if (IsImm8(a)) return e.OpImm(false, 0x6A, a.value, 1);
  if (IsImm16(a)) return e.OpImm(true, 0x68, a.value, 2);
  if (IsImm32(a)) return e.OpImm(false, 0x68, a.value, 4);
  return 0;
}

int Ret1(CX86Emitter& e, int32_t code, const Op& a) {
  if (!IsImm16(a)) return 0;
  bool far = Member(code) != 0;
  if (a.value == 0) return e.Byte(far ? 0xCB : 0xC3);
  return e.OpImm(false, far ? 0xCA : 0xC2, a.value, 2);
}

int Setcc1(CX86Emitter& e, int32_t code, const Op& a) {
  if (!IsImm8(a)) return 0;
  int n = e.Op0F(false, 0x90 + Member(code));
  return n + e.Byte(a.value);
}

// ---- two operands ----

int NoForm2(CX86Emitter&, int32_t, const Op&, const Op&) { return 0; }

int Arith2(CX86Emitter& e, int32_t code, const Op& a, const Op& b) {
  int32_t n = Member(code);
  int32_t base = 8 * n;
  if (IsAcc(a, 1) && IsImm8(b)) return e.OpImm(false, base + 4, b.value, 1);
  if (IsAcc(a, 2) && IsImm16(b)) return e.OpImm(true, base + 5, b.value, 2);
  if (IsAcc(a, 4) && IsImm32(b)) return e.OpImm(false, base + 5, b.value, 4);
  if (IsRm(a, 1) && IsImm8(b)) return e.OpRmImm(false, 0x80, a, n, b.value, 1);
  if (IsRm(a, 2) && IsImm8(b)) return e.OpRmImm(true, 0x83, a, n, b.value, 1);
  if (IsRm(a, 2) && IsImm16(b)) return e.OpRmImm(true, 0x81, a, n, b.value, 2);
  if (IsRm(a, 4) && IsImm8(b)) return e.OpRmImm(false, 0x83, a, n, b.value, 1);
  if (IsRm(a, 4) && IsImm32(b)) return e.OpRmImm(false, 0x81, a, n, b.value, 4);
  if (IsRm(a, 1) && IsReg(b, 1)) return e.OpRm(false, base, a, Num(b));
  if (IsRm(a, 2) && IsReg(b, 2)) return e.OpRm(true, base + 1, a, Num(b));
  if (IsRm(a, 4) && IsReg(b, 4)) return e.OpRm(false, base + 1, a, Num(b));
  if (IsReg(a, 1) && IsRm(b, 1)) return e.OpRm(false, base + 2, b, Num(a));
  if (IsReg(a, 2) && IsRm(b, 2)) return e.OpRm(true, base + 3, b, Num(a));
  if (IsReg(a, 4) && IsRm(b, 4)) return e.OpRm(false, base + 3, b, Num(a));
  return 0;
}

int Arpl2(CX86Emitter& e, int32_t, const Op& a, const Op& b) {
  return IsRm(a, 2) && IsReg(b, 2) ? e.OpRm(true, 0x63, a, Num(b)) : 0;
}

int RegRm2(CX86Emitter& e, int32_t code, const Op& a, const Op& b) {
  static constexpr uint8_t kEscaped[4] = {0x02, 0x03, 0xBC, 0xBD};
  int32_t m = Member(code);
  for (int32_t w : {2, 4}) {
    if (!IsReg(a, w) || !IsRm(b, w)) continue;
    if (m == 4) return e.OpRm(w == 2, 0x8D, b, Num(a));
    return e.Op0FRm(w == 2, kEscaped[m], b, Num(a));
  }
  return 0;
}

int BitTest2(CX86Emitter& e, int32_t code, const Op& a, const Op& b) {
  int32_t m = Member(code);
  for (int32_t w : {2, 4}) {
    if (IsRm(a, w) && IsImm8(b)) {
      int n = e.Op0FRm(w == 2, 0xBA, a, 4 + m);
      return n + e.Byte(b.value);
    }
  }
  for (int32_t w : {2, 4}) {
    if (IsRm(a, w) && IsReg(b, w)) return e.Op0FRm(w == 2, 0xA3 + 8 * m, a, Num(b));
  }
  return 0;
}

int ExchangeAdd2(CX86Emitter& e, int32_t code, const Op& a, const Op& b) {
  bool xadd = Member(code) == 1;
  if (IsRm(a, 1) && IsReg(b, 1)) return e.Op0FRm(false, xadd ? 0xC0 : 0xA6, a, Num(b));
  for (int32_t w : {2, 4}) {
    if (IsRm(a, w) && IsReg(b, w)) return e.Op0FRm(w == 2, xadd ? 0xC1 : 0xA7, a, Num(b));
  }
  return 0;
}

int Enter2(CX86Emitter& e, int32_t, const Op& a, const Op& b) {
  if (!IsImm16(a) || !IsImm8(b)) return 0;
  int n = e.OpImm(true, 0xC8, a.value, 2);
  return n + e.Byte(b.value);
}

int Imul2(CX86Emitter& e, int32_t, const Op& a, const Op& b) {
  if (IsReg(a, 2) && IsRm(b, 2)) return e.Op0FRm(true, 0xAF, b, Num(a));
  if (IsReg(a, 4) && IsRm(b, 4)) return e.Op0FRm(false, 0xAF, b, Num(a));
  if (IsReg(a, 2) && IsImm8(b)) return e.OpRmImm(true, 0x6B, a, Num(a), b.value, 1);
  if (IsReg(a, 4) && IsImm8(b)) return e.OpRmImm(false, 0x6B, a, Num(a), b.value, 1);
  if (IsReg(a, 2) && IsImm16(b)) return e.OpRmImm(true, 0x69, a, Num(a), b.value, 2);
  if (IsReg(a, 4) && IsImm32(b)) return e.OpRmImm(false, 0x69, a, Num(a), b.value, 4);
  return 0;
}

int In2(CX86Emitter& e, int32_t, const Op& a, const Op& b) {
  if (IsAcc(a, 1) && IsImm8(b)) return e.OpImm(false, 0xE4, b.value, 1);
  if (IsAcc(a, 2) && IsImm8(b)) return e.OpImm(true, 0xE5, b.value, 1);
  if (IsAcc(a, 4) && IsImm8(b)) return e.OpImm(false, 0xE5, b.value, 1);
  if (IsAcc(a, 1) && IsDx(b)) return e.Byte(0xEC);
  if (IsAcc(a, 2) && IsDx(b)) return e.OpImm(true, 0xED, 0, 0);
  if (IsAcc(a, 4) && IsDx(b)) return e.Byte(0xED);
  return 0;
}

int Out2(CX86Emitter& e, int32_t, const Op& a, const Op& b) {
  if (IsImm8(a) && IsAcc(b, 1)) return e.OpImm(false, 0xE6, a.value, 1);
  if (IsImm8(a) && IsAcc(b, 2)) return e.OpImm(true, 0xE7, a.value, 1);
  if (IsImm8(a) && IsAcc(b, 4)) return e.OpImm(false, 0xE7, a.value, 1);
  if (IsDx(a) && IsAcc(b, 1)) return e.Byte(0xEE);
  if (IsDx(a) && IsAcc(b, 2)) return e.OpImm(true, 0xEF, 0, 0);
  if (IsDx(a) && IsAcc(b, 4)) return e.Byte(0xEF);
  return 0;
}

int Mov2(CX86Emitter& e, int32_t, const Op& a, const Op& b) {
  if (IsAcc(a, 1) && IsAbsolute(b, 1)) return e.OpImm(false, 0xA0, b.value, 4);
  if (IsAcc(a, 2) && IsAbsolute(b, 2)) return e.OpImm(true, 0xA1, b.value, 4);
  if (IsAcc(a, 4) && IsAbsolute(b, 4)) return e.OpImm(false, 0xA1, b.value, 4);
  if (IsAbsolute(a, 1) && IsAcc(b, 1)) return e.OpImm(false, 0xA2, a.value, 4);
  if (IsAbsolute(a, 2) && IsAcc(b, 2)) return e.OpImm(true, 0xA3, a.value, 4);
  if (IsAbsolute(a, 4) && IsAcc(b, 4)) return e.OpImm(false, 0xA3, a.value, 4);
  if (IsReg(a, 1) && IsImm8(b)) return e.OpImm(false, 0xB0 + Num(a), b.value, 1);
  if (IsReg(a, 2) && IsImm16(b)) return e.OpImm(true, 0xB8 + Num(a), b.value, 2);
  if (IsReg(a, 4) && IsImm32(b)) return e.OpImm(false, 0xB8 + Num(a), b.value, 4);
  if (IsRm(a, 1) && IsImm8(b)) return e.OpRmImm(false, 0xC6, a, 0, b.value, 1);
  if (IsRm(a, 2) && IsImm16(b)) return e.OpRmImm(true, 0xC7, a, 0, b.value, 2);
  if (IsRm(a, 4) && IsImm32(b)) return e.OpRmImm(false, 0xC7, a, 0, b.value, 4);
  if (IsRm(a, 1) && IsReg(b, 1)) return e.OpRm(false, 0x88, a, Num(b));
  if (IsRm(a, 2) && IsReg(b, 2)) return e.OpRm(true, 0x89, a, Num(b));
  if (IsRm(a, 4) && IsReg(b, 4)) return e.OpRm(false, 0x89, a, Num(b));
  if (IsReg(a, 1) && IsRm(b, 1)) return e.OpRm(false, 0x8A, b, Num(a));
  if (IsReg(a, 2) && IsRm(b, 2)) return e.OpRm(true, 0x8B, b, Num(a));
  if (IsReg(a, 4) && IsRm(b, 4)) return e.OpRm(false, 0x8B, b, Num(a));
  return 0;
}

// The second operand is written raw after the opcode: it is the caller's ModRM byte.
int MovExtend2(CX86Emitter& e, int32_t code, const Op& a, const Op& b) {
  int32_t m = Member(code);
  if (IsReg(a, 2) && IsImm8(b)) {
    int n = e.Op0F(true, 0xB6 + 8 * m);
    return n + e.Byte(b.value);
  }
  if (IsReg(a, 4) && IsImm8(b)) {
    int n = e.Op0F(false, 0xB6 + 8 * m);
    return n + e.Byte(b.value);
  }
  if (IsRm(a, 4) && IsImm16(b)) {
    int n = e.Op0F(false, 0xB7 + 8 * m);
    return n + e.Word(b.value);
  }
  return 0;
}

int Shift2(CX86Emitter& e, int32_t code, const Op& a, const Op& b) {
  int32_t n = kShiftExt[Member(code)];
  bool one = b.kind == kX86Immediate && b.value == 1;
  if (IsRm(a, 1) && one) return e.OpRm(false, 0xD0, a, n);
  if (IsRm(a, 2) && one) return e.OpRm(true, 0xD1, a, n);
  if (IsRm(a, 4) && one) return e.OpRm(false, 0xD1, a, n);
  if (IsRm(a, 1) && IsCl(b)) return e.OpRm(false, 0xD2, a, n);
  if (IsRm(a, 2) && IsCl(b)) return e.OpRm(true, 0xD3, a, n);
  if (IsRm(a, 4) && IsCl(b)) return e.OpRm(false, 0xD3, a, n);
  if (IsRm(a, 1) && IsImm8(b)) return e.OpRmImm(false, 0xC0, a, n, b.value, 1);
  if (IsRm(a, 2) && IsImm8(b)) return e.OpRmImm(true, 0xC1, a, n, b.value, 1);
  if (IsRm(a, 4) && IsImm8(b)) return e.OpRmImm(false, 0xC1, a, n, b.value, 1);
  return 0;
}

int Test2(CX86Emitter& e, int32_t, const Op& a, const Op& b) {
  if (IsAcc(a, 1) && IsImm8(b)) return e.OpImm(false, 0xA8, b.value, 1);
  if (IsAcc(a, 2) && IsImm16(b)) return e.OpImm(true, 0xA9, b.value, 2);
  if (IsAcc(a, 4) && IsImm32(b)) return e.OpImm(false, 0xA9, b.value, 4);
  if (IsRm(a, 1) && IsImm8(b)) return e.OpRmImm(false, 0xF6, a, 0, b.value, 1);
  if (IsRm(a, 2) && IsImm16(b)) return e.OpRmImm(true, 0xF7, a, 0, b.value, 2);
  if (IsRm(a, 4) && IsImm32(b)) return e.OpRmImm(false, 0xF7, a, 0, b.value, 4);
  if (IsRm(a, 1) && IsReg(b, 1)) return e.OpRm(false, 0x84, a, Num(b));
  if (IsRm(a, 2) && IsReg(b, 2)) return e.OpRm(true, 0x85, a, Num(b));
  if (IsRm(a, 4) && IsReg(b, 4)) return e.OpRm(false, 0x85, a, Num(b));
  if (IsReg(a, 1) && IsRm(b, 1)) return e.OpRm(false, 0x84, b, Num(a));
  if (IsReg(a, 2) && IsRm(b, 2)) return e.OpRm(true, 0x85, b, Num(a));
  if (IsReg(a, 4) && IsRm(b, 4)) return e.OpRm(false, 0x85, b, Num(a));
  return 0;
}

int Xchg2(CX86Emitter& e, int32_t, const Op& a, const Op& b) {
  if (IsAcc(a, 2) && IsReg(b, 2)) return e.OpImm(true, 0x90 + Num(b), 0, 0);
  if (IsAcc(a, 4) && IsReg(b, 4)) return e.OpImm(false, 0x90 + Num(b), 0, 0);
  if (IsReg(a, 2) && IsAcc(b, 2)) return e.OpImm(true, 0x90 + Num(a), 0, 0);
  if (IsReg(a, 4) && IsAcc(b, 4)) return e.OpImm(false, 0x90 + Num(a), 0, 0);
  if (IsRm(a, 1) && IsReg(b, 1)) return e.OpRm(false, 0x86, a, Num(b));
  if (IsRm(a, 2) && IsReg(b, 2)) return e.OpRm(true, 0x87, a, Num(b));
  if (IsRm(a, 4) && IsReg(b, 4)) return e.OpRm(false, 0x87, a, Num(b));
  if (IsReg(a, 1) && IsRm(b, 1)) return e.OpRm(false, 0x86, b, Num(a));
  if (IsReg(a, 2) && IsRm(b, 2)) return e.OpRm(true, 0x87, b, Num(a));
  if (IsReg(a, 4) && IsRm(b, 4)) return e.OpRm(false, 0x87, b, Num(a));
  return 0;
}

int Umov2(CX86Emitter& e, int32_t, const Op& a, const Op& b) {
  if (IsRm(a, 1) && IsReg(b, 1)) return e.Op0FRm(false, 0x10, a, Num(b));
  if (IsRm(a, 2) && IsReg(b, 2)) return e.Op0FRm(true, 0x11, a, Num(b));
  if (IsRm(a, 4) && IsReg(b, 4)) return e.Op0FRm(false, 0x11, a, Num(b));
  if (IsReg(a, 1) && IsRm(b, 1)) return e.Op0FRm(false, 0x12, b, Num(a));
  if (IsReg(a, 2) && IsRm(b, 2)) return e.Op0FRm(true, 0x13, b, Num(a));
  if (IsReg(a, 4) && IsRm(b, 4)) return e.Op0FRm(false, 0x13, b, Num(a));
  return 0;
}

int Cmovcc2(CX86Emitter& e, int32_t code, const Op& a, const Op& b) {
  for (int32_t w : {2, 4}) {
    if (IsReg(a, w) && IsRm(b, w)) return e.Op0FRm(w == 2, 0x40 + Member(code), b, Num(a));
  }
  return 0;
}

int MmxPack2(CX86Emitter& e, int32_t code, const Op& a, const Op& b) {
  return IsMmx(a) && IsMmxOrMem(b) ? e.Op0FRm(false, 0x60 + Member(code), b, Num(a)) : 0;
}

int Mmx2(CX86Emitter& e, int32_t code, const Op& a, const Op& b) {
  return IsMmx(a) && IsMmxOrMem(b) ? e.Op0FRm(false, kMmxOps[Member(code)], b, Num(a)) : 0;
}

int Movq2(CX86Emitter& e, int32_t, const Op& a, const Op& b) {
  if (IsMmx(a) && IsMmxOrMem(b)) return e.Op0FRm(false, 0x6F, b, Num(a));
  if (IsMmxOrMem(a) && IsMmx(b)) return e.Op0FRm(false, 0x7F, a, Num(b));
  return 0;
}

int Movd2(CX86Emitter& e, int32_t, const Op& a, const Op& b) {
  if (IsMmx(a) && IsRm(b, 4)) return e.Op0FRm(false, 0x6E, b, Num(a));
  if (IsRm(a, 4) && IsMmx(b)) return e.Op0FRm(false, 0x7E, a, Num(b));
  return 0;
}

int MmxShift2(CX86Emitter& e, int32_t code, const Op& a, const Op& b) {
  int32_t m = Member(code);
  if (IsMmx(a) && IsMmxOrMem(b)) return e.Op0FRm(false, kMmxShiftOps[m], b, Num(a));
  if (IsMmx(a) && IsImm8(b)) {
    int n = e.Op0FRm(false, kMmxShiftImmOps[m], a, kMmxShiftImmExt[m]);
    return n + e.Byte(b.value);
  }
  return 0;
}

// ---- three operands ----

int NoForm3(CX86Emitter&, int32_t, const Op&, const Op&, const Op&) { return 0; }

int Imul3(CX86Emitter& e, int32_t, const Op& a, const Op& b, const Op& c) {
  if (IsReg(a, 2) && IsRm(b, 2) && IsImm8(c)) return e.OpRmImm(true, 0x6B, b, Num(a), c.value, 1);
  if (IsReg(a, 4) && IsRm(b, 4) && IsImm8(c)) return e.OpRmImm(false, 0x6B, b, Num(a), c.value, 1);
  if (IsReg(a, 2) && IsRm(b, 2) && IsImm16(c)) return e.OpRmImm(true, 0x69, b, Num(a), c.value, 2);
  if (IsReg(a, 4) && IsRm(b, 4) && IsImm32(c)) return e.OpRmImm(false, 0x69, b, Num(a), c.value, 4);
  return 0;
}

int ShiftDouble3(CX86Emitter& e, int32_t code, const Op& a, const Op& b, const Op& c) {
  int32_t right = Member(code) ? 8 : 0;
  for (int32_t w : {2, 4}) {
    if (IsRm(a, w) && IsReg(b, w) && IsImm8(c)) {
      int n = e.Op0FRm(w == 2, 0xA4 + right, a, Num(b));
      return n + e.Byte(c.value);
    }
  }
  for (int32_t w : {2, 4}) {
    if (IsRm(a, w) && IsReg(b, w) && IsCl(c)) return e.Op0FRm(w == 2, 0xA5 + right, a, Num(b));
  }
  return 0;
}

// ---- the tables ----

constexpr std::array<Handler0, kX86GroupCount> MakeTable0() {
  std::array<Handler0, kX86GroupCount> t{};
  for (auto& h : t) h = NoForm0;
  t[kX86GroupSimple] = Simple;
  t[kX86GroupSimple2] = Simple2;
  t[kX86GroupRet] = Ret0;
  return t;
}

constexpr std::array<Handler1, kX86GroupCount> MakeTable1() {
  std::array<Handler1, kX86GroupCount> t{};
  for (auto& h : t) h = NoForm1;
  t[kX86GroupUnused5] = Unused5;
  t[kX86GroupIncDec] = IncDec1;
  t[kX86GroupUnary] = Unary1;
  t[kX86GroupBswap] = Bswap1;
  t[kX86GroupImul] = Imul1;
  t[kX86GroupInt] = Int1;
  t[kX86GroupJcc] = Jcc1;
  t[kX86GroupJcxz] = Jcxz1;
  t[kX86GroupCall] = Call1;
  t[kX86GroupJmp] = Jmp1;
  t[kX86GroupLoop] = Loop1;
  t[kX86GroupPop] = Pop1;
  t[kX86GroupPush] = Push1;
  t[kX86GroupRet] = Ret1;
  t[kX86GroupSetcc] = Setcc1;
  return t;
}

constexpr std::array<Handler2, kX86GroupCount> MakeTable2() {
  std::array<Handler2, kX86GroupCount> t{};
  for (auto& h : t) h = NoForm2;
  t[kX86GroupArith] = Arith2;
  t[kX86GroupArpl] = Arpl2;
  t[kX86GroupRegRm] = RegRm2;
  t[kX86GroupBitTest] = BitTest2;
  t[kX86GroupExchangeAdd] = ExchangeAdd2;
  t[kX86GroupEnter] = Enter2;
  t[kX86GroupImul] = Imul2;
  t[kX86GroupIn] = In2;
  t[kX86GroupOut] = Out2;
  t[kX86GroupMov] = Mov2;
  t[kX86GroupMovExtend] = MovExtend2;
  t[kX86GroupShift] = Shift2;
  t[kX86GroupTest] = Test2;
  t[kX86GroupXchg] = Xchg2;
  t[kX86GroupUmov] = Umov2;
  t[kX86GroupCmovcc] = Cmovcc2;
  t[kX86GroupMmxPack] = MmxPack2;
  t[kX86GroupMmx] = Mmx2;
  t[kX86GroupMovq] = Movq2;
  t[kX86GroupMovd] = Movd2;
  t[kX86GroupMmxShift] = MmxShift2;
  return t;
}

constexpr std::array<Handler3, kX86GroupCount> MakeTable3() {
  std::array<Handler3, kX86GroupCount> t{};
  for (auto& h : t) h = NoForm3;
  t[kX86GroupImul] = Imul3;
  t[kX86GroupShiftDouble] = ShiftDouble3;
  return t;
}

constexpr auto kNoOperand = MakeTable0();
constexpr auto kOneOperand = MakeTable1();
constexpr auto kTwoOperands = MakeTable2();
constexpr auto kThreeOperands = MakeTable3();

// Group of a valid instruction code, -1 otherwise.
int32_t GroupOf(int32_t code) {
  if (code < 0) return -1;
  int32_t group = code >> 8;
  if (group >= kX86GroupCount || Member(code) >= kMemberCount[group]) return -1;
  return group;
}

}  // namespace

CX86Operand CX86Operand::Reg(int32_t code) {
  int32_t size = 0;
  for (int32_t w : {1, 2, 4, 8}) {
    if (IsRegisterOfClass(code, ClassOfSize(w))) size = w;
  }
  return {kX86Register, code, 0, 1, 0, size};
}

int CX86Operand::EncodeRm(CX86Emitter& e, int32_t regField) const {
  int32_t r = (regField & 7) << 3;
  if (kind == kX86Register) {
    if (!IsRegisterOfClass(reg, ClassOfSize(size))) {
      e.Fail();
      return 0;
    }
    return e.Byte(0xC0 | r | (reg & 7));
  }
  bool memory = kind == kX86Memory || kind == kX86MemoryDisp32;
  bool indexOk = index == 0 || (IsReg32(index) && index != kX86Esp && ScaleBits(scale) >= 0);
  if (!memory || !IsReg32(reg) || !indexOk) {
    e.Fail();
    return 0;
  }
  int32_t base = reg & 7;
  int32_t mod;
  if (value == 0 && kind == kX86Memory && reg != kX86Ebp) {
    mod = 0x00;
  } else if (kind == kX86Memory && Fits8(value)) {
    mod = 0x40;
  } else {
    mod = 0x80;
  }
  int n;
  if (index == 0 && reg != kX86Esp) {
    n = e.Byte(mod | r | base);
  } else {
    n = e.Byte(mod | r | 4);
    n += e.Byte(index == 0 ? 0x24 : ScaleBits(scale) << 6 | (index & 7) << 3 | base);
  }
  if (mod == 0x40) n += e.Byte(value);
  if (mod == 0x80) n += e.Dword(value);
  return n;
}

template <typename Call>
int CX86Emitter::Run(Call call) {
  CByteBuffer& out = m_code.code;
  int32_t start = out.GetSize();
  m_failed = false;
  int n = call();
  if (m_failed || n == 0) {
    out.SetSize(start, -1, 0);  // no partial instruction stays behind
    return 0;
  }
  return out.GetSize() - start;
}

int CX86Emitter::Emit(int32_t code) {
  int32_t g = GroupOf(code);
  return g < 0 ? 0 : Run([&] { return kNoOperand[g](*this, code); });
}

int CX86Emitter::Emit(int32_t code, const CX86Operand& a) {
  int32_t g = GroupOf(code);
  return g < 0 ? 0 : Run([&] { return kOneOperand[g](*this, code, a); });
}

int CX86Emitter::Emit(int32_t code, const CX86Operand& a, const CX86Operand& b) {
  int32_t g = GroupOf(code);
  return g < 0 ? 0 : Run([&] { return kTwoOperands[g](*this, code, a, b); });
}

int CX86Emitter::Emit(int32_t code, const CX86Operand& a, const CX86Operand& b, const CX86Operand& c) {
  int32_t g = GroupOf(code);
  return g < 0 ? 0 : Run([&] { return kThreeOperands[g](*this, code, a, b, c); });
}

int CX86Emitter::Byte(int32_t value) {
  uint8_t b = static_cast<uint8_t>(value);
  if (!m_code.code.Append(&b, 1)) {
    Fail();
    return 0;
  }
  return 1;
}

int CX86Emitter::Word(int32_t value) {
  int n = Byte(value);
  return n + Byte(value >> 8);
}

int CX86Emitter::Dword(int32_t value) {
  int n = Word(value);
  return n + Word(value >> 16);
}

int CX86Emitter::OpImm(bool prefix, int32_t opcode, int32_t imm, int32_t immBytes) {
  int n = SizePrefix(prefix);
  n += Byte(opcode);
  return n + Imm(imm, immBytes);
}

int CX86Emitter::Imm(int32_t value, int32_t bytes) {
  switch (bytes) {
    case 1: return Byte(value);
    case 2: return Word(value);
    case 4: return Dword(value);
    default: return 0;
  }
}

int CX86Emitter::OpRm(bool prefix, int32_t opcode, const CX86Operand& rm, int32_t regField) {
  int n = SizePrefix(prefix);
  n += Byte(opcode);
  return n + rm.EncodeRm(*this, regField);
}

int CX86Emitter::OpRmImm(bool prefix, int32_t opcode, const CX86Operand& rm, int32_t regField, int32_t imm,
                         int32_t immBytes) {
  int n = OpRm(prefix, opcode, rm, regField);
  return n + Imm(imm, immBytes);
}

int CX86Emitter::Op0F(bool prefix, int32_t opcode) {
  int n = SizePrefix(prefix);
  n += Byte(0x0F);
  return n + Byte(opcode);
}

int CX86Emitter::Op0FRm(bool prefix, int32_t opcode, const CX86Operand& rm, int32_t regField) {
  int n = Op0F(prefix, opcode);
  return n + rm.EncodeRm(*this, regField);
}
