// Growable arrays: the growth rule, zero-filled slots, and the release of counted elements.
#include "core/array.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/object_probe.h"

namespace {

using vt_test::CCountedProbe;
using vt_test::CProbe;

TEST(GrowableArray, GrowthRule) {
  struct Case {
    int start;     // size reached first by one SetSize
    int growStep;  // stored before growing (-1 keeps the automatic step)
    int grownTo;
    int capacity;
  } cases[] = {
      {1, -1, 2, 5},              // 1 + 4 (one eighth of 1 is below 4)
      {80, -1, 81, 90},           // 80 / 8 = 10
      {16000, -1, 16001, 17024},  // at most 1024 at a time
      {40, -1, 41, 45},           // 40 / 8 = 5
      {10, 3, 11, 13},            // a set step
      {10, 3, 20, 20},            // straight to the size asked for when that is larger
      {10, -1, 15, 15},
  };
  for (const Case& c : cases) {
    CGrowableArray<int> a;
    a.SetSize(c.start);
    EXPECT_EQ(a.GetCapacity(), c.start) << "the first block is exact";
    a[c.start - 1] = 7;
    a.SetSize(c.grownTo, c.growStep);
    EXPECT_EQ(a.GetSize(), c.grownTo);
    EXPECT_EQ(a.GetCapacity(), c.capacity) << c.start << " -> " << c.grownTo;
    EXPECT_EQ(a[c.start - 1], 7);
    for (int i = c.start; i < c.grownTo; ++i) EXPECT_EQ(a[i], 0);
  }
}

TEST(GrowableArray, EmptyingKeepsOrFreesTheBlock) {
  CGrowableArray<int> a;
  a.SetSize(6);
  for (int i = 0; i < 6; ++i) a[i] = i + 1;
  a.SetSize(2);
  a.SetSize(5);  // regrown within the capacity: zeroed, not the old values
  EXPECT_EQ(a[1], 2);
  EXPECT_EQ(a[2], 0);
  EXPECT_EQ(a[4], 0);
  a.SetSize(0, -1, 0);
  EXPECT_NE(a.GetData(), nullptr);
  EXPECT_EQ(a.GetCapacity(), 6);
  a.SetSize(0, -1, 1);
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(a.GetCapacity(), 0);
  EXPECT_EQ(GetSize(a), 0);
}

TEST(GrowableArray, InsertAndRemove) {
  CGrowableArray<int> a;
  for (int v : {1, 2, 4}) a.Add(v);
  a.InsertAt(2, 3);
  a.InsertAt(0, 0);
  ASSERT_EQ(a.GetSize(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], i);
  a.RemoveAt(1, 2);
  ASSERT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[1], 3);
  EXPECT_EQ(a[2], 4);
  CPairVector pairs;
  pairs.Add({1, 2});
  EXPECT_EQ(pairs[0].second, 2u);
}

TEST(RefArray, ShrinkReleasesAndDeactivatesTheLastHolder) {
  std::string log;
  CProbe* kept = new CProbe(&log, 'k');
  {
    CRefArray<CProbe> a;
    a.Add(new CProbe(&log, 'a'));
    a.Add(new CProbe(&log, 'b'));
    a.Add(kept);
    kept->AddRef();  // one held by the test
    a.Add(new CProbe(&log, 'c'));
    a.Add(new CProbe(&log, 'd'));
    a[0]->Activate();
    a[3]->Activate();
    a.SetSize(2);
    EXPECT_EQ(log, "deactivate c;delete c;delete d;");  // d was never active
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(a.GetSize(), 2);
    log.clear();
    a.SetSize(4);
    EXPECT_EQ(a[2], nullptr);
    EXPECT_EQ(a[3], nullptr);
    a.RemoveAt(1);
    EXPECT_EQ(log, "delete b;");
    log.clear();
  }
  EXPECT_EQ(log, "deactivate a;delete a;");  // the destructor releases the rest
  log.clear();
  ReleasePersistentRef(kept);
  EXPECT_EQ(log, "delete k;");
}

TEST(RefArray, FreeingWhenEmptyReleasesEverything) {
  std::string log;
  CRefArray<CCountedProbe> a;
  a.Add(new CCountedProbe(&log, 'x'));
  CCountedProbe* y = new CCountedProbe(&log, 'y');
  a.Add(y);
  y->AddRef();
  SetRefArraySize(a, 0, -1, 1);
  EXPECT_EQ(log, "delete x;");
  EXPECT_EQ(y->Release(), 0);
  EXPECT_EQ(log, "delete x;delete y;");
  EXPECT_EQ(a.GetData(), nullptr);
  CRefArray<CCountedProbe> b;
  b.Add(nullptr);  // empty slots are skipped
  b.SetSize(0, -1, 1);
  EXPECT_EQ(log, "delete x;delete y;");
}

}  // namespace
