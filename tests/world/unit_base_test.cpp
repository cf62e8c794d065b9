// The unit base: equipment slots and sub-slots with their mounts and parent links, what it
// passes on to its parts, the weapons and their ammunition, lights over the day clock, hits,
// speech, world references, the stored form, and the static unit.
#include "world/unit_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object_stream.h"
#include "tests/core/stream_fixture.h"
#include "tests/world/unit_fixture.h"
#include "world/static_unit.h"
#include "world/world.h"

namespace {

using vt_test::CFakeGameFlow;
using vt_test::CTestPart;
using vt_test::CTestUnit;
using vt_test::LoadGraph;
using vt_test::SaveGraph;
using vt_test::UnitTest;

// Drives units through objects made by the fixture and through replaceable hooks, then checks
// slots, parent links, reference counts and noted calls step by step. The test keeps one reference
// to a part it makes, so a count of 2 shows that a slot or a target holds the other, and 1 shows
// that it was given back. Steps within a test build on the slots and counts left by the steps
// before, so their order matters. The derived fixtures add what their tests share: the day clock,
// the hooks for hits and speech, or the game flow services.
class UnitBase : public UnitTest {};

TEST_F(UnitBase, StartsWithTheFieldsOfANewUnit) {
  auto* unit = new CUnitBase;
  EXPECT_EQ(unit->GetClassId(), kClassIdUnitBase);
  EXPECT_EQ(unit->lights, 0);
  EXPECT_EQ(unit->colourOverride, kSideColour);
  EXPECT_EQ(unit->activeState, 1);
  EXPECT_EQ(unit->recordIndex, kRecordNone);
  EXPECT_EQ(unit->editorSlot, -1);
  EXPECT_EQ(unit->player, nullptr);
  EXPECT_EQ(unit->currentOrder, nullptr);
  ReleasePersistentRef(unit);
}

TEST_F(UnitBase, EquipmentGoesIntoTheSlotsTheTypeHas) {
  CTestUnit* unit = MakeUnit("WALKER");  // slots 1 and 3 exist
  CTestPart* first = MakePart();
  CTestPart* second = MakePart();
  CTestPart* third = MakePart();
  ASSERT_EQ(unit->AttachEquipment(first, 1, 0), 1);
  // Slot -1 searches for the first free slot of the type: 1 is taken, so the second part lands in
  // 3, and the third part finds nothing left.
  EXPECT_EQ(unit->AttachEquipment(second, -1, 0), 1);
  EXPECT_EQ(unit->GetEquipment(3), second);
  EXPECT_EQ(unit->AttachEquipment(third, -1, 0), 0);
  EXPECT_EQ(second->parent, unit);
  // One reference is the test's and one is the slot's.
  EXPECT_EQ(second->GetRefCount(), 2);
  EXPECT_EQ(unit->armedFlags, 0);

  struct Case {
    const char* name;
    int slot, onPart;
  };
  // The third part has to come through these refusals untouched. The last case asks for a mount on
  // the part in slot 2, which is empty. The count and parent checks after the loop would show a
  // refused attach that had already taken its reference or set the link.
  for (const Case& c : {Case{"beyond the slots", 4, 0}, Case{"below them", -2, 0}, Case{"occupied", 1, 0},
                        Case{"nothing to mount on", 2, 1}}) {
    EXPECT_EQ(unit->AttachEquipment(third, c.slot, c.onPart), 0) << c.name;
  }
  EXPECT_EQ(unit->AttachEquipment(nullptr, 0, 0), 0);
  EXPECT_EQ(third->GetRefCount(), 1);
  EXPECT_EQ(third->parent, nullptr);

  // A slot given outright takes the part whatever the type says.
  EXPECT_EQ(unit->AttachEquipment(third, 2, 0), 1);
  // With -1 the part is looked up by its pointer, so the caller need not know the slot.
  EXPECT_EQ(unit->RemoveEquipment(third, -1), 1);
  EXPECT_EQ(unit->GetEquipment(2), nullptr);
  EXPECT_EQ(third->parent, nullptr);
  EXPECT_EQ(third->GetRefCount(), 1);
  // A second removal must fail rather than release again, or the count would drop below the test's
  // own reference.
  EXPECT_EQ(unit->RemoveEquipment(third, -1), 0);
  EXPECT_EQ(unit->RemoveEquipment(first, 3), 0);  // not where it is said to be
  EXPECT_EQ(unit->RemoveEquipment(first, 5), 0);
  // Here -1 means every slot, so both the first and the second part are let go in one call.
  EXPECT_EQ(unit->DetachEquipment(-1), 1);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(unit->GetEquipment(n), nullptr);
  EXPECT_EQ(first->parent, nullptr);
  EXPECT_EQ(second->GetRefCount(), 1);
}

TEST_F(UnitBase, AWeaponMountedOnAPartArmsTheUnitAndHasItsSlotCode) {
  CTestUnit* unit = MakeUnit();
  CTestPart* turret = MakePart();
  CTestPart* gun = MakePart("GUN", kClassIdWeapon);
  CTestPart* spare = MakePart();
  ASSERT_EQ(unit->AttachEquipment(spare, 0, 0), 1);
  ASSERT_EQ(unit->AttachEquipment(turret, 2, 0), 1);
  // The last argument set to 1 puts the gun on the part already in slot 2, so the turret has to be
  // attached first. The gun's parent is then the turret and not the unit, yet the unit still
  // becomes armed.
  ASSERT_EQ(unit->AttachEquipment(gun, 2, 1), 1);
  EXPECT_EQ(turret->GetEquipment(0), gun);
  EXPECT_EQ(gun->parent, turret);
  EXPECT_EQ(unit->GetArmedFlags(), kUnitArmed);

  EXPECT_EQ(unit->FindEquipmentSlot(spare), 0);
  EXPECT_EQ(unit->FindEquipmentSlot(turret), 4);
  // A slot code is twice the slot, plus 1 for a part mounted on the slot's part. The turret in
  // slot 2 has 2 * 2 = 4 and the gun on it has 5, while the spare in slot 0 has 0.
  EXPECT_EQ(unit->FindEquipmentSlot(gun), 5);
  EXPECT_EQ(unit->FindEquipmentSlot(unit), -1);
  EXPECT_EQ(unit->FindEquipmentSlot(nullptr), -1);

  // Stand-in objects, one per slot code, never looked into.
  auto mark = [](int code) { return reinterpret_cast<CGameObject*>(uintptr_t{0x1000} + code); };
  // Just 4 and 5 lead to a part. Code 1 would be a part on the spare, 2 and 3 belong to the empty
  // slot 1, and -1 and 8 lie outside the codes 0 to 7. Code 0 is not sent, so the spare must hear
  // nothing.
  for (int code : {-1, 1, 2, 3, 4, 5, 8}) unit->ForwardToEquipment(code, nullptr, mark(code));
  EXPECT_EQ(turret->changed, (std::vector<CGameObject*>{mark(4)}));
  EXPECT_EQ(gun->changed, (std::vector<CGameObject*>{mark(5)}));
  EXPECT_TRUE(spare->changed.empty());

  // Eight entries are enough for four slots with a part and a part on it in each; the caller
  // provides the room and gets the count back.
  CGameObject* weapons[8];
  ASSERT_EQ(unit->CollectWeapons(weapons), 1);
  EXPECT_EQ(weapons[0], gun);
}

TEST_F(UnitBase, SubPartsTakeTheFirstFreeSubSlotAndArmNothing) {
  CTestUnit* unit = MakeUnit();
  CTestPart* gun = MakePart("GUN", kClassIdWeapon);
  CTestPart* flash = MakePart();
  ASSERT_EQ(unit->AttachSubPart(flash, 1), 1);
  // Sub-slot 1 is occupied and 4 is past the last one, so both calls fail. The search with -1 then
  // starts from the bottom and finds 0 free, although 1 was filled first.
  EXPECT_EQ(unit->AttachSubPart(gun, 1), 0);
  EXPECT_EQ(unit->AttachSubPart(gun, 4), 0);
  EXPECT_EQ(unit->AttachSubPart(gun, -1), 1);
  EXPECT_EQ(unit->GetSubPart(0), gun);
  // The same kind of gun arms the unit when it sits in an equipment slot; in a sub-slot it does
  // not.
  EXPECT_EQ(unit->armedFlags, 0);
  EXPECT_EQ(unit->RemoveSubPart(gun, 1), 0);
  EXPECT_EQ(unit->RemoveSubPart(gun, -1), 1);
  EXPECT_EQ(gun->parent, nullptr);
  EXPECT_EQ(unit->DetachSubPart(1), 1);
  EXPECT_EQ(unit->GetSubPart(1), nullptr);
  EXPECT_EQ(flash->GetRefCount(), 1);
  EXPECT_EQ(flash->parent, nullptr);
}

TEST_F(UnitBase, MountsComeFromTheModelsAttachmentPoints) {
  block->points[2] = CPosition{10, 20, 30};
  // Equipment slots use the model's points from 0 up and sub-slots use those from kSubPartPoint
  // up, so sub-slot 1 reads the point at kSubPartPoint + 1.
  block->points[kSubPartPoint + 1] = CPosition{1, 2, 3};
  block->mounts[2] = {64, 32};
  CTestUnit* unit = MakeUnit();
  unit->heading = 77;
  CTestPart* part = MakePart();
  CTestPart* sub = MakePart();
  CTestPart* loose = MakePart();
  unit->AttachEquipment(part, 2, 0);
  unit->AttachSubPart(sub, 1);
  // The nines are marks: a value still at 9 after a call was not written.
  CPosition at{9, 9, 9};
  unit->GetMountPosition(part, &at);
  EXPECT_EQ(at, (CPosition{10, 20, 30}));
  // The unit's heading is 77, but the model is asked with heading 0. The position is therefore
  // relative to the unturned unit, and a caller that needs it on the map has to turn it.
  EXPECT_EQ(fakes->models.lastHeading, 0);  // unturned
  unit->GetMountPosition(sub, &at);
  EXPECT_EQ(at, (CPosition{1, 2, 3}));
  // For a part that is not mounted the output is left alone, so it still holds the sub-part's
  // point from the call before. Callers must not take it for an answer.
  unit->GetMountPosition(loose, &at);
  EXPECT_EQ(at, (CPosition{1, 2, 3}));
  uint8_t centre = 9, halfArc = 9;
  unit->GetMountAngles(part, &centre, &halfArc);
  EXPECT_EQ(centre, 64);
  EXPECT_EQ(halfArc, 32);
  // A sub-part does not read the mount table: it gets centre 0 and half arc 128. A loose part,
  // tested next, gets nothing written at all.
  unit->GetMountAngles(sub, &centre, &halfArc);
  EXPECT_EQ(centre, 0);
  EXPECT_EQ(halfArc, 128);
  centre = halfArc = 9;
  unit->GetMountAngles(loose, &centre, &halfArc);
  EXPECT_EQ(centre, 9);
  EXPECT_EQ(halfArc, 9);
}

// A part points back at its unit without keeping it alive, so each way for a unit to give up its
// parts has to clear that pointer. Otherwise a part that something else still holds would point at
// freed memory.
TEST_F(UnitBase, PartsThatOutliveTheirUnitHangOnNothing) {
  for (const char* way : {"destroyed", "initialised again", "deactivated"}) {
    SCOPED_TRACE(way);
    auto* unit = new CUnitBase;
    ASSERT_EQ(unit->Init(Type("TROOPER")), 1);
    CTestPart* part = MakePart();
    CTestPart* sub = MakePart();
    unit->AttachEquipment(part, 0, 0);
    unit->AttachSubPart(sub, 0);
    if (std::string(way) == "initialised again") {
      ASSERT_EQ(unit->Init(Type("TROOPER")), 1);
      EXPECT_EQ(unit->GetEquipment(0), nullptr);
      ReleasePersistentRef(unit);
    } else if (std::string(way) == "deactivated") {
      unit->Deactivate();
      EXPECT_EQ(unit->GetSubPart(0), nullptr);
      ReleasePersistentRef(unit);
    } else {
      // Without the active flag the release skips the deactivation that would have emptied the
      // slots, so the destructor has to clear the links itself.
      unit->SetFlags(unit->GetFlags() & ~kObjectActive);  // straight to the destructor
      ReleasePersistentRef(unit);
    }
    EXPECT_EQ(part->parent, nullptr);
    EXPECT_EQ(sub->parent, nullptr);
    EXPECT_EQ(part->GetRefCount(), 1);
  }
}

TEST_F(UnitBase, ASingleCellFootprintMakesASingleCellUnit) {
  struct Case {
    uint32_t footprint;
    int single;
  };
  // Bits above the cell mask (the anchor row and column) do not add cells: the demo tank's one cell
  // in the box's last row reads 0x3A000008.
  for (const Case& c : {Case{0, 1}, Case{0x8000, 1}, Case{0x1, 1}, Case{0xC000, 0}, Case{0x18000, 1},
                        Case{0x3A000008, 1}, Case{0x3A000018, 0}}) {
    // The footprint is set before the unit is made, and each case makes a new unit. 0xC000 has
    // bits 14 and 15, two cells; 0x18000 has bits 15 and 16, of which 16 is above the mask, so one
    // cell is left. 0x3A000018 has bits 3 and 4 inside the mask and is not single. An empty
    // footprint counts as single.
    block->footprints[0] = c.footprint;
    CTestUnit* unit = MakeUnit();
    EXPECT_EQ(unit->singleCell, c.single) << std::hex << c.footprint;
  }
}

TEST_F(UnitBase, ItsPartsHearWhatTheUnitHears) {
  CTestUnit* unit = MakeUnit("WALKER");
  CTestPart* first = MakePart("GUN", kClassIdWeapon);
  CTestPart* second = MakePart();
  unit->AttachEquipment(first, 1, 0);
  unit->AttachEquipment(second, 3, 0);
  first->rounds = 40000;
  second->rounds = 30000;
  // The sum is cut to 16 bits: 40000 + 30000 = 70000, less 65536, gives 4464. The highest count
  // wraps in the same way, from 70002 to 4466.
  EXPECT_EQ(unit->GetRounds(), static_cast<uint16_t>(70000));
  EXPECT_EQ(unit->GetMaxRounds(), static_cast<uint16_t>(70002));
  EXPECT_EQ(unit->GetDetectionRange(), 9);  // the gun's 9 over the walker's 3

  // Projectile warnings stop after the first part whose combined answer has bit value 2.
  first->incoming = 1;
  second->incoming = 4;
  // The answers are joined bit by bit: 1 | 4 = 5. With 3 from the first part, bit value 2 is
  // already set and the second part is not asked, which is why the warning counts end at 2 and 1.
  EXPECT_EQ(unit->OnIncomingProjectile(nullptr, 0), 5);
  first->incoming = 3;
  EXPECT_EQ(unit->OnIncomingProjectile(nullptr, 0), 3);
  EXPECT_EQ(first->warned, 2);
  EXPECT_EQ(second->warned, 1);

  unit->SetLights(200);
  EXPECT_EQ(unit->lights, 200);
  EXPECT_EQ(first->lights, 200);
  unit->OnKilled();
  EXPECT_EQ(first->killed + second->killed, 2);
}

TEST_F(UnitBase, TheWeaponsGetTheirMissingRoundsOfTheSidesAmmunition) {
  // Static, because the hooks are lambdas without captures and could not reach a local list. It
  // outlives the test, so it is cleared first.
  static std::vector<std::string> loads;
  loads.clear();
  UnitHooks().weaponFlags = [](const CGameObject* weapon) -> uint32_t {
    return static_cast<const CTestPart*>(weapon)->classId == kClassIdWeapon ? weapon->variant & 1 : 0;
  };
  UnitHooks().sideAmmunitionType = [](const CPlayerGroup*, int32_t) -> int32_t { return 42; };
  UnitHooks().loadAmmunition = [](CGameObject* weapon, int32_t type, int missing) {
    loads.push_back(std::to_string(type) + " " + std::to_string(missing));
  };
  // The full gun answers -1, which means no rate and must stay out of the sum: 7 + 7 = 14, not 13.
  UnitHooks().damageRateA = [](const CGameObject* weapon) {
    return static_cast<const CTestPart*>(weapon)->rounds == 30 ? -1 : 7;
  };
  CTestUnit* unit = MakeUnit("TROOPER", &groups[1]);
  CTestPart* supplied = MakePart("GUN", kClassIdWeapon);
  CTestPart* regenerating = MakePart("GUN", kClassIdWeapon);
  CTestPart* turret = MakePart();
  CTestPart* full = MakePart("GUN", kClassIdWeapon);
  supplied->variant = 1;  // weapon flag 0x1 in this test's hook
  regenerating->variant = 0;
  full->variant = 1;
  supplied->rounds = 10;
  regenerating->rounds = 25;
  full->rounds = 30;
  unit->AttachEquipment(supplied, 0, 0);
  unit->AttachEquipment(turret, 1, 0);
  // This gun sits on the turret, so the calls below have to look at parts on parts as well as at
  // the slots themselves.
  turret->AttachEquipment(regenerating, 0, 0);
  unit->AttachEquipment(full, 2, 0);

  EXPECT_EQ(unit->HasReloadingWeapon(), 1);
  EXPECT_EQ(unit->SumDamageRateA(), 14);
  EXPECT_EQ(unit->SumDamageRateB(), -1);
  // Just the weapon with flag 0x1 and rounds missing is loaded: 30 - 10 = 20. The gun on the
  // turret lacks the flag, and the third one has the flag but is full.
  EXPECT_EQ(unit->ReloadWeapons(), 1);
  EXPECT_EQ(loads, (std::vector<std::string>{"42 20"}));
  EXPECT_EQ(unit->UpgradeWeapons(), 1);
  // The hook notes a load without adding rounds, so the shortfalls of 20 and 5 are still there and
  // appear again. Both calls together must add three loads to the one from the reload.
  EXPECT_EQ(unit->RegenerateAmmo(), 1);
  EXPECT_EQ(loads, (std::vector<std::string>{"42 20", "42 5", "42 20", "42 5"}));
  supplied->rounds = 30;
  regenerating->rounds = 30;
  EXPECT_EQ(unit->HasReloadingWeapon(), 0);
  EXPECT_EQ(unit->RegenerateAmmo(), 0);
  // Without an entry of the side's own, nothing is loaded.
  supplied->rounds = 0;
  UnitHooks().sideAmmunitionType = [](const CPlayerGroup*, int32_t) -> int32_t { return -1; };
  EXPECT_EQ(unit->RegenerateAmmo(), 0);
}

TEST_F(UnitBase, ExplosionsOnTheWeaponsSubSlotsAreDetached) {
  CTestUnit* unit = MakeUnit();
  CTestPart* gun = MakePart("GUN", kClassIdWeapon);
  CTestPart* flash = MakePart("FLASH", kClassIdExplosion);
  CTestPart* sight = MakePart();
  unit->AttachEquipment(gun, 0, 0);
  gun->AttachSubPart(sight, 0);
  gun->AttachSubPart(flash, 2);
  // The class of the part decides, not its sub-slot: the explosion in sub-slot 2 goes and the
  // plain part in sub-slot 0 stays. The effects are looked for on the unit's weapons, not on the
  // unit's own sub-slots.
  unit->RemoveMuzzleEffects();
  EXPECT_EQ(gun->GetSubPart(2), nullptr);
  EXPECT_EQ(gun->GetSubPart(0), sight);
}

TEST_F(UnitBase, ReplacedEquipmentIsMadeAnewOfTheGivenTypes) {
  CTestUnit* unit = MakeUnit("WALKER", &groups[1]);
  int32_t turret = Type("TURRET"), gun = Type("GUN"), bracket = Type("BRACKET");
  auto label = [](CGameObject* part) {
    return part ? static_cast<vt_test::CProbeObject*>(part)->Label() : "-";
  };
  auto mounted = [](CGameObject* part) { return part ? part->GetEquipment(0) : nullptr; };

  // The first argument is a pair of bits: bit 0 replaces the part in the slot and bit 1 replaces
  // the part mounted on it. With both set, the two types are given in that order.
  unit->ReplaceEquipment(3, 1, turret, gun);  // a turret with a gun on it
  CGameObject* first = unit->GetEquipment(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(label(first), "2 TURRET");
  EXPECT_EQ(label(mounted(first)), "102 GUN");
  EXPECT_EQ(first->GetRefCount(), 1);  // the temporary references went
  // The holder gets its Init2 before the gun that sits on it.
  EXPECT_EQ(Logged({"init2"}), (std::vector<std::string>{"init2 2 TURRET", "init2 102 GUN"}));

  // Bit 0 alone: a new turret takes over the gun when their flags overlap, else the gun goes.
  CGameObject* heldGun = mounted(first);
  unit->ReplaceEquipment(1, 1, turret, -1);
  EXPECT_EQ(Logged({"delete"}), (std::vector<std::string>{"delete 2 TURRET"}));  // the first turret
  EXPECT_EQ(mounted(unit->GetEquipment(1)), heldGun);
  // The bracket's flags do not overlap the gun's, so the gun is not carried over and the bracket
  // stays empty.
  unit->ReplaceEquipment(1, 1, bracket, -1);
  EXPECT_EQ(label(unit->GetEquipment(1)), "2 BRACKET");
  EXPECT_EQ(mounted(unit->GetEquipment(1)), nullptr);

  // Bit 1 alone: only the part on the slot's part is replaced.
  CGameObject* holder = unit->GetEquipment(1);
  // With bit 1 alone, the third argument is the type of the mounted part, not of its holder, and
  // the fourth is unused.
  unit->ReplaceEquipment(2, 1, gun, -1);
  EXPECT_EQ(unit->GetEquipment(1), holder);
  EXPECT_EQ(label(mounted(holder)), "102 GUN");
  unit->ReplaceEquipment(2, 3, gun, -1);  // an empty slot: nothing
  EXPECT_EQ(unit->GetEquipment(3), nullptr);

  // A type that cannot be made leaves the slot empty; neither bit only empties it.
  unit->ReplaceEquipment(3, 3, -1, gun);
  EXPECT_EQ(unit->GetEquipment(3), nullptr);
  unit->ReplaceEquipment(0, 1, turret, gun);
  EXPECT_EQ(unit->GetEquipment(1), nullptr);

  // Nothing on a slot the type lacks, or for a unit without a side.
  unit->ReplaceEquipment(3, 2, turret, gun);
  EXPECT_EQ(unit->GetEquipment(2), nullptr);
  CTestUnit* loner = MakeUnit("WALKER");
  // The type has slot 1, so the missing side alone is what stops it.
  loner->ReplaceEquipment(3, 1, turret, gun);
  EXPECT_EQ(loner->GetEquipment(1), nullptr);
}

TEST_F(UnitBase, TheSpeechBankIsTakenForASideWhosePlayerHasFlags) {
  static int32_t flags = 0;
  flags = 0;
  UnitHooks().playerFlags = [](const CPlayerGroup*) { return flags; };
  CTestUnit* unit = MakeUnit("WALKER", &groups[1]);
  // A player without flags is no error: Init2 succeeds and simply takes no bank. Once the flags
  // are set, a bank that cannot be had makes Init2 fail.
  EXPECT_EQ(unit->Init2(-1), 1);
  EXPECT_EQ(unit->speechBank, nullptr);
  flags = 1;
  EXPECT_EQ(unit->Init2(-1), 0);  // the bank cannot be had
  EXPECT_EQ(unit->speechBank, nullptr);
  fakes->sounds.AddBank(Type("VOICE"));
  EXPECT_EQ(unit->Init2(-1), 1);
  CSoundBank* bank = unit->speechBank;
  EXPECT_NE(bank, nullptr);
  EXPECT_EQ(unit->Init2(-1), 1);  // the bank again, the old reference released
  // Init2 may run again on the same unit, so it has to release the bank it held. Two live
  // references here would mean that each repeat leaks one.
  EXPECT_EQ(fakes->sounds.LiveRefs(), 1);
  EXPECT_EQ(MakeUnit("WALKER")->Init2(-1), 1);               // no side: no bank
  EXPECT_EQ(MakeUnit("TROOPER", &groups[1])->Init2(-1), 1);  // no speech on the type
  EXPECT_EQ(fakes->sounds.LiveRefs(), 1);
}

TEST_F(UnitBase, TheSideColourIsThePlayersUnlessTheUnitIsRepainted) {
  UnitHooks().sideColour = [](const CPlayerGroup* group) {
    // The colour comes from the group's number, so group 3 gives 3 + 10 = 13, which cannot be
    // mistaken for the override 2 or for the 0 of a unit without a side.
    return static_cast<uint8_t>(group->GetPlayerNumber() + 10);
  };
  CTestUnit* unit = MakeUnit("TROOPER", &groups[3]);
  EXPECT_EQ(unit->GetSideColour(), 13);
  EXPECT_EQ(unit->Repaint(2), 1);
  EXPECT_EQ(unit->GetSideColour(), 2);
  unit->SetInvisible(1);
  // The return value tells whether something was drawn, not whether the colour was taken: the
  // override is back to the side's colour although the call gives 0.
  EXPECT_EQ(unit->Repaint(kSideColour), 0);  // the viewer does not see it: nothing drawn
  EXPECT_EQ(unit->GetSideColour(), 13);
  EXPECT_EQ(MakeUnit()->GetSideColour(), 0);
}

// The day clock is a global, so it is put back to 0 before the base fixture tears down, or a later
// test would start at this one's hour.
class UnitLights : public UnitTest {
 protected:
  void TearDown() override {
    DayClock = 0;
    UnitTest::TearDown();
  }
  // The phase sits above the low six bits, which are filled with 0x25 to show that they do not
  // count. Phase 100 gives 6400 + 37 = 6437, and 6437 >> 6 is 100 again.
  static void SetPhase(int phase) { DayClock = static_cast<uint32_t>(phase) << 6 | 0x25; }
};

TEST_F(UnitLights, FollowTheDayClockAtEveryTick) {
  CTestUnit* unit = MakeUnit();
  struct Case {
    int phase;
    uint8_t before, after;
  };
  // From 81 to 194 the lights go off at once, and up to 69 or from 206 they go on at once. A level
  // in between, such as 7, is also brought to the end value. Phases 80 and 195 lie in the changing
  // spans, but there the lights are already as they should become.
  for (const Case& c : {Case{100, 255, 0}, Case{81, 255, 0}, Case{194, 7, 0}, Case{60, 0, 255},
                        Case{69, 7, 255}, Case{206, 0, 255}, Case{210, 0, 255}, Case{100, 0, 0},
                        Case{60, 255, 255}, Case{80, 0, 0}, Case{195, 255, 255}}) {
    SetPhase(c.phase);
    unit->lights = c.before;
    // The generator is shared by the game, so an extra draw would shift each later random result.
    // The seed must stay the same when no chance is involved.
    uint32_t seed = GameGenerator.GetSeed();
    ASSERT_EQ(unit->Tick(1), 1);
    EXPECT_EQ(unit->lights, c.after) << c.phase << " " << int{c.before};
    EXPECT_EQ(GameGenerator.GetSeed(), seed) << "nothing drawn at " << c.phase;
  }
  // On the tunnel level the lights are always on.
  unit->z = 0x2000 | 100;
  SetPhase(100);
  unit->lights = 0;
  unit->Tick(1);
  EXPECT_EQ(unit->lights, 255);
}

TEST_F(UnitLights, SwitchAtDawnAndDuskOnAboutOneDrawInTen) {
  CTestUnit* unit = MakeUnit();
  struct Case {
    int phase;
    uint8_t from, to;
  };
  for (const Case& c : {Case{75, 255, 0}, Case{70, 255, 0}, Case{200, 0, 255}, Case{205, 0, 255}}) {
    // The copy starts from the same seed and draws along with the unit. The counts match if a tick
    // takes exactly one draw and switches when it is at most 3275.
    CRandom replay(GameGenerator.GetSeed());
    SetPhase(c.phase);
    int switched = 0, expected = 0;
    for (int i = 0; i < 1000; ++i) {
      // Set back before each tick, because lights that have already switched would take no draw
      // and the copy would run ahead.
      unit->lights = c.from;
      unit->Tick(1);
      switched += unit->lights == c.to;
      expected += replay.Next() <= 3275;
    }
    EXPECT_EQ(switched, expected) << c.phase;
    // Equal counts would also pass if neither side ever switched, so the wide bounds around 100 in
    // 1000 check the rate itself.
    EXPECT_GT(switched, 60) << c.phase;
    EXPECT_LT(switched, 140) << c.phase;
  }
}

TEST_F(UnitLights, TheActiveStateDecidesWhetherTheLightsFollow) {
  CTestUnit* unit = MakeUnit();
  SetPhase(100);
  unit->lights = 255;
  unit->SetActiveState(2);
  // At phase 100 a unit in state 1 would go dark. State 2 keeps its lights as they are, both at
  // the tick and at the time of day call, which still answers 1.
  unit->Tick(1);
  EXPECT_EQ(unit->lights, 255);
  EXPECT_EQ(unit->GetStateByte(), 2);
  EXPECT_EQ(unit->OnTimeOfDay(0), 1);
  EXPECT_EQ(unit->lights, 255);
  // State 0 puts the lights out at once, without a tick, and they stay out even at phase 60, when
  // state 1 would have them on.
  unit->SetActiveState(0);
  EXPECT_EQ(unit->lights, 0);
  SetPhase(60);
  unit->Tick(1);
  EXPECT_EQ(unit->lights, 0);
  unit->SetActiveState(1);
  EXPECT_EQ(unit->OnTimeOfDay(0), 1);
  EXPECT_EQ(unit->lights, 255);
}

class UnitHits : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    spoken.clear();
    owner = nullptr;
    UnitHooks().projectileOwner = [](const CGameObject*) { return owner; };
    // Side bit 0x2 is that of groups[1], so units of that group are the ones that can speak in
    // these tests.
    UnitHooks().hasController = [](const CPlayerGroup* group) { return group->GetSideBit() == 0x2 ? 1 : 0; };
    UnitHooks().playSpeech = [](CPlayerGroup*, CSoundBank*, int kind, int badly) {
      spoken.push_back("speak " + std::to_string(kind) + " " + std::to_string(badly));
    };
    UnitHooks().playSpeechAlso = [](CPlayerGroup*, CSoundBank*, int kind, int spare, int badly) {
      spoken.push_back("also " + std::to_string(kind) + " " + std::to_string(spare) + " " +
                       std::to_string(badly));
    };
    // 0x6 is 0x2 | 0x4, the bits of groups 1 and 2. Group 5 is left out and is thereby an enemy.
    groups[1].SetFriends(0x6);
  }
  // The output starts at -1 so that the check can tell a 0 written by OnHit from one that was
  // never written.
  int Hit(CUnitBase* unit, CGameObject* source, int damage, int notify) {
    int out = -1;
    unit->OnHit(source, unit->GetPosition(), 0, damage, 0, 0, &out, notify);
    EXPECT_EQ(out, 0);
    return out;
  }

