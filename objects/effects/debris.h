// Debris: a piece thrown out of an explosion or a destroyed object, flying a short arc and, on
// landing, making an explosion or area effect and up to four further pieces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objects/effects/transient.h"
#include "world/object_pool.h"

class CAttachedEffect;

// Record cells of debris types.
enum : int {
  eCellTrailEffect = 11,
  eCellLanding = 13,     // explosion or area effect made on landing
  eCellFirstPiece = 22,  // then 25, 28, 31: further pieces; the cell after each, heading offsets
  eCellDebrisLife = 33,
  eCellDebrisSpeed = 34,
  eCellThrowDistance = 35,
  eCellLaunchPitch = 36,
};

class CDebris : public CTransient {
 public:
  static constexpr bool kPoolZeroFill = true;
  static void* operator new(size_t size) { return PoolOf<CDebris>().Alloc(size); }
  static void operator delete(void* slot) { PoolOf<CDebris>().Free(slot); }

  CDebris() = default;
  ~CDebris() override;

  uint32_t GetClassId() const override { return kClassIdDebris; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  int Init(int32_t type) override;
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) override { return 0; }
  void ReleaseLinks(int mode) override;
  void RemoveFromWorld(int mode) override;
  int Tick(int step) override;
  uint8_t GetSpinAngle() const override { return spinAngle; }

  // Throws the piece from the position: one draw of the effects generator spreads its speed,
  // distance, pitch and heading.
  void Launch(const CPosition& position, const CAngles& angles);

  int32_t driftX = 0, driftY = 0;  // low 16 bits added to x and y at every step
  int8_t headingTurn = 0, rollTurn = 0;
  uint8_t spinAngle = 0, spinStep = 0;
  int32_t velX = 0, velY = 0;  // without an arc, velY counts the ticks of the fall
  int32_t speedH = 0;
  int32_t pitch16 = 0, pitchRate = 0;  // 8.16; no arc while pitchRate < 1
  int32_t graceTicks = 0;              // while positive, the bare terrain is the ground
  CAttachedEffect* trailEffect = nullptr;  // counted

 private:
  void Land();
  int GroundUnder(const CPosition& point);
};

// The debris hook of the object root: Init was done by the maker.
void LaunchDebris(CGameObject* debris, const CPosition& position, const CAngles& angles);
