// Script entries written over the program builder: entry frames, frame variables, branches and
// native calls whose argument count and kinds are checked against the native list.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "script/native_entry.h"
#include "tools/ecobuilder/eco_builder.h"

// What a value is to a native: an int, a string, an object of some script class, or null (which
// a string or an object parameter takes).
enum class ScriptValueKind : uint8_t { kInt, kString, kObject, kNull };

// A value an entry pushes or tests: an immediate, a string of the data block, a frame variable,
// an argument of the entry, the last call's result or the entry's host.
struct CScriptValue {
  enum Source : uint8_t { kImmediate, kData, kFrame, kArgument, kResult, kHost };
  ScriptValueKind kind;
  Source source;
  int32_t number;  // the immediate, data offset, frame offset or argument index
};

namespace script_value {
inline CScriptValue Int(int32_t v) { return {ScriptValueKind::kInt, CScriptValue::kImmediate, v}; }
inline CScriptValue Null() { return {ScriptValueKind::kNull, CScriptValue::kImmediate, 0}; }
inline CScriptValue IntVar(int32_t offset) { return {ScriptValueKind::kInt, CScriptValue::kFrame, offset}; }
inline CScriptValue ObjectVar(int32_t offset) {
  return {ScriptValueKind::kObject, CScriptValue::kFrame, offset};
}
inline CScriptValue IntArg(int32_t i) { return {ScriptValueKind::kInt, CScriptValue::kArgument, i}; }
inline CScriptValue ObjectArg(int32_t i) { return {ScriptValueKind::kObject, CScriptValue::kArgument, i}; }
inline CScriptValue IntResult() { return {ScriptValueKind::kInt, CScriptValue::kResult, 0}; }
inline CScriptValue ObjectResult() { return {ScriptValueKind::kObject, CScriptValue::kResult, 0}; }
inline CScriptValue Host() { return {ScriptValueKind::kObject, CScriptValue::kHost, 0}; }
}  // namespace script_value

class CScriptWriter {
 public:
  // The first frame variable: words 0 (the state) and 1 are the host's.
  static constexpr int32_t kFirstVariable = 8;

  explicit CScriptWriter(CEcoBuilder& eco) : m_eco(eco) {}

  CEcoBuilder& eco() { return m_eco; }
  // Frame words that only hold values within one entry: every End sets them to 0, so a frame
  // holds nothing but what its serialisation stores (a loaded frame is the same as the saved one).
  void SetScratch(int32_t firstOffset, int32_t words) {
    m_scratch = firstOffset;
    m_scratchWords = words;
  }
  // A string of the data block as a value.
  CScriptValue Text(std::string_view text);

  // Entries: the frame in ebx, the arguments through ebp; End returns the value (a state's wait).
  void BeginFunction(int32_t n, int32_t arguments, uint32_t descriptor = CEcoBuilder::kNoDescriptor);
  void BeginEvent(int32_t n, int32_t arguments);
  void BeginState(int32_t n);
  void End(CScriptValue result);

  // Calls the native with the arguments in their declared order; the host is pushed for every
  // native that takes one. A count or kind that the native list does not declare fails the
  // builder, and nothing is emitted.
  void Call(int32_t native, std::initializer_list<CScriptValue> arguments);
  void CallOn(CScriptValue host, int32_t native, std::initializer_list<CScriptValue> arguments);
  // The one-word serialisation of an int frame variable (function 1's load and save).
  void SerializeInt(int32_t frameOffset);

  void Set(int32_t frameOffset, CScriptValue value);
  void Add(int32_t frameOffset, int32_t amount);
  void SetState(int32_t n) { Set(0, script_value::Int(n)); }

  int32_t NewLabel() { return m_eco.NewLabel(); }
  void Bind(int32_t label) { m_eco.Bind(label); }
  void Jump(int32_t label) { m_eco.Jump(label); }
  void JumpIfZero(CScriptValue value, int32_t label);
  void JumpIfNotZero(CScriptValue value, int32_t label);
  void JumpIfBelow(CScriptValue value, int32_t limit, int32_t label);  // signed
  void JumpIfEqual(CScriptValue value, int32_t other, int32_t label);

  // The member of a native family (or a single native) by name and argument kinds; -1 (and the
  // builder failed) when the list has none.
  int32_t Find(std::string_view name, std::initializer_list<ScriptTypeCode> arguments);

 private:
  void Begin(int32_t arguments);
  void Push(CScriptValue value);
  void Load(CScriptValue value);
  void Test(CScriptValue value);
  bool CheckCall(int32_t native, bool hasHost, std::initializer_list<CScriptValue> arguments);
  CX86Operand Place(const CScriptValue& value) const;

  CEcoBuilder& m_eco;
  int32_t m_arguments = 0;
  int32_t m_scratch = 0;
  int32_t m_scratchWords = 0;
};

// The kind a native's declared parameter takes, and whether a value of `kind` fits it.
bool ValueFits(ScriptTypeCode parameter, ScriptValueKind kind);
