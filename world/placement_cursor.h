// The placement cursor: previews a single object, or drags a straight or joined run of
// construction pieces, runs the placement test of its mode and shows the answer as cell
// highlights. It places nothing itself; its owner builds what a completed click gives.
#pragma once

#include <cstdint>

#include "world/stored_arrays.h"

class CGameObject;
class CPlayerGroup;
class CWorld;

// Modes.
enum : uint8_t {
  ePlaceStraightRun = 0,
  ePlaceJoinedRun = 1,
  ePlaceSingle = 2,
};

// States.
enum : uint8_t {
  eCursorIdle = 0,
  eCursorSingle = 1,
  eCursorStraightArmed = 2,
  eCursorStraightDragging = 3,
  eCursorJoinedArmed = 4,
  eCursorJoinedDragging = 5,
};

// Highlight codes the cursor writes.
enum : uint32_t {
  eHighlightNone = 0,
  eHighlightFootprint = 6,  // plus the test's result 0 to 3
  eHighlightFront = 11,     // plus the rotation
  eHighlightRunReady = 22,  // a run point of status 2, or a cell where a run may start
  eHighlightRunPartly = 23,
  eHighlightRunBlocked = 24,
};

class CPlacementCursor {
 public:
  CPlacementCursor();
  virtual ~CPlacementCursor();
  // Releases the preview and frees the run points.
  void Destroy();

  void SetPlayer(CPlayerGroup* group);
  void Refresh() { SetHighlightStyles(); }

  // Arming: a single object of the type, or a straight or joined run of it.
  void SetType(int32_t type, uint8_t filter);
  void BeginLine(int32_t type, uint8_t filter);
  void BeginArea(int32_t type, uint8_t filter);

  // Moves to the cell and tests there; force 0 answers a repeat of the same cell from the last
  // test. Player slot -1, or a player whose group in world slot 0 stands in for the preview's
  // own during the test.
  int MoveTo(int cellX, int cellY, int level, int force, int playerSlot);
  // 1 when a placement is complete (or nothing was armed); 0 while it goes on or when refused.
  int OnMouse(int cellX, int cellY, int level);
  void Rotate();
  void Tick();
  void Cancel();
  void Reset();
  void DropWorld(CWorld* world);
  void TakePlacement(int32_t* outType, CArrayPoint* point, int32_t* outRotation);
  void GetDragPoints(CArrayPoint* start, CArrayPoint* end) const;

  void HighlightFootprint(int set);
  void HighlightRunCells(int level, int set);
  void HighlightStartCells(int set);
  void SetHighlightStyles();

  int32_t delayCounter = 0;
  uint8_t mode = ePlaceStraightRun;
  uint8_t levelFilter = 0;
  int32_t option0 = 0;
  uint8_t option1 = 1;
  int32_t option2 = 1;
  int32_t option3 = 1;
  CPlayerGroup* playerGroup = nullptr;
  uint8_t state = eCursorIdle;
  CPointArray runPoints;
  CArrayPoint startPoint = {0, 0, 0};  // cell x, cell y, level
  CArrayPoint endPoint = {0, 0, 0};
  uint8_t result = 0;
  int32_t type = -1;
  CGameObject* preview = nullptr;  // counted
  int32_t rotation = 0;
  int32_t highlightRect[4] = {};  // left, top, right, bottom, inclusive

 private:
  void ResetOptions();
  void ReleasePreview();
  void BeginRun(int32_t runType, uint8_t runMode, uint8_t filter, uint8_t armedState);
  bool IsUnexplored(int cellX, int cellY, int level) const;
  bool AdmitsLevel(int level) const;
  int CanStartRun(int cellX, int cellY, int level) const;
  // Follows the drag rectangle: the start highlights move with it.
  void FollowDragRect();
  int TestSingle(int playerSlot);
};
