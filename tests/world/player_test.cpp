// Players: their first alliances and the rules that break them, enemies, script data and script
// units with their capped indices, the explored masks as worlds come and go, the player table,
// and the stored form with what it refuses.
#include "world/player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/le_bytes.h"
#include "tests/support/world_fakes.h"
#include "world/class_registry.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/map_hooks.h"
#include "world/player_group.h"
#include "world/unit_hooks.h"
#include "world/world.h"
#include "world/world_setup.h"

namespace {

using vt_test::CProbeObject;

// Gives each test a fresh pair of worlds and zeroed explored masks, then undoes the global state
// the tests share: player table, world slots, profile name, hooks and class registry. A new world
// sits in no slot, so a test must put it into WorldSlots before it expects a player to get a part
// there. Players made through CreateSessionPlayer live in the table and go in TearDown; a CPlayer
// on the stack goes earlier, at the end of the test body. Units belong to the test that made them,
// and the alive count in TearDown fails for any reference left behind.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vt_test::RegisterProbeClasses();
    memset(SquareExploredMasks, 0, sizeof SquareExploredMasks);
    InstallWorldHooks();
    // Four world units make one square, so 16..48 gives 4..12 and 32..64 gives 8..16. The upper
    // bounds are exclusive: the last squares inside are 11 and 15.
    world->SetAreaRect({16, 32, 48, 64});  // squares 4..12 x 8..16
    CProbeObject::s_alive = 0;
  }
  void TearDown() override {
    // The players go before the slots are reset and the worlds deleted, because their parts still
    // refer to those worlds.
    RemovePlayers();
    WorldSlots = CWorldSlots();
    delete world;
    delete second;
    CurrentProfileName = CWideStr();
    MapHooks() = CMapHooks();
    ObjectHooks() = CObjectHooks();
    UnitHooks() = CUnitHooks();
    // Checked after the players and worlds are gone, since either may hold the last reference to a
    // probe until then.
    EXPECT_EQ(CProbeObject::s_alive, 0);
    ClearClassRegistry();
  }

  // A unit (class CUnit) of the part, in the world or not.
  static CProbeObject* Unit(bool inWorld, CPlayerGroup* part = nullptr) {
    auto* unit = new CProbeObject;
    unit->classId = kClassIdUnit;
    // SetFlags replaces the whole word. Tests rely on that later: setting kObjectActive alone
    // takes away both the alive and the on-map flag, which is how a unit "dies" here.
    unit->SetFlags(kObjectActive | kObjectAlive | (inWorld ? kObjectOnMap : 0));
    unit->player = part;
    return unit;
  }

  // The masks are indexed by level, then row, then column, so sy comes before sx. A set bit means
  // the square is still hidden from that player.
  static bool Hidden(int level, int sx, int sy, uint16_t bit) { return SquareExploredMasks[level][sy][sx] & bit; }

  CWorld* world = new CWorld;
  CWorld* second = new CWorld;
};

TEST_F(PlayerTest, FirstAlliancesLeaveOutPlayersZeroAndFifteen) {
  // The expected masks start from 0x7FFE, players 1 to 14, less the player's own bit: for player 3
  // that is 0x7FFE without 0x0008 = 0x7FF6. Player 15 has no bit in there to lose and keeps
  // 0x7FFE, while player 0 starts with no allies at all.
  struct Case {
    int number;
    uint16_t allies;
  } cases[] = {{0, 0x0000}, {1, 0x7FFC}, {3, 0x7FF6}, {14, 0x3FFE}, {15, 0x7FFE}};
  for (const Case& c : cases) {
    CPlayer player;
    uint16_t bit = static_cast<uint16_t>(1u << c.number);
    ASSERT_EQ(player.Init(bit, 2, 0, 2, 0, nullptr), 1);
    EXPECT_EQ(player.GetNumber(), c.number);
    EXPECT_EQ(player.GetAllies(), c.allies) << c.number;
    EXPECT_EQ(player.GetFriends(), c.allies | bit) << c.number;
    // The complement is computed as an int, so the cast has to cut it back to 16 bits. For player
    // 3 the friends are 0x7FFE and the foes 0x8001, players 0 and 15.
    EXPECT_EQ(player.GetFoes(), static_cast<uint16_t>(~(c.allies | bit))) << c.number;
    EXPECT_EQ(player.GetBroken(), player.GetFoes()) << c.number;
    EXPECT_EQ(player.GetMaskB(), 0);
  }
}

