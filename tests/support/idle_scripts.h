// Unit scripts for tests and headless runs that make real units: one program for every identity,
// a state that waits no step; none when the program cannot be built. The service holds no
// reference of its own, so a saved game counts exactly the units that hold the program.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/memory_stream.h"
#include "script/script_program.h"
#include "script/script_program_cache.h"
#include "tools/ecobuilder/eco_builder.h"
#include "world/object_services.h"

namespace vt_test {

class CIdleScripts : public CScriptServices {
 public:
  // The program the cache holds (the one a saved game brought back, too), else a new one.
  CScriptProgram* LoadByIdentity(const pal::Guid&) override {
    if (CScriptProgram* cached = GetScriptProgramCache().Find(kIdentity)) {
      cached->AddRef();
      return cached;
    }
    return Build();
  }
  void Release(CScriptProgram* released) override { released->Release(); }

 private:
  // A program whose only state returns at once, with one reference for the caller.
  static CScriptProgram* Build() {
    CEcoBuilder b;
    b.SetFrameSize(16);
    b.BeginState(0);
    b.Emit(kX86Xor, CX86Operand::Reg(kX86Eax), CX86Operand::Reg(kX86Eax));
    b.Ret(4);
    std::string image;
    if (!b.Build(&image)) return nullptr;
    // The stored program: a dword 0, a dword 1 (its count), its 16-byte identity, then the image.
    std::string record = std::string(4, '\0') + std::string("\x01\0\0\0", 4) +
                         std::string(reinterpret_cast<const char*>(kIdentity.bytes.data()), 16) + image;
    auto* data = static_cast<uint8_t*>(malloc(record.size()));
    std::copy(record.begin(), record.end(), data);
    int32_t count = static_cast<int32_t>(record.size());
    auto* program = new CScriptProgram;
    CMemoryStream in;
    in.Open(&data, &count, eStreamRead);
    bool loaded = program->Load(in) == 1;
    in.Close();
    free(data);
    if (loaded) return program;
    program->Release();
    return nullptr;
  }

  static inline const pal::Guid kIdentity = [] {
    pal::Guid identity;
    identity.bytes.fill(0x5a);
    return identity;
  }();
};

}  // namespace vt_test
