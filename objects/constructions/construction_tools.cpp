// The editor's tunnel tools (the line checks and the digging), its bridge tools (the banks
// shaped, the ground carved and the pieces laid), and the program-wide point lists.
#include "objects/constructions/construction_tools.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "objects/constructions/construction_rules.h"
#include "objects/constructions/construction_terrain.h"
#include "objects/constructions/passive_joining.h"
#include "world/cell_line.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/object_creation.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/world.h"

namespace {

// One list per tool, made on its first use and kept empty between calls.
enum class ToolList : int { eBridge, eBridgeWide, eTunnel, eTunnelWide, eCount };
CPointArray* ToolLists[static_cast<int>(ToolList::eCount)] = {};

CPointArray& ListFor(ToolList tool) {
  CPointArray*& list = ToolLists[static_cast<int>(tool)];
  if (!list) list = new CPointArray;
  list->SetSize(0);
  return *list;
}

bool MapShowsCurrentWorld() {
  return WorldSlots.current && GameFlowServices().GetMapPanelWorld() == WorldSlots.current;
}

// The rectangle inside the current world's area and the grid (empty without a current world).
CGridRect ClipToCurrentArea(CGridRect rect) {
  CGridRect area{0, 0, kGridCells, kGridCells};
  GetCurrentWorldArea(&area);
  rect.left = std::max({rect.left, area.left, 0});
  rect.top = std::max({rect.top, area.top, 0});
  rect.right = std::min({rect.right, area.right, kGridCells});
  rect.bottom = std::min({rect.bottom, area.bottom, kGridCells});
  return rect;
}

void RebuildAround(const CGridRect& wanted, int level) {
  CGridRect rect = ClipToCurrentArea(wanted);
  if (WorldSlots.current && rect.left < rect.right && rect.top < rect.bottom)
    WorldSlots.current->RebuildGrid(rect, level, 0);
}

bool HasLowerFloor(int x, int y) { return (CellWordTable[y][x] & LevelOpenBit(1)) != 0; }

int CheckTunnel(const CArrayPoint& start, const CArrayPoint& end, int mode, CPointArray& line) {
  if (start.z != 1 || end.z != 1) return 0;
  BuildCellLine(start, end, mode, line);
  bool stopped = false;
  for (int k = 0; k < line.GetSize(); ++k) {
    CArrayPoint& point = line[k];
    point.z = eTunnelKeep;
    // Side cells of a band at the grid's edge lie off it and are never touched.
    if (stopped || !IsGridCell(point.x, point.y) || HasLowerFloor(point.x, point.y)) continue;
    if (LowerLevelMap[point.y][point.x] == kTunnelStopTile) {
      stopped = true;
      continue;
    }
    point.z = eTunnelDig;
  }
  return 1;
}

void DigTunnelCell(int x, int y, uint8_t tileByte) {
  if (!HasLowerFloor(x, y)) {
    uint16_t& top = LevelHeights[1][y][x];
    top = static_cast<uint16_t>(std::max(0, top - 512));
  }
  CellWordTable[y][x] |= LevelOpenBit(1);
  if (MapShowsCurrentWorld()) GameFlowServices().RedrawMapCells(1, x, y, 1);
  LowerLevelMap[y][x] = tileByte;
  RebuildAround({x - 1, y - 1, x + 2, y + 2}, 1);
}

// `plainEnds` points at each end of the line keep the plain tile.
int DigTunnel(int x1, int y1, int x2, int y2, int tile, ToolList tool, int plainEnds) {
  CPointArray& line = ListFor(tool);
  CArrayPoint start{static_cast<uint16_t>(x1), static_cast<uint16_t>(y1), 1};
  CArrayPoint end{static_cast<uint16_t>(x2), static_cast<uint16_t>(y2), 1};
  int checked = tool == ToolList::eTunnelWide ? CheckTunnelLineWide(start, end, line) : CheckTunnelLine(start, end, line);
  int n = line.GetSize();
  for (int k = 0; checked && k < n; ++k) {
    const CArrayPoint& point = line[k];
    if (point.z != eTunnelDig) continue;
    int shift = k >= plainEnds && k < n - plainEnds ? k % 4 : 0;
    DigTunnelCell(point.x, point.y, static_cast<uint8_t>(tile + shift));
  }
  line.SetSize(0);
  return checked;
}

// The mask bit a run point beside (x, y) adds; 0 when it does not touch a side.
int RunNeighbourMask(const CArrayPoint& point, int x, int y) {
  int dx = int(point.x) - x, dy = int(point.y) - y;
  if (dx == 0 && dy == -1) return eJoinNorth;
  if (dx == 0 && dy == 1) return eJoinSouth;
  if (dx == -1 && dy == 0) return eJoinWest;
  if (dx == 1 && dy == 0) return eJoinEast;
  return 0;
}

int MapNeighbourMask(int x, int y, int deck, int32_t type) {
  struct Side { int dx, dy, bit; };
  static constexpr Side kSides[4] = {{0, -1, eJoinNorth}, {0, 1, eJoinSouth}, {-1, 0, eJoinWest}, {1, 0, eJoinEast}};
  bool floating = DescribeRunType(type).floating;
  int mask = 0;
  for (const Side& side : kSides) {
    int nx = x + side.dx, ny = y + side.dy;
    if (CellKindAt(nx, ny) != kCellKindPassive) continue;
    CPieceRef piece = PieceAt(nx, ny);
    if (piece && piece->z == deck && MatchesRunType(piece.get(), type, floating)) mask |= side.bit;
  }
  return mask;
}

// Point cells of a traced line are 16-bit; a side cell off the grid reads back as -1.
int CellX(const CArrayPoint& p) { return static_cast<int16_t>(p.x); }
int CellY(const CArrayPoint& p) { return static_cast<int16_t>(p.y); }

bool HoldsPiece(int x, int y) { return CellKindAt(x, y) == kCellKindPassive; }

// A grid point of a bank with the span point across from it.
struct CBankPoint {
  int x, y, spanX, spanY;
};

// The bank edge of a cell: an edge along a row (north or south) or a column (west or east); the
// land lies on the side the run comes from, `d` being the run's step across the edge.
struct CBankEdge {
  bool alongRow;
  int d;
};

void AddEdgePoints(int x, int y, CBankEdge edge, std::vector<CBankPoint>& points) {
  int land = edge.d < 1 ? 1 : 0;
  for (int i = 0; i < 2; ++i) {
    CBankPoint p = edge.alongRow ? CBankPoint{x + i, y + land, x + i, y + 1 - land}
                                 : CBankPoint{x + land, y + i, x + 1 - land, y + i};
    bool known = std::any_of(points.begin(), points.end(),
                             [&](const CBankPoint& q) { return q.x == p.x && q.y == p.y; });
    if (!known) points.push_back(p);
  }
}

// A one-wide run's edge: across its larger axis.
CBankEdge SingleEdge(int dx, int dy) {
  return std::abs(dy) < std::abs(dx) ? CBankEdge{false, dx} : CBankEdge{true, dy};
}

// A pair's edge runs along the pair: a row pair's along a row.
CBankEdge PairEdge(const CArrayPoint& a, const CArrayPoint& b, int dx, int dy) {
  return a.y == b.y ? CBankEdge{true, dy} : CBankEdge{false, dx};
}

// A shaped point's cell takes the height as its level-0 top while nothing stands there.
void SetPointHeight(int x, int y, int height) {
  TerrainHeights[y][x] = static_cast<uint16_t>(height);
  if (MapShowsCurrentWorld()) GameFlowServices().RedrawMapCells(2, x, y, 0);
  if (IsFreeCell(x, y) && !HoldsPiece(x, y)) LevelHeights[0][y][x] = static_cast<uint16_t>(height);
}

void ShapeLandPoint(int x, int y, int top) {
  if (!IsGridCell(x, y)) return;
  TerrainKindMap[y][x] = static_cast<uint8_t>((TerrainKindMap[y][x] | 3) & ~4);
  if (MapShowsCurrentWorld()) GameFlowServices().RedrawMapCells(8, x, y, 0);
  SetPointHeight(x, y, top);
}

void ShapeSpanPoint(int x, int y, int top) {
  int lowered = std::max(0, top - 32);
  if (IsGridCell(x, y) && TerrainHeights[y][x] > lowered) SetPointHeight(x, y, lowered);
}

// Shapes the land points to the top and the span points below it, then rebuilds around them.
void ShapeBank(const std::vector<CBankPoint>& points, int top) {
  if (points.empty()) return;
  CGridRect box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const CBankPoint& p : points) {
    ShapeLandPoint(p.x, p.y, top);
    ShapeSpanPoint(p.spanX, p.spanY, top);
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
           std::max(box.bottom, p.y)};
  }
  RebuildAround({box.left - 3, box.top - 3, box.right + 4, box.bottom + 4}, 0);
}