TEST_F(PlayerTest, ANamelessPlayerOfKindOneTakesTheProfileName) {
  // Has to be set before Init, which reads it when the name is null and the kind, its fourth
  // argument, is 1. A given name wins over it, and kind 2 stays nameless.
  CurrentProfileName = u"Vera";
  CPlayer human, computer, named;
  human.Init(2, 0, 0, 1, 0, nullptr);
  computer.Init(4, 0, 0, 2, 0, nullptr);
  named.Init(8, 0, 0, 1, 0, u"Ann");
  EXPECT_EQ(human.GetName(), u"Vera");
  EXPECT_EQ(computer.GetName(), u"");
  EXPECT_EQ(named.GetName(), u"Ann");
  named.SetName(u"Bo");
  EXPECT_EQ(std::u16string(named.GetNameAddress()), u"Bo");
}

TEST_F(PlayerTest, EnemiesAreListedOnceInTheOrderSet) {
  CPlayer player;
  // The list keeps the order of the calls and the mask holds one bit for each entry: players 3 and
  // 7 give 0x0008 | 0x0080 = 0x0088. The repeated call must not add a second entry, or one removal
  // would leave the list and the mask in disagreement.
  player.SetEnemy(3, 1);
  player.SetEnemy(3, 1);
  player.SetEnemy(7, 1);
  player.SetEnemy(16, 1);  // no such player
  player.SetEnemy(-1, 1);
  ASSERT_EQ(player.GetEnemyList().GetSize(), 2);
  EXPECT_EQ(player.GetEnemyList()[0], 3);
  EXPECT_EQ(player.GetEnemyMask(), 0x0088);
  // Removal closes the gap, so player 7 moves from index 1 to index 0.
  player.SetEnemy(3, 0);
  ASSERT_EQ(player.GetEnemyList().GetSize(), 1);
  EXPECT_EQ(player.GetEnemyList()[0], 7);
  EXPECT_EQ(player.GetEnemyMask(), 0x0080);
  player.SetEnemy(5, 0);  // not an enemy: nothing changes
  EXPECT_EQ(player.GetEnemyList().GetSize(), 1);
}

TEST_F(PlayerTest, BreakingAnAllianceEndsItOnBothSidesAndRefreshesTheParts) {
  CPlayer* a = CreateSessionPlayer(2, 2, 0, 16, 0, 0, 0);
  CPlayer* b = CreateSessionPlayer(3, 3, 0, 16, 0, 0, 0);
  CPlayer* c = CreateSessionPlayer(4, 4, 0, 16, 0, 0, 0);
  // The slot is filled after the players are made, so their Init finds no world and makes no
  // parts; AddToWorld makes them for a and b. c stays without a part.
  WorldSlots.slots[0] = world;
  a->AddToWorld(world);
  b->AddToWorld(world);

  // One bad bit rejects the whole call: 0x0008 alone would be a valid break with b, but a's own
  // 0x0004 is in the mask, so b stays an ally too.
  a->BreakAlliance(0x0004 | 0x0008);  // holds a's own bit: nothing changes
  EXPECT_EQ(a->GetAllies(), 0x7FFA);
  EXPECT_EQ(b->GetAllies(), 0x7FF6);

  // The allies lose b: 0x7FFA without 0x0008 = 0x7FF2. The broken mask started as 0x8001 and gains
  // 0x8008, giving 0x8009; player 15 was in it already.
  a->BreakAlliance(0x0008 | 0x8000);  // b and player 15, who is no ally of a
  EXPECT_EQ(a->GetAllies(), 0x7FF2);
  EXPECT_EQ(a->GetBroken(), 0x8009);
  EXPECT_EQ(a->GetFriends(), 0x7FF6);
  EXPECT_EQ(a->GetFoes(), 0x8009);
  // A part carries a friends mask of its own, so a change to the player has to be passed on to the
  // parts of both sides or they would go on treating each other as friends.
  EXPECT_EQ(a->GetPart(0)->GetFriends(), 0x7FF6);
  EXPECT_EQ(b->GetAllies(), 0x7FF2);  // b dropped a
  EXPECT_EQ(b->GetPart(0)->GetFriends(), 0x7FFA);
  EXPECT_EQ(c->GetAllies(), 0x7FEE);  // untouched

  c->DropAllies(0x0010);  // its own bit
  EXPECT_EQ(c->GetAllies(), 0x7FEE);
  // Takes away player 1: 0x7FEE without 0x0002 = 0x7FEC. No player 1 was made, and c's mask is cut
  // all the same.
  c->DropAllies(0x0002);
  EXPECT_EQ(c->GetAllies(), 0x7FEC);
  EXPECT_EQ(a->GetAllies(), 0x7FF2);  // dropping is one-sided
}

