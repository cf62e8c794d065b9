// The static unit: a unit that only stands on the map, shown by its map symbol and never ticked.
#pragma once

#include "world/unit_base.h"

// The map-panel symbol mode of static units.
constexpr int kStaticUnitSymbol = 80;

class CStaticUnit : public CUnitBase {
 public:
  uint32_t GetClassId() const override { return kClassIdStaticUnit; }
  ~CStaticUnit() override = default;
  // Placed like any map object, then shown on the map panel and set on the ground; answers 1.
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) override;
  // Erases the map symbol first.
  void RemoveFromWorld(int mode) override;
  int Tick(int step) override { return 0; }
  uint16_t GetMaxRounds() const override { return 0; }
  void UpdateMapSymbol(int show) override;
};
