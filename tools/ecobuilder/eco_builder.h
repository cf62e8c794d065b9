// Assembles a script program (entries, data, native call sites, data relocations) on the x86
// emitter and writes it as an .eco file.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_image.h"
#include "script/x86_emitter.h"

class CEcoBuilder {
 public:
  static constexpr uint32_t kMagic = CScriptImage::kMagic;
  static constexpr uint32_t kVersion = CScriptImage::kVersion;
  static constexpr uint32_t kMinFrameSize = CScriptImage::kMinFrameSize;
  static constexpr uint32_t kNoDescriptor = 0xFFFFFFFF;

  // Words a native takes off the stack (its host included), -1 when there is no such native.
  using NativeArgumentWords = int32_t (*)(int32_t native);

  // With a table, every native call is checked against it; without one the calls are unchecked.
  explicit CEcoBuilder(NativeArgumentWords natives = nullptr) : m_natives(natives) {}
  CEcoBuilder(const CEcoBuilder&) = delete;
  CEcoBuilder& operator=(const CEcoBuilder&) = delete;

  // Entries start at the current end of the code. The code at offset 0 cannot be a function or
  // an event (0 means absent), so one int3 byte is put before a first one. A function given no
  // descriptor gets an empty caption, so every present function has one inside the data.
  void BeginFunction(int32_t n, uint32_t descriptor = kNoDescriptor);
  void BeginEvent(int32_t n);
  void BeginState(int32_t n);
  void SetFrameSize(uint32_t bytes) { m_frameSize = bytes; }

  // Data block; each returns the data offset of what it added.
  uint32_t AddData(const void* bytes, uint32_t count);
  uint32_t AddString(std::string_view text);  // zero-terminated
  // A choice list: item count, the frame offset of the selected item's variable, then one item
  // per text key.
  uint32_t AddChoiceDescriptor(uint32_t variableOffset, std::initializer_list<std::string_view> keys);
  // No choice list, only the function's caption.
  uint32_t AddCaption(std::string_view key);

  // One instruction. Immediates that the emitter would write in a 16-bit form by their value
  // (pushes, calls, jumps) are passed as 32-bit ones, and forms that are wrong in 32-bit code are
  // refused. Returns the length, 0 when refused (the builder has then failed).
  int Emit(int32_t code);
  int Emit(int32_t code, CX86Operand a);
  int Emit(int32_t code, CX86Operand a, CX86Operand b);
  int Emit(int32_t code, CX86Operand a, CX86Operand b, CX86Operand c);

  // Returns from an entry, taking `bytes` of arguments off the stack.
  void Ret(int32_t bytes);
  // Near call to a native, patched when the program is linked.
  void CallNative(int32_t native, int32_t argumentWords);
  // Address of data, relocated when the program is loaded.
  void PushDataAddress(uint32_t dataOffset);
  void LoadDataAddress(int32_t reg32, uint32_t dataOffset);

  // Labels inside the code, patched by Build.
  int32_t NewLabel();
  void Bind(int32_t label);
  void Jump(int32_t label);
  void JumpIf(int32_t condition, int32_t label);
  void CallLabel(int32_t label);

  // Table entries as given, for files that break the rules on purpose (tests of the reader).
  void SetFunction(int32_t n, uint32_t entry, uint32_t descriptor, const std::array<uint8_t, 12>& extra = {});
  void SetEvent(int32_t n, uint32_t entry);
  void SetState(int32_t n, uint32_t entry);
  void AddLink(uint32_t codeOffset, uint32_t native) { m_links.push_back({codeOffset, native}); }
  void AddRelocation(uint32_t codeOffset) { m_relocations.push_back(codeOffset); }

  uint32_t CodeSize() const { return static_cast<uint32_t>(m_code.code.GetSize()); }
  uint32_t DataSize() const { return static_cast<uint32_t>(m_data.size()); }
  const uint8_t* Code() const { return m_code.code.GetData(); }

  // The first failure; the builder writes nothing once it has failed.
  bool ok() const { return m_error.empty(); }
  // Fails the builder from outside (a writer over it that refuses what it was asked); the first
  // failure is kept.
  void Fail(const std::string& why);
  const std::string& error() const { return m_error; }

  // Patches the labels and gives the bytes of the .eco file.
  bool Build(std::string* bytes);
  // Build, then write the file (a temporary name renamed when complete).
  bool WriteFile(const std::string& nativePath);

 private:
  struct Function {
    uint32_t entry = 0;
    uint32_t descriptor = 0;
    std::array<uint8_t, 12> extra{};
  };
  struct Link {
    uint32_t offset;
    uint32_t native;
  };
  struct Fixup {
    uint32_t site;  // offset of a rel32 field
    int32_t label;
  };

  uint32_t EntryOffset();
  void AlignData();
  // Emits a branch or address instruction whose 32-bit field ends it; returns the field's offset.
  uint32_t EmitWithField(int32_t code, CX86Operand a, int32_t expectLength);
  // A jump or call to a label, patched by Build.
  void Branch(int32_t code, int32_t length, int32_t label);
  int Checked(int32_t code, const CX86Operand* ops, int count);
  bool PatchLabels();

  NativeArgumentWords m_natives;
  CScriptCode m_code;
  CX86Emitter m_emitter{m_code};
  std::vector<uint8_t> m_data;
  std::vector<uint32_t> m_relocations;
  std::vector<Link> m_links;
  std::vector<uint32_t> m_states;
  std::vector<bool> m_stateSet;
  std::vector<Function> m_functions;
  std::vector<uint32_t> m_events;
  std::vector<int64_t> m_labels;  // code offset, -1 = not bound
  std::vector<Fixup> m_fixups;
  uint32_t m_emptyCaption = kNoDescriptor;
  uint32_t m_frameSize = kMinFrameSize;
  std::string m_error;
};
