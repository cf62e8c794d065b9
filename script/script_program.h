// Compiled script programs: loaded from .eco files, linked to the native table in executable
// memory, shared by file identity, saved with their unpatched image, and asked for their entries
// and choice lists.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "platform/exec_memory.h"
#include "platform/guid.h"
#include "script/native_table.h"
#include "script/script_image.h"

class CStream;

class CScriptProgram : public CScriptImage {
 public:
  // A saved count beyond this is a damaged save: no run has that many holders of one program.
  static constexpr int32_t kMaxSavedRefCount = 0x100000;

  // An empty program: no tables, count 1, the zero identity (the class factory's object).
  CScriptProgram() = default;
  ~CScriptProgram() override;

  uint32_t GetClassId() const override;
  // The flags, the count, the identity and the image; linked against the running native table
  // and cached under its identity. 0 for a wrong magic or version, an image that breaks the
  // rules of CheckImage, or a count below 1 or above kMaxSavedRefCount.
  int Load(CStream& stream) override;
  // The flags, the count, the identity, then the image exactly as it was read.
  int Save(CStream& stream) override;

  // A program with one reference added for the caller, shared with every holder of the same
  // file identity; null when the file cannot be opened or is refused. Nothing is cached then.
  static CScriptProgram* LoadFromFile(const char* path);
  static CScriptProgram* LoadByIdentity(const pal::Guid& identity);

  int32_t AddRef() { return ++m_refCount; }
  // The new count; the last release removes the program's cache entry and deletes it.
  int32_t Release();

  uint32_t GetFrameSize() const { return frameSize; }
  // Addresses, null when the number is out of range or the entry is absent (a state at offset 0
  // is the code's first byte, never absent).
  void* GetFunctionEntry(int32_t n) const;
  void* GetEventEntry(int32_t n) const;
  void* GetStateEntry(int32_t n) const;

  // Choice lists. frame is an instance's frame of GetFrameSize() bytes. Texts are the items'
  // keys translated (valid while the text table holds them); a key that does not end inside the
  // data gives the empty text.
  //
  // The item selected by the frame's variable of function n's choice list: -1 when the function
  // is absent, its variable lies outside the frame or its value is no item; 0 when it has no list.
  int32_t GetFunctionChoice(int32_t n, const void* frame) const;
  // The selected item's text; the caption when there is no list; "???" for a value that is no
  // item; the empty text when the function is absent or its variable lies outside the frame.
  const char16_t* GetFunctionChoiceText(int32_t n, const void* frame) const;
  // Item i's text (i = 0 without a list: the caption); the empty text when the function is
  // absent; null when i is no item.
  const char16_t* GetFunctionItemText(int32_t n, int32_t i) const;

  const pal::Guid& GetIdentity() const { return m_identity; }
  int32_t GetRefCount() const { return m_refCount; }
  // Null for a program without code.
  const uint8_t* GetCodeBase() const { return m_codeMemory.Data(); }
  uint32_t GetCodeSize() const { return m_codeMemory.Size(); }
  const CScriptImage& GetUnrelocatedCopy() const { return m_unrelocated; }

  // The steps of a load, after ReadImage: checks the image, keeps the unrelocated copy, moves
  // the code into executable memory and patches it. 0 (nothing patched) when the image breaks
  // the rules or no memory can be mapped.
  int LinkImage(const CGrowableArray<NativeCallback>& natives);
  void LinkNatives(const CGrowableArray<NativeCallback>& natives);
  void RelocateData();
  void RelocateFunctions();
  void RelocateEvents();
  void RelocateStates();

 private:
  static CScriptProgram* OpenAndRead(const pal::Guid& identity);
  // Enters the program under its identity; an entry for the identity is pointed at it.
  void Cache();
  // An item's key passed through the translation, or the empty text when the key does not end
  // inside the data.
  const char16_t* ItemText(uint32_t descriptor, uint32_t item) const;
  // The function's descriptor offset, or 0 and false when the function is absent.
  bool FindDescriptor(int32_t n, uint32_t* descriptor) const;
  uint32_t DataDword(uint32_t offset) const;
  uint8_t* CodeAt(uint32_t offset) const { return m_codeMemory.Data() + offset; }

  int32_t m_refCount = 1;
  pal::Guid m_identity;
  CScriptImage m_unrelocated;
  pal::ExecMemory m_codeMemory;
};

// 1 when the file exists and starts with the program magic and version, else 0.
int IsScriptFile(const char* path);
// The same test on the file of an identity: only its first two dwords are read.
int CheckScriptHeader(const pal::Guid& identity);

// The identity resolved for a logical name: the file system's identity of the file, or all
// zeros when the name is unknown or its file has none.
pal::Guid ResolveScriptIdentity(const char* path);

// Registers class id 0x20004 with the class registry, so saved games restore programs; 1 when
// registered (0 when the id already was). Part of the script runtime's start-up.
int RegisterScriptProgramClass();
