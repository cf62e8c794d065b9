// The line conventions of the model text files: keyword tests without case on the current model
// line, values read from fixed positions, and numbers parsed in the C locale whatever the
// user's locale.
#pragma once

#include <cstdint>

// The current line equals the keyword without case, the whole line.
bool ModelLineIs(const char* keyword);
// The current line begins with the keyword without case, over exactly its length.
bool ModelLineStartsWith(const char* keyword);
// The current line from a position on; empty past its end.
const char* ModelLineFrom(int position);

// As atoi and atof read them, in the C locale.
int ParseModelInt(const char* text);
float ParseModelFloat(const char* text);
// As sscanf reads the text by a format of %c, %d, %f, blanks and literal characters, in the C
// locale: the count of values stored; the values after the first that fails are left as they are.
int ScanModelText(const char* text, const char* format, ...);

// v truncated toward zero, clamped into the int range (NaN gives 0).
int32_t TruncModelValue(double v);
