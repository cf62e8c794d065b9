// The camera records and arrays, the current view with its projection, the eye and the ears.
#include "graphics/camera.h"

#include <cmath>

#include "graphics/camera_world.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"

// Holds the camera and preset arrays and derives the current view from them. Activating a preset
// copies it to currentPreset and its camera to currentCamera; UpdateProjection then turns these
// two copies into the matrix, the focal value and the terrain fill constants, and must be called
// again after either changes. Later changes to an array element do not reach the view until its
// preset is activated again. Camera records own a counted reference to what they follow, so they
// are copied through CopyCameraRecord.
CCameraArray CameraArray;
CCameraArray SavedCameraArray;
CCameraPresetArray CameraPresetArray;

namespace {

CCamera InitialCurrentCamera() {
  CCamera camera{};
  // PlaceCamera takes any value from 0 up as a forced height, so a zeroed field would pin the
  // camera to height 0.
  camera.fixedHeight = -1.0f;
  camera.distance = 10.0f;
  camera.height = 8.0f;
  return camera;
}

}  // namespace

CCameraPreset currentPreset;
CCamera currentCamera = InitialCurrentCamera();
int currentPresetIndex = 0;
float pickX = -10000.0f, pickY = -10000.0f;
float viewMatrix[16];
float viewFocal = 0.0f;
CCameraFill CameraFillConstants;

int camerasEnabled = 0;
int useWorldMargin = 1;
int usePitchLimits = 1;
float maxPitch = 1.0f, minPitch = 0.34f;
float maxDistance = 30.0f, minDistance = 7.0f, maxDistanceOverride = 0.0f;
float defaultFocalFactor = 2.5f;
float scrollAcceleration = 0.12f, scrollDamping = 0.4f;
float heightAcceleration = 0.07f, heightDamping = 0.2f;
int previewMode = 0;
float viewMirror = 1.0f;
float earOffset = -15.0f;
float earReferenceDistance = 12.0f;

void CCameraElements::Release(CCamera* cameras, int n) {
  for (int i = 0; i < n; ++i) {
    ReleaseCountedRef(cameras[i].followTarget);
    cameras[i].followTarget = nullptr;
  }
}

void SetCameraCount(int count) {
  CameraArray.SetSize(count);
  // Sized from what the camera array reports rather than from count, so an index valid in one
  // array is valid in the other.
  SavedCameraArray.SetSize(CameraArray.GetSize());
}

int AddCamera() {
  int index = CameraArray.GetSize();
  SetCameraCount(index + 1);
  return index;
}

void CopyCameraRecord(CCamera* destination, const CCamera* source) {
  if (destination == source) return;
  CPersistentObject* held = destination->followTarget;
  CPersistentObject* target = source->followTarget;
  // The new reference is taken before the old one is released: if both records follow the same
  // object, its count cannot touch zero in between.
  if (target) target->AddRef();
  *destination = *source;
  ReleaseCountedRef(held);
}

void ResetCameras() {
  camerasEnabled = 0;
  pickX = pickY = -10000.0f;
  SetCameraCount(0);
  CameraPresetArray.SetSize(0, -1, 1);
}

void EnableCameraPresets(int gameState) {
  maxDistanceOverride = 0.0f;
  useWorldMargin = 1;
  camerasEnabled = gameState < 4 ? 1 : 0;
}

void SetViewRect(CCameraPreset* view, int left, int top, int right, int bottom) {
  CCameraPreset& p = *view;
  p.left = left, p.top = top, p.right = right, p.bottom = bottom;
  p.leftF = static_cast<float>(left);
  p.rightF = static_cast<float>(right);
  p.topF = static_cast<float>(top);
  p.bottomF = static_cast<float>(bottom);
  // With projected y running up, the float edges are mirrored while the integer ones stay: top 100
  // on a screen 600 high gives topF 500.
  if (RendererOps.projScaleY > 0) {
    p.topF = RendererOps.screenHeightF - p.topF;
    p.bottomF = RendererOps.screenHeightF - p.bottomF;
  }
  // An empty pane or screen gives 0 rather than an infinite or undefined ratio.
  p.aspect = right != left ? static_cast<float>(bottom - top) / static_cast<float>(right - left) : 0.0f;
  p.centreX = (p.leftF + p.rightF) * 0.5f;
  p.centreY = (p.topF + p.bottomF) * 0.5f;
  float screenWidth = RendererOps.screenWidthF;
  p.widthFraction = screenWidth != 0 ? static_cast<float>(right - left) / screenWidth : 0.0f;
}

int SetPresetViewRect(int preset, int left, int top, int right, int bottom, int cameraIndex) {
  if (preset < 0 || preset >= CameraPresetArray.GetSize()) return 0;
  CCameraPreset& p = CameraPresetArray[preset];
  SetViewRect(&p, left, top, right, bottom);
  // A negative index changes the rectangle and leaves the preset's camera as it was.
  if (cameraIndex >= 0) p.cameraIndex = cameraIndex;
  return 1;
}

void SetPresetCamera(int preset, int cameraIndex) {
  if (preset < 0 || preset >= CameraPresetArray.GetSize() || cameraIndex < 0) return;
  CameraPresetArray[preset].cameraIndex = cameraIndex;
}

void SetCameraPresetValue(int preset, int value) {
  if (preset < 0 || preset >= CameraPresetArray.GetSize()) return;
  CameraPresetArray[preset].valid = value;
}

