// The ground planner: on a cell boundary the unit crosses into the cell it entered, at a centre
// it chooses its next step by the route step's answer; then the step's kind sets its target,
// curve, frames and duration.
#include <algorithm>

#include "objects/movement/route_word.h"
#include "objects/movement/unit_movement_tables.h"
#include "objects/units/unit.h"
#include "world/level_grid.h"
#include "world/object_services.h"
#include "world/param_records.h"

namespace {

constexpr uint8_t kLoopSoundBit = 16;
constexpr int kGroundSymbol = 16;
constexpr int kCurveStart = 48;

// Other answers from the route step are kRouteStop, kRouteEnd or a negated wait in ticks.
bool IsDirection(int32_t step) { return step >= 0 && step < 8; }

}  // namespace

// Headings off the eight directions (set by a script or a damaged save) take the nearest one.
int CUnit::PlanningHeadingIndex() const { return NearestHeadingIndex(heading); }

// Plans one step and returns 1 if it has any ticks. Kinds: 0 turns in place, 1 goes from centre to
// edge, 2 from edge to centre, 3 and 4 change frames only, 5 crosses the cell on a curve, 6 waits,
// 7 stops.
int CUnit::PlanGroundStep() {
  CGroundStep step;
  step.cellX = x >> 8;
  step.cellY = y >> 8;
  // The cell word is read for levels 0 and 1 only, so higher values of z count as level 1.
  step.level = std::min(z >> 13, 1);
  step.terrain = LevelCellKind(CellWordTable[step.cellY][step.cellX], step.level);
  step.direction = static_cast<int>(routeQueue & 7);
  step.animationClass = MovementSubKind() < kAnimationClasses ? MovementSubKind() : 0;
  int anchor = AnchorIndex(x, y);
  bool choosing = false;
  if (anchor <= 7) {
    // This must precede NextGroundStep, which returns the old direction at once while the
    // reservation flag is set. CrossIntoCell clears that flag, and itself needs the old direction
    // before the route consumes it.
    CrossIntoCell(step);
    int32_t next = NextGroundStep(step.cellX, step.cellY, step.level, 1);
    // Without a next direction the unit still has to leave the boundary, so it goes on to the
    // centre and decides there.
    step.kind = 2;
    if (IsDirection(next)) {
      step.curve = kThroughCurves[anchor][next];
      step.next = next;
      step.kind = GroundCrossingKind(step.curve);
    }
  } else if (step.animationClass == 1 && targetFrame == 6) {
    step.kind = 1;
    step.next = step.direction;
  } else if (step.animationClass == 1 && targetFrame == 102) {
    step.kind = 4;
    step.next = step.direction;
  } else {
    choosing = true;
    ChooseStep(&step);
  }
  // The deltas still describe the step just finished, since TimeStep overwrites them later. After
  // a pure turn the moving state was already entered when the turning began.
  bool pureTurn = !stepDx && !stepDy && dHeading;
  SetUpStep(step);
  if (choosing && step.kind != 7 && !pureTurn) EnterMovingState(step);
  return TimeStep(step);
}

void CUnit::CrossIntoCell(const CGroundStep& step) {
  int back = kOppositeMove[step.direction];
  int px = step.cellX + kMoveDx[back], py = step.cellY + kMoveDy[back];
  // The cell behind is freed only if it still has the moving code 1; any other code there is kept.
  if (IsGridCell(px, py) && LayerKindOf(CellWordTable[py][px], step.level) == 1)
    SetSquareOccupancy(0, px, py, step.level, 1);
  SetSquareOccupancy(1, step.cellX, step.cellY, step.level, 1);
  m_flags &= ~kUnitNextReserved;
  if (GameFlowServices().MapPixelChanged(px, py, step.cellX, step.cellY)) {
    DrawMapSymbolAt(kGroundSymbol, px, py, step.level, 0);
    DrawMapSymbolAt(kGroundSymbol, step.cellX, step.cellY, step.level, 1);
  }
  SpawnTerrainSplash(step.terrain, step.cellX, step.cellY, step.level);
  int previous = IsGridCell(px, py) ? LevelCellKind(CellWordTable[py][px], step.level) : step.terrain;
  SetMovingTerrainEffect(step.terrain, previous, step.level, true);
  MoveSquareEntry(px >> 2, py >> 2);
}

void CUnit::ChooseStep(CGroundStep* step) {
  int32_t next = NextGroundStep(step->cellX, step->cellY, step->level, 0);
  if (IsDirection(next)) {
    // The cast gives the shorter way round: from heading 224 to 0 the turn is 32, not -224.
    step->turn = static_cast<int8_t>(kMoveHeading[next] - heading);
    step->next = next;
    step->kind = GroundCentreKind(step->turn, step->animationClass);
  } else if (next == kRouteStop) {
    step->kind = 7;
  } else if (next == kRouteEnd) {
    // Only eight final headings are possible: a stored heading byte of 0xB0 yields 5 and so 160.
    auto finalHeading = static_cast<uint8_t>(((targetOptions >> 5) & 7) * 32);
    if (!(targetOptions & kTargetNoFinalHeading) && heading != finalHeading) {
      // The new route has a direction but no steps. The path-changed flag makes the next search
      // drop the old waypoints.
      routeQueue = static_cast<uint64_t>(HeadingIndex(finalHeading)) | CRouteWord::kPathChanged;
      step->kind = 0;
      step->turn = static_cast<int8_t>(finalHeading - heading);
    } else {
      if (!(targetOptions & kTargetNoHold)) SetHoldPosition(0);
      step->kind = 7;
    }
  } else if ((m_flags & kUnitBusyGivingWay) || (routeQueue >> CRouteWord::kCountShift) ||
             PlanningHeadingIndex() == step->direction) {
    // The answer is a negated wait, so -20 becomes 20 ticks.
    step->kind = 6;
    step->wait = -next;
  } else {
    // Blocked but not yet facing its direction, the unit turns instead of waiting. EndBlocked asks
    // a blocker to give way only when the heading matches.
    step->kind = 0;
    step->turn = static_cast<int8_t>(kMoveHeading[step->direction] - heading);
  }
}

