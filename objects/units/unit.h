// The mobile unit: its terrain check and placement on the cell grid, the movement state that the
// route search and route following fill, the movement commands 2 to 13, its display animation,
// and its removal and recovery from a fault.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "objects/movable.h"
#include "objects/record_kind.h"
#include "world/grid_regions.h"

// Record cells units read.
enum : int {
  eCellStandClass0 = 27,  // cells 27 to 32: non-zero when the unit may stand on terrain class 0 to 5
  eCellLeanMode = 19,     // 2: the bank relaxes while idle, as an aircraft's does
};

// Object flags of units.
constexpr uint32_t kUnitMoving = 0x1000;        // airborne for aircraft
constexpr uint32_t kUnitNextReserved = 0x2000;  // the next cell in the first route direction is held
// Giving way: the asker waits for the unit in its way, the unit has yielded, or steps aside.
constexpr uint32_t kUnitWaitsForBlocker = 0x4000;
constexpr uint32_t kUnitYielded = 0x8000;
constexpr uint32_t kUnitGivingWay = 0x10000;
constexpr uint32_t kUnitBusyGivingWay = kUnitWaitsForBlocker | kUnitYielded | kUnitGivingWay;
constexpr uint32_t kUnitOnGround = 0x40000;
constexpr uint32_t kUnitOnGroundLow = 0x80000;
constexpr uint32_t kUnitLeavingGround = 1u << 20;  // a hovering unit's landed cell is still claimed
constexpr uint32_t kUnitLandingFlag = 1u << 21;    // the route step lands the unit
constexpr uint32_t kUnitFixedInPlace = 0x1000000;
constexpr uint32_t kUnitRegistered = 0x10000000;

// `targetOptions` bits besides the levels (0-1) and the final heading (4-7).
constexpr uint32_t kTargetStopShort = 0x4;
constexpr uint32_t kTargetStayAside = 0x8;
constexpr uint32_t kTargetNoFinalHeading = 0x10;  // in the final heading's field: none to turn to
constexpr uint32_t kTargetNoHold = 0x100;
constexpr uint32_t kTargetOrderBit = 0x200;
constexpr uint32_t kTargetNoRetries = 0x800;

// Wind of this strength or more (the world's third wind word) hinders hovering units: they
// neither give way from the ground nor take the lowest slots, and they move slower.
constexpr int kStrongWind = 12;

// The route step's answers besides a direction (0 to 7) and a wait (other negative values).
constexpr int32_t kRouteEnd = static_cast<int32_t>(0x80000000);
constexpr int32_t kRouteStop = static_cast<int32_t>(0x80000001);

// The movement sub-kind (animation class) that turns on its own: a step never sets its heading.
constexpr int kFreeTurningClass = 3;
// `linkByte` 9 to 11 in giving way between hovering units: a height slot, 9 + the slots lifted
// above the first.
constexpr int kSlotLink = 9;

// The unit's two effect slots.
enum : int { eEffectSlotA = 0, eEffectSlotB = 1 };

// What the ground planner knows of the step it plans.
struct CGroundStep {
  int cellX = 0, cellY = 0, level = 0;
  int terrain = 0;         // the terrain kind of the unit's cell on its level
  int direction = 0;       // route entry 0
  int animationClass = 0;  // 0 to 2
  int kind = 7;            // 0 turn, 1 centre to edge, 2 edge to centre, 3 start, 4 stop, 5 through, 6 wait, 7 stop
  int next = -1;           // the direction the step leaves in
  int turn = 0;
  int wait = 0;
  uint8_t curve = 255;
};

struct CHoverStep;
struct CGiveWayMemo;

// The terrain class of a cell's tile kind on level 0 (255 impassable); on other levels by the
// level's open bit.
int TerrainClassOfKind(int kind);
int TerrainClassOfCell(uint32_t cellWord, int level);

class CUnit : public CMovable {
 public:
  CUnit();
  ~CUnit() override;