TEST_F(PlayerTest, ScriptDataGrowsToTheIndexUpToTheCap) {
  CPlayer player;
  // Writing index 10 to an empty array makes it 11 long, and the ten entries before it must read
  // as 0.
  player.SetScriptData(10, 7);
  ASSERT_EQ(player.GetScriptDataSize(), 11);
  for (int n = 0; n < 10; ++n) EXPECT_EQ(player.GetScriptData(n), 0) << n;
  EXPECT_EQ(player.GetScriptData(10), 7);
  // Each rejected index must leave the size alone and read back as 0, so a script may ask for any
  // index without a check of its own.
  struct Case {
    int n;
    const char* why;
  } ignored[] = {{-1, "negative"}, {kMaxScriptIndex + 1, "past the cap"}, {0x40000000, "far past the cap"}};
  for (const Case& c : ignored) {
    player.SetScriptData(c.n, 5);
    EXPECT_EQ(player.GetScriptDataSize(), 11) << c.why;
    EXPECT_EQ(player.GetScriptData(c.n), 0) << c.why;
  }
  // The cap is itself a usable index, which makes the largest size kMaxScriptIndex + 1. The load
  // test at the end of this file refuses counts from one above that.
  player.SetScriptData(kMaxScriptIndex, 9);
  EXPECT_EQ(player.GetScriptDataSize(), kMaxScriptIndex + 1);
  EXPECT_EQ(player.GetScriptData(kMaxScriptIndex), 9);
}

TEST_F(PlayerTest, ScriptUnitsThatLeaveTheWorldAreForgottenUnlessKept) {
  CPlayer player;
  CProbeObject* kept = Unit(true);
  CProbeObject* loose = Unit(true);
  CProbeObject* building = Unit(true);
  building->classId = kClassIdBuilding;
  // The last argument is the keep flag: with 1 the slot holds on to the unit after it leaves the
  // world, with 0 it lets go.
  player.SetScriptUnit(0, kept, 1);
  player.SetScriptUnit(2, loose, 0);
  // The unit is refused but the array still grows to index 3, hence the 4 slots expected below
  // with a null in the last one.
  player.SetScriptUnit(3, building, 0);  // not a CUnit
  player.SetScriptUnit(kMaxScriptIndex + 1, loose, 1);
  player.SetScriptUnit(-1, loose, 1);
  EXPECT_EQ(player.GetScriptUnitSlots(), 4);
  EXPECT_EQ(player.GetScriptUnit(0), kept);
  EXPECT_EQ(player.GetScriptUnit(1), nullptr);
  EXPECT_EQ(player.GetScriptUnit(3), nullptr);
  EXPECT_EQ(player.GetScriptUnit(9), nullptr);
  // One reference is the test's and one is slot 2's. The two calls with an index out of range must
  // not have taken another.
  EXPECT_EQ(loose->GetRefCount(), 2);

  kept->SetFlags(kObjectActive);  // both died
  loose->SetFlags(kObjectActive);
  // Reading the slot is what clears it: the call sees that the unit is gone, drops its reference
  // and returns null. The count below is therefore checked after this call, not before it.
  EXPECT_EQ(player.GetScriptUnit(2), nullptr);
  EXPECT_EQ(loose->GetRefCount(), 1);
  EXPECT_EQ(player.GetScriptUnit(0), kept);
  player.SetScriptUnit(4, loose, 0);  // out of the world and not kept: not taken
  EXPECT_EQ(player.GetScriptUnit(4), nullptr);
  CProbeObject* later = Unit(true);
  player.SetScriptUnit(5, later, 0);
  later->SetFlags(kObjectActive);
  player.Tick(0);
  EXPECT_EQ(player.GetScriptUnit(5), nullptr);
  EXPECT_EQ(player.GetScriptUnit(0), kept);
  EXPECT_EQ(player.IsFirstTick(), 0);

  // kept outlives this loop, because slot 0 still refers to it; its last reference goes when
  // player is destroyed at the end of the test.
  for (CProbeObject* unit : {kept, loose, building, later}) ReleasePersistentRef(unit);
}

