// Conversions between narrow text in the program's code page and wide (UTF-16) text.
#pragma once

#include "core/str.h"

// Characters the code page lacks become "-" (a surrogate pair is one character).
CNarrowStr WideToNarrow(const CWideStr& text);
CWideStr NarrowToWide(const CNarrowStr& text);

// Stores the C string converted to wide text in the handle; returns 1. The default translation.
int AssignNarrowToWide(CWideStr& out, const char* text);

// Convert into a caller's buffer of `size` bytes (characters for AnsiToWide), stopping at the
// source's terminator or when the buffer is full; the result is always terminated (when size > 0)
// and the count returned includes the terminator.
int WideToAnsi(char* destination, const char16_t* text, int size);
int AnsiToWide(char16_t* destination, const char* text, int size);
