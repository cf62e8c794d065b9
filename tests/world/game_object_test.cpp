// The game object root: binding a type with its models and sound bank, the stored form through
// the object stream, sound requests, look variants, mounted positions, animation, and death
// with its explosion and remains.
#include "world/game_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/str_printf.h"
#include "tests/support/le_bytes.h"
#include "tests/world/object_fixture.h"
#include "world/object_creation.h"

namespace {

using vt_test::CProbeObject;
using vt_test::Dword;
using vt_test::ObjectTest;
using Lines = std::vector<std::string>;

class GameObject : public ObjectTest {};

TEST_F(GameObject, InitBindsTheRecordModelsAndSoundBankAndStartsOver) {
  // The bank has to exist before the change to the gunship below, whose Init fails without it. The
  // tank names no bank, which is no failure: its pointer stays null.
  fakes->sounds.AddBank(Type("SND_ROTOR"));
  CProbeObject* object = Make("TANK");
  EXPECT_EQ(object->GetFlags(), kObjectActive | kObjectAlive);
  EXPECT_EQ(vt_test::CFakeModels::Of(object->model).name, "tank");
  EXPECT_EQ(vt_test::CFakeModels::Of(object->model2).name, "tank_lod");
  EXPECT_EQ(object->soundBank, nullptr);
  EXPECT_EQ(object->GetDrawKind(), 7);

  // A type change on a live object: new models and bank, position and mounting cleared.
  object->SetPosition({100, 200, 300}, {1, 2, 3}, 0);
  // Position, angles and this frame are given values other than 0, so that the second Init has
  // something to clear.
  object->animFrames[2] = 9;
  ASSERT_EQ(object->Init(Type("GUNSHIP")), 1);
  EXPECT_EQ(object->model, object->model2);  // no second model: the first one twice
  // Both pointers hold a reference of their own, even to the same model, so letting the object go
  // must release two. The live count of 2 further down shows that the tank's two models were given
  // back in the change.
  EXPECT_EQ(vt_test::CFakeModels::Of(object->model).refs, 2);
  EXPECT_NE(object->soundBank, nullptr);
  EXPECT_EQ(object->GetPosition(), CPosition());
  EXPECT_EQ(object->GetAngles(), CAngles());
  EXPECT_EQ(object->animFrames[2], 0);
  EXPECT_EQ(fakes->models.LiveRefs(), 2);

  ReleasePersistentRef(object);  // deactivates: models and bank go
}

// A type handle has the type's number in its upper 16 bits and the record's in the lower 16.
// Adding 40 to the tank's handle thus stays in its type but runs past its records, while
// 0x7FFF0000 names a type that is not there. The gunship fails because no bank was added in this
// test.
TEST_F(GameObject, InitFailsWithoutRecordModelOrSoundBank) {
  struct Case {
    int32_t type;
    const char* why;
  } cases[] = {
      {Type("GHOST"), "its model cannot be had"},
      {Type("GUNSHIP"), "its sound bank cannot be had"},
      {Type("TANK") + 40, "no such record"},
      {0x7FFF0000, "no such type"},
  };
  for (const Case& c : cases) {
    auto* object = new CGameObject;
    EXPECT_EQ(object->Init(c.type), 0) << c.why;
    // A failed Init leaves the object active but not alive, so its owner still has to release it.
    EXPECT_TRUE(object->IsActive()) << c.why;
    EXPECT_FALSE(object->IsAlive()) << c.why;
    ReleasePersistentRef(object);
  }
}

TEST_F(GameObject, InitWithoutTypeSucceedsWithoutModelsOrCachePass) {
  // The flag is cleared first; finding it still clear after Init shows that no cache pass was run.
  ClearResourceCacheFlag();
  auto* object = new CGameObject;
  EXPECT_EQ(object->Init(-1), 1);
  EXPECT_EQ(object->model, nullptr);
  EXPECT_EQ(object->GetFlags(), kObjectActive | kObjectAlive);
  EXPECT_FALSE(IsResourceCacheDone());
  EXPECT_TRUE(fakes->log.empty());
  ReleasePersistentRef(object);
}

TEST_F(GameObject, InitPreparesTheRemainsWithTheObjectsPlayer) {
  auto* tank = new CProbeObject;
  tank->classId = kClassIdUnit;
  // The player is set before Init, because Init passes it on to the remains. The log shows the
  // wreck made, bound to the player and deleted again before the tank's own line is written.
  tank->player = vt_test::FakePlayer(3);
  ASSERT_EQ(tank->Init(Type("TANK")), 1);
  EXPECT_EQ(Logged({"init", "setPlayer", "delete"}),
            (Lines{"init 201 WRECK -> 1", "setPlayer 201 WRECK", "init2 201 WRECK", "delete 201 WRECK",
                   "init 1100101 TANK -> 1"}));
  ReleasePersistentRef(tank);
}

TEST_F(GameObject, RemainsThatLeadBackToThemselvesStopAfterSixteen) {
  LoadTypes(std::string(vt_test::kObjectTypes) +
                "type 4\nrecord LOOP\n  cell 0 0x201\n  cell 1 \"wreck\"\n  cell 8 \"\" -1 \"\" -1 \"\" -1 "
                "\"LOOP\" -1\n",
            2);
  CProbeObject* loop = Make("LOOP");
  // The record names itself as its remains, so preparing them would go on without end. The 17
  // lines are the object's own Init and the sixteen remains after it.
  EXPECT_EQ(Logged({"init 201 LOOP"}).size(), 17u);
  ReleasePersistentRef(loop);
}

// The stored form of a game object: base part, type name, variant, sound requests, position,
// angles, parent reference, animation channels, lights.
TEST_F(GameObject, SavesAndLoadsEveryFieldByteForByte) {
  auto* carrier = new CGameObject;
  ASSERT_EQ(carrier->Init(Type("DEPOT")), 1);
  auto* object = new CGameObject;
  ASSERT_EQ(object->Init(Type("CANNON")), 1);
  // The parent is set as a bare pointer that adds no reference, so the carrier is still stored
  // with a count of 1. The tests take such links off by hand before releasing the objects.
  object->parent = carrier;
  object->variant = 2;
  object->soundEvents = 0x31;
  object->soundEventTick = 0x01020304;
  object->SetPosition({0x1234, 0x5678, 0x2ABC}, {10, 20, 30}, 0);
  for (int i = 0; i < 4; ++i) object->animFrames[i] = static_cast<uint8_t>(i + 1);
  object->lights = 0x0F;
  // The second reference makes the stored count 2, distinct from the carrier's 1. It is also why
  // this object and its loaded copy are released twice at the end.
  object->AddRef();

  std::string bytes = vt_test::SaveGraph(object);
  // The carrier shows the values of an object left alone: variant 4, meaning not drawn yet, no
  // sound requests and tick, zero position and angles, a null parent, still animation channels and
  // lights 0xFF.
  std::string depot = Dword(2) + Dword(0) + Dword(3) + Dword(1) + vt_test::CountedText("DEPOT") + "\x04" +
                      std::string(5, '\0') + std::string(9, '\0') + Dword(0) + std::string(4, '\0') + "\xFF";
  // Numbers are stored low byte first, so x 0x1234 becomes 34 12. The carrier is written in full
  // where the parent reference stands, between the angles and the animation channels.
  std::string expected = Dword(1) + Dword(0) + Dword(3) + Dword(2) + vt_test::CountedText("CANNON") +
                         "\x02\x31" + Dword(0x01020304) + "\x34\x12\x78\x56\xBC\x2A" + "\x0A\x14\x1E" +
                         depot + "\x01\x02\x03\x04\x0F";
  EXPECT_EQ(bytes, expected);

  auto* loaded = dynamic_cast<CGameObject*>(vt_test::LoadGraph(bytes));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->typeId, Type("CANNON"));
  EXPECT_EQ(loaded->GetRefCount(), 2);
  ASSERT_NE(loaded->parent, nullptr);
  EXPECT_EQ(loaded->parent->typeId, Type("DEPOT"));
  EXPECT_EQ(vt_test::CFakeModels::Of(loaded->model).name, "cannon");
  EXPECT_EQ(vt_test::SaveGraph(loaded), bytes);

