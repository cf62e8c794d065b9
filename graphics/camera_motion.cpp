// Camera motion: targets, player input, the per-frame and per-tick steps, script moves, and
// the saved camera states.
#include <bit>
#include <cmath>

#include "core/object_stream.h"
#include "graphics/camera.h"
#include "graphics/camera_internal.h"
#include "graphics/graphics_clock.h"

namespace {

// Changes cameras in CameraArray from player input, elapsed time, scripts and saved states, and
// leaves limits, ground height and derived fields to PlaceCamera. Player zoom, turn and tilt call
// it without force, so it refuses them while a scripted move is running; the other paths force it.
// StepCameras applies scroll velocity by clock time, while UpdateCameras advances scripted moves
// by one tick per call. The two variables here carry the last clock reading from one StepCameras
// call to the next.
bool g_hasReading = false;
uint64_t g_lastReading = 0;

float WrapHeading(float h) {
  // Reduced first so the loops stay short; 7 becomes 0.71682 and -1 becomes 5.28318.
  h = ReduceHeading(h);
  while (h >= kFullTurn) h -= kFullTurn;
  while (h < 0) h += kFullTurn;
  return h;
}

// Of current + step and the target, the one that does not pass the target.
float StepToward(float current, float step, float target) {
  float next = current + step;
  // The sign of the step tells from which side the target is approached: from 9 with step 2 and
  // target 10 the result is 10, not 11.
  if (step >= 0) return next > target ? target : next;
  return next < target ? target : next;
}

// The turn still to go in the step's direction, 0 .. one turn.
float TurnLeft(float current, float target, float step) {
  // Measured the way the step turns, through the wrap if need be: from 6.0 to 0.2 with a positive
  // step is -5.8 + 6.28318 = 0.48318.
  float turn = step >= 0 ? target - current : current - target;
  while (turn < 0) turn += kFullTurn;
  while (turn >= kFullTurn) turn -= kFullTurn;
  // Rounding can leave the heading a hair past its target: that is arrival, not a new turn.
  return turn > kFullTurn - 0.0001f ? 0.0f : turn;
}

bool Near(float a, float b) { return fabsf(a - b) <= 0.0001f; }

bool NearHeading(float a, float b) {
  float d = fabsf(a - b);
  // Headings on either side of the wrap count as near: 0 and 6.28315 are 0.00003 apart.
  return d <= 0.0001f || fabsf(d - kFullTurn) <= 0.0001f;
}

}  // namespace

void SetCameraTarget(int index, int worldSlot, int x, int y, int underground, int resetHeight) {
  if (index < 0 || index >= CameraArray.GetSize()) return;
  CCamera* camera = &CameraArray[index];
  // Naming a place, a world or a level ends the following; otherwise PlaceCamera would put the
  // target's position over the new x and y.
  if (worldSlot >= 0 || x >= 0 || y >= 0 || underground >= 0) {
    ReleaseCountedRef(camera->followTarget);
    camera->followTarget = nullptr;
  }
  // Slot and level are stored before PlaceCamera, which picks the world and the ground height by
  // them.
  if (worldSlot >= 0) camera->worldSlot = worldSlot;
  if (underground >= 0) camera->underground = underground;
  camera->resetHeight = resetHeight;
  camera->focalFactor = defaultFocalFactor;
  PlaceCamera(camera, static_cast<float>(x), static_cast<float>(y), -1, -1, -1, 1);
}

void PlaceCameraForPreset(float x, float y, float distance, float heading, float pitch, int preset, int force) {
  if (CCamera* camera = GetPresetCamera(preset)) PlaceCamera(camera, x, y, distance, heading, pitch, force);
}

void AccelerateCamera(int preset, float forward, float side) {
  CCamera* camera = GetPresetCamera(preset);
  if (!camera) return;
  // Damping makes the speed settle: with the default settings an input of 1 gives 0.12, then
  // 0.192, and approaches 0.12 / 0.4 = 0.3. With no input 0.6 of it remains after each call.
  camera->velocityForward += scrollAcceleration * forward - scrollDamping * camera->velocityForward;
  // Decay alone would not end soon; an exact 0 lets StepCameras skip the scroll placements.
  if (fabsf(camera->velocityForward) < 0.004f) camera->velocityForward = 0.0f;
  camera->velocitySide += scrollAcceleration * side - scrollDamping * camera->velocitySide;
  if (fabsf(camera->velocitySide) < 0.004f) camera->velocitySide = 0.0f;
}

void ZoomCamera(int preset, float delta) {
  CCamera* camera = camerasEnabled ? GetPresetCamera(preset) : nullptr;
  // PlaceCamera clamps the distance, but a sum below 0 reads as "keep" and changes nothing:
  // distance 7 with delta -8 stays 7.
  if (camera) PlaceCamera(camera, -1, -1, camera->distance + delta, -1, -1, 0);
}

