// String handles: sharing, copy-on-write, the shared empty buffers, growth, substrings, search.
#include "core/str.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/str_print.h"

namespace {

// Follows string handles and the counted buffers behind them, comparing buffer addresses and
// m_refCount to tell sharing from copying. Copies share one buffer until a holder changes its
// text, and empty strings share a static buffer for each character kind. Later tests cover growth,
// text taken from the string's own buffer, substrings, searching, trimming and formatting.
TEST(Str, CopySharesUntilOneHolderChanges) {
  CNarrowStr a("abc");
  CNarrowStr b = a;
  EXPECT_EQ(a.GetBuffer(), b.GetBuffer());
  EXPECT_EQ(a.GetBuffer()->m_refCount, 2);
  b.Append("d");
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(b, "abcd");
  EXPECT_NE(a.GetBuffer(), b.GetBuffer());
  EXPECT_EQ(a.GetBuffer()->m_refCount, 1);
  EXPECT_EQ(b.GetBuffer()->m_refCount, 1);

  CNarrowStr c = a;
  c.TrimLeft();  // nothing to trim: no change, so the buffer stays shared
  EXPECT_EQ(c.GetBuffer(), a.GetBuffer());
  CNarrowStr d("  x");
  CNarrowStr e = d;
  e.TrimLeft();
  EXPECT_EQ(d, "  x");
  EXPECT_EQ(e, "x");
}

TEST(Str, EmptyStringsShareOneStaticBufferPerKind) {
  CNarrowStr n1, n2;
  CWideStr w1;
  EXPECT_EQ(n1.GetBuffer(), &EmptyNarrowBuffer.header);
  EXPECT_EQ(n2.GetBuffer(), &EmptyNarrowBuffer.header);
  EXPECT_EQ(w1.GetBuffer(), &EmptyWideBuffer.header);
  EXPECT_EQ(CNarrowStr("").GetBuffer(), &EmptyNarrowBuffer.header);  // allocates nothing
  EXPECT_EQ(CNarrowStr(nullptr).GetBuffer(), &EmptyNarrowBuffer.header);

  // Other handles already hold this buffer, such as n2 above, so the counts are compared with a
  // starting value and not with fixed numbers.
  int before = EmptyNarrowBuffer.header.m_refCount;
  {
    CNarrowStr n3;
    EXPECT_EQ(EmptyNarrowBuffer.header.m_refCount, before + 1);
  }
  EXPECT_EQ(EmptyNarrowBuffer.header.m_refCount, before);
  InitEmptyNarrowString();
  EXPECT_EQ(EmptyNarrowBuffer.header.m_refCount, before + 1);
  ReleaseEmptyNarrowString();
  EXPECT_EQ(EmptyNarrowBuffer.header.m_refCount, before);

  // Changing an empty string gives it a buffer of its own; the shared one is never written.
  n1.Append("xyz");
  n2.GetWritableChars(4)[0] = 'q';
  // Writing through the pointer doesn't change the length, so it has to be set afterwards.
  n2.SetLength(1);
  w1.Append(u"w");
  EXPECT_EQ(n1, "xyz");
  EXPECT_EQ(n2, "q");
  EXPECT_EQ(EmptyNarrowBuffer.header.m_length, 0);
  EXPECT_EQ(EmptyNarrowBuffer.header.m_capacity, 0);
  EXPECT_EQ(EmptyNarrowBuffer.zero[0], 0);
  EXPECT_EQ(EmptyWideBuffer.zero[0], 0);
}

TEST(Str, NullHandleReadsAsEmpty) {
  // A zero-filled handle, as string arrays make them.
  alignas(CNarrowStr) unsigned char raw[sizeof(CNarrowStr)] = {};
  // No constructor has run on these bytes, so the handle inside is null and each call has to cope
  // with that.
  auto* s = reinterpret_cast<CNarrowStr*>(raw);
  EXPECT_EQ(s->GetLength(), 0);
  EXPECT_STREQ(s->c_str(), "");
  EXPECT_EQ(s->Find('a'), -1);
  s->Append("ok");
  EXPECT_EQ(*s, "ok");
  // The storage is a plain byte array, so the destructor must be called by hand to release the
  // buffer that Append created.
  s->~CNarrowStr();
}

TEST(Str, GrowthIsExact) {
  CNarrowStr s("abc");
  s.Reserve(10);
  EXPECT_EQ(s.GetCapacity(), 10);
  EXPECT_EQ(s, "abc");
  s.Append("defghij");  // fits: stays in place
  EXPECT_EQ(s.GetCapacity(), 10);
  // The 10 places are full with 3 + 7 characters. One more gives a capacity of exactly 11, with no
  // spare room added.
  s.Append("k");
  EXPECT_EQ(s.GetCapacity(), 11);
  EXPECT_EQ(s, "abcdefghijk");

  CNarrowStr left("ab");
  CNarrowStr joined = CNarrowStr::Concat(left, "cde");
  EXPECT_EQ(joined, "abcde");
  EXPECT_EQ(joined.GetCapacity(), 5);
  EXPECT_EQ(left, "ab");
  EXPECT_EQ(CWideStr::Concat(u"x", CWideStr(u"yz")), u"xyz");
  EXPECT_EQ(CWideStr::Concat(CWideStr(u"x"), CWideStr(u"yz")), u"xyz");
}

TEST(Str, TextFromTheStringsOwnBuffer) {
  CNarrowStr s("abcd");
  // The text to append lies in the buffer that has to grow from 4 to 8 characters, so the old
  // buffer must live until it has been copied.
  s.Append(s.c_str(), s.GetLength());
  EXPECT_EQ(s, "abcdabcd");
  // Source and target overlap here, so the characters have to be moved in a way that allows for
  // it.
  s = s.c_str() + 2;  // assigned from its own characters, in place
  EXPECT_EQ(s, "cdabcd");
  CNarrowStr shared = s;
  shared = shared.c_str() + 1;  // from a shared buffer: a new one
  EXPECT_EQ(shared, "dabcd");
  EXPECT_EQ(s, "cdabcd");
}

// A negative start counts as 0 without shortening the count, so Mid(-2, 2) gives "ab". A count
// beyond the end is cut, and a negative one gives an empty string.
TEST(Str, Substrings) {
  struct Case {
    const char* text;
    int from;
    int count;  // -2: Mid(from) without count; -3: Left(from); -4: Right(from)
    const char* want;
  } cases[] = {
      {"abc", 5, -2, ""},    {"abc", 1, -2, "bc"}, {"abc", -4, -2, "abc"}, {"abc", 1, 1, "b"},
      {"abc", 1, 100, "bc"}, {"abc", -2, 2, "ab"}, {"abc", 3, 1, ""},      {"abc", 0, -5, ""},
      {"abc", -1, -3, ""},   {"abc", 2, -3, "ab"}, {"abc", 9, -3, "abc"},  {"abc", 10, -4, "abc"},
      {"abc", 2, -4, "bc"},  {"abc", -1, -4, ""},  {"", 0, -2, ""},
  };
  for (const Case& c : cases) {
    CNarrowStr s(c.text);
    CNarrowStr got = c.count == -2   ? s.Mid(c.from)
                     : c.count == -3 ? s.Left(c.from)
                     : c.count == -4 ? s.Right(c.from)
                                     : s.Mid(c.from, c.count);
    EXPECT_EQ(got, c.want) << c.text << " " << c.from << " " << c.count;
    EXPECT_EQ(got.c_str()[got.GetLength()], 0);
  }
  EXPECT_EQ(CWideStr(u"wide").Mid(2), u"de");
}

// The search begins after the index `after`, so -1 covers the whole string. In "a/b/c" the slashes
// are at 1 and 3: after 1 both directions give 3, and after 3 both give -1. An index far past the
// end, such as 99, finds nothing.
TEST(Str, FindAndReverseFind) {
  struct Case {
    const char* text;
    char c;
    int after;
    int find;
    int reverse;
  } cases[] = {
      {"a\\b", '\\', -1, 1, 1},   {"a\\b", '\\', 1, -1, -1},  {"a\\b", '\\', 3, -1, -1},
      {"a\\b", '\\', 99, -1, -1}, {"a/b/c", '/', -1, 1, 3},   {"a/b/c", '/', 1, 3, 3},
      {"a/b/c", '/', 3, -1, -1},  {"a/b/c", 'x', -1, -1, -1}, {"", 'a', -1, -1, -1},
  };
  for (const Case& c : cases) {
    CNarrowStr s(c.text);
    EXPECT_EQ(s.Find(c.c, c.after), c.find) << c.text << " " << c.after;
    EXPECT_EQ(s.ReverseFind(c.c, c.after), c.reverse) << c.text << " " << c.after;
  }
  EXPECT_EQ(CWideStr(u"x\u0141y\u0141").Find(u'\u0141', 1), 3);
}

TEST(Str, Trimming) {
  struct Case {
    const char* text;
    const char* left;
    const char* right;
  } cases[] = {
      {" \t\r\n\v\fx y \n", "x y \n", " \t\r\n\v\fx y"},
      {"   ", "", ""},
      {"x", "x", "x"},
      {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},  // a code-page no-break space is not white space
  };
  for (const Case& c : cases) {
    CNarrowStr l(c.text), r(c.text);
    // Each side is trimmed on its own copy, so the expected texts still carry the white space of
    // the other side.
    l.TrimLeft();
    r.TrimRight();
    EXPECT_EQ(l, c.left);
    EXPECT_EQ(r, c.right);
  }
}

TEST(Str, FormatNeverSetsALengthBeyondTheCapacity) {
  std::string want(1000, 'y');
  const char* formats[] = {"%f", "%.300f", "%e", "%s%s"};
  for (const char* f : formats) {
    CNarrowStr s;
    // The arguments passed must match the format, so text and number formats need separate calls.
    if (f[1] == 's')
      FormatString(s, f, want.c_str(), want.c_str());
    else
      FormatString(s, f, 1e300);
    // Must hold the longest result, two strings of 1000 characters with the terminator. The number
    // formats stay shorter: 1e300 with 300 decimals takes 301 + 1 + 300 = 602 characters.
    char expected[2200];
    if (f[1] == 's')
      snprintf(expected, sizeof expected, f, want.c_str(), want.c_str());
    else
      snprintf(expected, sizeof expected, f, 1e300);
    EXPECT_EQ(s, expected) << f;
    EXPECT_LE(s.GetLength(), s.GetCapacity()) << f;
    EXPECT_EQ(s.c_str()[s.GetLength()], 0);
  }
}

TEST(Str, FormatTakesArgumentsFromItsOwnText) {
  CNarrowStr s("abc");
  // Both arguments point into the buffer whose text is being replaced, so the old characters must
  // stay intact until formatting is done.
  FormatString(s, "<%s|%s>", s.c_str(), s.c_str());
  EXPECT_EQ(s, "<abc|abc>");
  CWideStr w(u"w");
  FormatWideString(w, u"%s%s", w.c_str(), w.c_str());
  EXPECT_EQ(w, u"ww");
}

TEST(Str, FormatOfANullString) {
  CNarrowStr s;
  // Being volatile, the pointer's null value isn't known to the compiler, which could otherwise
  // warn about the call or treat it specially.
  const char* volatile none = nullptr;
  FormatString(s, "[%s]", none);
  EXPECT_EQ(s, "[(null)]");
  CWideStr w;
  // In a wide format %s takes wide text and %S narrow text. The casts give each null the pointer
  // type its place expects.
  FormatWideString(w, u"[%s|%S]", static_cast<const char16_t*>(nullptr), static_cast<const char*>(nullptr));
  EXPECT_EQ(w, u"[(null)|(null)]");
}

}  // namespace
