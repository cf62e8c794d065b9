// Entry frames, values, branches and checked native calls of the script writer.
#include "tools/ecogen/script_writer.h"

#include <vector>

#include "script/native_list.h"

namespace {

using Op = CX86Operand;

// Entries keep the frame in ebx and reach their arguments through ebp: the saved ebp, the
// return address and the frame come first.
constexpr int32_t kFirstArgument = 12;
constexpr int32_t kHostOffset = -12;  // the instance header in front of the frame

const char* KindName(ScriptValueKind kind) {
  switch (kind) {
    case ScriptValueKind::kInt: return "an int";
    case ScriptValueKind::kString: return "a string";
    case ScriptValueKind::kObject: return "an object";
    case ScriptValueKind::kNull: return "null";
  }
  return "?";
}

}  // namespace

// Null fits a string or an object but not an int, and a void or int array parameter takes no value
// at all. Other type codes fall to the default as objects, and the object's class is not checked.
bool ValueFits(ScriptTypeCode parameter, ScriptValueKind kind) {
  switch (parameter) {
    case kIntType: return kind == ScriptValueKind::kInt;
    case kStringType: return kind == ScriptValueKind::kString || kind == ScriptValueKind::kNull;
    case kVoidType:
    case kIntArrayType: return false;
    default: return kind == ScriptValueKind::kObject || kind == ScriptValueKind::kNull;
  }
}

// The number is the string's offset in the data block, not an address, so Push and Load hand it to
// the builder's data address calls before Place could treat it as an immediate.
CScriptValue CScriptWriter::Text(std::string_view text) {
  return {ScriptValueKind::kString, CScriptValue::kData, static_cast<int32_t>(m_eco.AddString(text))};
}

// Leaves the saved ebp at [ebp], the return address at [ebp+4], the frame at [ebp+8] and the
// arguments from [ebp+12], with the caller's ebx saved at [ebp-4]. The count is kept for End,
// which must remove the same number of words.
void CScriptWriter::Begin(int32_t arguments) {
  m_arguments = arguments;
  m_eco.Emit(kX86Push, Op::Reg(kX86Ebp));
  m_eco.Emit(kX86Mov, Op::Reg(kX86Ebp), Op::Reg(kX86Esp));
  m_eco.Emit(kX86Push, Op::Reg(kX86Ebx));
  m_eco.Emit(kX86Mov, Op::Reg(kX86Ebx), Op::Mem(kX86Ebp, 8));
}

void CScriptWriter::BeginFunction(int32_t n, int32_t arguments, uint32_t descriptor) {
  m_eco.BeginFunction(n, descriptor);
  Begin(arguments);
}

void CScriptWriter::BeginEvent(int32_t n, int32_t arguments) {
  m_eco.BeginEvent(n);
  Begin(arguments);
}

void CScriptWriter::BeginState(int32_t n) {
  m_eco.BeginState(n);
  Begin(0);
}

void CScriptWriter::End(CScriptValue result) {
  // The scratch words are cleared before the result is loaded, so a result taken from one of them
  // would come out as 0.
  if (m_scratchWords > 0) m_eco.Emit(kX86Xor, Op::Reg(kX86Ecx), Op::Reg(kX86Ecx));  // keeps a result in eax
  for (int32_t i = 0; i < m_scratchWords; ++i)
    m_eco.Emit(kX86Mov, Op::Mem(kX86Ebx, m_scratch + 4 * i), Op::Reg(kX86Ecx));
  Load(result);
  // These pops undo Begin's pushes in reverse and find the right words only when the body has left
  // the stack balanced.
  m_eco.Emit(kX86Pop, Op::Reg(kX86Ebx));
  m_eco.Emit(kX86Pop, Op::Reg(kX86Ebp));
  // The callee removes the frame pointer along with the arguments: three arguments give 4 * (1 +
  // 3) = 16 bytes.
  m_eco.Ret(4 * (1 + m_arguments));
}

// Argument 2 lies at 12 + 4 * 2 = 20 from ebp. The default serves immediates.
Op CScriptWriter::Place(const CScriptValue& value) const {
  switch (value.source) {
    case CScriptValue::kFrame: return Op::Mem(kX86Ebx, value.number);
    case CScriptValue::kArgument: return Op::Mem(kX86Ebp, kFirstArgument + 4 * value.number);
    case CScriptValue::kHost: return Op::Mem(kX86Ebx, kHostOffset);
    case CScriptValue::kResult: return Op::Reg(kX86Eax);
    default: return Op::Imm(value.number);
  }
}

void CScriptWriter::Push(CScriptValue value) {
  if (value.source == CScriptValue::kData) {
    m_eco.PushDataAddress(static_cast<uint32_t>(value.number));
    return;
  }
  if (value.source == CScriptValue::kFrame || value.source == CScriptValue::kArgument ||
      value.source == CScriptValue::kHost) {
    // The emitter pushes registers and immediates only; ecx keeps eax (a result) untouched.
    m_eco.Emit(kX86Mov, Op::Reg(kX86Ecx), Place(value));
    m_eco.Emit(kX86Push, Op::Reg(kX86Ecx));
    return;
  }
  m_eco.Emit(kX86Push, Place(value));
}

// Brings the value into eax. A result is there already and costs no code, but loading anything
// else destroys the last call's result, so that has to be stored or used first.
void CScriptWriter::Load(CScriptValue value) {
  if (value.source == CScriptValue::kResult) return;
  if (value.source == CScriptValue::kData) {
    m_eco.LoadDataAddress(kX86Eax, static_cast<uint32_t>(value.number));
    return;
  }
  if (value.source == CScriptValue::kImmediate) {
    m_eco.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Addr(value.number));
    return;
  }
  m_eco.Emit(kX86Mov, Op::Reg(kX86Eax), Place(value));
}

