// The placement cursor's modes and states, its placement tests through the hooks of the classes
// that answer them, and the cell highlights that show the answers.
#include "world/placement_cursor.h"

#include <climits>
#include <cstring>

#include "core/frame_state.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/highlight_styles.h"
#include "world/level_grid.h"
#include "world/object_creation.h"
#include "world/object_services.h"
#include "world/placement_hooks.h"
#include "world/player.h"
#include "world/player_group.h"
#include "world/world.h"

namespace {

// Each cell word holds one 5-bit highlight field per level: bits 22 to 26 for level 0 and bits 27
// to 31 for level 1. Only that field changes, so the low 22 bits and the other level's highlight
// survive. Code 24 on level 1 becomes 0xC0000000. Cells off the grid and other levels are ignored,
// so callers need not clip first.
void SetCellHighlight(int x, int y, int level, uint32_t code) {
  if (!IsGridCell(x, y) || level < 0 || level > 1) return;
  const int shift = 22 + 5 * level;
  uint32_t& word = CellWordTable[y][x];
  word = (word & ~(0x1Fu << shift)) | ((code & 0x1F) << shift);
}

// The game mode's drag rectangle; an empty one without a game mode.
void CurrentDragRect(int32_t rect[4]) {
  if (CGameController* controller = GameModeObject()) {
    controller->GetDragRect(rect);
    return;
  }
  // The bounds are inclusive, so a right and bottom of -1 make the loops of HighlightStartCells
  // run zero times.
  rect[0] = rect[1] = 0;
  rect[2] = rect[3] = -1;
}

// The casts wrap a negative coordinate: -1 is kept as 65535.
CArrayPoint CellPoint(int x, int y, int level) {
  return {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(level)};
}

bool SamePoint(const CArrayPoint& a, const CArrayPoint& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The footprint cells that lie in the area, by footprint row and column.
struct CFootprintCells {
  bool held[4][4] = {};
  bool any = false;
};

}  // namespace

CPlacementCursor::CPlacementCursor() { SetHighlightStyles(); }

CPlacementCursor::~CPlacementCursor() { Destroy(); }

void CPlacementCursor::Destroy() {
  ReleasePreview();
  runPoints.SetSize(0, -1, 1);
}

// The pointer is cleared with the reference, so the several paths that end a placement cannot drop
// the same reference twice.
void CPlacementCursor::ReleasePreview() {
  ReleasePersistentRef(preview);
  preview = nullptr;
}

void CPlacementCursor::ResetOptions() {
  option0 = 0;
  option1 = 1;
  option2 = 1;
  option3 = 1;
}

// Only an idle cursor is moved to the middle of the group's world area (left 10 and right 50 give
// x 30); an armed or dragging one keeps its start cell. The group is kept as a plain pointer.
void CPlacementCursor::SetPlayer(CPlayerGroup* group) {
  playerGroup = group;
  if (group && group->GetWorld() && state == eCursorIdle) {
    const CGridRect& area = group->GetWorld()->GetArea();
    startPoint = CellPoint((area.left + area.right) / 2, (area.top + area.bottom) / 2, 0);
  }
  SetHighlightStyles();
}

void CPlacementCursor::SetType(int32_t newType, uint8_t filter) {
  levelFilter = filter;
  // The preview is made for the current playerGroup, so SetPlayer has to come before this call.
  CGameObject* made = CreateObjectOfType(newType, playerGroup, 1);
  mode = ePlaceSingle;
  ResetOptions();
  state = eCursorSingle;
  type = newType;
  ReleasePreview();
  preview = made;
  startPoint.x = startPoint.y = 0;
}

// Type and mode must be stored before the highlights are drawn, because CanStartRun picks its hook
// by mode and passes it the type.
void CPlacementCursor::BeginRun(int32_t runType, uint8_t runMode, uint8_t filter, uint8_t armedState) {
  type = runType;
  mode = runMode;
  levelFilter = filter;
  ResetOptions();
  state = armedState;
  // The lower level when the view shows the tunnels, or when no view is active.
  int tunnel = PlacementHooks().cameraTunnelFlag ? PlacementHooks().cameraTunnelFlag() : -1;
  startPoint.z = tunnel != 0 ? 1 : 0;
  CurrentDragRect(highlightRect);
  HighlightStartCells(1);
}

void CPlacementCursor::BeginLine(int32_t runType, uint8_t filter) {
  BeginRun(runType, ePlaceStraightRun, filter, eCursorStraightArmed);
}

void CPlacementCursor::BeginArea(int32_t runType, uint8_t filter) {
  BeginRun(runType, ePlaceJoinedRun, filter, eCursorJoinedArmed);
}

// A set bit means the player's side has not explored the square, and one mask entry covers 4 by 4
// cells: cell (13, 6) reads entry [1][3]. Cells off the grid count as unexplored, while a missing
// player or an unknown level counts as explored.
bool CPlacementCursor::IsUnexplored(int x, int y, int level) const {
  if (!IsGridCell(x, y)) return true;
  CPlayer* player = playerGroup ? playerGroup->GetPlayer() : nullptr;
  if (!player || level < 0 || level > 1) return false;
  return (SquareExploredMasks[level][y >> 2][x >> 2] & player->GetSideBit()) != 0;
}

// The filter is a bit per level: 1 admits level 0, 2 admits level 1 and 3 admits both. A filter of
// 0 or above 3 admits neither.
bool CPlacementCursor::AdmitsLevel(int level) const {
  return levelFilter >= 1 && levelFilter <= 3 && level >= 0 && level <= 1 && ((levelFilter >> level) & 1);
}

int CPlacementCursor::CanStartRun(int x, int y, int level) const {
  auto* check = mode == ePlaceStraightRun ? PlacementHooks().canJoinStraight : PlacementHooks().canJoinAnySide;
  return check ? check(x, y, level, type) : 0;
}

void CPlacementCursor::FollowDragRect() {
  int32_t rect[4];
  CurrentDragRect(rect);
  if (memcmp(rect, highlightRect, sizeof rect) == 0) return;
  // HighlightStartCells works from highlightRect, so the old cells must be erased before the new
  // rectangle is copied in. An unchanged rectangle returns above and spares the start test of its
  // cells.
  HighlightStartCells(0);
  memcpy(highlightRect, rect, sizeof rect);
  HighlightStartCells(1);
}

int CPlacementCursor::TestSingle(int playerSlot) {
  auto* test = PlacementHooks().testBuildingPlacement;
  auto run = [&] { return test ? test(preview, startPoint.x, startPoint.y, startPoint.z, rotation, 0) : 0; };
  CPlayer* standIn = playerSlot != -1 ? GetTablePlayer(playerSlot) : nullptr;
  CPlayerGroup* group = standIn ? standIn->GetPart(0) : nullptr;
  if (!group) return run();
  CPlayerGroup* own = preview->GetPlayer();
  preview->SetPlayer(group);
  int answer = run();
  if (own) preview->SetPlayer(own);
  return answer;
}

int CPlacementCursor::MoveTo(int x, int y, int level, int force, int playerSlot) {
  const CArrayPoint cell = CellPoint(x, y, level);
  if (!force) {
    const bool dragging = state == eCursorStraightDragging || state == eCursorJoinedDragging;
    // While dragging the start cell is fixed and the pointer moves endPoint; in the other states
    // it moves startPoint.
    if (SamePoint(cell, dragging ? endPoint : startPoint)) return result;
  }
  if (mode == ePlaceSingle) {
    if (!preview) return 0;
    // The footprint is found from startPoint, so it must be erased before the cursor moves or the
    // old cells would stay lit.
    HighlightFootprint(0);
    startPoint = cell;
    result = static_cast<uint8_t>(IsUnexplored(x, y, level) ? 0 : TestSingle(playerSlot));
    if (!AdmitsLevel(level)) return 0;
    HighlightFootprint(1);
    return result ? 1 : 0;
  }
  if (state == eCursorStraightArmed || state == eCursorJoinedArmed) {
    // In a paused simulation the rectangle is followed on each move; otherwise that is left to
    // Tick.
    if (IsSimulationPaused()) FollowDragRect();
    startPoint = cell;
    result = static_cast<uint8_t>(IsUnexplored(x, y, level) ? 0 : CanStartRun(x, y, level));
    return result;
  }
  // An idle cursor of a run mode has no run to test.
  if (state != eCursorStraightDragging && state != eCursorJoinedDragging) return 0;
  // The lit cells are known only from runPoints, which the check below refills, so they are erased
  // first.
  HighlightRunCells(startPoint.z, 0);
  endPoint = cell;
  auto* check = mode == ePlaceStraightRun ? PlacementHooks().checkStraightConstructionRun
                                          : PlacementHooks().checkJoinedConstructionRun;
  int answer = 0;
  if (check) answer = check(startPoint, endPoint, type, &runPoints);
  else runPoints.SetSize(0);
  // An unexplored end cell refuses the whole run, but its points stay in the list and are still
  // highlighted.
  if (IsUnexplored(x, y, level)) answer = 0;
  result = static_cast<uint8_t>(answer);
  if (!AdmitsLevel(level)) return 0;
  HighlightRunCells(startPoint.z, 1);
  return result;
}

int CPlacementCursor::OnMouse(int x, int y, int level) {
  switch (state) {
    case eCursorSingle:
      if (mode != ePlaceSingle) return 1;
      // A refused click changes nothing: the preview stays armed and can be moved on.
      if (result == 0) return 0;
      HighlightFootprint(0);
      // The release comes after the erase, which needs the preview's model. Type, startPoint and
      // rotation stay for TakePlacement.
      ReleasePreview();
      state = eCursorIdle;
      return 1;
    case eCursorStraightArmed:
    case eCursorJoinedArmed:
      // The first click of a run only fixes its start, so it answers 0; the second click, in a
      // dragging state, completes it.
      HighlightStartCells(0);
      startPoint = CellPoint(x, y, level);
      state = state == eCursorStraightArmed ? eCursorStraightDragging : eCursorJoinedDragging;
      return 0;
    case eCursorStraightDragging:
    case eCursorJoinedDragging:
      // The click ends the drag whatever the last test answered. The points, both ends and result
      // are left for the owner to read.
      HighlightRunCells(startPoint.z, 0);
      state = eCursorIdle;
      return 1;
    default:
      return 1;
  }
}

void CPlacementCursor::Rotate() {
  if (mode != ePlaceSingle || state != eCursorSingle || !preview) return;
  HighlightFootprint(0);
  rotation = (rotation + 1) % 4;
  // The cell is unchanged, so without force MoveTo would return the answer for the old rotation
  // and draw nothing.
  MoveTo(startPoint.x, startPoint.y, startPoint.z, 1, -1);
}

void CPlacementCursor::Tick() {
  // The value before the decrement decides: a counter of 2 skips two ticks and the third follows
  // the rectangle. The counter then runs on below zero and stops at INT_MIN instead of
  // overflowing.
  const int32_t before = delayCounter;
  if (before > INT_MIN) delayCounter = before - 1;
  if (before > 0) return;
  if ((mode == ePlaceStraightRun && state == eCursorStraightArmed) ||
      (mode == ePlaceJoinedRun && state == eCursorJoinedArmed))
    FollowDragRect();
}

void CPlacementCursor::Cancel() {
  if (state == eCursorIdle) {
    ReleasePreview();
    return;
  }
  // Each state erases the highlights it drew, and this must happen before the preview is released
  // and the state is lost.
  if (mode == ePlaceSingle) {
    HighlightFootprint(0);
    ReleasePreview();
  } else if (state == eCursorStraightArmed || state == eCursorJoinedArmed) {
    HighlightStartCells(0);
  } else if (state == eCursorStraightDragging || state == eCursorJoinedDragging) {
    HighlightRunCells(startPoint.z, 0);
  }
  state = eCursorIdle;
}

void CPlacementCursor::Reset() {
  if (state != eCursorIdle) Cancel();
  ReleasePreview();
}

// The world is matched through the preview's owner, not playerGroup, so a cursor without a preview
// is left as it is.
void CPlacementCursor::DropWorld(CWorld* world) {
  CPlayerGroup* group = preview ? preview->GetPlayer() : nullptr;
  if (!group || group->GetWorld() != world) return;
  ReleasePreview();
  state = eCursorIdle;
}

// A run has no heading and reports 0. The rotation itself is kept, so the next single object
// starts with the heading last used.
void CPlacementCursor::TakePlacement(int32_t* outType, CArrayPoint* point, int32_t* outRotation) {
  *outType = type;
  *point = startPoint;
  *outRotation = mode == ePlaceSingle ? rotation : 0;
  ReleasePreview();
}

void CPlacementCursor::GetDragPoints(CArrayPoint* start, CArrayPoint* end) const {
  *start = startPoint;
  *end = endPoint;
}

// Erasing works out the cells again from startPoint, rotation and the world area, so it must run
// before any of these change.
void CPlacementCursor::HighlightFootprint(int set) {
  if (!preview) return;
  CGridRect area{0, 0, kGridCells, kGridCells};
  if (playerGroup && playerGroup->GetWorld()) area = playerGroup->GetWorld()->GetArea();
  // The low 16 bits are a 4 by 4 map, row by row from bit 15: row 1, column 2 is bit 9. The top
  // four bits name the anchor cell that lies on startPoint; anchor column 1 with start x 20 puts
  // column 0 at x 19.
  const uint32_t word = ModelServices().GetFootprint(preview->model, rotation & 3);
  const int anchorRow = (word >> 28) & 3, anchorColumn = (word >> 30) & 3;
  const int originX = startPoint.x - anchorColumn, originY = startPoint.y - anchorRow;
  const int level = startPoint.z;
  auto inArea = [&](int x, int y) { return area.Contains(x, y); };
  const uint32_t code = !set ? eHighlightNone : result <= 3 ? eHighlightFootprint + result : eHighlightFootprint;
  CFootprintCells cells;
  for (int k = 0; k < 4; ++k) {
    for (int c = 0; c < 4; ++c) {
      if (!(word & (1u << (15 - (k * 4 + c)))) || !inArea(originX + c, originY + k)) continue;
      // Only cells inside the area are held, so the front cell is worked out from the part that is
      // actually shown.
      cells.held[k][c] = cells.any = true;
      SetCellHighlight(originX + c, originY + k, level, code);
    }
  }
  // The scans below stop only at a held cell; with none they would run past the array.
  if (!cells.any) return;
  // The front cell: beside the side the rotation faces, at the middle of a wide side.
  auto widen = [](int first, int last) { return last - first == 2 || last - first == 3 ? 1 : 0; };
  // Gives the first and last held column of a row, ignoring gaps between them, and false for an
  // empty row.
  auto rowSpan = [&](int k, int* first, int* last) {
    *first = 4, *last = -1;
    for (int c = 0; c < 4; ++c)
      if (cells.held[k][c]) *first = *first < c ? *first : c, *last = c;
    return *last >= 0;
  };
  auto columnSpan = [&](int c, int* first, int* last) {
    *first = 4, *last = -1;
    for (int k = 0; k < 4; ++k)
      if (cells.held[k][c]) *first = *first < k ? *first : k, *last = k;
    return *last >= 0;
  };
  int first = 0, last = 0, frontRow = 0, frontColumn = 0;
  switch (rotation & 3) {
    // The first held row from the top gives the side, and the front cell lies one row above it.
    // Columns 0 to 2 held in row 0 give column 1, row -1.
    case 0:
      for (frontRow = 0; !rowSpan(frontRow, &first, &last); ++frontRow) {
      }
      frontColumn = first + widen(first, last);
      --frontRow;
      break;
    case 1:
      for (frontColumn = 3; !columnSpan(frontColumn, &first, &last); --frontColumn) {
      }
      frontRow = first + widen(first, last);
      ++frontColumn;
      break;
    // Facing the other way, the middle is counted back from the last column: four held cells give
    // column 2 here but column 1 in case 0.
    case 2:
      for (frontRow = 3; !rowSpan(frontRow, &first, &last); --frontRow) {
      }
      frontColumn = last - widen(first, last);
      ++frontRow;
      break;
    default:
      for (frontColumn = 0; !columnSpan(frontColumn, &first, &last); ++frontColumn) {
      }
      frontRow = last - widen(first, last);
      --frontColumn;
      break;
  }
  const int frontX = originX + frontColumn, frontY = originY + frontRow;
  // The front cell lies outside the footprint and may fall off the area even when the footprint
  // does not.
  if (inArea(frontX, frontY)) SetCellHighlight(frontX, frontY, level, set ? eHighlightFront + (rotation & 3) : 0);
}

void CPlacementCursor::HighlightRunCells(int level, int set) {
  for (int i = 0; i < runPoints.GetSize(); ++i) {
    const CArrayPoint& p = runPoints[i];
    uint32_t code = eHighlightNone;
    if (set) {
      // The z of a run point is its status, not a level, which is why the level is passed in.
      // Unexplored cells show as blocked whatever their status.
      if (IsUnexplored(p.x, p.y, level)) code = eHighlightRunBlocked;
      else code = p.z == 1 ? eHighlightRunPartly : p.z == 2 ? eHighlightRunReady : eHighlightRunBlocked;
    }
    SetCellHighlight(p.x, p.y, level, code);
  }
}

// Drawing marks the cells where a run may start and leaves the others untouched, so old marks must
// be erased first. Erasing clears the whole rectangle without testing.
void CPlacementCursor::HighlightStartCells(int set) {
  const int left = highlightRect[0] < 0 ? 0 : highlightRect[0];
  const int top = highlightRect[1] < 0 ? 0 : highlightRect[1];
  const int right = highlightRect[2] >= kGridCells ? kGridCells - 1 : highlightRect[2];
  const int bottom = highlightRect[3] >= kGridCells ? kGridCells - 1 : highlightRect[3];
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (!set) SetCellHighlight(x, y, 0, eHighlightNone);
      else if (!IsUnexplored(x, y, 0) && CanStartRun(x, y, 0)) SetCellHighlight(x, y, 0, eHighlightRunReady);
    }
  }
}

void CPlacementCursor::SetHighlightStyles() {
  // Pairs of highlight code and style: code 9, a footprint with result 3, shows style 6. The table
  // is shared, so the constructor, SetPlayer and Refresh simply write it again.
  static const uint8_t kStyles[][2] = {
      {0, 0},   {1, 1},   {2, 2},   {3, 5},   {4, 4},   {5, 8},   {6, 9},   {7, 10},  {8, 11},  {9, 6},
      {10, 20}, {11, 21}, {12, 22}, {13, 23}, {14, 6},  {15, 16}, {16, 17}, {17, 18}, {18, 19}, {19, 14},
      {20, 15}, {21, 24}, {22, 25}, {23, 26}, {25, 13}, {26, 27}, {27, 63}, {28, 61}, {29, 3},  {30, 7},
  };
  for (const auto& entry : kStyles) HighlightStyleTable[entry[0]] = entry[1];
}
