// String arrays: release of dropped handles, splitting, and the element helpers.
#include "core/str_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/str_print.h"

namespace {

// Checks string arrays by the text they hold and by the reference counts of the buffers behind it.
// A handle in an array adds one to its buffer's count and gives it back when the element is
// dropped, so a handle kept outside the array lets the tests watch the count. Items turns an array
// into plain strings for the splitting tests, and the element helpers are tried on ordinary C
// arrays.
std::vector<std::string> Items(const CNarrowStrArray& a) {
  std::vector<std::string> out;
  for (int i = 0; i < a.GetSize(); ++i) out.emplace_back(a[i].View());
  return out;
}

TEST(StrArray, DroppedHandlesAreReleasedAndNewOnesAreEmpty) {
  CNarrowStr text("shared");
  {
    CNarrowStrArray a;
    a.Add(text);
    a.Add(text);
    a.Add(text);
    // Three elements plus `text` itself make 4; cutting the array to one element leaves 2.
    EXPECT_EQ(text.GetBuffer()->m_refCount, 4);
    a.SetSize(1);
    EXPECT_EQ(text.GetBuffer()->m_refCount, 2);
    a.SetSize(3);  // regrown within the capacity: null handles, not the old ones
    EXPECT_EQ(a[1].GetBuffer(), nullptr);
    EXPECT_TRUE(a[2].IsEmpty());
    EXPECT_EQ(text.GetBuffer()->m_refCount, 2);
    // The argument refers to storage that the insertion shifts, so its handle has to be secured
    // before the elements move.
    a.InsertAt(0, a[0]);  // an element of the array itself
    EXPECT_EQ(text.GetBuffer()->m_refCount, 3);
    a.RemoveAt(1);
    EXPECT_EQ(text.GetBuffer()->m_refCount, 2);
  }
  EXPECT_EQ(text.GetBuffer()->m_refCount, 1);  // the destructor released the rest
}

// Each separator ends a piece, so n separators give n + 1 pieces, empty ones included. Empty text
// is the exception and gives no piece at all.
TEST(StrArray, Split) {
  struct Case {
    const char* text;
    char separator;
    std::vector<std::string> want;
  } cases[] = {
      {"one  two", ' ', {"one", "", "two"}},
      {"a,", ',', {"a", ""}},
      {",a", ',', {"", "a"}},
      {",", ',', {"", ""}},
      {"solo", ',', {"solo"}},
      {"", ',', {}},
  };
  for (const Case& c : cases) {
    CNarrowStrArray a(c.text, c.separator);
    EXPECT_EQ(Items(a), c.want) << c.text;
  }
  CNarrowStrArray a;
  EXPECT_EQ(a.Split(0, nullptr, ' '), 0);
  a.Split(0, "x y", ' ');
  // Pieces go in at the given index and push later elements back, so y moves from 1 to 4. The
  // return value counts the new pieces, not the whole array.
  EXPECT_EQ(a.Split(1, "1;2;3", ';'), 3);
  EXPECT_EQ(Items(a), (std::vector<std::string>{"x", "1", "2", "3", "y"}));

  CWideStrArray w(u"\u0141 b", u' ');
  ASSERT_EQ(w.GetSize(), 2);
  EXPECT_EQ(w[0], u"\u0141");
  EXPECT_EQ(w[1], u"b");
}

TEST(StrArray, ElementHelpers) {
  CNarrowStr from[2] = {CNarrowStr("a"), CNarrowStr("b")};
  CNarrowStr to[2] = {CNarrowStr("x"), CNarrowStr("y")};
  CStrBuffer* oldX = to[0].GetBuffer();
  oldX->m_refCount++;  // keep it alive to watch its count
  AssignStrings(to, from, 2);
  EXPECT_EQ(to[0].GetBuffer(), from[0].GetBuffer());
  EXPECT_EQ(from[1].GetBuffer()->m_refCount, 2);
  // Two holders before the assignment, the element and this test; the helper must have released
  // the element's share.
  EXPECT_EQ(oldX->m_refCount, 1);
  CStrBuffer::Release(oldX);
  // The elements become null handles, so the destructors of `to` have nothing left to release.
  ReleaseStrings(to, 2);
  EXPECT_EQ(to[0].GetBuffer(), nullptr);
  EXPECT_EQ(from[0].GetBuffer()->m_refCount, 1);
  to[0] = from[0];
  // The handle is wiped but its count stays, leaving 2 for a single real holder. The extra count
  // is given back by hand below, or the buffer would never be freed.
  ZeroStrings(to, 1);  // forgets without releasing
  EXPECT_EQ(from[0].GetBuffer()->m_refCount, 2);
  CStrBuffer::Release(from[0].GetBuffer());
}

}  // namespace
