// Where construction pieces may stand and how a dragged run of them is laid out: read-only over
// the current world's grids, keeping no state between calls.
#pragma once

#include <cstdint>

#include "world/level_grid.h"
#include "world/stored_arrays.h"

// The way a run continues from a cell. Not the bridge end codes, which order the sides otherwise.
enum class SupportDirection : int { eSouth = 0, eNorth = 1, eEast = 2, eWest = 3 };

// Statuses of a run's points.
enum : uint16_t { eRunNotPlaced = 0, eRunSpan = 1, eRunEnd = 2 };

// Whether the cell can hold a piece of the type from which a run continues toward `direction`.
int CanSupportRun(int x, int y, SupportDirection direction, int32_t type, bool floating);
// A run two cells wide may start at the cell (it and a neighbour beside it support one direction).
int CanJoinStraight(int x, int y, int level, int32_t type);
// A run one cell wide may start at the cell.
int CanJoinAnySide(int x, int y, int level, int32_t type);

// The runs from start to end (cell x, cell y, level): the points with their statuses into `run`,
// the deck height of every piece and the top height the banks are shaped to. 1 when a run can
// be built. A band of exactly two cells leaves `deck` and `top` as they were.
int CheckStraightConstructionRun(const CArrayPoint& start, const CArrayPoint& end, int32_t type,
                                 CPointArray& run, int* deck, int* top);
int CheckJoinedConstructionRun(const CArrayPoint& start, const CArrayPoint& end, int32_t type,
                               CPointArray& run, int* deck, int* top);

// The height of the bank edge a run leaves from and of the ground one step further inland; dx
// and dy are the whole run's.
void GetBankHeights(int x, int y, int dx, int dy, bool floating, int* deck, int* reference);
void GetPairBankHeights(int x0, int y0, int x1, int y1, int dx, int dy, bool floating, int* deck,
                        int* reference);
// Whether the cell (or pair) ends the run as its far bank, with the deck height the run then takes.
int IsFarBankSquare(int x, int y, int dx, int dy, bool startedOnBridge, int deck, int reference,
                    bool floating, int* outDeck);
int IsFarBankPair(int x0, int y0, int x1, int y1, int dx, int dy, bool startedOnBridge, int deck,
                  int reference, bool floating, int* outDeck);

// Whether the cells x0..x1, y0..y1 can be levelled to one height that continues the slope of
// the ground around them; the height into `height`. `word` is always set to 0.
int FindRectPlateauHeight(int x0, int y0, int x1, int y1, const CGridRect& area, int* height, int* word);

// Gives the placement cursor the run checks.
void InstallConstructionRuleHooks();
