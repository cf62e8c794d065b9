// Ground movement: the curve tables against their given points, a step advanced tick by tick
// along a curve and in a straight line, the cut of long steps, the move target, the cell a unit
// plans from, and the occupancy codes of holding.
#include "objects/movement/unit_movement_tables.h"

#include <gtest/gtest.h>

#include "tests/objects/units_fixture.h"

namespace {

// Every fourth point of each shape and the last one, as the shapes are given.
constexpr int kGiven[kCurveShapeCount][13][3] = {
    {{0, -125, 125}, {3, -112, 110}, {12, -102, 91}, {23, -96, 78}, {36, -93, 70}, {49, -92, 65}, {62, -92, 58},
     {75, -95, 52}, {88, -100, 47}, {99, -106, 43}, {110, -113, 39}, {121, -121, 35}, {126, -126, 33}},
    {{-124, -124, 94}, {-105, -110, 87}, {-85, -99, 82}, {-63, -90, 77}, {-40, -84, 72}, {-17, -81, 68},
     {6, -80, 63}, {29, -82, 58}, {52, -87, 54}, {74, -94, 49}, {95, -104, 44}, {115, -116, 37}, {124, -124, 34}},
    {{0, -122, 128}, {0, -97, 128}, {0, -71, 127}, {1, -46, 124}, {7, -22, 114}, {17, 1, 109}, {30, 22, 104},
     {45, 42, 100}, {61, 61, 98}, {78, 79, 96}, {96, 97, 96}, {114, 114, 96}, {123, 123, 96}},
    {{0, -124, 128}, {1, -107, 123}, {4, -90, 117}, {10, -74, 111}, {18, -59, 106}, {27, -45, 100}, {39, -33, 95},
     {52, -22, 89}, {67, -14, 83}, {82, -7, 78}, {98, -2, 72}, {115, 0, 67}, {124, 0, 64}},
    {{0, -2, 1}, {1, -9, 3}, {1, -16, 5}, {2, -23, 8}, {4, -30, 12}, {7, -37, 17}, {11, -45, 23}, {17, -53, 28},
     {26, -64, 32}, {43, -78, 40}, {69, -92, 47}, {102, -108, 42}, {120, -120, 36}},
    {{0, -2, 1}, {1, -10, 6}, {2, -17, 12}, {5, -22, 20}, {8, -27, 30}, {13, -31, 40}, {19, -34, 50}, {26, -36, 57},
     {34, -37, 62}, {44, -37, 64}, {55, -36, 76}, {81, -17, 91}, {107, -3, 75}},
    {{2, -2, 33}, {9, -9, 33}, {16, -15, 34}, {21, -20, 36}, {26, -24, 39}, {31, -26, 46}, {35, -28, 56},
     {41, -28, 63}, {50, -28, 65}, {65, -26, 80}, {84, -15, 85}, {107, -4, 78}, {121, 0, 69}},
    {{2, -2, 33}, {9, -8, 37}, {16, -13, 42}, {23, -16, 49}, {30, -19, 57}, {38, -19, 66}, {46, -18, 76},
     {55, -14, 84}, {65, -7, 92}, {77, 4, 101}, {90, 35, 118}, {104, 88, 114}, {117, 116, 103}},
    {{0, -1, 0}, {0, -7, 0}, {0, -13, 0}, {0, -21, 0}, {0, -31, 0}, {0, -42, 0}, {0, -53, 0}, {0, -66, 0},
     {0, -78, 0}, {0, -91, 0}, {0, -105, 0}, {0, -118, 0}, {0, -125, 0}},
    {{1, -1, 32}, {5, -5, 32}, {10, -10, 32}, {16, -16, 32}, {25, -25, 32}, {36, -36, 32}, {48, -48, 32},
     {61, -61, 32}, {75, -75, 32}, {88, -88, 32}, {103, -103, 32}, {117, -117, 32}, {124, -124, 32}},
};

// Thirteen reference points per shape cover indexes 0, 4, 8 up to 44 and then the last one. That
// last point is index 46, so the final gap spans two points while the others span four. Points
// between the given ones are not checked here.
TEST(CurveTables, TheGivenPointsOfEveryShapeAreExact) {
  for (int s = 0; s < kCurveShapeCount; ++s) {
    for (int k = 0; k < 13; ++k) {
      int index = k < 12 ? 4 * k : kLastCurvePoint;
      const CCurvePoint& p = kCurveShapes[s][index];
      EXPECT_EQ(p, (CCurvePoint{kGiven[s][k][0], kGiven[s][k][1], static_cast<uint8_t>(kGiven[s][k][2])}))
          << "shape " << s << " point " << index;
    }
  }
}

// A curve code packs three things: the shape in the low four bits, the octant in the next three,
// and the reverse flag in the top bit. So 0x62 is shape 2 in octant 6, and 0xA8 is 0x80 plus
// octant 2 plus shape 8.
TEST(CurveTables, OctantsAndTheReverseBitTurnTheShapes) {
  // Shape 2 in octant 6: from the south edge heading north to the north-east corner.
  EXPECT_EQ(CurvePoint(0x62, 0), (CCurvePoint{0, 122, 0}));
  // Octant 6 keeps x, negates y and turns heading h into 128 - h. The last given point of shape 2,
  // (123, 123, 96), therefore becomes (123, -123, 32).
  EXPECT_EQ(CurvePoint(0x62, 46), (CCurvePoint{123, -123, 32}));
  // Shape 8 in octant 2 reversed: read from the south edge into the centre, facing north.
  EXPECT_EQ(CurvePoint(0xA8, 46), (CCurvePoint{0, 125, 0}));
  // The reverse flag does not renumber the points: index 46 of 0xA8 is still the end at the edge
  // and index 0 the end at the centre. What changes is the heading, which is 0 (north) although
  // the points run southward from the centre.
  EXPECT_EQ(CurvePoint(0xA8, 0).heading, 0);
  // Octant 1 is a quarter turn: (x, y) becomes (-y, x) and the heading gains 64. The last given
  // point of shape 7, (117, 116, 103), becomes (-116, 117, 167).
  EXPECT_EQ(CurvePoint(0x17, 46), (CCurvePoint{-116, 117, 64 + 103}));
  EXPECT_EQ(CurvePoint(0x62, -5), CurvePoint(0x62, 0)) << "indexes are clamped";
  EXPECT_EQ(CurvePoint(0x62, 60), CurvePoint(0x62, 46));
  EXPECT_EQ(kCentreCurves[2][2] | kCurveReverse, 0xA8);
  EXPECT_EQ(kThroughCurves[2][5], 0x62);
  // Anchors are matched exactly on the position inside the cell. Low bytes 0x80 and 0xFF are the
  // middle of the south edge, anchor 2, where curve 0x62 starts; an x of 0x81, one unit further,
  // already gives 9, which is no anchor.
  EXPECT_EQ(AnchorIndex(0x1280, 0x34FF), 2);
  EXPECT_EQ(AnchorIndex(0x1281, 0x34FF), 9);
  // Directions lie 32 apart, so 160 is one of the eight, with index 7. 161 lies between two
  // directions and gives 8, one past the last valid index.
  EXPECT_EQ(HeadingIndex(160), 7);
  EXPECT_EQ(HeadingIndex(161), 8);
}

class UnitMovement : public vt_test::UnitsTest {
 protected:
  // A rover standing at the cell's anchor, in a step of the curve and duration.
  CUnit* Stepping(int cellX, int cellY, int anchor, uint8_t curve, int duration) {
    auto* unit = New<CUnit>("CRAWLER", &groups[1]);
    EXPECT_EQ(unit->PlaceAtCell(cellX, cellY, 0, 0, 1), 1);
    // A coordinate holds the cell in its high byte and the place inside the cell in its low byte.
    // These writes replace what the placement set, so the unit may stand on an edge while its cell
    // stays marked as placed.
    unit->x = static_cast<uint16_t>((cellX << 8) | kAnchorX[anchor]);
    unit->y = static_cast<uint16_t>((cellY << 8) | kAnchorY[anchor]);
    unit->curveCode = curve;
    unit->curveStartIndex = 48;
    unit->curveRate = 48;
    // A countdown equal to the duration means that no tick of the step has run yet. Callers must
    // still set the target and the differences before the first InterpolateGroundStep.
    unit->stepDuration = unit->stepCountdown = static_cast<uint16_t>(duration);
    return unit;
  }
};

TEST_F(UnitMovement, ACurveStepRunsItsPointsFromFirstToLastAndEndsOnTheTarget) {
  int cellX = 40;
  for (int duration : {48, 60, 200}) {
    // Units from earlier rounds stay in the world, so each round moves three cells east: 43, 46,
    // then 49.
    CUnit* unit = Stepping(cellX += 3, 50, 2, 0x62, duration);
    unit->heading = 0;
    // The target is the corner of the north-east neighbour that touches this cell. In the first
    // round, from cell (43, 50), it is x = 44 * 256 = 11264 and y = 49 * 256 + 255 = 12799. The
    // curve's last point is only (11136 + 123, 12928 - 123) = (11259, 12805), so the tick that
    // ends the step has to set the exact target.
    unit->stepTargetX = static_cast<int16_t>(((unit->x >> 8) + 1) * 256 + 0x00);
    unit->stepTargetY = static_cast<int16_t>(((unit->y >> 8) - 1) * 256 + 0xFF);
    unit->targetHeading = 32;
    // Curve points are offsets from the centre of the cell the step starts in. The centre is taken
    // before the loop because the last tick carries the unit into another cell and changes the
    // high bytes.
    int centreX = (unit->x & 0xFF00) + 0x80, centreY = (unit->y & 0xFF00) + 0x80;
    std::vector<int> indexes;
    while (unit->InterpolateGroundStep()) {
      // A tick whose position and heading match no point adds nothing to the list, so a single
      // tick off the curve shows up later as a count that is too small.
      for (int i = 0; i < kCurvePointCount; ++i) {
        CCurvePoint p = CurvePoint(0x62, i);
        if (unit->x == centreX + p.x && unit->y == centreY + p.y && unit->heading == p.heading) {
          indexes.push_back(i);
          break;
        }
      }
    }
    // This must stop the test, as front() and back() on an empty vector are undefined.
    ASSERT_FALSE(indexes.empty());
    EXPECT_EQ(indexes.front(), 0) << duration;
    EXPECT_EQ(indexes.back(), 46) << duration;
    // The call that reaches the target returns 0 and is not recorded, which leaves duration - 1
    // ticks. For 48 that is 47 ticks, the number of points from 0 to 46; for 200 it is 199 ticks,
    // so points are used more than once.
    EXPECT_EQ(indexes.size(), static_cast<size_t>(duration - 1)) << "every tick on a point";
    EXPECT_EQ(unit->heading, 32);
    EXPECT_EQ(unit->x, static_cast<uint16_t>(unit->stepTargetX));
    EXPECT_EQ(unit->GetPosition().y, static_cast<uint16_t>(unit->stepTargetY));
  }
}

TEST_F(UnitMovement, AStraightStepInterpolatesAndLeansIntoTheTurn) {
  CUnit* unit = Stepping(40, 50, 8, kCurveStraight, 8);
  unit->stepTargetX = static_cast<int16_t>(unit->x + 256);
  unit->stepTargetY = static_cast<int16_t>(unit->y);
  // The differences describe the whole step, not one tick's share, and have to agree with the
  // target, since the position is worked out back from it.
  unit->stepDx = 256;
  unit->targetHeading = 16;
  unit->dHeading = 16;
  unit->heading = 0;
  ASSERT_EQ(unit->InterpolateGroundStep(), 1);
  // After the first of eight ticks, seven eighths of the way remain: 256 - 7 * 256 / 8 = 32 units
  // covered. The heading follows the same rule, 16 - 14 = 2.
  EXPECT_EQ(unit->x, 40 * 256 + 0x80 + 256 - 7 * 256 / 8);
  EXPECT_EQ(unit->heading, 16 - 7 * 16 / 8);
  // The lean aims at 4 * 16 = 64 but changes by one per tick, so it is 1 after the first.
  EXPECT_EQ(unit->lean, 1) << "one step toward four times the turn";
}

TEST_F(UnitMovement, StepsLongerThan3840TicksEndIn202AndDropTheWaitForABlocker) {
  int cellX = 40;
  for (int duration : {3840, 3841}) {
    CUnit* unit = Stepping(cellX += 3, 60, 8, kCurveStraight, duration);
    // The target is the unit's own position, so only the countdown matters here and the unit stays
    // put for the whole step.
    unit->stepTargetX = static_cast<int16_t>(unit->x);
    unit->stepTargetY = static_cast<int16_t>(unit->y);
    CUnit* blocker = New<CUnit>("CRAWLER", &groups[1]);
    ASSERT_EQ(blocker->PlaceAtCellForced(unit->x >> 8, 61, 0, 0, 1, 1), 1);
    // The blocker stands one row south, which matches the 2 in the low half of the waiting unit's
    // link byte. When the wait is dropped, the blocker's high half turns from 2 to F, making 0xFF,
    // and the waiting unit loses flag 0x4000.
    blocker->linkByte = 0x2F;
    unit->linkByte = 0x02;  // waits for the unit to the south
    unit->SetFlags(unit->GetFlags() | 0x4000);
    // The count starts at 1 because the call that ends the step returns 0 and never reaches the
    // loop body.
    int ticks = 1;
    while (unit->InterpolateGroundStep()) ++ticks;
    // 3840 is the longest step that runs in full. One tick more, 3841, is cut and ends on tick
    // 202, and only then is the wait given up.
    EXPECT_EQ(ticks, duration == 3841 ? 202 : 3840) << duration;
    EXPECT_EQ(blocker->linkByte, duration == 3841 ? 0xFF : 0x2F) << duration;
    EXPECT_EQ((unit->GetFlags() & 0x4000) != 0, duration == 3840) << duration;
  }
}

TEST_F(UnitMovement, TheMoveTargetKeepsItsOptionsAndAStandingUnitPlansAtOnce) {
  // The expected word is put together from the arguments. The heading gives bits 4 to 7 (0xA7
  // leaves 0xA0), a retry count fills the top four bits (3 gives 0x3000), and -1 retries sets
  // 0x800 instead. The fourth row, for example, is 0x50 + 0x3 + 0x200 + 0x800 = 0xA53. An x of -1
  // keeps the cell the unit stands in, and the level argument 1 in the third row then leaves no
  // level bits.
  struct Case {
    const char* type;
    int x, level, heading, options, retries;
    int targetX;
    uint16_t expected;
  };
  // The unit stands at (40, 50) on level 0.
  const Case cases[] = {
      {"CRAWLER", 12, 1, 0xA7, 0x0F, -1, 12, 0xA0 | 0x2 | 0x4 | 0x8 | 0x100 | 0x200 | 0x800},
      {"CRAWLER", 12, 0, 0x35, 0x00, 3, 12, 0x30 | 0x3000},
      {"CRAWLER", -1, 1, 0x00, 0x00, 0, 40, 0x0},
      {"LIFTER", 12, 3, 0x50, 0x01, -1, 12, 0x50 | 0x3 | 0x200 | 0x800},
      {"LIFTER", -1, -1, 0x00, 0x00, 15, 40, 0xF000},
  };
  int cellY = 50;
  for (const Case& c : cases) {
    auto* unit = New<CUnit>(c.type, &groups[1]);
    ASSERT_EQ(unit->PlaceAtCellForced(40, cellY, 0, 0, 1, 1), 1);
    // Placement fills this word with its own bits, so it is cleared to make the result depend on
    // SetMoveTarget alone.
    unit->targetOptions = 0;
    unit->stepCountdown = 0;
    unit->SetMoveTarget(c.x, cellY, c.level, c.heading, c.options, c.retries);
    EXPECT_EQ(unit->targetOptions, c.expected) << c.type << " " << c.x;
    EXPECT_EQ(unit->targetSquareX, c.targetX);
    // A standing unit has a countdown of 0. Setting it to 1 lets the step end on the next tick, so
    // that the unit plans toward its new target without delay.
    EXPECT_EQ(unit->stepCountdown, 1);
    ++cellY;
  }
}

TEST_F(UnitMovement, AReservedCellIsReportedUnlessTheUnitStillTurnsInPlace) {
  auto* unit = New<CUnit>("CRAWLER", &groups[1]);
  ASSERT_EQ(unit->PlaceAtCell(40, 50, 0, 0, 1), 1);
  // The reservation is built by hand from three parts that must agree: the flag, the queued
  // direction, and the occupancy code 1 on the cell in that direction.
  unit->SetFlags(unit->GetFlags() | kUnitNextReserved);
  unit->routeQueue = 1;  // east
  unit->SetSquareOccupancy(1, 41, 50, 0, 0);
  int cx, cy, level;
  uint8_t angle;
  // A result of 0 means that the cell reported is the reserved one ahead, not the one the unit
  // stands in. The angle is then the direction of travel, 64 for east.
  EXPECT_EQ(unit->GetPosition(&cx, &cy, &level, &angle), 0);
  EXPECT_EQ(cx, 41);
  EXPECT_EQ(angle, 64);
  EXPECT_EQ(unit->IsEnteringSquare(41, 50, 0), 1);
  // A point anywhere inside the reserved cell counts, here offset (3, 9). The level comes from z:
  // 8192 is 1 << 13, which is level 1, so the next check fails.
  EXPECT_EQ(unit->IsAtOrEnteringSquare(vt_test::At(41 * 256 + 3, 50 * 256 + 9)), 1);
  EXPECT_EQ(unit->IsAtOrEnteringSquare(vt_test::At(41 * 256 + 3, 50 * 256 + 9, 8192)), 0) << "another level";

  unit->curveCode = kCurveStraight;
  // A heading change with no distance to cover is a turn in place. The reservation still exists,
  // but the unit has not set out, so its own cell is reported and the result is 1.
  unit->dHeading = 32;  // a turn in place
  unit->targetHeading = 32;
  EXPECT_EQ(unit->GetPosition(&cx, &cy, &level, &angle), 1);
  EXPECT_EQ(cx, 40);
  // The stop runs while the turn is still in force, so the planning cell is the unit's own. The
  // reserved cell must be released along with its flag, or it would stay occupied with no unit
  // coming. The target becomes the own cell, and the heading of the turn, 32, is kept as 0x20.
  unit->StopAtPlanningSquare(&cx, &cy, &level, &angle);
  EXPECT_EQ(LayerKindOf(CellWordTable[50][41], 0), 0) << "the reserved cell given back";
  EXPECT_EQ(unit->GetFlags() & kUnitNextReserved, 0u);
  EXPECT_EQ(unit->targetSquareX, 40);
  EXPECT_EQ(unit->targetOptions & 0xF0, 0x20);
  unit->RemoveFromWorld(0);
}

TEST_F(UnitMovement, TheStandPointIsThePlanningCellsCentreOnTheGroundWhileMoving) {
  // The four heights around the centre of cell (41, 50) are equal, so the ground there is 300
  // however they are blended.
  for (int y = 50; y <= 51; ++y) {
    for (int x = 41; x <= 42; ++x) TerrainHeights[y][x] = 300;
  }
  struct Case {
    int level;
    bool moving;
    CPosition expected;
  };
  const Case cases[] = {
      {0, true, vt_test::At(41 * 256 + 128, 50 * 256 + 128, 300)},
      {0, false, vt_test::At(41 * 256 + 128, 50 * 256 + 128, 0)},  // standing: its own z
      {1, true, vt_test::At(41 * 256 + 128, 50 * 256 + 128, 0x2000 + 2048)},
  };
  for (const Case& c : cases) {
    auto* unit = New<CUnit>("CRAWLER", &groups[1]);
    ASSERT_EQ(unit->PlaceAtCellForced(40, 50, c.level, 0, 1, 1), 1);
    // The unit is at offset 200 in cell 40, yet the expected points lie at offset 128 in cell 41,
    // so x and y come from the reserved cell and not from the unit. For the moving unit on level
    // 1, z is 8192 + 2048 = 10240.
    unit->SetPositionRaw(vt_test::At(40 * 256 + 200, 50 * 256 + 128, c.level << 13), unit->GetAngles());
    uint32_t flags = unit->GetFlags() | kUnitNextReserved;
    unit->SetFlags(c.moving ? flags | kUnitMoving : flags & ~kUnitMoving);
    unit->routeQueue = 1;  // east
    CPosition point;
    uint8_t heading = 0;
    EXPECT_EQ(unit->GetStandPoint(&point, &heading, 0), 1);
    EXPECT_EQ(point, c.expected) << "level " << c.level << " moving " << c.moving;
    EXPECT_EQ(heading, 64) << "the heading toward the reserved cell";
    unit->RemoveFromWorld(0);
  }
}

TEST_F(UnitMovement, HoldingSwitchesTheStandingCodeOfTheCell) {
  auto* unit = New<CUnit>("CRAWLER", &groups[1]);
  ASSERT_EQ(unit->PlaceAtCell(40, 50, 0, 0, 1), 1);
  ASSERT_EQ(LayerKindOf(CellWordTable[50][40], 0), 2);
  // The argument 0 is the one that makes the unit hold: it switches the cell from 2, standing, to
  // 3, holding. The argument 1 goes back to 2.
  unit->SetHoldPosition(0);
  EXPECT_EQ(LayerKindOf(CellWordTable[50][40], 0), 3);
  unit->SetHoldPosition(1);
  EXPECT_EQ(LayerKindOf(CellWordTable[50][40], 0), 2);
  unit->SetFlags(unit->GetFlags() | kUnitMoving);
  // While the unit moves, the flag is still set although the cell's code is left alone, so the two
  // can differ until it stands again.
  unit->SetHoldPosition(0);
  EXPECT_EQ(LayerKindOf(CellWordTable[50][40], 0), 2) << "a moving unit's cell keeps its code";
  EXPECT_NE(unit->GetFlags() & kObjectHoldingPosition, 0u);
  unit->SetFlags(unit->GetFlags() & ~kUnitMoving);
  unit->RemoveFromWorld(0);
}

}  // namespace

