// Hovering movement: a step advanced tick by tick with z, pitch and the rotor speed and no ground
// fit, a unit of the freely turning class keeping its heading, and the long-step cut.
#include <gtest/gtest.h>

#include "objects/movement/unit_movement_tables.h"
#include "tests/objects/units_fixture.h"

namespace {

class HoverMovement : public vt_test::UnitsTest {
 protected:
  // A unit in the air over cell (cellX, 52) at z 1000, flying a straight step of `duration` ticks
  // one cell east, 80 up, turning from 0 to 16, pitching to -8 and its rotor from 120 to 132.
  CUnit* Flying(const char* type, int cellX, int duration) {
    auto* unit = New<CUnit>(type, &groups[1]);
    CellWordTable[52][cellX] = 0;
    EXPECT_EQ(unit->PlaceAtCellForced(cellX, 52, 0, 0, 1, 1), 1);
    unit->heightBand = 0x22;
    unit->z = 1000;
    unit->curveCode = kCurveStraight;
    unit->stepTargetX = static_cast<int16_t>(unit->x + 256);
    unit->stepTargetY = static_cast<int16_t>(unit->y);
    unit->stepTargetZ = 1080;
    unit->stepDx = 256;
    unit->stepDz = 80;
    unit->targetHeading = 16;
    unit->dHeading = 16;
    unit->targetPitch = static_cast<uint8_t>(-8);
    unit->dPitch = -8;
    unit->rotorSpeed = 120;
    unit->targetFrame = 132;
    unit->dFrame = 12;
    unit->stepDuration = unit->stepCountdown = static_cast<uint16_t>(duration);
    return unit;
  }
};

TEST_F(HoverMovement, AStepCarriesZPitchAndRotorWithoutFittingToTheGround) {
  CUnit* unit = Flying("HOVERER", 40, 8);
  uint16_t startX = unit->x;
  ASSERT_EQ(unit->InterpolateHoverStep(), 1);
  EXPECT_EQ(unit->x, startX + 256 - 7 * 256 / 8);
  EXPECT_EQ(unit->z, 1080 - 7 * 80 / 8) << "no ground fit";
  EXPECT_EQ(unit->heading, 16 - 7 * 16 / 8);
  EXPECT_EQ(unit->pitch, 255);
  EXPECT_EQ(unit->rotorSpeed, 132 - 7 * 12 / 8);
  EXPECT_EQ(unit->lean, 1);
  EXPECT_EQ(unit->roll, 1) << "the roll takes the lean above band 15";
  int ticks = 1;
  do ++ticks;
  while (unit->InterpolateHoverStep());
  EXPECT_EQ(ticks, 8);
  EXPECT_EQ(unit->x, startX + 256);
  EXPECT_EQ(unit->z, 1080);
  EXPECT_EQ(unit->heading, 16);
  EXPECT_EQ(unit->pitch, static_cast<uint8_t>(-8));
  EXPECT_EQ(unit->rotorSpeed, 132);
  EXPECT_EQ(unit->InterpolateHoverStep(), 0) << "no step runs";
  EXPECT_EQ(unit->x, startX + 256);
}

TEST_F(HoverMovement, TheFreelyTurningClassKeepsItsHeadingAndRoll) {
  CUnit* unit = Flying("SPINNER", 42, 8);
  unit->heading = 77;
  while (unit->InterpolateHoverStep()) EXPECT_EQ(unit->heading, 77);
  EXPECT_EQ(unit->heading, 77);
  EXPECT_EQ(unit->roll, 0);
  EXPECT_EQ(unit->z, 1080);
}

TEST_F(HoverMovement, TheUnitsUpdateRunsTheStepAndCutsLongOnes) {
  for (int duration : {3840, 3841}) {
    CUnit* unit = Flying("HOVERER", duration == 3840 ? 44 : 46, duration);
    int ticks = 1;
    while (unit->StepAlongRoute()) ++ticks;
    EXPECT_EQ(ticks, duration == 3841 ? 202 : 3840) << duration;
    EXPECT_EQ(unit->z, 1080);
  }
}

}  // namespace
