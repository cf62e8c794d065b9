// The script program builder: entries, data, call sites, labels and the .eco layout.
#include "tools/ecobuilder/eco_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/file.h"

namespace {

// Entry numbers are small per script class; this only keeps a mistake from allocating wildly.
constexpr int32_t kMaxEntryNumber = 4095;

// Written byte by byte, lowest first, so the file doesn't depend on the host's byte order:
// 0x12345678 goes out as 78 56 34 12.
void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}

void PutTable(std::string* out, const std::vector<uint32_t>& table) {
  PutU32(out, static_cast<uint32_t>(table.size()));
  for (uint32_t v : table) PutU32(out, v);
}

// The in-place counterpart of PutU32, for fields whose value is known only after their space
// exists. The caller guarantees four writable bytes at the address.
void StoreU32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Immediates and addresses never count as 16-bit operands here, whatever their size says; only
// registers and memory do.
bool IsWord(const CX86Operand& o) {
  return (o.kind == kX86Register || o.kind == kX86Memory || o.kind == kX86MemoryDisp32) && o.size == 2;
}

// Forms the emitter writes that are wrong in 32-bit code or on today's processors.
const char* WrongForm(int32_t group, int32_t member, const CX86Operand* ops, int count, bool word) {
  if (group == kX86GroupEnter) return "ENTER is written with a 16-bit frame";
  if (group == kX86GroupJcxz && member == 0) return "JCXZ is written with a 16-bit instruction pointer";
  if (group == kX86GroupExchangeAdd && member == 0) return "0F A6/A7 is no instruction on current processors";
  if (group == kX86GroupUmov) return "0F 10-13 are SSE moves on current processors";
  if (group == kX86GroupInt && count == 1 && ops[0].kind == kX86Immediate && ops[0].value == 4) {
    return "INT 4 is written as INTO";
  }
  if ((group == kX86GroupCall || group == kX86GroupJmp) && word) {
    return "a 16-bit call or jump target truncates the instruction pointer";
  }
  return nullptr;
}

}  // namespace

// An empty m_error is what ok() tests, so the reason must not be empty. Methods may carry on after
// a failure, since Build refuses to write anything then.
void CEcoBuilder::Fail(const std::string& why) {
  if (m_error.empty()) m_error = why;
}

// The int3 takes one byte, so a function or event begun on empty code gets entry 1. BeginState
// takes CodeSize directly, as a state may start at 0.
uint32_t CEcoBuilder::EntryOffset() {
  if (CodeSize() == 0) Emit(kX86Int, CX86Operand::Imm(3));
  return CodeSize();
}

void CEcoBuilder::BeginFunction(int32_t n, uint32_t descriptor) {
  if (n < 0 || n > kMaxEntryNumber) return Fail("function number " + std::to_string(n) + " out of range");
  // The shared empty caption is made on first need and reused by later functions. A given
  // descriptor needs its 20-byte header inside the data already; the sum is made in 64 bits
  // because 0xFFFFFFF0 + 20 would wrap to 4 and pass.
  if (descriptor == kNoDescriptor) {
    if (m_emptyCaption == kNoDescriptor) m_emptyCaption = AddCaption("");
    descriptor = m_emptyCaption;
  } else if (uint64_t{descriptor} + 20 > DataSize()) {
    return Fail("function " + std::to_string(n) + ": descriptor outside the data");
  }
  SetFunction(n, EntryOffset(), descriptor);
}

void CEcoBuilder::BeginEvent(int32_t n) {
  if (n < 0 || n > kMaxEntryNumber) return Fail("event number " + std::to_string(n) + " out of range");
  SetEvent(n, EntryOffset());
}

void CEcoBuilder::BeginState(int32_t n) {
  if (n < 0 || n > kMaxEntryNumber) return Fail("state number " + std::to_string(n) + " out of range");
  SetState(n, CodeSize());
}

void CEcoBuilder::SetFunction(int32_t n, uint32_t entry, uint32_t descriptor,
                              const std::array<uint8_t, 12>& extra) {
  if (n < 0 || n > kMaxEntryNumber) return Fail("function number out of range");
  // Numbers may arrive in any order. Gaps are filled with zeroed records, whose entry 0 means
  // absent; setting a number again replaces its record.
  if (m_functions.size() <= static_cast<size_t>(n)) m_functions.resize(n + 1);
  m_functions[n] = {entry, descriptor, extra};
}

