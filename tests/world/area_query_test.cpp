// Area queries: which squares are looked at, which objects are kept by side, level and distance,
// the world's edge, and the kill, clear and damage queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/world_fixture.h"
#include "world/area_queries.h"
#include "world/marker_object.h"

namespace {

using vt_test::CRecordingObject;
using vt_test::WorldTest;

// What the callbacks were handed: one line per call, the names kept in list order.
std::vector<std::string> g_calls;

int RecordCall(CQueryList& list, int extra) {
  std::string line = std::to_string(extra) + ":";
  for (int i = 0; i < list.GetSize(); ++i) line += " " + static_cast<CRecordingObject*>(list[i])->name;
  g_calls.push_back(line);
  return 0;
}

class AreaQuery : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_calls.clear();
  }
  // The names kept over all calls.
  std::vector<std::string> Kept(uint16_t mask, int x, int y, int level, int radius) {
    g_calls.clear();
    EXPECT_EQ(QueryObjectsInArea(world, mask, x, y, level, radius, 0, RecordCall), 1);
    std::vector<std::string> names;
    for (const std::string& call : g_calls) {
      for (size_t at = call.find(' '); at != std::string::npos;) {
        size_t next = call.find(' ', at + 1);
        names.push_back(call.substr(at + 1, next == std::string::npos ? next : next - at - 1));
        at = next;
      }
    }
    return names;
  }
};

using Names = std::vector<std::string>;

TEST_F(AreaQuery, KeepsObjectsWithinTheOctagonalRadius) {
  Place("centre", 40, 40, kClassIdMapObject, 0, 2);
  Place("4,2", 44, 42, kClassIdMapObject, 0, 2);
  Place("4,3", 44, 43, kClassIdMapObject, 0, 2);
  Place("5,1", 45, 41, kClassIdMapObject, 0, 2);
  Place("5,2", 45, 42, kClassIdMapObject, 0, 2);
  Place("-5,0", 35, 40, kClassIdMapObject, 0, 2);
  EXPECT_EQ(Kept(4, 40, 40, 0, 0), Names{"centre"});
  EXPECT_EQ(Kept(4, 40, 40, 0, 5), (Names{"-5,0", "centre", "4,2", "4,3", "5,1"}));
  EXPECT_EQ(Kept(4, 40, 40, 0, 6), (Names{"-5,0", "centre", "4,2", "4,3", "5,1", "5,2"}));
}

TEST_F(AreaQuery, SideMasksPickPlayersAndBit15AlsoHittablePassivePieces) {
  Place("p2", 40, 40, kClassIdMapObject, 0, 2);
  Place("p3", 40, 41, kClassIdMapObject, 0, 3);
  Place("p15", 41, 40, kClassIdMapObject, 0, 15);
  Place("piece", 41, 41, kClassIdPassiveObject);
  Place("solid", 42, 41, kClassIdPassiveObject)->hittable = 0;
  Place("plain", 42, 40);  // no player, not a passive piece
  struct Case {
    uint16_t mask;
    Names kept;
  };
  const Case cases[] = {
      {0x0004, {"p2"}}, {0x8000, {"p15", "piece"}}, {0x8004, {"p2", "p15", "piece"}}, {0x000C, {"p2", "p3"}},
      {0x0001, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Kept(c.mask, 40, 40, 0, 4), c.kept) << std::hex << c.mask;
}

TEST_F(AreaQuery, OnlyObjectsOnTheLevelAskedForAreKept) {
  Place("tunnel", 40, 40, kClassIdMapObject, 1, 2);
  Place("surface", 40, 40, kClassIdMapObject, 0, 2);
  EXPECT_EQ(Kept(4, 40, 40, 0, 0), Names{"surface"});
  EXPECT_EQ(Kept(4, 40, 40, 1, 0), Names{"tunnel"});
}

TEST_F(AreaQuery, OnlyTheWorldsSquaresWithinTheSquareRadiusAreLookedAtOneCallEach) {
  // Centre square (4, 4) at the area's corner, radius 8: squares 2..6 of the grid, 4..6 of the
  // area, less (6, 6), whose square distance 3 is beyond the square radius 2.
  Place("outside", 12, 17, kClassIdMapObject, 0, 2);  // in the grid, left of the area
  Place("inside", 20, 17, kClassIdMapObject, 0, 2);
  g_calls.clear();
  QueryObjectsInArea(world, 0x8000, 17, 17, 0, 8, 7, RecordCall);
  EXPECT_EQ(g_calls.size(), 8u);
  EXPECT_EQ(g_calls[0], "7:");
  EXPECT_EQ(Kept(0x8004, 17, 17, 0, 8), Names{"inside"});
  // Without bit 15 only squares where a player of the mask stands are looked at.
  g_calls.clear();
  QueryObjectsInArea(world, 4, 17, 17, 0, 8, 0, RecordCall);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"0: inside"}));
  // An area reaching past the right and bottom edges of the world.
  Place("edge", 79, 79, kClassIdMapObject, 0, 2);
  Place("beyond", 81, 79, kClassIdMapObject, 0, 2);
  EXPECT_EQ(Kept(4, 80, 80, 0, 3), Names{"edge"});
}

