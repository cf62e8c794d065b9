// The collision tests of a flight step (cells, then the objects of the cell's square), and the
// collision response, move and end-of-lifetime rule the projectile's flight routines share.
#pragma once

#include <cstdint>

#include "world/position.h"

class CGameObject;
class CProjectile;

// What a flight point met.
enum : int {
  eFlightFree = 0,
  eFlightNearGround = 1,
  eFlightBesideOccupied = 2,
  eFlightHit = 3,
  eFlightOutside = 4,
};

// What the cell says of a point at height z on the level (z's level bits ignored).
struct CCellBlock {
  bool blocked = false;
  bool levelOccupied = false;
  bool passiveCell = false;
  bool nearGround = false;
};
CCellBlock TestCellBlock(int cellX, int cellY, int level, uint16_t z, int checkGround);

// The test of one flight point. A reported hit is counted and the caller releases it; the hit
// reference passed in is released and cleared first.
int TestFlightPoint(const CPosition& point, CGameObject** hit, const CGameObject* ignore, int checkGround);
// The same for a guided flight: the square's objects are walked whatever the occupancy says, the
// guided target is met by the box around its aim point even on the ground, and the hit reference
// passed in is kept (the caller clears it).
int TestFlightPointGuided(const CPosition& point, CGameObject** hit, CGameObject* guided, const CGameObject* ignore,
                          int checkGround);

// The projectile at the point with the angles, its trail following.
void MoveFlight(CProjectile& projectile, const CPosition& next, const CAngles& angles);
// The standard response of a flight step to the point: tested only when it leaves the current
// half-unit box (or a test is due); moves, passes friends, ends the flight or removes it.
// `arcadePass` also passes one arcade helicopter's shot through the other.
void RespondToFlightPoint(CProjectile& projectile, const CPosition& next, const CAngles& angles, bool guided,
                          bool arcadePass);
// Counts the lifetime (and the fuel) down; true when the flight ended here because one had run out.
bool EndOfLifetime(CProjectile& projectile, bool countFuel);
// Ends the flight at its own position: a blast, a direct hit on the object or an explosion.
void EndFlight(CProjectile& projectile, CGameObject* hit);
// Whether a new point lies outside the half-unit box of the current one.
inline bool LeavesHalfUnitBox(const CPosition& from, const CPosition& to) {
  return ((from.x ^ to.x) | (from.y ^ to.y) | (from.z ^ to.z)) & 0xFF80;
}
