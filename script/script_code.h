// The code block of a script program, which the x86 emitter appends to.
#pragma once

#include "core/object_base.h"
#include "script/byte_buffer.h"

class CScriptCode : public CFlagObject {
 public:
  static constexpr int32_t kCodeGrowStep = 4096;

  CScriptCode() { code.SetSize(0, kCodeGrowStep, 1); }
  CScriptCode(const CScriptCode&) = delete;
  CScriptCode& operator=(const CScriptCode&) = delete;

  CByteBuffer code;
};
