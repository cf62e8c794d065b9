// Generated script programs whose entries trace themselves on the debug screen ("e<n>:<a>:<b>,"
// for events, "f<n>:<a>," for functions, "s<count>," for state 0), and the screen read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/debug_screen.h"
#include "script/native_list.h"
#include "script/script_program.h"
#include "tests/script/script_fixture.h"
#include "tools/ecobuilder/eco_builder.h"

namespace vt_test {

constexpr int32_t kTracedCounterOffset = 8;  // frame word 2: state 0's step counter
constexpr int32_t kNoAnswer = -1;

// Everything the debug screen shows up to the cursor, empty cells left out; Take clears it.
inline std::string ScreenText() {
  std::string text;
  for (int at = 0; at < GetDebugCursor(); ++at) {
    if (uint8_t cell = GetDebugCell(at % kDebugColumns, at / kDebugColumns)) text += static_cast<char>(cell);
  }
  return text;
}

inline std::string TakeScreenText() {
  std::string text = ScreenText();
  ClearDebugScreen();
  return text;
}

// A pointer as the script error lines print it: eight upper-case hexadecimal digits.
inline std::string HexWord(const void* pointer) {
  char text[16];
  snprintf(text, sizeof text, "%08X", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)));
  return text;
}

// The screen text of a native's error line: the host, then the call "Name(arguments)".
inline std::string ScriptErrorLine(const void* host, const std::string& call) {
  return "Error in script -> (" + HexWord(host) + ")->" + call;
}

inline std::string Number(const void* pointer) {
  return std::to_string(static_cast<int32_t>(reinterpret_cast<uintptr_t>(pointer)));
}

class CTracingProgram {
 public:
  using Op = CX86Operand;
  static constexpr int32_t kTraceInt = 7;
  static constexpr int32_t kTraceString = 9;
  static constexpr int32_t kSerializeInt = 5;

  CTracingProgram() {
    b.SetFrameSize(16);
    m_e = b.AddString("e");
    m_f = b.AddString("f");
    m_colon = b.AddString(":");
    m_comma = b.AddString(",");
    m_s = b.AddString("s");
  }

  // State 0 counts its runs in frame word 2, traces the count and waits no step.
  void CountingState() {
    b.BeginState(0);
    b.Emit(kX86Mov, Op::Reg(kX86Ecx), Op::Mem(kX86Esp, 4));
    b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Ecx, kTracedCounterOffset));
    b.Emit(kX86Add, Op::Reg(kX86Eax), Op::Imm(1));
    b.Emit(kX86Mov, Op::Mem(kX86Ecx, kTracedCounterOffset), Op::Reg(kX86Eax));
    Trace(m_s);
    b.Emit(kX86Mov, Op::Reg(kX86Ecx), Op::Mem(kX86Esp, 4));
    TraceNumber(Op::Mem(kX86Ecx, kTracedCounterOffset));
    Trace(m_comma);
    b.Emit(kX86Xor, Op::Reg(kX86Eax), Op::Reg(kX86Eax));
    b.Ret(4);
  }
  // Function 1 stores and restores the counter.
  void SerializingFunction1() {
    b.BeginFunction(1);
    b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Esp, 4));
    b.Emit(kX86Lea, Op::Reg(kX86Eax), Op::Mem(kX86Eax, kTracedCounterOffset));
    b.Emit(kX86Push, Op::Reg(kX86Eax));
    b.CallNative(kSerializeInt, 1);
    b.Ret(4);
  }
  void Event(int32_t n, int32_t arguments, int32_t answer = kNoAnswer) {
    b.BeginEvent(n);
    Entry(m_e, n, arguments, answer);
  }
  void Function(int32_t n, int32_t arguments, int32_t answer = kNoAnswer) {
    b.BeginFunction(n);
    Entry(m_f, n, arguments, answer);
  }

  std::string Bytes() {
    std::string bytes;
    EXPECT_TRUE(b.Build(&bytes)) << b.error();
    return bytes;
  }
  // Read and linked against the registered native table, kept out of the identity cache.
  CScriptProgram* Link() { return MakeProgram(b); }

  CEcoBuilder b{GetNativeWords};

 private:
  void Trace(uint32_t text) {
    b.PushDataAddress(text);
    b.CallNative(kTraceString, 1);
  }
  void TraceNumber(CX86Operand value) {
    b.Emit(kX86Mov, Op::Reg(kX86Eax), value);
    b.Emit(kX86Push, Op::Reg(kX86Eax));
    b.CallNative(kTraceInt, 1);
  }
  void Entry(uint32_t letter, int32_t n, int32_t arguments, int32_t answer) {
    Trace(letter);
    TraceNumber(Op::Addr(n));
    for (int32_t i = 0; i < arguments; ++i) {
      Trace(m_colon);
      TraceNumber(Op::Mem(kX86Esp, 8 + 4 * i));  // every native pops its words: esp is the entry's
    }
    Trace(m_comma);
    if (answer != kNoAnswer) b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Addr(answer));
    b.Ret(4 * (1 + arguments));
  }

  uint32_t m_e = 0, m_f = 0, m_colon = 0, m_comma = 0, m_s = 0;
};

}  // namespace vt_test
