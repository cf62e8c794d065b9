// The cameras' records and the current view that the scene renderer and every back end's
// transforms read.
#pragma once

#include <cstdint>

#include "graphics/matrix.h"

class CMapObject;

// A plain record of 32-bit fields.
struct CCamera {
  float fixedHeight;
  float axisGroundX, axisGroundY;
  float axisLength;
  float height;
  float x, y;
  float distance;
  float velocityForward, velocitySide;
  float heightVelocity;
  float turnInput;
  float tiltInput;
  float heading;  // radians
  int32_t headingStep;
  int32_t pitchStep;
  float pitch;  // radians from the vertical
  float requestedPitch;
  float focalFactor;
  float headingCos, headingSin, headingNegSin, headingCos2;
  float pitchCos, pitchSin, pitchNegSin, pitchCos2;
  float depthScale;
  int32_t underground;  // nonzero: the camera looks at the tunnel level
  int32_t worldSlot;
  float moveTargetX, moveTargetY, moveTargetDistance;
  float moveTargetHeading;
  float moveTargetPitch;
  float moveStepX, moveStepY, moveStepDistance;
  float moveStepHeading;
  float moveStepPitch;
  int32_t moving;
  int32_t moveTicksLeft;
  CMapObject* followTarget;  // counted
  int32_t followHeading;
  int32_t resetHeight;
};

// One view pane.
struct CCameraPreset {
  float aspect;
  float centreX, centreY;  // the projection centre, pixels
  int32_t left, top, right, bottom;
  float leftF, topF, rightF, bottomF;
  float widthFraction;
  int32_t cameraIndex;
  int32_t valid;
};

// The current view.
extern CCameraPreset currentPreset;
extern CCamera currentCamera;  // a copy of the current preset's camera
extern int32_t currentPresetIndex;
extern float pickX, pickY;  // -10000 when there is no pick point
extern Matrix4 viewMatrix;
extern float viewFocal;

// The eye of the current view.
void GetEyePosition(float* x, float* y, float* z);