  CGameObject* loadedCarrier = loaded->parent;
  loaded->parent = nullptr;
  ReleasePersistentRef(loadedCarrier);
  ReleasePersistentRef(loaded);
  ReleasePersistentRef(loaded);
  object->parent = nullptr;
  ReleasePersistentRef(carrier);
  ReleasePersistentRef(object);
  ReleasePersistentRef(object);
}

TEST_F(GameObject, LoadRefusesObjectsWhoseTypeCannotBeBound) {
  auto* typeless = new CGameObject;
  std::string noType = vt_test::SaveGraph(typeless);
  // Four 32-bit values come before the type name, which puts its length at byte 16.
  EXPECT_EQ(noType.substr(16, 4), Dword(0));  // a type name of length 0
  ReleasePersistentRef(typeless);

  CGameObject* tank = Make("TANK");
  std::string stored = vt_test::SaveGraph(tank);
  ReleasePersistentRef(tank);
  std::string gone = stored;
  // The replacement has the same length, so the stored length stays right and the lookup of the
  // name is what fails.
  gone.replace(gone.find("TANK"), 4, "TONK");
  // After the 4 letters come 6 bytes for variant, sound requests and tick (1 + 1 + 4). Another 3
  // of the position's 6 bytes are kept, so the data ends in the middle of y.
  std::string truncated = stored.substr(0, stored.find("TANK") + 4 + 6 + 3);

  struct Case {
    std::string bytes;
    bool modelMissing;
    const char* why;
  } cases[] = {
      {noType, false, "no type"},
      {gone, false, "a name not in the database"},
      {truncated, false, "cut in the position"},
      {stored, true, "its model cannot be had"},
  };
  for (const Case& c : cases) {
    fakes->models.Add("tank").missing = c.modelMissing;
    int32_t error = 0;
    EXPECT_EQ(vt_test::LoadGraph(c.bytes, &error), nullptr) << c.why;
    EXPECT_EQ(error, eStreamMisuse) << c.why;
  }
  fakes->models.Add("tank").missing = false;
  // The untouched bytes load once the model is back, so the refusals above came from what was
  // changed in each case.
  CSerializable* good = vt_test::LoadGraph(stored);
  EXPECT_NE(good, nullptr);
  DiscardObject(good);
}

