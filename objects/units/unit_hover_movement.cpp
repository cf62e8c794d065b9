// Hovering unit movement: the step in progress advanced by one tick.
#include "objects/units/unit.h"

// Returns 1 while the step has ticks left and 0 on the tick that ends it or when none runs. The
// countdown falls first, and the last tick copies the targets exactly so that no rounding is left
// over.
int CUnit::InterpolateHoverStep() {
  uint8_t startHeading = heading;
  bool steered = MovementSubKind() != kFreeTurningClass;
  bool translating = stepDx || stepDy;
  if (stepCountdown && --stepCountdown == 0) {
    x = static_cast<uint16_t>(stepTargetX);
    y = static_cast<uint16_t>(stepTargetY);
    z = stepTargetZ;
    if (steered) heading = targetHeading;
    pitch = targetPitch;
    rotorSpeed = targetFrame;  // the rotor target rides in the frame target
    LeanTowardTurn(static_cast<int8_t>(heading - startHeading), translating);
    if (steered && heightBand > 15) roll = static_cast<uint8_t>(lean);
    return 0;
  }
  if (!stepCountdown) return 0;
  int c = stepCountdown, d = stepDuration ? stepDuration : 1;
  CPosition position = GetPosition();
  CAngles angles = GetAngles();
  PlaceOnStep(c, d, steered, &position, &angles);
  // Counted back from the target by the share of ticks left: target 500, stepDz 100, duration 10
  // and 4 ticks left give 500 - 40 = 460.
  position.z = static_cast<uint16_t>(stepTargetZ - c * stepDz / d);
  angles.pitch = static_cast<uint8_t>(targetPitch - c * dPitch / d);
  rotorSpeed = static_cast<uint8_t>(targetFrame - c * dFrame / d);
  LeanTowardTurn(static_cast<int8_t>(angles.heading - startHeading), translating);
  if (steered && heightBand > 15) angles.roll = static_cast<uint8_t>(lean);
  SetPosition(position, angles, 0);
  CutLongStepWhenDue(c, d);
  return 1;
}
