// The train car: a passive piece that couples with the cars next to it and runs along rail
// pieces in one of the four axis directions, the front car driving the whole chain.
#pragma once

#include <cstdint>

#include "objects/constructions/passive_object.h"

class CWorld;

// Record cells of train cars (cells 16 to 25 are the passive piece's).
enum : int {
  eCellTrainMaxSpeed = 26,  // distance per tick, in 1/256 of a cell
  eCellTrainEffect = 28,    // the running effect, linked from the name in cell 27
};

// The longest chain a walk along the couplings follows: a row of the grid holds no more.
constexpr int kMaxTrainCars = 256;

// The mount point of the running effect.
constexpr int kTrainEffectPoint = 36;

// Cells covered while braking from speed v: the speed falls by 1 every 2 ticks, rounded up.
int64_t BrakingDistance(int64_t speed);

class CTrain : public CPassiveObject {
 public:
  enum State : int { eStopped, eFollowing, eRunning, eBraking, eOffLevel, eDerailed };
  enum Mode : int { eModeNone, eModeToDestination, eModeShuttle, eModeLeave, eModeLeaveRunning };
  // The rail ahead: 0 a cell without rail, 1 the world's edge, 2 all the asked cells passed.
  enum RailAhead : int { eRailMissing, eRailAtEdge, eRailClear };

  CTrain() = default;
  ~CTrain() override;

  uint32_t GetClassId() const override { return kClassIdTrain; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  int Init(int32_t type) override { return InitUnlit(type); }
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) override;
  // Mode 1 keeps the couplings (the car leaves the level and comes back).
  void RemoveFromWorld(int mode) override;
  void ReleaseLinks(int mode) override;
  int Tick(int step) override;
  int Export(CNarrowStr* line) override;

  // Map-object slots.
  void RestoreAfterLoad() override;
  void AfterMissionLoad() override { OnPlaced(); }
  int IsVisibleTo(uint16_t sideMask) const override;
  void UpdateMapSymbol(int show) override { MarkOccupancy(show); }
  void SetCellKinds(int code, int cellX, int cellY, int level, int heading) override;
  void CloseFootprintLinks() override {}

  void SetRailParameters(int mode, int delay, int toX, int toY);
  // 1 when the train starts toward the destination cell (-1: none) in the mode.
  int Start(int toX, int toY, int mode, int delay);
  // 1 when a running locomotive starts braking.
  int Stop();
  // Starts a placed car with its stored order, except in the level editor.
  void OnPlaced();
  // The world tick's call for a train waiting off the level; 0 when it leaves the waiting list.
  int ReEnterLevel(CWorld* world);

  int PlaceCar(int cellX, int cellY, int level, uint8_t heading, int couple);
  // The rail piece on the cell at the level on the axis of the heading; null when none.
  static CPassiveObject* FindRailPiece(int cellX, int cellY, int level, uint8_t heading);
  int CheckRailAhead(int cells, int towards, int* passed, int* occupied) const;
  int IsOnRail(bool everyCell) const;
  int IsInTunnel(const CPosition& position) const;
  // One tick's move of the chain from this front car; 0 when nothing moved or a car stopped.
  int CanMove(int step);
  // 0 when the car derailed or was destroyed.
  int MoveCar(int step);
  void ReserveAhead();
  void MarkTrainCell(int set, int cellX, int cellY, int level, int height);
  void SetCellMarks(int set);
  void MarkOccupancy(int show);
  // The first object the point at the level runs into, with a reference; null when none.
  CMapObject* FindObjectAtPoint(const CPosition& point) const;
  void LeaveLevel();

  // Along the direction of travel.
  CTrain* CarAhead() const { return direction == 0 || direction == 3 ? carLow : carHigh; }
  CTrain* CarBehind() const { return direction == 0 || direction == 3 ? carHigh : carLow; }
  int MaxSpeed() const;
  // Cells from the car's own cell to the front edge of its footprint at heading 0.
  int FootprintLength() const;

  CTrain* carLow = nullptr;   // counted: the north or west neighbour
  CTrain* carHigh = nullptr;  // counted: the south or east neighbour
  int32_t length = 0;
  int32_t startMode = eModeNone;
  int32_t startDelay = 0;
  int32_t destX = -1, destY = -1;
  int32_t returnX = -1, returnY = -1;
  int32_t state = eStopped;
  int32_t speed = 0;
  int32_t direction = 0;  // 0 north, 1 east, 2 south, 3 west
  int32_t countdown = 0;
  int32_t reservedX = -1, reservedY = -1;
  int32_t inTunnel = 0;
  CGameObject* effect = nullptr;  // counted: the running effect
  int32_t lastWarning = 0;

 private:
  void Couple();
  // Drops the coupling between this car and the neighbour, both ways.
  void Uncouple(CTrain* neighbour);
  // Both neighbours drop their coupling to this car (and this car its own unless kept); a car
  // left behind that was following brakes, and one following or braking reserves anew.
  void UncoupleAll(bool keepOwnLinks);
  void ClearOrder();
  void Warn();
  void Brake();
  void BecomeStopped();
  void StopChain();
  void TickRunning();
  void TickBraking();
  void TickDerailed();
  void AttachEffect();
  void RemoveEffect();
  void ClearReservation();
  void Reserve(int cellX, int cellY);
  void UpdateReservation(const CPosition& from, const CPosition& to);
  // z and pitch at the new position from the one or two rail pieces under the car's middle.
  void FitToRails(CPosition* to);
  // Hits what stands ahead (ahead) or the units under the car; 0 when the car was destroyed.
  int HitAhead();
  int HitUnder();
  int TakeHit(CMapObject* object, bool slows);
  CGridRect CarRect(int cellX, int cellY, uint8_t headingAngle) const;
  CGridRect CarRectHere() const { return CarRect(x >> 8, y >> 8, heading); }

  int32_t m_movedOnTick = -1;  // the world tick of the last tick, so a car that moves on ticks once
};

// Calls visit(car) for the car and each car behind it, stopping at a car met a second time.
template <class Visit>
void ForEachCarOf(CTrain* front, Visit visit);

// The train hooks of the world, the placement lines and the unit natives.
void InstallTrainHooks();

template <class Visit>
void ForEachCarOf(CTrain* front, Visit visit) {
  CTrain* seen[kMaxTrainCars];
  int count = 0;
  int towards = front->direction;
  for (CTrain* car = front; car && count < kMaxTrainCars;) {
    for (int i = 0; i < count; ++i) {
      if (seen[i] == car) return;
    }
    seen[count++] = car;
    CTrain* next = towards == 0 || towards == 3 ? car->carHigh : car->carLow;
    visit(car);
    car = next;
  }
}
