// The chained hash table behind the file system's name and identity tables.
#include "core/hash_table.h"

#include <gtest/gtest.h>

#include <string>

#include "core/file_system.h"

namespace {

using CTable = CHashTable<CNarrowStr, int, CNameKeyTraits>;

std::string Order(const CTable& table) {
  std::string order;
  table.ForEach([&](const CTable::Node& node) { order += std::string(node.key.c_str()) + " "; });
  return order;
}

TEST(HashTable, ChainsHoldTheNewestFirstAndCompareWithoutCase) {
  CTable table(1);  // one bucket: a single chain
  for (const char* name : {"one", "two", "three"}) table.Insert(name)->value = 1;
  EXPECT_EQ(Order(table), "three two one ");
  EXPECT_EQ(table.Insert("TWO"), table.Find("two"));  // an existing key keeps its node
  EXPECT_EQ(table.GetCount(), 3);
  EXPECT_EQ(table.Remove("Two"), 1);
  EXPECT_EQ(table.Remove("two"), 0);
  EXPECT_EQ(Order(table), "three one ");
}

TEST(HashTable, BucketsAreVisitedInAscendingOrder) {
  CTable table(503);
  const char* names[] = {"Textures\\a.tex", "Levels\\b.lnd", "Players\\c.dat", "Temp", "x", "y"};
  for (const char* name : names) table.Insert(name);
  uint32_t last = 0;
  int seen = 0;
  table.ForEach([&](const CTable::Node& node) {
    EXPECT_GE(node.bucket, last);
    EXPECT_EQ(node.bucket, HashNameNoCase(node.key.c_str()) % 503);
    EXPECT_EQ(table.GetBucketHead(node.bucket)->bucket, node.bucket);
    last = node.bucket;
    ++seen;
  });
  EXPECT_EQ(seen, 6);
}

// Nodes come in blocks of ten and go back to a free list; the last removal frees everything.
TEST(HashTable, EmptiedTableStartsAfresh) {
  CTable table(7);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 25; ++i) table.Insert(("n" + std::to_string(i)).c_str())->value = i;
    EXPECT_EQ(table.GetCount(), 25);
    for (int i = 0; i < 25; i += 2) table.Remove(("N" + std::to_string(i)).c_str());
    for (int i = 1; i < 25; i += 2) EXPECT_EQ(table.Find(("n" + std::to_string(i)).c_str())->value, i);
    for (int i = 1; i < 25; i += 2) table.Remove(("n" + std::to_string(i)).c_str());
    EXPECT_EQ(table.GetCount(), 0);
    for (int b = 0; b < 7; ++b) EXPECT_EQ(table.GetBucketHead(b), nullptr);
    EXPECT_EQ(table.GetBucketCount(), 7);
  }
}

}  // namespace
