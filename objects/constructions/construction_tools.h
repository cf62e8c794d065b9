// The level editor's tools that dig tunnels and lay bridges along a dragged line, with the steps
// the bridge tools take and the point lists they share.
#pragma once

#include <cstdint>

#include "world/stored_arrays.h"

// Statuses of a tunnel line's points.
enum : uint16_t { eTunnelKeep = 0, eTunnelDig = 1 };

// The tunnel tile byte that closes the lower level and ends a tunnel line.
constexpr uint8_t kTunnelStopTile = 'A';

// The cells a tunnel from start to end (cell x, cell y, level) would dig, one wide or a band two
// wide, into `line`: after a stop tile nothing, a cell that already has the lower floor is kept
// (the line goes on), a stop tile is kept and ends it. 0 unless both ends are on level 1.
int CheckTunnelLine(const CArrayPoint& start, const CArrayPoint& end, CPointArray& line);
int CheckTunnelLineWide(const CArrayPoint& start, const CArrayPoint& end, CPointArray& line);

// Gives the cells of the line from (x1, y1) to (x2, y2) the lower floor and the tunnel tile
// (the plain tile at the line's ends, a shifted variant inside), and rebuilds around each one.
// 0 when the line cannot be checked.
int DigTunnelLine(int x1, int y1, int x2, int y2, int tile);
int DigTunnelLineWide(int x1, int y1, int x2, int y2, int tile);

// The bridge tools: lay a bridge of the construction type along the drag from (x1, y1) to
// (x2, y2), one cell wide or a band two wide: the banks at both ends shaped to the top height,
// the ground under the deck carved and the pieces (records 0..6 of the type's category) placed
// and joined; cells that hold a piece already are left as they are. 0 with nothing changed when
// the run cannot be built or the category lacks one of the pieces.
int PlaceConstructionLine(int x1, int y1, int x2, int y2, int32_t type);
int PlaceConstructionLineWide(int x1, int y1, int x2, int y2, int32_t type);

// The record index (0..6 of the type's category) and heading of the piece for point k of a
// checked bridge run: the run's own points near k, the end code (-1 a span) and the matching
// pieces at exactly the deck on the four cells beside it.
void ChooseBridgePiece(const CPointArray& run, int k, int endCode, int deck, int32_t type, int* recordIndex,
                       int* heading);
// Lowers the ground points of the cell's side toward the span (by end code 0..3; -1 all four)
// that lie less than 10 below the top to 20 below it, never below 0; other sides nothing.
void CarveUnderBridge(int x, int y, int top, int side);

// Frees the tools' point lists; the start-up table's clean-up of this folder calls it.
void ReleaseConstructionToolLists();