void CEcoBuilder::SetEvent(int32_t n, uint32_t entry) {
  if (n < 0 || n > kMaxEntryNumber) return Fail("event number out of range");
  if (m_events.size() <= static_cast<size_t>(n)) m_events.resize(n + 1);
  m_events[n] = entry;
}

// Offset 0 is a valid state entry, so a zero can't mark a gap as it does for functions and events.
// m_stateSet records which states were really set, and Build fails on a gap.
void CEcoBuilder::SetState(int32_t n, uint32_t entry) {
  if (n < 0 || n > kMaxEntryNumber) return Fail("state number out of range");
  if (m_states.size() <= static_cast<size_t>(n)) {
    m_states.resize(n + 1);
    m_stateSet.resize(n + 1);
  }
  m_states[n] = entry;
  m_stateSet[n] = true;
}

uint32_t CEcoBuilder::AddData(const void* bytes, uint32_t count) {
  uint32_t at = DataSize();
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  m_data.insert(m_data.end(), p, p + count);
  return at;
}

// The reader of a zero-terminated string would stop at an inner zero, so such text fails the
// builder. The bytes are still appended and an offset returned, but they never reach a file.
uint32_t CEcoBuilder::AddString(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) Fail("string with a zero byte inside");
  uint32_t at = AddData(text.data(), static_cast<uint32_t>(text.size()));
  m_data.push_back(0);
  return at;
}

void CEcoBuilder::AlignData() {
  while (m_data.size() % 4) m_data.push_back(0);
}

// Lays out a 20-byte header, then 12 bytes per item, then the texts. Three keys at offset 0 take
// 20 + 36 = 56 bytes: items sit at 20, 32 and 44, and the first text starts at 56. An empty list
// still reserves one item, which AddCaption fills. Bytes not stored here stay zero.
uint32_t CEcoBuilder::AddChoiceDescriptor(uint32_t variableOffset, std::initializer_list<std::string_view> keys) {
  AlignData();
  uint32_t at = DataSize();
  uint32_t count = static_cast<uint32_t>(keys.size());
  m_data.resize(m_data.size() + 20 + 12 * std::max<size_t>(count, 1));
  StoreU32(&m_data[at], count);
  StoreU32(&m_data[at + 4], variableOffset);
  // Kept as an offset, not a pointer, because each AddString may reallocate m_data.
  uint32_t item = at + 20;
  for (std::string_view key : keys) {
    uint32_t text = AddString(key);
    StoreU32(&m_data[item], text);
    item += 12;
  }
  return at;
}

// A descriptor with item count 0 whose reserved item holds the text's offset. At offset 0 the
// block is 32 bytes, so the text starts at 32 and that number is stored at 20.
uint32_t CEcoBuilder::AddCaption(std::string_view key) {
  uint32_t at = AddChoiceDescriptor(0, {});
  // The text first: adding it may move the data, which a pointer taken before would miss.
  uint32_t text = AddString(key);
  StoreU32(&m_data[at + 20], text);
  return at;
}

