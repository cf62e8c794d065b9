// Player groups: the side bit and world slot, the lists of units and buildings with the mission
// events of removal, the choice of buildings, queued orders and their delivery, the speech
// throttle over the game tick, dropping a world, and the stored form with what it refuses.
#include "world/player_group.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/le_bytes.h"
#include "tests/world/unit_fixture.h"
#include "tests/world/world_fixture.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/placement_hooks.h"
#include "world/placement_lines.h"
#include "world/player.h"
#include "world/world_setup.h"

namespace {

using vt_test::CallLog;
using vt_test::CTestUnit;

TEST(PlayerGroup, TheSideBitGivesThePlayerNumber) {
  struct Case {
    uint16_t mask;
    int number;
  } cases[] = {{0x0001, 0}, {0x0008, 3}, {0x8000, 15}, {0x0006, 1}, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SideNumberFromMask(c.mask), c.number) << c.mask;
    CPlayerGroup group;
    group.SetSideBit(c.mask);
    EXPECT_EQ(group.GetSideBit(), c.mask);
    EXPECT_EQ(group.GetPlayerNumber(), c.number);
  }
}

TEST(PlayerGroup, TheWorldIsRecordedWithTheFirstSlotHoldingIt) {
  static char worlds[2];
  auto* first = reinterpret_cast<CWorld*>(&worlds[0]);
  auto* second = reinterpret_cast<CWorld*>(&worlds[1]);
  WorldSlots.slots[1] = second;
  WorldSlots.slots[2] = second;
  CPlayerGroup group;
  group.SetWorld(second);
  EXPECT_EQ(group.GetWorld(), second);
  EXPECT_EQ(group.GetWorldSlot(), 1);
  group.SetWorld(first);  // in no slot
  EXPECT_EQ(group.GetWorld(), first);
  EXPECT_EQ(group.GetWorldSlot(), -1);
  group.SetWorld(nullptr);
  EXPECT_EQ(group.GetWorldSlot(), -1);
  group.SetFriends(0x0005);
  EXPECT_EQ(group.GetFriends(), 0x0005);
  WorldSlots = CWorldSlots();
}

// Unit types with a race whose speech delays are 1, 2 and 5 seconds for kinds 0, 1 and 2.
const char kSpeechTypes[] = R"(
type 10
record PEOPLE
  cell 0 "People"
  cell 2 "DELAYS" -1
type 8
record DELAYS
  cell 0 1 2 5 0 0 0 0
)";

// Player 2 with a part in the world of slot 0, ten simulation steps a second.
class GroupTest : public vt_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LoadTypes(std::string("research RADAR\nresearch SONAR\n") + vt_test::kUnitTypes + kSpeechTypes, 3);
    StepsPerSecondSource = [] { return 10; };
    ASSERT_EQ(AddWorldToSlot(world), 0);
    slotWorld = world;
    world = nullptr;  // the slot owns it
    player = CreateSessionPlayer(2, 2, 0, 16, 0, 0, 0);
    ASSERT_NE(player, nullptr);
    group = player->GetPart(0);
    ASSERT_NE(group, nullptr);
    fakes->log.clear();
  }
  void TearDown() override {
    for (COrder* order : orders) ReleasePersistentRef(order);
    for (CUnitBase* unit : units) ReleasePersistentRef(unit);
    RemoveAllWorlds();  // what stands in them first, then the players' parts
    RemovePlayers();
    UnitHooks() = CUnitHooks();
    PlacementHooks() = CPlacementHooks();
    StepsPerSecondSource = nullptr;
    GameTick = 0;
    WorldTest::TearDown();
  }

  // A unit of the group (held by the test) with the class and cell, alive and on the map.
  CTestUnit* Unit(uint32_t classId = kClassIdUnitBase, int cellX = 20, int cellY = 20, CPlayerGroup* side = nullptr) {
    auto* unit = new CTestUnit;
    EXPECT_EQ(unit->Init(Type("TROOPER")), 1);
    unit->classId = classId;
    unit->SetPlayer(side ? side : group);
    unit->SetFlags(kObjectActive | kObjectAlive | kObjectOnMap);
    unit->x = static_cast<uint16_t>(cellX << 8 | 0x80);
    unit->y = static_cast<uint16_t>(cellY << 8 | 0x80);
    units.push_back(unit);
    return unit;
  }
  CTestUnit* Building(int cellX, int cellY) {
    CTestUnit* building = Unit(kClassIdBuilding, cellX, cellY);
    group->AddBuilding(building);
    return building;
  }
  COrder* Order(uint16_t code) {
    auto* order = new COrder(code);
    orders.push_back(order);
    return order;
  }
  // Picks a building and gives its reference back at once.
  CGameObject* Pick(int x, int y) {
    CGameObject* picked = group->PickBuildingNear(0, x, y);
    ReleasePersistentRef(picked);
    return picked;
  }
  CMissionHostBase* Host() { return slotWorld->GetMissionHost(); }

  CWorld* slotWorld = nullptr;
  CPlayer* player = nullptr;
  CPlayerGroup* group = nullptr;
  std::vector<CUnitBase*> units;
  std::vector<COrder*> orders;
};

