// The quad codes of the visible rectangle.
#include "scene/quad_codes.h"

#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"

namespace {

// Classifies the quads of the visible rectangle by which of their corners are lit alike, comparing
// three light channels and the shade exactly. ComputeQuadCodes checks the rectangle and the record
// count first, gives fixed codes to the last row and column, which lack a neighbour, and leaves
// the rest to QuadCode.
bool SameLight(const TerrainVertexRecord& a, const TerrainVertexRecord& b) {
  return a.light[0] == b.light[0] && a.light[1] == b.light[1] && a.light[2] == b.light[2] && a.shade == b.shade;
}

int32_t QuadCode(const TerrainVertexRecord* v, int width) {
  const TerrainVertexRecord &a = v[0], &right = v[1], &below = v[width], &belowRight = v[width + 1];
  // With each row equal in itself, one comparison across the rows settles all four corners.
  if (SameLight(a, right) && SameLight(below, belowRight)) return SameLight(right, below) ? 3 : 1;
  if (SameLight(a, below) && SameLight(right, belowRight)) return 2;
  return 0;
}

}  // namespace

void ComputeQuadCodes() {
  const CVisibleRect r = VisibleRect;
  if (r.x0 < 0 || r.y0 < 0 || r.x1 < r.x0 || r.y1 < r.y0) return;
  int width = r.x1 - r.x0 + 1, rows = r.y1 - r.y0 + 1;
  // Columns 10..12 and rows 20..21 need 3 * 2 = 6 records.
  if (TerrainVertexState.records.GetSize() < width * rows) return;
  TerrainVertexRecord* records = &TerrainVertexState.records[0];
  for (int y = 0; y < rows; ++y) {
    TerrainVertexRecord* row = records + y * width;
    bool lastRow = y == rows - 1;
    for (int x = 0; x < width; ++x) {
      bool lastColumn = x == width - 1;
      if (lastRow || lastColumn) {
        row[x].quadCode = lastRow && lastColumn ? 3 : lastRow ? 2 : 1;
      } else {
        row[x].quadCode = QuadCode(row + x, width);
      }
    }
  }
}
