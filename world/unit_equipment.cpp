// The unit base's equipment slots and sub-slots, their mounts, the walk over its weapons and
// the weapons' ammunition top-ups.
#include "world/class_registry.h"
#include "world/object_creation.h"
#include "world/object_services.h"
#include "world/param_records.h"
#include "world/part_slots.h"
#include "world/research_state.h"
#include "world/unit_base.h"
#include "world/unit_hooks.h"

namespace {

// Keeps a unit's four equipment slots and four sub-slots and works on the weapons mounted in them.
// Attaching equipment takes a counted reference and sets the part's parent if it had none;
// detaching and removing both end in UnlinkPart, which undoes the two. The weapon operations share
// one walk over the equipment slots, so the collected list, the weapon numbers and the selectors
// agree on the order. What a weapon itself does is reached through UnitHooks, whose entries may be
// null. Replacement removes the old part before attaching the new one, since an occupied slot
// refuses a direct attach.
bool IsWeapon(const CGameObject* part) { return part && IsKindOf(part->GetClassId(), kClassIdWeapon); }

// Weapon flag bit 0x1: the rounds do not regenerate, ammunition must be supplied.
constexpr uint32_t kWeaponSupplied = 0x1;
// The weapon's full load and its ammunition type.
constexpr int kCellWeaponFullLoad = 39;
constexpr int kCellWeaponAmmunition = 28;

uint32_t WeaponFlags(const CGameObject* weapon) {
  return UnitHooks().weaponFlags ? UnitHooks().weaponFlags(weapon) : 0;
}

int FullLoad(const CGameObject* weapon) {
  return weapon->record ? weapon->record->GetCell(kCellWeaponFullLoad) : 0;
}

}  // namespace

CGameObject* CUnitBase::GetEquipment(int slot) const {
  return slot >= 0 && slot < 4 ? equipment[slot] : nullptr;
}

int CUnitBase::AttachEquipment(CGameObject* part, int slot, int onPart) {
  if (!part) return 0;
  if (slot == -1) {
    for (int n = 0; n < 4 && slot == -1; ++n) {
      // Slot -1 picks the first slot that is empty and exists in the record: with slot 0 taken,
      // cell 24 zero and cell 25 non-zero it gives slot 2. An explicit slot is not checked against
      // the record.
      if (!equipment[n] && record && record->GetCell(eCellEquipmentSlot0 + n) != 0) slot = n;
    }
    if (slot == -1) return 0;
  }
  if (slot < 0 || slot > 3) return 0;
  if (equipment[slot]) {
    // onPart must match the state of the slot: non-zero needs an occupied slot and passes the part
    // on to the item there, zero needs an empty one. Slot -1 therefore works only with onPart 0,
    // as it finds empty slots.
    if (!onPart) return 0;
    equipment[slot]->AttachEquipment(part, -1, 0);
  } else {
    if (onPart) return 0;
    part->AddRef();
    equipment[slot] = part;
    if (!part->parent) part->parent = this;
  }
  if (IsWeapon(part)) armedFlags |= kUnitArmed;
  return 1;
}

void CUnitBase::UnlinkPart(CGameObject*& slot) {
  // The link has to be cleared while the part still exists, because ReleasePart may drop the last
  // reference and empties the slot.
  if (slot) slot->parent = nullptr;
  ReleasePart(slot);
}

// Slot -1 empties all four slots; any other number outside 0 to 3 changes nothing, and the answer
// is 1 even then. RemoveFrom instead answers 0 when FindPartSlot gives -1.
int CUnitBase::DetachFrom(CGameObject* (&slots)[4], int slot) {
  if (slot == -1) {
    for (CGameObject*& part : slots) UnlinkPart(part);
  } else if (slot >= 0 && slot < 4) {
    UnlinkPart(slots[slot]);
  }
  return 1;
}

int CUnitBase::RemoveFrom(CGameObject* (&slots)[4], CGameObject* part, int slot) {
  slot = FindPartSlot(slots, part, slot);
  if (slot == -1) return 0;
  UnlinkPart(slots[slot]);
  return 1;
}

int CUnitBase::DetachEquipment(int slot) { return DetachFrom(equipment, slot); }

int CUnitBase::RemoveEquipment(CGameObject* part, int slot) { return RemoveFrom(equipment, part, slot); }