void RotateCamera(int preset, float input) {
  CCamera* camera = camerasEnabled ? GetPresetCamera(preset) : nullptr;
  if (!camera) return;
  camera->turnInput = input * 0.2f;
  // An input of 1 turns by 0.2 * 0.4 = 0.08 radians. The wrap also keeps a heading of exactly -1
  // from being read as "keep".
  PlaceCamera(camera, -1, -1, -1, WrapHeading(camera->heading + camera->turnInput * 0.4f), -1, 0);
}

void TiltCamera(int preset, float input) {
  CCamera* camera = camerasEnabled ? GetPresetCamera(preset) : nullptr;
  if (!camera) return;
  camera->tiltInput = input * 0.2f;
  if (camera->tiltInput * 0.1f != 0) PlaceCamera(camera, -1, -1, -1, -1, camera->requestedPitch + camera->tiltInput * 0.1f, 0);
}

void StepCameras() {
  if (!camerasEnabled) return;
  uint64_t now = ReadGraphicsClock();
  // The first call has nothing to measure from, so it counts no elapsed time.
  if (!g_hasReading) g_lastReading = now, g_hasReading = true;
  uint32_t rate = GraphicsClockRate();
  // A clock that went back gives 0; the unsigned difference would be huge.
  double elapsed = now > g_lastReading ? static_cast<double>(now - g_lastReading) : 0.0;
  g_lastReading = now;
  // One step is 50 milliseconds, so 100 milliseconds give 2. The cap of 20 steps, one second,
  // limits the jump after a pause.
  float step = rate ? static_cast<float>(elapsed / (static_cast<double>(rate) * 50.0)) : 0.0f;
  if (step > 20) step = 20;
  for (int i = 0; i < CameraArray.GetSize(); ++i) {
    CCamera* c = &CameraArray[i];
    bool scripted = c->moving && c->moveTicksLeft > 0;
    if (!scripted && (c->velocityForward != 0 || c->velocitySide != 0)) {
      float forward = step * c->velocityForward, side = step * c->velocitySide;
      PlaceCamera(c, c->x + forward * cosf(c->heading), c->y + forward * sinf(c->heading), -1, -1, -1, 1);
      // Starts from the position the forward placement left, already clamped to the world.
      PlaceCamera(c, c->x - side * sinf(c->heading), c->y + side * cosf(c->heading), -1, -1, -1, 1);
    }
    // Runs without input too, so following, height smoothing and terrain clearance go on, also
    // during a scripted move.
    PlaceCamera(c, -1, -1, -1, -1, -1, 1);
  }
}

void UpdateCameras() {
  if (!camerasEnabled) return;
  for (int i = 0; i < CameraArray.GetSize(); ++i) StepCameraMove(&CameraArray[i]);
}

void ScriptSetCamera(int ticks, float x, float y, float distance, float heading, float pitch, int increasingHeading,
                     int preset) {
  CCamera* camera = GetPresetCamera(preset);
  if (!camera) return;
  camera->moving = 1;
  BeginCameraMove(camera, ticks, x, y, distance, heading, pitch, increasingHeading);
}

void BeginCameraMove(CCamera* camera, int ticks, float x, float y, float d, float h, float p, int increasingHeading) {
  // A move of no ticks takes one, so it ends at its target on the next tick.
  if (ticks < 1) ticks = 1;
  // A kept argument becomes the camera's present value, so its target is where it already is and
  // its step is 0.
  KeepCameraValues(*camera, camera->pitch, &x, &y, &d, &h, &p);
  h = WrapHeading(h);
  float n = static_cast<float>(ticks);
  camera->moveTicksLeft = ticks;
  camera->moveTargetX = x, camera->moveTargetY = y, camera->moveTargetDistance = d;
  camera->moveTargetHeading = h, camera->moveTargetPitch = p;
  camera->moveStepX = (x - camera->x) / n;
  camera->moveStepY = (y - camera->y) / n;
  camera->moveStepDistance = (d - camera->distance) / n;
  // The flag picks the direction even when it is the longer way: from 0.2 to 0.3 is 0.1
  // increasing, but -6.18318 decreasing.
  float turn = h - camera->heading;
  if (increasingHeading) {
    if (turn < 0) turn += kFullTurn;
  } else if (turn > 0) {
    turn -= kFullTurn;
  }
  camera->moveStepHeading = turn / n;
  camera->moveStepPitch = (p - camera->pitch) / n;
  camera->moving = 1;
}

