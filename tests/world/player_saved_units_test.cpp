// Saved units of a player: what a save takes by kind and area, replacing and appending buffers,
// restoring them near a cell for the part's player, and the stored form of the buffers.
#include <gtest/gtest.h>

#include <string>

#include "tests/world/object_fixture.h"
#include "world/object_creation.h"
#include "world/object_services.h"
#include "world/player.h"
#include "world/player_group.h"

namespace {

using vt_test::CallLog;
using vt_test::CProbeObject;

// Units fill their state with their cell; places are found for the first `freePlaces` units.
class CFakeUnitCode : public CSavedUnitServices {
 public:
  // The state words count up from the cell x, so a unit at cell 21 stores 21, 22, 23 and so on:
  // word 0 tells the tests which unit a description came from.
  void StoreUnit(CGameObject* unit, CUnitDescription* description) override {
    description->record.FromObject(unit);
    for (int i = 0; i < CUnitDescription::kStateWords; ++i) description->state[i] = (unit->x >> 8) + i;
  }
  // The cell is both input and output. A found place is one column to the right, so a request for
  // column 40 gives 41; with no places left the cell stays as it was.
  int FindPlacementNear(CWorld* world, CGameObject* object, int level, int* cellX, int* cellY) override {
    if (freePlaces == 0) return 0;
    --freePlaces;
    *cellX += 1;
    return 1;
  }
  // Writes a line to the log instead of changing the object. "owned" appears only if the object
  // already belongs to the part when this is called.
  void RestoreUnit(CGameObject* object, const CUnitDescription& description, int cellX, int cellY,
                   int level) override {
    auto* probe = dynamic_cast<CProbeObject*>(object);
    restored.push_back(std::string(object->record->GetName()) + " at " + std::to_string(cellX) + "," +
                       std::to_string(cellY) + "," + std::to_string(level) + " state " +
                       std::to_string(description.state[0]) + (probe && probe->player == part ? " owned" : ""));
  }

  int freePlaces = 100;
  CPlayerGroup* part = nullptr;
  CallLog restored;
};

class SavedUnitsTest : public vt_test::ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    // The services are a member of the fixture, so TearDown has to unregister them before the
    // fixture goes.
    SetSavedUnitServices(&unitCode);
    fakes->sounds.AddBank(Type("SND_ROTOR"));
    for (int n = 0; n <= 4; ++n) fakes->scripts.Add(DefaultScriptIdentity(n));  // units are made with them
    player->Init(0x0004, 2, 0, 2, 0, nullptr);
    part = new CPlayerGroup;
    part->SetPlayer(player);
    unitCode.part = part;
  }
  void TearDown() override {
    delete player;
    ReleasePersistentRef(part);
    // The part's list holds its own reference to each unit; these are the ones the fixture got
    // from Make.
    for (CProbeObject* unit : units) ReleasePersistentRef(unit);
    SetSavedUnitServices(nullptr);
    ObjectTest::TearDown();
  }

  // A unit of the type in the part, on the map at the cell unless told otherwise.
  CProbeObject* Unit(const char* type, int cellX, int cellY, int level = 0, bool inWorld = true) {
    CProbeObject* unit = Make(type);
    // Without the on-map flag a unit is still listed in the part, but a save passes over it.
    unit->SetFlags(kObjectActive | kObjectAlive | (inWorld ? kObjectOnMap : 0));
    // The cell goes in the high byte and 0x80 puts the unit in the middle of it: cell 20 becomes
    // 0x1480, and StoreUnit's shift by 8 gives 20 back.
    unit->x = static_cast<uint16_t>(cellX << 8 | 0x80);
    unit->y = static_cast<uint16_t>(cellY << 8 | 0x80);
    // The level sits in the top three bits: level 1 is 0x2000.
    unit->z = static_cast<uint16_t>(level << 13);
    part->AddObject(unit);
    units.push_back(unit);
    return unit;
  }

  // The state word 0 (the cell x) of each description of the key.
  std::vector<int> Saved(int32_t key) const {
    // A key without a buffer gives an empty list, so tests that care about the difference also ask
    // FindSavedUnits.
    std::vector<int> cells;
    CSavedUnitsBuffer* buffer = player->FindSavedUnits(key);
    for (int i = 0; buffer && i < buffer->descriptions.GetSize(); ++i) cells.push_back(buffer->descriptions[i]->state[0]);
    return cells;
  }

  CFakeUnitCode unitCode;
  CPlayer* player = new CPlayer;
  CPlayerGroup* part = nullptr;
  std::vector<CProbeObject*> units;
};