TEST_F(PlayerTest, EnteringAWorldExploresItsInsideAndLeavingHidesItAgain) {
  const uint16_t bit = 0x0020;
  // Unlike the alliance test, the slot is filled before Init, so Init itself makes the part for
  // it.
  WorldSlots.slots[1] = world;
  CPlayer player;
  player.Init(bit, 5, 0, 2, 0, nullptr);
  ASSERT_NE(player.GetPart(1), nullptr);  // made for the occupied slot
  EXPECT_EQ(player.GetPart(1)->GetWorldSlot(), 1);
  EXPECT_EQ(player.GetPart(0), nullptr);
  // Init hides the whole map of 64 x 64 squares on both levels, not just the squares of a world.
  for (int level = 0; level < 2; ++level) {
    EXPECT_TRUE(Hidden(level, 0, 0, bit));
    EXPECT_TRUE(Hidden(level, 63, 63, bit));
  }

  player.AddToWorld(world);
  // AddToWorld leaves a border of two squares hidden inside the area. Squares 4..11 x 8..15 shrink
  // to 6..9 x 10..13, so (9,13) is open while (10,13) and (9,14) are not.
  struct Square {
    int sx, sy;
    bool hidden;
  } squares[] = {
      {6, 10, false}, {9, 13, false}, {5, 10, true}, {6, 9, true}, {10, 13, true},
      {9, 14, true},  {4, 8, true},   {11, 15, true}, {3, 10, true}, {20, 20, true},
  };
  for (const Square& s : squares) {
    for (int level = 0; level < 2; ++level)
      EXPECT_EQ(Hidden(level, s.sx, s.sy, bit), s.hidden) << s.sx << "," << s.sy << " level " << level;
  }
  EXPECT_FALSE(Hidden(0, 6, 10, 0x0010)) << "other players' bits are left alone";

  player.UpdateVisibility(world, 1, 1);  // the whole area, edges included
  EXPECT_FALSE(Hidden(0, 4, 8, bit));
  EXPECT_FALSE(Hidden(1, 11, 15, bit));
  EXPECT_TRUE(Hidden(0, 3, 8, bit));

  // With 0 as the last argument the area is hidden again up to its edges: (4,8) was opened by the
  // call above and is covered once more.
  player.RemoveFromWorld(world, 0);
  EXPECT_EQ(player.GetPart(1), nullptr);
  EXPECT_TRUE(Hidden(0, 6, 10, bit));
  EXPECT_TRUE(Hidden(1, 4, 8, bit));

  // The same border of two applies to the whole map, so squares 2..61 open up and 0, 1, 62 and 63
  // stay hidden.
  player.UpdateVisibility(nullptr, 1, 0);  // no world: every square but a band of two
  EXPECT_FALSE(Hidden(0, 2, 2, bit));
  EXPECT_FALSE(Hidden(1, 61, 61, bit));
  EXPECT_TRUE(Hidden(0, 1, 30, bit));
  EXPECT_TRUE(Hidden(1, 30, 62, bit));
}

