// The static unit's placement, removal and map symbol.
#include "world/static_unit.h"

// Places the unit through the base class, then fits its height and tilt to the ground, and draws
// or clears its map symbol as it comes and goes.
int CStaticUnit::PlaceAtCell(int cellX, int cellY, int level, uint8_t cellHeading, int flags) {
  CMapObject::PlaceAtCell(cellX, cellY, level, cellHeading, flags);
  DrawMapSymbolAt(kStaticUnitSymbol, cellX, cellY, level, 1);
  CPosition position = GetPosition();
  CAngles angles = GetAngles();
  AdjustToGround(&position, &angles, 1, 0);
  z = position.z;
  pitch = angles.pitch;
  roll = angles.roll;
  return 1;
}

void CStaticUnit::RemoveFromWorld(int mode) {
  // Shifts turn positions into cells: x 0x1234 is cell 0x12, z 0x6400 is level 3.
  DrawMapSymbolAt(kStaticUnitSymbol, x >> 8, y >> 8, z >> 13, 0);
  CUnitBase::RemoveFromWorld(mode);
}

void CStaticUnit::UpdateMapSymbol(int show) {
  DrawMapSymbolAt(kStaticUnitSymbol, x >> 8, y >> 8, z >> 13, show);
}
