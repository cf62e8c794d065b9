// Narrow and wide conversions through the code page.
#include "core/str_convert.h"

#include <gtest/gtest.h>

#include "tests/support/str_print.h"

namespace {

// Converts text between the 8-bit code page and UTF-16, in both directions, including characters
// that the code page can't hold. Such a character becomes a single "-", even when it takes two
// UTF-16 units. Whole strings go through the handle classes, while WideToAnsi and AnsiToWide fill
// arrays of a given size.
TEST(StrConvert, WideToNarrowReplacesWhatTheCodePageLacks) {
  struct Case {
    const char16_t* wide;
    const char* narrow;
  } cases[] = {
      {u"plain", "plain"},
      {u"\u0141\u00F3d\u017A",
       "\xA3\xF3"
       "d\x9F"},  // letters of the code page
      {u"a\u4E2Db", "a-b"},
      {u"\u00E6", "-"},          // Latin, but not in this code page
      {u"x\U0001F600y", "x-y"},  // one character, one "-"
      {u"\xD800z", "-z"},        // a lone surrogate
      {u"\u20AC", "\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WideToNarrow(CWideStr(c.wide)), c.narrow);
  }
}

TEST(StrConvert, EveryByteRoundTrips) {
  char bytes[256];
  // Byte 0 is left out because it ends the string, so byte i sits at index i - 1.
  for (int i = 1; i < 256; ++i) bytes[i - 1] = static_cast<char>(i);
  bytes[255] = 0;
  CNarrowStr narrow(bytes);
  CWideStr wide = NarrowToWide(narrow);
  ASSERT_EQ(wide.GetLength(), 255);
  EXPECT_EQ(wide[0xA3 - 1], u'\u0141');
  EXPECT_EQ(WideToNarrow(wide), narrow);
}

TEST(StrConvert, AssignNarrowToWide) {
  CWideStr out(u"old");
  EXPECT_EQ(AssignNarrowToWide(out, "translateMainWndTitle"), 1);
  EXPECT_EQ(out, u"translateMainWndTitle");
  EXPECT_EQ(AssignNarrowToWide(out, "\xA3"), 1);
  EXPECT_EQ(out, u"\u0141");
  EXPECT_EQ(AssignNarrowToWide(out, nullptr), 1);
  EXPECT_TRUE(out.IsEmpty());
}

TEST(StrConvert, CallerBuffersAreCutAndTerminated) {
  char narrow[4];
  memset(narrow, 'X', sizeof narrow);
  // The size and the result both count the terminator: 4 leaves room for three characters, and the
  // rest is cut. A size of 0 writes nothing, not even the terminator.
  EXPECT_EQ(WideToAnsi(narrow, u"ab\u0141\u4E2Def", 4), 4);
  EXPECT_STREQ(narrow, "ab\xA3");
  EXPECT_EQ(WideToAnsi(narrow, u"a\u4E2D", 4), 3);
  EXPECT_STREQ(narrow, "a-");
  narrow[0] = 'X';
  EXPECT_EQ(WideToAnsi(narrow, u"abc", 0), 0);
  EXPECT_EQ(narrow[0], 'X');

  char16_t wide[3];
  // Two characters and the terminator fill the 3 places, so y and z are dropped.
  EXPECT_EQ(AnsiToWide(wide, "\xA3xyz", 3), 3);
  EXPECT_EQ(std::u16string_view(wide), u"\u0141x");
  EXPECT_EQ(AnsiToWide(wide, "", 3), 1);
  EXPECT_EQ(wide[0], 0);
}

}  // namespace
