// printf-style formats: the capacity estimate of the string handles and the wide printer.
#pragma once

#include <cstdarg>

// The capacity a format and its arguments are estimated to need: text and "%%" count their
// length, '#' adds 2, %c and %C count 2, %s and %S their argument's length (1 at least, 6 for a
// null pointer) raised to the width and cut to the precision, integer conversions and %p the
// width plus the precision but 32 at least, floating conversions the same but 128 at least.
// In a narrow format %s is narrow and %S wide; in a wide format the other way round.
int EstimateFormatLength(const char* format, va_list args);
int EstimateFormatLength(const char16_t* format, va_list args);

// The wide printer: like vsnprintf, writes at most size - 1 characters and a terminator (when
// size > 0) and returns the length of the whole text, or -1 when it exceeds INT_MAX. %s and %c
// take wide arguments, %S and %C narrow ones converted with the code page ('h' makes either
// narrow, 'l' wide); numbers are printed as the C library prints them.
int PrintWide(char16_t* out, int size, const char16_t* format, va_list args);