  // Static so that the hooks, which capture nothing, can reach them. They outlive each test, so
  // SetUp empties them.
  static inline std::vector<std::string> spoken;
  static inline CGameObject* owner = nullptr;
};

TEST_F(UnitHits, AnEnemysHitMakesItTheTargetAndAnAllysOnlyMarksTheTick) {
  CTestUnit* unit = MakeUnit("TROOPER", &groups[1]);
  CTestUnit* ally = MakeUnit("TROOPER", &groups[2]);
  CTestUnit* enemy = MakeUnit("TROOPER", &groups[5]);
  CTestUnit* loner = MakeUnit("TROOPER");
  CTestPart* shell = MakePart();
  GameTick = 500;
  // The shell is what strikes, but friend or enemy is judged by its owner, which the hook
  // supplies. An ally's hit costs health and sets the tick, yet gives no target and no count of
  // attacks.
  owner = ally;
  Hit(unit, shell, 10, 1);
  EXPECT_EQ(unit->GetTarget(), nullptr);
  EXPECT_EQ(unit->attacked, 0);
  EXPECT_EQ(unit->GetLastHitTick(), 500);
  EXPECT_EQ(unit->hp, 90);

  GameTick = 600;
  owner = enemy;
  Hit(unit, shell, 10, 1);
  EXPECT_EQ(unit->GetTarget(), enemy);
  // The target is held by a reference, so it cannot vanish while the unit aims at it. Taking a new
  // target has to release the old one, as the enemy's count of 1 shows after the next hit.
  EXPECT_EQ(enemy->GetRefCount(), 2);
  EXPECT_EQ(unit->attacked, 1);
  EXPECT_EQ(unit->GetLastHitTick(), 600);

  owner = loner;  // an owner without a side is an enemy too
  Hit(unit, shell, 10, 1);
  EXPECT_EQ(unit->GetTarget(), loner);
  EXPECT_EQ(enemy->GetRefCount(), 1);
  EXPECT_EQ(unit->attacked, 2);

  GameTick = 700;
  owner = enemy;
  Hit(unit, shell, 10, 0);  // without notify only the damage counts
  EXPECT_EQ(unit->GetTarget(), loner);
  EXPECT_EQ(unit->GetLastHitTick(), 600);
  EXPECT_EQ(unit->hp, 60);
  // Three entries for four hits: the ally's hit is spoken of too, and the one without notify is
  // not.
  EXPECT_EQ(spoken, (std::vector<std::string>{"speak 0 0", "speak 0 0", "speak 0 0"}));
  unit->ClearTarget();
  EXPECT_EQ(loner->GetRefCount(), 1);
}

