// The Glide back end's life: its device entries and display modes, their enumeration, the open
// and close of a board, its state, the frame operations and the pass-through switch.
#pragma once

#include <cstdint>

#include "graphics/device_list.h"
#include "platform/glide.h"

namespace pal {
class Window;
}

// A Glide display mode: always 16 bits deep at the default refresh rate.
class CGlideDisplayMode : public CDisplayMode {
 public:
  int32_t resolutionCode;
};

// An entry of type 2: the board it lists and the library version it opens.
class CGlideDeviceEntry : public CDeviceEntry {
 public:
  ~CGlideDeviceEntry() override = default;

  int32_t boardIndex;
  int32_t glideVersion;
};

// The back end's state; one for the program.
extern pal::glide::GrContext_t glideContext;  // 0 while no board is open
extern int32_t glideTmuCount;
extern pal::glide::GrScreenResolution_t glideResolution;
extern int32_t glideFogCoords;      // 1: the fog-coordinate set of operations
extern int32_t glideDisplayActive;  // 1 while the board shows the picture
extern int32_t glideFlipWait;       // "Glide.FlipWait"
extern int32_t glideForceRestart;   // "ForceRestartVoodoo", kept
extern uint8_t* glideSavedState;
extern float glideFogCoordTable[256];
extern int32_t glideFogTableLength;
extern float glideDepthOffset, glideDepthScale;  // Glide depth = offset + scale x z

// The registry key of the back end's own switches.
constexpr char kGlideSettings[] = "Graphics\\Glide";

// The resolution code of a size the board can open, or -1.
int GlideResolutionCode(int width, int height);

// Lists one entry per board that has a usable mode, unless "Glide" is 0 under
// "Graphics\Enumeration".
void EnumerateGlideDevices();
// Opens the entry's chosen mode; on failure releases everything. 1 on success.
int OpenGlideDevice(CGlideDeviceEntry* entry, pal::Window* window);
// Binds the library, opens the board and fills the renderer table. 1 on success, 0 on failure
// (the caller releases).
int InitGlideDevice(const char* library, pal::Window* window, int fullScreen, int width, int height, int board);
// Clears the back end's twenty slots, frees the saved state, shuts the library down and unbinds
// it; restoreWindow gives the main window its windowed style back.
void CloseGlideDevice(int restoreWindow);

// The frame slots.
int GlideBeginFrame(const float* clearColour, int clear);
int GlideEndFrame(int present);
// The pass-through switch; nothing while no board is open.
void GlideActivateDisplay();
void GlideDeactivateDisplay();
void GlideSetDisplayActive(int on);
// 1 with the fog-coordinate set.
int GlideSupportsVertexFog();

// Registers "Glide.WakeUp" and, when it was accepted, "Glide.FlipWait"; 1 when both were.
int RegisterGlideConsoleEntries();
