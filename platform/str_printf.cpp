// printf-style formatting into a std::string, for logs and recorded calls.
#include "platform/str_printf.h"

#include <cstdarg>
#include <cstdio>

namespace pal {

std::string StrPrintf(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

}  // namespace pal
