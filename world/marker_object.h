// The cell marker: a game object that a map object lists in a neighbouring square its footprint
// reaches, so that the cell is found taken; it stands for its owner.
#pragma once

#include "world/game_object.h"

class CMarkerObject : public CGameObject {
 public:
  CMarkerObject() = default;

  uint32_t GetClassId() const override { return kClassIdMarkerObject; }
  // The flags and reference count, the position and the owner; nothing else of the root.
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  ~CMarkerObject() override = default;
  // The owner lets go of it first.
  void Deactivate() override;
  // To the centre of the cell on the level, the angle ignored; listed in its square with flags
  // bit 0. Answers 0.
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t angle, int flags) override;
  // Initialises the marker without a type and makes the owner its carrier; 0 when that failed.
  virtual int SetOwner(CGameObject* owner);

  // Takes an active marker out of its square's list and clears its active bit.
  void Unlist();
};
