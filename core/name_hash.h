// Hashes and case-free comparison of names, with the one lower-casing rule of the program.
#pragma once

#include <cstdint>

#include "core/str.h"

// A to Z lowered; every other character, code-page letters included, stays as it is.
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// h = h x 33 + c over the characters lowered by LowerAscii, each taken as a signed 8-bit value.
uint32_t HashNameNoCase(const char* name);

// h = h x 33 + b over the 16 bytes in memory order.
uint32_t HashGuid(const uint8_t* identity);

// 1 when the two are equal after LowerAscii, else 0. A null text is empty.
int StrEqualsNoCase(const CNarrowStr& text, const char* other);

// Orders two names after LowerAscii, bytes taken unsigned: below 0, 0 or above 0. Null is empty.
int CompareNoCase(const char* a, const char* b);

// The key traits of hash tables keyed by names (core/hash_table.h).
struct CNameKeyTraits {
  using Arg = const char*;
  static uint32_t Hash(const char* name) { return HashNameNoCase(name); }
  static bool Equal(const CNarrowStr& key, const char* name) { return StrEqualsNoCase(key, name) != 0; }
  static CNarrowStr MakeKey(const char* name) { return CNarrowStr(name); }
};
