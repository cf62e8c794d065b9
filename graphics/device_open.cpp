// The graphics device open and close, and the graphics options.
#include "graphics/device_open.h"

#include "core/console.h"
#include "core/settings.h"
#include "graphics/back_end.h"
#include "graphics/device_list.h"
#include "graphics/frame_statistics.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/texture_service.h"

// Opens and closes the graphics device through the back end that a device entry names, and
// prepares the shared renderer state around it. An open first releases the textures and closes the
// previous back end, then copies the chosen mode into RendererOps and calls the new back end.
// Array sizes, gamma and manual adjustments follow only on success, since they work on an open
// device. RendererOps.deviceType records which back end is open, and both the next open and the
// close go by it.
int32_t swapInterval = 1;
// Cleared when manual adjustments are read; no code here sets it back to 1.
int32_t autoAdjustPending = 1;

namespace {

// The screen-quad adjustments in the order of their registry values and console names.
struct Adjustment {
  // Registry value name, read under "Graphics\Textures".
  const char* value;
  const char* consoleName;
  // A pointer to member, so that one table serves both the registry reading and the console
  // registration.
  float CRendererFields::*field;
};

constexpr Adjustment kAdjustments[] = {
    {"AdjustXYLeft", "Graph.X1", &CRendererFields::adjustXYLeft},
    {"AdjustXYRight", "Graph.X2", &CRendererFields::adjustXYRight},
    {"AdjustUVLeft", "Graph.S1", &CRendererFields::adjustUVLeft},
    {"AdjustUVRight", "Graph.S2", &CRendererFields::adjustUVRight},
    {"AdjustBluredXYLeft", "Graph.X1B", &CRendererFields::adjustBluredXYLeft},
    {"AdjustBluredXYRight", "Graph.X2B", &CRendererFields::adjustBluredXYRight},
    {"AdjustBluredUVLeft", "Graph.S1B", &CRendererFields::adjustBluredUVLeft},
    {"AdjustBluredUVRight", "Graph.S2B", &CRendererFields::adjustBluredUVRight},
};

void SetColour(float* colour, float red, float green, float blue) {
  colour[0] = red;
  colour[1] = green;
  colour[2] = blue;
}

// The close of the open back end; the device counts as closed afterwards whatever the back end
// left in deviceOpen, since its slots may point into a released device.
int CloseBackEnd(int deviceType, int restoreWindow) {
  CGraphicsBackEnd* backEnd = GetGraphicsBackEnd(deviceType);
  int result = backEnd ? backEnd->CloseDevice(restoreWindow) : 0;
  RendererOps.deviceType = eDeviceNone;
  RendererOps.deviceOpen = 0;
  return result;
}

// Runs after a successful open, as the vertex reservation goes through a renderer slot. The
// deferred triangle array and the reserved vertices must keep the same entry count.
void SizeSharedArrays() {
  DeferredTriangles.SetSize(kDeferredTriangleEntries);
  RendererOps.RenderReserveVertices(kDeferredTriangleEntries, kDeferredCorners);
  ClipRecords.SetSize(kClipRecordCount);
}

// The stored gamma becomes 1 in any case; the device is told only when the setting is not 0 and
// the back end reports gamma as available.
void ResetGamma() {
  CSettingsKey graphics("Graphics");
  uint32_t correction = graphics.ReadDword("GammaCorrection", 1);
  RendererOps.gammaRed = RendererOps.gammaGreen = RendererOps.gammaBlue = 1.0f;
  if (correction != 0 && RendererOps.gammaAvailable == 1) RendererOps.RenderSetGamma(1.0f, 1.0f, 1.0f);
}

void ReadManualAdjustments() {
  CSettingsKey textures("Graphics\\Textures");
  // Without the switch the adjustment fields and autoAdjustPending stay as they are.
  if (textures.ReadDword("ManualAdjust", 0) == 0) return;
  for (const Adjustment& adjustment : kAdjustments) {
    // The stored value is in 1/256 pixel; the division drops the remainder toward zero.
    int32_t stored = static_cast<int32_t>(textures.ReadDword(adjustment.value, 0));
    // The value is signed and the division is in integers: 300 gives 1, -300 gives -1, and
    // 0xFFFFFE00, read as -512, gives -2.
    RendererOps.*adjustment.field = static_cast<float>(stored / 256);
  }
  autoAdjustPending = 0;
}

// What every open leaves, whether the back end opened or not.
void SetOpenDefaults() {
  ResetVisibleRect();
  // Puts the mesh transform back to the world version, so a mode set through SetMeshLightingMode
  // does not outlast an open.
  RendererOps.RenderTransformMesh = RendererOps.RenderTransformMeshWorld;
  SetColour(RendererOps.ambientColour, 0.25f, 0.25f, 0.25f);
  SetColour(RendererOps.environmentAmbient, 0.25f, 0.25f, 0.25f);
  SetColour(RendererOps.sunColour, 0.5f, 0.5f, 0.5f);
  SetColour(RendererOps.sunDirection, 0.707f, 0.707f, 1.7f);
}

}  // namespace

