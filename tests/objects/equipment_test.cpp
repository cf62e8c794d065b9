// Equipment: turning on its own and toward a heading, the way back to rest, the part tree and its
// carrier, mount points and arcs, and the stored form of a part tree.
#include "objects/weapons/equipment.h"

#include <gtest/gtest.h>

#include <string>

#include "objects/objects_setup.h"
#include "objects/weapons/weapon.h"
#include "tests/world/world_fixture.h"
#include "world/class_registry.h"
#include "world/unit_base.h"
#include "world/world_setup.h"

namespace {

using vt_test::WorldTest;

// Cell 20 is the turn step the tests count with, 3 for RADAR and 4 for TURRET, and cell 1 names
// the model added in SetUp. Changing either one changes the headings and offsets expected below.
const char kEquipmentTypes[] = R"(
type 1
record TANK
  cell 0 0x101
  cell 1 "hull"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 23 1 1 0 0
record RADAR
  cell 0 0x2
  cell 1 "dish"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 3
record TURRET
  cell 0 0x2
  cell 1 "turret"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 4
  cell 21 2
)";

// A unit base standing in for a building.
class CBuildingCarrier : public CUnitBase {
 public:
  // The id is all that sets this carrier apart from a plain CUnitBase, and it is what moves a
  // mounted part's rest heading from 0 to the centre of its arc.
  uint32_t GetClassId() const override { return kClassIdBuilding; }
};

class Equipment : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    fakes->models.Add("dish");
    vt_test::CFakeModels::Model& hull = fakes->models.Add("hull");
    // The coordinates are unsigned 16-bit values, so -50 is written as 65536 - 50 = 65486.
    hull.points[0] = {100, 65486, 30};  // slot 0's mount: (100, -50, 30)
    // Centre 10 and limit 20 make an arc from -10 to 30. It must contain heading 0 but not be
    // centred on it, or the two rest headings could not be told apart.
    hull.mounts[0] = {10, 20};
    vt_test::CFakeModels::Model& turret = fakes->models.Add("turret");
    // This point adds 40 to the hull's -50, which puts a gun on the turret at y -10. No mounts
    // entry is set, so that gun gets the full circle.
    turret.points[0] = {0, 40, 8};
    LoadTypes(kEquipmentTypes, 3);
    // Emptying the registry first makes the result independent of earlier tests. The classes must
    // be registered again before a graph is loaded or an object is made by its id.
    ClearClassRegistry();
    RegisterWorldClasses();
    RegisterObjectClasses();
  }

  template <class T = CEquipment>
  T* Part(const char* type) {
    auto* part = new T;
    // EXPECT and not ASSERT, because ASSERT returns void and does not compile in a function that
    // returns a pointer. The caller releases the part itself.
    EXPECT_EQ(part->Init(Type(type)), 1);
    return part;
  }
  template <class T = CUnitBase>
  T* Carrier() {
    auto* unit = new T;
    EXPECT_EQ(unit->Init(Type("TANK")), 1);
    return unit;
  }
};

TEST_F(Equipment, PartsTurnOnTheirOwnButWeaponsDoNot) {
  CEquipment* radar = Part("RADAR");
  // A heading is one byte, 256 to the circle: 255 plus the step of 3 is 258, which wraps to 2.
  radar->heading = 255;
  radar->Tick(0);
  EXPECT_EQ(radar->heading, 2);
  // The weapon uses the same record as the radar, so the class alone decides that a tick leaves
  // its heading at 0.
  auto* gun = Part<CWeapon>("RADAR");
  gun->Tick(0);
  EXPECT_EQ(gun->heading, 0);
  ReleasePersistentRef(radar);
  ReleasePersistentRef(gun);
}

TEST_F(Equipment, TurningToRestSnapsOnlyWithinTheStepForALimitedPart) {
  // The last column is the result of TurnToRest. At exactly one step from rest, 4, the limited
  // part reports 1, while the free part reaches 0 but still reports 0; from 3 it reports 1.
  // Headings 252 and 250 stand for -4 and -6 and turn upward: 250 + 4 = 254.
  const struct {
    int fullCircle;
    uint8_t heading;
    uint8_t after;
    int done;
  } cases[] = {{1, 4, 0, 0}, {0, 4, 0, 1}, {1, 3, 0, 1}, {1, 252, 0, 0}, {1, 10, 6, 0}, {0, 250, 254, 0}};
  for (const auto& c : cases) {
    CEquipment* part = Part("TURRET");  // step 4
    part->fullCircle = c.fullCircle;
    part->mountLimit = c.fullCircle ? 128 : 60;
    part->heading = c.heading;
    EXPECT_EQ(part->TurnToRest(), c.done) << int{c.heading} << " " << c.fullCircle;
    if (c.heading != 4 || c.fullCircle) EXPECT_EQ(part->heading, c.after) << int{c.heading};
    ReleasePersistentRef(part);
  }
}

