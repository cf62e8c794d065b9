// The sorted array: insertion before equal keys, lookup by key, insertion at a position, growth
// with fresh entries, and the stored form with its refusals.
#include "world/sorted_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory_stream.h"
#include "tests/core/stream_fixture.h"
#include "tests/support/le_bytes.h"

namespace {

using vt_test::Dword;

// A key and a tag that tells entries of one key apart; fresh entries are (0, 'f').
struct Tagged {
  int32_t key = 0;
  char tag = 'f';

  // An entry takes five bytes in the stream, the four of the key and then the tag's one; Save must
  // write them in this same order.
  void Load(CStream& stream) {
    stream.ReadDword(key);
    stream.Read(&tag, 1);
  }
  void Save(CStream& stream) const {
    stream.WriteDword(static_cast<uint32_t>(key));
    stream.Write(&tag, 1);
  }
};

// Compares keys only, so the tag never affects the order and entries with equal keys stay
// distinguishable in the results.
bool KeyBefore(const Tagged& a, const Tagged& b) { return a.key < b.key; }

class CTaggedArray : public CSortedArray<Tagged, &Tagged::key> {
 public:
  CTaggedArray() : CSortedArray(KeyBefore) {}
};

// Each entry becomes its key, its tag and a space, so a non-empty array's text ends in a space.
std::string Contents(const CTaggedArray& array) {
  std::string text;
  for (int i = 0; i < array.GetSize(); ++i) text += std::to_string(array[i].key) + array[i].tag + " ";
  return text;
}

std::string Saved(CTaggedArray& array) {
  return vt_test::WrittenBytes([&](CStream& out) { EXPECT_EQ(array.Save(out), 1); });
}

// Gives the stream's error and drops what Load itself returns.
int32_t LoadInto(CTaggedArray& array, const std::string& bytes) {
  return vt_test::ReadBytes(bytes, [&](CStream& in) { array.Load(in); });
}

TEST(SortedArray, InsertsBeforeEqualKeysAndFindsTheFirst) {
  CTaggedArray array;
  EXPECT_EQ(array.InsertSorted({5, 'a'}), 0);
  EXPECT_EQ(array.InsertSorted({-3, 'b'}), 0);
  EXPECT_EQ(array.InsertSorted({9, 'c'}), 2);
  EXPECT_EQ(array.InsertSorted({5, 'd'}), 1);  // before the 5 already there
  EXPECT_EQ(Contents(array), "-3b 5d 5a 9c ");
  EXPECT_EQ(array.IndexOf(5), 1);
  EXPECT_EQ(array[array.IndexOf(5)].tag, 'd');
  EXPECT_EQ(array.IndexOf(-3), 0);
  // One key below the smallest, two in the gaps and one above the largest.
  for (int32_t missing : {-4, 0, 6, 10}) EXPECT_EQ(array.IndexOf(missing), -1) << missing;
  EXPECT_EQ(CTaggedArray().IndexOf(0), -1);
}

TEST(SortedArray, InsertAtMovesLaterEntriesOrFillsTheGapWithFreshOnes) {
  CTaggedArray array;
  array.Append({1, 'a'});
  array.Append({2, 'b'});
  array.InsertAt(1, {7, 'x'}, 2);
  EXPECT_EQ(Contents(array), "1a 7x 7x 2b ");
  // The array holds four entries, so inserting at 6 first needs fresh entries at 4 and 5.
  array.InsertAt(6, {8, 'y'}, 1);
  EXPECT_EQ(Contents(array), "1a 7x 7x 2b 0f 0f 8y ");
  // The argument is the 2b at index 3, which the insertion itself moves to index 4; the value
  // inserted must still be 2b.
  array.InsertAt(0, array[3], 1);  // an entry of the array itself
  EXPECT_EQ(Contents(array), "2b 1a 7x 7x 2b 0f 0f 8y ");
}

TEST(SortedArray, GrowthAddsFreshEntriesAndShrinkingKeepsTheBuffer) {
  CTaggedArray array;
  array.SetSize(1);
  EXPECT_EQ(array.GetCapacity(), 4);  // capacity 0 plus the automatic step
  array[0] = {3, 'a'};
  array.SetSize(3);
  EXPECT_EQ(Contents(array), "3a 0f 0f ");
  // Marks the last entry: if the buffer's old content came back after the shrink, it would show as
  // 0z.
  array[2].tag = 'z';
  array.SetSize(1);
  array.SetSize(3);  // what was dropped does not come back
  EXPECT_EQ(Contents(array), "3a 0f 0f ");
  array.SetSize(0, 2);
  EXPECT_EQ(array.GetCapacity(), 4);
  EXPECT_EQ(array.GetGrowStep(), 2);
  // Five entries exceed the capacity of 4, and one step of 2 makes it 6.
  array.SetSize(5);
  EXPECT_EQ(array.GetCapacity(), 6);
  array.RemoveAll();
  EXPECT_EQ(array.GetCapacity(), 0);
  EXPECT_EQ(array.GetGrowStep(), 2);
}

TEST(SortedArray, StoredFormKeepsTheStoredOrderAndGrowStep) {
  CTaggedArray array;
  array.SetSize(0, 7);
  array.InsertSorted({4, 'a'});
  array.InsertSorted({-1, 'b'});
  std::string bytes = Saved(array);
  // The count, the grow step, then the entries in array order.
  EXPECT_EQ(bytes, Dword(2) + Dword(7) + Dword(-1) + "b" + Dword(4) + "a");

  std::string unsorted = Dword(3) + Dword(-1) + Dword(9) + "x" + Dword(2) + "y" + Dword(9) + "z";
  CTaggedArray loaded;
  // A step and an entry of its own, to show that loading replaces the entries while a stored -1
  // leaves the step at 5.
  loaded.SetSize(0, 5);
  loaded.Append({1, 'q'});
  EXPECT_EQ(LoadInto(loaded, unsorted), eStreamOk);
  EXPECT_EQ(Contents(loaded), "9x 2y 9z ");  // appended as stored, not sorted again
  EXPECT_EQ(loaded.GetGrowStep(), 5);        // -1 keeps the step
  EXPECT_EQ(LoadInto(loaded, bytes), eStreamOk);
  EXPECT_EQ(loaded.GetGrowStep(), 7);
  EXPECT_EQ(Saved(loaded), bytes);
}

TEST(SortedArray, DamagedStoredFormsLeaveTheArrayAsItWas) {
  // In order: a negative count, a negative grow step, a grow step of 65537, a second entry that
  // ends after its key, and a count with nothing behind it.
  struct Case {
    std::string bytes;
    int32_t error;
  } cases[] = {
      {Dword(-1) + Dword(0), eStreamMisuse},
      {Dword(1) + Dword(-2) + Dword(1) + "a", eStreamMisuse},
      {Dword(1) + Dword(0x10001) + Dword(1) + "a", eStreamMisuse},
      {Dword(2) + Dword(0) + Dword(1) + "a" + Dword(2), eStreamEnd},
      {Dword(2), eStreamEnd},
  };
  for (const Case& c : cases) {
    CTaggedArray array;
    // In the fourth case 1a can be read whole before the stream ends, yet 6k must remain the only
    // entry.
    array.Append({6, 'k'});
    EXPECT_EQ(LoadInto(array, c.bytes), c.error);
    EXPECT_EQ(Contents(array), "6k ");
  }
}

}  // namespace