TEST_F(UnitHits, SpeechNeedsAControllerAndTellsWhetherTheUnitIsBadlyDamaged) {
  CTestUnit* unit = MakeUnit("TROOPER", &groups[1]);
  CTestUnit* silent = MakeUnit("TROOPER", &groups[3]);
  unit->Speak(3);
  // Badly damaged begins at 50 and includes it: 50 gives 1, while 51 gives 0. The other two units
  // add nothing to the list, one because its group has no controller and one because it has no
  // group.
  unit->hp = 50;
  unit->SpeakAlso(4, 9);
  unit->hp = 51;
  unit->Speak(5);
  silent->Speak(3);
  MakeUnit()->Speak(3);
  EXPECT_EQ(spoken, (std::vector<std::string>{"speak 3 0", "also 4 9 1", "speak 5 0"}));
}

TEST_F(UnitHits, ShotsWithoutAnOwnerAreSpokenOfByTheirFlightKind) {
  // The base types are loaded again along with the two new records, so that TROOPER can still be
  // found. The new records differ in cell 20 alone, 9 against 3, and that is enough for just one
  // of the two hits to be spoken of.
  LoadTypes(std::string(vt_test::kUnitTypes) + R"(
type 4
record STRAY
  cell 0 0x10401
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 9
record BOLT
  cell 0 0x10401
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 3
)",
            4);
  CTestUnit* unit = MakeUnit("TROOPER", &groups[1]);
  Hit(unit, MakePart("STRAY", kClassIdProjectile), 1, 1);
  Hit(unit, MakePart("BOLT", kClassIdProjectile), 1, 1);
  EXPECT_EQ(spoken, (std::vector<std::string>{"speak 0 0"}));
  EXPECT_EQ(unit->GetLastHitTick(), 0);
}