TEST_F(SavedUnitsTest, ASaveTakesTheUnitsInTheWorldByKindAndArea) {
  Unit("TANK", 20, 20);
  Unit("TANK", 25, 20);
  Unit("GUNSHIP", 21, 22);
  Unit("GUNSHIP", 22, 20, 1);
  Unit("TANK", 23, 20, 0, false);
  CProbeObject* plated = Unit("TANK", 24, 21);
  CProbeObject* plating = Make("PLATING");
  ASSERT_EQ(plated->AttachEquipment(plating, 0, 0), 1);
  Unit("TANK", 26, 20)->SetFlags(0);  // dead: leaves the part's list

  // The saves return the index of the last description, not the count: five units give 4. One
  // saved unit and none both give 0.
  EXPECT_EQ(player->SaveUnitsAll(part, 5), 4);
  EXPECT_EQ(Saved(5), (std::vector<int>{20, 25, 21, 22, 24}));
  // Seven were made and the dead one is gone; the tank outside the world stays listed though it
  // was not saved.
  EXPECT_EQ((*part->GetUnitListAddress())->GetSize(), 6);
  struct Count {
    uint32_t mask;
    int count;
  } counts[] = {{kAllUnitKinds, 5}, {0x004, 2}, {0x001, 3}, {0x010, 1}, {0x020, 4}, {0x024, 2}, {0x012, 0}};
  // 0x001 picks the tanks and 0x004 the gunships, 0x010 units with equipment and 0x020 those
  // without. Bits from both groups must both match: 0x024 gives the 2 bare gunships, not all 4
  // bare units. A group with no bit set does not restrict.
  for (const Count& c : counts) EXPECT_EQ(player->CountSavedUnits(5, c.mask), c.count) << c.mask;
  // The counting forms the script sees under the restore names make no units.
  EXPECT_EQ(player->RestoreUnitsAll(5), 5);
  EXPECT_EQ(player->RestoreUnits(5, 0x004), 2);
  EXPECT_EQ((*part->GetUnitListAddress())->GetSize(), 6);
  EXPECT_EQ(player->FindSavedUnits(5)->descriptions[4]->record.classFlags, 0x11u);

  // Within 4 cells of (20, 20) on level 0: 25 is 5 away, the level-1 gunship is on the other level.
  EXPECT_EQ(player->SaveUnitsFromArea(part, 5, 20, 20, 0, 4), 2);
  // The new save replaced the five earlier descriptions. The plated tank at (24, 21) is 4 columns
  // and 1 row away and still counts as within 4.
  EXPECT_EQ(Saved(5), (std::vector<int>{20, 21, 24}));
  EXPECT_EQ(player->SaveUnitsOfKind(part, 7, 0x004), 1);
  EXPECT_EQ(Saved(7), (std::vector<int>{21, 22}));
  // The only unit with equipment stands on level 0, so level 1 has no match, and the empty result
  // also removes the two gunships saved under key 7.
  EXPECT_EQ(player->SaveUnitsEx(part, 7, 0x010, 20, 20, 1, 10), 0) << "none matched";
  EXPECT_EQ(player->FindSavedUnits(7), nullptr);
  EXPECT_EQ(player->SaveUnitsAll(nullptr, 8), 0);
  ReleasePersistentRef(plating);
}

TEST_F(SavedUnitsTest, SavingOneUnitReplacesTheBufferAndAppendingCopiesIt) {
  CProbeObject* tank = Unit("TANK", 30, 30);
  CProbeObject* away = Unit("TANK", 31, 30, 0, false);
  Unit("GUNSHIP", 32, 30);
  player->SaveUnitsAll(part, 5);
  EXPECT_EQ(player->SaveUnit(part, 5, tank), 0);
  EXPECT_EQ(Saved(5), std::vector<int>{30});
  // A refused unit returns 0 just as a saved one does, so only the buffer's content shows the
  // refusal.
  EXPECT_EQ(player->SaveUnit(part, 5, away), 0);
  EXPECT_EQ(player->SaveUnit(part, 5, nullptr), 0);
  EXPECT_EQ(Saved(5), std::vector<int>{30}) << "neither replaced the buffer";

  EXPECT_EQ(player->AppendSavedUnitsBuffer(6, 9), 0) << "neither exists";
  // Unlike the saves, appending returns the full size of the target buffer, here the first
  // argument's.
  EXPECT_EQ(player->AppendSavedUnitsBuffer(6, 5), 1);
  EXPECT_EQ(player->AppendSavedUnitsBuffer(6, 6), 2) << "appended to itself once";
  // A missing source leaves the target and its size alone.
  EXPECT_EQ(player->AppendSavedUnitsBuffer(6, 9), 2);
  EXPECT_EQ(Saved(6), (std::vector<int>{30, 30}));
  // Copies, not shared descriptions.
  player->FindSavedUnits(6)->descriptions[0]->state[0] = 99;
  EXPECT_EQ(Saved(5), std::vector<int>{30});
  player->ResetSavedUnits(5);
  EXPECT_EQ(player->FindSavedUnits(5), nullptr);
  // Only key 6 is left: asking for key 9 made no buffer.
  EXPECT_EQ(player->GetSavedUnitsBufferCount(), 1);
}

