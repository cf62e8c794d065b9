// The tile fix-up: render tiles and splits of the cells from their corner kinds and heights, the
// cell classes, the passability links of both levels, liquid, interior variants, the closing of
// small pockets, and the corner kind change that keeps every cell tiled.
#pragma once

#include <cstdint>

class CWorld;
struct CGridRect;

// The fix-up of a rectangle of cells (right and bottom exclusive) of the world on level 0 or 1,
// with the world current meanwhile; non-zero when the grid regions must be rebuilt.
int FixTerrainTiles(CWorld* world, const CGridRect& rect, int level);
// While set, the fix-up keeps each cell's split as the cell's kind byte holds it instead of choosing
// it again: a saved world's splits came from fix-ups of the rectangles that changed in play, which
// a fix-up of the whole area after the load would choose otherwise.
void KeepStoredSplits(bool keep);
// The level-1 links of the cells (bounds exclusive). 1.
int UpdateLowerLevelLinks(int left, int top, int right, int bottom);
// The class the corner kinds give: 11 all kind 1, 1 when the dominant kind is 5 or 6, else 0.
int ClassifyCellCorners(const int kinds[4]);
// The level-0 links and twisted cells (bounds inclusive); 1 when an inner cell has a link.
int UpdateCellLinks(int left, int top, int right, int bottom);
// Clears liquid that lies below the ground all around (bounds exclusive).
void ClearStrandedLiquid(int left, int top, int right, int bottom);
// The interior and edge variants of classes 0/2, 1/3 and 9/10 (bounds inclusive, width <= 5).
void UpdateInteriorClasses(int left, int top, int right, int bottom, int width);
// Pockets of at most the world's small-region limit of joined cells closed (class 15, or 14 when
// liquid); 1 when one was (bounds inclusive).
int CloseSmallRegions(int left, int top, int right, int bottom);
// The corner (x, y) takes the kind, the corners around it re-chosen so every cell keeps a tile;
// kind -1 or the present kind re-rolls the tile of cell (x, y). 0 when nothing could change.
int SetCornerKind(int kind, int flag, int x, int y);

// The index into n variants that the draw v picks.
int TileIndexOfDraw(int v, int n);