class UnitLinks : public UnitTest {};

TEST_F(UnitLinks, ReferencesIntoAWorldThatGoesAwayAreDropped) {
  CWorld* gone = reinterpret_cast<CWorld*>(&groups[9]);  // only compared
  groups[5].SetWorld(gone);
  CTestUnit* unit = MakeUnit("TROOPER", &groups[1]);
  CTestUnit* doomed = MakeUnit("TROOPER", &groups[5]);
  CTestUnit* staying = MakeUnit("TROOPER", &groups[2]);
  unit->SetTarget(doomed);
  auto recorded = [&](CGameObject* target) {
    COrder* order = Order(eOrderAttack);
    order->SetTarget(target);
    // This reference is the list's, given to it by the Add that follows. The test's own keeps the
    // order valid after the unit drops it.
    order->AddRef();
    unit->recordedOrders.Add(order);
    return order;
  };
  COrder* a = recorded(doomed);
  COrder* b = recorded(staying);
  recorded(doomed);
  COrder* d = recorded(nullptr);
  // Points at d, the last of four. When a and c go, d moves from 3 to 1, and the index has to
  // follow it by the two orders removed before it.
  unit->recordIndex = 3;
  unit->currentOrder = a;
  // The current order holds a reference of its own besides the list's, so dropping the order has
  // to release both.
  a->AddRef();
  CTestPart* part = MakePart();
  part->SetTarget(doomed);
  unit->AttachEquipment(part, 0, 0);

  unit->DropWorldReferences(gone);
  EXPECT_EQ(unit->GetTarget(), nullptr);
  EXPECT_EQ(unit->currentOrder, nullptr);
  // The call reaches the equipment too; a part's own target would otherwise outlive the world it
  // belongs to.
  EXPECT_EQ(part->GetTarget(), nullptr);
  ASSERT_EQ(unit->recordedOrders.GetSize(), 2);
  EXPECT_EQ(unit->recordedOrders[0], b);
  EXPECT_EQ(unit->recordedOrders[1], d);
  EXPECT_EQ(unit->recordIndex, 1);
  // The third is the test's own. Those of the unit's target and of the part's target have been
  // released.
  EXPECT_EQ(doomed->GetRefCount(), 3);  // the test's orders a and c still hold it

  // The order at the index itself going away leaves no index.
  unit->recordIndex = 0;
  b->SetTarget(doomed);
  unit->DropWorldReferences(gone);
  EXPECT_EQ(unit->recordIndex, kRecordNone);
  EXPECT_EQ(unit->recordedOrders.GetSize(), 1);
}

