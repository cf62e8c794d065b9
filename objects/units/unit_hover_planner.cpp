// The hover planner: the unit's state picks the next step kind from the air route step's answer
// (turning, lifting, climbing, setting down, flying from cell to cell, waiting, stopping or
// spinning the rotor up), then the kind sets the step's target, rotor target and duration.
#include <algorithm>
#include <cstdlib>

#include "objects/movement/height_slots.h"
#include "objects/movement/unit_movement_tables.h"
#include "objects/units/unit.h"
#include "world/level_grid.h"
#include "world/object_services.h"

// What the hover planner knows of the step it plans.
struct CHoverStep {
  int cellX = 0, cellY = 0, level = 0;
  int direction = 0;       // route entry 0
  int animationClass = 0;  // 3 turns freely
  int state = 8;           // see `HoverPlannerState`
  int headingIndex = 0;
  int standZ = 0;          // the ground under the cell's centre
  int wantedZ = 0;         // on leaving the cell, within the level
  int nextZ = 0;           // on reaching the next cell
  int kind = 8;
  // Stays -1 when the planner found no direction to leave in; TimeHoverStep then falls back on
  // `direction`.
  int next = -1;           // the direction the step leaves in
  int turn = 0;
  int wait = 0;
  uint8_t curve = kCurveStraight;
};

namespace {

// Planner states.
enum : int { eStateTurned = 0, eStateLifted = 1, eStateCrossing = 6, eStateInAir = 8, eStateOnGround = 9, eStateLanding = 11 };
// Step kinds.
enum : int {
  eHoverTurn = 0, eHoverLift = 1, eHoverClimb = 2, eHoverSetDown = 3, eHoverToEdge = 4, eHoverToCentre = 5,
  eHoverThrough = 6, eHoverReclaim = 7, eHoverStop = 8, eHoverWait = 9, eHoverSpinUp = 10,
};

constexpr uint32_t kUnitLiftedToTurn = kUnitOnGroundLow;
constexpr int kRotorClass = 2;
constexpr int kFlappingClass = 4;
constexpr int kFlappingFrame = 32;
constexpr int kLiftOffRotor = 126;
constexpr int kNoRotorTarget = 255;
constexpr uint8_t kRotorTargets[11] = {132, 132, 132, 132, 132, 132, 132, 0, 126, 0, 126};
constexpr int kHoverBaseTimeClass = 2;
constexpr int kFlightTimeClass = 6;  // record word 33
constexpr uint8_t kLoopSoundBit = 16;
constexpr int kHoverSymbol = -224;
constexpr int kCurveStart = 48;
constexpr int kNearAltitude = 32;
constexpr int kTurnLift = 64;

bool IsDirection(int32_t step) { return step >= 0 && step < 8; }
int LowSlot(uint64_t band) { return static_cast<int>(band & 15) - 1; }
int HighSlot(uint64_t band) { return static_cast<int>((band >> 4) & 15) - 1; }
bool IsSingleNibble(uint64_t band) { return band >= 1 && band <= 15; }

// The rotor closes a twelfth of the gap and a step more each step.
int ApproachRotor(int rotor, int goal) {
  // The extra 1 gets the rotor to its goal, since a gap below twelve divides to 0, and it can't
  // overshoot: from 0 toward 132 the first step gives 12, and from 131 it gives 132.
  if (rotor < goal) return rotor + (goal - rotor) / 12 + 1;
  if (rotor > goal) return rotor - (rotor - goal) / 12 - 1;
  return goal;
}

}  // namespace

// Returns 0 when the step has no duration, so nothing is left to interpolate. Heading index and
// state are taken first because they read the deltas of the step before, which TimeHoverStep
// replaces.
int CUnit::PlanHoverStep() {
  CHoverStep step;
  step.cellX = x >> 8;
  step.cellY = y >> 8;
  step.level = std::min(z >> 13, 1);
  step.direction = static_cast<int>(routeQueue & 7);
  step.animationClass = MovementSubKind();
  step.standZ = ProbeStandHeight(256 * step.cellX + 127, 256 * step.cellY + 127, nullptr);
  step.wantedZ = step.nextZ = z & 0x1FFF;
  int anchor = AnchorIndex(x, y);
  step.headingIndex = HoverHeadingIndex(anchor);
  step.state = HoverPlannerState(anchor);
  if (step.state == eStateLifted)
    PlanLiftedTurn(&step);
  else if (step.state == eStateCrossing)
    CrossIntoHoverCell(&step, anchor);
  else if (step.state == eStateLanding)
    PlanOnSingleNibble(&step);
  else
    ChooseHoverStep(&step);
  SetUpHoverStep(&step);
  return TimeHoverStep(step);
}

