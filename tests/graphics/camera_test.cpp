// Cameras: placement limits, following, ground height and terrain clearance, script moves and
// input, the projection and the terrain fill's constants, the ears, record copies and the saved
// camera states.
#include "graphics/camera.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "core/class_lookup.h"
#include "core/memory_stream.h"
#include "core/object_stream.h"
#include "graphics/matrix.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "tests/core/stream_fixture.h"
#include "tests/graphics/camera_fixture.h"

namespace {

using vt_test::CCameraScope;
using vt_test::CFollowedObject;

// Passed for an argument of PlaceCamera that is to stay as it is. A negative value is not enough
// to keep the heading: the -0.5 in the first test is wrapped to 5.78318.
constexpr float kKeep = -1.0f;
// One step of the terrain clearance search, in radians like the pitch itself.
constexpr float kPitchStep = 0.00017453279f;

// The arguments of one placement and the values expected after it. A negative wantHeading means
// that only the heading's range is checked.
struct PlaceCase {
  const char* name;
  float distance, heading, pitch;
  float wantDistance, wantHeading, wantPitch;
};

// Each case builds its own scope, so it starts from distance 20, heading 0 and pitch 1.0; those
// are the values a kept argument must still show. The ground is flat at 0, so the clearance search
// has nothing to lower and the pitch results come from the limits alone.
TEST(PlaceCamera, LimitsDistancePitchAndHeadingInAWorld) {
  const PlaceCase cases[] = {
      {"all kept", kKeep, kKeep, kKeep, 20, 0, 1.0f},
      {"too far", 50, kKeep, kKeep, 30, 0, 1.0f},
      {"too near", 3, kKeep, kKeep, 7, 0, 1.0f},
      {"heading below 0", kKeep, -0.5f, kKeep, 20, -0.5f + 6.28318f, 1.0f},
      {"heading past a turn", kKeep, 7.0f, kKeep, 20, 7.0f - 6.28318f, 1.0f},
      {"heading of many turns", kKeep, 1.0e9f, kKeep, 20, -1, 1.0f},
      {"pitch too flat", kKeep, kKeep, 1.4f, 20, 0, 1.0f},
      {"pitch too steep", kKeep, kKeep, 0.1f, 20, 0, 0.34f},
      {"non-finite kept", NAN, INFINITY, NAN, 20, 0, 1.0f},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    CCameraScope scope;
    CCamera* camera = scope.AddWorldCamera();
    PlaceCamera(camera, kKeep, kKeep, c.distance, c.heading, c.pitch, 1);
    EXPECT_FLOAT_EQ(camera->distance, c.wantDistance);
    // At 1.0e9 neighbouring floats lie 64 apart, more than ten turns, so the remainder after
    // wrapping carries no meaning. For that case the range checks below are all that can be asked.
    if (c.wantHeading >= 0) EXPECT_FLOAT_EQ(camera->heading, c.wantHeading);
    EXPECT_GE(camera->heading, 0.0f);
    EXPECT_LE(camera->heading, 6.28318f);
    EXPECT_FLOAT_EQ(camera->pitch, c.wantPitch);
    EXPECT_EQ(camera->requestedPitch, camera->pitch);
    // headingStep is the heading in 256ths of a turn, rounded towards zero. The heading 7.0 wraps
    // to 0.71682, and 0.71682 x 40.7437 = 29.2 gives step 29. The mask keeps the result in one
    // byte.
    EXPECT_EQ(camera->headingStep, static_cast<int>(camera->heading * 40.7437f) & 0xff);
    EXPECT_FLOAT_EQ(camera->headingCos, cosf(camera->heading));
    EXPECT_FLOAT_EQ(camera->headingNegSin, -sinf(camera->heading));
    EXPECT_FLOAT_EQ(camera->x, 32);
    EXPECT_FLOAT_EQ(camera->y, 32);
    // Selecting a slot's world changes the current world, so each selection needs its restore. The
    // counts include the placement made by AddWorldCamera.
    EXPECT_EQ(scope.world.selects, scope.world.restores);
  }
}

// The pitch limits map to opposite distance limits: the lowest pitch, 0.34, gives the longest
// distance, 30, and the highest, 1.0, gives the shortest, 7. The 15 passed in must have no effect.
TEST(PlaceCamera, PreviewModeTakesTheDistanceFromThePitch) {
  const float pitches[] = {0.34f, 1.0f};
  const float distances[] = {30, 7};
  for (int i = 0; i < 2; ++i) {
    CCameraScope scope;
    CCamera* camera = scope.AddWorldCamera();
    // Set after the camera is added, so the setup placement still uses the ordinary distance rule.
    previewMode = 1;
    PlaceCamera(camera, kKeep, kKeep, 15, kKeep, pitches[i], 1);
    EXPECT_FLOAT_EQ(camera->distance, distances[i]) << pitches[i];
  }
}

// The grid is raised to 4096 / 256 = 16, so a height of 0 proves that the ground was not used. The
// inputs lie outside the limits that hold in a world: distance 100 is above 30, heading 9.0 is
// more than a turn and pitch 0.1 is below 0.34.
TEST(PlaceCamera, WithoutAWorldNothingIsLimitedAndTheGroundIsFlat) {
  CCameraScope scope;
  scope.world.Raise(0, 0, 256, 256, 4096);
  CCamera* camera = &CameraArray[AddCamera()];
  camera->worldSlot = -1;
  // A negative fixed height means none is set. With 0 here the height check below could pass
  // without the ground rule being exercised.
  camera->fixedHeight = -1;
  camera->resetHeight = 1;
  PlaceCamera(camera, 500, 900, 100, 9.0f, 0.1f, 1);
  EXPECT_EQ(camera->x, 500);
  EXPECT_EQ(camera->y, 900);
  EXPECT_EQ(camera->distance, 100);
  EXPECT_EQ(camera->heading, 9.0f);
  EXPECT_EQ(camera->pitch, 0.1f);
  EXPECT_EQ(camera->height, 0);
  EXPECT_EQ(scope.world.selects, 0);
  // The pitch is kept for the next placement outside a world too.
  PlaceCamera(camera, kKeep, kKeep, kKeep, kKeep, kKeep, 1);
  EXPECT_EQ(camera->pitch, 0.1f);
}

// One world's limits, the target asked for and the target expected. An all-zero visible area
// stands for no visible limits.
struct AreaCase {
  const char* name;
  CCameraArea area;
  int margin;
  CCameraArea visible;
  int overrideOn;
  float x, y;
  float wantX, wantY;
};

// The target may range from min + margin + 1 to max - 2 - margin on each axis, narrowed further by
// the visible limits. In the high edge case 64 - 2 - 4 = 58, so both 200 and 63 end on 58; in the
// low edge case 10 + 0 + 1 = 11. When the low bound passes the high one, the target takes the
// midpoint of the two.
TEST(PlaceCamera, ClampsTheTargetIntoTheWorldsArea) {
  const AreaCase cases[] = {
      {"inside", {0, 0, 64, 64}, 0, {0, 0, 0, 0}, 0, 20, 30, 20, 30},
      {"low edges", {10, 20, 64, 64}, 0, {0, 0, 0, 0}, 0, 0.5f, 3, 11, 21},
      {"high edges with margin", {0, 0, 64, 64}, 4, {0, 0, 0, 0}, 0, 200, 63, 58, 58},
      {"visible limits", {0, 0, 256, 256}, 0, {50, 60, 100, 120}, 0, 10, 200, 50, 120},
      {"override replaces the limits", {0, 0, 256, 256}, 0, {50, 60, 100, 120}, 1, 10, 200, 10, 200},
      // 10 + 16 + 1 = 27 above 20 - 2 - 16 = 2: both become 14.5.
      {"narrower than its margin", {10, 10, 20, 80}, 16, {0, 0, 0, 0}, 0, 40, 40, 14.5f, 40},
      // 300 above 64 - 2 = 62: the camera stands on 181, outside the world.
      {"limits outside the world", {0, 0, 64, 64}, 0, {300, 300, 400, 400}, 0, 10, 10, 181, 181},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    CCameraScope scope;
    scope.world.area = c.area;
    scope.world.margin = c.margin;
    scope.world.visible = c.visible;
    scope.world.overrideOn = c.overrideOn;
    scope.world.overrideArea = {0, 0, 256, 256};
    // The whole grid is raised to 512 / 256 = 2, so the height is 2 wherever the read lands. A
    // target on 181 is outside the 64 x 64 world, and its height has to come from a coordinate
    // brought back inside.
    scope.world.Raise(0, 0, 256, 256, 512);
    CCamera* camera = scope.AddWorldCamera();
    // Cleared here so that only the placement under test is counted, not the one in
    // AddWorldCamera.
    scope.world.outsideReads = 0;
    PlaceCamera(camera, c.x, c.y, kKeep, kKeep, kKeep, 1);
    EXPECT_FLOAT_EQ(camera->x, c.wantX);
    EXPECT_FLOAT_EQ(camera->y, c.wantY);
    // Every ground read stays inside the grid and the world, wherever the target went.
    EXPECT_EQ(scope.world.outsideReads, 0);
    EXPECT_FLOAT_EQ(camera->height, 2.0f);
  }
}

// Following needs both flag bits, 2 and 4, and a visible object. If one is missing, the placement
// drops the camera's reference, clears followTarget and uses the coordinates it was given.
TEST(PlaceCamera, FollowsAVisibleObjectAndReleasesOneItMayNotFollow) {
  struct Case {
    const char* name;
    uint32_t flags;
    int visible;
    bool follows;
  };
  const Case cases[] = {
      {"followable", 6, 1, true},
      {"hidden", 6, 0, false},
      {"lacks bit 2", 4, 1, false},
      {"lacks bit 4", 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCameraScope scope;
    CCamera* camera = scope.AddWorldCamera();
    auto* object = new CFollowedObject;
    object->AddRef();  // the camera's; the test holds the first
    object->SetFlags(c.flags);
    object->visible = c.visible;
    // Object positions are in 1/256 map units, so this is 40 + 128 / 256 = 40.5. It differs from
    // the 10 passed to PlaceCamera, which shows whether the object or the argument decided.
    object->x = 40 * 256 + 128;
    object->y = 20 * 256;
    // Object headings run over 256 steps to the turn, so 64 is a quarter turn, about 1.5708
    // radians.
    object->heading = 64;
    camera->followTarget = object;
    camera->followHeading = 1;
    PlaceCamera(camera, 10, 10, kKeep, kKeep, kKeep, 1);
    if (c.follows) {
      EXPECT_FLOAT_EQ(camera->x, 40.5f);
      EXPECT_FLOAT_EQ(camera->y, 20);
      EXPECT_FLOAT_EQ(camera->heading, 64 * 0.024543673f);
      EXPECT_EQ(camera->followTarget, object);
      EXPECT_EQ(object->GetRefCount(), 2);
    } else {
      // With the object released, followHeading alone changes nothing and the kept heading stays
      // 0.
      EXPECT_FLOAT_EQ(camera->x, 10);
      EXPECT_FLOAT_EQ(camera->heading, 0);
      EXPECT_EQ(camera->followTarget, nullptr);
      EXPECT_EQ(object->GetRefCount(), 1);
    }
    // Takes back the camera's reference if it still has one; in the released cases there is
    // nothing left to drop. The test's own reference then goes last.
    ReleaseCameraTargets();
    ReleasePersistentRef(object);
  }
}

// resetHeight is a one-time request: the placement that honours it clears it, and later placements
// move towards the ground through heightVelocity. The steps below build on each other, so their
// order matters.
TEST(PlaceCamera, HeightResetsAtOnceOrFollowsTheGroundSmoothly) {
  CCameraScope scope;
  scope.world.Raise(0, 0, 64, 64, 4 * 256);
  CCamera* camera = scope.AddWorldCamera();
  EXPECT_FLOAT_EQ(camera->height, 4.0f);
  EXPECT_EQ(camera->resetHeight, 0);
  // 1 below the height: the smoothing pulls it down by 0.07, then 0.07 - 0.2 x -0.07 ...
  scope.world.Raise(0, 0, 64, 64, 3 * 256);
  PlaceCamera(camera, kKeep, kKeep, kKeep, kKeep, kKeep, 1);
  EXPECT_FLOAT_EQ(camera->heightVelocity, -0.07f);
  EXPECT_FLOAT_EQ(camera->height, 4.0f - 0.07f);
  PlaceCamera(camera, kKeep, kKeep, kKeep, kKeep, kKeep, 1);
  // The velocity shrinks from -0.07 to -0.056, so the second step down is smaller than the first.
  EXPECT_FLOAT_EQ(camera->heightVelocity, -0.07f + 0.2f * 0.07f);
  // Ground that rises past the eye's clearance takes the height at once.
  scope.world.Raise(0, 0, 64, 64, 30 * 256);
  PlaceCamera(camera, kKeep, kKeep, kKeep, kKeep, kKeep, 1);
  // The jump does not clear the velocity left from the earlier smoothing; it is still added to the
  // new height, so the expectation adds it too.
  EXPECT_NEAR(camera->height, 30.0f + camera->heightVelocity, 1e-5f);
  // The underground view stands on the tunnel floor; a fixed height wins over everything.
  camera->underground = 1;
  // Without a new reset the height would ease down from about 30 to the tunnel floor at 8 over
  // many placements. The ground stays raised to 30, so reaching 8 shows that the surface is
  // ignored.
  camera->resetHeight = 1;
  PlaceCamera(camera, kKeep, kKeep, kKeep, kKeep, kKeep, 1);
  EXPECT_NEAR(camera->height, 8.0f + camera->heightVelocity, 1e-5f);
  camera->fixedHeight = 2.5f;
  PlaceCamera(camera, kKeep, kKeep, kKeep, kKeep, kKeep, 1);
  EXPECT_FLOAT_EQ(camera->height, 2.5f);
  // Pitch is measured from the vertical, so the view axis needs height / cos(pitch) more length to
  // run on from the target's height down to level 0. At pitch 1.0 a height of 2.5 would add 2.5 /
  // 0.5403, about 4.63.
  EXPECT_FLOAT_EQ(camera->axisLength, camera->distance + 2.5f / cosf(camera->pitch));
}

// At pitch 1.0 and distance 20 the eye is 16.8 out and 10.8 up. The straight line from target to
// eye is only 12 / tan(1.0) = 7.7 high where the ridge starts, 12 units out, and the ridge is 10
// high. Lowering the pitch lifts the eye and steepens that line.
TEST(PlaceCamera, ClearanceStopsAtTheFirstPitchThatClearsAHill) {
  CCameraScope scope;
  // A ridge between the target (32, 32) and the eye, which lies toward +y at heading 0.
  scope.world.Raise(0, 44, 64, 48, 10 * 256);
  CCamera* camera = scope.AddWorldCamera();
  float cleared = camera->pitch;
  // Every placement overwrites this counter, so the count of the first search is kept for the
  // comparison at the end.
  int iterations = lastClearanceIterations;
  EXPECT_GT(iterations, 0);
  EXPECT_LT(cleared, 1.0f);
  EXPECT_GT(cleared, minPitch);
  // The requested pitch is lowered along with the actual one. A later placement that keeps the
  // pitch therefore starts from the cleared value and does not climb back to 1.0 and search again.
  EXPECT_EQ(camera->requestedPitch, cleared);
  EXPECT_EQ(camera->pitchStep, static_cast<int>(cleared * 40.7437f) & 0xff);
  EXPECT_FLOAT_EQ(camera->pitchSin, sinf(cleared));
  // The pitch found clears: placing again lowers nothing.
  PlaceCamera(camera, kKeep, kKeep, kKeep, kKeep, kKeep, 1);
  EXPECT_EQ(lastClearanceIterations, 0);
  EXPECT_EQ(camera->pitch, cleared);
  // One step steeper does not clear, so the pitch comes back down.
  PlaceCamera(camera, kKeep, kKeep, kKeep, kKeep, cleared + kPitchStep, 1);
  EXPECT_GE(lastClearanceIterations, 1);
  // The tolerance is far below one step of 0.00017, so it forgives float rounding but not a stop
  // at a different step.
  EXPECT_NEAR(camera->pitch, cleared, 1e-6f);
  // The same start finds the same pitch in the same number of steps.
  PlaceCamera(camera, kKeep, kKeep, kKeep, kKeep, 1.0f, 1);
  EXPECT_EQ(camera->pitch, cleared);
  EXPECT_EQ(lastClearanceIterations, iterations);
}

// The wall is 8000 / 256 = 31.25 high and starts 4 units from the target, while an eye at distance
// 20 is never more than 20 above it. The search cannot succeed, so it has to end at a bound:
// exactly minPitch with the limits on, somewhere lower with them off.
TEST(PlaceCamera, AWallTooHighToClearStopsAtTheLowestPitch) {
  for (int limits = 0; limits < 2; ++limits) {
    CCameraScope scope;
    usePitchLimits = limits;
    scope.world.Raise(0, 36, 64, 64, 8000);
    CCamera* camera = scope.AddWorldCamera();
    if (limits)
      EXPECT_EQ(camera->pitch, minPitch);
    else
      EXPECT_LT(camera->pitch, minPitch);
    EXPECT_EQ(camera->requestedPitch, camera->pitch);
  }
}

// The last argument forces a placement. Without it a camera in a script move keeps its place, so
// ordinary callers cannot disturb the move.
TEST(PlaceCamera, AMovingCameraIgnoresUnforcedPlacement) {
  CCameraScope scope;
  CCamera* camera = scope.AddWorldCamera();
  camera->moving = 1;
  PlaceCamera(camera, 10, 10, 10, 1, 0.5f, 0);
  EXPECT_EQ(camera->x, 32);
  PlaceCamera(camera, 10, 10, 10, 1, 0.5f, 1);
  EXPECT_EQ(camera->x, 10);
}

TEST(CameraInput, RotateTiltZoomAndScroll) {
  CCameraScope scope;
  // The input functions take a preset index and not a camera index, so the camera needs a preset
  // that shows it.
  CCamera* camera = scope.AddPresetCamera();
  RotateCamera(0, 1.0f);
  EXPECT_FLOAT_EQ(camera->heading, 0.08f);
  EXPECT_FLOAT_EQ(camera->turnInput, 0.2f);
  RotateCamera(0, -1.0f);
  RotateCamera(0, -1.0f);
  // Two turns of -0.08 from 0.08 give -0.08, which wraps to 6.20318.
  EXPECT_NEAR(camera->heading, 6.28318f - 0.08f, 1e-5f);
  TiltCamera(0, -5.0f);
  EXPECT_FLOAT_EQ(camera->pitch, 0.9f);
  ZoomCamera(0, -5);
  EXPECT_FLOAT_EQ(camera->distance, 15);
  AccelerateCamera(0, 1.0f, 0.01f);
  EXPECT_FLOAT_EQ(camera->velocityForward, 0.12f);
  EXPECT_EQ(camera->velocitySide, 0);  // 0.0012 is below 0.004
  camerasEnabled = 0;
  RotateCamera(0, 1.0f);
  EXPECT_NEAR(camera->heading, 6.28318f - 0.08f, 1e-5f);
  // Out-of-range presets are ignored.
  RotateCamera(5, 1.0f);
  // The only preset is 0, so both 5 and -3 miss the array. Nothing is compared here; the calls
  // pass by returning.
  AccelerateCamera(-3, 1, 1);
}

// A clock the test moves by hand. The rate is counted in clock units per millisecond, so 100 *
// 1000 units are 100 ms.
uint64_t g_clockNow = 0;
uint64_t FakeClock() { return g_clockNow; }
uint32_t FakeRate() { return 1000; }

TEST(StepCameras, ScrollsByElapsedTimeInFiftyMillisecondUnitsAtMostTwenty) {
  CCameraScope scope;
  // The wide world keeps its edge out of the result: without the cap, 10 s would be 200 steps and
  // the camera would reach 133, still inside.
  scope.world.area = {0, 0, 256, 256};
  CCamera* camera = scope.AddWorldCamera();
  // The velocity is a distance per 50 ms step, so two steps move the camera 1 unit and the capped
  // twenty steps move it 10.
  camera->velocityForward = 0.5f;  // along (cos 0, sin 0) = +x
  g_clockNow = 1000000;
  SetCameraClock(FakeClock, FakeRate);
  StepCameras();  // the first call measures nothing
  EXPECT_FLOAT_EQ(camera->x, 32);
  g_clockNow += 100 * 1000;  // 100 ms: two steps
  StepCameras();
  EXPECT_FLOAT_EQ(camera->x, 33);
  g_clockNow += 10 * 1000 * 1000;  // 10 s: capped at 20 steps
  StepCameras();
  EXPECT_FLOAT_EQ(camera->x, 43);
  // A script move holds the scroll back.
  camera->moving = 1;
  // A move in progress needs both the flag and ticks left. Without the hold, another 100 ms would
  // bring x to 44.
  camera->moveTicksLeft = 3;
  g_clockNow += 100 * 1000;
  StepCameras();
  EXPECT_FLOAT_EQ(camera->x, 43);
  // CCameraScope does not call SetCameraClock, so the test takes its own functions out again.
  SetCameraClock(nullptr, nullptr);
}

// The first argument is the number of ticks and the one after the pitch selects the long way
// round. A heading from 1.0 to 0.9 is -0.1 the short way, so the long way is 6.28318 - 0.1 =
// 6.18318, or 0.618318 a tick.
TEST(ScriptMove, TenTicksEndExactlyAtTheTargetsTurningTheLongWay) {
  CCameraScope scope;
  CCamera* camera = scope.AddPresetCamera();
  PlaceCamera(camera, kKeep, kKeep, kKeep, 1.0f, kKeep, 1);
  ScriptSetCamera(10, 40, 24, 25, 0.9f, 0.8f, 1, 0);
  EXPECT_NEAR(camera->moveStepHeading * 10, 6.18318f, 1e-4f);
  float turned = 0;
  for (int tick = 1; tick <= 10; ++tick) {
    float before = camera->heading;
    EXPECT_EQ(camera->moving, 1) << tick;
    UpdateCameras();
    float step = camera->heading - before;
    // The heading wraps within the move: after eight ticks it is 5.947, and the ninth takes it
    // past a turn to 0.282. The difference is then negative, and adding a turn gives the real step
    // back.
    turned += step < 0 ? step + 6.28318f : step;
  }
  EXPECT_EQ(camera->moving, 0);
  EXPECT_EQ(camera->moveTicksLeft, 0);
  EXPECT_NEAR(turned, 6.18318f, 1e-3f);
  EXPECT_FLOAT_EQ(camera->x, 40);
  EXPECT_FLOAT_EQ(camera->y, 24);
  EXPECT_FLOAT_EQ(camera->distance, 25);
  EXPECT_FLOAT_EQ(camera->heading, 0.9f);
  EXPECT_FLOAT_EQ(camera->pitch, 0.8f);
  // One more update must not apply another step once the ticks have run out.
  UpdateCameras();
  EXPECT_FLOAT_EQ(camera->x, 40);
}

TEST(ScriptMove, ShortWayZeroTicksAndUnreachableTargets) {
  CCameraScope scope;
  CCamera* camera = scope.AddPresetCamera();
  // Decreasing heading from 0.2 to 6.2 is a turn of -0.28318.
  PlaceCamera(camera, kKeep, kKeep, kKeep, 0.2f, kKeep, 1);
  // A target of -1 leaves that value alone, so this move only turns. The step is -0.28318 / 4 =
  // -0.0708, and the third tick crosses 0 and wraps to 6.2708.
  ScriptSetCamera(4, -1, -1, -1, 6.2f, -1, 0, 0);
  EXPECT_NEAR(camera->moveStepHeading * 4, 6.2f - 0.2f - 6.28318f, 1e-5f);
  for (int i = 0; i < 4; ++i) UpdateCameras();
  EXPECT_EQ(camera->moving, 0);
  EXPECT_FLOAT_EQ(camera->heading, 6.2f);
  // A move of no ticks arrives on the next tick.
  ScriptSetCamera(0, 20, 20, -1, -1, -1, 0, 0);
  EXPECT_EQ(camera->moveTicksLeft, 1);
  UpdateCameras();
  EXPECT_EQ(camera->moving, 0);
  EXPECT_FLOAT_EQ(camera->x, 20);
  // A distance beyond the limit is never reached, yet the move still ends with its ticks.
  ScriptSetCamera(2, -1, -1, 80, -1, -1, 0, 0);
  UpdateCameras();
  UpdateCameras();
  EXPECT_EQ(camera->moving, 0);
  EXPECT_FLOAT_EQ(camera->distance, 30);
  // This placement is not forced, so it takes effect only if the move has really ended.
  PlaceCamera(camera, 10, 10, kKeep, kKeep, kKeep, 0);
  EXPECT_FLOAT_EQ(camera->x, 10);
}

// A preset over the left half of a 640 x 480 screen showing camera 0.
void SetUpPane(float projScaleY) {
  // The screen size is held both as integers and as floats, and the two must agree. Callers need a
  // living CCameraScope, whose destructor puts RendererOps back.
  RendererOps.screenWidth = 640, RendererOps.screenHeight = 480;
  RendererOps.screenWidthF = 640, RendererOps.screenHeightF = 480;
  RendererOps.projScaleX = 320, RendererOps.projScaleY = projScaleY;
  CameraPresetArray.SetSize(1);
  // The array must already hold preset 0, since setting the rectangle of a preset beyond its end
  // fails. The preset must then be marked valid, or SetCameraPreset refuses it.
  SetPresetViewRect(0, 0, 0, 320, 480, 0);
  SetCameraPresetValue(0, 1);
}

// Points are row vectors, so the translation stands in elements 12 to 14. The mirror negates both
// screen axes, and the sign of projScaleY reverses the vertical one.
TEST(Projection, MatchesHandComputedValuesForBothSignsAndMirrors) {
  for (float scaleY : {-320.0f, 320.0f}) {
    for (int mirrored = 0; mirrored < 2; ++mirrored) {
      SCOPED_TRACE(testing::Message() << scaleY << " " << mirrored);
      CCameraScope scope;
      SetUpPane(scaleY);
      SetViewMirror(mirrored);
      CCamera* camera = scope.AddWorldCamera();
      PlaceCamera(camera, kKeep, kKeep, kKeep, 0.0f, 0.34f, 1);
      ASSERT_EQ(SetCameraPreset(0), 1);
      currentCamera.depthScale = 0.01f;
      // Heading 0 and pitch 0 make every rotation term 0 or 1.
      currentCamera.heading = 0, currentCamera.pitch = 0;
      currentCamera.axisGroundX = -3, currentCamera.axisGroundY = -5, currentCamera.axisLength = 20;
      UpdateProjection();
      float px = 320 * (mirrored ? -1 : 1), py = scaleY * (mirrored ? -1 : 1);
      const float want[16] = {px, 0, 0, 0, 0, -py, 0, 0, 0, 0, -0.01f, 0, px * -3, -py * -5, 0.01f * 20, 0.01f};
      for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(viewMatrix[i], want[i]) << i;
      // The 2.5 is the focalFactor set by AddWorldCamera, so the focal value here is 0.0125.
      EXPECT_FLOAT_EQ(viewFocal, 0.5f * 2.5f * 0.01f);
    }
  }
}

// (x, y, z, 1) x V.
void Project(float x, float y, float z, float* out) {
  // The fourth column is left out: its result is the depth scale whatever the point.
  for (int j = 0; j < 3; ++j)
    out[j] = x * viewMatrix[j] + y * viewMatrix[4 + j] + z * viewMatrix[8 + j] + viewMatrix[12 + j];
}

// The current view of a camera at (30, 34), distance 18, heading 2.2, pitch 0.7, depth scale 0.02,
// through the left-half pane with projected y running down.
void ViewObliquely(CCameraScope& scope) {
  SetUpPane(-320);
  CCamera* camera = scope.AddWorldCamera();
  PlaceCamera(camera, 30, 34, 18, 2.2f, 0.7f, 1);
  SetCameraPreset(0);
  // The depth scale is set on the current view, after the preset has been selected, and
  // UpdateProjection then builds viewMatrix from it.
  currentCamera.depthScale = 0.02f;
  UpdateProjection();
}

// The projected origin is the centre of the pane, so the target must come out at 0, 0. Its depth
// is the camera distance times the depth scale, 18 x 0.02 = 0.36. Ground at 3 makes the target's
// height take part in the result.
TEST(Projection, TheTargetSitsOnThePaneCentreAtTheCamerasDistance) {
  CCameraScope scope;
  scope.world.Raise(0, 0, 64, 64, 3 * 256);
  ViewObliquely(scope);
  EXPECT_FLOAT_EQ(currentCamera.height, 3.0f);
  float c[3];
  Project(currentCamera.x, currentCamera.y, currentCamera.height, c);
  EXPECT_NEAR(c[0], 0, 1e-3f);
  EXPECT_NEAR(c[1], 0, 1e-3f);
  EXPECT_NEAR(c[2], 0.02f * 18, 1e-5f);
  // The eye lies at depth 0.
  float eye[3];
  GetEyePosition(&eye[0], &eye[1], &eye[2]);
  Project(eye[0], eye[1], eye[2], c);
  EXPECT_NEAR(c[2], 0, 1e-5f);
}

// Checks two independent routes against each other. A pane corner is carried back to world
// coordinates through the inverse view matrix, then sent through the fill constants, which must
// place it on the edge: 1 across and f.v down.
TEST(Projection, FillConstantsPutAPaneCornerAtTheEdgesOfTheFill) {
  CCameraScope scope;
  ViewObliquely(scope);
  float inverse[16];
  // MatrixInverse works in place, so it gets a copy and viewMatrix stays usable.
  for (int i = 0; i < 16; ++i) inverse[i] = viewMatrix[i];
  ASSERT_EQ(MatrixInverse(inverse), 1);
  const CCameraFill& f = CameraFillConstants;
  // The vertical edge is the pane's height over its width, 480 / 320.
  EXPECT_FLOAT_EQ(f.v, 1.5f);
  for (int corner = 0; corner < 4; ++corner) {
    // Camera coordinates of a point at depth 0.3 whose screen offset F X / Z is half a pane.
    float z = 0.3f, sx = corner & 1 ? 1 : -1, sy = corner & 2 ? 1 : -1;
    // The pane is 320 x 480, so its half sizes are 160 and 240. With viewFocal at 0.5 x 2.5 x 0.02
    // = 0.025, the corner's x is 160 x 0.3 / 0.025 = 1920 and its y is 2880. The last component
    // must be the depth scale, the value the view matrix gives to every point.
    float cam[4] = {sx * 160 * z / viewFocal, sy * 240 * z / viewFocal, z, currentCamera.depthScale};
    float world[4] = {0, 0, 0, 0};
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) world[j] += cam[i] * inverse[i * 4 + j];
    float x = world[0] + f.ox, y = world[1] + f.oy, height = world[2];
    float a = f.r00 * x + f.r01 * y, b = f.r10 * x + f.r11 * y;
    float depth = f.c - (f.p0 * b + f.p1 * height), v = f.p2 * b + f.p3 * height;
    // The fill works in map units: its depth of 15 times the depth scale 0.02 gives the 0.3 chosen
    // above.
    EXPECT_NEAR(depth * currentCamera.depthScale, z, 1e-4f);
    // Only the size is compared, because signs depend on the mirroring and on which corner is
    // taken.
    EXPECT_NEAR(fabsf(a * f.f / depth), 1.0f, 1e-4f) << corner;
    EXPECT_NEAR(fabsf(v * f.f / depth), f.v, 1e-4f) << corner;
  }
}

TEST(CameraPresets, ViewRectsAndTheCurrentView) {
  CCameraScope scope;
  SetUpPane(320);  // projected y runs up: top and bottom mirror
  CameraPresetArray.SetSize(2);
  // With y running up, 40 becomes 480 - 40 = 440 and 140 becomes 340. The centre is then (200,
  // 390), and the aspect is height over width, 100 / 200.
  EXPECT_EQ(SetPresetViewRect(1, 100, 40, 300, 140, 3), 1);
  const CCameraPreset& p = CameraPresetArray[1];
  EXPECT_FLOAT_EQ(p.topF, 440);
  EXPECT_FLOAT_EQ(p.bottomF, 340);
  EXPECT_FLOAT_EQ(p.centreX, 200);
  EXPECT_FLOAT_EQ(p.centreY, 390);
  EXPECT_FLOAT_EQ(p.aspect, 0.5f);
  EXPECT_FLOAT_EQ(p.widthFraction, 200.0f / 640);
  EXPECT_EQ(p.cameraIndex, 3);
  // Two presets exist, so index 2 is the first one out of range.
  EXPECT_EQ(SetPresetViewRect(2, 0, 0, 1, 1, 0), 0);
  // Not valid, disabled, out of range: no current view.
  EXPECT_EQ(SetCameraPreset(1), 0);
  SetCameraPresetValue(1, 1);
  camerasEnabled = 0;
  EXPECT_EQ(SetCameraPreset(1), 0);
  camerasEnabled = 1;
  EXPECT_EQ(SetCameraPreset(7), 0);
  // A preset whose camera does not exist yet still becomes current, keeping the last camera.
  EXPECT_EQ(SetCameraPreset(1), 1);
  EXPECT_EQ(currentPresetIndex, 1);
  EnableCameraPresets(4);
  EXPECT_EQ(camerasEnabled, 0);
  // Given a nonzero value so that the call below can be seen to clear it as well as to enable the
  // cameras again.
  maxDistanceOverride = 50;
  EnableCameraPresets(2);
  EXPECT_EQ(camerasEnabled, 1);
  EXPECT_EQ(maxDistanceOverride, 0);
}

// The expected counts for first are its own reference, plus one for each record that follows it.
// Copying a record adds a reference to the new target and drops the one the destination held.
TEST(CameraRecords, CopiesCountTheFollowedObject) {
  CCameraScope scope;
  auto* first = new CFollowedObject;
  auto* second = new CFollowedObject;
  CCamera a{}, b{};
  a.followTarget = first, first->AddRef();
  a.x = 12.5f, a.resetHeight = 1, a.shakeAmplitude = 0.25f;
  b.followTarget = second, second->AddRef();
  CopyCameraRecord(&b, &a);
  EXPECT_EQ(b.followTarget, first);
  EXPECT_EQ(b.x, 12.5f);
  EXPECT_EQ(b.shakeAmplitude, 0.25f);
  EXPECT_EQ(first->GetRefCount(), 3);
  EXPECT_EQ(second->GetRefCount(), 1);
  // A self-copy must leave the count alone, and must not release the target before taking it
  // again.
  CopyCameraRecord(&b, &b);
  EXPECT_EQ(first->GetRefCount(), 3);
  // The camera arrays release what dropped records follow.
  SetCameraCount(2);
  CopyCameraRecord(&CameraArray[1], &a);
  EXPECT_EQ(SavedCameraArray.GetSize(), 2);
  CameraPresetArray.SetSize(1);
  CameraPresetArray[0].cameraIndex = 1;
  SaveCameraState(0);
  // The five holders are the test, a, b, camera 1 and its saved copy. The argument is a preset
  // index; preset 0 leads to camera 1.
  EXPECT_EQ(first->GetRefCount(), 5);
  CameraArray[1].x = 99;
  RestoreCameraState(0);
  EXPECT_EQ(CameraArray[1].x, 12.5f);
  // Restoring replaces a record that follows the same object, so one reference is added and one is
  // dropped.
  EXPECT_EQ(first->GetRefCount(), 5);
  SetCameraCount(1);
  // Shrinking drops camera 1 and its saved record together, which takes two references away.
  EXPECT_EQ(first->GetRefCount(), 3);
  EXPECT_EQ(SavedCameraArray.GetSize(), 1);
  // Releasing the targets empties every holder, the picked object's too.
  PickedObject = second;
  // The picked object counts as a holder, so it needs a reference of its own for
  // ReleaseCameraTargets to drop.
  second->AddRef();
  CopyCameraRecord(&currentCamera, &a);
  ReleaseCameraTargets();
  EXPECT_EQ(PickedObject, nullptr);
  EXPECT_EQ(currentCamera.followTarget, nullptr);
  EXPECT_EQ(first->GetRefCount(), 3);
  EXPECT_EQ(second->GetRefCount(), 1);
  // The local records are not in the camera arrays, so their references are given back by hand
  // before the test drops its own.
  CCameraElements::Release(&a, 1);
  CCameraElements::Release(&b, 1);
  ReleasePersistentRef(first);
  ReleasePersistentRef(second);
}

// The results are levels that fall with distance: 12 / distance, at most 1. The ears sit at the
// eye's x plus and minus earOffset, and changing the offset's sign swaps them.
TEST(Ears, DistanceToEyeAndTheStereoSign) {
  CCameraScope scope;
  currentCamera = CCamera{};
  currentCamera.x = 10, currentCamera.y = 10, currentCamera.distance = 5;
  // Heading 0, pitch 0: the eye is 5 above the target, the ears along x.
  float left = 0, right = 0;
  SwapStereoOn(0);
  EXPECT_EQ(earOffset, 15);
  // With the offset at 15 the left ear is at (25, 10, 5), 6 away from the point, and 12 / 6 is cut
  // to 1. The right ear is at x = -5, so its distance is sqrt(30 x 30 + 6 x 6) = 30.6 and its
  // level is about 0.39.
  DistanceToEye(10 + 15, 10 + 6, 5, &left, &right);
  EXPECT_FLOAT_EQ(left, 1.0f);
  EXPECT_FLOAT_EQ(right, 12.0f / sqrtf(30 * 30 + 36));
  SwapStereoOff(0);
  EXPECT_EQ(earOffset, -15);
  DistanceToEye(10 + 15, 10 + 6, 5, &left, &right);
  EXPECT_FLOAT_EQ(right, 1.0f);
  SwapStereoOn(1);  // a nonzero flag changes nothing
  EXPECT_EQ(earOffset, -15);
  // The left ear is now at 10 - 15 = -5, so the distance is 0 and the level must still come out as
  // 1.
  DistanceToEye(10 - 15, 10, 5, &left, &right);  // on the ear itself
  EXPECT_FLOAT_EQ(left, 1.0f);
}

// The product is stored in the first matrix and applies the second one first: the translation (5,
// 0, 0) is doubled and moved by (1, 2, 3) to give (11, 2, 3). The fourth column of a holds 7, 7, 7
// and 9 to show that it is taken as 0, 0, 0, 1.
TEST(Matrix, MultiplyIsAffineAndInverseRefusesSingularMatrices) {
  // m: scale 2 with translation (1, 2, 3); a: a quarter turn about z with translation (5, 0, 0).
  float m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
  const float a[16] = {0, 1, 0, 7, -1, 0, 0, 7, 0, 0, 1, 7, 5, 0, 0, 9};
  MatrixMultiply(m, a);
  const float want[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 11, 2, 3, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], want[i]) << i;