// The bank of a one-wide run's cell; the far bank (d reversed) faces the other way.
void ShapeCellBank(const CArrayPoint& at, CBankEdge edge, int top) {
  std::vector<CBankPoint> points;
  AddEdgePoints(CellX(at), CellY(at), edge, points);
  ShapeBank(points, top);
}

// The bank of a pair: the points a cell touches are shaped only when that cell is free of pieces
// (the middle point when either is), unless `always`.
void ShapePairBank(const CArrayPoint& a, const CArrayPoint& b, CBankEdge edge, int top, bool always) {
  std::vector<CBankPoint> points;
  for (const CArrayPoint* cell : {&a, &b}) {
    if (always || !HoldsPiece(CellX(*cell), CellY(*cell)))
      AddEdgePoints(CellX(*cell), CellY(*cell), edge, points);
  }
  ShapeBank(points, top);
}

// The end code of a bridge end whose land lies back along the run's step (dx, dy).
int SingleEndCode(int dx, int dy) {
  return std::abs(dy) < std::abs(dx) ? eBridgeWest + (dx < 1) : eBridgeNorth + (dy < 1);
}

int PairEndCode(const CArrayPoint& a, const CArrayPoint& b, int dx, int dy) {
  if (a.y == b.y) return eBridgeNorth + (dy < 1);
  if (a.x == b.x) return eBridgeWest + (dx < 1);
  return -1;
}

