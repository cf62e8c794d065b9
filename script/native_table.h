// The global native table that compiled scripts call through, the typed binding of native
// routines to their numbers, and the one placeholder for natives whose routines are not built.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/array.h"
#include "script/native_list.h"

// Every native routine: 32-bit stdcall (the routine pops its arguments), realigning the stack
// that compiled code leaves aligned to 4 bytes only. Declare each routine noexcept as well:
// nothing may unwind through script frames.
#define VT_STDCALL __attribute__((stdcall))
#define VT_NATIVE __attribute__((stdcall, force_align_arg_pointer))

using NativeCallback = void*;

template <class R>
consteval bool ReturnsAtMostOneWord() {
  if constexpr (std::is_void_v<R>) {
    return true;
  } else {
    return sizeof(R) <= 4;
  }
}

// The table: entry n is the routine of native n. Empty until the script library is registered,
// then the 904 entries for the rest of the run.
const CGrowableArray<NativeCallback>& GetNativeTable();
// Appends at the end and returns the entry's number.
int32_t AppendNative(NativeCallback callback);

// The routine for native n that the table will take: the bound one, else the placeholder.
NativeCallback GetNativeRoutine(int32_t native);
// The placeholder of native n: it prints a script error line naming the native (the host first
// where it has one) on the debug text screen and returns 0, taking its words off the stack.
NativeCallback GetPlaceholderNative(int32_t native);
// Entries of the table that still hold their placeholder.
int32_t CountPlaceholderNatives();

// The routine's address, when it takes exactly the words of native kNumber, each 32 bits wide,
// and returns at most a word. A routine of any other calling convention, or one not declared
// noexcept, does not convert.
template <int32_t kNumber, class R, class... A>
NativeCallback CheckedNative(R(VT_STDCALL* routine)(A...) noexcept) {
  static_assert(kNumber >= 0 && kNumber < kNativeCount, "no such native");
  static_assert(sizeof...(A) == kNativeList[kNumber].Words(),
                "a native takes its host and its declared arguments, a static one only the arguments, "
                "a type operation exactly one word");
  static_assert(((sizeof(A) == 4) && ...), "every argument of a native is one 32-bit word");
  static_assert(ReturnsAtMostOneWord<R>(), "a native returns at most one word");
  return reinterpret_cast<NativeCallback>(routine);
}

void SetNativeBinding(int32_t native, NativeCallback callback);

// Binds the routine of native kNumber. Bindings are made during start-up, before the script
// library is registered; the table takes each routine when it is registered.
template <int32_t kNumber, class R, class... A>
void BindNative(R(VT_STDCALL* routine)(A...) noexcept) {
  SetNativeBinding(kNumber, CheckedNative<kNumber>(routine));
}

// Binds one routine to several natives.
template <int32_t... kNumbers, class R, class... A>
void BindNatives(R(VT_STDCALL* routine)(A...) noexcept) {
  (BindNative<kNumbers>(routine), ...);
}

// Empties the table and forgets every binding, for tests that register the library again.
void ResetNativeTable();