TEST_F(UnitLinks, ReleasingLinksAndLeavingTheWorldForgetTheSequence) {
  CTestUnit* unit = MakeUnit("TROOPER", &groups[1]);
  CTestUnit* other = MakeUnit("TROOPER", &groups[5]);
  // Orders posted between begin and end are stored, not carried out, so the list holds the two
  // moves. The last order starts running them.
  for (uint16_t code : {eOrderBeginRecord, eOrderMove, eOrderMove, eOrderEndRecord, eOrderExecuteRecord})
    unit->PostOrder(Order(code));
  unit->SetTarget(other);
  // With 1 the recorded sequence is kept, as the unit may come back; with 2 it is dropped and the
  // index is reset.
  unit->RemoveFromWorld(1);
  EXPECT_EQ(unit->recordedOrders.GetSize(), 2);
  unit->RemoveFromWorld(2);
  EXPECT_EQ(unit->recordedOrders.GetSize(), 0);
  EXPECT_EQ(unit->recordIndex, kRecordNone);

  CTestUnit* again = MakeUnit("TROOPER", &groups[1]);
  for (uint16_t code : {eOrderBeginRecord, eOrderMove, eOrderEndRecord, eOrderExecuteRecord})
    again->PostOrder(Order(code));
  again->SetTarget(other);
  again->ReleaseLinks(0);
  EXPECT_EQ(again->currentOrder, nullptr);
  EXPECT_EQ(again->GetTarget(), nullptr);
  EXPECT_EQ(again->recordedOrders.GetSize(), 0);
  // The list gives back its memory here and is not just emptied.
  EXPECT_EQ(again->recordedOrders.GetCapacity(), 0);
  EXPECT_EQ(again->recordIndex, 0);  // the index and flags stay
  EXPECT_EQ(again->recordFlags, kExecutingRecord);
}