TEST_F(PlayerTest, LeavingAWorldDropsItsScriptUnitsAndTellsTheOtherParts) {
  WorldSlots.slots[0] = world;
  WorldSlots.slots[2] = second;
  CPlayer player;
  player.Init(0x0004, 2, 0, 2, 0, nullptr);
  CPlayerGroup* here = player.GetPart(0);
  CPlayerGroup* there = player.GetPart(2);
  CProbeObject* local = Unit(true, here);
  CProbeObject* remote = Unit(true, there);
  here->AddObject(local);
  // Both units are marked as kept and both are on the map, so what decides is the world alone: the
  // keep flag does not save a unit whose world the player leaves. local now has three references:
  // the test's, the part's list and the slot.
  player.SetScriptUnit(0, local, 1);
  player.SetScriptUnit(1, remote, 1);

  player.RemoveFromWorld(world, 1);  // kept: the squares stay as they are
  EXPECT_EQ(player.GetPart(0), nullptr);
  EXPECT_EQ(player.GetScriptUnit(0), nullptr);
  EXPECT_EQ(player.GetScriptUnit(1), remote);
  EXPECT_EQ(player.GetPart(2), there);
  EXPECT_EQ(local->GetRefCount(), 1) << "the part's list and the script slot let go";

  for (CProbeObject* unit : {local, remote}) ReleasePersistentRef(unit);
}

// Players leave a world one after another; a later one still finds the world of an earlier
// one's unit that it holds.
TEST_F(PlayerTest, PlayersLeavingTogetherForgetEachOthersUnitsOfTheWorld) {
  WorldSlots.slots[0] = world;
  CPlayer* first = CreateSessionPlayer(2, 2, 0, 16, 0, 0, 0);
  CPlayer* later = CreateSessionPlayer(3, 3, 0, 16, 0, 0, 0);
  ASSERT_NE(first->GetPart(0), nullptr);
  CProbeObject* unit = Unit(true, first->GetPart(0));
  later->SetScriptUnit(0, unit, 1);

  // The unit belongs to first's part, and that part is the way to its world. If it died before
  // later had gone through its script slots, later could not tell that its unit belongs to the
  // world being left.
  RemovePlayersFromWorld(world);
  EXPECT_EQ(first->GetPart(0), nullptr);
  EXPECT_EQ(later->GetPart(0), nullptr);
  EXPECT_EQ(later->GetScriptUnit(0), nullptr);
  EXPECT_EQ(unit->GetRefCount(), 1);
  ReleasePersistentRef(unit);
}

TEST_F(PlayerTest, ThePlayerTableMakesPlayersInFreeSlots) {
  // The side bit comes from the slot number, 1 << 6 = 0x0040, and not from the colour, which is 9
  // here. The fourth argument sets the kind: 16 gives kind 2, and 0 gives kind 1.
  CPlayer* computer = CreateSessionPlayer(6, 9, 0, 16, 0x40, 123, 0);
  ASSERT_NE(computer, nullptr);
  EXPECT_EQ(GetTablePlayer(6), computer);
  EXPECT_EQ(computer->GetSideBit(), 0x0040);
  EXPECT_EQ(computer->GetSideColour(), 9);
  EXPECT_EQ(computer->GetKind(), 2);
  EXPECT_EQ(computer->GetPlayerFlags(), 0x40);
  EXPECT_EQ(computer->GetCreatorValue(), 123);
  CPlayer* human = CreateSessionPlayer(7, 7, 0, 0, 1, 0, 0);
  ASSERT_NE(human, nullptr);
  EXPECT_EQ(human->GetKind(), 1);
  EXPECT_EQ(CreateSessionPlayer(6, 0, 0, 16, 0, 0, 0), nullptr) << "taken";
  EXPECT_EQ(CreateSessionPlayer(16, 0, 0, 16, 0, 0, 0), nullptr);
  EXPECT_EQ(CreateSessionPlayer(-1, 0, 0, 16, 0, 0, 0), nullptr);
  EXPECT_EQ(GetTablePlayer(16), nullptr);
  // Frees the slot and destroys the player, so computer must not be used from here on.
  RemoveSessionPlayer(6);
  EXPECT_EQ(GetTablePlayer(6), nullptr);
  EXPECT_EQ(GetTablePlayer(7), human);
}

TEST(UnitKinds, EachGroupOfTheMaskMustMeetTheKinds) {
  // The cases work out with each hex digit as a group. A digit of the mask that is 0 asks for
  // nothing; any other must share a bit with the same digit of the kinds. 0x104 against 0x024
  // meets the low digit but has nothing for the 1 on top, so it fails. 4095 matches even kinds of
  // 0, which the digit rule alone would refuse.
  struct Case {
    uint32_t mask, kinds;
    bool match;
  } cases[] = {
      {0x010, 0x014, true},  {0x010, 0x024, false}, {0x010, 0x011, true},  {4095, 0x000, true},
      {0x000, 0x123, true},  {0x003, 0x021, true},  {0x003, 0x024, false}, {0x104, 0x024, false},
      {0x104, 0x124, true},  {0x030, 0x024, true},
  };
  for (const Case& c : cases) EXPECT_EQ(UnitKindsMatch(c.mask, c.kinds), c.match) << c.mask << " " << c.kinds;
}