// The order of the tests matters: a single nibble outranks position and flags, so a landing isn't
// mistaken for a crossing, and the lifted flag is seen before the last step's deltas.
int CUnit::HoverPlannerState(int anchor) const {
  if (IsSingleNibble(heightBand)) return eStateLanding;
  if (anchor <= 7) return eStateCrossing;
  if (m_flags & kUnitLiftedToTurn) return eStateLifted;
  if (MovementSubKind() != kFreeTurningClass && !stepDx && !stepDy && dHeading) return eStateTurned;
  return (m_flags & kUnitOnGround) ? eStateOnGround : eStateInAir;
}

// A freely turning unit faces anywhere: the heading it moves on comes from where it entered.
int CUnit::HoverHeadingIndex(int anchor) const {
  if (MovementSubKind() != kFreeTurningClass) return PlanningHeadingIndex();
  if (anchor < 8) return kOppositeMove[anchor];
  if (anchor > 8) return 0;
  // At the centre, the start of the last step is worked out by taking its delta off the position;
  // the edge it came in by, reversed, is the direction of travel.
  int start = AnchorIndex(static_cast<uint16_t>(x - stepDx), static_cast<uint16_t>(y - stepDy));
  return start < 8 ? kOppositeMove[start] : 0;
}

int CUnit::ProbeStandHeight(int pointX, int pointY, uint8_t* outPitch) {
  CPosition probe{static_cast<uint16_t>(pointX), static_cast<uint16_t>(pointY), 0};
  CAngles angles = GetAngles();
  AdjustToGround(&probe, &angles, 1, 0);
  if (outPitch) *outPitch = angles.pitch;
  return probe.z;
}

void CUnit::PlanLiftedTurn(CHoverStep* step) {
  step->wantedZ = step->standZ + kTurnLift;
  auto finalHeading = static_cast<uint8_t>(((targetOptions >> 5) & 7) * 32);
  if (!(targetOptions & kTargetNoFinalHeading) && heading != finalHeading &&
      step->animationClass != kFreeTurningClass) {
    routeQueue = static_cast<uint64_t>(HeadingIndex(finalHeading));
    step->kind = eHoverTurn;
    // The signed byte takes the shorter way round: heading 240 to 32 is +48, not -208.
    step->turn = static_cast<int8_t>(finalHeading - heading);
  } else {
    m_flags &= ~kUnitLiftedToTurn;
    step->kind = eHoverSetDown;
  }
}

void CUnit::CrossIntoHoverCell(CHoverStep* step, int anchor) {
  // The position is already in the new cell, so the cell just left is found by going back along
  // route entry 0. That entry and band byte 0 still belong to the move out of the old cell until
  // NextSlotStep below advances both, so the old slots have to be released before it.
  int back = kOppositeMove[step->direction];
  int px = step->cellX + kMoveDx[back], py = step->cellY + kMoveDy[back];
  // Left set, this flag would make NextSlotStep repeat the reserved step instead of advancing the
  // route.
  m_flags &= ~kUnitNextReserved;
  ::WriteHeightSlots(0, px, py, LowSlot(heightBand), HighSlot(heightBand), GetHeightClearance());
  if (GameFlowServices().MapPixelChanged(px, py, step->cellX, step->cellY)) {
    DrawMapSymbolAt(kHoverSymbol, px, py, step->level, 0);
    DrawMapSymbolAt(kHoverSymbol, step->cellX, step->cellY, step->level, 1);
  }
  MoveSquareEntry(px >> 2, py >> 2);
  int32_t g = NextSlotStep(step->cellX, step->cellY, &step->wantedZ, &step->nextZ, 1);
  step->kind = eHoverToCentre;
  if (!IsDirection(g)) return;
  step->next = g;
  step->curve = kThroughCurves[anchor][g];
  // Estimates the height in mid-cell by carrying on half the last climb. With z 400 and stepDz 40
  // it is 420: a wanted 448 is 28 away and lets the unit curve through without stopping at the
  // centre, while a wanted 452 is 32 away and sends it to the centre first.
  int passZ = (z & 0x1FFF) + stepDz / 2;
  if (step->curve != kCurveStraight && std::abs(passZ - step->wantedZ) < kNearAltitude) step->kind = eHoverThrough;
}

