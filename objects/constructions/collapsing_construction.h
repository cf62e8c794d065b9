// Collapsing constructions (a passive piece that smokes, waits, leaves its remains and sinks
// shaking when a collapse-type death effect destroys it) and animated touch objects.
#pragma once

#include <cstdint>

#include "objects/constructions/touch_object.h"

class CAttachedEffect;

class CCollapsingConstruction : public CPassiveObject {
 public:
  CCollapsingConstruction() = default;
  ~CCollapsingConstruction() override;

  uint32_t GetClassId() const override { return kClassIdCollapsingConstruction; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  int Init(int32_t type) override { return InitUnlit(type); }
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) override;
  void ReleaseLinks(int mode) override;
  void RemoveFromWorld(int mode) override;
  int Tick(int step) override;
  void OnKilled() override;
  void Die(int damage, uint32_t damageFlags) override;

  // The highest height of the footprint's cells, at least -10.
  int HighestFootprintHeight() const;

  int32_t collapsing = 0;
  int16_t collapseTicks = 0;
  int16_t sinkTicks = 0;
  int32_t deathArg1 = 0;
  int32_t deathArg2 = 0;
  int16_t sinkDepth = 0;
  CAttachedEffect* smoke[2] = {};  // counted

 private:
  void MakeSmoke();
  void StopSmoke();
  void EndCollapse();
};

class CAnimatedTouchObject : public CTouchObject {
 public:
  uint32_t GetClassId() const override { return kClassIdAnimatedTouchObject; }
  int Init(int32_t type) override { return InitUnlit(type); }
  int Tick(int step) override {
    AnimateAndLight(step);
    return CTouchObject::Tick(step);
  }
};
