// Name hashing and case-free comparison.
#include "core/name_hash.h"

// A null and an empty name both give 0. "Ab" is lowered to 97 and 98, so h is 97, then 97 x 33 +
// 98 = 3299.
uint32_t HashNameNoCase(const char* name) {
  uint32_t h = 0;
  if (!name) return h;
  for (; *name; ++name)
    h = h * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(LowerAscii(*name))));
  return h;
}

uint32_t HashGuid(const uint8_t* identity) {
  uint32_t h = 0;
  for (int i = 0; i < 16; ++i) h = h * 33 + identity[i];
  return h;
}

int StrEqualsNoCase(const CNarrowStr& text, const char* other) {
  const char* a = text.c_str();
  const char* b = other ? other : "";
  // Only the end of a is tested: when b ends first, its zero byte differs from *a and stops the
  // loop.
  for (; *a && LowerAscii(*a) == LowerAscii(*b); ++a, ++b) {
  }
  return LowerAscii(*a) == LowerAscii(*b) ? 1 : 0;
}

int CompareNoCase(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  for (; *a && LowerAscii(*a) == LowerAscii(*b); ++a, ++b) {
  }
  // "a" against "B" gives 97 - 98 = -1.
  return static_cast<uint8_t>(LowerAscii(*a)) - static_cast<uint8_t>(LowerAscii(*b));
}