// Single-nibble bands belong to a landing the route step drives.
void CUnit::PlanOnSingleNibble(CHoverStep* step) {
  int32_t g = NextSlotStep(step->cellX, step->cellY, &step->wantedZ, &step->nextZ, 0);
  if (g == kRouteEnd) {
    step->kind = eHoverStop;
  } else if (g == kRouteStop) {
    step->kind = rotorSpeed < kLiftOffRotor && step->animationClass == kRotorClass ? eHoverSpinUp : eHoverClimb;
  } else {
    step->kind = eHoverReclaim;
    step->wait = -g;
  }
}

void CUnit::ChooseHoverStep(CHoverStep* step) {
  // A reserved step leaves the band as planned. Otherwise a unit that has begun to climb frees its
  // ground cell, and one still standing gives up all its slots, since NextSlotStep takes a zero
  // band as landed.
  if (!(m_flags & kUnitNextReserved)) {
    if ((m_flags & kUnitOnGround) && (m_flags & kUnitLeavingGround)) {
      SetSquareOccupancy(0, step->cellX, step->cellY, 0, 1);
      m_flags &= ~(kUnitOnGround | kUnitLeavingGround);
      step->state = eStateInAir;
    } else if (m_flags & kUnitOnGround) {
      ReleaseAllHeightSlots();
      heightBand = 0;
      step->state = eStateOnGround;
    } else {
      WriteHeightSlots(0);
      // The unit has left its arrival slot behind, so the pair collapses to the departure slot:
      // 0x53 becomes 0x55. The mask is cleared with the old pair and marked with the new one, or
      // slot 2 could stay reserved with nobody in it.
      heightBand = (heightBand & ~uint64_t{15}) | ((heightBand >> 4) & 15);
      WriteHeightSlots(1);
    }
  }
  int zc = z & 0x1FFF;
  bool spinUp = rotorSpeed < kLiftOffRotor && step->animationClass == kRotorClass;
  int climb = spinUp ? eHoverSpinUp : eHoverClimb;
  int32_t g = NextSlotStep(step->cellX, step->cellY, &step->wantedZ, &step->nextZ, 0);
  if (IsDirection(g)) {
    step->next = g;
    step->turn = static_cast<int8_t>(kMoveHeading[g] - heading);
    step->curve = kCentreCurves[step->headingIndex][g];
    // Off the ground, a straight entry in the curve table means turning in place first. A unit on
    // the ground has to rise before it can turn, and a freely turning one skips this.
    bool turnFirst = (step->turn && step->state == eStateTurned) ||
                     (step->curve == kCurveStraight && step->state != eStateOnGround);
    if (turnFirst && step->animationClass != kFreeTurningClass)
      step->kind = eHoverTurn;
    else
      step->kind = std::abs(step->wantedZ - zc) > kNearAltitude ? climb : eHoverToEdge;
  } else if (g == kRouteStop) {
    step->kind = step->wantedZ < 0 || std::abs(step->wantedZ - zc) <= kNearAltitude ? eHoverStop : climb;
  } else if (g == kRouteEnd) {
    ChooseAtHoverRouteEnd(step);
  } else {
    step->kind = eHoverReclaim;
    step->wait = -g;
  }
  bool onGround = step->state == eStateOnGround;
  int kind = step->kind;
  if (onGround && (kind == eHoverLift || kind == eHoverClimb || kind == eHoverSpinUp)) {
    WriteLayerKind(step->cellX, step->cellY, step->level, 1);
    SetSoundEvents(kLoopSoundBit);
    // lean starts from the roll the unit stood with; InterpolateHoverStep copies lean into roll in
    // flight, and the roll would otherwise jump.
    lean = static_cast<int8_t>(roll);
  }
  if ((onGround || step->state == eStateInAir) && kind != eHoverStop && kind != eHoverWait) {
    m_flags |= kUnitMoving;
    if (step->animationClass == kFlappingClass) animFrames[1] = kFlappingFrame;
  }
}

