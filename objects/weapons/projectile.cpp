// The projectile: set-up, launching and aiming, the endings of a flight (direct hits, impact
// explosions, blast waves) and the stored form.
#include "objects/weapons/projectile.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "core/math_tables.h"
#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "objects/angles.h"
#include "objects/effects/attached_effect.h"
#include "objects/effects/explosion.h"
#include "world/area_effect.h"
#include "world/class_registry.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/object_hooks.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/param_records.h"
#include "world/unit_base.h"
#include "world/unit_hooks.h"
#include "world/world.h"

namespace {

// An impact this far below the ground or more keeps its height; closer it stands 12 above.
constexpr int kBuriedImpact = 381;
constexpr int kImpactLift = 12;
constexpr int kAirBurstHeight = 32;
// Records 0 to 4 of an impact type: ground, water, air, object, fixed to the object hit.
enum : int { eVariantGround, eVariantWater, eVariantAir, eVariantObject, eVariantFixed };
// Attach point looked up on the struck object's model. When the model has it, the fixed explosion
// faces from there toward the impact.
constexpr int kImpactAnchor = 45;

bool IsWaterKind(int kind) { return kind >= 8 && kind <= 10; }

// A z word packs two things: the top three bits hold the level, the low 13 the height within it.
// 0x2064 is level 1, height 100.
int LowZ(uint16_t z) { return z & 0x1FFF; }

// Ground of the point for impacts: the terrain or the liquid over it on the surface, 2048 below.
int ImpactGround(const CPosition& point) {
  // A cell is 256 units wide, so the high byte of a coordinate is its cell.
  int cellX = point.x >> 8, cellY = point.y >> 8;
  if ((point.z >> 13) != 0 || !IsGridCell(cellX, cellY)) return kGroundHeight;
  return GroundOrLiquidAt(cellX, cellY);
}

// Heading 0 moves toward smaller y, which is why the cosine is subtracted. The casts wrap a
// coordinate at 16 bits.
CPosition MovedAlong(CPosition point, uint8_t heading, int distance) {
  point.x = static_cast<uint16_t>(point.x + Nearest(SinTable[heading] * distance));
  point.y = static_cast<uint16_t>(point.y - Nearest(CosTable[heading] * distance));
  return point;
}

// Descending order keeps the nearest target at the end of the list, where FlyBlastWave can take it
// off without moving the others.
bool FartherFirst(const CBlastTarget& a, const CBlastTarget& b) { return a.distance > b.distance; }

}  // namespace

void CBlastTarget::Load(CStream& stream) {
  ReadObjectRef(stream, object);
  stream.ReadDword(distance);
}

void CBlastTarget::Save(CStream& stream) const {
  WriteObjectRef(stream, object);
  stream.WriteDword(static_cast<uint32_t>(distance));
}

CProjectile::CProjectile() : targets(FartherFirst) {}

CProjectile::~CProjectile() {
  ReleasePersistentRef(trailEffect);
  ReleasePersistentRef(owner);
  ReleasePersistentRef(target);
  ReleaseTargets();
}

// A projectile without a record reads every cell as 0.
int32_t CProjectile::Cell(int index) const { return record ? record->GetCell(index) : 0; }

int CProjectile::GetFlightKind() const { return Cell(eCellFlightKind); }

// Compares the stored pointer with the player table and never follows it, so a player who has left
// the game yields null. The pointer is not counted.
CPlayer* CProjectile::OwnerPlayer() const {
  if (!ownerPlayer) return nullptr;
  for (CPlayer* player : PlayerTable.players) {
    if (player == ownerPlayer) return player;
  }
  return nullptr;  // removed since it fired
}

void CProjectile::ReleaseTargets() {
  for (int i = 0; i < targets.GetSize(); ++i) ReleasePersistentRef(targets[i].object);
  targets.RemoveAll();
}