// Each failed check fails the builder and returns false, on which Call and CallOn leave before
// pushing anything. The range comes first because the later checks index kNativeList with the
// number.
bool CScriptWriter::CheckCall(int32_t native, bool hasHost, std::initializer_list<CScriptValue> arguments) {
  std::string where = "native " + std::to_string(native);
  if (native < 0 || native >= kNativeCount) {
    m_eco.Fail("no " + where);
    return false;
  }
  const CNativeEntry& entry = kNativeList[native];
  where += " (" + std::string(entry.GetName()) + ")";
  if (entry.IsTypeOperation()) {
    m_eco.Fail(where + " is a type operation, not a call");
    return false;
  }
  // Equality means a mismatch: a host given to a static native, or none given to one that needs
  // it.
  if (hasHost == entry.IsStatic()) {
    m_eco.Fail(where + (hasHost ? " takes no host" : " needs a host"));
    return false;
  }
  if (arguments.size() != entry.argumentCount) {
    m_eco.Fail(where + " takes " + std::to_string(entry.argumentCount) + " arguments, not " +
               std::to_string(arguments.size()));
    return false;
  }
  int i = 0;
  for (const CScriptValue& value : arguments) {
    if (!ValueFits(entry.arguments[i], value.kind)) {
      m_eco.Fail(where + ": argument " + std::to_string(i + 1) + " cannot be " + KindName(value.kind));
      return false;
    }
    ++i;
  }
  return true;
}

void CScriptWriter::Call(int32_t native, std::initializer_list<CScriptValue> arguments) {
  if (!CheckCall(native, false, arguments)) return;
  std::vector<CScriptValue> values(arguments);
  // Pushed last to first, which leaves the first argument on top of the stack.
  for (auto it = values.rbegin(); it != values.rend(); ++it) Push(*it);
  m_eco.CallNative(native, static_cast<int32_t>(values.size()));
}

// A null host is refused here, since CheckCall sees only whether there is a host. The host goes on
// last, above the first argument, and counts as one more word: three arguments make a call of
// four.
void CScriptWriter::CallOn(CScriptValue host, int32_t native, std::initializer_list<CScriptValue> arguments) {
  if (host.kind != ScriptValueKind::kObject) {
    m_eco.Fail("native " + std::to_string(native) + ": the host cannot be " + KindName(host.kind));
    return;
  }
  if (!CheckCall(native, true, arguments)) return;
  std::vector<CScriptValue> values(arguments);
  for (auto it = values.rbegin(); it != values.rend(); ++it) Push(*it);
  Push(host);
  m_eco.CallNative(native, static_cast<int32_t>(values.size()) + 1);
}

// Passes the variable's address instead of its value, so that one call can serve both load and
// save. No ScriptValueKind stands for an address, so this goes around CheckCall.
void CScriptWriter::SerializeInt(int32_t frameOffset) {
  constexpr int32_t kSerializeInt = 5;
  m_eco.Emit(kX86Lea, Op::Reg(kX86Eax), Op::Mem(kX86Ebx, frameOffset));
  m_eco.Emit(kX86Push, Op::Reg(kX86Eax));
  m_eco.CallNative(kSerializeInt, 1);
}

void CScriptWriter::Set(int32_t frameOffset, CScriptValue value) {
  Load(value);
  m_eco.Emit(kX86Mov, Op::Mem(kX86Ebx, frameOffset), Op::Reg(kX86Eax));
}

void CScriptWriter::Add(int32_t frameOffset, int32_t amount) {
  m_eco.Emit(kX86Add, Op::Mem(kX86Ebx, frameOffset), Op::Imm(amount));
}

// Sets the zero flag for the conditional jump, which must come right after.
void CScriptWriter::Test(CScriptValue value) {
  Load(value);
  m_eco.Emit(kX86Test, Op::Reg(kX86Eax), Op::Reg(kX86Eax));
}

void CScriptWriter::JumpIfZero(CScriptValue value, int32_t label) {
  Test(value);
  m_eco.JumpIf(kX86CondE, label);
}

void CScriptWriter::JumpIfNotZero(CScriptValue value, int32_t label) {
  Test(value);
  m_eco.JumpIf(kX86CondNe, label);
}

void CScriptWriter::JumpIfBelow(CScriptValue value, int32_t limit, int32_t label) {
  Load(value);
  m_eco.Emit(kX86Cmp, Op::Reg(kX86Eax), Op::Imm(limit));
  m_eco.JumpIf(kX86CondL, label);
}

void CScriptWriter::JumpIfEqual(CScriptValue value, int32_t other, int32_t label) {
  Load(value);
  m_eco.Emit(kX86Cmp, Op::Reg(kX86Eax), Op::Imm(other));
  m_eco.JumpIf(kX86CondE, label);
}

// Kinds must match exactly here, unlike in ValueFits, and the lowest index wins. The -1 of a
// failed search is refused again by CheckCall, so passing it on emits nothing.
int32_t CScriptWriter::Find(std::string_view name, std::initializer_list<ScriptTypeCode> arguments) {
  for (int32_t n = 0; n < kNativeCount; ++n) {
    const CNativeEntry& entry = kNativeList[n];
    if (entry.GetName() != name || entry.argumentCount != arguments.size()) continue;
    int i = 0;
    bool same = true;
    for (ScriptTypeCode kind : arguments) same = same && entry.arguments[i++] == kind;
    if (same) return n;
  }
  m_eco.Fail("no native " + std::string(name) + " of those arguments");
  return -1;
}
