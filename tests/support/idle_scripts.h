// Unit scripts for tests that make real units: one program for every identity, a state that
// waits no step.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "script/script_program.h"
#include "tests/core/stream_fixture.h"
#include "tests/support/le_bytes.h"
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
    EXPECT_TRUE(b.Build(&image)) << b.error();
    std::string record = Dword(0) + Dword(1) + std::string(16, '\x5a') + image;
    ReadBytes(record, [&](CStream& in) { EXPECT_EQ(program->Load(in), 1); });
  }
  ~CIdleScripts() override { program->Release(); }
  CScriptProgram* LoadByIdentity(const pal::Guid&) override {
    program->AddRef();
    return program;
  }
  void Release(CScriptProgram* released) override { released->Release(); }

  CScriptProgram* program = new CScriptProgram;
};

}  // namespace vt_test