CGameObject* CUnitBase::GetSubPart(int slot) const {
  return slot >= 0 && slot < 4 ? subParts[slot] : nullptr;
}

int CUnitBase::AttachSubPart(CGameObject* part, int slot) { return AttachToPartSlot(subParts, this, part, slot); }

int CUnitBase::DetachSubPart(int slot) { return DetachFrom(subParts, slot); }

int CUnitBase::RemoveSubPart(CGameObject* part, int slot) { return RemoveFrom(subParts, part, slot); }

void CUnitBase::GetMountPosition(const CGameObject* part, CPosition* offset) const {
  if (!part || !model) return;
  for (int n = 0; n < 4; ++n) {
    // Equipment slot n sits at attachment point n and sub-slot n at 8 + n, so the part in sub-slot
    // 2 is placed by point 10.
    int point = equipment[n] == part ? n : subParts[n] == part ? kSubPartPoint + n : -1;
    if (point == -1) continue;
    CPosition at;
    if (ModelServices().RotateAttachPoint(model, point, 0, &at)) *offset = at;
    return;
  }
}

void CUnitBase::GetMountAngles(const CGameObject* part, uint8_t* centre, uint8_t* halfArc) const {
  if (!part) return;
  for (int n = 0; n < 4; ++n) {
    if (equipment[n] == part) {
      if (model) ModelServices().GetMountAngles(model, n, centre, halfArc);
      return;
    }
  }
  for (CGameObject* sub : subParts) {
    if (sub == part) {
      *centre = 0;
      *halfArc = 128;
      return;
    }
  }
}

int CUnitBase::FindEquipmentSlot(const CGameObject* object) const {
  if (!object) return -1;
  for (int n = 0; n < 4; ++n) {
    if (!equipment[n]) continue;
    if (equipment[n] == object) return 2 * n;
    // The part mounted on the item of slot 2 gives 2 * 2 + 1 = 5; ForwardToEquipment splits 5 back
    // into slot 5 / 2 = 2 and, by the odd bit, the item's slot 0.
    if (equipment[n]->GetEquipment(0) == object) return 2 * n + 1;
  }
  return -1;
}

void CUnitBase::ForwardToEquipment(int slotCode, CGameObject* a, CGameObject* b) {
  if (slotCode < 0 || slotCode > 7) return;
  CGameObject* part = equipment[slotCode / 2];
  if (part && (slotCode & 1)) part = part->GetEquipment(0);
  if (part) part->TargetChanged(a, b);
}

namespace {

// Visits the weapons in their numbering: each slot's item, then the item in its slot 0, when
// they are weapons. The visit answers true to stop; true when it stopped.
template <class Visit>
bool WalkWeapons(const CGameObject& unit, Visit visit) {
  // Numbers count weapons, not slots, so they have no gaps and can shift when equipment changes.
  // If slot 0 holds a non-weapon carrying a weapon and slot 1 a weapon carrying another, the three
  // are 0, 1 and 2.
  int index = 0;
  for (int slot = 0; slot < 4; ++slot) {
    CGameObject* item = unit.GetEquipment(slot);
    if (!item) continue;
    if (IsWeapon(item) && visit(item, index++)) return true;
    CGameObject* child = item->GetEquipment(0);
    if (IsWeapon(child) && visit(child, index++)) return true;
  }
  return false;
}

// Visits weapon `selector`, or every weapon for a negative selector.
template <class Visit>
void ForSelectedWeapons(const CGameObject& unit, int selector, Visit visit) {
  if (selector >= 0) {
    if (CGameObject* weapon = GetWeapon(&unit, selector)) visit(weapon);
    return;
  }
  WalkWeapons(unit, [&](CGameObject* weapon, int) {
    visit(weapon);
    return false;
  });
}

int HasCapability(const CGameObject& unit, int selector, uint8_t bit) {
  uint8_t (*capabilities)(const CGameObject*) = UnitHooks().weaponCapabilities;
  if (!capabilities) return 0;
  auto has = [&](const CGameObject* weapon) { return (capabilities(weapon) & bit) != 0; };
  if (selector >= 0) {
    CGameObject* weapon = GetWeapon(&unit, selector);
    return weapon && has(weapon) ? 1 : 0;
  }
  // For a negative selector one capable weapon is enough, and the walk stops at it. Flags 0x82
  // satisfy both the air and the ground query.
  return WalkWeapons(unit, [&](CGameObject* weapon, int) { return has(weapon); }) ? 1 : 0;
}

}  // namespace