// Copies flight kind and sub-kind from the record because the flight may change them later, and
// Launch and the aiming methods branch on these copies. Init must therefore run before any of
// them.
int CProjectile::Init(int32_t type) {
  if (!CTransient::Init(type)) return 0;
  fuel = 128;
  aimPoint = CPosition();
  ReleasePersistentRef(target);
  target = nullptr;
  flightKind = Cell(eCellFlightKind);
  subKind = Cell(eCellSubKind);
  SetFlightKind();
  // Works out to 8.16 form: speed 64 gives 256 >> 5 = 8, shifted to 16.0 heading units. Speeds
  // below 8 shift down to 0 and get the minimum of 1.0 instead.
  uint32_t rate = (static_cast<uint32_t>(Cell(eCellSpeed) * 4) >> 5) << 17;
  turnRate = pitchLimit = rate ? static_cast<int32_t>(rate) : 0x10000;
  finalAimPending = 1;
  needsTest = 1;
  SetSoundEvents(0x10);
  if (flightKind == eFlightBeam) TriggerSoundEvent(1);
  CPosition tail;
  hasTail = model && ModelServices().RotateAttachPointQuarter(model, kEffectPoint, 0, &tail) ? 1 : 0;
  // Position fields are unsigned 16-bit, so the cast restores the sign of a point on the negative
  // side: 0xFFF0 becomes -16.
  tailOffset = hasTail ? static_cast<int16_t>(tail.y) : 0;
  return 1;
}

// Adds the launcher's bonuses to the record's values and turns range and speed into a lifetime. It
// sets no course; RetargetPoint, SetTargetObject or LaunchAt supplies the aim.
void CProjectile::Launch(int damageA, int damageB, int rangeC, CGameObject* launcher, uint8_t slot, uint8_t repeat) {
  repeatHit = repeat;
  // Counted before the old owner is released, so launching again for the same owner cannot drop
  // its last reference.
  if (launcher) launcher->AddRef();
  ReleasePersistentRef(owner);
  owner = launcher;
  weaponSlot = slot;
  damage1 = damageA + Cell(eCellDamage1);
  damage2 = damageB + Cell(eCellDamage2);
  range = rangeC + Cell(eCellRange);
  if (flightKind == eFlightToPoint || flightKind == eFlightTracking || flightKind == eFlightFlare ||
      flightKind == eFlightLob)
    range += range / 2;
  uint32_t speed = static_cast<uint32_t>(Cell(eCellSpeed));
  // A beam lives for the record's ticks and splits its damage into one step per four of them: 40
  // ticks and damage 100 give 10 steps of 10. With 4 ticks or fewer, one step carries everything.
  if (flightKind == eFlightBeam) {
    int ticks = Cell(eCellLifetime);
    SetLifetime(ticks);
    beamStep1 = ticks > 4 ? damage1 / (ticks / 4) : damage1;
    beamStep2 = ticks > 4 ? damage2 / (ticks / 4) : damage2;
    beamDealt1 = beamDealt2 = 0;
    beamCountdown = 0;
  } else if (speed == 0) {
    // Standing shots get one tick, which also keeps the divisions below from dividing by zero.
    SetLifetime(1);
  } else if (flightKind == eFlightPopUp) {
    range += 32;
    SetLifetime(static_cast<int32_t>(static_cast<uint32_t>(range << 8) / speed));
  } else {
    // Range counts cells of 256 units, and a third is added as slack: range 12 is 3072 + 1024 =
    // 4096 units, or 64 ticks at speed 64.
    int32_t reach = range * 256;
    SetLifetime(static_cast<int32_t>(static_cast<uint32_t>(reach + reach / 3) / speed));
  }
}

// Gives up any target object and sets the flight up toward a fixed point. Instant shots explode
// where they stand and leave the world at once; kinds without a case just remember the point.
int CProjectile::RetargetPoint(const CPosition& point) {
  aimPoint = point;
  ReleasePersistentRef(target);
  target = nullptr;
  switch (flightKind) {
    case eFlightInstant:
      lifetime = -1;
      Detonate(nullptr, GetPosition(), 0);
      RemoveFromWorld(0);
      break;
    case 2: AimStraight(); break;
    case eFlightToPoint:
    case eFlightTracking:
      // Guided kinds have nothing to follow now, so they become sub-kind 1. The routine is chosen
      // again after that change and before the aiming.
      subKind = 1;
      SetFlightKind();
      AimToPoint();
      break;
    case eFlightPopUp: AimPopUp(); break;
    case eFlightFlare: AimFlare(); break;
    case eFlightLob: AimLob(); break;
    case eFlightBeam:
      phase = 1;
      Detonate(nullptr, GetPosition(), 0);
      break;
    case 10: AimBullet(); break;
    default: break;
  }
  return 1;
}

