// Objects made by type and from placement records: their classes, players, equipment, script
// programs and names, the release of everything on any failure, and the default script
// identities with their recognition by script file kind.
#include "world/object_creation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/text_map.h"
#include "tests/world/object_fixture.h"
#include "world/placement_record.h"

namespace {

using vt_test::CProbeObject;
using vt_test::ObjectTest;
using Strings = std::vector<std::string>;

// A type and the (main, sub) item names of its first slots; null for none.
struct Placed {
  // Given by its database name; Type() turns it into a handle and fails the test when the loaded
  // types lack it.
  const char* type;
  // The position in the vector is the slot number in the record, so a pair of nulls keeps a slot
  // empty while later ones are filled.
  std::vector<std::pair<const char*, const char*>> slots;
};

// Adds to ObjectTest the step from a short description of a unit to a placement record and on to
// the finished object. A test that makes movables must also add the script programs, because the
// fixture starts with none.
class ObjectCreation : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    // GUNSHIP names SND_ROTOR in its cell 8. The bank is keyed by the type's handle, so this must
    // follow the base SetUp, which makes the fakes and loads the types.
    fakes->sounds.AddBank(Type("SND_ROTOR"));
  }
  // Null names leave the record's own defaults in place, so a test sees what an untouched slot
  // does. The caller must not pass more slots than the record's equipment array has.
  static void Fill(CPlacementRecord& record, const Placed& placed) {
    record.type = Type(placed.type);
    for (size_t i = 0; i < placed.slots.size(); ++i) {
      if (placed.slots[i].first) record.equipment[i].main = Type(placed.slots[i].first);
      if (placed.slots[i].second) record.equipment[i].sub = Type(placed.slots[i].second);
    }
  }
  // The caller owns the one reference of the result and gives it back with ReleasePersistentRef; a
  // failed creation returns null and leaves nothing to release.
  static CGameObject* Create(const Placed& placed, CPlayerGroup* player = nullptr) {
    CPlacementRecord record;
    Fill(record, placed);
    return CreateObjectFromPlacement(record, player);
  }
  // The numbers 0 to 4 cover the defaults the tests below expect. A movable is refused when
  // neither its own program nor its default one can be loaded.
  void AddDefaultScripts() {
    for (int n = 0; n <= 4; ++n) fakes->scripts.Add(DefaultScriptIdentity(n));
  }
};

TEST_F(ObjectCreation, ClassIdZeroMakesAPlainGameObject) {
  auto* object = dynamic_cast<CGameObject*>(CreateObjectById(kClassIdGameObject));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetClassId(), kClassIdGameObject);
  // No Init has run on an object made by class id alone, so it is bound to no type and keeps the
  // values of its constructor.
  EXPECT_EQ(object->typeId, -1);
  EXPECT_EQ(object->variant, 4);
  EXPECT_EQ(object->lights, 255);
  EXPECT_EQ(object->GetFlags(), 0u);
  // A new object starts with one reference, which belongs to the caller; the single release at the
  // end destroys it.
  EXPECT_EQ(object->GetRefCount(), 1);
  EXPECT_EQ(object->PlaceAtCell(1, 2, 0, 0, 1), 0);
  EXPECT_EQ(object->GetNoIndex(), -1);
  ReleasePersistentRef(object);
}

// The class comes from cell 0 of the type's record: DEPOT holds 0x10101 there, and the object is
// then bound to that type by its Init.
TEST_F(ObjectCreation, ByTypeMakesTheRecordsClassAndBindsIt) {
  CGameObject* depot = CreateObjectByType(Type("DEPOT"));
  ASSERT_NE(depot, nullptr);
  EXPECT_EQ(depot->GetClassId(), kClassIdBuilding);
  EXPECT_EQ(depot->typeId, Type("DEPOT"));
  EXPECT_EQ(depot->GetRefCount(), 1);
  ReleasePersistentRef(depot);

  EXPECT_EQ(CreateObjectByType(-1), nullptr);
  EXPECT_EQ(CreateObjectByType(Type("ODD")), nullptr);    // class 0x3 is not registered
  // GHOST names a model the fixture never adds, so the failure comes after the object exists.
  // TearDown's count of live probes shows that it was destroyed again.
  EXPECT_EQ(CreateObjectByType(Type("GHOST")), nullptr);  // Init refused
}

