// What the placement lines and the placement cursor ask of classes that come later (passive
// pieces, trains, flying units, buildings, construction runs), of the game mode and of the
// camera. Each of those sets its hook from its set-up function; a hook left null gives the
// answer noted.
#pragma once

#include <cstdint>

#include "core/str.h"

class CGameObject;
class CPlayerGroup;
class CPointArray;
struct CArrayPoint;

struct CPlacementHooks {
  // A passive piece made from its own line takes its place: numbers 3, 4 and 5 of a bridge or a
  // corner or edge line; numbers 3, 5, 4, 6 and 7 of a railroad line, in that order. Null: such
  // a line is reported on the debug screen and skipped.
  void (*placeBridge)(CGameObject* piece, int cellX, int cellY, int a, int b, int c) = nullptr;
  void (*placeCornerOrEdge)(CGameObject* piece, int cellX, int cellY, int a, int b, int c) = nullptr;
  void (*placeRailroad)(CGameObject* piece, int cellX, int cellY, int a, int b, int c, int d,
                        int e) = nullptr;
  // Numbers 5 to 8 of a train line once the train is placed. Null: train lines are skipped.
  void (*setRailParameters)(CGameObject* train, int a, int b, int c, int d) = nullptr;
  // A passive piece's or train's own line into `line`; 0 when it writes none (also when null).
  int (*exportPiece)(CGameObject* piece, CNarrowStr* line) = nullptr;
  // A flying unit keeps number 10 of its line, and SetFlags sets (set != 0) or clears the flag
  // bits. Null: flying unit lines are skipped.
  void (*setFlyingNumber)(CGameObject* unit, int32_t number) = nullptr;
  void (*setFlyingFlags)(CGameObject* unit, uint32_t bits, int set) = nullptr;
  // The number and flag bits a flying unit's line is written with; 0 and 0 when null.
  void (*getFlyingState)(const CGameObject* unit, int32_t* number, uint32_t* flags) = nullptr;
  // A building placed by the editor's lines links with its neighbours (the buildings set it).
  // Null: the building is placed unlinked.
  void (*linkNeighbours)(CGameObject* building, int atOnce) = nullptr;
  // Whether the current view's camera shows the tunnel level; -1 when there is no active view.
  // Null: no active view.
  int (*cameraTunnelFlag)() = nullptr;
  // The player group that the current game mode controls; none when null.
  CPlayerGroup* (*controlledPlayerGroup)() = nullptr;

  // What the placement cursor asks of buildings and construction runs. The building's placement
  // test at the cell with the heading sector: 3 when it can stand there, 0 when not (and 0 when
  // null).
  int (*testBuildingPlacement)(CGameObject* object, int cellX, int cellY, int level, int rotation,
                               int flags) = nullptr;
  // Non-zero when a straight run, or a run joined on any side, of the type may start at the cell.
  // Null: no run can be built, so none may start.
  int (*canJoinStraight)(int cellX, int cellY, int level, int32_t type) = nullptr;
  int (*canJoinAnySide)(int cellX, int cellY, int level, int32_t type) = nullptr;
  // The run from start to end (cell x, cell y, level): its points (cell x, cell y, status 0 to 2)
  // into `run`, and the run's result. Null: the run points emptied, result 0.
  int (*checkStraightConstructionRun)(const CArrayPoint& start, const CArrayPoint& end, int32_t type,
                                      CPointArray* run) = nullptr;
  int (*checkJoinedConstructionRun)(const CArrayPoint& start, const CArrayPoint& end, int32_t type,
                                    CPointArray* run) = nullptr;
};

// The hooks the placement lines call; tests put their own and clear them again.
CPlacementHooks& PlacementHooks();
