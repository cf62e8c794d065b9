// Queries of the objects of given sides around a cell of a world, handed square by square to a
// callback, and the kill, clear and damage queries built on them.
#pragma once

#include <cstdint>

#include "core/array.h"

class CGameObject;
class CWorld;

// Side mask bit 15 also admits hittable passive pieces.
constexpr uint16_t kQueryPassivePieces = 0x8000;

// The objects kept in one square, each with a reference the query releases after the call.
using CQueryList = CRefArray<CGameObject>;
using QueryCallback = int (*)(CQueryList& list, int extra);

// Looks at the squares of the world's area within the radius (cells, octagonal) of (x, y) whose
// player mask meets the side mask, and keeps the objects of those sides (or, with bit 15, the
// hittable passive pieces) on the level within the radius; after each square looked at, even
// with nothing kept, the callback gets the kept objects. Each query has a list of its own, so a
// callback may start another query. 1.
int QueryObjectsInArea(const CWorld* world, uint16_t sideMask, int x, int y, int level, int radius, int extra,
                       QueryCallback callback);

// Each alive object found takes damage of its own hit points (kill), is told it is killed and
// taken off the map without explosion or remains (clear), or takes the percentage of its hit
// points (damage).
void KillObjectsInArea(const CWorld* world, uint16_t sideMask, int x, int y, int level, int radius);
void ClearObjectsInArea(const CWorld* world, uint16_t sideMask, int x, int y, int level, int radius);
void DamageObjectsInArea(const CWorld* world, uint16_t sideMask, int x, int y, int level, int radius,
                         int percent);
int KillObjectsCallback(CQueryList& list, int extra);
int ClearObjectsCallback(CQueryList& list, int extra);
int DamageObjectsCallback(CQueryList& list, int percent);
