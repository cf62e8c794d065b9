// The fight counters of a headless run: what appeared and what went, read from the square lists
// and the worlds' area-effect lists after every step.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

class CGameObject;
class CPersistentObject;

struct CFightCounts {
  int projectiles = 0;  // launched
  int hits = 0;         // a unit or building losing hit points
  int kills = 0;        // a unit or building gone or at 0 hit points
  int explosions = 0;
  int debris = 0;
  int artefactsTaken = 0;
  int artefactsBack = 0;  // re-created after being taken
  int collapses = 0;      // buildings and constructions destroyed, standing on while they sink
  int strikes = 0;        // projectiles no object fired: lightning and meteors
  int areaEffects = 0;    // queued in a world (those over at once are never queued)
  // What a run that really fought shows.
  bool ShowFighting() const { return projectiles > 0 && hits > 0 && kills > 0 && areaEffects > 0; }
};

class CFightCounters {
 public:
  // Takes the mission's objects as they stand, counting nothing.
  void Start();
  // Compares the lists with the last look and counts the differences.
  void AfterStep();
  const CFightCounts& Counts() const { return m_counts; }

 private:
  struct CSeen {
    uint32_t classId;
    int hp;
    bool ownerless;  // a projectile without an owner
    bool alive;
  };
  // Object to what it was; the identity only pairs up the same object across one step.
  using CSeenMap = std::unordered_map<const CGameObject*, CSeen>;
  using CEffectSet = std::unordered_set<const CPersistentObject*>;
  CSeenMap Look() const;
  static CEffectSet LookAtAreaEffects();
  void Count(const CSeenMap& now);

  CSeenMap m_last;
  CEffectSet m_lastEffects;
  CFightCounts m_counts;
};