TEST_F(GroupTest, TheLastRemovalDeletesTheListAndEveryRemovalTellsTheHost) {
  using Change = void (*)(CPlayerGroup*, CGameObject*);
  struct Case {
    const char* name;
    Change add, remove;
    CGroupObjectList** (*list)(CPlayerGroup*);
    const char* event;
  } cases[] = {
      {"units", [](CPlayerGroup* g, CGameObject* o) { g->AddObject(o); },
       [](CPlayerGroup* g, CGameObject* o) { g->RemoveObject(o); },
       [](CPlayerGroup* g) { return g->GetUnitListAddress(); }, "host unit left"},
      {"buildings", [](CPlayerGroup* g, CGameObject* o) { g->AddBuilding(o); },
       [](CPlayerGroup* g, CGameObject* o) { g->RemoveBuilding(o); },
       [](CPlayerGroup* g) { return g->GetBuildingListAddress(); }, "host building left"},
  };
  for (const Case& c : cases) {
    CGroupObjectList** list = c.list(group);
    EXPECT_EQ(*list, nullptr) << c.name;
    CTestUnit* dead = Unit();
    CTestUnit* live = Unit();
    CTestUnit* stranger = Unit();
    c.add(group, dead);
    c.add(group, live);
    ASSERT_NE(*list, nullptr) << c.name;
    EXPECT_EQ(live->GetRefCount(), 2) << c.name;
    dead->SetFlags(0);
    fakes->log.clear();

    c.remove(group, stranger);  // not listed: the dead entry goes, the host still hears of it
    ASSERT_NE(*list, nullptr) << c.name;
    EXPECT_EQ((*list)->GetSize(), 1) << c.name;
    EXPECT_EQ(dead->GetRefCount(), 1) << c.name;
    c.remove(group, live);
    EXPECT_EQ(*list, nullptr) << c.name;
    EXPECT_EQ(live->GetRefCount(), 1) << c.name;
    EXPECT_EQ(fakes->log, (CallLog{c.event, c.event})) << c.name;
  }
}

TEST_F(GroupTest, TheNearestBuildingIsTheFirstOnEqualDistances) {
  EXPECT_EQ(group->FindNearestBuilding(0, -1, -1), nullptr);
  CTestUnit* dead = Building(10, 10);
  CTestUnit* far = Building(40, 10);
  CTestUnit* a = Building(20, 14);
  CTestUnit* b = Building(23, 11);
  CTestUnit* c = Building(17, 12);
  dead->SetFlags(0);
  struct Case {
    int x, y;
    CGameObject* nearest;
  } cases[] = {
      {-1, -1, far},  // the first live one
      {20, 10, b},    // 3 + 1 / 2 = 3 against 4 and 3 + 2 / 2 = 4
      {18, 14, a},    // 2 and 2 + 1 / 2 = 2: the earlier
      {16, 12, c},
      {50, 10, far},
  };
  for (const Case& q : cases) {
    CGameObject* found = group->FindNearestBuilding(0, q.x, q.y);
    EXPECT_EQ(found, q.nearest) << q.x << "," << q.y;
    ReleasePersistentRef(found);
  }
  EXPECT_EQ((*group->GetBuildingListAddress())->GetSize(), 4) << "the dead building left the list";
  EXPECT_EQ(a->GetRefCount(), 2);
}

