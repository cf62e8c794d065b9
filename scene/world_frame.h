// The world frame: every camera view's terrain, objects and effects, the screen layers over them,
// the debug displays, and the frame time that moves the terrain view distance.
#pragma once

#include <cstdint>

class CGuiWindow;

// The frame's own state, for the program's lifetime; the animation flag it sets is the weather's
// WeatherAnimation.
struct CWorldFrameState {
  int32_t frozen = 0;       // frames show only the interface over the last world picture
  int32_t cursorLayer = 1;  // the mouse cursor is drawn while set
  float frameTimes[4] = {};  // seconds
  int32_t timeWrite = 0, timeRead = 0;
};
extern CWorldFrameState WorldFrameState;

// One frame; keepAnimationFlag 0 sets the weather's animation flag from the pause state.
void DrawWorld(int keepAnimationFlag);
// Freezes the world picture (drawn into both buffers) behind an optional modal window, or lets
// the world draw again.
void SetWorldFrozen(int freeze, CGuiWindow* window);
// 0 low detail, 2 high detail; other levels change nothing.
void SetDetailLevel(int level);
// The arcade HUD's switch: high detail when the stored level is 0 (or no game flow keeps one),
// else low detail.
void ToggleDetailLevel();

// Puts the frame state and the animation flag back to their program-start values.
void ResetWorldFrame();
