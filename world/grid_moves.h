// The eight moves between grid cells: direction codes, their opposites, the passability link a
// move crosses and the step cost of the terrain kind entered.
#pragma once

#include <cstdint>

#include "world/level_grid.h"

// Code k moves by (kMoveDx[k], kMoveDy[k]) facing kMoveHeading[k]: up, right, down, left, then
// the diagonals up-left, up-right, down-right, down-left; code 8 is no move.
constexpr int kNoMove = 8;
constexpr int kMoveDx[9] = {0, 1, 0, -1, -1, 1, 1, -1, 0};
constexpr int kMoveDy[9] = {-1, 0, 1, 0, -1, -1, 1, 1, 0};
constexpr uint8_t kMoveHeading[9] = {0, 64, 128, 192, 224, 32, 96, 160, 0};
constexpr int kOppositeMove[8] = {2, 3, 0, 1, 6, 7, 4, 5};

// The cell whose link bit a move from (0, 0) tests, and the bit: a move and its reverse test
// the same bit.
constexpr int kLinkCellDx[8] = {0, 1, 0, 0, 0, 0, 1, -1};
constexpr int kLinkCellDy[8] = {0, 0, 1, 0, 0, 0, 1, 1};
constexpr int kLinkEdge[8] = {0, 1, 0, 1, 2, 3, 2, 3};

// The step cost of entering a cell, by its terrain kind.
constexpr uint16_t kStepCost[16] = {4, 5, 3, 3, 3, 3, 5, 5, 6, 6, 5, 0, 0, 0, 0, 0};

// Whether the move with code k from (x, y) on the level is open; a move leaving the grid or
// testing a cell beyond it is closed.
inline bool IsMoveOpen(int x, int y, int code, int level) {
  if (!IsGridCell(x + kMoveDx[code], y + kMoveDy[code])) return false;
  int lx = x + kLinkCellDx[code];
  int ly = y + kLinkCellDy[code];
  if (!IsGridCell(lx, ly)) return false;
  return (CellWordTable[ly][lx] & LinkBit(level, kLinkEdge[code])) != 0;
}

// Whether any of the eight moves from the cell is open on the level.
inline bool HasOpenMove(int x, int y, int level) {
  for (int k = 0; k < 8; ++k) {
    if (IsMoveOpen(x, y, k, level)) return true;
  }
  return false;
}