TEST_F(GroupTest, PickedBuildingsComeInTurnAmongThoseNearEnough) {
  CTestUnit* first = Building(20, 20);
  CTestUnit* second = Building(30, 20);
  CTestUnit* third = Building(60, 20);
  // Without a cell every building in turn.
  EXPECT_EQ(Pick(-1, -1), first);
  EXPECT_EQ(Pick(-1, -1), second);
  EXPECT_EQ(Pick(-1, -1), third);
  EXPECT_EQ(Pick(-1, -1), first);
  // From (24, 20) the first is 4 away: buildings within 6 count, so not the third. The rotation
  // goes on from 4.
  EXPECT_EQ(Pick(24, 20), first);
  EXPECT_EQ(Pick(24, 20), second);
  EXPECT_EQ(Pick(24, 20), first);
  // From (40, 20) it is 20 away: within 30, all three.
  EXPECT_EQ(Pick(40, 20), second);  // 7 % 3
  EXPECT_EQ(first->GetRefCount(), 2);
  group->ReleaseLists();
  EXPECT_EQ(Pick(-1, -1), nullptr);
}

// The rotation counter comes from files too: one that is negative still picks among the candidates.
TEST_F(GroupTest, ANegativeStoredRotationStillPicksABuilding) {
  for (int i = 0; i < 2; ++i) {
    auto* depot = new CTestUnit;  // held by the group alone, so the stored counts are the holders
    ASSERT_EQ(depot->Init(Type("WALKER")), 1);
    depot->SetPlayer(group);
    depot->SetFlags(kObjectActive | kObjectAlive);
    group->AddBuilding(depot);
    ReleasePersistentRef(depot);
  }
  group->SetWorld(nullptr);
  std::string bytes = vt_test::SaveGraph(group);
  group->SetWorld(slotWorld);
  bytes.replace(bytes.size() - 8, 4, vt_test::Dword(0xFFFFFFFF));  // the rotation counter, before the in-play word
  int32_t error = -1;
  auto* loaded = dynamic_cast<CPlayerGroup*>(vt_test::LoadGraph(bytes, &error));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(error, eStreamOk);
  CGroupObjectList* buildings = *loaded->GetBuildingListAddress();
  ASSERT_NE(buildings, nullptr);
  ASSERT_EQ(buildings->GetSize(), 2);
  // 0xFFFFFFFF turns to the second of two, then the counter wraps to the first.
  for (int expected : {1, 0, 1}) {
    CGameObject* picked = loaded->PickBuildingNear(0, -1, -1);
    EXPECT_EQ(picked, (*buildings)[expected]);
    ReleasePersistentRef(picked);
  }
  delete loaded->GetPlayer();  // and with it the loaded group
}

TEST_F(GroupTest, QueuedOrdersReachOnlyLiveUnitsStillOnTheSide) {
  CPlayer* other = CreateSessionPlayer(5, 5, 0, 16, 0, 0, 0);
  CTestUnit* dead = Unit();
  CTestUnit* defector = Unit();
  CTestUnit* loyal = Unit();
  CTestUnit* gone = Unit();
  auto* selection = new CRefArray<CGameObject>;
  for (CTestUnit* unit : {dead, defector, loyal, gone}) {
    unit->AddRef();
    selection->Add(unit);
  }
  gone->SetFlags(0);  // no longer active: dropped from the selection when queued
  group->QueueOrder(Order(eOrderMove), &selection);
  EXPECT_EQ(selection->GetSize(), 3);
  EXPECT_EQ(group->HasOrdersPending(), 1);
  dead->SetFlags(kObjectActive);
  defector->SetPlayer(other->GetPart(0));

  EXPECT_EQ(group->DeliverOrders(), 1);
  EXPECT_TRUE(dead->executed.empty());
  EXPECT_TRUE(defector->executed.empty());
  EXPECT_EQ(loyal->executed, std::vector<int>{eOrderMove});
  EXPECT_EQ(group->HasOrdersPending(), 0);
  EXPECT_EQ(group->GetQueuedOrders().GetSize(), 0);
  EXPECT_EQ(orders[0]->GetRefCount(), 1) << "the delivered post let go of the order";
  EXPECT_EQ(group->DeliverOrders(), 1) << "nothing pending";
  delete selection;

  CPlayerGroup ownerless;
  EXPECT_EQ(ownerless.DeliverOrders(), 0);
}