// The stored form: a player saved, loaded and saved again gives the same bytes; broken fields
// are refused and leave the explored masks as they were.
class PlayerStoreTest : public PlayerTest {
 protected:
  // A player "Ann" of slot 3 without parts, research entries or saved units.
  static std::string Stored(CPlayer& player) {
    player.Init(0x0008, 5, 0, 2, 0x11, u"Ann");
    return vt_test::SaveGraph(&player);
  }
  // Offsets in the stored bytes: reference value and class id (8), the flags (4), the name (4 + 6).
  static constexpr size_t kRace = 22, kSideBit = 26, kNumber = 28, kAllies = 36, kFriends = 38;
  // After the three dwords from 46, four null parts, and a research state of an owner
  // reference, a race and six empty lists.
  static constexpr size_t kFirstTick = 58 + 16 + 32, kEnemies = kFirstTick + 4;

  // Overwrites as many bytes as the value has, so the fields behind keep their offsets. When the
  // value reaches past the end, replace stops at the end and the string grows; the case with an
  // enemy past the table uses this to insert an entry.
  static std::string Patched(std::string bytes, size_t at, const std::string& value) {
    return bytes.replace(at, value.size(), value);
  }
  // The bytes are little-endian, so the first two of a dword are its low word.
  static std::string Word(uint16_t value) { return vt_test::Dword(value).substr(0, 2); }
};

TEST_F(PlayerStoreTest, SavedPlayersLoadBackWithTheSameBytes) {
  CPlayer player;
  player.Init(0x0008, 5, 0, 2, 0x11, u"Ann");
  player.SetEnemy(9, 1);
  player.SetEnemy(2, 1);
  player.BreakAlliance(0x0400);
  player.SetScriptData(4, -3);
  player.SetCreatorValue(77);
  // Has to come after Init, which would hide the square again. 0x0018 holds the bits of players 3
  // and 4; just player 3's is stored, so 0x0008 comes back.
  SquareExploredMasks[1][5][7] = 0x0018;  // Init hid every square from player 3
  SquareExploredMasks[0][0][0] = 0x0000;
  std::string bytes = vt_test::SaveGraph(&player);

  memset(SquareExploredMasks, 0, sizeof SquareExploredMasks);
  SquareExploredMasks[0][0][0] = 0x0009;  // player 3's bit goes, player 0's stays
  // Starts at a value other than eStreamOk, so the check below shows that the loader set it.
  int32_t error = -1;
  auto* loaded = dynamic_cast<CPlayer*>(vt_test::LoadGraph(bytes, &error));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(error, eStreamOk);
  EXPECT_EQ(loaded->GetName(), u"Ann");
  EXPECT_EQ(loaded->GetNumber(), 3);
  EXPECT_EQ(loaded->GetAllies(), player.GetAllies());
  EXPECT_EQ(loaded->GetBroken(), player.GetBroken());
  EXPECT_EQ(loaded->GetPlayerFlags(), 0x11);
  EXPECT_EQ(loaded->GetCreatorValue(), 77);
  EXPECT_EQ(loaded->GetScriptData(4), -3);
  ASSERT_EQ(loaded->GetEnemyList().GetSize(), 2);
  EXPECT_EQ(loaded->GetEnemyList()[0], 9);
  EXPECT_EQ(loaded->GetEnemyMask(), player.GetEnemyMask()) << "rebuilt from the enemy list";
  EXPECT_EQ(loaded->GetMaskA(), 0) << "not stored";
  EXPECT_EQ(SquareExploredMasks[1][5][7], 0x0008);
  EXPECT_EQ(SquareExploredMasks[0][63][0], 0x0008);
  EXPECT_EQ(SquareExploredMasks[1][5][8], 0x0008);
  EXPECT_EQ(SquareExploredMasks[0][0][0], 0x0001);
  // The explored bits are read from the global masks, not from the player, so this save matches
  // because the load has just put them back.
  EXPECT_EQ(vt_test::SaveGraph(loaded), bytes);

  delete loaded;
}

