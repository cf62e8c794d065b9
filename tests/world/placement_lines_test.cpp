// Objects made from placement lines in the current world and the lines written for them: cells
// shifted by the world's origin, levels, headings and hit points, owners, equipment, the lines
// of pieces, trains and flying units, the editor's readers, and the lines refused.
#include "world/placement_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/world/placement_fixture.h"
#include "world/game_flow_players.h"
#include "world/object_creation.h"
#include "world/placement_record.h"
#include "world/player.h"

namespace {

using vt_test::CLineObject;
using vt_test::PlacementLinesTest;
using Strings = std::vector<std::string>;

// Where and how an object stands.
struct Standing {
  // The expected state after all conversions: cells counted in the world and not from its origin,
  // the level as limited to the world's, and hit points as points and not as the percentage on the
  // line.
  const char* type;
  int cellX, cellY, level, heading, hp;
};

// Checks an object that a reader returned. The line is only the text shown on failure, so callers
// that have no line pass a label instead.
void ExpectStanding(const CGameObject* object, const Standing& s, const std::string& line) {
  ASSERT_NE(object, nullptr) << line;
  const auto* standing = dynamic_cast<const CMapObject*>(object);
  ASSERT_NE(standing, nullptr) << line;
  EXPECT_STREQ(object->record->GetName(), s.type) << line;
  // An object stands in the middle of its cell, and a cell is 256 units wide: cell 40 gives 40 *
  // 256 + 128 = 10368.
  EXPECT_EQ(object->x, s.cellX * 256 + 128) << line;
  EXPECT_EQ(object->y, s.cellY * 256 + 128) << line;
  // A level is 8192 units of height, so the shift by 13 turns z back into the level number.
  EXPECT_EQ(object->z >> 13, s.level) << line;
  EXPECT_EQ(object->heading, s.heading) << line;
  EXPECT_EQ(standing->hp, s.hp) << line;
  EXPECT_TRUE(object->GetFlags() & kObjectOnMap) << line;
  EXPECT_EQ(object->GetRefCount(), 1) << line << ": the world holds it, the reader does not";
}

class PlacementLines : public PlacementLinesTest {
 protected:
  // An object of the record on the cell, as the world holds it.
  CMapObject* Place(const char* type, int cellX, int cellY, int level, int heading,
                    std::vector<std::pair<const char*, const char*>> slots = {}) {
    // Builds the object from a record and not from a line, so the tests of the writer don't depend
    // on the reader.
    CPlacementRecord record;
    record.type = Type(type);
    for (size_t i = 0; i < slots.size(); ++i) {
      // A null name leaves the slot's handle at the record's default, which means no item.
      if (slots[i].first) record.equipment[i].main = Type(slots[i].first);
      if (slots[i].second) record.equipment[i].sub = Type(slots[i].second);
    }
    auto* object = dynamic_cast<CMapObject*>(CreateObjectFromPlacement(record, nullptr));
    EXPECT_NE(object, nullptr) << type;
    if (!object) return nullptr;
    object->PlaceAtCell(cellX, cellY, level, static_cast<uint8_t>(heading), 1);
    // Gives up the creator's reference. The object stays valid through the one the world took when
    // it was placed, until the grid is cleared.
    ReleasePersistentRef(object);
    return object;
  }
  // The default origin, 32, 32, is where the fixture's world area starts, so cell 40, 50 is
  // written as 8, 18.
  static std::string Export(CGameObject* object, int originX = 32, int originY = 32) {
    // Starts with text in the line, so that an object that is not written must also empty it. The
    // writer's result has to agree: 1 with text, 0 without.
    CNarrowStr line("stale");
    int written = ExportObjectLine(object, originX, originY, &line);
    EXPECT_EQ(written, line.IsEmpty() ? 0 : 1);
    return line.c_str();
  }
};

// Cells count from the world's origin: 8, 18 becomes 40, 50 and the last cell 63, 63 becomes 95,
// 95. Values out of range are limited rather than refused for the level (3 becomes 1, -2 becomes
// 0) and for the hit point percentage (150 becomes 100, -5 becomes 0). A line in the 13-number
// building form still makes a plain object when its type is one.
TEST_F(PlacementLines, MissionLinesStandAtTheirCellsFromTheWorldsOrigin) {
  const struct {
    const char* line;
    Standing standing;
  } cases[] = {
      {"8, 18, 0, 64, 0, 100, 0, 0, -1 WALL", {"WALL", 40, 50, 0, 64, 100}},
      {"8, 18, 3, 100, 0, 50, 0, 0, -1 wall", {"WALL", 40, 50, 1, 100, 50}},
      {"0, 0, -2, 0, 0, 150, 0, 0, -1 WALL", {"WALL", 32, 32, 0, 0, 100}},
      {"63, 63, 1, 255, 0, -5, 0, 0, -1 WALL # CANNON", {"WALL", 95, 95, 1, 255, 0}},
      {"8, 18, 0, 0, 15, 10, 0, 0, -1 ROCK", {"ROCK", 40, 50, 0, 0, 100}},  // only units and pieces scale
      {"8, 18, 0, 64, 0, 30, 0, 0, -1, 5, 5, -1, -1 WALL", {"WALL", 40, 50, 0, 64, 30}},
      {"8, 18, 0, 64, 0, 30, 0, 0, -1 WALL", {"WALL", 40, 50, 0, 64, 30}},
  };
  for (const auto& c : cases) {
    CGameObject* object = ParseWorldObjectLine(c.line, 0);
    ExpectStanding(object, c.standing, c.line);
    // The owner number on the line, 0 or 15 here, has no effect on these types; they stay without
    // a player.
    EXPECT_EQ(object ? object->GetPlayer() : nullptr, nullptr) << c.line;
    // Empties the world between cases, since several of them use the same cell.
    ClearLevelGrid();
  }
}

// Unlike levels and hit points, owners and cells are refused when out of range: owners run from 0
// to 15 and cells from 0 to 63 after the shift. The cell 2147483647 would overflow an int32 once
// 32 is added, and must be refused as well, not wrap round into the area.
TEST_F(PlacementLines, LinesThatMakeNothingLeaveTheWorldAsItWas) {
  const std::string lines[] = {
      "8, 18, 0, 0, 0, 100, 0, 0, -1 NOPE",
      "8, 18, 0, 0, 16, 100, 0, 0, -1 WALL",
      "8, 18, 0, 0, -1, 100, 0, 0, -1 WALL",
      "-1, 18, 0, 0, 0, 100, 0, 0, -1 WALL",
      "64, 18, 0, 0, 0, 100, 0, 0, -1 WALL",
      "8, 64, 0, 0, 0, 100, 0, 0, -1 WALL",
      "8, -33, 0, 0, 0, 100, 0, 0, -1 WALL",
      "2147483647, 18, 0, 0, 0, 100, 0, 0, -1 WALL",
      "8, 18, 0, 0, 0, 100, 0, 0 WALL",
      "8, 18, 0, 0, 3, 100, 0, 0, -1 TANK",  // player 3 does not exist
      "bridge NOPE 8, 18, 3, 4, 5",
      "bridge WALL 99, 18, 3, 4, 5",
      "train LOCO 8, -40, 0, 64, 5, 6, 7, 8",
      "arcade 8, 18, 0, 0, 16, 100, 0, 0, -1, 7, 12 HAWK",
      "",
  };
  // With the later classes in place, the bridge, train and arcade lines fail for their own bad
  // type, cell or owner, and not because their class is absent.
  InstallLaterClasses();
  for (const std::string& line : lines) {
    EXPECT_EQ(ParseWorldObjectLine(line.c_str(), 0), nullptr) << line;
    EXPECT_TRUE(Listed().empty()) << line;
  }
  // An empty log shows that the refusal came before any piece operation was called.
  EXPECT_EQ(hookLog, Strings());
}

// Without a world there is no area to test a cell against, so even cell 0, 0 is refused by all
// three readers, and none of them may touch the missing world.
TEST_F(PlacementLines, WithoutACurrentWorldEveryCellIsOutside) {
  WorldSlots.current = nullptr;
  EXPECT_EQ(ParseWorldObjectLine("0, 0, 0, 0, 0, 100, 0, 0, -1 WALL", 0), nullptr);
  EXPECT_EQ(ParsePlacementLineFull("40, 50, 0, 0, 100, 0, 0, 0 WALL"), nullptr);
  EXPECT_EQ(ParsePlacementLine("40, 50 WALL"), 0);
  EXPECT_TRUE(Listed().empty());
}

// The second argument, 1, leaves out units. The barn, a building, counts as a unit and is skipped;
// the wall is still made.
TEST_F(PlacementLines, SkippingUnitsStillMakesOtherObjects) {
  EXPECT_NE(ParseWorldObjectLine("8, 18, 0, 0, 0, 100, 0, 0, -1 WALL", 1), nullptr);
  EXPECT_EQ(ParseWorldObjectLine("8, 19, 0, 0, 0, 100, 0, 0, -1, -1, -1, -1, -1 BARN", 1), nullptr);
  EXPECT_EQ(Listed().size(), 1u);
}

// InstallLaterClasses is not called here, so the hooks these forms need are absent. The lines are
// well formed, yet they make nothing and leave a message on the debug screen that names the class
// and repeats the line.
TEST_F(PlacementLines, PieceAndTrainLinesWaitForTheirClasses) {
  const char* lines[] = {
      "bridge WALL 8, 18, 3, 4, 5",
      "CornerOrEdge WALL 8, 18, 3, 4, 5",
      "railroad WALL 8, 18, 3, 4, 5, 6, 7",
      "train LOCO 8, 18, 1, 64, 5, 6, 7, 8",
      "arcade 8, 18, 0, 0, 3, 100, 0, 0, -1, 7, 12 HAWK",
  };
  for (const char* line : lines) EXPECT_EQ(ParseWorldObjectLine(line, 0), nullptr) << line;
  EXPECT_TRUE(Listed().empty());
  EXPECT_TRUE(
      DebugScreenShows("Placement line skipped, no railroads yet: railroad WALL 8, 18, 3, 4, 5, 6, 7"));
  EXPECT_TRUE(DebugScreenShows("Placement line skipped, no trains yet: train LOCO"));
  EXPECT_TRUE(DebugScreenShows("Placement line skipped, no flying units yet: arcade"));
}

// The log shows the arguments each operation receives. For a railroad the fourth and fifth numbers
// arrive swapped: 3, 4, 5 on the line becomes 3 5 4. For a train the last two numbers are a cell
// and are shifted by the origin, 7, 8 becoming 39, 40, unless the first of them is -1; then both
// are passed on as they are.
TEST_F(PlacementLines, PiecesAndTrainsArePlacedByTheirOwnOperations) {
  InstallLaterClasses();
  const struct {
    const char* line;
    Strings calls;
  } cases[] = {
      // Pieces name their own cells; trains and the other lines count from the area's origin.
      {"bridge WALL 40, 50, 3, 4, 5", {"bridge WALL 40 50 3 4 5"}},
      {"CornerOrEdge WALL 40, 50, 3, 4, 5", {"corner WALL 40 50 3 4 5"}},
      {"railroad WALL 40, 50, 3, 4, 5, 6, 7", {"railroad WALL 40 50 3 5 4 6 7"}},
      {"train LOCO 8, 18, 1, 64, 5, 6, 7, 8", {"rail LOCO 5 6 39 40"}},
      {"train LOCO 8, 18, 1, 64, 5, 6, -1, 8", {"rail LOCO 5 6 -1 8"}},
  };
  for (const auto& c : cases) {
    hookLog.clear();
    CGameObject* piece = ParseWorldObjectLine(c.line, 0);
    ASSERT_NE(piece, nullptr) << c.line;
    EXPECT_EQ(hookLog, c.calls) << c.line;
    // Holds for both kinds of line: a piece names cell 40 itself, while a train says 8 and gets 32
    // added.
    EXPECT_EQ(piece->x >> 8, 40) << c.line;
    EXPECT_EQ(piece->GetRefCount(), 1) << c.line;
    ClearLevelGrid();
  }
  // A train's level is limited like that of other objects, so 3 becomes 1.
  CGameObject* train = ParseWorldObjectLine("train LOCO 8, 18, 3, 64, 5, 6, 7, 8", 0);
  ASSERT_NE(train, nullptr);
  EXPECT_EQ(train->z >> 13, 1);
  EXPECT_EQ(train->heading, 64);
}

// A piece its operation did not put into the world is not kept.
TEST_F(PlacementLines, APieceLeftOffTheMapIsReleased) {
  // This bridge operation does nothing, so the piece is created but never gets onto the map. The
  // reader has to notice that and return null instead of an object that no world holds.
  PlacementHooks().placeBridge = [](CGameObject*, int, int, int, int, int) {};
  EXPECT_EQ(ParseWorldObjectLine("bridge WALL 8, 18, 3, 4, 5", 0), nullptr);
  EXPECT_TRUE(Listed().empty());
}

// Headings run from 0 to 255 and a quarter turn is 64. Halves round up: 31 goes to 0 and 32 to 64.
// The top eighth wraps round, as 224 would round to 256 and is written as 0. The object itself
// keeps its exact heading; only the line is rounded.
TEST_F(PlacementLines, TheWriterRoundsTheHeadingToAQuarterTurn) {
  const struct {
    int heading;
    const char* line;
  } cases[] = {
      {100, "8, 18, 0, 128, 0, 100, 0, 0, -1 WALL"}, {223, "8, 18, 0, 192, 0, 100, 0, 0, -1 WALL"},
      {224, "8, 18, 0, 0, 0, 100, 0, 0, -1 WALL"},   {31, "8, 18, 0, 0, 0, 100, 0, 0, -1 WALL"},
      {32, "8, 18, 0, 64, 0, 100, 0, 0, -1 WALL"},
  };
  for (const auto& c : cases) {
    CMapObject* wall = Place("WALL", 40, 50, 0, c.heading);
    EXPECT_EQ(Export(wall), c.line) << c.heading;
    ClearLevelGrid();
  }
}

TEST_F(PlacementLines, TheWriterGivesEachClassItsForm) {
  CMapObject* tank = Place("TANK", 40, 50, 1, 70, {{"CANNON", "SCOPE"}, {"PLATING", nullptr}});
  tank->SetPlayer(&groups[3]);
  // Hit points are written as a percentage of the type's full value: 150 of the tank's 200 gives
  // 75. The heading 70 is written as 64.
  tank->hp = 150;
  EXPECT_EQ(Export(tank), "8, 18, 1, 64, 3, 75, 0, 0, -1 TANK # CANNON@SCOPE PLATING");
  // With the origin at 0, 0 the same object is written with its cells in the world.
  EXPECT_EQ(Export(tank, 0, 0), "40, 50, 1, 64, 3, 75, 0, 0, -1 TANK # CANNON@SCOPE PLATING");

  // The depot's default item is left out; an item in a later slot moves up when read back.
  CMapObject* depot =
      Place("DEPOT", 41, 50, 0, 0, {{"CANNON", nullptr}, {nullptr, nullptr}, {"PLATING", nullptr}});
  EXPECT_EQ(Export(depot), "9, 18, 0, 0, 0, 100, 0, 0, -1, -1, -1, -1, -1 DEPOT # PLATING");

  // Without a getFlyingState hook the two extra numbers of the arcade form are written as 0, 0.
  CMapObject* hawk = Place("HAWK", 42, 50, 0, 0);
  hawk->SetPlayer(&groups[15]);
  EXPECT_EQ(Export(hawk), "arcade 10, 18, 0, 0, 15, 100, 0, 0, -1, 0, 0 HAWK");
  // With the hook, the number keeps its sign and the flags are written in decimal: 0x12 becomes
  // 18.
  PlacementHooks().getFlyingState = [](const CGameObject*, int32_t* number, uint32_t* flags) {
    *number = -7;
    *flags = 0x12;
  };
  EXPECT_EQ(Export(hawk), "arcade 10, 18, 0, 0, 15, 100, 0, 0, -1, -7, 18 HAWK");

  // Other objects have no owner on their line and no equipment.
  CMapObject* wall = Place("WALL", 43, 50, 0, 0, {{"CANNON", nullptr}});
  // The wall does have a player and an item here, so the 0 and the missing # part below come from
  // the writer's rule for this class and not from an empty object.
  wall->SetPlayer(&groups[3]);
  EXPECT_EQ(Export(wall), "11, 18, 0, 0, 0, 100, 0, 0, -1 WALL");
  EXPECT_EQ(Export(Place("SIGN", 44, 50, 0, 0)), "12, 18, 0, 0, 0, 0, 0, 0, -1 SIGN");
}

// The exportPiece hook is asked first for a piece. When it returns 1 its text is the line; when it
// returns 0 the writer falls back to the ordinary object line.
TEST_F(PlacementLines, PiecesWriteTheirOwnLineWhenTheyHaveOne) {
  CMapObject* wall = Place("WALL", 40, 50, 0, 0);
  CMapObject* rock = Place("ROCK", 41, 50, 0, 0);
  PlacementHooks().exportPiece = [](CGameObject* piece, CNarrowStr* line) {
    if (piece->x >> 8 != 40) return 0;
    *line = "bridge WALL 8, 18, 3, 4, 5";
    return 1;
  };
  EXPECT_EQ(Export(wall), "bridge WALL 8, 18, 3, 4, 5");
  EXPECT_EQ(Export(rock), "9, 18, 0, 0, 0, 100, 0, 0, -1 ROCK");  // not a piece: never asked
  // Moves the wall by its coordinate alone, so that the hook declines it. The fallback line then
  // shows cell 45 - 32 = 13.
  wall->x = static_cast<uint16_t>(45 * 256);
  EXPECT_EQ(Export(wall), "13, 18, 0, 0, 0, 100, 0, 0, -1 WALL");
}

// Each object is given the type WALL, which is otherwise written, so only its class id can be what
// keeps it out.
TEST_F(PlacementLines, TransientsStaticUnitsAndStartMarkersAreNotWritten) {
  for (uint32_t classId :
       {kClassIdAttachedEffect, kClassIdStaticUnit, kClassIdEditorStartMarker, kClassIdTransient}) {
    auto* object = new CLineObject;
    object->classId = classId;
    ASSERT_EQ(object->Init(Type("WALL")), 1);
    EXPECT_EQ(Export(object), "") << std::hex << classId;
    // The object was never placed, so no world holds it and the test gives up its own reference.
    ReleasePersistentRef(object);
  }
  // Without Init the object has no type to name, and the writer leaves it out instead of reading a
  // missing record.
  auto* untyped = new CLineObject;
  EXPECT_EQ(Export(untyped), "");
  ReleasePersistentRef(untyped);
}

// The editor's numbers are cell x, cell y, heading, owner and hit point percentage; the last three
// change nothing that is checked here. Cells are not shifted by the origin. The level comes from
// the camera: flag 0 gives level 0, while 1, -1 or no camera hook give level 1.
TEST_F(PlacementLines, TheEditorsFullLineStandsAtAbsoluteCells) {
  const struct {
    int tunnelFlag;  // what the camera says; 2: no camera hook
    int level;
  } views[] = {{2, 1}, {-1, 1}, {0, 0}, {1, 1}};
  for (const auto& view : views) {
    // Static because the hook is a plain function pointer, and a lambda can only become one if it
    // captures nothing.
    static int flag;
    flag = view.tunnelFlag;
    // The plus turns the lambda into a function pointer, which gives both branches of the ?: a
    // common type.
    PlacementHooks().cameraTunnelFlag = view.tunnelFlag == 2 ? nullptr : +[]() { return flag; };
    CGameObject* wall = ParsePlacementLineFull("40, 50, 64, 0, 50, 7, 7, 7 WALL");
    ExpectStanding(wall, {"WALL", 40, 50, view.level, 64, 50}, "camera " + std::to_string(view.tunnelFlag));
    ClearLevelGrid();
  }
  // Cell 20 lies before the area's start at 32, which shows that no origin is added: 20 + 32 would
  // be inside. The mission line at the end has nine numbers and doesn't fit the editor's form.
  const char* refused[] = {
      "20, 50, 64, 0, 50, 0, 0, 0 WALL",    "40, 50, 64, 16, 50, 0, 0, 0 WALL",
      "40, 50, 64, 0, 50, 0, 0, 0 NOPE",    "40, 50, 64, 0, 50, 0, 0 WALL",
      "8, 18, 0, 64, 0, 50, 0, 0, -1 WALL",
  };
  for (const char* line : refused) EXPECT_EQ(ParsePlacementLineFull(line), nullptr) << line;
  EXPECT_TRUE(Listed().empty());
}

// Linking needs its hook, but placing the building doesn't: without it the reader still succeeds
// and logs nothing. With the hook, each building made is linked once, through the full line as
// well as the short one.
TEST_F(PlacementLines, EditorBuildingsLinkWithTheirNeighbours) {
  EXPECT_EQ(ParsePlacementLine("40, 50 BARN"), 1) << "without the link hook the building stands unlinked";
  EXPECT_FALSE(DebugScreenShows("Placement line skipped"));
  EXPECT_EQ(Listed().size(), 1u);

  InstallLaterClasses();
  CGameObject* barn = ParsePlacementLineFull("40, 52, 0, 2, 50, 0, 0, 0 BARN");
  ASSERT_NE(barn, nullptr);
  // Half of the barn's full 300 hit points.
  EXPECT_EQ(dynamic_cast<CMapObject*>(barn)->hp, 150);
  EXPECT_EQ(ParsePlacementLine("42, 52 BARN"), 1);
  EXPECT_EQ(hookLog, (Strings{"link BARN 1", "link BARN 1"}));
}

TEST_F(PlacementLines, TheEditorsShortLineTakesTheControlledSideForTypesOfARace) {
  // Static for the same reason as the camera flag: the hook's lambda may not capture.
  static CPlayerGroup* controlled;
  controlled = &groups[6];
  PlacementHooks().controlledPlayerGroup = [] { return controlled; };
  // The short line names no owner. The tank's type belongs to a race and goes to the controlled
  // group; the wall's doesn't and stays without a player. The wall's line also leaves out the
  // heading, which then is 0. Both get full hit points.
  EXPECT_EQ(ParsePlacementLine("40, 50, 64 TANK # CANNON@SCOPE"), 1);
  EXPECT_EQ(ParsePlacementLine("41, 50 WALL"), 1);
  EXPECT_EQ(ParsePlacementLine("42, 50 nope"), 0);
  EXPECT_EQ(ParsePlacementLine("20, 50 WALL"), 0);
  std::vector<CGameObject*> listed = Listed();
  ASSERT_EQ(listed.size(), 2u);
  // The order of Listed is not relied on, so the tank is found by its cell.
  CGameObject* tank = listed[0]->x >> 8 == 40 ? listed[0] : listed[1];
  CGameObject* wall = listed[0] == tank ? listed[1] : listed[0];
  ExpectStanding(tank, {"TANK", 40, 50, 1, 64, 200}, "tank");
  ExpectStanding(wall, {"WALL", 41, 50, 1, 0, 100}, "wall");
  EXPECT_EQ(tank->GetPlayer(), &groups[6]);
  EXPECT_EQ(wall->GetPlayer(), nullptr);
  ASSERT_NE(tank->GetEquipment(0), nullptr);
  EXPECT_STREQ(Name(tank->GetEquipment(0)), "CANNON");
  EXPECT_STREQ(Name(tank->GetEquipment(0)->GetEquipment(0)), "SCOPE");
}

// Lines far beyond any real one make nothing and touch nothing past their fields' bounds.
TEST_F(PlacementLines, HostileLinesMakeNothing) {
  InstallLaterClasses();
  std::string numbers;
  // Three hundred numbers, far more than the 13 of the longest form, to show that reading stops at
  // the bounds of the numbers array.
  for (int i = 0; i < 300; ++i) numbers += std::to_string(i % 10) + ", ";
  const std::string lines[] = {
      numbers + "1 WALL",
      std::string(100000, '9') + ", 1, 0, 0, 0, 0, 0, 0, 0 WALL",
      "1, 2, 0, 0, 0, 0, 0, 0, 0 " + std::string(100000, 'X'),
      "1, 2, 0, 0, 0, 0, 0, 0 " + std::string(300, 'X') + " # WALL",
      "bridge " + std::string(5000, 'B') + " 1, 2, 3, 4, 5",
      std::string(5000, ','),
      std::string(5000, '#'),
  };
  // Each line goes through all three readers, as each has its own grammar. Failure messages show
  // only the first 40 characters.
  for (const std::string& line : lines) {
    EXPECT_EQ(ParseWorldObjectLine(line.c_str(), 0), nullptr) << line.substr(0, 40);
    EXPECT_EQ(ParsePlacementLineFull(line.c_str()), nullptr) << line.substr(0, 40);
    EXPECT_EQ(ParsePlacementLine(line.c_str()), 0) << line.substr(0, 40);
  }
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(hookLog, Strings());
}

}  // namespace