  float inverse[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 11, 2, 3, 1};
  ASSERT_EQ(MatrixInverse(inverse), 1);
  float product[16] = {};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) product[i * 4 + j] += want[i * 4 + k] * inverse[k * 4 + j];
  // Indices divisible by 5 are the diagonal of a 4 x 4 matrix.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], i % 5 == 0 ? 1 : 0, 1e-6f) << i;
  // A zero first pivot needs the row swap.
  float swapped[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSERT_EQ(MatrixInverse(swapped), 1);
  EXPECT_EQ(swapped[1], 1);

  // A row of zeros makes the matrix singular whatever the other rows hold, so the failure is met
  // at different stages of the elimination. A refused matrix must come back unchanged.
  for (int row = 0; row < 4; ++row) {
    float singular[16] = {1, 2, 3, 4, 0, 1, 5, 6, 2, 0, 1, 7, 3, 1, 0, 1};
    for (int j = 0; j < 4; ++j) singular[row * 4 + j] = 0;
    float copy[16];
    for (int i = 0; i < 16; ++i) copy[i] = singular[i];
    EXPECT_EQ(MatrixInverse(singular), 0) << row;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(singular[i], copy[i]);
  }
}

// Camera states in an object stream: the count, then per record slot, ordinal, underground,
// x, y, heading, distance, pitch and an object reference.
constexpr uint32_t kFollowedClass = 0x7C01;

