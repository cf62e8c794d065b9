// Bytes as spaced upper-case hex ("8B 4C 24 08"), for readable comparisons of machine code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vt_test {

std::string HexBytes(const uint8_t* bytes, size_t count);

}  // namespace vt_test