// Aims at one part of an object, which must not be null. Instant shots strike at once, homing
// kinds keep a counted reference and a countdown to the next aim, flares divert a missile, and the
// rest fly to the aim point as it is now.
int CProjectile::SetTargetObject(CGameObject* object, uint8_t part) {
  targetPart = part;
  CPosition point;
  object->GetAimPointByIndex(part, &point);
  auto hold = [&] {
    // The new reference is taken before the old one goes, so aiming at the same object again
    // cannot free it.
    object->AddRef();
    ReleasePersistentRef(target);
    target = object;
  };
  if (flightKind == eFlightInstant) {
    aimPoint = point;
    StrikeObject(object, aimPoint);
  } else if (flightKind == eFlightToPoint && subKind != 1) {
    hold();
    aimPoint = point;
    // Higher sub-kinds up to 3 re-aim more often than sub-kind 2: 8 for sub-kind 2, 4 for sub-kind
    // 3, 1 for the others.
    reaimCountdown = subKind == 2 ? 8 : subKind == 3 ? 4 : 1;
    AimHoming();
  } else if (flightKind == eFlightTracking) {
    hold();
    aimPoint = point;
    AimHoming();
    uint32_t speed = static_cast<uint32_t>(Cell(eCellSpeed));
    // The time to cross one cell: speed 64 gives 4, and speeds above 256 give 0.
    reaimCountdown = speed ? static_cast<int32_t>(256u / speed) : 0;
  } else if (flightKind == eFlightFlare) {
    AimFlare();
    if (auto* missile = dynamic_cast<CProjectile*>(object)) {
      // The missile is about to store this flare as its target, and that pointer is counted.
      AddRef();
      ReleasePersistentRef(missile->target);
      missile->target = this;
      missile->aimPoint = GetPosition();
      missile->flightKind = eFlightDecoyed;
      // Swaps the missile's routine to match the kind just written; without this call it would go
      // on flying its old one.
      missile->SetFlightKind();
      if (missile->subKind == 1) {
        missile->subKind = 2;
        missile->reaimCountdown = 0;
      }
    }
  } else {
    RetargetPoint(point);
    // Must follow RetargetPoint, which clears the target.
    hold();
  }
  int offer = Cell(eCellOfferMask) & 3;
  if (offer && flightKind != eFlightPopUp) {
    // The low two bits of the record's mask are offered to the target, and its answer is kept in
    // offerFlags unless bit 2 is set, which clears them all.
    offerFlags = object->OnIncomingProjectile(this, offer);
    if (offerFlags & 2) offerFlags = 0;
  }
  return 1;
}

// Stores target, point and phase without running any of the aiming set-ups. Phase 2 stands for a
// set pop flag, 1 for none. The object may be null.
int CProjectile::LaunchAt(CGameObject* object, const CPosition& point, uint8_t part, int popFlag) {
  targetPart = part;
  aimPoint = point;
  if (object) object->AddRef();
  ReleasePersistentRef(target);
  target = object;
  phase = popFlag ? 2 : 1;
  return 1;
}

// Makes a freshly initialised projectile into a blast without Launch, so the damages come from the
// record alone. Owner and player are cleared; a caller who wants the kills credited sets the owner
// afterwards, as the projectileBlastAt hook does.
void CProjectile::BlastAt(const CPosition& point, const CAngles& angles) {
  SetLifetime(1);
  repeatHit = 0;
  ReleasePersistentRef(owner);
  owner = nullptr;
  ownerPlayer = nullptr;
  damage1 = Cell(eCellDamage1);
  damage2 = Cell(eCellDamage2);
  SetPosition(point, angles, 1);
  StartBlast(nullptr, point);
}

int CProjectile::Tick(int step) {
  AddRef();  // a routine that ends the flight takes the projectile off the map
  if (m_routine) (this->*m_routine)();
  ReleasePersistentRef(this);
  return 1;
}