void CUnit::ChooseAtHoverRouteEnd(CHoverStep* step) {
  int zc = z & 0x1FFF;
  bool spinUp = rotorSpeed < kLiftOffRotor && step->animationClass == kRotorClass;
  auto finalHeading = static_cast<uint8_t>(((targetOptions >> 5) & 7) * 32);
  bool keepHeading = (targetOptions & kTargetNoFinalHeading) != 0;
  int finalTurn = keepHeading ? 0 : static_cast<int8_t>(finalHeading - heading);
  int targetLevel = targetOptions & 3;
  if (m_flags & kUnitGivingWay) {
    // The low nibble tells how to give way: 9 to 11 climb, 8 sets down, and other values step
    // aside with their low three bits as the direction.
    int link = linkByte & 15;
    if (link >= 9 && link <= 11) {
      bool leaving = (m_flags & kUnitOnGround) && (m_flags & kUnitLeavingGround);
      if (leaving && spinUp) {
        step->kind = eHoverSpinUp;
      } else {
        // Cleared when the climb starts; while the rotor still spins up the flag stays, so that
        // NextSlotStep gives the same answer again for the next step.
        m_flags &= ~kUnitNextReserved;
        step->kind = eHoverClimb;
      }
    } else if (link == 8) {
      m_flags &= ~kUnitNextReserved;
      step->kind = eHoverSetDown;
    } else {
      // Stepping aside toward the direction the give-way chose.
      step->kind = eHoverToEdge;
      step->next = link & 7;
      step->curve = kCentreCurves[step->headingIndex][step->next];
    }
  } else if ((m_flags & kUnitLandingFlag) && step->wantedZ != zc) {
    // A turn step also carries the unit to wantedZ, so with finalTurn 0 this is a plain change of
    // height.
    step->kind = eHoverTurn;
    step->turn = finalTurn;
  } else if (!keepHeading && heading != finalHeading && step->animationClass != kFreeTurningClass) {
    if (step->state == eStateOnGround) {
      // The turn isn't made standing: the unit lifts now, and PlanLiftedTurn turns it in later
      // steps.
      step->kind = spinUp ? eHoverSpinUp : eHoverLift;
    } else {
      routeQueue = static_cast<uint64_t>(HeadingIndex(finalHeading));
      step->kind = eHoverTurn;
      step->turn = finalTurn;
    }
  } else if (step->state == eStateOnGround && targetLevel >= 2) {
    TakeOff(step);
  } else if ((step->state == eStateTurned || step->state == eStateInAir) && targetLevel == 1 &&
             LevelCellKind(CellWordTable[step->cellY][step->cellX], 0) < 8 && !(m_flags & kUnitLandingFlag)) {
    // Each call goes down at most one slot, so a landing can take several steps. 8 means the unit
    // is at its landing slot and may set down, 0 that it was given the next slot down and needs a
    // step to get there.
    int r = DescendToLand(step->cellX, step->cellY, &step->wantedZ);
    if (r == kRouteStop) {
      step->kind = eHoverStop;
    } else if (r < 0) {
      step->kind = eHoverReclaim;
      step->wait = -r;
    } else if (r == 8) {
      step->kind = eHoverSetDown;
    } else {
      step->kind = eHoverTurn;
      step->turn = finalTurn;
    }
  } else {
    step->kind = eHoverStop;
    if (!(targetOptions & kTargetNoHold)) SetHoldPosition(0);
  }
}

// Slot 0 and its clearance must be free of units and of what stands on the cell.
void CUnit::TakeOff(CHoverStep* step) {
  int clearance = GetHeightClearance();
  int obstacle = ObstacleSlots(step->cellX, step->cellY);
  auto blocked = static_cast<uint16_t>((CellOccupancyBits[step->cellY][step->cellX] & kHeightSlotBits) |
                                       ((1u << obstacle) - 1));
  if (blocked & HeightSlotSpan(0, 0, clearance)) {
    step->kind = eHoverReclaim;
    step->wait = -AskToGiveWay(step->cellX, step->cellY, obstacle, 9, 0, 0, 0);
  } else if (rotorSpeed < kLiftOffRotor && step->animationClass == kRotorClass) {
    // Tested before the slots are reserved, so a unit waiting for its rotor takes none yet and
    // goes through the checks again once it is up to speed.
    step->kind = eHoverSpinUp;
  } else {
    ::WriteHeightSlots(1, step->cellX, step->cellY, 0, 0, clearance);
    // Both nibbles are 1: arrival and departure in slot 0, whose altitude is twice the ground
    // value, 200 for ground 100.
    heightBand = 0x11;
    step->wantedZ = 2 * (TerrainClassMap[step->cellY][step->cellX] & 0xFFF);
    step->kind = eHoverClimb;
  }
}

