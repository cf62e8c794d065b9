// The tables of a compiled script program and the .eco layout they are read from and written to.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "script/script_code.h"

class CStream;

// A function's entry: its code offset (an address once linked; 0 = absent), the data offset of
// its choice descriptor, and 12 bytes carried along unread.
struct CScriptFunctionEntry {
  uint32_t entry;
  uint32_t descriptor;
  uint8_t extra[12];
};

// A native call site: the code offset of the call's 32-bit displacement and the native's number.
struct CNativeLink {
  uint32_t offset;
  uint32_t native;
};

class CScriptImage : public CScriptCode {
 public:
  static constexpr uint32_t kMagic = 0x004F4345;  // "ECO" and a zero byte
  static constexpr uint32_t kVersion = 0x10000;
  static constexpr int32_t kDataGrowStep = 4096;
  // The state index and the fixed second word.
  static constexpr uint32_t kMinFrameSize = 8;
  // Far above any script's variables; a larger frame is a damaged file.
  static constexpr uint32_t kMaxFrameSize = 0x100000;
  // The head of a choice descriptor and the size of one of its items.
  static constexpr uint32_t kDescriptorHead = 20;
  static constexpr uint32_t kDescriptorItem = 12;

  CScriptImage() { data.SetSize(0, kDataGrowStep, 1); }

  // Reads the .eco layout into the empty tables; 0 when the magic or version is wrong, a count
  // is beyond what the stream holds or beyond any sane size, or the stream fails. Tables grow
  // only as their bytes arrive, so a huge count in a short file allocates little.
  int ReadImage(CStream& stream);
  // Writes the same layout; always 1 (the stream's error code records failures).
  int WriteImage(CStream& stream) const;
  // Replaces every table with a copy of the source's.
  void CopyImage(const CScriptImage& source);
  // 1 when the tables keep the rules linking relies on: a frame size of 8 to kMaxFrameSize,
  // native numbers below nativeCount, every link and relocation a whole dword inside the code,
  // every present function and event entry and every state entry inside the code, and the
  // descriptor of every present function (its head and items) inside the data. When it gives
  // 0, `fault` (if given) says which rule the tables break.
  int CheckImage(int32_t nativeCount, const char** fault = nullptr) const;

  CByteBuffer data;
  CGrowableArray<CNativeLink> links;
  CGrowableArray<uint32_t> relocations;
  CGrowableArray<CScriptFunctionEntry> functions;
  CGrowableArray<uint32_t> events;
  CGrowableArray<uint32_t> states;
  uint32_t frameSize = 0;
};

static_assert(sizeof(CScriptFunctionEntry) == 20 && sizeof(CNativeLink) == 8);