TEST_F(Equipment, ALimitedPartTurnsThroughItsCentreAndStopsAtTheEdge) {
  CEquipment* part = Part("TURRET");
  part->mountCenter = 0;
  part->mountLimit = 60;
  // From 30 the wanted 150 is 120 away going up and 136 going down, but the arc ends at 60. Going
  // down to -60 covers 90, or 23 calls at step 4, so the loop's 40 calls are enough.
  part->heading = 30;
  // The wanted heading 150 is nearer going up, but up lies through the back of the arc.
  int highest = 30, result = 0;
  for (int i = 0; i < 40 && !result; ++i) {
    result = part->TurnTowards(part->heading, static_cast<uint8_t>(150 + part->heading - part->heading));
    // Read as a signed byte, headings below the centre compare as negative numbers: 196 becomes
    // -60.
    highest = std::max<int>(highest, static_cast<int8_t>(part->heading));
  }
  EXPECT_EQ(static_cast<int8_t>(part->heading), -60);
  EXPECT_EQ(highest, 30);
  part->fullCircle = 1;
  part->heading = 140;
  EXPECT_EQ(part->TurnTowards(140, 150), 0);
  EXPECT_EQ(part->heading, 144);  // a free part turns the shorter way
  part->heading = 148;
  EXPECT_EQ(part->TurnTowards(148, 150), 1);
  EXPECT_EQ(part->heading, 150);
  ReleasePersistentRef(part);
}

TEST_F(Equipment, SubSlotsAndTheChildSlotRefuseWhatTheyCannotHold) {
  CEquipment* part = Part("TURRET");
  CEquipment* pieces[5];
  for (CEquipment*& piece : pieces) piece = Part("RADAR");
  EXPECT_EQ(part->DetachEquipment(0), 0);
  // Slots 0 to 3 exist and -1 asks for the first free one. With slot 2 taken here, the next three
  // pieces go to 0, 1 and 3, and a fifth finds no room.
  EXPECT_EQ(part->AttachSubPart(pieces[0], 2), 1);
  EXPECT_EQ(part->AttachSubPart(pieces[1], 2), 0);  // occupied
  EXPECT_EQ(part->AttachSubPart(pieces[1], 4), 0);
  EXPECT_EQ(part->AttachSubPart(pieces[1], -1), 1);
  EXPECT_EQ(part->GetSubPart(0), pieces[1]);
  EXPECT_EQ(part->AttachSubPart(pieces[2], -1), 1);
  EXPECT_EQ(part->AttachSubPart(pieces[3], -1), 1);
  EXPECT_EQ(part->AttachSubPart(pieces[4], -1), 0);  // full
  EXPECT_EQ(pieces[0]->parent, part);
  EXPECT_EQ(part->RemoveSubPart(pieces[0], -1), 1);  // found in slot 2
  EXPECT_EQ(part->GetSubPart(2), nullptr);
  EXPECT_EQ(pieces[0]->parent, nullptr);
  EXPECT_EQ(part->RemoveSubPart(pieces[0], -1), 0);
  EXPECT_EQ(part->RemoveSubPart(pieces[1], 4), 0);
  ReleasePersistentRef(part);  // the released pieces no longer point at it
  // The pieces outlive the part because the test still holds its own reference to them.
  for (CEquipment* piece : pieces) {
    EXPECT_EQ(piece->parent, nullptr);
    ReleasePersistentRef(piece);
  }
}