// Starts from a step that stays put, which each kind then changes where needed. The deltas are
// left to TimeHoverStep, so stepDz still holds the last step's climb here.
void CUnit::SetUpHoverStep(CHoverStep* step) {
  bool freeTurning = step->animationClass == kFreeTurningClass;
  int lastTargetZ = stepTargetZ, lastDz = stepDz;
  int targetZ = z;
  int rotor = kNoRotorTarget;
  stepTargetX = static_cast<int16_t>(x);
  stepTargetY = static_cast<int16_t>(y);
  targetHeading = heading;
  targetPitch = pitch;
  curveStartIndex = 0;
  curveRate = 0;
  curveCode = kCurveStraight;
  switch (step->kind) {
    case eHoverTurn:
      // One step turns an eighth of a circle at most; a longer turn is planned again from the new
      // heading.
      if (step->turn) targetHeading = static_cast<uint8_t>(heading + (step->turn > 0 ? 32 : -32));
      targetZ = step->wantedZ;
      targetPitch = 0;
      break;
    case eHoverLift:
      m_flags = (m_flags & ~kUnitOnGround) | kUnitLiftedToTurn | kUnitMoving;
      targetZ = step->standZ + kTurnLift;
      targetPitch = 0;
      if (freeTurning) roll = 0;
      break;
    case eHoverClimb:
      // kUnitOnGround stays set beside it for this step; ChooseHoverStep finds the two together
      // when it next plans and then frees the ground cell.
      if (step->state == eStateOnGround) m_flags |= kUnitLeavingGround;
      m_flags = (m_flags | kUnitMoving) & ~kUnitNextReserved;
      targetZ = step->wantedZ;
      targetPitch = 0;
      if (freeTurning) roll = 0;
      break;
    case eHoverSetDown:
      targetZ = ProbeStandHeight(256 * step->cellX, 256 * step->cellY, &targetPitch);
      m_flags = (m_flags & ~kUnitLeavingGround) | kUnitOnGround;
      break;
    case eHoverToEdge:
      AimAtEntryAnchor(step->next);
      // The edge lies between the two cells, so the height is the mean of theirs: 200 and 264 give
      // 232.
      targetZ = (step->wantedZ + step->nextZ) / 2;
      targetPitch = static_cast<uint8_t>(freeTurning ? 0 : -8);
      curveStartIndex = kCurveStart;
      curveRate = kCurveStart;
      curveCode = freeTurning ? kCurveEdgeToEdge : step->curve;
      break;
    case eHoverToCentre: {
      stepTargetX = static_cast<int16_t>((x & 0xFF00) | 0x80);
      stepTargetY = static_cast<int16_t>((y & 0xFF00) | 0x80);
      // Carries on by half of the last climb: after a step that rose 32 to reach 232, the centre
      // is aimed at 248.
      targetZ = lastTargetZ + lastDz / 2;
      int back = kOppositeMove[step->headingIndex];
      curveCode = freeTurning ? kCurveEdgeToEdge : kCentreCurves[back][back] | kCurveReverse;
      targetPitch = 0;
      curveRate = -kCurveStart;
      break;
    }
    case eHoverThrough: {
      curveCode = step->curve;
      if (step->curve != kCurveEdgeToEdge) {
        bool reverse = (step->curve & kCurveReverse) != 0;
        curveStartIndex = reverse ? 0 : kCurveStart;
        curveRate = reverse ? -kCurveStart : kCurveStart;
      }
      AimAtEntryAnchor(step->next);
      int zc = z & 0x1FFF;
      // Covers two thirds of the climb in this step: from 200 toward 260 it ends at 240.
      targetZ = zc + 2 * (step->nextZ - zc) / 3;
      targetPitch = static_cast<uint8_t>(freeTurning ? 0 : -16);
      break;
    }
    case eHoverReclaim:
      if (step->state == eStateOnGround && LayerKindOf(CellWordTable[step->cellY][step->cellX], step->level) != 4)
        WriteLayerKind(step->cellX, step->cellY, step->level, 1);
      rotor = rotorSpeed;
      break;
    case eHoverStop:
      // Has to come first: on the ground it calls FitToGround, and the targets below are read from
      // the height and pitch that leaves.
      StopHovering(*step);
      targetZ = z;
      targetPitch = pitch;
      rotor = step->state == eStateOnGround ? 0 : kLiftOffRotor;
      break;
    case eHoverSpinUp:
      rotor = kLiftOffRotor;
      lean = 0;
      // Grows with the speed still missing: a rotor at rest waits 22, one at 120 waits 2.
      step->wait = (kLiftOffRotor - rotorSpeed) / 6 + 1;
      break;
    default: rotor = rotorSpeed; break;
  }
  // The flying kinds 0 to 6 left the sentinel in place and ease toward their table speed.
  if (rotor == kNoRotorTarget) rotor = ApproachRotor(rotorSpeed, kRotorTargets[std::min(step->kind, 10)]);
  stepTargetZ = static_cast<uint16_t>(std::clamp(targetZ, 0, 0xFFFF));
  targetFrame = static_cast<uint8_t>(rotor);
}

