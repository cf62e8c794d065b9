// Formatting into string handles: the capacity estimate and the wide printer.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/str.h"
#include "tests/support/str_print.h"

namespace {

// Null, hidden from the compiler's format checks.
const char* volatile kNoText = nullptr;

template <class... Args>
CNarrowStr Narrow(const char* format, Args... args) {
  // Starts from a new handle, so the capacity a test reads comes from this one format call.
  CNarrowStr s;
  FormatString(s, format, args...);
  return s;
}

template <class... Args>
CWideStr Wide(const char16_t* format, Args... args) {
  CWideStr s;
  FormatWideString(s, format, args...);
  return s;
}

// The estimate walks the arguments as the printer does; a wrong walk shows in the capacity.
TEST(Format, CapacityEstimate) {
  // An integer counts as 32 however short it prints. "%#x" adds 2 for its prefix, and "%40.10d"
  // counts width plus precision, 40 + 10 = 50.
  EXPECT_EQ(Narrow("%d", 5).GetCapacity(), 32);
  // "%%" counts as one character: a, b, % and c make 4.
  EXPECT_EQ(Narrow("ab%%c").GetCapacity(), 4);
  EXPECT_EQ(Narrow("%s", "hello").GetCapacity(), 5);
  // Empty text still reserves one character.
  EXPECT_EQ(Narrow("%s", "").GetCapacity(), 1);
  EXPECT_EQ(Narrow("%10s", "hi").GetCapacity(), 10);
  EXPECT_EQ(Narrow("%.2s", "hello").GetCapacity(), 2);
  // Null text is counted as the 6 characters of "(null)".
  EXPECT_EQ(Narrow("%s", kNoText).GetCapacity(), 6);
  EXPECT_EQ(Narrow("%c", 'x').GetCapacity(), 2);
  EXPECT_EQ(Narrow("%#x", 255).GetCapacity(), 34);
  EXPECT_EQ(Narrow("%40.10d", 1).GetCapacity(), 50);
  // The star takes 40 from the arguments before 7 is read. A walk that missed it would take 7 for
  // the text pointer.
  EXPECT_EQ(Narrow("%*d|%s", 40, 7, "abc").GetCapacity(), 40 + 1 + 3);
  EXPECT_EQ(Narrow("%f %s", 1.5, "abc").GetCapacity(), 128 + 1 + 3);
  EXPECT_EQ(Narrow("%lld %s", 1LL << 40, "abc").GetCapacity(), 32 + 1 + 3);
  EXPECT_EQ(Narrow("%S", u"wide").GetCapacity(), 4);  // narrow format: %S is the wide one
  EXPECT_EQ(Wide(u"%s %S", u"wide", "na").GetCapacity(), 4 + 1 + 2);
  EXPECT_EQ(Wide(u"%hs", "narrow").GetCapacity(), 6);
}

TEST(Format, NarrowFollowsTheCLibrary) {
  EXPECT_EQ(Narrow("%d-%s-%c-%5.2f|%-4d|%04x", -12, "ab", 'z', 3.14159, 7, 0xBEEF),
            "-12-ab-z- 3.14|7   |beef");
  EXPECT_EQ(Narrow("%.0s", "hidden"), "");
  EXPECT_EQ(Narrow("100%%"), "100%");
}

// Where the results are less plain: 70000 as a short is 70000 - 65536 = 4464, 257 as a byte is 1,
// 2.25 to one digit is a tie that goes to the even 2.2, and a star width of -3 means left-aligned
// in 3.
TEST(Format, WideTakesWideAndNarrowArguments) {
  struct Case {
    CWideStr got;
    const char16_t* want;
  } cases[] = {
      {Wide(u"%s and %S", u"wide", "narrow"), u"wide and narrow"},
      {Wide(u"%c%C", u'\u0141', 'x'), u"\u0141x"},
      {Wide(u"%S|%C", "\xA3\xB9", '\x9F'), u"\u0141\u0105|\u017A"},  // through the code page
      {Wide(u"%hs|%ls|%hc|%lc", "n", u"w", 'n', u'w'), u"n|w|n|w"},
      {Wide(u"[%6s][%-6S][%.2s][%*S]", u"ab", "cd", u"\u0141\u0142\u0143", 4, "e"),
       u"[    ab][cd    ][\u0141\u0142][   e]"},
      {Wide(u"%d %i %u %x %X %o", -5, 6, 4000000000u, 255, 255, 8), u"-5 6 4000000000 ff FF 10"},
      {Wide(u"%+05d|%-5d|% d|%#x", 42, 42, 42, 42), u"+0042|42   | 42|0x2a"},
      {Wide(u"%lld|%I64d|%llx", -(1LL << 40), 1LL << 33, 0xFEDCBA9876543210ULL),
       u"-1099511627776|8589934592|fedcba9876543210"},
      {Wide(u"%.3f|%e|%g|%8.2f", 3.14159, 1.5, 0.0001, -2.5), u"3.142|1.500000e+00|0.0001|   -2.50"},
      {Wide(u"%hd|%hhu", 70000, 257), u"4464|1"},
      {Wide(u"%s|%%|%S", u"a", "b"), u"a|%|b"},
      {Wide(u"%s", u"\U0001F600"), u"\U0001F600"},  // surrogate pairs pass through
      {Wide(u"%*.*f", 7, 1, 2.25), u"    2.2"},
      {Wide(u"%-*d|", -3, 1), u"1  |"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.want);
    EXPECT_LE(c.got.GetLength(), c.got.GetCapacity());
  }
}

TEST(Format, WideTextLongerThanTheEstimate) {
  // This prints 301 digits, a point and 6 decimals, 308 characters against an estimate of 128, so
  // the string has to grow while printing.
  CWideStr s = Wide(u"%f", 1e300);
  char expected[400];
  int n = snprintf(expected, sizeof expected, "%f", 1e300);
  ASSERT_EQ(s.GetLength(), n);
  EXPECT_LE(s.GetLength(), s.GetCapacity());
  for (int i = 0; i < n; ++i) ASSERT_EQ(s[i], static_cast<char16_t>(expected[i])) << i;
  EXPECT_EQ(s.c_str()[n], 0);

  CWideStr big = Wide(u"%5000d|%s", 1, u"end");
  // 5000 for the padded number, 1 for the bar and 3 for "end".
  EXPECT_EQ(big.GetLength(), 5004);
  EXPECT_EQ(big.Right(5), u"1|end");
}

// The count goes through the pointer argument and prints nothing, so the next conversion must
// still find its own argument.
TEST(Format, WideCountStoresTheLengthSoFar) {
  int n = -1;
  EXPECT_EQ(Wide(u"abc%n%s", &n, u"de"), u"abcde");
  EXPECT_EQ(n, 3);
}

// An unknown letter and a lone percent sign at the end both come out unchanged.
TEST(Format, NotAConversionIsCopied) { EXPECT_EQ(Wide(u"%y|%"), u"%y|%"); }

}  // namespace
