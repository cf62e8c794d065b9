// printf-style formatting into a std::string, for logs and recorded calls.
#pragma once

#include <string>

namespace pal {

// Formats like snprintf; the result is cut at 1023 characters.
std::string StrPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pal