namespace {

// Adds player 3 to the fixture's world. Units made from mission lines need an existing player with
// a part in the current world, and part 1 is the one these tests expect as owner.
class OwnedLines : public PlacementLinesTest {
 protected:
  void SetUp() override {
    PlacementLinesTest::SetUp();
    three = CreateSessionPlayer(3, 3, 1, 16, 0, 0, 0);
    ASSERT_NE(three, nullptr);
    ASSERT_NE(three->GetPart(1), nullptr);
  }
  CPlayer* three = nullptr;
};

// The owner is the player's part and not the player itself. Cell 8, 18 becomes 40, 50 and 75
// percent of 200 gives 150 hit points.
TEST_F(OwnedLines, UnitsBelongToTheirPlayersPartInTheCurrentWorld) {
  CGameObject* tank = ParseWorldObjectLine("8, 18, 0, 64, 3, 75, 0, 0, -1 TANK # CANNON@SCOPE PLATING", 0);
  ExpectStanding(tank, {"TANK", 40, 50, 0, 64, 150}, "tank");
  EXPECT_EQ(tank->GetPlayer(), three->GetPart(1));
  EXPECT_STREQ(Name(tank->GetEquipment(0)), "CANNON");
  EXPECT_STREQ(Name(tank->GetEquipment(0)->GetEquipment(0)), "SCOPE");
  EXPECT_STREQ(Name(tank->GetEquipment(1)), "PLATING");
  EXPECT_EQ(tank->GetEquipment(2), nullptr);

  // Both lines use a free cell, so a taken cell can't be the reason. The first fails for its
  // missing player, the second has a valid player and fails only because units are skipped.
  EXPECT_EQ(ParseWorldObjectLine("8, 19, 0, 0, 4, 100, 0, 0, -1 TANK", 0), nullptr) << "no player 4";
  EXPECT_EQ(ParseWorldObjectLine("8, 19, 0, 0, 3, 100, 0, 0, -1 TANK", 1), nullptr) << "units skipped";
  EXPECT_EQ(Listed().size(), 1u);
}

// Player 3 exists, but its parts go with the world slots, and this world is current without being
// in one. The tank finds no owner and is refused; the wall needs none and is made.
TEST_F(OwnedLines, AWorldInNoSlotHasNoPartsToOwnUnits) {
  CWorld* loose = NewWorld({32, 32, 96, 96});
  WorldSlots.current = loose;
  EXPECT_EQ(ParseWorldObjectLine("8, 18, 0, 0, 3, 100, 0, 0, -1 TANK", 0), nullptr);
  EXPECT_NE(ParseWorldObjectLine("8, 18, 0, 0, 3, 100, 0, 0, -1 WALL", 0), nullptr);
  // The wall stands in the loose world, so the grid is cleared while that world still exists.
  ClearLevelGrid();
  delete loose;
}

// The two extra numbers of the arcade form go to the flying hooks, the first as a number and the
// second as flags. 50 percent gives 20 points, as the hawk's full value is 40.
TEST_F(OwnedLines, FlyingUnitsKeepTheirNumberAndFlags) {
  InstallLaterClasses();
  CGameObject* hawk = ParseWorldObjectLine("arcade 8, 18, 0, 64, 3, 50, 0, 0, -1, 7, 12 HAWK # CANNON", 0);
  ExpectStanding(hawk, {"HAWK", 40, 50, 0, 64, 20}, "hawk");
  EXPECT_STREQ(Name(hawk->GetEquipment(0)), "CANNON");
  // A 9-number line counts numbers 10 and 11 as -1.
  ASSERT_NE(ParseWorldObjectLine("9, 18, 0, 64, 3, 50, 0, 0, -1 HAWK", 0), nullptr);
  EXPECT_EQ(hookLog, (Strings{"number HAWK 7", "flags HAWK 12 1", "number HAWK -1", "flags HAWK -1 1"}));
}

// The mission reader refuses a unit whose player is missing; the editor's full line creates the
// player instead, with race 2 here. Only units do this: the wall with owner 9 leaves player 9
// absent.
TEST_F(OwnedLines, TheEditorCreatesAMissingPlayerOfTheFirstRace) {
  CGameObject* tank = ParsePlacementLineFull("40, 50, 64, 7, 50, 0, 0, 0 TANK # CANNON");
  ASSERT_NE(tank, nullptr);
  CPlayer* seven = GetTablePlayer(7);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->GetRace(), 2);
  EXPECT_EQ(tank->GetPlayer(), seven->GetPart(1));
  EXPECT_EQ(dynamic_cast<CMapObject*>(tank)->hp, 100);
  EXPECT_STREQ(Name(tank->GetEquipment(0)), "CANNON");