TEST_F(UnitLinks, TheGroupsWorldAreaTellsWhatLiesInsideTheWorld) {
  CTestUnit* unit = MakeUnit("TROOPER", &groups[1]);
  groups[1].SetWorld(vt_test::FakeWorld());
  struct Case {
    int x, y, level, inside;
  };
  // The area runs from 16 to 239 on both axes, ends included, and takes levels 0 and 1. The cases
  // step one past each edge: 15, 240, level 2 and level -1.
  for (const Case& c : {Case{16, 16, 0, 1}, Case{239, 239, 1, 1}, Case{240, 100, 0, 0}, Case{15, 100, 0, 0},
                        Case{100, 240, 0, 0}, Case{100, 100, 2, 0}, Case{100, 100, -1, 0}}) {
    EXPECT_EQ(unit->IsInsideWorld(c.x, c.y, c.level), c.inside) << c.x << "," << c.y << "," << c.level;
  }
  EXPECT_EQ(MakeUnit()->IsInsideWorld(100, 100, 0), 0);  // no group, no world
  // A group in no world (a stored one, say) has no area to ask the world for.
  MapHooks().worldArea = GetWorldArea;
  EXPECT_EQ(MakeUnit("TROOPER", &groups[2])->IsInsideWorld(100, 100, 0), 0);
}