void StepCameraMove(CCamera* camera) {
  if (!camera->moving || camera->moveTicksLeft < 1) return;
  camera->moveTicksLeft -= 1;
  camera->x = StepToward(camera->x, camera->moveStepX, camera->moveTargetX);
  camera->y = StepToward(camera->y, camera->moveStepY, camera->moveTargetY);
  camera->distance = StepToward(camera->distance, camera->moveStepDistance, camera->moveTargetDistance);
  float step = camera->moveStepHeading;
  // The last tick, or a step that covers the rest of the turn, lands exactly on the target
  // heading.
  if (camera->moveTicksLeft == 0 || fabsf(step) >= TurnLeft(camera->heading, camera->moveTargetHeading, step))
    camera->heading = camera->moveTargetHeading;
  else
    camera->heading = WrapHeading(camera->heading + step);
  camera->requestedPitch = StepToward(camera->requestedPitch, camera->moveStepPitch, camera->moveTargetPitch);
  // Compared before PlaceCamera applies its limits, so the test sees the values of the move
  // itself.
  bool arrived = Near(camera->x, camera->moveTargetX) && Near(camera->y, camera->moveTargetY) &&
                 Near(camera->distance, camera->moveTargetDistance) &&
                 NearHeading(camera->heading, camera->moveTargetHeading) &&
                 Near(camera->requestedPitch, camera->moveTargetPitch);
  // A move whose ticks ran out also ends, or limits that keep a value off its target would
  // leave the camera deaf to the player for good.
  if (arrived || camera->moveTicksLeft == 0) camera->moving = 0;
  // Forced, since the move may still be on. It also brings the angle terms in line with the
  // heading written directly above.
  PlaceCamera(camera, -1, -1, -1, -1, -1, 1);
}

void RequestCameraHeightReset(int preset) {
  if (CCamera* camera = GetPresetCamera(preset)) camera->resetHeight = 1;
}

namespace {

int PresetCameraIndex(int preset) {
  CCamera* camera = GetPresetCamera(preset);
  if (!camera) return -1;
  if (SavedCameraArray.GetSize() != CameraArray.GetSize()) SavedCameraArray.SetSize(CameraArray.GetSize());
  // GetPresetCamera returns an element of CameraArray, so the pointer difference is its index,
  // valid in both arrays.
  return static_cast<int>(camera - CameraArray.GetData());
}

}  // namespace

void SaveCameraState(int preset) {
  int index = PresetCameraIndex(preset);
  if (index >= 0) CopyCameraRecord(&SavedCameraArray[index], &CameraArray[index]);
}

void RestoreCameraState(int preset) {
  int index = PresetCameraIndex(preset);
  // Replaces the whole record, including velocities, the followed object and any move in progress.
  if (index >= 0) CopyCameraRecord(&CameraArray[index], &SavedCameraArray[index]);
}

namespace {

CCamera* FindSlotCamera(int slot, int ordinal) {
  for (int i = 0; i < CameraArray.GetSize(); ++i) {
    if (CameraArray[i].worldSlot != slot) continue;
    // The ordinal counts cameras within the slot: with slots 0, 1, 1, slot 1 and ordinal 1 find
    // index 2.
    if (ordinal-- == 0) return &CameraArray[i];
  }
  return nullptr;
}

float AsFloat(uint32_t bits) { return std::bit_cast<float>(bits); }

}  // namespace

int LoadCameraStates(CStream& stream) {
  int32_t count = 0;
  stream.ReadDword(count);
  if (stream.GetError() != eStreamOk || count < 0) return 0;
  for (int32_t i = 0; i < count; ++i) {
    int32_t slot = 0, ordinal = 0, underground = 0;
    uint32_t x = 0, y = 0, heading = 0, distance = 0, pitch = 0;
    stream.ReadDword(slot).ReadDword(ordinal).ReadDword(underground);
    // Heading comes before distance in the stream, while PlaceCamera takes distance first.
    stream.ReadDword(x).ReadDword(y).ReadDword(heading).ReadDword(distance).ReadDword(pitch);
    CPersistentObject* target = nullptr;
    ReadObjectRef(stream, target);
    if (stream.GetError() != eStreamOk) {
      ReleaseCountedRef(target);
      return 0;
    }
    // A record without a matching camera has still been read in full, so the next one starts at
    // the right place.
    if (CCamera* camera = FindSlotCamera(slot, ordinal)) {
      camera->underground = underground;
      camera->resetHeight = 1;
      // The camera takes its own reference; the local one is released at the end of the pass,
      // whether or not a camera was found.
      if (target) target->AddRef();
      ReleaseCountedRef(camera->followTarget);
      camera->followTarget = target;
      // The floats travel as bit patterns. Negative or non-finite values keep what the camera has,
      // except that a negative heading other than -1 is used.
      PlaceCamera(camera, AsFloat(x), AsFloat(y), AsFloat(distance), AsFloat(heading), AsFloat(pitch), 1);
    }
    ReleaseCountedRef(target);
  }
  return 1;
}

void SetCameraClock(uint64_t (*readClock)(), uint32_t (*ticksPerMillisecond)()) {
  SetGraphicsClock(readClock, ticksPerMillisecond);
  // Readings of two clocks cannot be compared, so the old one is dropped.
  g_hasReading = false;
}