// A stop on the ground gives the cell its standing code back; a landing the route step drives
// keeps moving until its band is down to one nibble.
void CUnit::StopHovering(const CHoverStep& step) {
  if (!(m_flags & kUnitMoving)) return;
  if ((m_flags & kUnitLandingFlag) && !(heightBand >= 1 && heightBand <= 14)) return;
  m_flags &= ~kUnitMoving;
  if (step.state != eStateOnGround) return;
  ClearSoundEvents(kLoopSoundBit);
  FitToGround(1);
  if (step.animationClass == kFlappingClass) animFrames[1] = 0;
  WriteLayerKind(step.cellX, step.cellY, 0, CellKindMode());
}

int CUnit::TimeHoverStep(const CHoverStep& step) {
  int64_t v = 0;
  int climb = std::abs(static_cast<int>(stepTargetZ) - static_cast<int>(z));
  if (step.kind <= eHoverThrough) {
    uint32_t f = GetTerrainTimeFactor(kFlightTimeClass, step.cellX, step.cellY, step.level) & 0xFFFF;
    v = int64_t{kBaseTimes[kHoverBaseTimeClass][step.kind]} * f;
    snowLevel = static_cast<uint8_t>(std::max(snowLevel - 10, 0));
  } else {
    v = int64_t{std::max(step.wait, 0)} * 8;  // a direction where a wait belongs waits no time
  }
  if (step.kind >= eHoverToEdge && step.kind <= eHoverThrough) {
    int g = step.next >= 0 ? step.next : step.direction;
    int shape = IsCurve(curveCode) ? kShapeTimeFactor[CurveShape(curveCode)]
                : g / 4               ? kDiagonalTimeFactor
                                      : kStraightTimeFactor;
    // Up to 64 units of climb cost no extra time; from 65 to 192 the factor is 2.
    v = v * shape * ((climb + 63) / 128 + 1);
  } else {
    // Without climb the factor is 504 / 64 + 1 = 8, so a wait of 20 gives 20 * 8 * 8 / 64 = 20
    // ticks. A climb of 64 makes it 16 and doubles the time.
    v = v * ((climb * 8 + 504) / 64 + 1);
  }
  stepDuration = stepCountdown = static_cast<uint16_t>(std::min<int64_t>(v / 64, 0xFFFF));
  stepDx = static_cast<int16_t>(stepTargetX - static_cast<int16_t>(x));
  stepDy = static_cast<int16_t>(stepTargetY - static_cast<int16_t>(y));
  stepDz = static_cast<int16_t>(stepTargetZ - z);
  dHeading = static_cast<int8_t>(targetHeading - heading);
  dPitch = static_cast<int8_t>(targetPitch - pitch);
  // The rotor's change over a step fits a signed byte; only a stop on the ground (which takes no
  // time) asks for more.
  dFrame = static_cast<int8_t>(std::clamp(targetFrame - rotorSpeed, -128, 127));
  return stepCountdown ? 1 : 0;
}
