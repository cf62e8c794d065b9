// The orbit cameras, their presets (one per view pane), the current view with its projection,
// and the placement, motion, script moves and saved states of the cameras.
#pragma once

#include <cstdint>

#include "core/array.h"

class CPersistentObject;
class CStream;
class CWorld;

// One camera, a plain record of 32-bit fields; arrays zero-fill new ones.
struct CCamera {
  float fixedHeight;  // >= 0 forces the target height
  float axisGroundX, axisGroundY;  // negated ground point of the view axis
  float axisLength;
  float height;
  float x, y;
  float distance;
  float velocityForward, velocitySide;
  float heightVelocity;
  float turnInput;
  float tiltInput;
  float heading;
  int32_t headingStep;
  int32_t pitchStep;
  float pitch;
  float requestedPitch;
  float focalFactor;
  float headingCos, headingSin, headingNegSin, headingCos2;
  float pitchCos, pitchSin, pitchNegSin, pitchCos2;
  float depthScale;
  int32_t underground;
  int32_t worldSlot;
  float moveTargetX, moveTargetY, moveTargetDistance;
  float moveTargetHeading;
  float moveTargetPitch;
  float moveStepX, moveStepY, moveStepDistance;
  float moveStepHeading;
  float moveStepPitch;
  int32_t moving;
  int32_t moveTicksLeft;
  float shakeAmplitude;  // the scene's
  int32_t shakeLocked;
  CPersistentObject* followTarget;  // counted
  int32_t followHeading;
  int32_t resetHeight;
};

// One view pane's camera preset.
struct CCameraPreset {
  float aspect;
  float centreX, centreY;
  int32_t left, top, right, bottom;
  float leftF, topF, rightF, bottomF;  // top and bottom mirrored when projected y runs up
  float widthFraction;
  int32_t cameraIndex;
  int32_t valid;
  int32_t weatherX0, weatherY0, weatherX1, weatherY1;  // kept for the scene
};

// Dropping camera records releases what they follow.
struct CCameraElements {
  static void Release(CCamera* cameras, int n);
};

class CCameraArray : public CArrayBase<CCamera, CCameraElements> {};
class CCameraPresetArray : public CArrayBase<CCameraPreset> {};

extern CCameraArray CameraArray;
// One saved record per camera, always as large as the camera array.
extern CCameraArray SavedCameraArray;
extern CCameraPresetArray CameraPresetArray;

// Resizes the camera array and the saved array together.
void SetCameraCount(int count);
// Appends a zeroed camera; its index.
int AddCamera();

// The current view.
extern CCameraPreset currentPreset;
extern CCamera currentCamera;
extern int currentPresetIndex;
extern float pickX, pickY;
extern float viewMatrix[16];
extern float viewFocal;

// One position seen by the current camera: camera-space X, Y, depth Z and the screen position.
struct CProjectedPoint {
  float X, Y, Z;
  float sx, sy;
};

// Steps 2 and 3 of the projection of a world position; V[2][0] is not used.
inline CProjectedPoint ProjectWorldPoint(const float* w) {
  const float* V = viewMatrix;  // row by row: V[r][c] at r x 4 + c
  CProjectedPoint p;
  p.X = w[0] * V[0] + w[1] * V[4] + V[12];
  p.Y = w[0] * V[1] + w[1] * V[5] + w[2] * V[9] + V[13];
  p.Z = w[0] * V[2] + w[1] * V[6] + w[2] * V[10] + V[14];
  float s = viewFocal / p.Z;
  p.sx = p.X * s + currentPreset.centreX;
  p.sy = p.Y * s + currentPreset.centreY;
  return p;
}

// What the terrain fill reads of the current view; refreshed by UpdateProjection.
struct CCameraFill {
  float ox, oy;                  // ground offset
  float r00, r01, r10, r11;      // heading rotation
  float p0, p1, p2, p3;          // pitch rotation
  float c;                       // axis length
  float f;                       // focal factor
  float v;                       // vertical half-extent
};
extern CCameraFill CameraFillConstants;

// The camera settings.
extern int camerasEnabled;
extern int useWorldMargin;
extern int usePitchLimits;
extern float maxPitch, minPitch;
extern float maxDistance, minDistance, maxDistanceOverride;
extern float defaultFocalFactor;
extern float scrollAcceleration, scrollDamping;
extern float heightAcceleration, heightDamping;
extern int previewMode;
extern float viewMirror;
extern float earOffset;
extern float earReferenceDistance;

// Every field by value; followTarget with counting (the new one gains, the old one loses).
void CopyCameraRecord(CCamera* destination, const CCamera* source);

// Array and view management.
void ResetCameras();
void EnableCameraPresets(int gameState);
// The view's screen rectangle in pixels, its projected edges, centre, aspect and width fraction.
void SetViewRect(CCameraPreset* view, int left, int top, int right, int bottom);
int SetPresetViewRect(int preset, int left, int top, int right, int bottom, int cameraIndex);
void SetPresetCamera(int preset, int cameraIndex);
void SetCameraPresetValue(int preset, int value);
int SetCameraPreset(int preset);
// SetCameraPreset that leaves the current world as it is (a view put back after a preview).
int RestoreCameraPreset(int preset);
void UpdateProjection();
void GetEyePosition(float* x, float* y, float* z);
int GetCameraHeading(int preset);
void SetPreviewMode(int on);
int GetPreviewMode();
void SetViewMirror(int mirrored);
void SwapStereoOn(int flag);
void SwapStereoOff(int flag);
void DistanceToEye(float sx, float sy, float sz, float* left, float* right);
void ReleaseCameraTargets();

// The camera of a preset, -1 the current one; null when either index is out of range.
CCamera* GetPresetCamera(int preset);

// Placement and motion. A negative argument keeps the camera's value; returns the world that
// was current before.

CWorld* PlaceCamera(CCamera* camera, float x, float y, float distance, float heading, float pitch, int force);
void SetCameraTarget(int camera, int worldSlot, int x, int y, int underground, int resetHeight);
void PlaceCameraForPreset(float x, float y, float distance, float heading, float pitch, int preset, int force);
void AccelerateCamera(int preset, float forward, float side);
void ZoomCamera(int preset, float delta);
void RotateCamera(int preset, float input);
void TiltCamera(int preset, float input);
void StepCameras();
void UpdateCameras();
void ScriptSetCamera(int ticks, float x, float y, float distance, float heading, float pitch, int increasingHeading,
                     int preset);
void BeginCameraMove(CCamera* camera, int ticks, float x, float y, float distance, float heading, float pitch,
                     int increasingHeading);
void StepCameraMove(CCamera* camera);
void RequestCameraHeightReset(int preset);
void SaveCameraState(int preset);
void RestoreCameraState(int preset);
// Camera states of a saved game from an object stream; 0 at the first stream error.
int LoadCameraStates(CStream& stream);

// Where the graphics layer reads the time (graphics/graphics_clock.h); null puts the program's
// clock back. The next camera step then measures from its own reading.
void SetCameraClock(uint64_t (*readClock)(), uint32_t (*ticksPerMillisecond)());

// Clearance iterations of the last PlaceCamera, for the benchmark.
extern int lastClearanceIterations;