TEST_F(ObjectCreation, OfTypeGivesThePlayerAndRunsTheSecondStepWhenAsked) {
  CGameObject* plain = CreateObjectOfType(Type("DEPOT"), nullptr, 0);
  CGameObject* owned = CreateObjectOfType(Type("DEPOT"), vt_test::FakePlayer(4), 1);
  ASSERT_TRUE(plain && owned);
  EXPECT_EQ(plain->GetPlayer(), nullptr);
  EXPECT_EQ(owned->GetPlayer(), vt_test::FakePlayer(4));
  // Two depots were made but each line appears once: a null player is not set at all, and a last
  // argument of 0 leaves out the second step. The player is set before that step runs.
  EXPECT_EQ(Logged({"setPlayer", "init2"}), (Strings{"setPlayer 10101 DEPOT", "init2 10101 DEPOT"}));
  ReleasePersistentRef(plain);
  ReleasePersistentRef(owned);

  // Makes probes of this class refuse their player. The object exists by then and has to be
  // released on the way out; TearDown checks that and resets the setting.
  CProbeObject::s_refusePlayer = kClassIdBuilding;
  EXPECT_EQ(CreateObjectOfType(Type("DEPOT"), vt_test::FakePlayer(4), 1), nullptr);
}

TEST_F(ObjectCreation, FromPlacementBuildsTheUnitItsEquipmentScriptAndName) {
  AddDefaultScripts();
  // Slot 0 stays empty, slot 1 holds a main and a sub item, slot 2 a sub item alone, and slot 3 a
  // main item alone, so each combination is met once.
  CGameObject* tank =
      Create({"TANK", {{nullptr, nullptr}, {"CANNON", "SCOPE"}, {nullptr, "FLAK"}, {"FLAK", nullptr}}},
             vt_test::FakePlayer(1));
  ASSERT_NE(tank, nullptr);
  // The prefix init also matches init2, which puts both steps in one sequence. The unit is
  // finished first; then each item goes through Init, mounting and its second step before the next
  // one starts, a sub item following its main item. The script is attached after the equipment,
  // then the name is set, and apply comes last.
  EXPECT_EQ(Logged({"init", "setPlayer", "number", "mount", "script", "attachScript", "name", "apply"}),
            (Strings{"init 201 WRECK -> 1", "init2 201 WRECK",  // the remains made ready by Init
                     "init 1100101 TANK -> 1", "setPlayer 1100101 TANK", "init2 1100101 TANK", "number -1",
                     "init 102 CANNON -> 1", "mount 1 102 CANNON", "init2 102 CANNON", "init 2 SCOPE -> 1",
                     "mount 0 2 SCOPE", "init2 2 SCOPE", "init 102 FLAK -> 1", "mount 3 102 FLAK",
                     "init2 102 FLAK", "script+ 0", "attachScript 1100101 TANK", "script- 0",
                     // Without language tables each short name falls back to the first record
                     // of the item's type.
                     "name translateTANK translateShortCANNON translateShortCANNON translateShortCANNON "
                     "translateShortCANNON",
                     "apply 1100101 TANK"}));
  CGameObject* cannon = tank->GetEquipment(1);
  ASSERT_NE(cannon, nullptr);
  EXPECT_EQ(cannon->parent, tank);
  // A sub item is mounted in slot 0 of its main item, not on the unit, which is why the log above
  // has mount 0 for SCOPE.
  ASSERT_NE(cannon->GetEquipment(0), nullptr);
  EXPECT_EQ(cannon->GetEquipment(0)->typeId, Type("SCOPE"));
  EXPECT_EQ(tank->GetEquipment(2), nullptr);  // a sub type without a main one is not made

  // Both results are written through the pointers. The CANNON in slot 1 arms the tank, though a
  // FLAK, which does not arm, is mounted as well.
  int armed = 0, air = 0;
  EXPECT_EQ(ClassifyObject(*tank, &armed, &air), kClassIdUnit);
  EXPECT_EQ(armed, 1);
  EXPECT_EQ(air, 0);
  ReleasePersistentRef(tank);
}

