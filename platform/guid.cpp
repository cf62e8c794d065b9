// Identifiers from the system's random source.
#include "platform/guid.h"

#include <errno.h>
#include <sys/random.h>

#include <cstdio>

namespace pal {

bool NewGuid(Guid* guid) {
  std::array<uint8_t, 16> b;
  ssize_t got;
  while ((got = getrandom(b.data(), b.size(), 0)) < 0 && errno == EINTR) {
  }
  if (got != static_cast<ssize_t>(b.size())) return false;
  b[7] = static_cast<uint8_t>((b[7] & 0x0F) | 0x40);  // version 4: high nibble of the third field
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  guid->bytes = b;
  return true;
}

Guid NameGuid(std::string_view name, int occurrence) {
  // Two FNV-1a hashes with different seeds over the name and its occurrence.
  Guid id{};
  for (int half = 0; half < 2; ++half) {
    uint64_t h = half ? 0x84222325cbf29ce4ull : 0xcbf29ce484222325ull;
    auto mix = [&h](uint8_t byte) {
      h ^= byte;
      h *= 0x100000001b3ull;
    };
    for (char c : name) mix(static_cast<uint8_t>(c));
    for (int i = 0; i < 4; ++i) mix(static_cast<uint8_t>(occurrence >> (8 * i)));
    for (int i = 0; i < 8; ++i) id.bytes[8 * half + i] = static_cast<uint8_t>(h >> (8 * i));
  }
  if (id.bytes == Guid().bytes) id.bytes[0] = 1;
  return id;
}

std::string GuidText(const Guid& guid) {
  const auto& b = guid.bytes;
  uint32_t data1 = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  unsigned data2 = b[4] | (b[5] << 8);
  unsigned data3 = b[6] | (b[7] << 8);
  char text[40];
  snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3, b[8],
           b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

}  // namespace pal
