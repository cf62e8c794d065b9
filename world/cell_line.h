// The cells a straight drag between two cells covers, for runs of construction pieces.
#pragma once

#include "world/stored_arrays.h"

// Fills the points (emptied first, storage kept) with the cells from `from` to `to`, z 0: mode 1
// an edge-connected chain, any other mode a band two cells wide whose side cells lie toward the
// rise of the line (16-bit cells: a side cell at -1 is 65535).
void BuildCellLine(const CArrayPoint& from, const CArrayPoint& to, int mode, CPointArray& points);