// A name in the record is used as it stands. A placement number suppresses the name altogether,
// even the one otherwise built from the type and its equipment.
TEST_F(ObjectCreation, NameComesFromTheRecordOrNotAtAll) {
  AddDefaultScripts();
  CPlacementRecord named, numbered;
  Fill(named, {"TRUCK", {}});
  named.name = u"Old Bessie";
  Fill(numbered, {"TRUCK", {}});
  numbered.placementNumber = 12;
  // The log is not cleared between the two objects, so the expected lines run on: -1 and the name
  // from the first record, 12 and no name from the second.
  for (const CPlacementRecord* record : {&named, &numbered})
    ReleasePersistentRef(CreateObjectFromPlacement(*record, nullptr));
  EXPECT_EQ(Logged({"name", "number"}), (Strings{"number -1", "name Old Bessie", "number 12"}));
}

TEST_F(ObjectCreation, FromPlacementReleasesEverythingOnAnyFailure) {
  AddDefaultScripts();
  struct Case {
    Placed placed;
    // The class id whose objects refuse, here and in the next field; 0 means that nothing refuses.
    uint32_t refusePlayer;
    uint32_t refuseMount;
    const char* why;
  } cases[] = {
      {{"TANK", {{"CANNON", "ODD"}}}, 0, 0, "a sub item of an unregistered class"},
      {{"TANK", {{"CANNON", nullptr}, {"ODD", nullptr}}}, 0, 0, "an item of an unregistered class"},
      {{"TANK", {{"CANNON", "GHOST"}}}, 0, 0, "a sub item that refuses its Init"},
      {{"TANK", {{"SCOPE", nullptr}, {"CANNON", nullptr}}}, 0, kClassIdWeapon, "a refused mount"},
      {{"TANK", {{"CANNON", nullptr}}}, kClassIdUnit, 0, "a refused player"},
      {{"GHOST", {}}, 0, 0, "a refused Init"},
  };
  for (const Case& c : cases) {
    // Both settings are written in every round, so a refusal cannot leak into the next case.
    // 0xFFFFFFFF is the value TearDown restores for no refusal.
    CProbeObject::s_refusePlayer = c.refusePlayer ? c.refusePlayer : 0xFFFFFFFF;
    CProbeObject::s_refuseMount = c.refuseMount ? c.refuseMount : 0xFFFFFFFF;
    // A player is passed each time, because with a null one the refusal of a player would never be
    // reached.
    EXPECT_EQ(Create(c.placed, vt_test::FakePlayer(0)), nullptr) << c.why;
    // Counts the parts as well as the unit. In the refused mount case the SCOPE is already in slot
    // 0 when the CANNON is turned away, so the tank, the SCOPE and the loose CANNON must all be
    // gone.
    EXPECT_EQ(CProbeObject::s_alive, 0) << c.why;
    EXPECT_EQ(fakes->models.LiveRefs(), 0) << c.why;
    EXPECT_EQ(fakes->scripts.LiveRefs(), 0) << c.why;
  }
}

// The defaults expected here are 0 for an armed ground unit, 1 for an unarmed one, 2 and 3 for the
// same pair in the air, and 4 for HAWK. CANNON and FLAK differ in cell 29, 1 against 5, and the
// latter does not count as armament.
TEST_F(ObjectCreation, MovablesGetTheirOwnOrTheDefaultScriptProgram) {
  pal::Guid own = Identity(0x40);
  pal::Guid missing = Identity(0x70);
  // Only this one is added; the other identity stays unknown, so HAWK first logs a failed load,
  // script? 127, and then falls back to its default.
  fakes->scripts.Add(own);
  AddDefaultScripts();
  struct Case {
    Placed placed;
    // Null leaves the record's script identity as constructed, which leads straight to the
    // default.
    const pal::Guid* identity;
    Strings loads;
  } cases[] = {
      {{"GUNSHIP", {}}, nullptr, {"script+ 3"}},  // unarmed, of an air kind
      {{"GUNSHIP", {{"FLAK", "CANNON"}}}, nullptr, {"script+ 2"}},
      {{"TANK", {{"FLAK", nullptr}}}, nullptr, {"script+ 1"}},  // point defence does not arm
      {{"TANK", {{"SCOPE", "CANNON"}}}, nullptr, {"script+ 0"}},
      {{"TRUCK", {}}, nullptr, {"script+ 1"}},  // a movable that is not a unit
      {{"HAWK", {}}, &missing, {"script? 127", "script+ 4"}},
      {{"HAWK", {}}, &own, {"script+ 79"}},
      {{"DEPOT", {}}, &own, {}},  // buildings run no script of their own
  };
  for (const Case& c : cases) {
    // Creation and release both write to the log, so it is emptied for each case to compare that
    // object's loads alone.
    fakes->log.clear();
    CPlacementRecord record;
    Fill(record, c.placed);
    if (c.identity) record.scriptIdentity = *c.identity;
    CGameObject* object = CreateObjectFromPlacement(record, nullptr);
    ASSERT_NE(object, nullptr) << c.placed.type;
    EXPECT_EQ(Logged({"script+", "script?"}), c.loads) << c.placed.type;
    ReleasePersistentRef(object);
  }
}