namespace {

TEST_F(UnitMovement, TheTimeFactorDoublesAtNightOnTheSurfaceAndAlwaysBelowForUnitsWithoutLights) {
  auto* unit = New<CUnit>("ROVER", &groups[1]);  // word 27: 1, word 29: 1
  struct Case {
    int phase, level, activeState;
    uint32_t factor;
  };
  // Day on the surface runs from phase 70 to 205 inclusive, and the phases 69 and 206 just outside
  // it double the factor of 1 to 2. Level 1 doubles it at phase 100 as well. An active state of 1
  // cancels the doubling in both places.
  for (const Case& c : {Case{69, 0, 0, 2}, Case{70, 0, 0, 1}, Case{205, 0, 0, 1}, Case{206, 0, 0, 2},
                        Case{100, 1, 0, 2}, Case{69, 0, 1, 1}, Case{100, 1, 1, 1}}) {
    // The phase is the clock without its low six bits, so phase 69 is clock value 4416.
    DayClock = static_cast<uint32_t>(c.phase) << 6;
    unit->activeState = static_cast<uint8_t>(c.activeState);
    EXPECT_EQ(unit->GetTerrainTimeFactor(0, 40, 50, c.level), c.factor) << c.phase << " " << c.level;
  }
  EXPECT_EQ(unit->GetTerrainTimeFactor(1, 40, 50, 0), 0u) << "impassable";
  // Hovering in strong wind: word 27 of LIFTER is 5.
  auto* hover = New<CUnit>("LIFTER", &groups[1]);
  // Phase 100 is daytime, which keeps the night factor out of the wind check.
  DayClock = 100 << 6;
  EXPECT_EQ(hover->GetTerrainTimeFactor(0, 40, 50, 0), 5u);
  // Wind counts from 12 upward and triples the factor, 5 * 3 = 15. At 11 the plain 5 applies.
  world->wind[2] = 12;
  EXPECT_EQ(hover->GetTerrainTimeFactor(0, 40, 50, 0), 15u);
  world->wind[2] = 11;
  EXPECT_EQ(hover->GetTerrainTimeFactor(0, 40, 50, 0), 5u);
  DayClock = 0;
}

TEST_F(UnitMovement, KindFiveRunsOutItsStepWithHeight) {
  auto* unit = New<CUnit>("CRAWLER", &groups[1]);
  ASSERT_EQ(unit->PlaceAtCell(40, 50, 0, 0, 1), 1);
  unit->curveCode = kCurveStraight;
  unit->stepDuration = unit->stepCountdown = 4;
  unit->stepTargetX = static_cast<int16_t>(unit->x);
  unit->stepTargetY = static_cast<int16_t>(unit->y);
  unit->stepTargetZ = 400;
  // As with the straight ground step, the height is taken back from the target: three of four
  // ticks remain, so z is 400 - 300 = 100 after the first.
  unit->stepDz = 400;
  unit->targetHeading = 8;
  unit->dHeading = 8;
  ASSERT_EQ(unit->InterpolateUnplannedStep(), 1);
  EXPECT_EQ(unit->z, 400 - 3 * 400 / 4);
  EXPECT_EQ(unit->lean, 1) << "it leans without translating";
  EXPECT_EQ(unit->IsStepPending(), 1);
  while (unit->InterpolateUnplannedStep()) {
  }
  EXPECT_EQ(unit->z, 400);
  EXPECT_EQ(unit->IsStepPending(), 0);
  unit->RemoveFromWorld(0);
}

}  // namespace

