// Finding map objects by cell through the square lists, the map-panel symbol of an object, and
// the editor's passes over the objects of a rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/str_printf.h"
#include "tests/world/map_fixture.h"
#include "world/object_services.h"

namespace {

using vt_test::At;
using vt_test::CFakeGameFlow;
using vt_test::CTestMapObject;
using vt_test::FootprintWord;
using vt_test::MapTest;

// Each test puts objects on the map through PlaceAt and, where a lookup needs it, writes the
// cell's kind separately with SetKind, since placing an object leaves the kind unwritten. The
// lookups then go from the cell to the square list holding the object.
class MapLookups : public MapTest {
 protected:
  CTestMapObject* PlaceAt(const char* type, int cellX, int cellY, int level,
                          uint32_t classId = kClassIdMapObject) {
    CTestMapObject* object = Make(type, false, classId);
    // Heading 0, and the final 1 enters the object in its square's list; the lookups could not
    // reach it otherwise.
    object->PlaceAtCell(cellX, cellY, level, 0, 1);
    return object;
  }
  static void SetKind(int cellX, int cellY, int level, int kind) {
    WriteLayerKind(cellX, cellY, level, kind);
  }
};

TEST_F(MapLookups, BlockingObjectsAreFoundWhereTheCellHasAnObjectKind) {
  CTestMapObject* block = PlaceAt("BLOCK", 30, 30, 0);
  CTestMapObject* plane = PlaceAt("BLOCK", 31, 30, 0);
  plane->aircraft = 1;  // airborne: not landed
  CRefPtr<CMapObject> found;

  EXPECT_EQ(FindBlockingObject(30, 30, 0, &found), 0);  // no object kind written yet
  SetKind(30, 30, 0, 4);
  EXPECT_EQ(FindBlockingObject(30, 30, 0, &found), 1);
  EXPECT_EQ(found.GetHeldObject(), block);
  EXPECT_EQ(block->GetRefCount(), 3);  // the test's, the list's and the lookup's
  EXPECT_EQ(FindGroundObject(30, 30, 0, &found), 1);
  // A failed lookup also clears the caller's pointer, so the reference taken above is dropped and
  // the count falls from 3 to 2.
  EXPECT_EQ(FindBlockingObject(30, 30, 1, &found), 0);  // another level
  EXPECT_EQ(found.GetHeldObject(), nullptr);
  EXPECT_EQ(block->GetRefCount(), 2);

  SetKind(31, 30, 0, 4);
  EXPECT_EQ(FindBlockingObject(31, 30, 0, &found), 0);  // an aircraft in flight blocks nothing
  EXPECT_EQ(FindGroundObject(31, 30, 0, &found), 0);
  // With the kind back at 0, only the occupancy bit can lead to the plane. FindBlockingObject
  // heeds that bit and FindGroundObject does not. The table is indexed row first, so [30][31] is
  // cell (31, 30).
  SetKind(31, 30, 0, 0);
  CellOccupancyBits[30][31] = 1;
  EXPECT_EQ(FindBlockingObject(31, 30, 0, &found), 1);  // but it is found where it holds the air
  EXPECT_EQ(found.GetHeldObject(), plane);
  EXPECT_EQ(FindGroundObject(31, 30, 0, &found), 0);

  CellWordTable[29][29] = kCellKindPassive;  // a passive piece's cell counts on the surface
  CTestMapObject* piece = PlaceAt("PIECE", 29, 29, 0, kClassIdPassiveObject);
  EXPECT_EQ(FindBlockingObject(29, 29, 0, &found), 1);
  EXPECT_EQ(found.GetHeldObject(), piece);
  // Cells outside the 256 x 256 map answer 0, below the first index as well as just past the last.
  EXPECT_EQ(FindBlockingObject(-1, 0, 0, &found), 0);
  EXPECT_EQ(FindBlockingObject(0, 256, 0, &found), 0);
}

TEST_F(MapLookups, AFootprintIsFoundThroughItsMarkerInTheNeighbouringSquare) {
  block->footprints[0] = FootprintWord({"##..", "##..", "....", "...."}, 0, 0);
  CTestMapObject* big = Make("BLOCK", true);
  // Squares are 4 cells wide, so a 2 x 2 footprint from (23, 23) puts one cell in each of squares
  // (5, 5), (6, 5), (5, 6) and (6, 6). Only the first lists the object itself; the others list
  // markers, and the lookup must hand back their owner.
  big->PlaceAtCell(23, 23, 0, 0, 1);
  // Writes kind 4 into all four footprint cells; the -1 arguments stand for the object's own cell,
  // level and heading.
  big->SetCellKinds(4, -1, -1, -1, -1);
  CRefPtr<CMapObject> found;
  for (int cell = 0; cell < 4; ++cell) {
    int x = 23 + cell % 2, y = 23 + cell / 2;
    EXPECT_EQ(FindBlockingObject(x, y, 0, &found), 1) << x << "," << y;
    EXPECT_EQ(found.GetHeldObject(), big);
  }
  // Cell (25, 24) shares square (6, 6) with a marker and now has an object kind, so only the
  // footprint test can reject it.
  SetKind(25, 24, 0, 4);
  EXPECT_EQ(FindBlockingObject(25, 24, 0, &found), 0);  // the marker's square, outside the footprint
}

TEST_F(MapLookups, LookupsDropDeadEntriesAndSkipTheExcepted) {
  CTestMapObject* gone = PlaceAt("BLOCK", 40, 40, 0);
  CTestMapObject* wall = PlaceAt("BLOCK", 40, 40, 0);
  // FindObjectExcept answers only with objects whose closes is set; clearing it at the end of the
  // test makes the same call fail.
  wall->closes = 1;
  SetKind(40, 40, 0, 4);
  gone->Deactivate();
  CRefPtr<CMapObject> found;
  EXPECT_EQ(FindObjectExcept(40, 40, 0, nullptr, &found), 1);
  EXPECT_EQ(found.GetHeldObject(), wall);
  EXPECT_EQ(ListSize(10, 10), 1);  // the dead entry was released on the way
  EXPECT_EQ(gone->GetRefCount(), 1);
  EXPECT_EQ(FindObjectExcept(40, 40, 0, wall, &found), 0);
  wall->closes = 0;
  EXPECT_EQ(FindObjectExcept(40, 40, 0, nullptr, &found), 0);
}

TEST_F(MapLookups, CellKindGivesTheWordTheNibbleOrThePassivePiece) {
  // Level 1 returns this word whole, while level 0 returns its low four bits: 0x80005 gives 5 and
  // 0x80003 gives 3.
  CellWordTable[50][50] = 0x80005;
  CellWordTable[50][51] = 0x80003;
  CTestMapObject* piece = PlaceAt("PIECE", 50, 50, 0, kClassIdPassiveObject);
  // A second passive object in the same cell gives the lookup two candidates, and only the PIECE
  // is accepted.
  PlaceAt("SLAB", 50, 50, 0, kClassIdPassiveObject);
  // A piece does stand here, so the null result for this cell comes from its kind and not from an
  // empty cell.
  PlaceAt("PIECE", 51, 50, 0, kClassIdPassiveObject);
  CRefPtr<CMapObject> found;
  EXPECT_EQ(GetCellKind(50, 50, 1, &found), 0x80005u);
  EXPECT_EQ(found.GetHeldObject(), nullptr);
  EXPECT_EQ(GetCellKind(50, 50, 0, &found), 5u);
  EXPECT_EQ(found.GetHeldObject(), piece);
  EXPECT_EQ(GetCellKind(51, 50, 0, &found), 3u);  // only kind 5 looks for the piece
  EXPECT_EQ(found.GetHeldObject(), nullptr);
  EXPECT_EQ(GetCellKind(256, 50, 0, &found), 0u);
}

TEST_F(MapLookups, UnitsAreFoundInTheirOwnCellOnTheLevel) {
  CTestMapObject* tank = PlaceAt("SWIMMER", 60, 60, 1, kClassIdUnit);
  CTestMapObject* flyer = PlaceAt("FLYER", 61, 60, 1, kClassIdUnit);
  PlaceAt("BLOCK", 62, 60, 1);
  // All three cells get the same kind, so the differing answers come from the objects: their
  // class, and whether they are in the air.
  for (int x : {60, 61, 62}) SetKind(x, 60, 1, 2);
  CRefPtr<CMapObject> found;
  EXPECT_EQ(FindUnitOnLevel(60, 60, 1, &found), 1);
  EXPECT_EQ(found.GetHeldObject(), tank);
  EXPECT_EQ(FindUnitOnLevel(60, 60, 0, &found), 0);
  EXPECT_EQ(FindUnitOnLevel(61, 60, 1, &found), 0);  // in the air
  // With this flag bit set, a flyer is found on its level like a ground unit.
  flyer->SetFlagBits(0x40000);
  EXPECT_EQ(FindUnitOnLevel(61, 60, 1, &found), 1);
  EXPECT_EQ(FindUnitOnLevel(62, 60, 1, &found), 0);  // not a unit

  CTestMapObject* low = PlaceAt("SWIMMER", 70, 70, 0, kClassIdUnit);
  // A level is 8192 height units, so 8191 is the last height of level 0 and 8192 the first of
  // level 1.
  low->z = 8191;
  CTestMapObject* high = PlaceAt("SWIMMER", 70, 70, 0, kClassIdUnit);
  high->z = 8192;
  CellOccupancyBits[70][70] = 0x0004;
  EXPECT_EQ(FindUnitByOccupancyBit(70, 70, 2, &found), 0);  // nothing says who holds the bit
  // The hook credits bit 2 to every unit, leaving height as the only thing that tells low from
  // high.
  MapHooks().holdsOccupancyBit = [](const CMapObject* unit, int bit) { return bit == 2 ? 1 : 0; };
  EXPECT_EQ(FindUnitByOccupancyBit(70, 70, 2, &found), 1);
  EXPECT_EQ(found.GetHeldObject(), low);
  low->z = 9000;
  EXPECT_EQ(FindUnitByOccupancyBit(70, 70, 2, &found), 0);  // both at level 1 height or above
  EXPECT_EQ(FindUnitByOccupancyBit(70, 70, 3, &found), 0);  // the bit is not set
  EXPECT_EQ(FindUnitByOccupancyBit(70, 70, 16, &found), 0);
}

TEST_F(MapLookups, MapSymbolsAreDrawnOnlyWhereTheViewerMaySeeThem) {
  CFakeGameFlow flow;
  SetGameFlowServices(&flow);
  CTestMapObject* object = Make("BLOCK");
  // Static, so that the lambda can read it without a capture while the test changes its value
  // between calls.
  static int hiddenSquareX = -1;
  MapHooks().squareHidden = [](int sx, int sy, int level) { return sx == hiddenSquareX ? 1 : 0; };

  object->DrawMapSymbolAt(3, 20, 30, 1, 1);  // no player: no side bits and colour 16
  object->player = &groups[1];
  object->DrawMapSymbolAt(80, 239, 16, 0, 0);
  object->player = &groups[5];  // a side the panel does not show
  object->DrawMapSymbolAt(3, 20, 30, 0, 1);
  object->player = nullptr;
  object->DrawMapSymbolAt(3, 15, 30, 0, 1);  // outside the current world's area
  object->DrawMapSymbolAt(3, 20, 240, 0, 1);
  // Cell 20 lies in square 20 / 4 = 5, so this hides the square of the next symbol.
  hiddenSquareX = 5;
  object->DrawMapSymbolAt(3, 20, 30, 0, 1);
  hiddenSquareX = -1;
  object->visible = 0;
  object->DrawMapSymbolAt(3, 20, 30, 0, 1);
  WorldSlots.current = nullptr;  // no world: no area
  object->visible = 1;
  object->DrawMapSymbolAt(3, 20, 30, 0, 1);
  // Only the first two of the eight calls may reach the panel. Group 1 gives side bits 1 << 1 = 2
  // and colour 0. The area's edges show too: 16 and 239 are drawn, 15 and 240 are not.
  EXPECT_EQ(flow.calls, (std::vector<std::string>{"3 20,30,1 0 16 1", "80 239,16,0 2 0 0"}));
  // flow is local to this test, so it is detached before it goes out of scope.
  SetGameFlowServices(nullptr);
}

TEST_F(MapLookups, EditorPassesVisitTheObjectsOfARectangleOnItsLevel) {
  block->footprints[0] = FootprintWord({"#...", "....", "....", "...."}, 0, 0);
  auto openLinks = [] {
    for (int y = 0; y < 64; ++y) {
      // Bits 4 to 7 are the links of level 0 and bits 8 to 11 those of level 1; 0xFF0 opens both
      // sets.
      for (int x = 0; x < 64; ++x) CellWordTable[y][x] = 0xFF0;
    }
  };
  // True only when all four level 0 links are shut. A neighbour of a closing object loses just
  // some of them, so (21, 21) still counts as open.
  auto linksClosed = [](int x, int y) { return (CellWordTable[y][x] & 0xF0) == 0; };
  CTestMapObject* inside = PlaceAt("BLOCK", 20, 20, 0);
  CTestMapObject* edge = PlaceAt("BLOCK", 19, 21, 0);      // in the widened rectangle only
  CTestMapObject* passable = PlaceAt("BLOCK", 21, 21, 0);  // closes no links
  CTestMapObject* lower = PlaceAt("BLOCK", 21, 20, 1);     // another level
  CTestMapObject* far = PlaceAt("BLOCK", 30, 30, 0);
  CTestMapObject* outside = PlaceAt("BLOCK", 12, 20, 0);  // beyond the world's area
  for (CTestMapObject* object : {inside, edge, lower, far, outside}) object->closes = 1;

  openLinks();
  // The result is a yes or no and not a count: both inside and edge are closed here. The pass
  // looks one cell beyond the rectangle because an object there also shuts links of cells within
  // it.
  EXPECT_EQ(CloseFootprintLinksInRect({20, 20, 22, 22}, 0), 1);
  EXPECT_TRUE(linksClosed(20, 20));
  EXPECT_TRUE(linksClosed(19, 21));
  EXPECT_FALSE(linksClosed(21, 21));
  EXPECT_FALSE(linksClosed(30, 30));
  EXPECT_FALSE(linksClosed(12, 20));
  EXPECT_EQ(CellWordTable[20][21] & 0xF00, 0xF00u);  // level 1 untouched
  EXPECT_EQ(CloseFootprintLinksInRect({100, 100, 104, 104}, 0), 0);
  EXPECT_EQ(CloseFootprintLinksInRect({0, 0, 12, 12}, 0), 0);  // clipped away

  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) TerrainHeights[y][x] = 2222;
  }
  // Settling ignores closes, so passable moves to the terrain height as well.
  EXPECT_EQ(SettleObjectsInRect({20, 20, 22, 22}, 0), 1);
  EXPECT_EQ(inside->z, 2222);
  EXPECT_EQ(passable->z, 2222);
  EXPECT_EQ(edge->z, 0);  // not widened
  EXPECT_EQ(lower->z, 0x2000);
  EXPECT_EQ(far->z, 0);
  // Right and bottom are exclusive, so this covers cell (21, 20) alone. On level 1 the height
  // comes from the level's base and kGroundHeight, not from the 2222 of the terrain.
  EXPECT_EQ(SettleObjectsInRect({21, 20, 22, 21}, 1), 1);
  EXPECT_EQ(lower->z, 0x2000 | kGroundHeight);
}

}  // namespace
