// Shared pieces of the script tests: programs built and linked in memory, the debug screen's
// current row, and calls made from machine code so the stack and registers can be watched.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/debug_screen.h"
#include "script/script_library.h"
#include "script/script_program.h"
#include "tests/core/stream_fixture.h"
#include "tools/ecobuilder/eco_builder.h"

namespace vt_test {

// The row the debug screen's cursor is on, up to the cursor.
inline std::string CursorRow() {
  int cursor = GetDebugCursor();
  std::string text;
  for (int column = 0; column < cursor % kDebugColumns; ++column)
    text += static_cast<char>(GetDebugCell(column, cursor / kDebugColumns));
  return text;
}

// A program read from the builder's bytes and linked against the registered native table, as
// a load does, but kept out of the identity cache (its identity is zero). Null on failure.
inline CScriptProgram* MakeProgram(CEcoBuilder& b) {
  std::string bytes;
  EXPECT_TRUE(b.Build(&bytes)) << b.error();
  auto* program = new CScriptProgram;
  bool ok = false;
  ReadBytes(bytes, [&](CStream& in) { ok = program->ReadImage(in) && program->LinkImage(GetNativeTable()); });
  if (ok) return program;
  delete program;
  ADD_FAILURE() << "the program does not load";
  return nullptr;
}

// What a call made from machine code saw: the stack pointer right before the words were pushed
// and right after the call returned, the result, and ebx, esi and edi afterwards (set to
// kCalleeSaved before the call).
struct MachineCallRecord {
  uint32_t espBefore = 0, espAfter = 0, eax = 0;
  uint32_t ebx = 0, esi = 0, edi = 0;
  uint32_t flags = 0;
};

constexpr uint32_t kCalleeSaved[3] = {0x0BB0BB0B, 0x05105105, 0x0D10D10D};
constexpr uint32_t kDirectionFlag = 0x400;

// Calls target (any convention) with the words pushed last to first, from generated code that
// aligns the stack to 16 at the call, as compiled code calling the engine would.
class CMachineCaller {
 public:
  CMachineCaller(const void* target, const std::vector<uint32_t>& words) {
    using Op = CX86Operand;
    CEcoBuilder b;
    b.BeginFunction(2);
    b.Emit(kX86Push, Op::Reg(kX86Ebp));
    b.Emit(kX86Mov, Op::Reg(kX86Ebp), Op::Reg(kX86Esp));
    for (int32_t reg : {kX86Ebx, kX86Esi, kX86Edi}) b.Emit(kX86Push, Op::Reg(reg));
    b.Emit(kX86And, Op::Reg(kX86Esp), Op::Imm(-16));
    int32_t pad = (16 - static_cast<int32_t>(words.size() * 4) % 16) % 16;
    if (pad) b.Emit(kX86Sub, Op::Reg(kX86Esp), Op::Imm(pad));
    b.Emit(kX86Mov, Op::Reg(kX86Ecx), Op::Mem(kX86Ebp, 8));  // the record
    b.Emit(kX86Mov, Op::Mem(kX86Ecx, 0), Op::Reg(kX86Esp));
    for (size_t i = words.size(); i-- > 0;) b.Emit(kX86Push, Op::Addr(static_cast<int32_t>(words[i])));
    b.Emit(kX86Mov, Op::Reg(kX86Ebx), Op::Addr(static_cast<int32_t>(kCalleeSaved[0])));
    b.Emit(kX86Mov, Op::Reg(kX86Esi), Op::Addr(static_cast<int32_t>(kCalleeSaved[1])));
    b.Emit(kX86Mov, Op::Reg(kX86Edi), Op::Addr(static_cast<int32_t>(kCalleeSaved[2])));
    b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Addr(static_cast<int32_t>(reinterpret_cast<uintptr_t>(target))));
    b.Emit(kX86Call, Op::Reg(kX86Eax));
    b.Emit(kX86Mov, Op::Reg(kX86Ecx), Op::Mem(kX86Ebp, 8));
    b.Emit(kX86Mov, Op::Mem(kX86Ecx, 4), Op::Reg(kX86Esp));
    b.Emit(kX86Mov, Op::Mem(kX86Ecx, 8), Op::Reg(kX86Eax));
    b.Emit(kX86Mov, Op::Mem(kX86Ecx, 12), Op::Reg(kX86Ebx));
    b.Emit(kX86Mov, Op::Mem(kX86Ecx, 16), Op::Reg(kX86Esi));
    b.Emit(kX86Mov, Op::Mem(kX86Ecx, 20), Op::Reg(kX86Edi));
    b.Emit(X86Code(kX86GroupSimple, 18));  // pushfd
    b.Emit(kX86Pop, Op::Reg(kX86Eax));
    b.Emit(kX86Mov, Op::Mem(kX86Ecx, 24), Op::Reg(kX86Eax));
    b.Emit(kX86Cld);
    b.Emit(kX86Lea, Op::Reg(kX86Esp), Op::Mem(kX86Ebp, -12));
    for (int32_t reg : {kX86Edi, kX86Esi, kX86Ebx, kX86Ebp}) b.Emit(kX86Pop, Op::Reg(reg));
    b.Emit(kX86Ret);
    m_program = MakeProgram(b);
  }
  ~CMachineCaller() {
    if (m_program) m_program->Release();
  }
  CMachineCaller(const CMachineCaller&) = delete;
  CMachineCaller& operator=(const CMachineCaller&) = delete;

  MachineCallRecord Call() const {
    MachineCallRecord record;
    if (m_program) reinterpret_cast<void (*)(MachineCallRecord*)>(m_program->GetFunctionEntry(2))(&record);
    return record;
  }

 private:
  CScriptProgram* m_program = nullptr;
};

inline uint32_t Word(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

}  // namespace vt_test
