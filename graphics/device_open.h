// The opening and closing of the graphics device as a whole, the mesh lighting selection and the
// console entries of the graphics options.
#pragma once

#include <cstdint>

namespace pal {
class Window;
}

// Elements of the shared arrays after an open: deferred triangles, their corners, clip records.
constexpr int kDeferredTriangleEntries = 50000;
constexpr int kDeferredCorners = 3 * kDeferredTriangleEntries;
constexpr int kClipRecordCount = 50000;

// 1 at start and after every open; the Glide back end then swaps with interval 1.
extern int32_t swapInterval;
// While nonzero the world drawing runs the screen-quad calibration once; "ManualAdjust"
// clears it.
extern int32_t autoAdjustPending;

// Closes the open device, then opens entry `entryIndex` of the device list on the window through
// its back end and prepares the table, the arrays and the registry options. Nonzero when the back
// end opened the device.
int OpenGraphicsDevice(int entryIndex, pal::Window* window);

// Releases the frame textures and every device image, then closes the open back end; returns
// what its close returned, 0 when no device was open.
int CloseGraphicsDevice(int restoreWindow);

// Releases the texture of every entry of the deferred-triangle list, used or not.
void ReleaseFrameTextures();

// Releases the device images of every registered texture.
void ReleaseAllTextureImages();

// 1: RenderTransformMesh := RenderTransformMeshWorld; 0 and 2: RenderTransformMeshPlain; any
// other mode changes nothing.
void SetMeshLightingMode(int mode);

// Registers "Graph.Katmai" and the eight screen-quad adjustments, in that order, with the
// program's console; stops at the first name already there. 1 when all nine were added.
int RegisterGraphicsOptions();