// Every piece a bridge tool may make: records 0..6 of the type's category.
bool CategoryHoldsBridgePieces(int32_t type) {
  if (type == -1 || !GetParamRecord(type)) return false;
  for (int i = 0; i < kBridgePieces; ++i) {
    if (!GetParamRecord((type & ~0xFFFF) | i)) return false;
  }
  return true;
}

// Lays the bridge tools' pieces; the last one made is held until the tool ends.
class CBridgeLayer {
 public:
  CBridgeLayer(const CPointArray& run, int32_t type, int deck, int top)
      : m_run(run), m_type(type), m_deck(deck), m_top(top) {}
  ~CBridgeLayer() { ReleasePersistentRef(m_last); }

  // Point k's piece with the end code (-1 a span) unless its cell is off the grid or holds one.
  void Place(int k, int endCode) {
    int x = CellX(m_run[k]), y = CellY(m_run[k]);
    if (!IsGridCell(x, y) || HoldsPiece(x, y)) return;
    int record = 0, heading = 0;
    ChooseBridgePiece(m_run, k, endCode, m_deck, m_type, &record, &heading);
    CGameObject* made = CreateObjectOfType((m_type & ~0xFFFF) | record, nullptr, 1);
    auto* piece = dynamic_cast<CPassiveObject*>(made);
    if (!piece) {
      ReleasePersistentRef(made);
      return;
    }
    ReleasePersistentRef(m_last);
    m_last = piece;
    CarveUnderBridge(x, y, m_top, endCode);
    piece->PlaceBridge(x, y, heading, m_deck, endCode);
  }

 private:
  const CPointArray& m_run;
  int32_t m_type;
  int m_deck, m_top;
  CGameObject* m_last = nullptr;
};

using RunCheck = int (*)(const CArrayPoint&, const CArrayPoint&, int32_t, CPointArray&, int*, int*);

// The tool's list with the drag's checked run of at least `minPoints` points; null, the list
// emptied, when the category lacks a piece or no run can be built.
CPointArray* CheckDrag(ToolList tool, RunCheck check, int x1, int y1, int x2, int y2, int32_t type,
                       int minPoints, int* deck, int* top) {
  CPointArray& run = ListFor(tool);
  if (!CategoryHoldsBridgePieces(type)) return nullptr;
  CArrayPoint start{static_cast<uint16_t>(x1), static_cast<uint16_t>(y1), 0};
  CArrayPoint end{static_cast<uint16_t>(x2), static_cast<uint16_t>(y2), 0};
  if (check(start, end, type, run, deck, top) && run.GetSize() >= minPoints) return &run;
  run.SetSize(0);
  return nullptr;
}

}  // namespace

int PlaceConstructionLine(int x1, int y1, int x2, int y2, int32_t type) {
  int deck = 0, top = 0;
  int dx = x2 - x1, dy = y2 - y1;
  CPointArray* checked =
      CheckDrag(ToolList::eBridge, CheckJoinedConstructionRun, x1, y1, x2, y2, type, 1, &deck, &top);
  if (!checked) return 0;
  CPointArray& run = *checked;
  const int n = run.GetSize();
  if (!HoldsPiece(CellX(run[0]), CellY(run[0]))) ShapeCellBank(run[0], SingleEdge(dx, dy), top);
  for (int k = 1; k < n; ++k) {
    if (run[k].z != eRunEnd) continue;
    ShapeCellBank(run[k], SingleEdge(-dx, -dy), top);
    break;
  }
  {
    CBridgeLayer layer(run, type, deck, top);
    for (int k = 0; k < n && run[k].z != eRunNotPlaced; ++k) {
      int endCode = -1;
      if (run[k].z == eRunEnd) endCode = k == 0 ? SingleEndCode(dx, dy) : SingleEndCode(-dx, -dy);
      layer.Place(k, endCode);
    }
  }
  run.SetSize(0);
  return 1;
}