TEST_F(PlayerStoreTest, BrokenSidesEnemiesAndCountsAreRefused) {
  CPlayer player;
  const std::string bytes = Stored(player);
  // These checks guard the offsets: if the stored layout moves, the test stops here instead of
  // patching some other field and passing for the wrong reason.
  ASSERT_EQ(bytes.substr(kSideBit, 2), Word(0x0008));
  ASSERT_EQ(bytes.substr(kFirstTick, 4), vt_test::Dword(1));
  const std::string enemyCount = bytes.substr(kEnemies, 4);
  // Each case breaks one rule and keeps the others. For number 16 the side bit is set to 0 as
  // well, because 1 << 16 cut to 16 bits is 0: the two agree, and the range of the number is what
  // has to be refused. Allies of 0x7FFE contain the player's own 0x0008, and friends of 0x7FF6
  // lack it.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"number past the table", Patched(Patched(bytes, kNumber, vt_test::Dword(16)), kSideBit, Word(0))},
      {"side bit of another number", Patched(bytes, kSideBit, Word(0x0010))},
      {"allied with itself", Patched(bytes, kAllies, Word(0x7FFE))},
      {"friends without its own bit", Patched(bytes, kFriends, Word(0x7FF6))},
      {"an enemy past the table", Patched(Patched(bytes, kEnemies, vt_test::Dword(1)), kEnemies + 8,
                                          vt_test::Dword(16) + bytes.substr(kEnemies + 8))},
      {"more enemies than players", Patched(bytes, kEnemies, vt_test::Dword(17))},
      {"a negative enemy count", Patched(bytes, kEnemies, vt_test::Dword(0xFFFFFFFF))},
      {"cut short", bytes.substr(0, bytes.size() - 3)},
  };
  ASSERT_EQ(enemyCount, vt_test::Dword(0));
  for (const Case& c : cases) {
    // Filled anew for each case, and after Stored, whose Init writes to the same masks.
    memset(SquareExploredMasks, 0xAA, sizeof SquareExploredMasks);
    int32_t error = eStreamOk;
    CSerializable* loaded = vt_test::LoadGraph(c.bytes, &error);
    EXPECT_EQ(loaded, nullptr) << c.name;
    EXPECT_NE(error, eStreamOk) << c.name;
    EXPECT_EQ(SquareExploredMasks[1][63][63], 0xAAAA) << c.name;
    delete loaded;
  }
}

TEST_F(PlayerStoreTest, ScriptArraysBeyondTheCapAreRefused) {
  CPlayer player;
  const std::string bytes = Stored(player);
  // After the empty enemy list and the explored bits: the script data's count.
  const size_t scriptData = kEnemies + 8 + 1024;
  // Confirms the computed offset: one bit per square on two levels is 2 x 64 x 64 / 8 = 1024
  // bytes, behind the 8 bytes of an empty list.
  ASSERT_EQ(bytes.substr(scriptData, 4), vt_test::Dword(0));
  const size_t scriptUnits = scriptData + 8;
  const size_t keepFlags = scriptUnits + 8;
  struct Case {
    const char* name;
    size_t at;
    // kMaxScriptIndex + 2 is the first count that is too large, as the highest index itself is
    // allowed. 0x7FFFFFFF is the largest count that is still positive as a signed number.
    uint32_t count;
  } cases[] = {
      {"script data", scriptData, kMaxScriptIndex + 2},
      {"script units", scriptUnits, 0x7FFFFFFF},
      {"keep flags", keepFlags, kMaxScriptIndex + 2},
  };
  for (const Case& c : cases) {
    int32_t error = eStreamOk;
    CSerializable* loaded = vt_test::LoadGraph(Patched(bytes, c.at, vt_test::Dword(c.count)), &error);
    EXPECT_EQ(loaded, nullptr) << c.name;
    // The exact code matters: it ties the refusal to the count, where the test above accepts any
    // error.
    EXPECT_EQ(error, eStreamMisuse) << c.name;
    delete loaded;
  }
}

}  // namespace
