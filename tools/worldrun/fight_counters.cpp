// The fight counters of a headless run.
#include "tools/worldrun/fight_counters.h"

#include "objects/weapons/projectile.h"
#include "world/class_ids.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/level_grid.h"
#include "world/world.h"

namespace {

bool IsTarget(uint32_t classId) {
  return IsKindOf(classId, kClassIdUnitBase) && !IsKindOf(classId, kClassIdWeapon);
}

}  // namespace

void CFightCounters::Start() {
  m_counts = CFightCounts();
  // The objects already there become the baseline, so the first AfterStep does not count them as
  // new.
  m_last = Look();
  m_lastEffects = LookAtAreaEffects();
}

void CFightCounters::AfterStep() {
  CSeenMap now = Look();
  // Count compares against m_last, so the swap must come after it.
  Count(now);
  m_last.swap(now);
  CEffectSet effects = LookAtAreaEffects();
  for (const CPersistentObject* effect : effects)
    if (!m_lastEffects.count(effect)) ++m_counts.areaEffects;
  m_lastEffects.swap(effects);
}

CFightCounters::CEffectSet CFightCounters::LookAtAreaEffects() {
  CEffectSet seen;
  for (const CWorld* world : WorldSlots.slots) {
    for (int i = 0; world && i < world->areaEffects.GetSize(); ++i) seen.insert(world->areaEffects[i]);
  }
  return seen;
}

CFightCounters::CSeenMap CFightCounters::Look() const {
  CSeenMap seen;
  for (int sy = 0; sy < kGridSquares; ++sy) {
    for (int sx = 0; sx < kGridSquares; ++sx) {
      const CSquareObjectList* list = SquareObjectLists[sy][sx];
      for (int i = 0; list && i < list->GetSize(); ++i) {
        const CGameObject* object = (*list)[i];
        if (!object || !(object->GetFlags() & kObjectActive)) continue;
        auto* projectile = dynamic_cast<const CProjectile*>(object);
        // Keyed by address, so an object listed in several squares is seen once.
        seen[object] = {object->GetClassId(), object->GetHP(), projectile && !projectile->owner, object->IsAlive() != 0};
      }
    }
  }
  return seen;
}

void CFightCounters::Count(const CSeenMap& now) {
  // The old pointers serve as keys and are never followed, since the objects may be deleted by
  // now. An address now held by another class counts as gone here and as new below.
  for (const auto& [object, was] : m_last) {
    auto found = now.find(object);
    bool gone = found == now.end() || found->second.classId != was.classId;
    // Requiring hit points before the step keeps a wreck at 0 from counting again. A drop from 10
    // to 0 is both a kill and a hit.
    if (IsTarget(was.classId) && was.hp > 0 && (gone || found->second.hp <= 0)) ++m_counts.kills;
    if (!gone && IsTarget(was.classId) && found->second.hp < was.hp) ++m_counts.hits;
    if (gone && IsKindOf(was.classId, kClassIdArtefact)) ++m_counts.artefactsTaken;
    bool collapsing = IsKindOf(was.classId, kClassIdBuilding) || IsKindOf(was.classId, kClassIdCollapsingConstruction);
    if (!gone && collapsing && was.alive && !found->second.alive) ++m_counts.collapses;
  }
  for (const auto& [object, is] : now) {
    auto found = m_last.find(object);
    // Objects known from the last look are skipped, so each appearance counts once.
    if (found != m_last.end() && found->second.classId == is.classId) continue;
    if (IsKindOf(is.classId, kClassIdProjectile)) ++(is.ownerless ? m_counts.strikes : m_counts.projectiles);
    if (IsKindOf(is.classId, kClassIdArtefact)) ++m_counts.artefactsBack;
    if (IsKindOf(is.classId, kClassIdExplosion)) ++m_counts.explosions;
    if (IsKindOf(is.classId, kClassIdDebris)) ++m_counts.debris;
  }
}