namespace {

int ActivatePreset(int preset, bool selectWorld) {
  if (!camerasEnabled || preset < 0 || preset >= CameraPresetArray.GetSize()) return 0;
  if (!CameraPresetArray[preset].valid) return 0;
  currentPreset = CameraPresetArray[preset];
  int index = currentPreset.cameraIndex;
  // A camera index out of range still activates the preset; currentCamera then keeps the record of
  // the view before, and its worldSlot is the one used below.
  if (index >= 0 && index < CameraArray.GetSize()) CopyCameraRecord(&currentCamera, &CameraArray[index]);
  currentPresetIndex = preset;
  int slot = currentCamera.worldSlot;
  if (selectWorld && slot >= 0 && slot < 4) GetCameraWorld().SelectSlotWorld(slot);
  return 1;
}

}  // namespace

int SetCameraPreset(int preset) { return ActivatePreset(preset, true); }
int RestoreCameraPreset(int preset) { return ActivatePreset(preset, false); }

CCamera* GetPresetCamera(int preset) {
  // The result points into CameraArray even for the current preset, never at the currentCamera
  // copy.
  if (preset == -1) preset = currentPresetIndex;
  if (preset < 0 || preset >= CameraPresetArray.GetSize()) return nullptr;
  int index = CameraPresetArray[preset].cameraIndex;
  if (index < 0 || index >= CameraArray.GetSize()) return nullptr;
  return &CameraArray[index];
}

void UpdateProjection() {
  const CCamera& c = currentCamera;
  float px = RendererOps.projScaleX * viewMirror, py = RendererOps.projScaleY * viewMirror;
  float k = c.depthScale, gx = c.axisGroundX, gy = c.axisGroundY, length = c.axisLength;
  float ch = cosf(c.heading), sh = sinf(c.heading), cp = cosf(c.pitch), sp = sinf(c.pitch);
  float t = ch * gy - sh * gx;
  float* v = viewMatrix;
  // axisGroundX and axisGroundY are negated, so adding them moves the ground point of the view
  // axis to the origin before the heading and pitch rotations. That point gets X = Y = 0 and depth
  // k * length, and so projects to the centre of the pane.
  v[0] = px * ch, v[4] = px * sh, v[8] = 0.0f, v[12] = px * (gy * sh + gx * ch);
  v[1] = py * cp * sh, v[5] = -py * cp * ch, v[9] = py * sp, v[13] = -py * cp * t;
  v[2] = k * sp * sh, v[6] = -k * sp * ch, v[10] = -k * cp, v[14] = k * (length - sp * t);
  v[3] = v[7] = v[11] = 0.0f, v[15] = k;
  // k scales the depth row and the focal value alike, so it cancels in the screen position of
  // ProjectWorldPoint and shows only in the depth.
  viewFocal = currentPreset.widthFraction * c.focalFactor * k;
  // Filled by position: the order must match the fields of CCameraFill.
  CameraFillConstants = {gx, gy, ch, sh, sh, -ch, -sp, cp, cp, sp, length, c.focalFactor, currentPreset.aspect};
}

void GetEyePosition(float* x, float* y, float* z) {
  const CCamera& c = currentCamera;
  // Pitch is measured from the vertical: at 0 the eye is straight above the target. Distance 10,
  // heading 0 and pitch 0.5 put it 4.79 along y and 8.78 up.
  float sp = sinf(c.pitch);
  *x = c.x - sinf(c.heading) * sp * c.distance;
  *y = c.y + cosf(c.heading) * sp * c.distance;
  *z = c.height + cosf(c.pitch) * c.distance;
}

int GetCameraHeading(int preset) {
  if (preset == currentPresetIndex) return currentCamera.headingStep;
  // Negative presets become -2, because GetPresetCamera would read -1 as the current preset; they
  // return 0.
  CCamera* camera = GetPresetCamera(preset < 0 ? -2 : preset);
  return camera ? camera->headingStep : 0;
}

void SetPreviewMode(int on) { previewMode = on; }
int GetPreviewMode() { return previewMode; }
// The sign goes into both px and py, so it flips the picture along both screen axes.
void SetViewMirror(int mirrored) { viewMirror = mirrored ? -1.0f : 1.0f; }

void SwapStereoOn(int flag) {
  if (flag == 0) earOffset = fabsf(earOffset);
}

void SwapStereoOff(int flag) {
  if (flag == 0) earOffset = -fabsf(earOffset);
}

namespace {

float EarLevel(float sx, float sy, float sz, float earX, float earY, float earZ) {
  float dx = sx - earX, dy = sy - earY, dz = sz - earZ;
  float d = sqrtf(dx * dx + dy * dy + dz * dz);
  // Also true for a NaN distance; a source right at the ear gets full level instead of a division
  // by zero.
  if (!(d > 0)) return 1.0f;
  // Full level up to the reference distance, then falling inversely: with 12, a source at 24 gives
  // 0.5.
  float level = earReferenceDistance / d;
  return level < 0 ? 0.0f : level > 1 ? 1.0f : level;
}

}  // namespace

void DistanceToEye(float sx, float sy, float sz, float* left, float* right) {
  float ex, ey, ez;
  GetEyePosition(&ex, &ey, &ez);
  // The ears lie on either side of the eye along the heading's cosine and sine; the sign of
  // earOffset, set by the SwapStereo calls, decides which side is left.
  float ox = earOffset * cosf(currentCamera.heading), oy = earOffset * sinf(currentCamera.heading);
  *left = EarLevel(sx, sy, sz, ex + ox, ey + oy, ez);
  *right = EarLevel(sx, sy, sz, ex - ox, ey - oy, ez);
}

void ReleaseCameraTargets() {
  ReleaseCountedRef(PickedObject);
  PickedObject = nullptr;
  CCameraElements::Release(CameraArray.GetData(), CameraArray.GetSize());
  CCameraElements::Release(SavedCameraArray.GetData(), SavedCameraArray.GetSize());
  // The current view holds a reference of its own, apart from the one in the array.
  CCameraElements::Release(&currentCamera, 1);
}
