// wpkpack's text list and the pack bytes it writes.
#include <gtest/gtest.h>

#include <string>

#include "tools/wpkpack/wpk_pack.h"

namespace {

// The bytes are written lowest first by shifting, so the result does not depend on the byte order
// of the machine running the test.
std::string Le32(uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  return out;
}

TEST(WpkPack, AListOfTwoGroupsBecomesTheHeaderAndTheNameBlock) {
  CWpkGroups groups;
  std::string error;
  ASSERT_TRUE(ParseWpkList("# shots\n60 a\\b.wav\n  45\tc.wav  # quiet\ngroup 1\n100 d.wav\n", &groups, &error))
      << error;
  // The explicit lengths take in the zero that ends each name: 7 + 1 and twice 5 + 1. With a
  // 4-byte percent before each name the block is 12 + 10 + 10 = 32 bytes, the last number in the
  // header. The 2 and the 1 before it count the names in each group, and lines ahead of any
  // "group" line go to group 0.
  const std::string block = Le32(60) + std::string("a\\b.wav", 8) + Le32(45) + std::string("c.wav", 6) + Le32(100) +
                            std::string("d.wav", 6);
  EXPECT_EQ(BuildWpkFile(groups), std::string("WPK", 4) + Le32(0) + Le32(2) + Le32(1) + Le32(32) + block);
}

TEST(WpkPack, BadLinesAreNamed) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"group 2\n", "line 1: group 0 or 1"},
      {"\n60\n", "line 2: a percent and a sample name"},
      {"loud a.wav\n", "line 1: a percent and a sample name"},
  };
  for (const Case& c : cases) {
    CWpkGroups groups;
    std::string error;
    EXPECT_FALSE(ParseWpkList(c.text, &groups, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