  // An existing player is taken as it is; other objects make no player.
  CGameObject* again = ParsePlacementLineFull("41, 50, 64, 3, 100, 0, 0, 0 TANK");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetPlayer(), three->GetPart(1));
  ASSERT_NE(ParsePlacementLineFull("42, 50, 64, 9, 100, 0, 0, 0 WALL"), nullptr);
  EXPECT_EQ(GetTablePlayer(9), nullptr);
}

// Flying units keep what their line gave them, as their class will.
std::map<const CGameObject*, std::pair<int32_t, uint32_t>> g_flying;

TEST_F(OwnedLines, WrittenLinesReadBackAsTheSameObjects) {
  InstallLaterClasses();
  // The map is keyed by address and outlives a test, so old entries could otherwise be taken for a
  // new object at the same address.
  g_flying.clear();
  PlacementHooks().setFlyingNumber = [](CGameObject* unit, int32_t number) { g_flying[unit].first = number; };
  // Flags are added to what is there, which works because a new map entry starts at zero.
  PlacementHooks().setFlyingFlags = [](CGameObject* unit, uint32_t bits, int) {
    g_flying[unit].second |= bits;
  };
  PlacementHooks().getFlyingState = [](const CGameObject* unit, int32_t* number, uint32_t* flags) {
    *number = g_flying[unit].first;
    *flags = g_flying[unit].second;
  };
  // These lines are already in the form the writer uses: headings in quarter turns, owner 0 for
  // the wall and the rock, 13 numbers for the barn. That is why the text must come back exactly.
  const char* lines[] = {
      "8, 18, 1, 64, 3, 75, 0, 0, -1 TANK # CANNON@SCOPE PLATING",
      "9, 18, 0, 192, 3, 100, 0, 0, -1, -1, -1, -1, -1 BARN # CANNON",
      "arcade 10, 18, 0, 0, 3, 50, 0, 0, -1, 7, 12 HAWK",
      "11, 18, 0, 128, 0, 40, 0, 0, -1 WALL",
      "12, 18, 1, 0, 0, 100, 0, 0, -1 ROCK",
  };
  // Sorted, because the comparison should not depend on the order in which the world lists its
  // objects.
  auto exportAll = [] {
    Strings written;
    for (CGameObject* object : Listed()) {
      CNarrowStr line;
      EXPECT_EQ(ExportObjectLine(object, 32, 32, &line), 1);
      written.push_back(line.c_str());
    }
    std::sort(written.begin(), written.end());
    return written;
  };
  for (const char* line : lines) ASSERT_NE(ParseWorldObjectLine(line, 0), nullptr) << line;
  Strings first = exportAll();
  Strings expected(std::begin(lines), std::end(lines));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(first, expected);

  // The second round reads the written lines into an emptied world and must write the same text
  // again.
  ClearLevelGrid();
  for (const std::string& line : first) ASSERT_NE(ParseWorldObjectLine(line.c_str(), 0), nullptr) << line;
  EXPECT_EQ(exportAll(), first);
  // The text can't show everything, so ownership is checked on the objects: tank, barn and hawk
  // are units and belong to the player's part, the wall and the rock to nobody.
  for (CGameObject* object : Listed()) {
    bool unit = IsKindOf(object->GetClassId(), kClassIdUnitBase);
    EXPECT_EQ(object->GetPlayer(), unit ? three->GetPart(1) : nullptr) << Name(object);
  }

  // The building's line with 9 numbers makes the same building.
  ClearLevelGrid();
  // The short form is read but never written for a building: the four missing numbers come back as
  // -1.
  ASSERT_NE(ParseWorldObjectLine("9, 18, 0, 192, 3, 100, 0, 0, -1 BARN # CANNON", 0), nullptr);
  EXPECT_EQ(exportAll(), (Strings{"9, 18, 0, 192, 3, 100, 0, 0, -1, -1, -1, -1, -1 BARN # CANNON"}));
}

}  // namespace
