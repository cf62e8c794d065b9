// The short-lived map object: a lifetime in ticks, after which it leaves the world.
#pragma once

#include <cstdint>

#include "world/map_object.h"

class CTransient : public CMapObject {
 public:
  CTransient();

  uint32_t GetClassId() const override { return kClassIdTransient; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  int Init(int32_t type) override { return CMapObject::Init(type); }
  // Counts the lifetime down; at 0 the object leaves the world (0). Unlimited lifetimes stay.
  int Tick(int step) override;
  int GetTimeLeft() const override { return lifetime; }
  int GetLifetime() const override { return totalLife; }
  // False while a start delay added on top of the total runs.
  int IsLifetimeValid() const override { return lifetime <= totalLife; }
  int IsUnitLike() const override { return 0; }
  int IsShown() const override { return 0; }
  int IsHittable() const override { return 0; }
  int IsBlocking() const override { return 0; }

  virtual int SetLifetime(int ticks);

  int32_t lifetime = 0;  // 0 or less: unlimited
  int32_t totalLife = 0;
};