TEST_F(AreaQuery, KillClearAndDamageActOnTheAliveObjectsFound) {
  CRecordingObject* tank = Place("tank", 40, 40, kClassIdMapObject, 0, 2);
  CRecordingObject* hut = Place("hut", 41, 40, kClassIdMapObject, 0, 2);
  CRecordingObject* dead = Place("dead", 42, 40, kClassIdMapObject, 0, 2);
  tank->hp = hut->hp = 7;
  dead->SetFlags(dead->GetFlags() & ~kObjectAlive);
  dead->hp = 7;

  DamageObjectsInArea(world, 4, 40, 40, 0, 4, 50);
  EXPECT_EQ(tank->hp, 4);  // 7 x 50 / 100 = 3 taken whole, armour left aside
  EXPECT_EQ(hut->hp, 4);
  EXPECT_EQ(dead->hp, 7);

  fakes->log.clear();
  KillObjectsInArea(world, 4, 40, 40, 0, 0);
  EXPECT_EQ(tank->hp, 0);
  EXPECT_FALSE(tank->IsAlive());
  EXPECT_EQ(fakes->log.front(), "killed tank");

  fakes->log.clear();
  ClearObjectsInArea(world, 4, 40, 40, 0, 4);
  EXPECT_EQ(fakes->log, (vt_test::CallLog{"killed hut", "release hut 0"}));  // RemoveFromWorld lets go
  EXPECT_FALSE(hut->GetFlags() & kObjectOnMap);
  EXPECT_EQ(hut->hp, 4);  // no damage, no explosion
  EXPECT_TRUE(dead->GetFlags() & kObjectOnMap);
}

TEST_F(AreaQuery, AnObjectListedInSeveralSquaresIsHandedOutAndDamagedOnce) {
  CRecordingObject* hall = Place("hall", 43, 40, kClassIdMapObject, 0, 2);
  hall->hp = 8;
  // Its footprint reaches into the next square, where a marker stands for it.
  auto* marker = new CMarkerObject;
  ASSERT_EQ(marker->SetOwner(hall), 1);
  marker->PlaceAtCell(44, 40, 0, 0, 1);
  EXPECT_EQ(Kept(0x8004, 43, 40, 0, 4), Names{"hall"});
  DamageObjectsInArea(world, 0x8004, 43, 40, 0, 4, 50);
  EXPECT_EQ(hall->hp, 4);
  marker->Unlist();
  ReleasePersistentRef(marker);
}

TEST_F(AreaQuery, ACallbackMayStartAnotherQuery) {
  Place("a", 40, 40, kClassIdMapObject, 0, 2);
  Place("b", 50, 40, kClassIdMapObject, 0, 2);
  static const CWorld* queried;
  queried = world;
  auto nested = [](CQueryList& list, int extra) {
    if (list.GetSize() == 1) QueryObjectsInArea(queried, 4, 50, 40, 0, 0, 9, RecordCall);
    return RecordCall(list, extra);
  };
  QueryObjectsInArea(world, 4, 40, 40, 0, 0, 1, nested);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"9: b", "1: a"}));
}

}  // namespace