// Any hit takes the projectile out of the world without an explosion, whatever the damage. Through
// out it reports that nothing was spawned.
int CProjectile::OnHit(CGameObject* source, const CPosition& from, int pointIndex, int damage, int spare,
                       uint32_t damageFlags, int* out, int notify) {
  if (out) *out = 0;
  RemoveFromWorld(0);
  return 1;
}

uint8_t CProjectile::GetAimPoint(const CPosition& from, CPosition* out) const {
  *out = GetPosition();
  return 0;
}

void CProjectile::GetTargetPoint(uint16_t* targetX, uint16_t* targetY, uint16_t* targetZ) const {
  *targetX = aimPoint.x;
  *targetY = aimPoint.y;
  *targetZ = aimPoint.z;
}

// Every ending passes through here, so the trail is stopped here too. Clearing the pointer keeps a
// second removal or the destructor from releasing it again.
void CProjectile::RemoveFromWorld(int mode) {
  if (trailEffect) {
    trailEffect->Stop();
    ReleasePersistentRef(trailEffect);
    trailEffect = nullptr;
  }
  CTransient::RemoveFromWorld(mode);
}

// Lets go of everything held while the object itself lives on. The pointers are nulled because the
// destructor releases the same fields.
void CProjectile::ReleaseLinks(int mode) {
  ReleasePersistentRef(target);
  ReleasePersistentRef(owner);
  ReleasePersistentRef(trailEffect);
  target = owner = nullptr;
  trailEffect = nullptr;
  ownerPlayer = nullptr;
  ReleaseTargets();
  CTransient::ReleaseLinks(mode);
}

// The record decides the end of a flight that hit nothing: a blast that spreads over the following
// ticks, or a single explosion followed by removal.
void CProjectile::EndAtLifetime() {
  if (Cell(eCellBlast)) {
    StartBlast(nullptr, GetPosition());
  } else {
    ExplodeAt(GetPosition());
  }
}

int CProjectile::ExplodeAt(const CPosition& point) {
  lifetime = -1;
  Detonate(nullptr, point, 0);
  RemoveFromWorld(0);
  return 0;
}

// The caller notes the last area effect before the hit and passes it as before. A different last
// effect afterwards was left by the victim, and its source becomes the owner so that later damage
// counts for the shooter.
void CProjectile::CreditKill(CGameObject* victim, CPersistentObject* before, bool handOver) {
  auto* shooter = dynamic_cast<CUnitBase*>(owner);
  if (shooter) shooter->ScoreKill(victim);
  if (!owner || !handOver || !WorldSlots.current) return;
  CPersistentObject* after = WorldSlots.current->GetLastAreaEffect();
  if (after && after != before) {
    if (auto* effect = dynamic_cast<CAreaEffect*>(after)) effect->SetSource(owner);
  }
}

// Hits the object directly, shows the explosion and removes the projectile. If the object is no
// longer alive, no damage is dealt and the explosion is drawn as if nothing had been hit.
int CProjectile::StrikeObject(CGameObject* object, const CPosition& point) {
  // RemoveFromWorld may drop the last outside reference, so the projectile holds itself until the
  // end of the method.
  AddRef();
  auto* struck = dynamic_cast<CMapObject*>(object);
  if (!struck || !struck->IsAlive()) {
    lifetime = -1;
    struck = nullptr;
  } else {
    // The shot met something in its way. The owner's equipment in the firing slot is told of both
    // the intended target and the object struck; the default slot 255 arrives as -1.
    if (flightKind != eFlightInstant && target && target != struck && owner) {
      if (auto* shooter = dynamic_cast<CUnitBase*>(owner))
        shooter->ForwardToEquipment(static_cast<int8_t>(weaponSlot), target, struck);
    }
  }
  int spawn = 0;
  if (struck) {
    CPersistentObject* before = WorldSlots.current ? WorldSlots.current->GetLastAreaEffect() : nullptr;
    // The aimed part belongs to the intended target only; for another object -1 says that no part
    // was chosen.
    int part = struck == target ? targetPart : -1;
    if (struck->OnHit(this, point, part, damage1, damage2, static_cast<uint32_t>(Cell(eCellDamageKind)), &spawn, 1))
      CreditKill(struck, before, true);
  }
  Detonate(struck, point, spawn);
  RemoveFromWorld(0);
  ReleasePersistentRef(this);
  return 1;
}