class CStoredFollowed : public CFollowedObject {
 public:
  uint32_t GetClassId() const override { return kFollowedClass; }
  // The base part goes first and Load reads in the same order. Heading and visibility are not
  // stored, so a loaded object has their defaults and is visible, which following requires.
  int Save(CStream& stream) override {
    CPersistentObject::Save(stream);
    stream.WriteDword(x).WriteDword(y);
    return stream.GetError() == eStreamOk;
  }
  int Load(CStream& stream) override {
    CPersistentObject::Load(stream);
    stream.ReadDword(x).ReadDword(y);
    return stream.GetError() == eStreamOk;
  }
};

class CFollowedClasses : public CClassLookup {
 public:
  int IsRegistered(uint32_t id) const override { return id == kFollowedClass; }
  // The new object's first reference passes to whoever loads it; the test below expects a count of
  // exactly 1 once a camera holds it.
  CSerializable* CreateObjectById(uint32_t id) const override {
    return id == kFollowedClass ? new CStoredFollowed : nullptr;
  }
};

struct StoredState {
  int32_t slot, ordinal, underground;
  float x, y, heading, distance, pitch;
  CPersistentObject* target;
};

// The count is passed separately from the records so that a test can write one that does not match
// them.
std::string WriteStates(int32_t count, const std::vector<StoredState>& states) {
  vt_test::MemoryBlock block;
  CObjectStream stream;
  auto* inner = new CMemoryStream;
  inner->Open(&block.data, &block.count, eStreamWrite);
  stream.Attach(inner);
  stream.WriteDword(count);
  for (const StoredState& s : states) {
    stream.WriteDword(s.slot).WriteDword(s.ordinal).WriteDword(s.underground);
    // Floats are written as their raw 32 bits, so they are loaded back without rounding.
    for (float v : {s.x, s.y, s.heading, s.distance, s.pitch}) stream.WriteDword(std::bit_cast<uint32_t>(v));
    stream.WriteObjectRef(s.target);
  }
  stream.Close();
  return block.Bytes();
}

