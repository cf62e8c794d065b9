// The area effect: a timed script of up to eight stages from a parameter record, each making an
// explosion, an attached effect, debris, a projectile blast or a further area effect around its
// position. The world keeps it in its area-effect list and ticks it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_base.h"
#include "world/class_ids.h"
#include "world/object_pool.h"
#include "world/position.h"

class CGameObject;
class CParamRecord;
class CWorld;

class CAreaEffect : public CPersistentObject {
 public:
  static constexpr bool kPoolZeroFill = true;
  static void* operator new(size_t size) { return PoolOf<CAreaEffect>().Alloc(size); }
  static void operator delete(void* slot) { PoolOf<CAreaEffect>().Free(slot); }

  static constexpr int kStages = 8;

  CAreaEffect() = default;
  ~CAreaEffect() override;

  uint32_t GetClassId() const override { return kClassIdAreaEffect; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;

  // Binds the type and queues the effect in the world (the current world when none is given);
  // stages due at step 0 fire at once. 0 when nothing was set up.
  int InitAt(int32_t type, CWorld* world, const CPosition& position, const CAngles& angles, int value);
  // One simulation step: the stages due fire; 0 once the effect has finished.
  int Tick(CWorld* world);
  // What a stage of this type makes, made and dropped so its resources are loaded.
  void CacheStagePart(CWorld* world, int32_t partType);
  // The point a stage makes its part at: the distance in quarter cells along the heading plus
  // the offset, or the effect's own position when that leaves the world's area.
  CPosition OffsetPosition(CWorld* world, int headingOffset, int distance) const;
  void SpawnStagePart(CWorld* world, int32_t partType, int headingOffset, int distance);
  // The object credited with what the effect does (a counted reference).
  void SetSource(CGameObject* object);

  int32_t type = -1;
  const CParamRecord* record = nullptr;
  int16_t value = 0;
  CPosition position;
  CAngles angles;
  int32_t stepCounter = 0;
  int32_t nextStep = 0;
  int32_t stage = 0;
  CGameObject* source = nullptr;  // counted; not saved

 private:
  int32_t StageCell(int stageIndex, int offset) const;
};

// The world model's hooks of area effects, set from its set-up.
void InstallAreaEffectHooks();