// One damage step of a beam, which stays in the world afterwards. Only the first step notifies the
// target and shows the explosion; setting repeatHit silences the later ones. Returns 0 when the
// target is gone or is no map object.
int CProjectile::BeamStrike(int damageA, int damageB) {
  auto* struck = dynamic_cast<CMapObject*>(target);
  if (!struck) return 0;
  int spawn = 0;
  int result = struck->OnHit(this, aimPoint, targetPart, damageA, damageB,
                             static_cast<uint32_t>(Cell(eCellDamageKind)), &spawn, repeatHit ? 0 : 1);
  if (result) CreditKill(struck, nullptr, false);
  if (!repeatHit) {
    Detonate(struck, aimPoint, spawn);
    repeatHit = 1;
  }
  return result;
}

// Shows the impact and deals no damage itself. An explosion type picks one of its variants by what
// lies at the point; any other impact type becomes an area effect. A record without an impact
// shows nothing.
void CProjectile::Detonate(CGameObject* object, CPosition point, int spawnFlag) {
  int32_t impact = record ? record->GetHandleCell(eCellImpact) : -1;
  if (impact == -1) return;
  int delay = 0;
  // Instant shots have no flight time, so distance lengthens the explosion's lifetime instead:
  // 1024 units away is 4 cells, or 8 ticks.
  if (flightKind == eFlightInstant) delay = 2 * (OctagonalDistance(point.x - x, point.y - y) >> 8);
  if (repeatHit) {
    int r = EffectsGenerator.Next();
    // From -31 to 32, and the same offset goes to both axes, so the impacts scatter along a
    // diagonal.
    int scatter = (r & 63) - 31;
    point.x = static_cast<uint16_t>(point.x + scatter);
    point.y = static_cast<uint16_t>(point.y + scatter);
    delay += (r & 7) + 2;
  }
  // The struck object asked for an explosion fixed to it, which replaces the free one.
  if (object && spawnFlag) {
    if (!repeatHit) AttachImpactExplosion(object, point, GetAngles());
    return;
  }
  CAngles angles{heading, 0, 0};
  int ground = ImpactGround(point);
  int height = LowZ(point.z);
  // Lifts an impact slightly below ground into view and keeps the level bits: ground 500 and
  // height 300 give 512, while height 100 is 400 below and stays.
  if (height < ground && ground - height < kBuriedImpact)
    point.z = static_cast<uint16_t>((point.z & 0xE000) + ground + kImpactLift);
  int variant = eVariantGround;
  if (object) {
    variant = eVariantObject;
  } else if (height > ground + kAirBurstHeight) {
    variant = eVariantAir;
  } else {
    int cellX = point.x >> 8, cellY = point.y >> 8;
    if (IsGridCell(cellX, cellY) && IsWaterKind(LevelCellKind(CellWordTable[cellY][cellX], point.z >> 13)))
      variant = eVariantWater;
  }
  const CParamRecord* impactRecord = GetParamRecord(impact);
  if (impactRecord && IsKindOf(impactRecord->GetClassId(), kClassIdExplosion)) {
    auto* explosion = new CExplosion;
    // The low 16 bits of the impact handle number the record within its type, so they are replaced
    // by the variant.
    if (explosion->Init((impact & ~0xFFFF) + variant)) {
      explosion->lifetime += delay;
      explosion->SetPosition(point, angles, 1);
      MarkCellFootprint(*explosion);
    }
    ReleasePersistentRef(explosion);
  } else {
    CWorld* world = owner ? GetPlayerWorld(*owner) : nullptr;  // else the current world
    auto* effect = new CAreaEffect;
    effect->InitAt(impact, world, point, angles, 0x7FFF);
    ReleasePersistentRef(effect);
  }
}

