// A camera for scene tests: the current view (preset 0 over camera 0) placed outside any world by
// the camera code's own PlaceCamera at a target, heading, pitch and distance.
#pragma once

namespace vt_test {

// Heading and pitch in radians (pitch 0 looks straight down); the target lies at `height` above
// the ground's 0. The projection is refreshed; the vertical half-extent is `halfExtent`.
void PlaceFakeCamera(float x, float y, float heading, float pitch, float distance, float height = 0,
                     float focalFactor = 2.5f, float halfExtent = 0.75f);
// An open device of the size, no screen-quad calibration pending.
void OpenFakeScreen(int width, int height);
// Back to no cameras and no presets.
void RemoveFakeCamera();

}  // namespace vt_test
