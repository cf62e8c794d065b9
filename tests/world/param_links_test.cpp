// Name links: which records take which links, the handles they get, and the layout table.
#include "world/param_links.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/world/param_fixture.h"
#include "world/class_registry.h"
#include "world/param_database.h"

namespace {

using vt_test::ParamTest;

class NameLinks : public ParamTest {};

// Every one of the cells names T and is followed by the cell 99.
std::string Named(std::initializer_list<int> cells) {
  std::string text;
  for (int cell : cells) text += "cell " + std::to_string(cell) + " \"T\" 99\n";
  return text;
}

TEST_F(NameLinks, RecordsTakeTheLinksOfEveryClassTheirIdContains) {
  const std::string text =
      "type 2\nrecord T\n"
      "type 1\nrecord BUILDING\ncell 0 0x10101\n" +
      Named({8, 10, 12, 14, 21, 24, 28, 30, 32, 34, 37, 41}) + "record WEAPON\ncell 0 0x102\n" +
      Named({8, 10, 12, 14, 21, 24, 27, 30, 37, 41});
  ASSERT_EQ(MountAndLoad({{"a.par", Par(1, text)}}), 1);
  const int32_t t = FindParamType("T");
  ASSERT_EQ(t, 0);
  const CParamRecord& building = Record("BUILDING");
  for (int cell : {9, 11, 13, 15, 22, 29, 31, 33, 35, 38}) EXPECT_EQ(building.GetHandleCell(cell), t) << cell;
  for (int cell : {25, 42}) EXPECT_EQ(building.GetHandleCell(cell), 99) << "not a building's link: " << cell;
  const CParamRecord& weapon = Record("WEAPON");
  for (int cell : {9, 11, 13, 15, 28, 42}) EXPECT_EQ(weapon.GetHandleCell(cell), t) << cell;
  for (int cell : {22, 25, 31, 38})
    EXPECT_EQ(weapon.GetHandleCell(cell), 99) << "not a weapon's link: " << cell;
}

TEST_F(NameLinks, DataKindsTakeOnlyTheLinksOfTheirKind) {
  const std::string object = Named({8, 10, 12, 14, 21, 28});
  const int handles[] = {9, 11, 13, 15, 22, 29};
  const std::string text =
      "type 2\nrecord T\n"
      "type 7\nrecord SEVEN\ncell 0 0xFFFFFFFF\n" +
      object + "type 8\nrecord EIGHT\ncell 0 0x10101\n" + object + "type 9\nrecord NINE\ncell 0 \"T\" 99\n" +
      object + "type 10\nrecord TEN\ncell 0 \"Race\"\n" + Named({2, 4}) + object +
      "type 6\nrecord ALL_BITS\ncell 0 0xFFFFFFFF\n" + object;
  ASSERT_EQ(MountAndLoad({{"a.par", Par(1, text)}}), 1);
  for (const char* name : {"SEVEN", "EIGHT", "NINE", "TEN"}) {
    for (int cell : handles) EXPECT_EQ(Record(name).GetHandleCell(cell), 99) << name << " " << cell;
  }
  EXPECT_EQ(Record("NINE").GetHandleCell(1), 0);
  EXPECT_EQ(Record("TEN").GetHandleCell(3), 0);
  EXPECT_EQ(Record("TEN").GetHandleCell(5), 0);
  for (int cell : {9, 11, 13, 15, 22}) EXPECT_EQ(Record("ALL_BITS").GetHandleCell(cell), 0) << cell;
  // A class id of every bit takes every link in table order: the weapon's 27 -> 28 turns the
  // building's name cell 28 into a handle cell before the building's 28 -> 29 reads it.
  EXPECT_EQ(Record("ALL_BITS").GetFieldType(28), kNumberCell);
  EXPECT_EQ(Record("ALL_BITS").GetHandleCell(29), -1);
}

TEST_F(NameLinks, NullNumericAndUnknownNamesGiveMinusOne) {
  const char text[] =
      "type 1\nrecord UNIT\ncell 0 0x1100101\n"
      "cell 35 \"\" 5\n"        // null name
      "cell 37 \"NOBODY\" 5\n"  // no such record
      "cell 39 12 5\n"          // a number cell
      "cell 41 \"unit\" 5\n";   // its own name, in another case
  ASSERT_EQ(MountAndLoad({{"a.par", Par(1, text)}}), 1);
  const CParamRecord& unit = Record("UNIT");
  EXPECT_EQ(unit.GetHandleCell(36), -1);
  EXPECT_EQ(unit.GetHandleCell(38), -1);
  EXPECT_EQ(unit.GetHandleCell(40), -1);
  EXPECT_EQ(unit.GetCell(39), 12);
  EXPECT_EQ(unit.GetHandleCell(42), 0);
  EXPECT_EQ(unit.GetHandleCell(44), -1) << "past the record's cells";
}

TEST_F(NameLinks, HandlesFollowTheTypesAheadOfTheRecord) {
  CParFile a = Par(1, "type 1\nrecord TARGET\nrecord POINTER\ncell 8 \"TARGET\" 0\n");
  CParFile b = Par(2, "type 1\nrecord B1\ntype 1\nrecord B2\n");
  Mount("p.wd", 1, {Member("Parameters\\a", a), Member("Parameters\\b", b)});
  ASSERT_EQ(LoadNames({"Parameters\\a"}), 1);
  EXPECT_EQ(Record("POINTER").GetHandleCell(9), 0);
  ASSERT_EQ(LoadNames({"Parameters\\b", "Parameters\\a"}), 1);
  EXPECT_EQ(Record("POINTER").GetHandleCell(9), 2 << 16);
  ASSERT_EQ(LoadNames({"Parameters\\a"}), 1);
  EXPECT_EQ(Record("POINTER").GetHandleCell(9), 0);
}

// A record of exactly a layout's class has room for every link that reaches it, and a derived
// class's layout is at least as long as each of its bases'.
TEST(RecordLayouts, EveryLinkThatReachesARecordFitsItsLayout) {
  int count = 0;
  const CRecordLayout* layouts = GetRecordLayouts(&count);
  ASSERT_EQ(count, 32);
  std::set<std::pair<bool, uint32_t>> classes;
  for (int i = 0; i < count; ++i) {
    const CRecordLayout& layout = layouts[i];
    ASSERT_LE(layout.linkCount, CRecordLayout::kMaxLinks) << layout.name;
    if (!layout.byKind) {
      EXPECT_TRUE(classes.insert({false, layout.key}).second) << layout.name;
    }
    std::set<int> names, handles;
    for (int j = 0; j < count; ++j) {
      const CRecordLayout& base = layouts[j];
      bool reaches = layout.byKind ? base.byKind && base.key == layout.key
                                   : !base.byKind && IsKindOf(layout.key, base.key);
      if (!reaches) continue;
      if (!layout.byKind) {
        EXPECT_GE(layout.cellCount, base.cellCount) << layout.name << " of " << base.name;
      }
      for (int l = 0; l < base.linkCount; ++l) {
        const CNameLink& link = base.links[l];
        EXPECT_LT(link.handleCell, layout.cellCount) << layout.name << " from " << base.name;
        EXPECT_LT(link.nameCell, link.handleCell) << base.name;
        names.insert(link.nameCell);
        handles.insert(link.handleCell);
      }
    }
    for (int cell : handles)
      EXPECT_EQ(names.count(cell), 0u) << layout.name << ": cell " << cell << " is both";
  }
}

}  // namespace
