// What the cameras read of the worlds: the slot's world made current, its area, margin and
// visible-area limits, the ground of a cell, and the object a camera follows.
#pragma once

#include <cstdint>

class CWorld;
class CPersistentObject;

// A rectangle of map cells: min inclusive, max exclusive.
struct CCameraArea {
  int32_t minX, minY, maxX, maxY;
};

class CCameraWorld {
 public:
  virtual ~CCameraWorld() = default;
  // Makes the slot's world the current world and returns the one that was current.
  virtual CWorld* SelectSlotWorld(int slot) = 0;
  virtual void RestoreCurrentWorld(CWorld* previous) = 0;
  virtual int HasWorld(int slot) = 0;
  virtual CCameraArea GetArea(int slot) = 0;
  virtual int GetMargin(int slot) = 0;
  // The visible-area limits of the slot's world; 0 is no limit.
  virtual CCameraArea GetVisibleLimits(int slot) = 0;
  // 1 with the override area while the global override is set.
  virtual int GetVisibleOverride(CCameraArea* area) = 0;
  // The larger of the land height and the water level of the cell (low 13 bits of each); the
  // indexes are already inside 0..255.
  virtual int GroundSample(int cellX, int cellY) = 0;
  // Of a followed object: its flags word, position in 1/256 map units, heading byte, and
  // whether the viewing player sees it.
  virtual uint32_t GetObjectFlags(CPersistentObject* object) = 0;
  virtual void GetObjectPosition(CPersistentObject* object, int* x, int* y) = 0;
  virtual uint8_t GetObjectHeading(CPersistentObject* object) = 0;
  virtual int IsObjectVisible(CPersistentObject* object) = 0;
};

// The installed world service; the stand-in knows no world, so every camera is unclamped on
// flat ground. Install null to put the stand-in back.
CCameraWorld& GetCameraWorld();
void InstallCameraWorld(CCameraWorld* world);