// The caller's array needs room for eight, since each of the four slots can give two weapons. The
// pointers carry no new reference.
int CUnitBase::CollectWeapons(CGameObject* weapons[8]) const {
  int count = 0;
  WalkWeapons(*this, [&](CGameObject* weapon, int) {
    weapons[count++] = weapon;
    return false;
  });
  for (int i = count; i < 8; ++i) weapons[i] = nullptr;
  return count;
}

CGameObject* GetWeapon(const CGameObject* unit, int n) {
  CGameObject* found = nullptr;
  if (!unit || n < 0) return nullptr;
  WalkWeapons(*unit, [&](CGameObject* weapon, int index) {
    if (index == n) found = weapon;
    return found != nullptr;
  });
  return found;
}

int GetWeaponIndex(const CGameObject* unit, const CGameObject* weapon) {
  int found = 0;
  if (!unit || !weapon) return 0;
  WalkWeapons(*unit, [&](CGameObject* candidate, int index) {
    if (candidate == weapon) found = index;
    return candidate == weapon;
  });
  return found;
}

int CUnitBase::CountWeapons() const {
  int count = 0;
  WalkWeapons(*this, [&](CGameObject*, int) {
    ++count;
    return false;
  });
  return count;
}

void CUnitBase::SetWeaponsTarget(int selector, CGameObject* object, int mode) {
  auto set = UnitHooks().setWeaponTargetObject;
  // A null object is refused only for a single weapon; with a negative selector it is passed on to
  // the hook for each weapon.
  if (!set || (selector >= 0 && !object)) return;
  ForSelectedWeapons(*this, selector, [&](CGameObject* weapon) { set(weapon, object, mode, selector); });
}

void CUnitBase::SetWeaponsTargetPoint(int selector, int cellX, int cellY, int level, int mode) {
  auto set = UnitHooks().setWeaponTargetPoint;
  if (!set || !IsInsideWorld(cellX, cellY, level)) return;
  ForSelectedWeapons(*this, selector,
                     [&](CGameObject* weapon) { set(weapon, cellX, cellY, level, mode, selector); });
}

void CUnitBase::SetWeaponsFireMode(int selector, int mode) {
  auto set = UnitHooks().setWeaponFireMode;
  if (!set || (mode != 0 && mode != 1)) return;
  ForSelectedWeapons(*this, selector, [&](CGameObject* weapon) { set(weapon, mode); });
}

void CUnitBase::ClearWeaponsTarget(int selector) {
  auto clear = UnitHooks().clearWeaponTarget;
  if (!clear) return;
  ForSelectedWeapons(*this, selector, [&](CGameObject* weapon) { clear(weapon); });
}

int CUnitBase::CanWeaponHitAir(int selector) const { return HasCapability(*this, selector, kWeaponHitsAir); }

int CUnitBase::CanWeaponHitGround(int selector) const {
  return HasCapability(*this, selector, kWeaponHitsGround);
}

void CUnitBase::RemoveMuzzleEffects() {
  CGameObject* weapons[8];
  int count = CollectWeapons(weapons);
  for (int i = 0; i < count; ++i) {
    for (int n = 0; n < 4; ++n) {
      CGameObject* sub = weapons[i]->GetSubPart(n);
      if (sub && IsKindOf(sub->GetClassId(), kClassIdExplosion)) weapons[i]->DetachSubPart(n);
    }
  }
}

int CUnitBase::HasReloadingWeapon() const {
  CGameObject* weapons[8];
  int count = CollectWeapons(weapons);
  for (int i = 0; i < count; ++i) {
    if ((WeaponFlags(weapons[i]) & kWeaponSupplied) && weapons[i]->GetRounds() != FullLoad(weapons[i]))
      return 1;
  }
  return 0;
}

namespace {

int SumRates(const CUnitBase& unit, int (*rate)(const CGameObject*)) {
  CGameObject* weapons[8];
  int count = unit.CollectWeapons(weapons);
  // Here -1 means no rate yet, so it is replaced and not added to: rates -1, 5 and 3 give 8. A
  // null hook, or weapons that all answer -1, leave it at -1.
  int sum = -1;
  for (int i = 0; i < count && rate; ++i) {
    int value = rate(weapons[i]);
    if (value == -1) continue;
    sum = sum == -1 ? value : sum + value;
  }
  return sum;
}

}  // namespace