int LoadStates(const std::string& bytes) {
  vt_test::MemoryBlock block(bytes);
  CObjectStream stream;
  auto* inner = new CMemoryStream;
  inner->Open(&block.data, &block.count, eStreamRead);
  stream.Attach(inner);
  return LoadCameraStates(stream);
}

// A record is matched by slot and by ordinal, counted from 0 among the cameras of that slot. The
// cameras have slots 0, -1 and 0, so slot 0 with ordinal 1 is camera 2, and slot -1 with ordinal 0
// is camera 1.
TEST(CameraStates, LoadIntoTheMatchingCamerasAndStopAtALyingCount) {
  CFollowedClasses classes;
  SetClassLookup(&classes);
  CCameraScope scope;
  scope.AddWorldCamera(0);
  scope.AddWorldCamera(-1);
  scope.AddWorldCamera(0);
  auto* object = new CStoredFollowed;
  object->SetFlags(6);
  // Differs from the 40 and 41 in the record, so the test can tell the followed position from the
  // stored one.
  object->x = 20 * 256;
  object->y = 22 * 256;
  const std::vector<StoredState> states = {
      {0, 1, 1, 40, 41, 0.5f, 12, 0.6f, object},  // the second camera of slot 0
      {0, 5, 0, 1, 1, 1, 1, 1, nullptr},          // no such camera: skipped
      {-1, 0, 0, 50, 51, 0.25f, 9, 0.7f, nullptr},
  };
  std::string bytes = WriteStates(3, states);
  EXPECT_EQ(LoadStates(bytes), 1);
  const CCamera& second = CameraArray[2];
  ASSERT_NE(second.followTarget, nullptr);
  // The target is a new object built from the stream, not the one that was written, and the camera
  // is its only holder.
  EXPECT_EQ(second.followTarget->GetRefCount(), 1);
  EXPECT_FLOAT_EQ(second.x, 20);  // followed at once
  EXPECT_FLOAT_EQ(second.distance, 12);
  EXPECT_FLOAT_EQ(second.heading, 0.5f);
  EXPECT_EQ(second.underground, 1);
  EXPECT_FLOAT_EQ(second.height, 8.0f);  // the height was reset onto the tunnel floor
  EXPECT_FLOAT_EQ(CameraArray[1].x, 50);
  EXPECT_FLOAT_EQ(CameraArray[1].pitch, 0.7f);
  // No record matches the first camera, so it keeps its place.
  EXPECT_FLOAT_EQ(CameraArray[0].x, 32);

  // A count that promises more records than the stream holds: the records there are applied,
  // then the load fails.
  std::string lying = WriteStates(1000000, {{-1, 0, 0, 60, 61, 0.25f, 9, 0.7f, nullptr}});
  EXPECT_EQ(LoadStates(lying), 0);
  EXPECT_FLOAT_EQ(CameraArray[1].x, 60);
  EXPECT_EQ(LoadStates(WriteStates(-5, {})), 0);
  // Two bytes end inside the four-byte count, so the load fails before the first record.
  EXPECT_EQ(LoadStates(bytes.substr(0, 2)), 0);
  ReleasePersistentRef(object);
  // The lookup is a local object of this test and must not stay installed after it ends.
  SetClassLookup(nullptr);
}

}  // namespace
