// Unit scripts for tests and headless runs that make real units: one program for every identity,
// a state that waits no step; none when the program could not be built.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/memory_stream.h"
#include "script/script_program.h"
#include "tools/ecobuilder/eco_builder.h"
#include "world/object_services.h"

namespace vt_test {

class CIdleScripts : public CScriptServices {
 public:
  CIdleScripts() {
    CEcoBuilder b;
    b.SetFrameSize(16);
    b.BeginState(0);
    b.Emit(kX86Xor, CX86Operand::Reg(kX86Eax), CX86Operand::Reg(kX86Eax));
    b.Ret(4);
    std::string image;
    if (!b.Build(&image)) return;
    // The stored program: a dword 0, a dword 1, its 16-byte identity, then the image.
    std::string record = std::string(4, '\0') + std::string("\x01\0\0\0", 4) + std::string(16, '\x5a') + image;
    auto* data = static_cast<uint8_t*>(malloc(record.size()));
    std::copy(record.begin(), record.end(), data);
    int32_t count = static_cast<int32_t>(record.size());
    CMemoryStream in;
    in.Open(&data, &count, eStreamRead);
    ready = program->Load(in) == 1;
    in.Close();
    free(data);
  }
  ~CIdleScripts() override { program->Release(); }
  CScriptProgram* LoadByIdentity(const pal::Guid&) override {
    if (!ready) return nullptr;
    program->AddRef();
    return program;
  }
  void Release(CScriptProgram* released) override { released->Release(); }

  CScriptProgram* program = new CScriptProgram;
  bool ready = false;
};

}  // namespace vt_test