// A unit that queues a further order for its own selection while it takes one.
class CRequeueingUnit : public CTestUnit {
 public:
  int ExecuteOrder(COrder* order) override {
    CTestUnit::ExecuteOrder(order);
    CRefArray<CGameObject>* selection = &self;
    if (next) group->QueueOrder(next, &selection);
    next = nullptr;
    return 1;
  }
  CPlayerGroup* group = nullptr;
  COrder* next = nullptr;
  CRefArray<CGameObject> self;
};

TEST_F(GroupTest, OrdersQueuedDuringDeliveryWaitForTheNextStep) {
  auto* unit = new CRequeueingUnit;
  ASSERT_EQ(unit->Init(Type("TROOPER")), 1);
  unit->SetPlayer(group);
  unit->SetFlags(kObjectActive | kObjectAlive | kObjectOnMap);
  units.push_back(unit);
  unit->group = group;
  unit->next = Order(eOrderStop);
  unit->AddRef();
  unit->self.Add(unit);
  CRefArray<CGameObject>* selection = &unit->self;
  group->QueueOrder(Order(eOrderMove), &selection);

  player->Tick(1);
  EXPECT_EQ(unit->executed, std::vector<int>{eOrderMove});
  EXPECT_EQ(group->HasOrdersPending(), 1);
  EXPECT_EQ(WorldSlots.current, slotWorld);
  player->Tick(2);
  EXPECT_EQ(unit->executed, (std::vector<int>{eOrderMove, eOrderStop}));
  unit->self.SetSize(0);  // the unit's hold on itself
}

TEST_F(GroupTest, DroppingAWorldForgetsItsObjectsInTheQueuedOrders) {
  CWorld* other = NewWorld({96, 16, 160, 80});
  ASSERT_EQ(AddWorldToSlot(other), 1);
  CPlayerGroup* there = player->GetPart(1);
  ASSERT_NE(there, nullptr);
  CTestUnit* local = Unit();
  CTestUnit* remote = Unit(kClassIdUnitBase, 100, 20, there);
  CTestUnit* loose = Unit();
  loose->SetPlayer(nullptr);
  auto* selection = new CRefArray<CGameObject>;
  for (CTestUnit* unit : {local, remote, loose}) {
    unit->AddRef();
    selection->Add(unit);
  }
  COrder* plain = Order(eOrderStop);
  COrder* atRemote = Order(eOrderAttack);
  atRemote->SetTarget(remote);
  group->QueueOrder(plain, &selection);
  group->QueueOrder(atRemote, &selection);
  delete selection;
  group->AddObject(local);
  local->SetTarget(remote);

  group->DropWorld(other);
  EXPECT_EQ(local->GetTarget(), nullptr) << "the listed unit dropped its target in the other world";
  ASSERT_EQ(group->GetQueuedOrders().GetSize(), 1) << "the post aimed at the other world went whole";
  const COrderPost& post = *group->GetQueuedOrders()[0];
  EXPECT_EQ(post.order, plain);
  ASSERT_EQ(post.objects.GetSize(), 2);
  EXPECT_EQ(post.objects[0], local);
  EXPECT_EQ(post.objects[1], loose) << "an object without a group stays";
  EXPECT_EQ(atRemote->GetRefCount(), 1);
  atRemote->SetTarget(nullptr);
}

TEST_F(GroupTest, SpeechKeepsToItsDelaysAndRepeatedKindOnePlaysKindTwo) {
  auto* bank = reinterpret_cast<CSoundBank*>(0x40);
  ASSERT_TRUE(group->GetSpeechThrottle().HasDelays());
  struct Step {
    uint32_t tick;
    int kind;
    bool also;
    CallLog played;
  } steps[] = {
      {0, 1, false, {"play 1 7"}},   // the first of a row
      {10, 1, false, {}},            // one second after: kind 1 waits two
      {20, 1, false, {"play 1 7"}},  // third of the row
      {30, 1, false, {"play 2 7"}},  // fourth: kind 2 in its place, the count starts again
      {40, 1, false, {"play 1 7"}},
      {50, 1, true, {}},              // kind 1 waits; the count is 2
      {60, 1, true, {"play 1 7"}},    // the third, but kind 2 waits: kind 1 by its own rule
      {70, 1, true, {}},              // the count began again at 60, and kind 1 waits
      {85, 0, false, {"play 0 7"}},   // other kinds follow their own delay
      {90, 0, false, {}},
      {95, 0, false, {"play 0 7"}},
      {96, 7, false, {}},             // no such kind
      {97, -1, false, {}},
  };
  for (const Step& s : steps) {
    GameTick = s.tick;
    fakes->log.clear();
    if (s.also)
      group->PlaySpeechAlso(bank, s.kind, 0, 7);
    else
      group->PlaySpeech(bank, s.kind, 7);
    EXPECT_EQ(fakes->log, s.played) << "step " << s.tick;
  }

  fakes->log.clear();
  GameTick = 500;
  group->PlaySpeech(nullptr, 0, 7);
  Host()->buttonFlags = kHostSpeechOff;
  group->PlaySpeech(bank, 0, 7);
  EXPECT_TRUE(fakes->log.empty());
}

