// Explosions: the timed explosion shown where a shot lands or an object dies, with what it makes
// at its start and its chain, and the explosion that stays fixed to a host.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objects/effects/transient.h"
#include "world/object_pool.h"

// Record cells of explosion types.
enum : int {
  eCellStartEffect = 11,  // attached effect made at the start
  eCellChain = 13,        // chained explosion
  eCellStartObject = 15,  // debris, passive piece or other object made at the start
  eCellExplosionLife = 20,
  eCellExplosionFlags = 21,
};

// Explosion flags of record cell 21.
constexpr int32_t kExplosionCameraLevel = 0xF;
constexpr int32_t kExplosionChainAtEnd = 0x10;  // also one such explosion per cell and level
constexpr int32_t kExplosionMarkBit2 = 0x20;
// Record flag 0x10 of a chained or impact type: a record of the type is chosen at random.
constexpr int32_t kRandomRecord = 0x10;

class CExplosion : public CTransient {
 public:
  static constexpr bool kPoolZeroFill = true;
  static void* operator new(size_t size) { return PoolOf<CExplosion>().Alloc(size); }
  static void operator delete(void* slot) { PoolOf<CExplosion>().Free(slot); }

  CExplosion() = default;

  uint32_t GetClassId() const override { return kClassIdExplosion; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  int Init(int32_t type) override;
  // Explosions are placed by position, never on a cell.
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) override { return 0; }
  int Tick(int step) override;
  void RestoreAfterLoad() override;
  int GetCameraEffectLevel() const override;

  // One life step of an explosion kept as a loaded round: 0 once its life has run out.
  int StepLife();
  int32_t Flags() const;

  int32_t frame = 0;  // the next animation frame, -1 when not animating

 private:
  void Start();
  void SpawnChain();
  void AnimationStep();
};

class CAttachedExplosion : public CExplosion {
 public:
  static constexpr bool kPoolZeroFill = true;
  static void* operator new(size_t size) { return PoolOf<CAttachedExplosion>().Alloc(size); }
  static void operator delete(void* slot) { PoolOf<CAttachedExplosion>().Free(slot); }

  CAttachedExplosion() = default;
  ~CAttachedExplosion() override;

  uint32_t GetClassId() const override { return kClassIdAttachedExplosion; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  void ReleaseLinks(int mode) override;
  int Tick(int step) override;

  // Fixes the explosion to the host; with `turn` it also turns around the host.
  void Attach(CMapObject* host, int turn);

  CMapObject* host = nullptr;  // counted
  CPosition hostPos;
  int32_t turnWithHost = 0;
  uint8_t hostHeading = 0;
  uint8_t relHeading = 0;
  uint16_t relDistance = 0;
  int16_t relHeight = 0;
};

// Marks (or clears) the explosion's bit in its cell's footprint byte: its level's bit with
// flag 0x10, else bit 2 with flag 0x20.
void MarkCellFootprint(const CGameObject& explosion, int mark = 1);
// The record to make at the point: the type itself or, with flag 0x10, a random record of its
// type; 0 when such an explosion already burns in the point's cell and level.
int ChooseRecordVariant(int32_t type, const CPosition& point, int32_t* chosen);
// An explosion of the type placed at the point and marked; nothing for -1 or a refused type.
void SpawnExplosionAt(int32_t type, const CPosition& position, const CAngles& angles);
