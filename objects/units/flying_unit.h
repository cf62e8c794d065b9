// The enemy aircraft of the arcade helicopter mode: woken by the track network, it spins up,
// climbs to cruise altitude and then flies by its behaviour mode around the player helicopter,
// keeping clear of the ground, of high ground and of other flying units.
#pragma once

#include <cstdint>

#include "objects/units/unit.h"

// Record cells flying units read.
enum : int {
  eCellTerrainAvoidance = 45,  // 32 switches it off
  eCellTopSpeed = 46,
  eCellAcceleration = 47,
  eCellClimbRate = 48,
  eCellCruiseAltitude = 49,
  eCellAltitudeStep = 50,
  eCellTurnTolerance = 51,
  eCellAttackDistance = 52,
  eCellClimbCeiling = 53,
  eCellSpinUp = 54,
  eCellPitchFactor = 55,
  eCellLeashDistance = 56,
};

// Flight states.
enum : int32_t { eFlightWake = 0, eFlightSpinUp = 1, eFlightClimb = 2, eFlightFly = 3 };

// Behaviour modes.
enum : int32_t {
  eFlyChase = 1,
  eFlyLeash = 2,
  eFlyAttackRun = 4,
  eFlyHover = 16,
  eFlyStation = 32,
  eFlyApproach = 64,
};

// `flightFlags` bits.
constexpr uint32_t kFlightLeash = 0x2 | 0x4;
constexpr uint32_t kFlightRunPassed = 0x8;
constexpr uint32_t kFlightFollowTrack = 0x10;

// The occupancy bit of a cell that an airborne flying unit holds.
constexpr uint16_t kAirborneCellBit = 0x8000;

class CFlyingUnit : public CUnit {
 public:
  CFlyingUnit();

  uint32_t GetClassId() const override { return kClassIdFlyingUnit; }
  // The unit's; the rotor frame of a new unit again, which the type's binding reset.
  int Init(int32_t type) override;
  void RemoveFromWorld(int mode) override;
  uint8_t GetSpinAngle() const override { return spinAngle; }
  int IsAircraft() const override { return 1; }
  int IsLanded() const override { return flightState == eFlightWake; }
  CGameObject* SpawnRemains(int damage, uint32_t damageFlags) override;
  // A woken unit stays awake: 0 is ignored.
  void SetActivationBits(int bits) override {
    if (bits) m_awake = bits;
  }
  void PreMoveTick() override;
  // The flight of one tick; always 0.
  int MoveStep() override;
  int HoldsOccupancyBit(int bit) const override;

  using CUnit::SetFlags;
  // Sets (set != 0) or clears the flight flag bits.
  void SetFlags(uint32_t bits, int set);

  void FlyTick();
  void MoveForward();
  void TurnToward(const CPosition& point);
  void TurnAwayAndMove(const CPosition& point);
  void AttackRun(const CPosition& point);
  void MoveToStation();
  int KeepClearOfGround();
  void FollowTrack();
  void Approach();
  int AvoidCollisions();
  // The nearest other flying unit in the front half, with its three-axis distance (0xFFFF none).
  CGameObject* FindFlyingUnitAhead(int* distance);
  int AvoidTerrain();
  // The nearest cell corner ahead whose ground reaches the unit's height.
  int FindHighGroundAhead(CPosition* out) const;

  CPosition startPosition;
  CPosition previousPosition;
  int32_t behaviourMode = 0;
  uint32_t flightFlags = 0;
  int32_t flightState = eFlightWake;
  int32_t flightSpeed = 0;
  uint8_t spinAngle = 0;
  uint8_t spinSpeed = 0;
  int32_t minClearance = 1000;
  int32_t lookAhead = 40960;

 private:
  int32_t Cell(int n) const;
  void StepFlightState();
  void FlyByMode(const CPosition& player);
  // Toward the cruise altitude by the step, not past it.
  void StepAltitude(uint16_t* height, int step) const;
  // The climb of the ground clearance over ground G.
  void ClimbOverGround(int ground);
  // Gives the first weapon the visible player helicopter as target.
  void AimAtPlayer();
  // Turns to the bearing: `within` says what a bearing inside the tolerance does.
  enum Within { eWithinRelax, eWithinSnap, eWithinNothing };
  void SteerTo(uint8_t bearing, Within within);
  void TurnRight(int tolerance);
  void TurnLeft(int tolerance);
  // Pushes the point away from the nearest other aircraft closer than the separation.
  void Separate(CPosition* point) const;
  // The cell bit cleared at the old cell, the move, the bit set at the new cell.
  void MoveTo(const CPosition& point, const CAngles& angles);
  void SetCellBit(bool on);
  int GroundHeightHere() const;
};

// The player helicopter flying units fly around: none while the current world's track network is
// not running; else the second player's when there is one, else the first's.
CGameObject* GetArcadePlayerObject();
// Five cells ahead of that helicopter along its heading, and its heading; 0 without one.
int GetStationPoint(CPosition* point, uint8_t* heading);
// The largest of the four base extents of the object's model; 0 without a model.
int GetModelRadius(const CGameObject* object);
// The bearing byte of a vector: 64 + trunc(atan2(dy, dx) x 128 / 3.1415), modulo 256.
uint8_t BearingByte(int dx, int dy);

// The placement-line hooks of flying units.
void InstallFlyingUnitHooks();