TEST(SpeechThrottle, ARaceWithoutDelaysAllowsEverySpeech) {
  CSpeechThrottle throttle;
  throttle.Bind(99);
  EXPECT_FALSE(throttle.HasDelays());
  GameTick = 5;
  EXPECT_EQ(throttle.Allow(0), 1);
  EXPECT_EQ(throttle.Allow(0), 1);
  EXPECT_EQ(throttle.GetLast(0), 5);
  EXPECT_EQ(throttle.Allow(7), 0);
  GameTick = 0;
}

TEST_F(GroupTest, KindOneAndTwoBothPlayWhenTheRepeatAndTheDelaysAllow) {
  auto* bank = reinterpret_cast<CSoundBank*>(0x40);
  const uint32_t ticks[] = {0, 30, 60, 90};  // within 40 steps of each other, every one past the delays
  for (uint32_t tick : ticks) {
    GameTick = tick;
    fakes->log.clear();
    group->PlaySpeechAlso(bank, 1, 0, 3);
  }
  EXPECT_EQ(fakes->log, (CallLog{"play 2 3", "play 1 3"}));
}

TEST_F(GroupTest, ResearchIsInventedByItsPlayer) {
  player->AddResearch(FindParamEntry("SONAR"));
  EXPECT_EQ(group->IsResearchInvented("SONAR"), 1);
  EXPECT_EQ(group->IsResearchInvented("RADAR"), 0);
  EXPECT_EQ(group->IsResearchInvented("NO_SUCH_RESEARCH"), 0);
  CPlayerGroup ownerless;
  EXPECT_EQ(ownerless.IsResearchInvented("NO_SUCH_RESEARCH"), 0);
}

TEST_F(GroupTest, PlacementLinesOwnUnitsByTheTablePlayersPart) {
  InstallWorldHooks();
  PlacementHooks().cameraTunnelFlag = [] { return 0; };
  CGameObject* mine = ParseWorldObjectLine("8, 18, 0, 0, 2, 100, 0, 0, -1 TROOPER", 0);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->GetPlayer(), group);
  EXPECT_EQ(ParseWorldObjectLine("8, 19, 0, 0, 7, 100, 0, 0, -1 TROOPER", 0), nullptr) << "no player 7";
  CGameObject* made = ParsePlacementLineFull("30, 30, 0, 7, 100, 0, 0, 0 TROOPER");
  ASSERT_NE(made, nullptr);
  CPlayer* seven = GetTablePlayer(7);
  ASSERT_NE(seven, nullptr) << "the editor's line made the player";
  EXPECT_EQ(seven->GetKind(), 2);
  EXPECT_EQ(seven->GetSideColour(), 7);
  EXPECT_EQ(made->GetPlayer(), seven->GetPart(0));
}