TEST_F(SavedUnitsTest, RestoringMakesTheMatchingUnitsForThePartAndPlacesThoseThatFit) {
  Unit("TANK", 20, 20);
  Unit("GUNSHIP", 21, 20);
  Unit("TANK", 22, 20);
  player->SaveUnitsAll(part, 5);
  // The originals are dead from here on, so what is restored can come only from the descriptions.
  for (CProbeObject* unit : units) unit->SetFlags(0);
  fakes->log.clear();

  unitCode.freePlaces = 1;
  // The mask matches the tanks from cells 20 and 22, and only units that found a place are
  // counted.
  EXPECT_EQ(player->RestoreUnitsAtEx(part, 5, 0x001, 40, 41, 1), 1) << "the second tank finds no place";
  // Asked for (40, 41), the fake moved the tank to column 41; state 20 is the cell it was saved
  // at.
  EXPECT_EQ(unitCode.restored, CallLog{"TANK at 41,41,1 state 20 owned"});
  EXPECT_EQ(player->CountSavedUnits(5, kAllUnitKinds), 3) << "the buffer stays";
  unitCode.restored.clear();
  unitCode.freePlaces = 100;
  EXPECT_EQ(player->RestoreUnitsAt(part, 5, 50, 50, 0), 3);
  EXPECT_EQ(unitCode.restored.size(), 3u);
  EXPECT_EQ(player->RestoreUnitsAt(part, 8, 50, 50, 0), 0);
  EXPECT_EQ(player->RestoreUnitsAt(nullptr, 5, 50, 50, 0), 0);
}

TEST_F(SavedUnitsTest, BuffersAndScriptUnitsLoadBackWithTheSameBytes) {
  CProbeObject* tank = Unit("TANK", 20, 20);
  Unit("GUNSHIP", 21, 20);
  CProbeObject* plating = Make("PLATING");
  ASSERT_EQ(tank->AttachEquipment(plating, 1, 0), 1);
  player->SaveUnitsAll(part, 5);
  // A negative key has to survive the stored form as well.
  player->SaveUnit(part, -2, tank);
  player->FindSavedUnits(5)->descriptions[1]->record.name = u"Wing";
  // Made directly, not through Unit, so neither the part's list nor TearDown holds a reference to
  // it.
  CProbeObject* kept = Make("TANK");
  kept->SetFlags(kObjectActive | kObjectAlive);
  player->SetScriptUnit(3, kept, 1);
  ReleasePersistentRef(kept);  // the player's slot holds it alone, as a stored count says

  std::string bytes = vt_test::SaveGraph(player);
  int32_t error = -1;
  auto* loaded = dynamic_cast<CPlayer*>(vt_test::LoadGraph(bytes, &error));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(error, eStreamOk);
  ASSERT_EQ(loaded->GetSavedUnitsBufferCount(), 2);
  CSavedUnitsBuffer* five = loaded->FindSavedUnits(5);
  ASSERT_NE(five, nullptr);
  ASSERT_EQ(five->descriptions.GetSize(), 2);
  EXPECT_EQ(five->descriptions[0]->record.type, Type("TANK"));
  EXPECT_EQ(five->descriptions[0]->record.equipment[1].main, Type("PLATING"));
  EXPECT_EQ(five->descriptions[1]->record.name, u"Wing");
  // The gunship's last checked word, 21 + 8 = 29, shows that more than word 0 is stored.
  EXPECT_EQ(five->descriptions[1]->state[8], 21 + 8);
  EXPECT_EQ(loaded->CountSavedUnits(-2, 0x011), 1);
  ASSERT_NE(loaded->GetScriptUnit(3), nullptr);
  EXPECT_EQ(loaded->GetScriptUnit(3)->GetRefCount(), 1);
  EXPECT_EQ(vt_test::SaveGraph(loaded), bytes);
  delete loaded;
  ReleasePersistentRef(plating);
}

}  // namespace