// The common path of the Emit overloads: refuse wrong forms, widen immediates, emit, then inspect
// the bytes. After a failure it does nothing and returns 0. The operand array holds three, so
// count must not exceed that.
int CEcoBuilder::Checked(int32_t code, const CX86Operand* in, int count) {
  if (!ok()) return 0;
  CX86Operand ops[3];
  bool word = false;
  for (int i = 0; i < count; ++i) {
    ops[i] = in[i];
    word = word || IsWord(ops[i]);
  }
  // The code packs the group above the low byte and the member in it: 0x305 is group 3, member 5.
  int32_t group = code >> 8;
  int32_t member = code & 0xFF;
  char where[64];
  std::snprintf(where, sizeof where, "code 0x%X at offset 0x%X: ", code, CodeSize());
  if (const char* wrong = WrongForm(group, member, ops, count, word)) {
    Fail(where + std::string(wrong));
    return 0;
  }
  // The emitter picks 16-bit forms of these by the value alone (a call even for small ones).
  bool byValue = group == kX86GroupJcc || group == kX86GroupCall || group == kX86GroupJmp || group == kX86GroupPush;
  // An immediate marked as an address gets a 32-bit field. A push of 100 fits a signed byte and
  // stays as it is, a push of 200 is changed, and a call's immediate is changed at any value.
  for (int i = 0; i < count && byValue; ++i) {
    bool small = ops[i].value >= -128 && ops[i].value <= 127;
    if (ops[i].kind == kX86Immediate && (group == kX86GroupCall || !small)) ops[i].kind = kX86Address;
  }
  uint32_t at = CodeSize();
  int n = 0;
  switch (count) {
    case 0: n = m_emitter.Emit(code); break;
    case 1: n = m_emitter.Emit(code, ops[0]); break;
    case 2: n = m_emitter.Emit(code, ops[0], ops[1]); break;
    default: n = m_emitter.Emit(code, ops[0], ops[1], ops[2]); break;
  }
  if (n == 0) {
    Fail(where + std::string("operands have no encoding"));
    return 0;
  }
  // 0x66 is the operand-size prefix. Finding it first when no operand is 16-bit means the emitter
  // narrowed the instruction on its own. The bytes are already in the code by now, but the failed
  // builder won't write them.
  if (Code()[at] == 0x66 && !word && group != kX86GroupSimple) {
    Fail(where + std::string("16-bit form without a 16-bit operand"));
    return 0;
  }
  return n;
}

int CEcoBuilder::Emit(int32_t code) { return Checked(code, nullptr, 0); }

int CEcoBuilder::Emit(int32_t code, CX86Operand a) { return Checked(code, &a, 1); }

int CEcoBuilder::Emit(int32_t code, CX86Operand a, CX86Operand b) {
  CX86Operand ops[] = {a, b};
  return Checked(code, ops, 2);
}

int CEcoBuilder::Emit(int32_t code, CX86Operand a, CX86Operand b, CX86Operand c) {
  CX86Operand ops[] = {a, b, c};
  return Checked(code, ops, 3);
}

// The offset returned is meaningful only while ok() holds, so callers test that before recording
// it. The exact length shows that the expected form was chosen, with its four-byte field last.
uint32_t CEcoBuilder::EmitWithField(int32_t code, CX86Operand a, int32_t expectLength) {
  int n = Emit(code, a);
  if (n != 0 && n != expectLength) {
    char why[96];
    std::snprintf(why, sizeof why, "code 0x%X: %d bytes, expected %d", code, n, expectLength);
    Fail(why);
  }
  return CodeSize() - 4;
}

void CEcoBuilder::Ret(int32_t bytes) {
  // A plain return is one byte; one that also drops arguments carries a 16-bit count and takes
  // three.
  int n = Emit(kX86Ret, CX86Operand::Imm(bytes));
  if (n != 0 && n != (bytes == 0 ? 1 : 3)) Fail("ret: unexpected length");
}

void CEcoBuilder::CallNative(int32_t native, int32_t argumentWords) {
  if (native < 0) return Fail("negative native index");
  if (m_natives) {
    int32_t words = m_natives(native);
    if (words < 0) return Fail("no native " + std::to_string(native));
    if (words != argumentWords) {
      return Fail("native " + std::to_string(native) + " takes " + std::to_string(words) + " words, not " +
                  std::to_string(argumentWords));
    }
  }
  // The zero target only reserves the field. The link records the field's offset, one past the
  // call's opcode, together with the native's index.
  uint32_t site = EmitWithField(kX86Call, CX86Operand::Addr(0), 5);
  if (ok()) AddLink(site, static_cast<uint32_t>(native));
}

// The data must be added before the code that refers to it. Passing the offset as an address keeps
// a full four-byte field even for a small offset such as 16, and the relocation needs that field.
void CEcoBuilder::PushDataAddress(uint32_t dataOffset) {
  if (dataOffset >= DataSize()) return Fail("data address past the data");
  uint32_t site = EmitWithField(kX86Push, CX86Operand::Addr(static_cast<int32_t>(dataOffset)), 5);
  if (ok()) AddRelocation(site);
}

void CEcoBuilder::LoadDataAddress(int32_t reg32, uint32_t dataOffset) {
  if (dataOffset >= DataSize()) return Fail("data address past the data");
  CX86Operand reg = CX86Operand::Reg(reg32);
  if (reg.size != 4) return Fail("data address into a register that is not 32-bit");
  // A move of a 32-bit constant into a register is one opcode byte and the constant, so the field
  // to relocate is the last four bytes.
  int n = Emit(kX86Mov, reg, CX86Operand::Addr(static_cast<int32_t>(dataOffset)));
  if (n != 0 && n != 5) Fail("data address: unexpected length");
  if (ok()) AddRelocation(CodeSize() - 4);
}

