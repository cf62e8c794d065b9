// State of the 3-D board library behind its calls: knobs, modes, buffers and texture units.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/glide.h"
#include "platform/glide_hooks.h"
#include "platform/glide_record.h"
#include "platform/glide_texture.h"
#include "platform/soft_raster.h"

namespace pal::glide {

constexpr int kMaxUnits = 2;
constexpr int kParamSlots = GR_PARAM_FOG_EXT + 1;  // indexed by GR_PARAM_*

struct VertexParam {
  int32_t enabled = 0;
  int32_t offset = 0;
};

struct Combine {
  uint32_t function = GR_COMBINE_FUNCTION_LOCAL;
  uint32_t factor = GR_COMBINE_FACTOR_NONE;
  uint32_t local = GR_COMBINE_LOCAL_ITERATED;
  uint32_t other = GR_COMBINE_OTHER_ITERATED;
  int32_t invert = FXFALSE;
};

struct TexCombine {
  uint32_t rgbFunction = GR_COMBINE_FUNCTION_LOCAL;
  uint32_t rgbFactor = GR_COMBINE_FACTOR_NONE;
  uint32_t alphaFunction = GR_COMBINE_FUNCTION_LOCAL;
  uint32_t alphaFactor = GR_COMBINE_FACTOR_NONE;
  int32_t rgbInvert = FXFALSE;
  int32_t alphaInvert = FXFALSE;
};

// The drawing modes: plain values, which grGlideGetState saves as they are.
struct Modes {
  VertexParam params[kParamSlots];
  Combine color;
  Combine alpha;
  TexCombine texCombine[kMaxUnits];
  uint32_t blend[4] = {GR_BLEND_ONE, GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ZERO};
  int32_t depthBuffer = 0;  // 1 after grDepthBufferMode(GR_DEPTHBUFFER_ZBUFFER)
  uint32_t depthFunction = GR_CMP_ALWAYS;
  int32_t depthMask = FXTRUE;
  int32_t rgbMask = FXTRUE;
  int32_t alphaMask = FXTRUE;
  uint32_t fogMode = GR_FOG_DISABLE;
  uint32_t fogColor = 0;  // colour words as given: 0xRRGGBBAA
  uint32_t constantColor = 0;
  uint8_t fogTable[256] = {};
};

constexpr uint32_t kGlideStateSize = sizeof(Modes);

struct LibraryState {
  Knobs knobs;
  CallLog log;
  int openModules = 0;

  bool initialised = false;
  int board = 0;
  GrContext_t context = 0;  // 0: no board open
  GrContext_t lastContext = 0;
  bool showing = true;  // pass-through: the board's picture is on the screen
  int units = 0;
  TextureUnit unit[kMaxUnits];
  Modes modes;
  bool modesChanged = true;

  std::unique_ptr<ColorTarget> buffers[2];  // 5-6-5; the back buffer is drawn into
  int back = 0;
  std::unique_ptr<DepthTarget> depth;  // 16-bit
  SoftRaster raster;
  std::unique_ptr<FrameSink> sink;  // shows swapped frames in the window
};

LibraryState& State();

// Board-wide helpers shared by the calls.
bool ValidUnit(GrChipID_t tmu);
// Colour words of the open are 0xRRGGBBAA; the rasterizer takes 0xAARRGGBB.
uint32_t ArgbOf(uint32_t rgba);
// The entries grFogTable reads.
int FogTableEntries();
// Brings the rasterizer's state and targets in line with the modes.
void ApplyModes();
// Power-on modes, texture memory per the knobs, no board open.
void ResetBoard();
// Closes the open board, if any.
void CloseBoard();

}  // namespace pal::glide