TEST_F(Equipment, AGunOnATurretFindsTheUnitBelowAsCarrierAndTheMountsOfItsParents) {
  CUnitBase* unit = Carrier();
  CEquipment* turret = Part("TURRET");
  CEquipment* gun = Part("RADAR");
  ASSERT_EQ(unit->AttachEquipment(turret, 0, 0), 1);
  ASSERT_EQ(turret->AttachEquipment(gun, 0, 0), 1);
  turret->Init2(-1);
  gun->Init2(-1);
  EXPECT_EQ(turret->carrier, unit);
  EXPECT_EQ(gun->carrier, unit);
  EXPECT_EQ(turret->mountOffset[0], 100);
  EXPECT_EQ(turret->mountOffset[1], -50);
  EXPECT_EQ(turret->mountOffset[2], 30);
  EXPECT_EQ(turret->mountCenter, 10);
  EXPECT_EQ(turret->mountLimit, 20);
  EXPECT_EQ(turret->fullCircle, 0);
  EXPECT_EQ(turret->restHeading, 0);  // the arc holds heading 0: off buildings it rests there
  EXPECT_EQ(turret->heading, 0);
  EXPECT_EQ(gun->mountOffset[1], -10);  // the turret's own point on top of its mount
  EXPECT_EQ(gun->fullCircle, 1);        // the turret's model has no arc
  // The two headings differ so that the sums show who was counted: 64 + 10 = 74 with the unit, 10
  // without it.
  unit->heading = 64;
  turret->heading = 10;
  EXPECT_EQ(gun->SumParentHeadings(), 74);
  EXPECT_EQ(gun->SumParentHeadingsWithRoot(0), 10);
  EXPECT_EQ(gun->ParentRelativeHeading(), gun->heading + 10);
  EXPECT_EQ(turret->ParentRelativeHeading(), 10);

  auto* building = Carrier<CBuildingCarrier>();
  CEquipment* mast = Part("RADAR");
  ASSERT_EQ(building->AttachEquipment(mast, 0, 0), 1);
  mast->Init2(-1);
  EXPECT_EQ(mast->restHeading, 10);  // on a building the centre of the arc
  CEquipment* loose = Part("RADAR");
  loose->Init2(-1);  // no parent, no mount point
  EXPECT_EQ(loose->mountOffset[0], 0);
  EXPECT_EQ(loose->carrier, nullptr);
  for (CGameObject* object : std::initializer_list<CGameObject*>{gun, turret, unit, mast, building, loose})
    ReleasePersistentRef(object);
}

TEST_F(Equipment, APartTreeIsStoredByteForByteAndAShortMountOffsetIsMisuse) {
  CUnitBase* unit = Carrier();
  CEquipment* turret = Part("TURRET");
  CEquipment* gun = Part("RADAR");
  unit->AttachEquipment(turret, 0, 0);
  turret->AttachEquipment(gun, 0, 0);
  turret->Init2(-1);
  gun->Init2(-1);
  // Slots 1 and 2 stay empty, so a stored form that closed the gaps would lose the shell in slot
  // 3.
  for (int n : {0, 3}) {
    CEquipment* shell = Part("RADAR");
    gun->AttachSubPart(shell, n);
    ReleasePersistentRef(shell);
  }
  // The parents hold their own references, so the tree survives this. Dropping the test's
  // references before saving also keeps them out of the stored counts.
  ReleasePersistentRef(gun);
  ReleasePersistentRef(turret);
  std::string bytes = vt_test::SaveGraph(unit);
  int32_t error = -1;
  CSerializable* copy = vt_test::LoadGraph(bytes, &error);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(error, eStreamOk);
  // Saving the copy again compares all stored fields at once, without naming them.
  EXPECT_EQ(vt_test::SaveGraph(copy), bytes);
  auto* loadedGun = dynamic_cast<CEquipment*>(dynamic_cast<CUnitBase*>(copy)->equipment[0]->GetEquipment(0));
  ASSERT_NE(loadedGun, nullptr);
  // The carrier must be the copied unit, not the unit the bytes were made from.
  EXPECT_EQ(loadedGun->carrier, copy);
  EXPECT_NE(loadedGun->GetSubPart(3), nullptr);
  DiscardObject(copy);
  ReleasePersistentRef(unit);

  CEquipment* lone = Part("TURRET");
  std::string alone = vt_test::SaveGraph(lone);
  error = -1;
  // The mount offset ends the stored part, so two bytes less leave it short while everything
  // before it still reads.
  CSerializable* cut = vt_test::LoadGraph(alone.substr(0, alone.size() - 2), &error);
  EXPECT_EQ(error, eStreamMisuse);
  EXPECT_EQ(cut, nullptr);  // and not left behind
  DiscardObject(cut);
  ReleasePersistentRef(lone);
}

TEST_F(Equipment, EquipmentIsMadeByItsClassId) {
  ASSERT_NE(FindClass(kClassIdEquipment), nullptr);
  CSerializable* made = CreateObjectById(kClassIdEquipment);
  EXPECT_NE(dynamic_cast<CEquipment*>(made), nullptr);
  DiscardObject(made);
}

}  // namespace