int32_t CEcoBuilder::NewLabel() {
  m_labels.push_back(-1);
  return static_cast<int32_t>(m_labels.size() - 1);
}

// A label is bound once, at the current end of the code. Branches to it may come before or after,
// since distances are worked out in Build.
void CEcoBuilder::Bind(int32_t label) {
  if (label < 0 || static_cast<size_t>(label) >= m_labels.size()) return Fail("unknown label");
  if (m_labels[label] >= 0) return Fail("label " + std::to_string(label) + " bound twice");
  m_labels[label] = CodeSize();
}

// The label isn't checked here; an unknown or unbound one fails in PatchLabels.
void CEcoBuilder::Branch(int32_t code, int32_t length, int32_t label) {
  uint32_t site = EmitWithField(code, CX86Operand::Addr(0), length);
  if (ok()) m_fixups.push_back({site, label});
}

void CEcoBuilder::Jump(int32_t label) { Branch(kX86Jmp, 5, label); }

void CEcoBuilder::JumpIf(int32_t condition, int32_t label) {
  if (condition < 0 || condition > 15) return Fail("no condition " + std::to_string(condition));
  Branch(X86Code(kX86GroupJcc, condition), 6, label);
}

void CEcoBuilder::CallLabel(int32_t label) { Branch(kX86Call, 5, label); }

bool CEcoBuilder::PatchLabels() {
  for (const Fixup& f : m_fixups) {
    if (f.label < 0 || static_cast<size_t>(f.label) >= m_labels.size() || m_labels[f.label] < 0) {
      Fail("label " + std::to_string(f.label) + " used but not bound");
      return false;
    }
    // The processor counts from the end of the field, which is the next instruction. A jump at 10
    // has its field at 11 and ends at 15: a label at 40 gives 25, a label at 0 gives -15, stored
    // as 0xFFFFFFF1. The field is overwritten, not added to, so building again gives the same
    // result.
    int64_t rel = m_labels[f.label] - (int64_t{f.site} + 4);
    StoreU32(m_code.code.GetData() + f.site, static_cast<uint32_t>(rel));
  }
  return true;
}

// The checks come before the output is cleared, so a failed build leaves the caller's string as it
// was. The order of the writes below is the file layout; variable-length parts are preceded by
// their size or count.
bool CEcoBuilder::Build(std::string* bytes) {
  if (!ok() || !PatchLabels()) return false;
  for (size_t i = 0; i < m_stateSet.size(); ++i) {
    if (!m_stateSet[i]) {
      Fail("state " + std::to_string(i) + " has no code");
      return false;
    }
  }
  std::string& out = *bytes;
  out.clear();
  PutU32(&out, kMagic);
  PutU32(&out, kVersion);
  PutU32(&out, m_frameSize);
  PutU32(&out, DataSize());
  out.append(reinterpret_cast<const char*>(m_data.data()), m_data.size());
  PutTable(&out, m_relocations);
  PutU32(&out, static_cast<uint32_t>(m_links.size()));
  for (const Link& l : m_links) {
    PutU32(&out, l.offset);
    PutU32(&out, l.native);
  }
  PutTable(&out, m_states);
  PutU32(&out, static_cast<uint32_t>(m_functions.size()));
  // Each record takes 20 bytes: entry, descriptor and the 12 extra bytes. Absent functions are
  // written too, since a record's position is its number.
  for (const Function& f : m_functions) {
    PutU32(&out, f.entry);
    PutU32(&out, f.descriptor);
    out.append(reinterpret_cast<const char*>(f.extra.data()), f.extra.size());
  }
  PutTable(&out, m_events);
  PutU32(&out, CodeSize());
  out.append(reinterpret_cast<const char*>(Code()), CodeSize());
  return true;
}

bool CEcoBuilder::WriteFile(const std::string& nativePath) {
  std::string bytes;
  if (!Build(&bytes)) return false;
  if (!pal::WriteFileAtomic(nativePath, bytes)) {
    Fail("cannot write " + nativePath);
    return false;
  }
  return true;
}
