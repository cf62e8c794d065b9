// The natives of the script runtime itself, bound by the registration of the script library.
#pragma once

#include <cstdint>

#include "script/native_table.h"

// Natives 3 and 4: nothing but a result of 0.
int32_t VT_NATIVE ReturnZero3(int32_t value, int32_t* values, int32_t count) noexcept;
int32_t VT_NATIVE ReturnZero2(int32_t* values, int32_t count) noexcept;
// Native 6, taking nothing; returns 0.
int32_t VT_NATIVE EmptyCallback() noexcept;
// One routine for natives 8, 10, 11, 207, 208, 767 and 807, whatever their declared argument:
// it takes one word and returns 0.
int32_t VT_NATIVE EmptyMethod(uint32_t word) noexcept;

// Binds the routines above (and the runtime's other built routines) to their numbers.
void BindBuiltinNatives();
