// The grammar of placement lines: which form a line matches, the fields it gives, the limits on
// names and numbers, and the equipment a line's names give a placement record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/placement_fixture.h"
#include "world/placement_lines.h"
#include "world/placement_record.h"

namespace {

using vt_test::PlacementLinesTest;
using Numbers = std::vector<int32_t>;
using Names = std::vector<std::string>;

// One line and what the reader should give for it. Equipment names are listed as the reader cuts
// them at blanks, so "CANNON@SCOPE" stays one name here; splitting it into a main and a sub item
// happens later, in BuildPlacementRecord.
struct LineCase {
  std::string line;
  int form;
  Numbers numbers;  // in line order, as many as the form reads
  std::string type;
  Names equipment;
};

// Compares only as many numbers as the case lists, so a case may leave out the tail it doesn't
// care about, as the INT32_MIN line does by naming two. For eLineNone the list is empty and no
// number is compared at all.
void ExpectFields(const CPlacementLine& fields, const LineCase& c) {
  ASSERT_EQ(fields.form, c.form) << c.line;
  EXPECT_EQ(Numbers(fields.numbers, fields.numbers + c.numbers.size()), c.numbers) << c.line;
  EXPECT_EQ(fields.type, c.type) << c.line;
  // Only the first equipmentCount entries are copied; the array behind them is not looked at.
  Names equipment(fields.equipment, fields.equipment + fields.equipmentCount);
  EXPECT_EQ(equipment, c.equipment) << c.line;
}

// The longest name a line may carry and one character more. The type and the equipment names share
// this limit, but differ in the result: a too long type refuses the whole line, a too long
// equipment name only ends the list before it.
const std::string kLongName(kMaxLineName, 'N');
const std::string kTooLongName(kMaxLineName + 1, 'N');

TEST(PlacementLineGrammar, MissionLinesMatchTheFirstFormWithEnoughFields) {
  // The leading word picks the form and its case matters: "Bridge" matches nothing. Lines without
  // a word are told apart by their count of numbers, 13 for a building and 9 for an object.
  // Numbers must fit an int32: 2147483647 is read, 2147483648 refuses the line and is not wrapped
  // or clamped. A blank before a comma also breaks the match, while blanks after it don't.
  const LineCase cases[] = {
      {"bridge SPAN 3, 4, 5, 6, 7", eLineBridge, {3, 4, 5, 6, 7}, "SPAN", {}},
      {"CornerOrEdge EDGE 1, 2, 0, 64, 3", eLineCornerOrEdge, {1, 2, 0, 64, 3}, "EDGE", {}},
      {"train LOCO 1, 2, 0, 64, 5, 6, 7, 8", eLineTrain, {1, 2, 0, 64, 5, 6, 7, 8}, "LOCO", {}},
      {"railroad RAIL 1, 2, 0, 3, 4, 5, 6", eLineRailroad, {1, 2, 0, 3, 4, 5, 6}, "RAIL", {}},
      {"arcade 8, 18, 0, 64, 3, 100, 0, 0, -1, 7, 12 HAWK # CANNON",
       eLineFlyingUnit,
       {8, 18, 0, 64, 3, 100, 0, 0, -1, 7, 12},
       "HAWK",
       {"CANNON"}},
      {"8, 18, 0, 64, 3, 100, 0, 0, -1, -1, -1, -1, -1 DEPOT",
       eLineBuilding,
       {8, 18, 0, 64, 3, 100, 0, 0, -1, -1, -1, -1, -1},
       "DEPOT",
       {}},
      // A 9-number line reads numbers 10 to 13 as -1.
      {"8, 18, 0, 64, 3, 100, 0, 0, -1 TANK # CANNON@SCOPE PLATING",
       eLineObject,
       {8, 18, 0, 64, 3, 100, 0, 0, -1, -1, -1, -1, -1},
       "TANK",
       {"CANNON@SCOPE", "PLATING"}},
      // The blanks after a comma are optional, as is the scanner's way; a fifth name is not read.
      {"8,18,0,64,3,100,0,0,-1\tTANK  #  A B C D E",
       eLineObject,
       {8, 18, 0, 64, 3, 100, 0, 0, -1},
       "TANK",
       {"A", "B", "C", "D"}},
      {"-2147483648, 2147483647, 0, 0, 0, 0, 0, 0, 0 " + kLongName,
       eLineObject,
       {INT32_MIN, INT32_MAX},
       kLongName,
       {}},
      // An oversized equipment name ends the equipment there.
      {"1, 2, 0, 0, 0, 0, 0, 0, 0 TANK # CANNON " + kTooLongName + " SCOPE",
       eLineObject,
       {1, 2},
       "TANK",
       {"CANNON"}},
      // A missing separator ends the fields; too few for any form.
      {"bridge SPAN 3, 4, 5, 6", eLineNone, {}, "", {}},
      {"Bridge SPAN 3, 4, 5, 6, 7", eLineNone, {}, "", {}},
      {"8, 18, 0, 64 TANK", eLineNone, {}, "", {}},
      {"8 , 18, 0, 64, 3, 100, 0, 0, -1 TANK", eLineNone, {}, "", {}},
      {"8, 18, 0, 64, 3, 100, 0, 0, -1", eLineNone, {}, "", {}},
      {"8, 18, 0, 64, 3, 100, 0, 0, -1 " + kTooLongName, eLineNone, {}, "", {}},
      {"8, 18, 0, 64, 3, 100, 0, 0, 2147483648 TANK", eLineNone, {}, "", {}},
      {"8, 18, 0, 64, 3, 100, 0, 0, -2147483649 TANK", eLineNone, {}, "", {}},
      {"8, 18, 0, 64, 3, 100, 0, 0, - TANK", eLineNone, {}, "", {}},
      {"", eLineNone, {}, "", {}},
      {" # # #", eLineNone, {}, "", {}},
  };
  for (const LineCase& c : cases) {
    CPlacementLine fields;
    fields.numberCount = 5;  // whatever was there before is not kept
    ReadMissionLine(c.line.c_str(), &fields);
    ExpectFields(fields, c);
    // A line that matches no form must also clear the count, so the 5 set above may not survive.
    if (c.form == eLineNone) {
      EXPECT_EQ(fields.numberCount, 0) << c.line;
    }
  }
  // A null line counts as one that matches nothing.
  CPlacementLine fields;
  EXPECT_EQ(ReadMissionLine(nullptr, &fields), eLineNone);
}

// The editor's full line has eight numbers and no leading word; seven numbers or a word in front
// match nothing.
TEST(PlacementLineGrammar, EditorLinesHaveTheirOwnForms) {
  const LineCase full[] = {
      {"40, 50, 64, 3, 80, 0, 0, 0 TANK # CANNON",
       eLineEditorObject,
       {40, 50, 64, 3, 80, 0, 0, 0},
       "TANK",
       {"CANNON"}},
      {"40, 50, 64, 3, 80, 0, 0 TANK", eLineNone, {}, "", {}},
      {"arcade 40, 50, 64, 3, 80, 0, 0, 0 TANK", eLineNone, {}, "", {}},
  };
  for (const LineCase& c : full) {
    CPlacementLine fields;
    ReadEditorLine(c.line.c_str(), &fields);
    ExpectFields(fields, c);
  }
  // The short line needs two numbers and a type. The third number is optional and reads as 0 when
  // missing, so "40, 50 TANK" gives 40, 50, 0.
  const LineCase shorts[] = {
      {"40, 50, 64 TANK # CANNON@SCOPE", eLineEditorShort, {40, 50, 64}, "TANK", {"CANNON@SCOPE"}},
      {"40, 50 TANK", eLineEditorShort, {40, 50, 0}, "TANK", {}},
      {"40 TANK", eLineNone, {}, "", {}},
      {"40, 50", eLineNone, {}, "", {}},
  };
  for (const LineCase& c : shorts) {
    CPlacementLine fields;
    ReadShortLine(c.line.c_str(), &fields);
    ExpectFields(fields, c);
  }
}

using Slots = std::vector<std::pair<const char*, const char*>>;  // (main, sub) per slot, null for none

// Runs equipment names through both steps, the line reader and then the record builder, so the
// cases below see what a real line would put into the slots.
class PlacementEquipment : public PlacementLinesTest {
 protected:
  // Puts the names behind a fixed 9-number object line of the given type and returns the item
  // names found in the record's slots, in slot order.
  Slots Equip(const char* type, const std::string& names) {
    CPlacementLine fields;
    std::string line = "1, 2, 0, 0, 0, 0, 0, 0, 0 " + std::string(type) + " # " + names;
    EXPECT_EQ(ReadMissionLine(line.c_str(), &fields), eLineObject) << line;
    CPlacementRecord record;
    BuildPlacementRecord(Type(type), fields, &record);
    EXPECT_EQ(record.type, Type(type));
    Slots slots;
    for (const CEquipmentPair& pair : record.equipment)
      slots.emplace_back(NameOf(pair.main), NameOf(pair.sub));
    return slots;
  }
  // An empty slot's handle has no record and gives null, which the expected tables write as {} or
  // nullptr.
  static const char* NameOf(int32_t handle) {
    const CParamRecord* record = GetParamRecord(handle);
    return record ? record->GetName() : nullptr;
  }
};

// The slots hold C string pointers, whose == would compare addresses, so the text is compared
// here. Null is sorted out first because a std::string can't be made from it. Both lists must have
// at least four entries.
bool SameSlots(const Slots& a, const Slots& b) {
  for (size_t i = 0; i < 4; ++i) {
    if ((a[i].first == nullptr) != (b[i].first == nullptr) ||
        (a[i].second == nullptr) != (b[i].second == nullptr))
      return false;
    if (a[i].first && std::string(a[i].first) != b[i].first) return false;
    if (a[i].second && std::string(a[i].second) != b[i].second) return false;
  }
  return true;
}

// Names go to the slots from left to right and the first one that can't be resolved ends the list.
// In "CANNON NOPE@SCOPE PLATING" slot 0 gets CANNON, NOPE is unknown, and PLATING is dropped
// although it exists. When only the sub name is unknown or empty, the main item before the @ is
// still kept. The name splits at its first @: "CANNON@SCOPE@" looks for a sub item "SCOPE@" and
// finds none. Lookup ignores case, as "plating" shows.
TEST_F(PlacementEquipment, NamesFillTheSlotsUntilOneIsUnknown) {
  const struct {
    const char* type;
    const char* names;
    Slots slots;
  } cases[] = {
      {"TANK", "CANNON@SCOPE plating", {{"CANNON", "SCOPE"}, {"PLATING", nullptr}, {}, {}}},
      {"TANK", "NOPE CANNON", {{}, {}, {}, {}}},
      {"TANK", "CANNON NOPE@SCOPE PLATING", {{"CANNON", nullptr}, {}, {}, {}}},
      {"TANK", "CANNON@NOPE PLATING", {{"CANNON", nullptr}, {}, {}, {}}},
      {"TANK", "CANNON@ PLATING", {{"CANNON", nullptr}, {}, {}, {}}},
      {"TANK",
       "SCOPE SCOPE SCOPE CANNON@SCOPE@",
       {{"SCOPE", nullptr}, {"SCOPE", nullptr}, {"SCOPE", nullptr}, {"CANNON", nullptr}}},
      // Slot 0 of the depot holds its default item: a plain name there is ignored, a main@sub
      // name drops the line's equipment from there on.
      {"DEPOT", "PLATING CANNON@SCOPE", {{}, {"CANNON", "SCOPE"}, {}, {}}},
      {"DEPOT", "CANNON@SCOPE PLATING", {{}, {}, {}, {}}},
      {"BARN", "CANNON@SCOPE PLATING", {{"CANNON", "SCOPE"}, {"PLATING", nullptr}, {}, {}}},
  };
  for (const auto& c : cases) {
    Slots slots = Equip(c.type, c.names);
    EXPECT_TRUE(SameSlots(slots, c.slots)) << c.type << " # " << c.names;
  }
}

}  // namespace