int PlaceConstructionLineWide(int x1, int y1, int x2, int y2, int32_t type) {
  int deck = 0, top = 0;
  int dx = x2 - x1, dy = y2 - y1;
  CPointArray* checked =
      CheckDrag(ToolList::eBridgeWide, CheckStraightConstructionRun, x1, y1, x2, y2, type, 2, &deck, &top);
  if (!checked) return 0;
  CPointArray& run = *checked;
  const int n = run.GetSize();
  if (n == 2) {
    // The check gives a two-cell band no heights: take the start pair's bank, as a longer run would.
    int reference = 0;
    bool floating = DescribeRunType(type).floating;
    GetPairBankHeights(CellX(run[0]), CellY(run[0]), CellX(run[1]), CellY(run[1]), dx, dy, floating, &deck,
                       &reference);
    top = deck + (floating ? RunTypeModelHeight(type) : 0);
  }
  ShapePairBank(run[0], run[1], PairEdge(run[0], run[1], dx, dy), top, false);
  for (int k = 2; k + 1 < n; ++k) {
    if (run[k].z != eRunEnd) continue;
    if (run[k + 1].z == eRunEnd)
      ShapePairBank(run[k], run[k + 1], PairEdge(run[k], run[k + 1], -dx, -dy), top, true);
    break;
  }
  {
    CBridgeLayer layer(run, type, deck, top);
    bool firstPair = true;
    for (int k = 0; k < n && run[k].z != eRunNotPlaced; ++k) {
      if (run[k].z == eRunSpan) {
        layer.Place(k, -1);
        continue;
      }
      int sx = firstPair ? dx : -dx, sy = firstPair ? dy : -dy;
      firstPair = false;
      bool paired = k + 1 < n && run[k + 1].z != eRunNotPlaced;
      int endCode = paired ? PairEndCode(run[k], run[k + 1], sx, sy) : SingleEndCode(sx, sy);
      layer.Place(k, endCode);
      if (paired) layer.Place(++k, endCode);
    }
  }
  run.SetSize(0);
  return 1;
}

void ChooseBridgePiece(const CPointArray& run, int k, int endCode, int deck, int32_t type, int* recordIndex,
                       int* heading) {
  const CArrayPoint& at = run[k];
  int mask = 0;
  for (int i = std::max(0, k - 4); i <= std::min(k + 4, run.GetSize() - 1); ++i) {
    if (run[i].z == eRunNotPlaced) break;
    if (i != k) mask |= RunNeighbourMask(run[i], at.x, at.y);
  }
  if (endCode >= eBridgeNorth && endCode <= eBridgeEast) mask |= BridgeSideMask(static_cast<BridgeSide>(endCode));
  mask |= MapNeighbourMask(at.x, at.y, deck, type);
  CJoinPiece piece = BridgePiece(mask, endCode);
  *recordIndex = piece.recordIndex;
  *heading = piece.quadrant * 64;
}

void CarveUnderBridge(int x, int y, int top, int side) {
  struct Points { int dx[2], dy[2]; };
  // The edge toward the span for end codes 0 (land north) to 3 (land east).
  static constexpr Points kEdges[4] = {{{0, 1}, {1, 1}}, {{0, 1}, {0, 0}}, {{1, 1}, {0, 1}}, {{0, 0}, {0, 1}}};
  std::vector<std::pair<int, int>> points;
  if (side == -1) {
    points = {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
  } else if (side >= 0 && side <= 3) {
    for (int i = 0; i < 2; ++i) points.push_back({x + kEdges[side].dx[i], y + kEdges[side].dy[i]});
  }
  for (auto [px, py] : points) {
    if (!IsGridCell(px, py) || TerrainHeights[py][px] + 10 <= top) continue;
    TerrainHeights[py][px] = static_cast<uint16_t>(std::max(0, top - 20));
    if (MapShowsCurrentWorld()) GameFlowServices().RedrawMapCells(2, px, py, 0);
  }
}

int CheckTunnelLine(const CArrayPoint& start, const CArrayPoint& end, CPointArray& line) {
  return CheckTunnel(start, end, 1, line);
}

int CheckTunnelLineWide(const CArrayPoint& start, const CArrayPoint& end, CPointArray& line) {
  return CheckTunnel(start, end, 2, line);
}

int DigTunnelLine(int x1, int y1, int x2, int y2, int tile) {
  return DigTunnel(x1, y1, x2, y2, tile, ToolList::eTunnel, 1);
}

int DigTunnelLineWide(int x1, int y1, int x2, int y2, int tile) {
  return DigTunnel(x1, y1, x2, y2, tile, ToolList::eTunnelWide, 2);
}

void ReleaseConstructionToolLists() {
  for (CPointArray*& list : ToolLists) {
    delete list;
    list = nullptr;
  }
}