TEST_F(GameObject, OneShotSoundRequestsLastThirtyTicks) {
  struct Case {
    uint32_t ticksLater;
    uint8_t taken;
  } cases[] = {{0, 0x35}, {30, 0x35}, {31, 0x30}, {1000, 0x30}};
  // The one-shot bits 0x05 are requested at tick 500 and still count at tick 530, giving 0x05 |
  // 0x30 = 0x35; at 531 they have lapsed and 0x30 is left. Taking them also clears them, while the
  // looping bits stay. Clearing 0x10 then leaves 0x20.
  for (const Case& c : cases) {
    CGameObject object;
    GameTick = 500;
    object.TriggerSoundEvent(0x05);
    object.SetSoundEvents(0x30);
    GameTick = 500 + c.ticksLater;
    EXPECT_EQ(object.TakeSoundEvents(), c.taken) << c.ticksLater;
    EXPECT_EQ(object.soundEvents, 0x30) << c.ticksLater;  // loops stay until cleared
    object.ClearSoundEvents(0x10);
    EXPECT_EQ(object.TakeSoundEvents(), 0x20) << c.ticksLater;
  }
}

TEST_F(GameObject, VariantsAreDrawnOnceFromTheSharedGenerator) {
  CGameObject first, second, chosen;
  chosen.variant = 3;
  // This object already has a variant and must not use up a number: were one drawn here, the first
  // object would get 18467 instead of 41.
  chosen.RandomizeVariant();
  first.RandomizeVariant();
  second.RandomizeVariant();
  EXPECT_EQ(chosen.variant, 3);
  // 41 % 4 is 1 and 18467 % 4 is 3. A variant once drawn is below 4, so the repeated call further
  // down changes nothing.
  EXPECT_EQ(first.variant, 41 % 4);  // the generator's first draws from seed 1: 41, 18467
  EXPECT_EQ(second.variant, 18467 % 4);
  first.RandomizeVariant();
  EXPECT_EQ(first.variant, 41 % 4);
}

