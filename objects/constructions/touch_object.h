// The touch object: a passive piece that looks for a map object coming onto its cell every
// eleventh tick and reacts to it; the plain one is destroyed by the first toucher.
#pragma once

#include <cstdint>

#include "core/ref_ptr.h"
#include "objects/constructions/passive_object.h"

class CTouchObject : public CPassiveObject {
 public:
  static constexpr uint8_t kCheckTicks = 10;

  CTouchObject() = default;

  uint32_t GetClassId() const override { return kClassIdTouchObject; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  int Tick(int step) override;
  // The reaction to a toucher; the tick's result. The plain one kills the object while it is in
  // the world and answers 0.
  virtual int Touched(CMapObject* toucher);

  // The first object on the cell's square at the level that touches this one; 1 with a new
  // reference in `found`.
  int FindToucher(int cellX, int cellY, int level, CRefPtr<CMapObject>* found);

  uint8_t checkCounter = kCheckTicks;
};