class UnitStoredForm : public UnitTest {};

TEST_F(UnitStoredForm, AUnitWithPartsOrdersAndATargetRoundTrips) {
  auto* unit = new CUnitBase;
  ASSERT_EQ(unit->Init(Type("TROOPER")), 1);
  auto* gun = new CUnitBase;
  ASSERT_EQ(gun->Init(Type("GUN")), 1);
  auto* flash = new CUnitBase;
  ASSERT_EQ(flash->Init(Type("FLASH")), 1);
  unit->AttachEquipment(gun, 1, 0);
  unit->AttachSubPart(flash, 3);
  unit->colourOverride = 4;
  unit->SetInvisible(1);
  unit->unitFlags |= kUnitSecondFlag;
  unit->activeState = 2;
  unit->lastHitTick = 1234;
  unit->editorSlot = 7;
  // The gun is equipment, target and an order's target at once. It has to be stored as one object
  // with several references, so that all three lead to the same part after loading.
  unit->SetTarget(gun);
  for (uint16_t code : {eOrderBeginRecord, eOrderMove, eOrderAttack, eOrderEndRecord,
                        eOrderRepeatRecordExecution, eOrderExecuteRecord}) {
    auto* order = new COrder(code);  // the unit's references alone, as the stored counts say
    unit->PostOrder(order);
    ReleasePersistentRef(order);
  }
  unit->recordedOrders[1]->SetTarget(gun);
  // The counts are part of what is stored, so the test gives up its own references first;
  // otherwise the loaded parts would carry counts that nobody releases.
  ReleasePersistentRef(gun);
  ReleasePersistentRef(flash);

  std::string bytes = SaveGraph(unit);
  int32_t error = -1;
  auto* loaded = dynamic_cast<CUnitBase*>(LoadGraph(bytes, &error));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(error, eStreamOk);
  // Saving the loaded unit again compares the whole stored form at once, including fields that
  // have no check of their own below.
  EXPECT_EQ(SaveGraph(loaded), bytes);
  EXPECT_EQ(loaded->colourOverride, 4);
  EXPECT_EQ(loaded->IsVisibleTo(0xFFFF), 0);
  EXPECT_EQ(loaded->GetSecondFlag(0), kUnitSecondFlag);
  EXPECT_EQ(loaded->GetStateByte(), 2);
  EXPECT_EQ(loaded->GetLastHitTick(), 1234);
  EXPECT_EQ(loaded->editorSlot, -1);  // not stored
  ASSERT_NE(loaded->GetEquipment(1), nullptr);
  EXPECT_EQ(loaded->GetTarget(), loaded->GetEquipment(1));
  EXPECT_NE(loaded->GetSubPart(3), nullptr);
  ASSERT_EQ(loaded->recordedOrders.GetSize(), 2);
  EXPECT_EQ(loaded->recordedOrders[1]->target, loaded->GetEquipment(1));
  // The current order must be the very object in the list, not a copy with the same code.
  EXPECT_EQ(loaded->currentOrder, loaded->recordedOrders[0]);
  EXPECT_EQ(loaded->recordFlags, kExecutingRecord | kRepeatRecord);
  EXPECT_EQ(loaded->recordIndex, 0);
  ReleasePersistentRef(loaded);
  ReleasePersistentRef(unit);
}