void CProjectile::AttachImpactExplosion(CGameObject* object, CPosition point, const CAngles& angles) {
  int32_t impact = record ? record->GetHandleCell(eCellImpact) : -1;
  const CParamRecord* impactRecord = GetParamRecord(impact);
  if (!impactRecord || !IsKindOf(impactRecord->GetClassId(), kClassIdExplosion)) return;
  // Half a turn, so the explosion faces back along the given heading: 64 becomes 192.
  uint8_t turned = static_cast<uint8_t>(angles.heading + 128);
  CPosition anchor;
  if (object && object->model &&
      ModelServices().RotateAttachPoint(object->model, kImpactAnchor, object->heading, &anchor)) {
    int ax = static_cast<uint16_t>(object->x + anchor.x), ay = static_cast<uint16_t>(object->y + anchor.y);
    turned = HeadingTo(point.x - ax, point.y - ay);
  }
  // Moved outward so that it does not sit inside the model, farther for buildings. A beam's point
  // is used as it is.
  if (flightKind != eFlightBeam) {
    bool building = object && IsKindOf(object->GetClassId(), kClassIdBuilding);
    point = MovedAlong(point, turned, building ? 48 : 32);
  }
  auto* fixed = new CAttachedExplosion;
  if (fixed->Init((impact & ~0xFFFF) + eVariantFixed)) {
    fixed->SetPosition(point, CAngles{turned, static_cast<uint8_t>(angles.pitch - 64), 0}, 1);
    fixed->Attach(dynamic_cast<CMapObject*>(object), 0);
    MarkCellFootprint(*fixed);
  }
  ReleasePersistentRef(fixed);
}

// Collects everything within the radius once, with its distance, then turns this projectile into
// the wave that reaches those objects over the next ticks. No damage is dealt here. Returns 1 if
// anything was collected.
int CProjectile::StartBlast(CGameObject* hit, const CPosition& point) {
  int radius = Cell(eCellBlastRadius) * 256;
  CGridRect area;
  GetCurrentWorldArea(&area);
  int x0 = std::max((point.x - radius) >> 8, area.left), x1 = std::min((point.x + radius) >> 8, area.right - 1);
  int y0 = std::max((point.y - radius) >> 8, area.top), y1 = std::min((point.y + radius) >> 8, area.bottom - 1);
  int level = point.z >> 13, pointZ = LowZ(point.z);
  std::unordered_set<const CGameObject*> taken;  // only to meet each object once
  std::vector<CBlastTarget> collected;
  // Objects are listed by squares of 4 by 4 cells. The x0 <= x1 test is needed because an empty
  // range can still share a square: 5 and 4 both shift to 1.
  for (int sx = x0 >> 2; x0 <= x1 && sx <= x1 >> 2; ++sx) {
    for (int sy = y0 >> 2; y0 <= y1 && sy <= y1 >> 2; ++sy) {
      WalkSquareList(sx, sy, [&](CGameObject* entry) {
        auto* h = dynamic_cast<CMapObject*>(entry->GetQueryObject());
        // Bombs pass over aircraft in flight, and a blast does not reach other levels. This reads
        // the flight kind, so the change to the wave kind must wait until after the walk.
        if (!h || (flightKind == eFlightBomb && h->IsAircraft() && !h->IsLanded()) || !h->IsHittable() ||
            (h->z >> 13) != level)
          return false;
        CPosition p1, p2;
        h->GetAimPoint(GetPosition(), &p1);
        h->GetCenterPoint(&p2);
        // Takes the nearer of aim point and centre, and height counts double: a blast at 100 with
        // those at 160 and 130 gives 60.
        int dz = 2 * std::min(std::abs(LowZ(p1.z) - pointZ), std::abs(LowZ(p2.z) - pointZ));
        int d1 = ThreeAxisDistance(p1.x - point.x, p1.y - point.y, dz);
        int d2 = ThreeAxisDistance(h->x - point.x, h->y - point.y, dz);
        int d = std::min(d1, d2);
        if (d >= radius || !taken.insert(h).second) return false;
        // The list outlives this tick, so each entry holds its own reference until it is struck or
        // the list is released.
        h->AddRef();
        // The object hit directly counts as distance 0 and takes the full damage.
        collected.push_back({h, h == hit ? 0 : d});
        return false;
      });
    }
  }
  // Ties keep the order they were met in, so two runs of a game deal damage alike.
  std::stable_sort(collected.begin(), collected.end(), FartherFirst);
  for (const CBlastTarget& entry : collected) targets.Append(entry);
  flightKind = eFlightBlastWave;
  SetFlightKind();
  // The wave grows 64 units a tick, so a radius of 2 cells, 512 units, takes 8 ticks.
  SetLifetime(radius / 64);
  waveRadius = 0;
  Detonate(hit, point, 0);
  // Changed only now, because the walk above measures aim points from the projectile's own
  // position.
  z = 1;
  m_flags &= ~kObjectAlive;
  return collected.empty() ? 0 : 1;
}

