// Readable test output for string handles (wide text shown as UTF-8).
#pragma once

#include <ostream>
#include <string>

#include "core/str.h"
#include "platform/code_page.h"

inline void PrintTo(const CNarrowStr& s, std::ostream* os) {
  *os << '"' << pal::CodePageToUtf8(s.View()) << '"';
}

inline void PrintTo(const CWideStr& s, std::ostream* os) {
  std::string utf8;
  for (char16_t c : s.View()) pal::AppendUtf8(utf8, c);
  *os << "u\"" << utf8 << '"';
}