TEST_F(GameObject, MountedPartsAddTheirCarriersPositionsAndHeadings) {
  CProbeObject unit, turret;
  CGameObject gun;
  unit.SetPosition({1000, 2000, 300}, {200, 0, 0}, 0);
  turret.SetPosition({9, 9, 9}, {100, 0, 0}, 0);  // a mounted part's own position plays no part
  gun.SetPosition({7, 7, 7}, {30, 0, 0}, 0);
  unit.slots[0] = &turret;
  unit.mountOffsets[0] = {5, 6, 7};
  turret.parent = &unit;
  turret.slots[1] = &gun;
  // Positions are unsigned 16-bit values, so -2 is stored as 65534 and the sum relies on wrapping
  // round.
  turret.mountOffsets[1] = {1, static_cast<uint16_t>(-2), 3};
  gun.parent = &turret;

  // From the gun up to the unit: x is 1000 + 5 + 1, y is 2000 + 6 - 2 and z is 300 + 7 + 3. The
  // offset used is the one with the index of the slot that holds the part.
  EXPECT_EQ(gun.SumAttachmentOffsets(), (CPosition{1006, 2004, 310}));
  EXPECT_EQ(turret.SumAttachmentOffsets(), (CPosition{1005, 2006, 307}));
  // Headings are one byte, so 200 + 100 + 30 = 330 wraps to 74.
  EXPECT_EQ(gun.GetTotalAngle(), static_cast<uint8_t>(330));
  EXPECT_EQ(unit.GetTotalAngle(), 200);

  unit.slots[0] = turret.slots[1] = nullptr;
  gun.parent = turret.parent = nullptr;
}

TEST_F(GameObject, TickLoopsTheFirstAnimationChannelOverTheModelsFrames) {
  fakes->models.Add("three", 3);
  fakes->models.Add("still", 0);
  struct Case {
    // With three frames the channel goes 0, 1, 2 and back to 0. A model with 0 frames must stay at
    // 0, so the frame count cannot be used as a divisor unchecked.
    const char* model;
    std::vector<int> frames;
  } cases[] = {{"three", {1, 2, 0, 1}}, {"still", {0, 0}}};
  for (const Case& c : cases) {
    CGameObject object;
    object.model = fakes->models.GetObjectModel(c.model);
    for (int expected : c.frames) {
      EXPECT_EQ(object.Tick(1), 1);
      EXPECT_EQ(object.animFrames[0], expected) << c.model;
    }
    EXPECT_EQ(object.animFrames[1], 0);
  }
}

TEST_F(GameObject, KillTakesTheObjectOffThenSpawnsExplosionAndRemains) {
  vt_test::CFakeModels::Model& model = fakes->models.Add("tank");
  model.hasAnchor = true;
  model.anchor = {10, static_cast<uint16_t>(-20), 99};
  CProbeObject* tank = Make("TANK");
  tank->SetPosition({0x1080, 0x2040, 0x2100}, {64, 5, 6}, 0);
  // Making the tank has already logged its Init and the preparing of its remains; those lines
  // would otherwise mix with the ones from the kill.
  fakes->log.clear();
  tank->Kill(50, 0x8);
  EXPECT_FALSE(tank->IsAlive());
  EXPECT_EQ(fakes->models.lastHeading, 64);
  // The explosion at the anchor point (x and y only); the wreck on the cell, taking the damage.
  EXPECT_EQ(Logged({"killed", "remove", "init", "setPosition", "mark", "placeAtCell", "damage"}),
            (Lines{"killed 1100101 TANK", "remove 0 1100101 TANK", "init 20401 BLAST -> 1",
                   "setPosition 20401 BLAST (4234,8236,8448) (64,0,0) 1", "mark 20401 BLAST",
                   "init 201 WRECK -> 1", "init2 201 WRECK", "placeAtCell 16 32 1 64 1", "damage 50 8"}));
  ASSERT_EQ(fakes->placed.GetSize(), 2);  // the world holds the explosion and the wreck
  // The one reference left is the test's own: taking the tank off the map does not release it for
  // the caller.
  EXPECT_EQ(tank->GetRefCount(), 1);
  ReleasePersistentRef(tank);
}

