// The unit base's equipment slots and sub-slots, their mounts, the walk over its weapons and
// the weapons' ammunition top-ups.
#include "world/class_registry.h"
#include "world/object_creation.h"
#include "world/object_services.h"
#include "world/param_records.h"
#include "world/research_state.h"
#include "world/unit_base.h"
#include "world/unit_hooks.h"

namespace {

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
      if (!equipment[n] && record && record->GetCell(eCellEquipmentSlot0 + n) != 0) slot = n;
    }
    if (slot == -1) return 0;
  }
  if (slot < 0 || slot > 3) return 0;
  if (equipment[slot]) {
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
  if (slot) slot->parent = nullptr;
  ReleasePart(slot);
}

int CUnitBase::DetachFrom(CGameObject* (&slots)[4], int slot) {
  if (slot == -1) {
    for (CGameObject*& part : slots) UnlinkPart(part);
  } else if (slot >= 0 && slot < 4) {
    UnlinkPart(slots[slot]);
  }
  return 1;
}

int CUnitBase::RemoveFrom(CGameObject* (&slots)[4], CGameObject* part, int slot) {
  if (!part) return 0;
  if (slot == -1) {
    for (int n = 0; n < 4 && slot == -1; ++n) {
      if (slots[n] == part) slot = n;
    }
    if (slot == -1) return 0;
  }
  if (slot < 0 || slot > 3 || slots[slot] != part) return 0;
  UnlinkPart(slots[slot]);
  return 1;
}

int CUnitBase::DetachEquipment(int slot) { return DetachFrom(equipment, slot); }

int CUnitBase::RemoveEquipment(CGameObject* part, int slot) { return RemoveFrom(equipment, part, slot); }

CGameObject* CUnitBase::GetSubPart(int slot) const {
  return slot >= 0 && slot < 4 ? subParts[slot] : nullptr;
}

int CUnitBase::AttachSubPart(CGameObject* part, int slot) {
  if (!part) return 0;
  if (slot == -1) {
    for (int n = 0; n < 4 && slot == -1; ++n) {
      if (!subParts[n]) slot = n;
    }
    if (slot == -1) return 0;
  }
  if (slot < 0 || slot > 3 || subParts[slot]) return 0;
  part->AddRef();
  subParts[slot] = part;
  if (!part->parent) part->parent = this;
  return 1;
}

int CUnitBase::DetachSubPart(int slot) { return DetachFrom(subParts, slot); }

int CUnitBase::RemoveSubPart(CGameObject* part, int slot) { return RemoveFrom(subParts, part, slot); }

void CUnitBase::GetMountPosition(const CGameObject* part, CPosition* offset) const {
  if (!part || !model) return;
  for (int n = 0; n < 4; ++n) {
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

int CUnitBase::CollectWeapons(CGameObject* weapons[8]) const {
  int count = 0;
  for (CGameObject* part : equipment) {
    if (!part) continue;
    if (IsWeapon(part)) weapons[count++] = part;
    CGameObject* mounted = part->GetEquipment(0);
    if (IsWeapon(mounted)) weapons[count++] = mounted;
  }
  for (int i = count; i < 8; ++i) weapons[i] = nullptr;
  return count;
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
  switch (flags & 3) {
    case 3: {
      if (current) RemoveEquipment(current, slot);
      CGameObject* a = NewPart(typeA);
      if (a) {
        AttachEquipment(a, slot, 0);
        a->Init2(-1);
      }
      CGameObject* b = a ? NewPart(typeB) : nullptr;
      if (b) {
        a->AttachEquipment(b, -1, 0);
        b->Init2(-1);
      }
      ReleasePersistentRef(b);
      ReleasePersistentRef(a);
      break;
    }
    case 1: {
      CGameObject* aside = current ? current->GetEquipment(0) : nullptr;
      if (aside) aside->AddRef();
      if (current) RemoveEquipment(current, slot);
      CGameObject* a = NewPart(typeA);
      if (a) {
        AttachEquipment(a, slot, 0);
        a->Init2(-1);
      }
      if (a && aside && a->record && aside->record &&
          FlagsOverlap(static_cast<uint32_t>(a->record->GetCell(19)),
                       static_cast<uint32_t>(aside->record->GetCell(18))) == 1)
        a->AttachEquipment(aside, -1, 0);
      ReleasePersistentRef(a);
      ReleasePersistentRef(aside);
      break;
    }
    case 2: {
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
