// The cell line of a drag: half-cell steps along the line, with corner and side cells added.
#include "world/cell_line.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct CCell {
  uint16_t x;
  uint16_t y;
  friend bool operator==(const CCell&, const CCell&) = default;
};

void Append(CPointArray& points, CCell cell) { points.Add(CArrayPoint{cell.x, cell.y, 0}); }

bool SameAsLast(const CPointArray& points, CCell cell) {
  int n = points.GetSize();
  return n > 0 && points[n - 1].x == cell.x && points[n - 1].y == cell.y;
}

// Within one cell in 16 bits, so a side cell at 65535 touches the cell at 0.
bool Adjacent(const CArrayPoint& a, const CArrayPoint& b) {
  return std::abs(int16_t(a.x - b.x)) <= 1 && std::abs(int16_t(a.y - b.y)) <= 1;
}

uint16_t Offset(uint16_t value, int by) { return static_cast<uint16_t>(value + by); }

// The band's last cell stays only when it touches both cells before it.
void TrimBandEnd(CPointArray& points) {
  int n = points.GetSize();
  if (n < 3) return;
  if (!Adjacent(points[n - 1], points[n - 2]) || !Adjacent(points[n - 1], points[n - 3])) points.RemoveAt(n - 1);
}

}  // namespace

void BuildCellLine(const CArrayPoint& from, const CArrayPoint& to, int mode, CPointArray& points) {
  points.SetSize(0);
  uint16_t px = static_cast<uint16_t>(from.x * 256 + 128), py = static_cast<uint16_t>(from.y * 256 + 128);
  int dx = int(static_cast<uint16_t>(to.x * 256 + 128)) - px;
  int dy = int(static_cast<uint16_t>(to.y * 256 + 128)) - py;
  int ax = std::abs(dx), ay = std::abs(dy);
  int length = ax > ay ? ax + ay / 2 : ay + ax / 2;
  int stepX = length < 1 ? 0 : dx * 128 / length;
  int stepY = length < 1 ? 0 : dy * 128 / length;
  int steps = (length + 127) / 128;
  int sx = stepX <= 0 ? -1 : 1;
  int sy = stepY <= 0 ? -1 : 1;
  bool horizontal = std::abs(stepY) < std::abs(stepX);
  const CCell target{to.x, to.y};
  CCell current{from.x, from.y};
  bool first = true, last = false;
  for (;;) {
    if (steps == 0) {
      if (current == target && !first) break;
      last = true;
    } else {
      --steps;
    }
    CCell q{static_cast<uint16_t>(px >> 8), static_cast<uint16_t>(py >> 8)};
    if (!(q == current) || first) {
      bool diagonal = q.x != current.x && q.y != current.y;
      CCell corner = horizontal ? CCell{Offset(current.x, sx), current.y} : CCell{current.x, Offset(current.y, sy)};
      if (mode == 1) {
        if (diagonal) Append(points, corner);
        Append(points, q);
      } else {
        if (!SameAsLast(points, q)) Append(points, q);
        if (diagonal) Append(points, corner);
        Append(points, horizontal ? CCell{q.x, Offset(q.y, sy)} : CCell{Offset(q.x, sx), q.y});
      }
      current = q;
      first = false;
    }
    px = static_cast<uint16_t>(px + stepX);
    py = static_cast<uint16_t>(py + stepY);
    if (last) break;
  }
  if (mode != 1) TrimBandEnd(points);
}
