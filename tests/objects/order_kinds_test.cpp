// The order-kind table and the key-binding index built at start-up.
#include "objects/order_kinds.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory_stream.h"
#include "objects/key_bindings.h"
#include "tests/core/stream_fixture.h"
#include "tests/support/le_bytes.h"
#include "world/order.h"

namespace {

// Checks the order-kind table, its stored byte form and the index that leads from a command number
// to its key-binding row. The tables are globals shared by the tests, so each test begins with a
// fresh build. Editing the binding rows changes the index only at the next build, and the teardown
// clears those rows so that no later build picks them up.
class OrderKinds : public ::testing::Test {
 protected:
  void SetUp() override { BuildOrderKindTable(); }
  void TearDown() override {
    for (CKeyBindingRow& row : KeyBindingTable) row = {};
  }
};

TEST_F(OrderKinds, EveryScriptCodeHasItsKind) {
  struct Case {
    int32_t code;
    int kind;  // -1: no entry
  } cases[] = {
      {0, -1},  {4, -1},   {5, 0},    {6, 0},    {7, 4},   {8, 3},    {9, 4},    {10, 3},  {11, 0},
      {12, 4},  {13, -1},  {14, 1},   {15, 1},   {16, 1},  {17, 0},   {26, 0},   {27, 1},  {36, 1},
      {37, 3},  {46, 3},   {47, 4},   {56, 4},   {57, 6},  {67, 6},   {77, 6},   {86, 6},  {87, 0},
      {88, -1}, {114, -1}, {115, -1}, {120, -1}, {121, 1}, {122, -1}, {136, -1}, {-1, -1},
  };
  for (const Case& c : cases) {
    const OrderKindEntry* entry = OrderParameterKind(c.code);
    EXPECT_EQ(entry ? entry->kind : -1, c.kind) << c.code;
    if (entry) {
      EXPECT_EQ(entry->code, c.code);
    }
  }
}

// SetUp has already built the table once, so a build that appended would give 166 entries here.
// The strict comparison between neighbours also rules out duplicate codes.
TEST_F(OrderKinds, TheTableHoldsTheEightyThreeCodesInOrderEvenWhenBuiltAgain) {
  BuildOrderKindTable();
  ASSERT_EQ(OrderKindTable.GetSize(), 83);
  for (int i = 1; i < OrderKindTable.GetSize(); ++i)
    EXPECT_LT(OrderKindTable[i - 1].code, OrderKindTable[i].code);
  EXPECT_EQ(OrderKindTable[0].code, 5);
  EXPECT_EQ(OrderKindTable[82].code, 121);
}

TEST_F(OrderKinds, TheTableIsStoredAsCountStepAndCodeKindPairs) {
  std::string bytes = vt_test::WrittenBytes([](CStream& out) { EXPECT_EQ(OrderKindTable.Save(out), 1); });
  // Two dwords of header, then five bytes an entry: a four-byte code and a one-byte kind, 423
  // bytes in all.
  ASSERT_EQ(bytes.size(), 8u + 83 * 5);
  EXPECT_EQ(bytes.substr(0, 4), vt_test::Dword(83));
  EXPECT_EQ(bytes.substr(8, 10), vt_test::Dword(5) + '\0' + vt_test::Dword(6) + '\0');

  COrderKindTable copy;
  EXPECT_EQ(vt_test::ReadBytes(bytes, [&](CStream& in) { EXPECT_EQ(copy.Load(in), 1); }), eStreamOk);
  ASSERT_EQ(copy.GetSize(), 83);
  EXPECT_EQ(copy[copy.IndexOf(57)].kind, eOrderKindSixBytes);
}

TEST_F(OrderKinds, KeyBindingIndexGivesEachCommandItsLastRow) {
  // Distinct commands first, so row 53 answers for 203; the rows overwritten below lose theirs,
  // which is why 157 finds nothing.
  for (int i = 0; i < kKeyBindingRows; ++i) KeyBindingTable[i].command = 150 + i;
  KeyBindingTable[0].command = 88;
  KeyBindingTable[5].command = 100;
  KeyBindingTable[9].command = 100;  // a later row of the same command wins
  KeyBindingTable[7].command = 213;  // beyond the index: left out
  KeyBindingTable[8].command = -1;
  BuildOrderKindTable();
  struct Case {
    int32_t code;
    int32_t row;
  } cases[] = {{88, 0}, {100, 9}, {151, 1}, {203, 53}, {87, -1}, {157, -1}, {212, -1}, {0, -1}};
  for (const Case& c : cases) EXPECT_EQ(KeyBindingIndex[c.code], c.row) << c.code;
}

}  // namespace
