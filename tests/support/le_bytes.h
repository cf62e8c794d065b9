// Little-endian values as byte strings, for file fixtures built field by field.
#pragma once

#include <cstdint>
#include <string>

namespace vt_test {

inline std::string Dword(uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  return bytes;
}

// A 32-bit length, then the characters without a terminator.
inline std::string CountedText(const std::string& text) {
  return Dword(static_cast<uint32_t>(text.size())) + text;
}

}  // namespace vt_test
