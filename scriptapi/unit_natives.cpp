// The unit-class natives for a unit's state (hit points, ammunition, damage, removal, colour,
// world), its recorded orders, its script, trains and the arcade power-ups (877 to 900).
#include <cstdint>

#include "objects/movable.h"
#include "script/script_program.h"
#include "scriptapi/script_natives.h"
#include "scriptapi/unit_hosts.h"
#include "world/class_registry.h"
#include "world/map_object.h"
#include "world/object_hooks.h"
#include "world/order.h"
#include "world/player_group.h"
#include "world/unit_base.h"
#include "world/world_slots.h"

namespace {

constexpr uint32_t kArmourIgnored = 1;
constexpr int32_t kLargestDamage = 0x7FFFFFFF;

// Train car states.
enum : int { eTrainFollowing = 1, eTrainRunning = 2, eTrainBraking = 3, eTrainGone = 4, eTrainDerailed = 5 };

bool IsMapObject(const CGameObject* host) { return IsKindOf(host->GetClassId(), kClassIdMapObject); }

CGameObject* AsTrainHost(CGameObject* host) {
  if (!host || !(host->GetFlags() & kObjectAlive) || !IsKindOf(host->GetClassId(), kClassIdTrain)) return nullptr;
  return host;
}

int TrainState(CGameObject* train) {
  auto state = ObjectHooks().trainState;
  return state ? state(train) : 0;
}

// Hit points and ammunition: any host but null, and only a map object (a unit base for the
// ammunition) has any.

int32_t VT_NATIVE GetHP(CGameObject* host) noexcept {
  if (!host) return ScriptError("GetHP", host), 0;
  return IsMapObject(host) ? host->GetHP() : 0;
}

int32_t VT_NATIVE GetMaxHP(CGameObject* host) noexcept {
  if (!host) return ScriptError("GetMaxHP", host), 0;
  return IsMapObject(host) ? host->GetMaxHP() : 0;
}

int32_t VT_NATIVE GetAmmo(CGameObject* host) noexcept {
  if (!host) return ScriptError("GetAmmo", host), 0;
  CUnitBase* unit = AsUnitBaseHost(host);
  return unit ? unit->GetRounds() : 0;
}

int32_t VT_NATIVE GetMaxAmmo(CGameObject* host) noexcept {
  if (!host) return ScriptError("GetMaxAmmo", host), 0;
  CUnitBase* unit = AsUnitBaseHost(host);
  return unit ? unit->GetMaxRounds() : 0;
}

void VT_NATIVE RegenerateHP(CGameObject* host) noexcept {
  CUnitBase* unit = AsUnitBaseHost(host);
  if (!unit) {
    ScriptError("RegenerateHP", host);
    return;
  }
  unit->RestoreHP();
}

void VT_NATIVE RegenerateAmmo(CGameObject* host) noexcept {
  CUnitBase* unit = AsUnitBaseHost(host);
  if (!unit) {
    ScriptError("RegenerateAmmo", host);
    return;
  }
  unit->RegenerateAmmo();
}

// Damage at the object's own position with no attacker, armour ignored.

void TakeOwnDamage(CMapObject& object, int32_t damage) {
  object.TakeDamage(object.GetPosition(), 0, damage, 0, kArmourIgnored);
}

void VT_NATIVE KillUnit(CGameObject* host) noexcept {
  CMapObject* object = AsFlaggedHost(host);
  if (!object) {
    ScriptError("KillUnit", host);
    return;
  }
  TakeOwnDamage(*object, object->GetHP());
}

void VT_NATIVE DamageUnit(CGameObject* host, int32_t percent) noexcept {
  CMapObject* object = AsFlaggedHost(host);
  if (!object) {
    ScriptError("DamageUnit", host);
    return;
  }
  // Worked out wide and kept to 0 and up: a negative share would raise the 16-bit hit points
  // past their maximum and wrap them.
  int64_t damage = static_cast<int64_t>(object->GetHP()) * percent / 100;
  TakeOwnDamage(*object, static_cast<int32_t>(damage < 0 ? 0 : damage > kLargestDamage ? kLargestDamage : damage));
}

void VT_NATIVE RemoveUnit(CGameObject* host) noexcept {
  CMapObject* object = AsFlaggedHost(host);
  if (!object) {
    ScriptError("RemoveUnit", host);
    return;
  }
  if (CUnitBase* unit = AsUnitBaseHost(host)) unit->NotifyEquipment();
  object->RemoveFromWorld(0);
}

// The arcade power-ups, without their announcement; any other host is left alone.

CUnitBase* AsArcadeHost(CGameObject* host) {
  return host && IsKindOf(host->GetClassId(), kClassIdArcadeUnit) ? dynamic_cast<CUnitBase*>(host) : nullptr;
}

void VT_NATIVE ArcadeUnitCommandA(CGameObject* host, int32_t ticks) noexcept {
  if (CUnitBase* unit = AsArcadeHost(host)) unit->StartInvisibility(ticks, 0);
}

void VT_NATIVE ArcadeUnitCommandB(CGameObject* host, int32_t ticks) noexcept {
  if (CUnitBase* unit = AsArcadeHost(host)) unit->StartInvulnerability(ticks, 0);
}

// World slot n holds the unit's world; -1: no slot does.
int32_t VT_NATIVE IsInWorld(CGameObject* host, int32_t n) noexcept {
  if (!host) return ScriptError("IsInWorld", host), 0;
  CUnitBase* unit = AsUnitBaseHost(host);
  CPlayerGroup* owner = unit ? unit->GetPlayer() : nullptr;
  if (!owner) return 0;
  return FindWorldSlot(owner->GetWorld()) == n ? 1 : 0;
}

void VT_NATIVE Repaint(CGameObject* host, CPlayerGroup* player) noexcept {
  CUnitBase* unit = AsUnitBaseHost(host);
  if (!unit || !player) {
    ScriptErrorPtr("Repaint", host, player);
    return;
  }
  unit->Repaint(static_cast<uint8_t>(player->GetPlayerNumber()));
}

// Nothing is reported: an unknown path, a script that does not fit and a host that is not a
// unit all leave the unit as it is.
void VT_NATIVE SetScript(CGameObject* host, const char* path) noexcept {
  if (!host || !IsKindOf(host->GetClassId(), kClassIdUnit)) return;
  if (auto* movable = dynamic_cast<CMovable*>(host)) movable->SetScript(ResolveScriptIdentity(path));
}

// Trains.

int32_t VT_NATIVE StartTrain(CGameObject* host, int32_t destX, int32_t destY, int32_t mode, int32_t delay) noexcept {
  CGameObject* train = AsTrainHost(host);
  if (!train) return ScriptError("StartTrain", host), 0;
  auto start = ObjectHooks().startTrain;
  return start ? start(train, destX, destY, mode, delay) : 0;
}

int32_t VT_NATIVE StopMoving(CGameObject* host) noexcept {
  CGameObject* train = AsTrainHost(host);
  if (!train) return ScriptError("StopMoving", host), 0;
  auto stop = ObjectHooks().stopTrain;
  return stop ? stop(train) : 0;
}

int32_t VT_NATIVE IsTrainMoving(CGameObject* host) noexcept {
  CGameObject* train = AsTrainHost(host);
  if (!train) return ScriptError("IsTrainMoving", host), 0;
  int state = TrainState(train);
  return state == eTrainFollowing || state == eTrainRunning || state == eTrainBraking || state == eTrainDerailed;
}

// Refuses without a line.
int32_t VT_NATIVE IsTrainGone(CGameObject* host) noexcept {
  CGameObject* train = AsTrainHost(host);
  return train && TrainState(train) == eTrainGone ? 1 : 0;
}

}  // namespace