  uint32_t GetClassId() const override { return kClassIdUnit; }
  int IsPointVisible() const override { return IsPointVisibleKind(typeId); }
  // The movable's form, then the unit's fields; the waypoint list and the give-way stamp are not
  // stored.
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  int Init(int32_t type) override;
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) override;
  void ReleaseLinks(int mode) override;
  void DropWorldReferences(CWorld* world) override;
  void RemoveFromWorld(int mode) override;
  void GetCenterPoint(CPosition* out) const override;
  int IsAircraft() const override;
  int IsLanded() const override;
  void RestoreAfterLoad() override;
  int GetTopHeight() const override;
  void UpdateMapSymbol(int show) override;
  int OnAttacked() override;
  int OnWeaponTargetFound(CGameObject* weapon, CGameObject* candidate) override;
  int OnWeaponStatus(CGameObject* weapon, int code) override;
  void SetActivationBits(int bits) override { m_awake |= bits; }
  uint8_t GetSpinAngle() const override { return rotorAngle; }

  // The movable's movement slots.
  void PreMoveTick() override;
  int MoveStep() override;
  void StartCommand() override;
  void CancelCommands() override;
  // The movable's hold, and the standing code of the unit's cell with it.
  void SetHoldPosition(int release) override;

  // The unit's own slots after the movable's.
  // The placement, with `skipCheck` leaving out the terrain check.
  virtual int PlaceAtCellForced(int cellX, int cellY, int level, uint8_t heading, int flags, int skipCheck);
  virtual int GetHeightClearance() const { return 1; }
  virtual int IsAtCell(int cellX, int cellY, int level) const;
  // Command 4 at a point inside the world, with no final heading.
  virtual void StartMovementCommand4(int cellX, int cellY, int level);
  virtual void StartMovementCommand13();

  // The route operations (unit_ground_movement.cpp). The move target: a negative x is the unit's
  // cell (ground kinds also keep their level); a standing unit plans at the next tick.
  virtual void SetMoveTarget(int cellX, int cellY, int level, int headingByte, int options, int retries);
  // Makes the cell the unit plans from its move target and answers it, giving back a reserved
  // cell it had not yet left.
  virtual void StopAtPlanningSquare(int* cellX, int* cellY, int* level, uint8_t* outHeading);
  // The height slots of the hovering kinds (unit_height_band.cpp): clears those the queued route
  // reserved from the cell on and keeps only the band's first byte.
  void ReleaseRouteHeightSlots(int cellX, int cellY, int clearance);
  // Sets or clears the slots of the band's first byte in the unit's own cell.
  void WriteHeightSlots(int set);
  // After a load: the slots of the band reserved again along the route; a unit not under way
  // keeps only its own cell's.
  void RemarkFlightPath(bool underWay);
  // Whether the band covers the slot (0 for kinds other than 3 to 5 and an empty band).
  int IsInHeightBand(int slot) const;
  // Searches from the cell (x, y) for one that is not crowded with hovering units, following the
  // band's one candidate direction down to depth -5; 0 when the cell itself will do, else the
  // distance + 1 with x and y moved to the cell found, INT_MAX when none is.
  int FindFreeHeightNeighbour(int depth, uint32_t queueLo, uint32_t queueHi, int* cellX, int* cellY, int strict);
  // One route-following step of the movement class: 1 while the unit is under way. Ground and
  // hovering kinds advance their step and plan the next when it is out; kind 5 only runs its step out.
  virtual int StepAlongRoute();
  // One landing decision on the cell: writes the wanted altitude to `wantedZ`; 8 landed, 0 one slot
  // lower, a negative wait, or the stop code.
  int DescendToLand(int cellX, int cellY, int* wantedZ);
  // Giving way (unit_give_way.cpp). Asks the unit at the cell, on the level (or in the height slot
  // `level` for a hovering asker in the air and links 9 to 11), to give way; the answer is a wait
  // for the asker (negative ticks). `link` is the asker's direction toward it, 8 the same cell.
  virtual int AskToGiveWay(int cellX, int cellY, int level, int link, int depth, uint32_t queueLo,
                           uint32_t queueHi);
  // The same, passing the blocker a direction apart from the link.
  virtual int AskToGiveWayFrom(int cellX, int cellY, int level, int link, int askDirection, int depth,
                               uint32_t queueLo, uint32_t queueHi);
  // The ticks this unit needs to clear its cell (the way chosen kept in the link byte), or a
  // negative value when it cannot or is busy; each unit is weighed once per request.
  int EvaluateGiveWay(int depth, uint32_t queueLo, uint32_t queueHi, int lift);
  // Carries out the way the evaluation chose: the ticks the asker should wait.
  int GiveWay(int wait, int askDirection);
  // The ticks to finish the step under way and then the steps in the directions, plus 1; a replay
  // of the ground planner that changes nothing.
  int EstimateStepTime(int count, const int* directions) const;
  // Whether the unit holds the occupancy bit of its cell: a slot of its height band.
  virtual int HoldsOccupancyBit(int bit) const { return IsInHeightBand(bit); }
  // The bank the unit shows while it moves, else 0.
  uint8_t GetBankAngle() const;

  // Ground movement: the step in progress advanced by a tick; 0 when none runs or it ended now.
  int InterpolateGroundStep();
  // Plans the next ground step; 1 when it lasts, 0 when the unit stopped.
  int PlanGroundStep();
  // The ground route step at a cell centre (unit_ground_route.cpp): the next direction with its
  // cell reserved, a wait (-ticks), or the end or stop code; `advance` 1 after a completed step.
  virtual int32_t NextGroundStep(int cellX, int cellY, int level, int advance);
  // Hovering movement (unit_hover_planner.cpp): plans the next hover step; 1 when it lasts.
  int PlanHoverStep();
  // The air route step from the cell (unit_slot_route.cpp): a direction with the next cell's slots
  // reserved, a wait (-ticks), or the end or stop code, with the wanted altitudes (within the
  // level) on leaving the cell and on reaching the next one; `advance` 1 after a completed step.
  virtual int32_t NextSlotStep(int cellX, int cellY, int* wantedZ, int* nextZ, int advance);
  // Replaces the slot's two effects by new ones of the type (-1 none) at the two attachment points
  // (50: the unit's own position, and no second effect); drift 0 pins them.
  void SetTerrainEffect(int slot, int32_t type, int pointA, int pointB, int drift, int followHeading);
  // The splash of the record into a cell of shallow water, once until the cell's mark is cleared.
  void SpawnTerrainSplash(int terrain, int cellX, int cellY, int level);
  // Hovering movement (unit_hover_movement.cpp): the step in progress advanced by a tick, with z,
  // pitch and the rotor speed and no ground fit; 0 when none runs or it ended now.
  int InterpolateHoverStep();
  // The same for movement kind 5, whose steps no planner makes; with z.
  int InterpolateUnplannedStep();
  int IsStepPending() const { return stepCountdown != 0; }
  // Time per distance on the cell for the speed class (0 impassable), by day, level and weather.
  uint32_t GetTerrainTimeFactor(int speedClass, int cellX, int cellY, int level) const;
  // The same for the ground steps on a terrain kind, 16 bits; 1 on terrain no unit enters.
  uint32_t GroundTimeFactor(int terrain, int cellX, int cellY, int level) const;
  // The cell the unit plans from, its level and heading: a reserved next cell once the unit is
  // on its way there; 1 when the unit still turns in place toward it.
  int GetPosition(int* cellX, int* cellY, int* level, uint8_t* outHeading) const;
  using CMovable::GetPosition;
  // The centre of that cell, on the ground there while the unit moves, and its heading.
  int GetStandPoint(CPosition* out, uint8_t* heading, int spare) const override;
  int IsEnteringSquare(int cellX, int cellY, int level) const;
  int IsAtOrEnteringSquare(const CPosition& point) const;
  // The occupancy code of a cell on the level, with its top height when asked.
  void SetSquareOccupancy(int code, int cellX, int cellY, int level, int updateHeights);
  // A one-cell unit marks its cell with its top height too, as a step into the cell does, so a
  // placed unit is met by flights and a reloaded one stands as tall as before the save.
  void SetCellKinds(int kind, int cellX, int cellY, int level, int headingAngle) override;
  bool IsHoverKind() const;

  // The pending command carried out by the table of codes 2 to 13.
  void StartMovementCommand();
  // Takes the unit out of the game after a state the movement step cannot go on from. 0.
  int RecoverFromFault();

  int MovementClass() const;
  int MovementSubKind() const;
  // Whether the terrain of the cell lets the unit stand there on the level.
  int CanStandAt(int cellX, int cellY, int level) const;
  bool IsMoving() const { return m_moveState == eMoveRouting || m_moveState == eMoveTurning; }
  // A flight path is stored (the height band holds more than its first entry).
  bool HasFlightPath() const { return heightBand > 15; }

  uint8_t targetSquareX = 0, targetSquareY = 0;
  uint16_t targetOptions = 0;
  uint16_t landingHeight = 0;
  uint64_t routeQueue = 0;
  uint64_t savedRouteQueue = 0;
  uint64_t heightBand = 0;
  CRefArray<CGridRegion> waypoints;
  uint8_t stopSquareX = 0, stopSquareY = 0;
  int16_t giveWayStamp = 0;
  int16_t giveWayCost = 0;
  uint8_t linkByte = 0;
  uint16_t giveWayTimer = 0;
  uint16_t stepDuration = 0;
  uint16_t stepCountdown = 0;
  int16_t stepTargetX = 0, stepTargetY = 0;
  uint16_t stepTargetZ = 0;
  uint8_t curveCode = 0, targetHeading = 0, curveStartIndex = 0, targetFrame = 0;
  int16_t stepDx = 0, stepDy = 0, stepDz = 0;
  int8_t dHeading = 0, curveRate = 0, dFrame = 0, lean = 0;
  uint8_t targetPitch = 0;
  int8_t dPitch = 0;
  uint8_t rotorSpeed = 0, rotorAngle = 0;
  CGameObject* effectSlotA[2] = {};  // counted
  CGameObject* effectSlotB[2] = {};  // counted
  int16_t ownHeight = 0;
  uint8_t extraByte = 0;
  int32_t extraValue = 0;
  CGameObject* heldObject = nullptr;  // counted

 protected:
  // The route start of the movable (its hold released) and the moving state.
  void StartRoute(int32_t state);
  // Halts where the unit stands; a moving unit keeps move state 2 to finish its step.
  void HaltHere();
  void ReleaseEffectSlots();
  // Every slot the unit holds: the route's and its own cell's.
  void ReleaseAllHeightSlots();
  // Hovering units with a band standing at the cell's exact centre below level 1.
  int CountHoveringAtCentre(int cellX, int cellY) const;

 private:
  int CellKindMode() const;
  // z, pitch and roll from the ground under the unit.
  void FitToGround(int adjust);
  void CutLongStep();
  void CutLongStepWhenDue(int countdown, int duration);
  // x, y and (when `steer`) the heading c of d ticks before the step's end, on its curve or line.
  void PlaceOnStep(int c, int d, bool steer, CPosition* position, CAngles* angles) const;
  // The lean steps toward four times the turn (heading steps) while translating, else toward 0.
  void LeanTowardTurn(int turn, bool translating);
  int AdvanceStep(bool unplanned);
  int PlanningHeadingIndex() const;
  void CrossIntoCell(const CGroundStep& step);
  void ChooseStep(CGroundStep* step);
  void SetUpStep(const CGroundStep& step);
  // The step's target: the entry anchor of the neighbour cell in the direction, facing it.
  void AimAtEntryAnchor(int direction);
  // The ground route step's parts (unit_ground_route.cpp).
  bool IsWaypointPathValid() const;
  bool KeepsPathForTarget() const;
  // A long region path still leads to the moved target: the same region as the stop cell's, or a
  // region on the path next to it.
  bool KeepsRegionPath(int targetLevel, int stopLevel, bool pathChanged) const;
  void CountDownRetries(int cellX, int cellY, int level);
  int ReleaseWaitingUnit(int cellX, int cellY, int level, int advance);
  int32_t StepTowardTarget(int cellX, int cellY, int level, int advance, bool pathValid);
  bool IsCrossedDiagonal(int cellX, int cellY, int direction, int level) const;
  int SearchGroundRoute(int cellX, int cellY, int level, int markedX, int markedY, CGridRegion* closedFrom,
                        CGridRegion* closedTo);
  bool StopsShortBehindStandingUnits(int cellX, int cellY, int level, int code);
  int32_t EndBlocked(int cellX, int cellY, int level, int advance);
  // The air route step's parts (unit_slot_route.cpp).
  int32_t ReservedSlotStep(int cellX, int cellY, int* wantedZ, int* nextZ) const;
  int ReleaseSlotWaiter(int cellX, int cellY);
  int32_t LandOnSlotCell(int cellX, int cellY, int* wantedZ, int* nextZ);
  int HoldOnTargetCell(int cellX, int cellY, int advance);
  int32_t PlanSlotRoute(int cellX, int cellY, int* wantedZ, int* nextZ, bool replan);
  void ExtendSlotRoute(int cellX, int cellY, int attempt);
  int32_t ReduceSlotRoute(int cellX, int cellY, int* wantedZ, int* nextZ, int32_t result);
  int32_t EndWithoutSlotRoute(int* wantedZ, int* nextZ);
  int PlanRouteSlots(int cellX, int cellY);
  int ReachForward(int from, int count, bool landed, int startSlot);
  int ChooseSlots(int first, int last, int startSlot, bool landed);
  void WritePlannedSlots(int first, int last);
  // Giving way's parts (unit_give_way.cpp).
  bool IsAtRestForGiveWay() const;
  int RemainingStepTime() const;
  // EstimateStepTime(1, &direction) (0 to 7), kept for the replay state the unit is in.
  int EstimateOneStep(int direction, CGiveWayMemo& memo) const;
  // The replay of EstimateStepTime; counts the cells whose time factor it read.
  int ReplaySteps(int count, const int* directions, int* cellsRead) const;
  int EvaluateHoverGiveWay(int depth, uint32_t queueLo, uint32_t queueHi, int lift);
  int EvaluateGroundGiveWay(int depth, uint32_t queueLo, uint32_t queueHi, int lift, CGiveWayMemo& memo);
  int GiveWayOnGround(int wait, int way);
  int GiveWayHovering(int wait, int way);
  void SetAsideRoute(int way, int level, bool pathChanged);
  void ListAsideRegions(int cellX, int cellY, int level);
  void StartWaitingInChain();
  // The hover planner's parts (unit_hover_planner.cpp).
  int HoverPlannerState(int anchor) const;
  int HoverHeadingIndex(int anchor) const;
  // The stand height the ground gives a probe at the point with the unit's heading, and its pitch.
  int ProbeStandHeight(int pointX, int pointY, uint8_t* outPitch);
  void PlanLiftedTurn(CHoverStep* step);
  void CrossIntoHoverCell(CHoverStep* step, int anchor);
  void PlanOnSingleNibble(CHoverStep* step);
  void ChooseHoverStep(CHoverStep* step);
  void ChooseAtHoverRouteEnd(CHoverStep* step);
  void TakeOff(CHoverStep* step);
  void SetUpHoverStep(CHoverStep* step);
  void StopHovering(const CHoverStep& step);
  int TimeHoverStep(const CHoverStep& step);
  void StopHere(const CGroundStep& step);
  void EnterMovingState(const CGroundStep& step);
  int TimeStep(const CGroundStep& step);
  int32_t RecordWord(int n) const;
  CGameObject* NewTerrainEffect(int32_t type, int point, int drift, int followHeading);
  // Slot B by the terrain entered; a crossing keeps it over the same kind of ground.
  void SetMovingTerrainEffect(int terrain, int previousTerrain, int level, bool crossing);
  void SetStandingTerrainEffect(int terrain);
  void StartMovingEffects(int terrain, int level);
  void RelaxBank();
  void ResetRouteState(int cellX, int cellY, int level, uint8_t heading);
};

// Whether a way for a blocker replaces the best so far (INT_MAX: none yet). Moving on along the
// asker's own direction is weighed apart: into a free cell it must cost under a third of the best,
// through an occupied one it may cost up to three times the best.
bool IsBetterGiveWay(int64_t cost, int64_t best, bool askersDirection, bool intoFreeCell);

// The working cells of one air route decision, shared by all units: each cell of the route, its
// flags (bit 0 the slot changes there, bit 1 climbing), the slots possible (then chosen) and those
// reached from the cell before.
constexpr int kSlotPlanCells = 20;
struct CSlotRoutePlan {
  uint8_t cellX[kSlotPlanCells] = {}, cellY[kSlotPlanCells] = {};
  uint8_t flags[kSlotPlanCells] = {};
  uint16_t slots[kSlotPlanCells] = {};
  uint16_t arrival[kSlotPlanCells] = {};
};
extern CSlotRoutePlan SlotRoutePlan;
// Back to empty cells (tests).
void ResetSlotRoutePlan();

// The hooks of the world and the map objects that units answer.
void InstallUnitHooks();