TEST_F(UnitStoredForm, AnOrderListThatCannotBeReadIsError2AndKeepsWhatItHeld) {
  struct Case {
    const char* name;
    int32_t count, step;
    int references;
  };
  // The stored list is a count, a grow step and then the references. Each case breaks one of
  // these: 3 orders announced with 2 written, for example, or a reference that is there but null.
  for (const Case& c : {Case{"negative count", -1, 0, 0}, Case{"grow step below -1", 0, -2, 0},
                        Case{"huge grow step", 0, 0x10001, 0}, Case{"fewer references", 3, 0, 2},
                        Case{"a null order", 1, 0, 1}}) {
    std::string bytes = vt_test::WrittenObjectBytes([&](CObjectStream& out) {
      out.WriteDword(static_cast<uint32_t>(c.count)).WriteDword(static_cast<uint32_t>(c.step));
      for (int i = 0; i < c.references; ++i) out.WriteObjectRef(nullptr);
    });
    CRefArray<COrder> list;
    COrder* kept = Order(eOrderMove);
    kept->AddRef();
    // The list is not empty before the read, so the test can show that a failed load neither adds
    // to it nor clears it.
    list.Add(kept);
    int32_t error = vt_test::ReadObjectBytes(bytes, [&](CObjectStream& in) { LoadOrderList(in, &list); });
    EXPECT_EQ(error, eStreamMisuse) << c.name;
    ASSERT_EQ(list.GetSize(), 1) << c.name;
    EXPECT_EQ(list[0], kept) << c.name;
  }
}

TEST_F(UnitStoredForm, AnOrderReferenceToAnotherClassIsError2AndLetsTheObjectGo) {
  auto* probe = new vt_test::CProbeObject;
  probe->classId = kClassIdUnit;
  ASSERT_EQ(probe->Init(Type("TROOPER")), 1);
  std::string bytes = vt_test::WrittenObjectBytes([&](CObjectStream& out) { out.WriteObjectRef(probe); });
  // Released before the read, so the alive count at the end covers just the object that the read
  // itself made. That object is no order, so the reader has to let it go, since the caller gets
  // null and could not.
  ReleasePersistentRef(probe);
  COrder* order = nullptr;
  int32_t error = vt_test::ReadObjectBytes(bytes, [&](CObjectStream& in) { order = ReadOrderRef(in); });
  EXPECT_EQ(error, eStreamMisuse);
  EXPECT_EQ(order, nullptr);
  EXPECT_EQ(vt_test::CProbeObject::s_alive, 0);
}

class StaticUnit : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    SetGameFlowServices(&flow);
    // All side bits are set, so whether the unit is seen depends on its own invisible flag.
    ViewingSide = 0xFFFF;
  }
  void TearDown() override {
    // The services point at a member of this fixture, so the pointer is cleared before that member
    // is destroyed.
    SetGameFlowServices(nullptr);
    ViewingSide = 0;
    UnitTest::TearDown();
  }
  CFakeGameFlow flow;
};

TEST_F(StaticUnit, ShowsItsMapSymbolWhereItStandsAndNeverTicks) {
  auto* unit = new CStaticUnit;
  units.push_back(unit);
  ASSERT_EQ(unit->Init(Type("TROOPER")), 1);
  unit->SetPlayer(&groups[1]);
  EXPECT_EQ(unit->GetClassId(), kClassIdStaticUnit);
  EXPECT_EQ(unit->PlaceAtCell(40, 50, 0, 64, 1), 1);
  EXPECT_TRUE(unit->GetFlags() & kObjectOnMap);
  EXPECT_EQ(unit->Tick(1), 0);
  EXPECT_EQ(unit->GetMaxRounds(), 0);
  EXPECT_EQ(unit->Repaint(6), 1);
  unit->SetInvisible(1);
  // Not drawn, but the colour is kept: the removal below is noted with 7.
  EXPECT_EQ(unit->Repaint(7), 0);
  unit->SetInvisible(0);
  unit->RemoveFromWorld(1);
  EXPECT_FALSE(unit->GetFlags() & kObjectOnMap);
  // Three calls: the placing with colour 0, the repaint with 6 and the removal with 7. The last
  // number is 1 when the symbol is shown and 0 when it is taken away. The repaint to 7 itself and
  // both changes of visibility leave no call.
  EXPECT_EQ(flow.calls,
            (std::vector<std::string>{"80 40,50,0 2 0 1", "80 40,50,0 2 6 1", "80 40,50,0 2 7 0"}));
}

}  // namespace