int CUnitBase::SumDamageRateA() const { return SumRates(*this, UnitHooks().damageRateA); }
int CUnitBase::SumDamageRateB() const { return SumRates(*this, UnitHooks().damageRateB); }

int CUnitBase::TopUpWeapons(int filter) {
  CGameObject* weapons[8];
  int count = CollectWeapons(weapons);
  int given = 0;
  for (int i = 0; i < count; ++i) {
    CGameObject* weapon = weapons[i];
    bool supplied = (WeaponFlags(weapon) & kWeaponSupplied) != 0;
    if ((filter == 1 && !supplied) || (filter == 2 && supplied)) continue;
    // The type stays -1, and the weapon is skipped, without a player, the hook or a weapon record.
    int32_t ammunition = -1;
    if (player && UnitHooks().sideAmmunitionType && weapon->record)
      ammunition =
          UnitHooks().sideAmmunitionType(player, weapon->record->GetHandleCell(kCellWeaponAmmunition));
    int missing = FullLoad(weapon) - weapon->GetRounds();
    if (ammunition == -1 || missing == 0) continue;
    if (UnitHooks().loadAmmunition) UnitHooks().loadAmmunition(weapon, ammunition, missing);
    given = 1;
  }
  return given;
}

int CUnitBase::RegenerateAmmo() { return TopUpWeapons(0); }
int CUnitBase::ReloadWeapons() { return TopUpWeapons(1); }
int CUnitBase::UpgradeWeapons() { return TopUpWeapons(2); }

namespace {

// A new part of the type, or null when it cannot be made.
CGameObject* NewPart(int32_t type) { return CreateObjectOfType(type, nullptr, 0); }

}  // namespace

void CUnitBase::ReplaceEquipment(int flags, int slot, int32_t typeA, int32_t typeB) {
  if (!player || slot < 0 || slot > 3 || !record || record->GetCell(eCellEquipmentSlot0 + slot) == 0) return;
  CGameObject* current = equipment[slot];
  // Bit 0 selects the slot's own part and bit 1 the part mounted on it. With neither set the slot
  // is just emptied.
  switch (flags & 3) {
    case 3: {
      if (current) RemoveEquipment(current, slot);
      CGameObject* a = NewPart(typeA);
      if (a) {
        AttachEquipment(a, slot, 0);
        a->Init2(-1);
      }
      // The second part needs the first as its carrier, so it is not created when the first could
      // not be made.
      CGameObject* b = a ? NewPart(typeB) : nullptr;
      if (b) {
        a->AttachEquipment(b, -1, 0);
        b->Init2(-1);
      }
      // A successful attach takes its own reference, so these calls drop the ones from creation; a
      // part that could not be attached is given up here.
      ReleasePersistentRef(b);
      ReleasePersistentRef(a);
      break;
    }
    case 1: {
      CGameObject* aside = current ? current->GetEquipment(0) : nullptr;
      // This reference keeps the mounted part alive while its old carrier is removed, which may be
      // the last thing holding it.
      if (aside) aside->AddRef();
      if (current) RemoveEquipment(current, slot);
      CGameObject* a = NewPart(typeA);
      if (a) {
        AttachEquipment(a, slot, 0);
        a->Init2(-1);
      }
      // The mounted part moves over only if the flags in the new carrier's cell 19 overlap those
      // in its own cell 18; otherwise it stays unattached and the release below drops the
      // reference taken above.
      if (a && aside && a->record && aside->record &&
          FlagsOverlap(static_cast<uint32_t>(a->record->GetCell(19)),
                       static_cast<uint32_t>(aside->record->GetCell(18))) == 1)
        a->AttachEquipment(aside, -1, 0);
      ReleasePersistentRef(a);
      ReleasePersistentRef(aside);
      break;
    }
    case 2: {
      // This case keeps the slot's part and takes the new mounted part from typeA; typeB is not
      // used.
      if (!current) break;
      if (CGameObject* mounted = current->GetEquipment(0)) current->RemoveEquipment(mounted, 0);
      CGameObject* a = NewPart(typeA);
      if (a) {
        current->AttachEquipment(a, -1, 0);
        a->Init2(-1);
      }
      ReleasePersistentRef(a);
      break;
    }
    default:
      if (current) RemoveEquipment(current, slot);
      break;
  }
}
