// Name hashes and case-free comparison: one lowering rule, A to Z only.
#include "core/name_hash.h"

#include <gtest/gtest.h>

namespace {

TEST(NameHash, IgnoresTheCaseOfAToZ) {
  EXPECT_EQ(HashNameNoCase("Ab"), 97u * 33 + 98);
  EXPECT_EQ(HashNameNoCase("Language\\English.LAN"), HashNameNoCase("LANGUAGE\\english.lan"));
  EXPECT_EQ(HashNameNoCase(""), 0u);
  EXPECT_EQ(HashNameNoCase(nullptr), 0u);
  // Bytes above 0x7F count as signed values and are never lowered.
  EXPECT_EQ(HashNameNoCase("x\xC0"), 3896u);
  EXPECT_NE(HashNameNoCase("\xC0"), HashNameNoCase("\xE0"));
  EXPECT_EQ(HashNameNoCase("[@]"), HashNameNoCase("[@]"));
  EXPECT_NE(HashNameNoCase("["), HashNameNoCase("{"));  // only letters fold
}

TEST(NameHash, Guid) {
  uint8_t id[16] = {};
  EXPECT_EQ(HashGuid(id), 0u);
  id[15] = 5;
  EXPECT_EQ(HashGuid(id), 5u);
  id[15] = 0;
  id[0] = 1;
  EXPECT_EQ(HashGuid(id), 204809697u);  // 33^15 mod 2^32
}

TEST(NameHash, StrEqualsNoCase) {
  struct Case {
    const char* a;
    const char* b;
    int equal;
  } cases[] = {
      {"Display.Show", "display.SHOW", 1},
      {"abc", "abcd", 0},
      {"abcd", "abc", 0},
      {"", nullptr, 1},
      {"\xC0", "\xE0", 0},
      {"\xC0", "\xC0", 1},
      {"a[", "A{", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StrEqualsNoCase(CNarrowStr(c.a), c.b), c.equal) << c.a;
}

}  // namespace
