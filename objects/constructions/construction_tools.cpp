// The editor's tunnel tools (the line checks and the digging), the bridge tools' piece choice and
// carving, and the program-wide point lists.
#include "objects/constructions/construction_tools.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "objects/constructions/construction_rules.h"
#include "objects/constructions/construction_terrain.h"
#include "objects/constructions/passive_joining.h"
#include "world/cell_line.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/object_services.h"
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

}  // namespace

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