// The host's cell is 517 / 256 = 2 and 784 / 256 = 3. Remains that are not put on a cell take the
// exact position instead. In both ways the heading 9 is kept and the other two angles are dropped.
TEST_F(GameObject, RemainsArePlacedAsTheirClassIsPlaced) {
  struct Case {
    const char* remains;
    Lines placing;
  } cases[] = {
      {"CRATE", {"placeAtCell 2 3 0 9 1", "height 2 3"}},  // an artefact stands on the walking height
      {"WRECK", {"placeAtCell 2 3 0 9 1", "damage 5 4"}},
      {"SHARDS", {"launch 40401 SHARDS (517,784,100) (9,0,0)"}},
      {"BLAST", {"setPosition 20401 BLAST (517,784,100) (9,0,0) 1", "mark 20401 BLAST"}},
      {"HULK", {"setPosition 10101 HULK (517,784,100) (9,0,0) 1"}},
  };
  for (const Case& c : cases) {
    CProbeObject* host = Make("TRUCK");
    // The remains are written into the type's record, which SpawnRemains reads, so one host type
    // serves for the five classes.
    host->record->SetNumberCell(eCellRemains, Type(c.remains));
    host->SetPosition({517, 784, 100}, {9, 1, 2}, 0);
    fakes->log.clear();
    CGameObject* remains = host->SpawnRemains(5, 4);
    ASSERT_NE(remains, nullptr) << c.remains;
    EXPECT_EQ(remains->typeId, Type(c.remains));
    EXPECT_EQ(Logged({"placeAtCell", "height", "launch", "setPosition", "mark", "damage"}), c.placing)
        << c.remains;
    if (std::string(c.remains) == "CRATE") {
      // The artefact's z is the height looked up for its cell, not the host's 100.
      EXPECT_EQ(remains->z, 0x1234);
    }
    ReleasePersistentRef(host);
    fakes->ReleasePlaced();
  }
}

TEST_F(GameObject, RemainsRefusedByThePlayerAreNotPlaced) {
  CProbeObject* tank = Make("TANK");
  tank->player = vt_test::FakePlayer(1);
  // The wreck is of this class and refuses the player it is given, so SpawnRemains gives null and
  // nothing reaches the world.
  CProbeObject::s_refusePlayer = kClassIdPassiveObject;
  EXPECT_EQ(tank->SpawnRemains(0, 0), nullptr);
  CProbeObject* truck = Make("TRUCK");  // no remains
  EXPECT_EQ(truck->SpawnRemains(0, 0), nullptr);
  EXPECT_EQ(fakes->placed.GetSize(), 0);
  ReleasePersistentRef(tank);
  ReleasePersistentRef(truck);
}

TEST_F(GameObject, AnExplosionTypeThatIsNoExplosionStartsAnAreaEffectInThePlayersWorld) {
  CProbeObject* depot = Make("DEPOT");
  depot->SetPosition({300, 400, 500}, {7, 8, 9}, 0);
  // The same explosion is started twice, first without a player and then with one. The log tells
  // the two apart by "none" and "world": the effect's world comes from the player, and lacking one
  // does not stop the effect.
  depot->SpawnExplosion();
  depot->player = vt_test::FakePlayer(2);
  depot->SpawnExplosion();
  std::string fire = pal::StrPrintf("initAreaEffect %x ", Type("FIRE"));
  EXPECT_EQ(Logged({"initAreaEffect"}),
            (Lines{fire + "none (300,400,500) (7,0,0) 32767", fire + "world (300,400,500) (7,0,0) 32767"}));
  ReleasePersistentRef(depot);
}

}  // namespace
