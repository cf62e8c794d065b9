// The attached effect: a short-lived map object that leaves a trail of meshes behind it, runs
// through timed phases, and may follow a carrier, keeping its offset or orbiting with it.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "objects/effects/transient.h"
#include "world/object_pool.h"

class CObjectModel;

// Record words of effect types.
enum : int {
  eCellFollowUpEffect = 11,
  eCellEndExplosion = 13,
  eCellTrailMesh0 = 20,  // then 21, 22
  eCellNodeLife0 = 23,   // then 24, 25
  eCellNodeInterval = 26,
  eCellEffectPhase0 = 27,  // then phases 1 and 2
  eCellNodeRise = 30,
  eCellFollowDistance = 31,
};

// One mesh left behind; pooled.
struct CTrailNode {
  static constexpr bool kPoolZeroFill = true;
  static void* operator new(size_t size) { return PoolOf<CTrailNode>().Alloc(size); }
  static void operator delete(void* slot) { PoolOf<CTrailNode>().Free(slot); }

  uint16_t x = 0, y = 0, z = 0;
  uint8_t heading = 0;
  uint8_t slot = 0;
  CObjectModel* mesh = nullptr;  // counted
  uint16_t life = 0;
  uint16_t initialLife = 0;
  CTrailNode* next = nullptr;
};

class CAttachedEffect : public CTransient {
 public:
  static constexpr bool kPoolZeroFill = true;
  static void* operator new(size_t size) { return PoolOf<CAttachedEffect>().Alloc(size); }
  static void operator delete(void* slot) { PoolOf<CAttachedEffect>().Free(slot); }

  // Phases: start, main, ending, stopped (goes once its trail is empty), ended and held.
  enum : int32_t { ePhaseStart, ePhaseMain, ePhaseEnding, ePhaseStopped, ePhaseHeld };
  static constexpr int32_t kStopped = 100000;

  static constexpr uint8_t kLoop = 0x1;
  static constexpr uint8_t kEnding = 0x2;
  static constexpr uint8_t kPinned = 0x4;
  static constexpr uint8_t kFollowPosition = 0x8;
  static constexpr uint8_t kFollowHeading = 0x10;
  static constexpr uint8_t kFollowSet = 0x20;

  CAttachedEffect() = default;
  ~CAttachedEffect() override;

  uint32_t GetClassId() const override { return kClassIdAttachedEffect; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  int Init(int32_t type) override;
  // Drops the carrier.
  void ReleaseLinks(int mode) override;
  int Tick(int step) override;

  // Follows the carrier (counted) from now on, keeping the offset or, with bit 4, the orbit.
  void Attach(CMapObject* carrier);
  // Moves to the point keeping the angles; with status 0 a node is laid once the effect is
  // farther than word 31 from the last one.
  void FollowTo(const CPosition& position, int status);
  void BeginEnding();
  void Restart();
  void Stop();
  void SetFollow() { mode |= kLoop; }
  void SetVisible() { mode |= kPinned; }
  void SetFlags28() { mode |= kFollowPosition | kFollowSet; }
  void SetFlags38() { mode |= kFollowPosition | kFollowHeading | kFollowSet; }
  void AddTrailNode();
  void ResetLifetime();
  void SpawnEndExplosion();

  // The trail, newest node first.
  const CTrailNode* GetTrail() const { return trail; }
  int GetTrailLength() const;

  CTrailNode* trail = nullptr;
  uint8_t mode = 0;
  int32_t phase = 0;
  int32_t phaseCountdown = 0;
  int32_t trailCountdown = 0;
  CPosition lastNode;
  CMapObject* carrier = nullptr;  // counted
  int32_t ringIndex = 0;
  CPosition carrierPosition;
  uint8_t orbitAngle = 0;
  uint16_t orbitDistance = 0;
  int16_t orbitHeight = 0;
  CObjectModel* meshes[3] = {};  // counted

 private:
  int32_t Word(int index) const;
  void LoadMeshes();
  void ReleaseMeshes();
  void FreeTrail();
  void FollowCarrier();
  void StepPhase();
  void AgeTrail();
};

// The map objects' damage effect follows units and aircraft through this hook.
void InstallAttachedEffectHooks();
