// Angles and distances of world objects: headings and pitches from component differences, the
// octagonal and three-axis distances, and the yaw step of turning fliers.
#pragma once

#include <cstdint>

#include "world/unit_search.h"

// Entry i = atan(i / 256) x 128 / pi, rounded: 0 at 0, 32 at 256.
extern const int16_t AtanTable[257];

// The heading byte of a move by (dx, dy): 0 toward -y, 64 toward +x.
uint8_t HeadingTo(int dx, int dy);
// The signed pitch of a rise dz over a horizontal distance h (64 straight up).
int PitchTo(int dz, int h);

// The octagonal and three-axis distances are the unit searches' (world/unit_search.h).

// The yaw rate's sign toward the desired heading D (both 8.16 in 24 bits): +rate or -rate.
int YawRateToward(int32_t desired, int32_t heading16, int32_t rate);
// One yaw step of `rate` toward D: D itself once it is closer than the step.
int32_t YawStep(int32_t desired, int32_t heading16, int32_t rate);