// Damage falls off in a straight line with the distance noted at the start: 100 damage, radius 512
// and distance 128 give 100 * 384 / 512 = 75. Objects that died while the wave was on its way are
// skipped.
void CProjectile::HitWaveTarget(const CBlastTarget& entry, int blastRadius, bool handOver) {
  auto* h = dynamic_cast<CMapObject*>(entry.object);
  if (!h || !h->IsAlive()) return;
  CPosition aim;
  int part = h->GetAimPoint(GetPosition(), &aim);
  int share = blastRadius - entry.distance;
  int spawn = 0;
  CPersistentObject* before = WorldSlots.current ? WorldSlots.current->GetLastAreaEffect() : nullptr;
  if (h->OnHit(this, aim, part, damage1 * share / blastRadius, damage2 * share / blastRadius,
               static_cast<uint32_t>(Cell(eCellDamageKind)), &spawn, 1))
    CreditKill(h, before, handOver);
  if (spawn) AttachImpactExplosion(h, aim, CAngles());
}

// Widens the ring and strikes the targets it has passed, nearest first. The tick that brings
// lifetime to 0 empties the list, and the next one removes the projectile.
void CProjectile::FlyBlastWave() {
  if (lifetime-- < 1) {
    RemoveFromWorld(0);
    return;
  }
  waveRadius += 64;
  int radius = Cell(eCellBlastRadius) * 256;
  // The radius divides the damage in HitWaveTarget, so it must not be 0.
  if (radius <= 0) radius = 1;
  while (targets.GetSize() > 0 && targets[targets.GetSize() - 1].distance < waveRadius) {
    CBlastTarget entry = targets[targets.GetSize() - 1];
    // Taken off the list before the hit, so that releasing the list during the hit cannot release
    // this entry a second time.
    targets.SetSize(targets.GetSize() - 1);
    HitWaveTarget(entry, radius, true);
    ReleasePersistentRef(entry.object);
  }
  if (lifetime != 0) return;
  // Whatever is left on the last tick is struck too, but the area effects these victims leave are
  // not credited to the owner.
  while (targets.GetSize() > 0) {
    CBlastTarget entry = targets[targets.GetSize() - 1];
    targets.SetSize(targets.GetSize() - 1);
    HitWaveTarget(entry, radius, false);
    ReleasePersistentRef(entry.object);
  }
}

// Turns the tail offset by pitch, then by heading. At heading 0 and level pitch an offset of 20
// adds 20 to y, behind a flight that moves toward smaller y. Without a tail it is the projectile's
// own position.
void CProjectile::GetTailPoint(CPosition* out) const {
  *out = GetPosition();
  if (!hasTail) return;
  int zoff = Nearest(SinTable[pitch] * tailOffset), h = Nearest(CosTable[pitch] * tailOffset);
  out->x = static_cast<uint16_t>(out->x - Nearest(SinTable[heading] * h));
  out->y = static_cast<uint16_t>(out->y + Nearest(CosTable[heading] * h));
  out->z = static_cast<uint16_t>(out->z - zoff);
}

// The new trail replaces the old one only after its Init succeeds; a failure leaves the present
// trail alone. The reference from new passes to trailEffect and is released in RemoveFromWorld.
void CProjectile::AttachEffect() {
  int32_t trailType = record ? record->GetHandleCell(eCellProjectileTrail) : -1;
  if (trailType == -1) return;
  auto* effect = new CAttachedEffect;
  if (!effect->Init(trailType)) {
    ReleasePersistentRef(effect);
    return;
  }
  CPosition tail;
  GetTailPoint(&tail);
  effect->SetPosition(tail, GetAngles(), 1);
  effect->SetVisible();
  ReleasePersistentRef(trailEffect);
  trailEffect = effect;
}
