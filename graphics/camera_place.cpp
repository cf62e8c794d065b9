// Placement of a camera: following, the world's limits, the ground height with its smoothing,
// the terrain clearance and the axis ground point.
#include <cmath>

#include "graphics/camera.h"
#include "graphics/camera_internal.h"
#include "graphics/camera_world.h"

// Turns a wanted position, distance and pair of angles into a consistent camera record.
// PlaceCamera selects the world of the camera's slot, fills in kept values, lets a followed object
// override the position, clamps everything to the limits, smooths the height towards the ground
// and then lets ClearTerrain lower the pitch. The ground point of the view axis comes last, as it
// depends on the final height and pitch, and the world that was current is put back. A camera
// without a world skips following, limits and clearance and uses ground height 0.
int lastClearanceIterations = 0;

namespace {

constexpr float kPitchWithoutLimits = 1.5533417f;
constexpr float kPitchStep = 0.00017453279f;
constexpr float kRadiansPerHeadingByte = 0.024543673f;
constexpr float kNoLimit = 1000000.0f;

// Grid indexes the ground sampling may read: the world's area inside the 256 x 256 grid.
struct CSampleClip {
  int lowX, lowY, highX, highY;
};

int ClampInt(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

CSampleClip MakeClip(const CCameraArea& area) {
  CSampleClip clip;
  clip.lowX = ClampInt(area.minX, 0, 255);
  clip.lowY = ClampInt(area.minY, 0, 255);
  // The area's maximum is exclusive. The high end never falls below the low one, so an empty area
  // still leaves one cell, within 0 to 255.
  clip.highX = ClampInt(area.maxX - 1, clip.lowX, 255);
  clip.highY = ClampInt(area.maxY - 1, clip.lowY, 255);
  return clip;
}

int CellIndex(float value) {
  // Converting a NaN or an out-of-range float to int is undefined, so these become cells far
  // outside any clip; NaN fails this first test.
  if (!(value > -kNoLimit)) return -1000000;
  if (!(value < kNoLimit)) return 1000000;
  return static_cast<int>(value);
}

// The four corners around (s, q) share one 6 x 6 window of samples (cells outside the clip
// count 0); each corner is the larger of its own sample and its 5 x 5 block's sum over 25.
float GroundHeight(CCameraWorld& world, const CSampleClip& clip, int underground, float x, float y) {
  // Samples are in 1/256 of a height unit; underground has a flat ground at 8.
  if (underground) return 2048.0f / 256.0f;
  int s = CellIndex(x), q = CellIndex(y);
  int window[6][6];
  for (int dy = 0; dy < 6; ++dy) {
    int cy = q - 2 + dy;
    bool rowInside = cy >= clip.lowY && cy <= clip.highY;
    for (int dx = 0; dx < 6; ++dx) {
      int cx = s - 2 + dx;
      window[dy][dx] = rowInside && cx >= clip.lowX && cx <= clip.highX ? world.GroundSample(cx, cy) : 0;
    }
  }
  float corner[2][2];
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      // Taking the larger value keeps peaks and fills narrow pits: one cell of 2560 among zeros
      // stays 2560, not 102.4, while a 0 among 24 cells of 2560 counts as 2457.6.
      int sum = 0;
      for (int dy = j; dy < j + 5; ++dy)
        for (int dx = i; dx < i + 5; ++dx) sum += window[dy][dx];
      int cx = s + i, cy = q + j;
      bool inside = cx >= clip.lowX && cx <= clip.highX && cy >= clip.lowY && cy <= clip.highY;
      // A corner outside the clip takes the nearest sample inside it, so the ground does not drop
      // to 0 at the border.
      int own = inside ? window[j + 2][i + 2]
                       : world.GroundSample(ClampInt(cx, clip.lowX, clip.highX), ClampInt(cy, clip.lowY, clip.highY));
      float block = static_cast<float>(sum) / 25.0f;  // the divisor stays 25 at the area's edge
      corner[j][i] = static_cast<float>(own) > block ? static_cast<float>(own) : block;
    }
  // Blends the four corners by the position within the cell, which keeps the height from jumping
  // between cells.
  float fx = x - static_cast<float>(s), fy = y - static_cast<float>(q);
  float top = corner[0][0] + (corner[0][1] - corner[0][0]) * fx;
  float bottom = corner[1][0] + (corner[1][1] - corner[1][0]) * fx;
  return (top + (bottom - top) * fy) / 256.0f;
}

void Follow(CCameraWorld& world, CCamera* camera, float* x, float* y, float* h) {
  CPersistentObject* target = camera->followTarget;
  if (!target) return;
  if ((world.GetObjectFlags(target) & 6) == 6 && world.IsObjectVisible(target)) {
    int ox = 0, oy = 0;
    world.GetObjectPosition(target, &ox, &oy);
    *x = static_cast<float>(ox) / 256.0f;
    *y = static_cast<float>(oy) / 256.0f;
    // 256 heading steps make a turn, so 64 gives 1.5708, a quarter turn.
    if (camera->followHeading) *h = static_cast<float>(world.GetObjectHeading(target)) * kRadiansPerHeadingByte;
    return;
  }
  // Cleared before the release, so the camera no longer points at the object if this was its last
  // reference.
  camera->followTarget = nullptr;
  ReleaseCountedRef(target);
}

float Limit(int32_t value, float none) { return value == 0 ? none : static_cast<float>(value); }

// Clamps one coordinate into the allowed range; a range narrower than nothing collapses to its
// middle line.
float ClampAxis(float value, float visibleLow, float visibleHigh, float low, float high) {
  float lo = visibleLow > low ? visibleLow : low;
  float hi = visibleHigh < high ? visibleHigh : high;
  // Limits of 60 and 50 both become 55.
  if (lo > hi) lo = hi = (lo + hi) * 0.5f;
  return value < lo ? lo : value > hi ? hi : value;
}

void ClampToArea(CCameraWorld& world, int slot, const CCameraArea& area, float* x, float* y) {
  // With margin 4 and an area from 0 to 128, the position is held to 5 through 122, or less if the
  // visible limits are tighter.
  float m = useWorldMargin ? static_cast<float>(world.GetMargin(slot)) : 0.0f;
  CCameraArea visible = world.GetVisibleLimits(slot);
  CCameraArea override;
  // The override replaces the slot's limits as a whole; the two are not combined.
  if (world.GetVisibleOverride(&override)) visible = override;
  // A minimum of 0 is no limit by itself, so only the maxima need the stand-in value.
  *x = ClampAxis(*x, Limit(visible.minX, 0.0f), Limit(visible.maxX, kNoLimit), m + static_cast<float>(area.minX) + 1,
                 static_cast<float>(area.maxX) - 2 - m);
  *y = ClampAxis(*y, Limit(visible.minY, 0.0f), Limit(visible.maxY, kNoLimit), m + static_cast<float>(area.minY) + 1,
                 static_cast<float>(area.maxY) - 2 - m);
}

bool InsideArea(const CCameraArea& area, float x, float y) {
  return x >= static_cast<float>(area.minX) + 1 && x < static_cast<float>(area.maxX) - 1 &&
         y >= static_cast<float>(area.minY) + 1 && y < static_cast<float>(area.maxY) - 1;
}

// Lowers the pitch in steps of 0.01 degrees until the points between target and eye clear the
// ground, each test distance in turn.
void ClearTerrain(CCameraWorld& world, const CCameraArea& area, const CSampleClip& clip, CCamera* camera, float d,
                  float p) {
  camera->requestedPitch = p;
  float lowest = usePitchLimits ? minPitch : 0.0f;
  // Tests 0.69, 0.79 and 0.89 of the distance. The pitch lowered for one point carries over to the
  // next.
  for (float j = 0.69f * d; j < 0.95f * d; j += 0.1f * d) {
    for (;;) {
      float sp = sinf(p), cp = cosf(p);
      // The same line from target to eye as in GetEyePosition. It reads the camera's position,
      // height and heading terms, so PlaceCamera must store those first.
      float tx = camera->x - j * sp * camera->headingSin, ty = camera->y + j * sp * camera->headingCos;
      if (!InsideArea(area, tx, ty)) break;
      float ground = GroundHeight(world, clip, camera->underground, tx, ty);
      // The point must clear the ground by j / d, for example 0.69 at the first distance. A
      // smaller pitch makes the view steeper and raises the point.
      if (!(camera->height + j * cp < ground + j / d)) break;
      ++lastClearanceIterations;
      p -= kPitchStep;
      // At the lowest pitch the search stops even if the ground is still in the way, which bounds
      // the loop.
      bool clamped = p < lowest;
      if (clamped) p = lowest;
      SetCameraPitch(camera, p);
      camera->requestedPitch = p;
      if (clamped) break;
    }
  }
}

}  // namespace