int OpenGraphicsDevice(int entryIndex, pal::Window* window) {
  if (RendererOps.deviceType != eDeviceNone) {
    // Textures go before the back end closes, while the device they belong to still exists.
    ReleaseFrameTextures();
    ReleaseAllTextureImages();
    if (IsBackEndType(RendererOps.deviceType)) CloseBackEnd(RendererOps.deviceType, 1);
  }
  ResetFrameStatistics();
  swapInterval = 1;

  CSettingsKey processor("Processor");
  int32_t katmai = static_cast<int32_t>(processor.ReadDword("Katmai", 1));
  RendererOps.additiveBlendAvailable = 1;
  RendererOps.katmai = katmai;

  // An index outside the list, or an entry without a mode, is refused like an unknown type.
  CDeviceEntry* entry =
      entryIndex >= 0 && entryIndex < DeviceList.GetSize() ? DeviceList[entryIndex] : nullptr;
  // The previous textures are already released by now, so a refused index does not bring the
  // earlier display back.
  if (!entry || !entry->chosenMode) return 0;
  // The size and the full-screen flag are in place before OpenDevice, so they already describe the
  // new mode while the back end opens.
  RendererOps.fullScreen = entry->fullScreen;
  RendererOps.screenWidth = entry->chosenMode->width;
  RendererOps.screenHeight = entry->chosenMode->height;
  RendererOps.screenWidthF = static_cast<float>(RendererOps.screenWidth);
  RendererOps.screenHeightF = static_cast<float>(RendererOps.screenHeight);

  if (!IsBackEndType(entry->type)) return 0;
  CGraphicsBackEnd* backEnd = GetGraphicsBackEnd(entry->type);
  int result = backEnd ? backEnd->OpenDevice(entry, window) : 0;
  if (result) {
    SizeSharedArrays();
    // Set only after success: a failed open leaves no type behind for a later close to act on.
    RendererOps.deviceType = entry->type;
    ResetGamma();
    ReadManualAdjustments();
  }
  SetOpenDefaults();
  return result;
}

// Textures are released even when no back end is open; the result is then 0.
int CloseGraphicsDevice(int restoreWindow) {
  ReleaseFrameTextures();
  ReleaseAllTextureImages();
  if (!IsBackEndType(RendererOps.deviceType)) return 0;
  return CloseBackEnd(RendererOps.deviceType, restoreWindow);
}

// Works over the whole deferred triangle array and leaves its size unchanged.
void ReleaseFrameTextures() {
  CDeferredTriangleElements::Release(DeferredTriangles.GetData(), DeferredTriangles.GetSize());
}

void ReleaseAllTextureImages() { GetTextureService().ReleaseAllTextureImages(); }

// Modes 0 and 2 select the same plain transform; a mode other than 0, 1 or 2 leaves the current
// one in place.
void SetMeshLightingMode(int mode) {
  if (mode == 1) {
    RendererOps.RenderTransformMesh = RendererOps.RenderTransformMeshWorld;
  } else if (mode == 0 || mode == 2) {
    RendererOps.RenderTransformMesh = RendererOps.RenderTransformMeshPlain;
  }
}

// The entries point at the RendererOps fields themselves, so the console and the drawing code
// share the values. The first failure returns 0 and leaves the earlier entries registered.
int RegisterGraphicsOptions() {
  CConsoleEntry entry;
  if (!RegisterConsoleEntry(entry.InitIntVariable("Graph.Katmai", &RendererOps.katmai))) return 0;
  for (const Adjustment& adjustment : kAdjustments) {
    CConsoleEntry adjust;
    if (!RegisterConsoleEntry(
            adjust.InitFloatVariable("%s", &(RendererOps.*adjustment.field), adjustment.consoleName)))
      return 0;
  }
  return 1;
}
