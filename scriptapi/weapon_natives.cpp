// The weapon-carrier natives: a unit's or building's weapons by their number in its weapon list
// (a negative number, where allowed, every weapon): counts, kinds and ranges, targets and fire
// modes, hit tests, damage rates, headings relative to the mount, reloading and ammunition.
#include <cstdint>

#include "objects/weapons/weapon.h"
#include "script/native_table.h"
#include "scriptapi/native_hosts.h"
#include "scriptapi/script_natives.h"

namespace {

using Host = NativeHost;

constexpr int kFine = 256;

// Every host that walks equipment slots must be a unit base: a passive piece or a player
// object handed in is not read as one.
CUnitBase* AsCarrier(Host host) { return AsUnitBase(host); }

// Weapon n of the host's list; null for a wrong host, a negative n or n past the list.
CWeapon* WeaponOf(Host host, int32_t n) {
  CGameObject* weapon = GetWeapon(AsCarrier(host), n);
  return IsOfClass(weapon, kClassIdWeapon) ? static_cast<CWeapon*>(weapon) : nullptr;
}

// A weapon's reading of weapon n, 0 without that weapon.
template <int32_t (*kRead)(const CWeapon&)>
int32_t VT_NATIVE ReadWeapon(Host host, int32_t n) noexcept {
  CWeapon* weapon = WeaponOf(host, n);
  return weapon ? kRead(*weapon) : 0;
}

int32_t KindOf(const CWeapon& w) { return w.GetKind(); }
// Ranges in squares, shifted as the signed values they are.
int32_t MaxRangeOf(const CWeapon& w) { return w.GetMaxRange() >> 8; }
int32_t MinRangeOf(const CWeapon& w) { return w.GetMinRange() >> 8; }
int32_t SearchRangeOf(const CWeapon& w) { return w.GetSearchRange() * 4; }
int32_t FixedMountOf(const CWeapon& w) { return w.fullCircle ? 1 : 0; }

int32_t VT_NATIVE GetWeaponCount(Host host) noexcept {
  CUnitBase* carrier = AsCarrier(host);
  return carrier ? carrier->CountWeapons() : 0;
}

void VT_NATIVE SetWeaponTarget(Host host, int32_t n, Host object, int32_t mode) noexcept {
  if (CUnitBase* carrier = AsCarrier(host)) carrier->SetWeaponsTarget(n, AsMapObject(object), mode);
}

void VT_NATIVE SetWeaponTargetPoint(Host host, int32_t n, int32_t x, int32_t y, int32_t level,
                                    int32_t mode) noexcept {
  if (CUnitBase* carrier = AsCarrier(host)) carrier->SetWeaponsTargetPoint(n, x, y, level, mode);
}

int32_t VT_NATIVE CanWeaponHitObject(Host host, int32_t n, Host object) noexcept {
  CWeapon* weapon = WeaponOf(host, n);
  CMapObject* target = AsMapObject(object);
  return weapon && target ? weapon->CanHitObject(target) & 0xFF : 0;
}

int32_t VT_NATIVE CanWeaponHitPoint(Host host, int32_t n, int32_t x, int32_t y, int32_t level) noexcept {
  CWeapon* weapon = WeaponOf(host, n);
  if (!weapon || !AsCarrier(host)->IsInsideWorld(x, y, level)) return 0;
  return weapon->CanHitPoint(x, y, level) & 0xFF;
}

void VT_NATIVE SetWeaponFireMode(Host host, int32_t n, int32_t mode) noexcept {
  if (CUnitBase* carrier = AsCarrier(host)) carrier->SetWeaponsFireMode(n, mode);
}

void VT_NATIVE ClearWeaponTarget(Host host, int32_t n) noexcept {
  if (CUnitBase* carrier = AsCarrier(host)) carrier->ClearWeaponsTarget(n);
}

int32_t VT_NATIVE CanWeaponHitAir(Host host, int32_t n) noexcept {
  CUnit* unit = AsUnit(host);
  return unit ? unit->CanWeaponHitAir(n) : 0;
}

int32_t VT_NATIVE CanWeaponHitGround(Host host, int32_t n) noexcept {
  CUnit* unit = AsUnit(host);
  return unit ? unit->CanWeaponHitGround(n) : 0;
}

// A negative n sums the weapons that report a rate (-1 when none); a negative answer gives 0.
template <bool kRateA>
int32_t VT_NATIVE GetWeaponDamageRate(Host host, int32_t n) noexcept {
  CUnit* unit = AsUnit(host);
  if (!unit) return 0;
  int32_t rate = 0;
  if (n < 0) {
    rate = kRateA ? unit->SumDamageRateA() : unit->SumDamageRateB();
  } else if (CWeapon* weapon = WeaponOf(host, n)) {
    rate = kRateA ? weapon->GetDamageRateA() : weapon->GetDamageRateB();
  }
  return rate < 0 ? 0 : rate;
}

int32_t VT_NATIVE GetWeaponHeadingToObject(Host host, int32_t n, Host object) noexcept {
  CWeapon* weapon = WeaponOf(host, n);
  CMapObject* target = AsMapObject(object);
  return weapon && target ? weapon->GetSectorOfObject(target) : 0;
}

// Toward the cell's corner.
int32_t VT_NATIVE GetWeaponHeadingToPoint(Host host, int32_t n, int32_t x, int32_t y,
                                          int32_t level) noexcept {
  CWeapon* weapon = WeaponOf(host, n);
  if (!weapon || !AsCarrier(host)->IsInsideWorld(x, y, level)) return 0;
  uint32_t corner = static_cast<uint32_t>(y * kFine) << 16 | static_cast<uint32_t>(x * kFine);
  return weapon->GetSectorOfPoint(corner);
}

int32_t VT_NATIVE HasReloadingWeapon(Host host) noexcept {
  CUnitBase* carrier = AsCarrier(host);
  return carrier ? carrier->HasReloadingWeapon() : 0;
}

int32_t VT_NATIVE GetAmmoTotal(Host host) noexcept {
  CUnitBase* carrier = AsCarrier(host);
  return carrier ? carrier->GetRounds() & 0xFFFF : 0;
}

}  // namespace

void BindWeaponNatives() {
  BindNative<112>(GetAmmoTotal);
  BindNative<113>(HasReloadingWeapon);
  BindNative<114>(ReadWeapon<FixedMountOf>);
  BindNative<115>(GetWeaponHeadingToPoint);
  BindNative<116>(GetWeaponHeadingToObject);
  BindNative<117>(GetWeaponDamageRate<false>);
  BindNative<118>(GetWeaponDamageRate<true>);
  BindNative<119>(CanWeaponHitGround);
  BindNative<120>(CanWeaponHitAir);
  BindNative<121>(ClearWeaponTarget);
  BindNative<122>(SetWeaponFireMode);
  BindNative<123>(CanWeaponHitPoint);
  BindNative<124>(CanWeaponHitObject);
  BindNative<125>(SetWeaponTargetPoint);
  BindNative<126>(SetWeaponTarget);
  BindNative<127>(ReadWeapon<SearchRangeOf>);
  BindNative<128>(ReadWeapon<MinRangeOf>);
  BindNative<129>(ReadWeapon<MaxRangeOf>);
  BindNative<130>(ReadWeapon<KindOf>);
  BindNative<131>(GetWeaponCount);
}
