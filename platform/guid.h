// Globally unique identifiers: new random ones and their text form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pal {

// 16 bytes in memory order: a 32-bit and two 16-bit numbers (little-endian), then 8 bytes.
struct Guid {
  std::array<uint8_t, 16> bytes{};
};

// A new random identifier (version 4, RFC 4122 variant). False when the system gives no
// random bytes; `guid` is then unchanged.
bool NewGuid(Guid* guid);

// An identity made from a name, the same in every run; `occurrence` tells apart things of one
// name. Never all zero.
Guid NameGuid(std::string_view name, int occurrence);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": upper-case, the first three fields as numbers.
std::string GuidText(const Guid& guid);

}  // namespace pal