void CUnit::SetUpStep(const CGroundStep& step) {
  int cls = step.animationClass;
  // Targets start out equal to the present state, so a kind that sets none of them stands still.
  stepTargetX = static_cast<int16_t>(x);
  stepTargetY = static_cast<int16_t>(y);
  targetHeading = heading;
  targetFrame = animFrames[1];
  curveStartIndex = 0;
  curveRate = 0;
  curveCode = kCurveStraight;
  if (step.kind <= 5) {
    CFramePair frames = GroundStepFrames(cls, step.kind, step.turn);
    animFrames[1] = frames.start;
    targetFrame = frames.target;
  }
  switch (step.kind) {
    // One step turns by 32 whatever the full turn is, so a turn of 96 takes three. The opposite
    // heading comes in as -128 and turns the negative way.
    case 0: targetHeading = static_cast<uint8_t>(heading + (step.turn > 0 ? 32 : -32)); break;
    case 1:
      AimAtEntryAnchor(step.next);
      curveStartIndex = kCurveStart;
      curveRate = kCurveStart;
      break;
    case 2: {
      stepTargetX = static_cast<int16_t>((x & 0xFF00) | 0x80);
      stepTargetY = static_cast<int16_t>((y & 0xFF00) | 0x80);
      curveRate = -kCurveStart;
      int back = kOppositeMove[PlanningHeadingIndex()];
      // The centre curve for the side the unit came from is run in reverse, from edge to centre.
      // Class 1 moves in a straight line instead.
      if (cls != 1) curveCode = kCentreCurves[back][back] | kCurveReverse;
      break;
    }
    case 3:
    case 4: break;
    case 5:
      curveCode = step.curve;
      if (step.curve != kCurveEdgeToEdge) {
        bool reverse = (step.curve & kCurveReverse) != 0;
        curveStartIndex = reverse ? 0 : kCurveStart;
        curveRate = reverse ? -kCurveStart : kCurveStart;
      }
      AimAtEntryAnchor(step.next);
      break;
    case 6: curveCode = kCurveEdgeToEdge; break;
    default: StopHere(step); break;
  }
}

void CUnit::AimAtEntryAnchor(int direction) {
  CStepTarget target = EntryAnchorTarget(x, y, direction);
  stepTargetX = static_cast<int16_t>(target.x);
  stepTargetY = static_cast<int16_t>(target.y);
  targetHeading = target.heading;
}

void CUnit::StopHere(const CGroundStep& step) {
  // A stop lasts no ticks, so this method can run every tick; the flag limits the cell write,
  // sound and effects to the first.
  if (m_flags & kUnitMoving) {
    m_flags &= ~kUnitMoving;
    if (record && record->GetCell(eCellLeanMode) == 3) roll = 0;
    WriteLayerKind(step.cellX, step.cellY, step.level, (m_flags & (kObjectHoldingPosition | kUnitFixedInPlace)) ? 3 : 2);
    ClearSoundEvents(kLoopSoundBit);
    SetStandingTerrainEffect(step.terrain);
  }
  // With target and stop cell both set here, the route step finds the unit on its target.
  targetSquareX = stopSquareX = static_cast<uint8_t>(step.cellX);
  targetSquareY = stopSquareY = static_cast<uint8_t>(step.cellY);
  targetOptions = static_cast<uint16_t>((targetOptions & ~3u) | (step.level ? 3u : 0u));
  waypoints.SetSize(0, -1, 1);
}

void CUnit::EnterMovingState(const CGroundStep& step) {
  m_flags |= kUnitMoving;
  WriteLayerKind(step.cellX, step.cellY, step.level, 1);
  SetSoundEvents(kLoopSoundBit);
  StartMovingEffects(step.terrain, step.level);
}

uint32_t CUnit::GroundTimeFactor(int terrain, int cellX, int cellY, int level) const {
  // Class 255 marks terrain without a speed class, which gets the factor 1.
  int speedClass = TerrainClassOfKind(terrain);
  return speedClass == 255 ? 1 : GetTerrainTimeFactor(speedClass, cellX, cellY, level) & 0xFFFF;
}

int CUnit::TimeStep(const CGroundStep& step) {
  int v = 0;
  if (step.kind == 6) {
    v = step.wait * 64;
  } else if (step.kind <= 5) {
    uint32_t f = GroundTimeFactor(step.terrain, step.cellX, step.cellY, step.level);
    // Each planned step of kinds 0 to 5 takes 10 off the snow, down to 0.
    snowLevel = static_cast<uint8_t>(std::max(snowLevel - 10, 0));
    int g = step.next >= 0 ? step.next : step.direction;
    v = GroundStepTicks(step.animationClass, step.kind, f, curveCode, g) * 64;
  }
  stepDuration = stepCountdown = static_cast<uint16_t>(v / 64);
  // The 16-bit wrap keeps differences right across 32768: from x 32700 to 32768 the result is 68.
  stepDx = static_cast<int16_t>(stepTargetX - static_cast<int16_t>(x));
  stepDy = static_cast<int16_t>(stepTargetY - static_cast<int16_t>(y));
  dHeading = static_cast<int8_t>(targetHeading - heading);
  dFrame = static_cast<int8_t>(targetFrame - animFrames[1]);
  FitToGround(1);
  // A stop has zero ticks and returns 0.
  return stepCountdown ? 1 : 0;
}
