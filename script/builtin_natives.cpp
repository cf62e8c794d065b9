// The empty natives of the script runtime and their bindings.
#include "script/builtin_natives.h"

int32_t VT_NATIVE ReturnZero3(int32_t, int32_t*, int32_t) noexcept { return 0; }

int32_t VT_NATIVE ReturnZero2(int32_t*, int32_t) noexcept { return 0; }

int32_t VT_NATIVE EmptyCallback() noexcept { return 0; }

int32_t VT_NATIVE EmptyMethod(uint32_t) noexcept { return 0; }

void BindBuiltinNatives() {
  BindNative<3>(ReturnZero3);
  BindNative<4>(ReturnZero2);
  BindNative<6>(EmptyCallback);
  BindNative<8>(EmptyMethod);
  BindNative<10>(EmptyMethod);
  BindNative<11>(EmptyMethod);
  BindNative<207>(EmptyMethod);
  BindNative<208>(EmptyMethod);
  BindNative<767>(EmptyMethod);
  BindNative<807>(EmptyMethod);
}