// The stored form: a group saved, loaded and saved again gives the same bytes.
TEST_F(GroupTest, SavedGroupsLoadBackWithTheSameBytes) {
  auto* owned = new CTestUnit;  // held by the group alone, so the stored counts are the holders
  ASSERT_EQ(owned->Init(Type("TROOPER")), 1);
  owned->SetPlayer(group);
  owned->SetFlags(kObjectActive | kObjectAlive | kObjectOnMap);
  group->AddObject(owned);
  auto* depot = new CTestUnit;
  ASSERT_EQ(depot->Init(Type("WALKER")), 1);
  depot->SetPlayer(group);
  depot->SetFlags(kObjectActive | kObjectAlive);
  group->AddBuilding(depot);
  ReleasePersistentRef(owned);
  ReleasePersistentRef(depot);
  auto* selection = new CRefArray<CGameObject>;
  owned->AddRef();
  selection->Add(owned);
  auto* order = new COrder(eOrderHoldPosition);
  group->QueueOrder(order, &selection);
  ReleasePersistentRef(order);
  delete selection;
  GameTick = 1000;
  group->PlaySpeech(reinterpret_cast<CSoundBank*>(0x40), 2, 0);
  Pick(-1, -1);

  // The world is stored elsewhere (its own block); here the group stands for itself.
  group->SetWorld(nullptr);
  std::string bytes = vt_test::SaveGraph(group);
  int32_t error = -1;
  auto* loaded = dynamic_cast<CPlayerGroup*>(vt_test::LoadGraph(bytes, &error));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(error, eStreamOk);
  ASSERT_NE(loaded->GetPlayer(), nullptr);
  EXPECT_EQ(loaded->GetPlayer()->GetPart(0), loaded);
  EXPECT_EQ(loaded->GetPlayerNumber(), 2);
  EXPECT_EQ(loaded->GetWorldSlot(), -1);
  ASSERT_NE(*loaded->GetUnitListAddress(), nullptr);
  ASSERT_NE(*loaded->GetBuildingListAddress(), nullptr);
  EXPECT_EQ(loaded->HasOrdersPending(), 1);
  ASSERT_EQ(loaded->GetQueuedOrders().GetSize(), 1);
  EXPECT_EQ(loaded->GetQueuedOrders()[0]->objects[0], (**loaded->GetUnitListAddress())[0]);
  EXPECT_EQ(loaded->GetSpeechThrottle().GetLast(2), 1000);
  EXPECT_TRUE(loaded->GetSpeechThrottle().HasDelays()) << "bound again to the race";
  EXPECT_EQ(vt_test::SaveGraph(loaded), bytes);
  delete loaded->GetPlayer();  // and with it the loaded group
  group->SetWorld(slotWorld);
}

TEST_F(GroupTest, StoredGroupsWithBrokenSidesSlotsOrReferencesAreRefused) {
  CPlayerGroup bare;
  bare.SetSideBit(0x0010);
  const std::string bytes = vt_test::SaveGraph(&bare);
  // Reference value and class id (8), flags and count (8), player and world (8), world slot,
  // controller, side bit (2), number, friends (2), spare (1), then the building list's byte.
  // After both list bytes: the speech throttle (36), orders pending, then the queued orders,
  // the rotation counter and the in-play word.
  const size_t kCount = 12, kSlot = 24, kSideBit = 32, kNumber = 34, kBuildings = 41, kOrders = 83;
  ASSERT_EQ(bytes.substr(kSideBit, 2), vt_test::Dword(0x10).substr(0, 2));
  ASSERT_EQ(bytes.substr(kBuildings, 2), std::string(2, '\0'));
  ASSERT_EQ(bytes.size(), kOrders + 16);
  ASSERT_EQ(bytes.substr(bytes.size() - 4), vt_test::Dword(1)) << "in play";
  auto patched = [&](size_t at, const std::string& value, size_t cut = 0) {
    std::string copy = bytes;
    return copy.replace(at, cut ? cut : value.size(), value);
  };
  const std::string oneNull = std::string(1, '\1') + vt_test::Dword(1) + vt_test::Dword(0) + vt_test::Dword(0);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no references", patched(kCount, vt_test::Dword(0))},
      {"two side bits", patched(kSideBit, vt_test::Dword(0x30).substr(0, 2))},
      {"a number not the side bit's", patched(kNumber, vt_test::Dword(5))},
      {"world slot 4", patched(kSlot, vt_test::Dword(4))},
      {"world slot -2", patched(kSlot, vt_test::Dword(0xFFFFFFFE))},
      {"a null building", patched(kBuildings, oneNull, 1)},
      {"a post without its order", patched(kOrders, vt_test::Dword(1) + vt_test::Dword(0) + vt_test::Dword(0))},
      {"cut short", bytes.substr(0, bytes.size() - 2)},
  };
  for (const Case& c : cases) {
    int32_t error = eStreamOk;
    CSerializable* loaded = vt_test::LoadGraph(c.bytes, &error);
    EXPECT_EQ(loaded, nullptr) << c.name;
    EXPECT_NE(error, eStreamOk) << c.name;
    delete loaded;
  }
}

}  // namespace
