// Which units and buildings show as soon as their own cell is seen: only those whose parameter
// type is of kind 0x4000 or 0x8000; the others are looked for over their footprint.
#include <gtest/gtest.h>

#include <string>

#include "objects/buildings/building.h"
#include "objects/units/unit.h"
#include "tests/objects/units_fixture.h"

namespace {

// A unit and a hut of each kind.
std::string KindTypes() {
  std::string text;
  for (int kind : {1, 0x4000, 0x8000}) {
    std::string n = std::to_string(kind);
    text += "type " + n + "\n";
    text += "record UNIT" + n + "\n  cell 0 0x1100101\n  cell 1 \"block\"\n  cell 8 \"\" -1 \"\" -1 \"\" -1 \"\" -1\n"
            "  cell 16 100\n  cell 27 1 1 1 1 1 1\n";
    text += "record HUT" + n + "\n  cell 0 0x10101\n  cell 1 \"block\"\n  cell 8 \"\" -1 \"\" -1\n  cell 12 \"\" -1\n"
            "  cell 14 \"\" -1\n  cell 16 500\n  cell 28 \"\" -1 \"\" -1 \"\" -1 \"\" -1\n  cell 36 0\n  cell 37 \"\" -1\n";
  }
  return text;
}

class PointVisibility : public vt_test::UnitsTest {};

TEST_F(PointVisibility, OnlyTheTwoKindsShowAtTheirCellAlone) {
  LoadTypes(KindTypes(), 6);
  struct Case {
    const char* suffix;
    int pointVisible;
  } cases[] = {{"1", 0}, {"16384", 1}, {"32768", 1}};
  for (const Case& c : cases) {
    std::string unit = std::string("UNIT") + c.suffix, hut = std::string("HUT") + c.suffix;
    EXPECT_EQ(New<CUnit>(unit.c_str())->IsPointVisible(), c.pointVisible) << unit;
    EXPECT_EQ(New<CBuilding>(hut.c_str())->IsPointVisible(), c.pointVisible) << hut;
  }
}

}  // namespace