int CameraAngleStep(float radians) {
  float steps = radians * 40.7437f;
  // Keeps the conversion to int within range. Below, masking also wraps negative angles: -1.5708
  // gives -64, which becomes 192.
  if (!(fabsf(steps) < 2.0e9f)) steps = std::isfinite(steps) ? fmodf(steps, 256.0f) : 0.0f;
  return static_cast<int>(steps) & 0xff;
}

void SetCameraHeading(CCamera* camera, float h) {
  float c = cosf(h), s = sinf(h);
  // The step and the four terms derive from the heading, so a direct write to the field leaves
  // them stale until the next call.
  camera->heading = h;
  camera->headingCos = c, camera->headingSin = s, camera->headingNegSin = -s, camera->headingCos2 = c;
  camera->headingStep = CameraAngleStep(h);
}

void SetCameraPitch(CCamera* camera, float p) {
  float c = cosf(p), s = sinf(p);
  camera->pitch = p;
  camera->pitchCos = c, camera->pitchSin = s, camera->pitchNegSin = -s, camera->pitchCos2 = c;
  camera->pitchStep = CameraAngleStep(p);
}

float ReduceHeading(float h) {
  if (fabsf(h) > 1000.0f) h = fmodf(h, kFullTurn);
  return h;
}

CWorld* PlaceCamera(CCamera* camera, float x, float y, float d, float h, float p, int force) {
  if (!force && camera->moving) return nullptr;
  lastClearanceIterations = 0;
  CCameraWorld& world = GetCameraWorld();
  int slot = camera->worldSlot;
  bool inWorld = slot >= 0 && world.HasWorld(slot);
  CWorld* previous = inWorld ? world.SelectSlotWorld(slot) : nullptr;
  // Keeping the requested pitch means a kept pitch is the one last asked for or lowered by
  // ClearTerrain.
  KeepCameraValues(*camera, camera->requestedPitch, &x, &y, &d, &h, &p);
  h = ReduceHeading(h);
  float farthest = maxDistance > maxDistanceOverride ? maxDistance : maxDistanceOverride;
  // In preview mode the pitch sets the distance: maxPitch gives minDistance and minPitch the
  // farthest. With the defaults, pitch 0.67 gives 18.5.
  if (previewMode) d = minDistance + (farthest - minDistance) * (maxPitch - p) / (maxPitch - minPitch);
  CCameraArea area{};
  if (inWorld) {
    Follow(world, camera, &x, &y, &h);
    area = world.GetArea(slot);
    ClampToArea(world, slot, area, &x, &y);
    float low = usePitchLimits ? minPitch : 0.0f, high = usePitchLimits ? maxPitch : kPitchWithoutLimits;
    p = p < low ? low : p > high ? high : p;
    if (d > farthest) d = farthest;
    if (d < minDistance) d = minDistance;
    while (h > kFullTurn) h -= kFullTurn;
    while (h < 0) h += kFullTurn;
  }
  SetCameraHeading(camera, h);
  SetCameraPitch(camera, p);
  // Also outside a world, so a later "keep" reuses this pitch.
  camera->requestedPitch = p;
  CSampleClip clip = MakeClip(area);
  float ground = inWorld ? GroundHeight(world, clip, camera->underground, x, y) : 0.0f;
  float cp = cosf(p);
  camera->distance = d;
  if (camera->resetHeight) {
    camera->height = ground;
    camera->resetHeight = 0;
  }
  // If the eye would be less than minDistance above the ground, the height jumps there at once:
  // with ground 10, minDistance 7, height 2 and cp * d = 8, 17 exceeds 10.
  if (ground + minDistance > cp * d + camera->height) camera->height = ground;
  float rise = ground - camera->height;
  // Differences up to 0.3 give no push, so small bumps do not move the camera.
  float sign = rise > 0.3f ? 1.0f : rise < -0.3f ? -1.0f : 0.0f;
  // Advances once per call, not by elapsed time. With the defaults a steady rise gives 0.07,
  // 0.056, 0.0588 and settles near 0.0583.
  camera->heightVelocity = sign * heightAcceleration - heightDamping * camera->heightVelocity;
  if (fabsf(camera->heightVelocity) < 0.002f) camera->heightVelocity = 0.0f;
  camera->height += camera->heightVelocity;
  if (camera->fixedHeight >= 0) camera->height = camera->fixedHeight;
  camera->x = x;
  camera->y = y;
  // The axis runs on past the target down to height 0: d 10, height 8 and cp 0.8 give 20.
  camera->axisLength = d + camera->height / cp;
  if (inWorld) ClearTerrain(world, area, clip, camera, d, p);
  // Read back from the camera, since ClearTerrain may have lowered it below p.
  float pitch = camera->pitch;
  // t is the negated ground distance from below the target to where the axis meets height 0; the
  // two fields hold that point negated, as UpdateProjection expects.
  float t = camera->height / cosf(pitch) * -sinf(pitch);
  camera->axisGroundX = t * camera->headingSin - camera->x;
  camera->axisGroundY = -camera->y - t * camera->headingCos;
  if (inWorld) world.RestoreCurrentWorld(previous);
  return previous;
}
