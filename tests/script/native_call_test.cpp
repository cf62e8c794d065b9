// Natives called through the table from generated machine code: realigned stacks, popped
// arguments, and the placeholder's error line.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <string>
#include <vector>

#include "core/debug_screen.h"
#include "script/native_list.h"
#include "script/native_table.h"
#include "script/script_library.h"
#include "tests/script/script_fixture.h"
#include "tests/support/eco_image.h"
#include "tools/ecobuilder/eco_builder.h"

namespace {

using Op = CX86Operand;
using Entry0 = int32_t(VT_STDCALL*)(void* frame);
using Entry1 = int32_t(VT_STDCALL*)(void* frame, int32_t a);

struct Linked {
  vt_test::EcoImage image;
  pal::ExecMemory memory;
  void* Function(int n) const { return memory.Data() + image.functionEntries[n]; }
};

// Links against the registered table, as the program loader does.
void BuildAndLink(CEcoBuilder& b, Linked* out) {
  std::string bytes;
  ASSERT_TRUE(b.Build(&bytes)) << b.error();
  ASSERT_TRUE(vt_test::ParseEco(bytes, &out->image));
  const CGrowableArray<NativeCallback>& table = GetNativeTable();
  std::vector<void*> natives(table.GetData(), table.GetData() + table.GetSize());
  ASSERT_TRUE(vt_test::LinkEco(&out->image, natives, &out->memory));
}

int32_t g_slotAlignment = -1;

// Stores its arguments with an aligned SSE store into its own stack frame, which faults unless
// the stack was realigned on entry.
int32_t VT_NATIVE WeightedDigits(int32_t a, int32_t b, int32_t c, int32_t d) noexcept {
  alignas(16) float slot[4];
  __m128 v =
      _mm_setr_ps(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c), static_cast<float>(d));
  asm volatile("movaps %1, %0" : "=m"(slot) : "x"(v));
  g_slotAlignment = static_cast<int32_t>(reinterpret_cast<uintptr_t>(slot) & 15);
  return static_cast<int32_t>(slot[0] * 1000 + slot[1] * 100 + slot[2] * 10 + slot[3]);
}

class NativeCall : public ::testing::Test {
 protected:
  void TearDown() override {
    UnregisterScriptLibrary();
    ReleaseNativeRegistryHolders();
    ResetNativeTable();
  }
  static void Register() {
    RegisterScriptLibrary();
    ASSERT_EQ(GetNativeTable().GetSize(), kNativeCount);
  }
};

TEST_F(NativeCall, NativeOnAMisalignedStackGetsItsArgumentsPopsThemAndRunsSse) {
  ResetNativeTable();
  BindNative<0>(WeightedDigits);
  Register();

  // Function 3 (misalignment): aligns the stack to 16, moves it down by the misalignment and
  // calls native 0 (static, four ints) with 1, 2, 3, 4; the frame records esp around the call.
  CEcoBuilder b(GetNativeWords);
  b.SetFrameSize(16);
  b.BeginFunction(3);
  b.Emit(kX86Push, Op::Reg(kX86Ebx));
  b.Emit(kX86Push, Op::Reg(kX86Esi));
  b.Emit(kX86Mov, Op::Reg(kX86Esi), Op::Mem(kX86Esp, 12));  // the frame
  b.Emit(kX86Mov, Op::Reg(kX86Ecx), Op::Mem(kX86Esp, 16));  // the misalignment
  b.Emit(kX86Mov, Op::Reg(kX86Ebx), Op::Reg(kX86Esp));
  b.Emit(kX86And, Op::Reg(kX86Esp), Op::Imm(-16));
  b.Emit(kX86Sub, Op::Reg(kX86Esp), Op::Reg(kX86Ecx));
  b.Emit(kX86Mov, Op::Mem(kX86Esi, 8), Op::Reg(kX86Esp));
  for (int value : {4, 3, 2, 1}) b.Emit(kX86Push, Op::Imm(value));
  b.CallNative(0, 4);
  b.Emit(kX86Mov, Op::Mem(kX86Esi, 12), Op::Reg(kX86Esp));
  b.Emit(kX86Mov, Op::Reg(kX86Esp), Op::Reg(kX86Ebx));
  b.Emit(kX86Pop, Op::Reg(kX86Esi));
  b.Emit(kX86Pop, Op::Reg(kX86Ebx));
  b.Ret(8);
  Linked l;
  BuildAndLink(b, &l);
  auto function = reinterpret_cast<Entry1>(l.Function(3));

  for (int32_t misalignment : {0, 4, 8, 12}) {
    uint32_t frame[4] = {0, 200, 0, 0};
    g_slotAlignment = -1;
    EXPECT_EQ(function(frame, misalignment), 1234) << misalignment;
    EXPECT_EQ(g_slotAlignment, 0) << misalignment;
    EXPECT_EQ(frame[2], frame[3]) << "the native took its four words, misaligned by " << misalignment;
    EXPECT_EQ(frame[2] % 16, (16 - misalignment) % 16);
  }
}