namespace {

// A unit whose route step gives the answers in turn (then the stop code) and logs each question.
class CScriptedUnit : public CUnit {
 public:
  // Each call uses up one answer and logs its question, so the log shows how often and for which
  // cell the planner asked. Once the answers run out the route stops, which keeps a planner that
  // asks too often from going on forever.
  int32_t NextGroundStep(int cellX, int cellY, int level, int crossing) override {
    asked.push_back(pal::StrPrintf("%d,%d %s", cellX, cellY, crossing ? "crossing" : "centre"));
    if (answers.empty()) return kRouteStop;
    int32_t answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  // Runs the step out and plans the next: the step's duration.
  int Step() {
    // A freshly placed unit has no step to run, so this loop ends at once and the first Step()
    // only plans. A return value of 0 means that the planner started no new step.
    while (InterpolateGroundStep()) {
    }
    PlanGroundStep();
    return stepDuration;
  }
  std::vector<int32_t> answers;
  std::vector<std::string> asked;
};

class GroundPlanner : public vt_test::UnitsTest {
 protected:
  CScriptedUnit* Crawler(int cellX, int cellY) {
    auto* unit = New<CScriptedUnit>("CRAWLER", &groups[1]);
    EXPECT_EQ(unit->PlaceAtCell(cellX, cellY, 0, 0, 1), 1);
    return unit;
  }
};

TEST_F(GroundPlanner, AUnitTurnsTwiceThenStepsToTheEdgeCrossesAndStopsHolding) {
  CScriptedUnit* unit = Crawler(43, 50);  // heading 0, at the centre
  // East is 64 from heading 0, which takes two turns of 32, and the route is asked again after
  // each turn. That uses the answer 1 three times: twice for a turn and once for the step itself.
  // The first kRouteEnd arrives at the crossing, where the unit still goes on to the centre; the
  // second arrives at the centre and stops it.
  unit->answers = {1, 1, 1, kRouteEnd, kRouteEnd};
  unit->routeQueue = 1;
  unit->targetOptions = 0x10;  // no final heading
  // Turns of 32: base time 3 x 64 x 8 / 64.
  EXPECT_EQ(unit->Step(), 24);
  EXPECT_EQ(unit->targetHeading, 32);
  EXPECT_NE(unit->GetFlags() & kUnitMoving, 0u) << "moving from the first step";
  EXPECT_EQ(LayerKindOf(CellWordTable[50][43], 0), 1);
  EXPECT_EQ(unit->Step(), 24);
  EXPECT_EQ(unit->targetHeading, 64);
  // Centre to the west edge of the cell to the east: base 8 x 64 x 8 / 64.
  EXPECT_EQ(unit->Step(), 64);
  EXPECT_EQ(unit->stepTargetX, 44 * 256 + 0x00);
  EXPECT_EQ(unit->stepTargetY, 50 * 256 + 0x80);
  EXPECT_EQ(unit->curveCode, kCurveStraight);
  // Crossing into (44, 50), the next square: the old cell freed, the lists and counts moved.
  int player = groups[1].GetPlayerNumber();
  EXPECT_EQ(unit->Step(), 64);
  EXPECT_EQ(LayerKindOf(CellWordTable[50][43], 0), 0);
  EXPECT_EQ(LayerKindOf(CellWordTable[50][44], 0), 1);
  // Object lists cover squares of four by four cells. 43 >> 2 is 10 and 44 >> 2 is 11, so this
  // crossing also changes the square, while row 50 stays in square 12.
  EXPECT_TRUE(Listed(unit, 11, 12));
  EXPECT_FALSE(Listed(unit, 10, 12));
  EXPECT_EQ(SquarePlayerCounts[12][11][player], 1);
  EXPECT_EQ(SquarePlayerCounts[12][10][player], 0);
  EXPECT_EQ(unit->curveCode, kCentreCurves[3][3] | kCurveReverse) << "edge to centre, read backward";
  // At the centre the route ends: the unit stops and holds.
  EXPECT_EQ(unit->Step(), 0);
  EXPECT_EQ(unit->x, 44 * 256 + 0x80);
  EXPECT_EQ(unit->heading, 64);
  EXPECT_EQ(unit->GetFlags() & kUnitMoving, 0u);
  EXPECT_EQ(LayerKindOf(CellWordTable[50][44], 0), 3);
  EXPECT_EQ(unit->targetSquareX, 44);
  // The route is asked about the cell being entered while the unit is still on its edge, so "44,50
  // crossing" comes before the question at the centre.
  EXPECT_EQ(unit->asked, (std::vector<std::string>{"43,50 centre", "43,50 centre", "43,50 centre",
                                                    "44,50 crossing", "44,50 centre"}));
  unit->RemoveFromWorld(0);
}

TEST_F(GroundPlanner, AWaitOnTheQueuedHeadingWaitsElseTheUnitTurnsFirst) {
  CScriptedUnit* facing = Crawler(40, 50);
  facing->routeQueue = 0;  // north, as it faces
  // A negative answer is a wait of that many ticks, here 20.
  facing->answers = {-20};
  EXPECT_EQ(facing->Step(), 20);
  EXPECT_EQ(facing->curveCode, kCurveEdgeToEdge);
  CScriptedUnit* off = Crawler(42, 50);
  off->routeQueue = 2;  // south
  off->answers = {-20};
  // The wait is not used when the unit faces another way: the step lasts 24 ticks, the time of a
  // turn, not 20. South is exactly half a turn away, and the planner goes downward, from 0 to 224.
  EXPECT_EQ(off->Step(), 24);
  EXPECT_EQ(off->targetHeading, static_cast<uint8_t>(-32)) << "a turn toward the queued direction";
  for (CUnit* unit : {facing, off}) unit->RemoveFromWorld(0);
}

TEST_F(GroundPlanner, ARouteEndTurnsToTheFinalHeadingThenStops) {
  CScriptedUnit* unit = Crawler(40, 50);
  // The final heading sits in the top three bits of the low byte, 5 * 32 = 160, and bit 0x10 must
  // be clear for it to count.
  unit->targetOptions = 5 << 5;  // final heading 160
  unit->answers = {kRouteEnd, kRouteEnd, kRouteEnd, kRouteEnd, kRouteEnd, kRouteEnd};
  // Going down from 0 to 160 is 96, or three turns of 32, against five going up. The limit of 10
  // ends the loop if the unit never settles.
  int turns = 0;
  while (unit->Step() && turns < 10) ++turns;
  EXPECT_EQ(turns, 3) << "0 -> 224 -> 192 -> 160";
  EXPECT_EQ(unit->heading, 160);
  EXPECT_EQ(LayerKindOf(CellWordTable[50][40], 0), 3) << "stopped and holding";
  unit->RemoveFromWorld(0);
}

// ROVER's time factor of 1 makes every step shorter than a tick: each still lasts one, so the
// unit turns and moves instead of planning the same turn again every tick.
TEST_F(GroundPlanner, AUnitOfTimeFactorOneTurnsAndReachesItsCellInBoundedTicks) {
  auto* unit = New<CScriptedUnit>("ROVER", &groups[1]);
  ASSERT_EQ(unit->PlaceAtCell(43, 50, 0, 0, 1), 1);  // heading 0, at the centre
  unit->answers = {1, 1, 1, kRouteEnd, kRouteEnd};
  unit->routeQueue = 1;
  unit->targetOptions = 0x10;  // no final heading
  const int east = 1;
  int estimate = unit->EstimateStepTime(1, &east);
  int ticks = 0, ticksToEdge = 0;
  // The loop ends only when the unit is at the centre of the next cell with no step left to run.
  // The limit of 50 ticks makes a unit that never arrives fail the checks below and not hang the
  // test.
  while (ticks < 50 && !(unit->x == 44 * 256 + 0x80 && !unit->IsStepPending())) {
    unit->StepAlongRoute();
    ++ticks;
    // The first arrival at x = 44 * 256 closes the two turns and the move to the edge.
    // EstimateStepTime has to match this moment, not the later arrival at the centre.
    if (!ticksToEdge && unit->x == 44 * 256) ticksToEdge = ticks;
    if (unit->IsStepPending()) {
      EXPECT_GE(unit->stepDuration, 1) << "tick " << ticks;
    }
  }
  EXPECT_LE(ticks, 10);
  EXPECT_EQ(unit->x, 44 * 256 + 0x80);
  EXPECT_EQ(unit->y, 50 * 256 + 0x80);
  EXPECT_EQ(unit->heading, 64);
  EXPECT_EQ(unit->asked.size(), 5u) << "each step planned once";
  EXPECT_EQ(estimate, ticksToEdge) << "the give-way estimate counts the same least steps";
  unit->RemoveFromWorld(0);
}

}  // namespace

namespace {

TEST_F(GroundPlanner, DeepWaterKeepsItsEffectFromDeepWaterAndStartsItFromLand) {
  block->points[42] = vt_test::At(10, 0);
  block->points[43] = vt_test::At(0, 10);
  struct Case {
    int previousKind;
    bool kept;
  };
  int cellY = 50;
  for (const Case& c : {Case{8, true}, Case{0, false}}) {
    // The whole word is set to a bare terrain kind. The cell to the west is 8, deep water, or 0,
    // land, while the cell being entered is 9 in both cases.
    CellWordTable[cellY][40] = static_cast<uint32_t>(c.previousKind);
    CellWordTable[cellY][41] = 9;
    auto* unit = New<CScriptedUnit>("WADER", &groups[1]);
    ASSERT_EQ(unit->PlaceAtCellForced(41, cellY, 0, 64, 1, 1), 1);
    // Standing on the west edge makes this plan a crossing from cell 40, so the kind of that cell
    // decides whether the old effect is kept.
    unit->x = 41 * 256;  // the west edge, coming from the west
    unit->routeQueue = 1;
    unit->answers = {kRouteEnd};
    CGameObject* before = New<CUnit>("CRAWLER");
    before->AddRef();
    unit->effectSlotB[0] = before;
    unit->PlanGroundStep();
    // Kept means that the same object is still in the first slot and nothing was added to the
    // second. Otherwise both slots are filled with new effects, one per attachment point.
    if (c.kept) {
      EXPECT_EQ(unit->effectSlotB[0], before);
      EXPECT_EQ(unit->effectSlotB[1], nullptr);
    } else {
      ASSERT_NE(unit->effectSlotB[0], before);
      ASSERT_NE(unit->effectSlotB[0], nullptr);
      EXPECT_EQ(unit->effectSlotB[0]->GetClassId(), kClassIdAttachedEffect);
      EXPECT_EQ(unit->effectSlotB[0]->x, 41 * 256 + 10) << "at attachment point 42";
      ASSERT_NE(unit->effectSlotB[1], nullptr);
      EXPECT_EQ(unit->effectSlotB[1]->y, cellY * 256 + 128 + 10) << "and at 43";
    }
    unit->RemoveFromWorld(0);
    ++cellY;
  }
}

}  // namespace

namespace {

TEST_F(GroundPlanner, AnOffGridHeadingEdgeToCentreUsesTheNearestDirection) {
  auto* unit = New<CScriptedUnit>("CRAWLER", &groups[1]);
  ASSERT_EQ(unit->PlaceAtCell(40, 50, 0, 0, 1), 1);
  // 200 is 8 past west and 24 short of the next direction, so west is chosen.
  unit->heading = 200;  // as a script may set it: nearest direction west (192, index 3)
  unit->x = 40 * 256 + 0xFF;  // the east edge
  unit->routeQueue = 3;
  unit->answers = {kRouteEnd};
  unit->PlanGroundStep();
  // The curve from the centre out to the east edge is read backward, which is why a unit heading
  // west uses the entries for east, 1 and 1. The crossing from a west edge likewise uses 3 and 3.
  EXPECT_EQ(unit->curveCode, kCentreCurves[1][1] | kCurveReverse);
  unit->RemoveFromWorld(0);
}

TEST_F(GroundPlanner, ASplashNeedsShallowWaterAndACategoryWithRecords) {
  auto* unit = New<CUnit>("WADER", &groups[1]);
  ASSERT_EQ(unit->PlaceAtCell(40, 50, 0, 0, 1), 1);
  // Explosions are counted across all the lists of the world, so one would be found wherever it
  // appeared. A square may have no list, hence the null check inside the loop.
  auto explosions = [] {
    int n = 0;
    for (auto& row : SquareObjectLists)
      for (CSquareObjectList* list : row)
        for (int i = 0; list && i < list->GetSize(); ++i) n += (*list)[i]->GetClassId() == kClassIdExplosion;
    return n;
  };
  int32_t splashType = Type("SHARD");  // its category holds records
  // The first argument of the call below is 1 in both rounds, so only the word in cell 44 differs:
  // neither 0x70000000 nor 0 leads to an explosion.
  for (int32_t word : {static_cast<int32_t>(0x7000 << 16), 0}) {
    ASSERT_EQ(unit->record->SetNumberCell(44, word), 1);
    unit->SpawnTerrainSplash(1, 40, 50, 0);
    EXPECT_EQ(explosions(), 0) << word;
  }
  ASSERT_EQ(unit->record->SetNumberCell(44, splashType), 1);
  // Here the word is a usable type and the first argument is 0, so the terrain alone prevents the
  // splash.
  unit->SpawnTerrainSplash(0, 40, 50, 0);
  EXPECT_EQ(explosions(), 0) << "dry land";
  unit->record->SetNumberCell(44, 0);
  unit->RemoveFromWorld(0);
}

}  // namespace
