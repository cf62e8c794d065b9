// The breadth-first search for the nearest cell where a new object can stand, and the players'
// saved-unit services that place restored units with it.
#pragma once

class CGameObject;
class CSavedUnitServices;
class CWorld;

// Tries the cell, then cells ever farther out in breadth-first order (the four side neighbours
// before the diagonals) within the world's area less its margin, until the object stands on
// the map; 1 with that cell in place of the given one, 0 when no cell takes it. Uses one static
// visited map and queue: calls must not overlap.
int FindPlacementNear(CWorld* world, CGameObject* object, int level, int* cellX, int* cellY);

// The units' saved-unit services with this search in place of theirs; installed over the ones
// found, which Remove puts back.
CSavedUnitServices& PlacementSearchServices();
void InstallPlacementSearch();
void RemovePlacementSearch();