// No program was added, so the default for a TRUCK is tried, fails as script? 1, and the whole
// creation fails with it. The object made up to then is released, as TearDown verifies.
TEST_F(ObjectCreation, AMovableWithoutAnyProgramIsNotMade) {
  EXPECT_EQ(Create({"TRUCK", {}}), nullptr);
  EXPECT_EQ(Logged({"script"}), (Strings{"script? 1"}));
}

// The choice is made from the record alone, before any object exists. A weapon counts in any slot
// and as a sub item too, as the second slot of GUNSHIP shows, while DEPOT gets 1 even with a
// CANNON.
TEST_F(ObjectCreation, DefaultScriptIdentitiesOfPlacements) {
  struct Case {
    Placed placed;
    uint8_t number;
  } cases[] = {
      {{"TANK", {}}, 1},
      {{"TANK", {{"CANNON", nullptr}}}, 0},
      {{"GUNSHIP", {{nullptr, nullptr}, {"SCOPE", "CANNON"}}}, 2},
      {{"GUNSHIP", {}}, 3},
      {{"HAWK", {{"CANNON", nullptr}}}, 4},
      {{"DEPOT", {{"CANNON", nullptr}}}, 1},
  };
  for (const Case& c : cases) {
    CPlacementRecord record;
    Fill(record, c.placed);
    pal::Guid identity;
    GetDefaultScriptIdentity(record, &identity);
    EXPECT_EQ(identity.bytes, DefaultScriptIdentity(c.number).bytes) << int{c.number};
  }
  // The loop compares with DefaultScriptIdentity itself, so these written-out bytes are what pins
  // the value. The number sits in the last byte.
  const std::array<uint8_t, 16> two = {0xEA, 0xEA, 0xEA, 0xEA, 0x10, 0x20, 0x10, 0x20,
                                       0,    0,    0,    0,    0,    0,    0,    2};
  EXPECT_EQ(DefaultScriptIdentity(2).bytes, two);
}

// Script files whose header kind says which default program they are.
TEST_F(ObjectCreation, ADefaultScriptIsRecognisedByItsFileKind) {
  std::vector<CWdMember> members;
  // Kind 2 gets identity 0x22 and so on up to 0x25, so the cases below can be read by their last
  // digit.
  for (uint32_t kind = 2; kind <= 5; ++kind) {
    CWdMember member = MakeMember("Scripts\\default" + std::to_string(kind) + ".eco", "code");
    member.kind = kind;
    member.hasIdentity = true;
    member.identity = Identity(static_cast<uint8_t>(0x20 + kind));
    members.push_back(member);
  }
  MountTimed("scripts.wd", 5, members);
  // The tank and the gunship need a program to be made at all; the mounted files serve only the
  // recognition.
  AddDefaultScripts();
  CGameObject* tank = Create({"TANK", {{"CANNON", nullptr}}});
  CGameObject* gunship = Create({"GUNSHIP", {}});
  CGameObject* depot = CreateObjectByType(Type("DEPOT"));
  ASSERT_TRUE(tank && gunship && depot);
  // File kinds do not follow the default numbers: kind 2 fits the armed tank, whose default is 0,
  // kind 4 the unarmed gunship, whose default is 3, and kind 5 the depot.
  struct Case {
    uint8_t identity;
    const CGameObject* object;
    int recognised;
  } cases[] = {
      {0x22, tank, 1},    {0x23, tank, 0},  {0x24, gunship, 1},
      {0x25, gunship, 0}, {0x25, depot, 1},  // everything but units counts as unarmed and on the ground
      {0x22, nullptr, 0}, {0x30, tank, 0},   // no such file
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDefaultScriptFor(Identity(c.identity), c.object), c.recognised)
        << std::hex << int{c.identity};
  }
  ReleasePersistentRef(tank);
  ReleasePersistentRef(gunship);
  ReleasePersistentRef(depot);
}

}  // namespace
