// Hex text of byte runs.
#include "tests/support/hex.h"

#include <cstdio>

namespace vt_test {

std::string HexBytes(const uint8_t* bytes, size_t count) {
  std::string s;
  char buf[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
    s += buf;
  }
  return s;
}

}  // namespace vt_test
