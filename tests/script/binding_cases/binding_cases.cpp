// Bindings that must compile (CASE 0) and ones that must not: each other CASE is one wrong
// routine for a native, compiled alone by native_binding_check.cmake.
#include "script/native_table.h"

int32_t VT_NATIVE FourInts(int32_t, int32_t, int32_t, int32_t) noexcept { return 0; }
int32_t VT_NATIVE OneWord(uint32_t) noexcept { return 0; }
int32_t VT_NATIVE HostAndOne(void*, int32_t) noexcept { return 0; }
int32_t FourIntsCdecl(int32_t, int32_t, int32_t, int32_t) noexcept { return 0; }
int32_t VT_NATIVE FourIntsThrowing(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t VT_NATIVE WideArgument(int64_t, int32_t, int32_t) noexcept { return 0; }
int64_t VT_NATIVE WideResult(int32_t, int32_t, int32_t, int32_t) noexcept { return 0; }

void Bind() {
#if CASE == 0
  BindNative<0>(FourInts);  // static, four ints
  BindNative<12>(OneWord);  // a type operation: one word
  BindNative<903>(OneWord);
  BindNative<17>(OneWord);     // the host alone
  BindNative<18>(HostAndOne);  // the host and one int
#elif CASE == 1
  BindNative<0>(FourIntsCdecl);
#elif CASE == 2
  BindNative<0>(FourIntsThrowing);
#elif CASE == 3
  BindNative<18>(OneWord);  // the host forgotten
#elif CASE == 4
  BindNative<12>(HostAndOne);  // a type operation takes no host
#elif CASE == 5
  BindNative<1>(OneWord);  // static, no arguments
#elif CASE == 6
  BindNative<0>(WideArgument);
#elif CASE == 7
  BindNative<0>(WideResult);
#elif CASE == 8
  BindNative<904>(OneWord);
#endif
}
