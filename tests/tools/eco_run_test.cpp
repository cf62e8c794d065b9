// Built functions copied to executable memory and called as the engine calls script entries.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/eco_image.h"
#include "tools/ecobuilder/eco_builder.h"

namespace {

using Op = CX86Operand;
using Entry0 = int32_t(__attribute__((stdcall))*)(void* frame);
using Entry1 = int32_t(__attribute__((stdcall))*)(void* frame, int32_t a);

// Entries in the image are code offsets, and At turns them into addresses in memory. The object
// must stay alive as long as a function pointer taken from it is called.
struct Linked {
  vt_test::EcoImage image;
  pal::ExecMemory memory;
  uint8_t* At(uint32_t offset) const { return memory.Data() + offset; }
};

// The natives' positions in the vector are the numbers passed to CallNative. A failed ASSERT
// leaves this helper, not the calling test.
void BuildAndLink(CEcoBuilder& b, const std::vector<void*>& natives, Linked* out) {
  std::string bytes;
  ASSERT_TRUE(b.Build(&bytes)) << b.error();
  ASSERT_TRUE(vt_test::ParseEco(bytes, &out->image));
  ASSERT_TRUE(vt_test::LinkEco(&out->image, natives, &out->memory));
}

TEST(EcoRun, FunctionReturnsItsArgumentPlusOne) {
  CEcoBuilder b;
  b.BeginFunction(3);
  // On entry esp points at the return address, the frame pointer is at esp + 4 and the argument at
  // esp + 8.
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Esp, 8));
  b.Emit(kX86Add, Op::Reg(kX86Eax), Op::Imm(1));
  // Under stdcall the callee removes both 4-byte arguments.
  b.Ret(8);
  Linked l;
  BuildAndLink(b, {}, &l);
  int32_t frame[2] = {0, 200};
  auto fn = reinterpret_cast<Entry1>(l.At(l.image.functionEntries[3]));
  EXPECT_EQ(fn(frame, 41), 42);
  EXPECT_EQ(fn(frame, -1), 0);
}

TEST(EcoRun, StateMovesToStateOneAndWaitsThreeTicks) {
  CEcoBuilder b;
  b.BeginState(0);
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Esp, 4));
  // Writes 1 to the frame's first word; the 3 loaded next is the return value, in eax.
  b.Emit(kX86Mov, Op::Mem(kX86Eax, 0), Op::Imm(1));
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Imm(3));
  b.Ret(4);
  Linked l;
  BuildAndLink(b, {}, &l);
  int32_t frame[2] = {0, 200};
  auto state = reinterpret_cast<Entry0>(l.At(l.image.states[0]));
  EXPECT_EQ(state(frame), 3);
  EXPECT_EQ(frame[0], 1);
  EXPECT_EQ(frame[1], 200);
}

// Generated code does not keep the stack aligned to 16 bytes, so the function realigns it on
// entry. As stdcall it pops both arguments itself.
int32_t __attribute__((stdcall, force_align_arg_pointer)) HostPlusLength(int32_t host, const char* text) noexcept {
  return host + static_cast<int32_t>(std::strlen(text));
}

TEST(EcoRun, NativeOnTheOwnHostGetsTheRelocatedStringAndPopsItsArguments) {
  CEcoBuilder b;
  b.SetFrameSize(24);
  uint32_t text = b.AddString("seven!!");
  b.BeginFunction(3);
  b.Emit(kX86Push, Op::Reg(kX86Ebx));
  // The saved ebx moved the arguments by 4, so the frame is now at esp + 8.
  b.Emit(kX86Mov, Op::Reg(kX86Ebx), Op::Mem(kX86Esp, 8));  // the frame
  // Stores esp in frame word 4; word 5 gets it after the call, and the two are equal only if the
  // native popped what was pushed.
  b.Emit(kX86Mov, Op::Mem(kX86Ebx, 16), Op::Reg(kX86Esp));
  b.PushDataAddress(text);
  // Arguments go on the stack from right to left, so the host follows the text. Twelve bytes
  // before the frame is instance[0].
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Ebx, -12));  // the host, in front of the frame
  b.Emit(kX86Push, Op::Reg(kX86Eax));
  b.CallNative(0, 2);
  b.Emit(kX86Mov, Op::Mem(kX86Ebx, 20), Op::Reg(kX86Esp));
  b.Emit(kX86Pop, Op::Reg(kX86Ebx));
  b.Ret(4);
  Linked l;
  BuildAndLink(b, {reinterpret_cast<void*>(HostPlusLength)}, &l);
  int32_t instance[3 + 6] = {1000, 0, 0, 0, 200};  // host, wait, program, then the frame
  auto fn = reinterpret_cast<Entry0>(l.At(l.image.functionEntries[3]));
  EXPECT_EQ(fn(instance + 3), 1007);
  EXPECT_EQ(instance[3 + 4], instance[3 + 5]) << "stack balanced around the native call";
  EXPECT_NE(instance[3 + 4], 0);
}

TEST(EcoRun, LabelsPatchLoopsAndLocalCalls) {
  CEcoBuilder b;
  int32_t loop = b.NewLabel();
  int32_t done = b.NewLabel();
  int32_t twice = b.NewLabel();
  b.BeginFunction(3);  // 2 x (a + (a - 1) + ... + 1)
  b.Emit(kX86Xor, Op::Reg(kX86Eax), Op::Reg(kX86Eax));
  b.Emit(kX86Mov, Op::Reg(kX86Ecx), Op::Mem(kX86Esp, 8));
  b.Bind(loop);
  b.Emit(kX86Test, Op::Reg(kX86Ecx), Op::Reg(kX86Ecx));
  // Zero and negative counts leave before the first addition, with eax still 0.
  b.JumpIf(kX86CondLe, done);
  b.Emit(kX86Add, Op::Reg(kX86Eax), Op::Reg(kX86Ecx));
  b.Emit(kX86Dec, Op::Reg(kX86Ecx));
  b.Jump(loop);
  b.Bind(done);
  b.CallLabel(twice);
  b.Ret(8);
  // Placed behind the function's ret so that it is reached by the call alone. For 10 the loop
  // leaves 55 and this doubles it to 110.
  b.Bind(twice);
  b.Emit(kX86Add, Op::Reg(kX86Eax), Op::Reg(kX86Eax));
  b.Ret(0);
  Linked l;
  BuildAndLink(b, {}, &l);
  int32_t frame[2] = {0, 200};
  auto fn = reinterpret_cast<Entry1>(l.At(l.image.functionEntries[3]));
  EXPECT_EQ(fn(frame, 10), 110);
  EXPECT_EQ(fn(frame, 0), 0);
  EXPECT_EQ(fn(frame, -5), 0);
}

}  // namespace