TEST_F(NativeCall, PlaceholdersAndEmptyNativesPopTheirWordsAndReturnZero) {
  ResetNativeTable();
  Register();
  struct Case {
    int native;
    const char* line;  // the error line printed, or null for none
  } cases[] = {
      {1, "Error in script -> (00000000)->GetLastPlayerNumber()"},   // static, no words
      {0, "Error in script -> (00000000)->GetDistance()"},           // static, 4
      {805, "Error in script -> (00000000)->AddMission()"},          // static, 14
      {765, "Error in script -> (00000000)->NotifyCampaign()"},      // the mission's static one
      {17, "Error in script -> (0000002A)->IsNotHeld()"},            // the host alone
      {164, "Error in script -> (0000002A)->CreateUnit()"},          // host and 14
      {209, "Error in script -> (0000002A)->SetConsoleTextCol2()"},  // host and 9
      {5, nullptr},    // type operations: one word; serializers without an archive do nothing
      {103, nullptr},
      {3, nullptr},  // the empty natives print nothing
      {4, nullptr},
      {6, nullptr},
      {10, nullptr},
      {11, nullptr},
      {208, nullptr},
      {807, nullptr},
  };
  for (const Case& c : cases) {
    int32_t words = GetNativeWords(c.native);
    CEcoBuilder b(GetNativeWords);
    b.SetFrameSize(16);
    b.BeginFunction(3);
    b.Emit(kX86Push, Op::Reg(kX86Ebx));
    b.Emit(kX86Mov, Op::Reg(kX86Ebx), Op::Mem(kX86Esp, 8));
    b.Emit(kX86Mov, Op::Mem(kX86Ebx, 8), Op::Reg(kX86Esp));
    for (int32_t w = words - 1; w >= 1; --w) b.Emit(kX86Push, Op::Imm(0x100 + w));
    if (words > 0) b.Emit(kX86Push, Op::Imm(0x2A));  // the first word: the host, where there is one
    b.CallNative(c.native, words);
    b.Emit(kX86Mov, Op::Mem(kX86Ebx, 12), Op::Reg(kX86Esp));
    b.Emit(kX86Pop, Op::Reg(kX86Ebx));
    b.Ret(4);
    Linked l;
    BuildAndLink(b, &l);

    ClearDebugScreen();
    int cursor = GetDebugCursor();
    uint32_t frame[4] = {0, 200, 0, 0};
    EXPECT_EQ(reinterpret_cast<Entry0>(l.Function(3))(frame), 0) << c.native;
    EXPECT_EQ(frame[2], frame[3]) << "native " << c.native << " took its " << words << " words";
    if (c.line) {
      EXPECT_EQ(vt_test::CursorRow(), c.line) << c.native;
    } else {
      EXPECT_EQ(GetDebugCursor(), cursor) << c.native;
    }
  }
}

}  // namespace