void BindUnitNatives() {
  BindNative<877>(IsTrainGone);
  BindNative<878>(IsTrainMoving);
  BindNative<879>(StopMoving);
  BindNative<880>(StartTrain);
  BindNative<881>(SetScript);
  BindNative<882>(PostCodeNative<882, eOrderExecuteRecord>);
  BindNative<883>(PostCodeNative<883, eOrderRepeatRecordExecution>);
  BindNative<884>(PostCodeNative<884, eOrderEndQuickRecord>);
  BindNative<885>(PostCodeNative<885, eOrderBeginQuickRecord>);
  BindNative<886>(PostCodeNative<886, eOrderEndRecord>);
  BindNative<887>(PostCodeNative<887, eOrderBeginRecord>);
  BindNative<888>(Repaint);
  BindNative<889>(IsInWorld);
  BindNative<890>(ArcadeUnitCommandB);
  BindNative<891>(ArcadeUnitCommandA);
  BindNative<892>(DamageUnit);
  BindNative<893>(RemoveUnit);
  BindNative<894>(KillUnit);
  BindNative<895>(RegenerateAmmo);
  BindNative<896>(GetMaxAmmo);
  BindNative<897>(GetAmmo);
  BindNative<898>(RegenerateHP);
  BindNative<899>(GetMaxHP);
  BindNative<900>(GetHP);
}
