// The Glide board's open and close, its fixed state and fog table, the frame operations, the
// pass-through switch and the console entries.
#include "graphics/glide/glide_device.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/device_open.h"
#include "graphics/glide/glide_drawing.h"
#include "graphics/glide/glide_texture_memory.h"
#include "graphics/glide_binding.h"
#include "graphics/main_window_service.h"
#include "graphics/renderer_ops.h"

using namespace pal::glide;

// Runs one Glide board from open to close and keeps its state in these globals. OpenGlideDevice
// picks the library and calls InitGlideDevice, which binds it, opens the board, sets the fixed
// state and fills RendererOps; any failure ends in CloseGlideDevice, which copes with a
// half-finished open. Frames then pass through GlideBeginFrame and GlideEndFrame, and the first
// refuses to start while glideDisplayActive is 0. The fog-coordinate choice is made once per open,
// before the vertex layout, drawing slots and fog mode that depend on it.
GrContext_t glideContext = 0;
int32_t glideTmuCount = 0;
GrScreenResolution_t glideResolution = 0;
int32_t glideFogCoords = 0;
int32_t glideDisplayActive = 0;
int32_t glideFlipWait = 0;
int32_t glideForceRestart = 0;
uint8_t* glideSavedState = nullptr;
float glideFogCoordTable[256];
int32_t glideFogTableLength = 0;
float glideDepthOffset = 0.0f, glideDepthScale = 0.0f;

namespace {

// Whether InitGlideDevice bound the library, so a failed open knows what to shut down.
bool g_libraryBound = false;

// The row's position in the table is itself the code passed to the board, so rows must not be
// moved or removed: 640 x 480 is row 7 and 1024 x 768 is row 12.
struct ResolutionRow {
  int width, height;
};

// Indexed by resolution code.
constexpr ResolutionRow kResolutions[] = {
    {320, 200}, {320, 240}, {400, 256}, {512, 384}, {640, 200},  {640, 350},   {640, 400},   {640, 480},
    {800, 600}, {960, 720}, {856, 480}, {512, 256}, {1024, 768}, {1280, 1024}, {1600, 1200}, {400, 300},
};

// A word of exactly "FOGCOORD", in any case, among the words between single blanks.
bool OffersFogCoords(const char* extensions) {
  if (!extensions) return false;
  const char* word = extensions;
  for (const char* c = extensions;; ++c) {
    // The terminator counts as a word end too, so a FOGCOORD at the very end of the string is
    // still tested before the loop gives up.
    if (*c != ' ' && *c != '\0') continue;
    // The length test comes first so that a longer word which merely begins with FOGCOORD does not
    // match.
    if (c - word == 8 && strncasecmp(word, "FOGCOORD", 8) == 0) return true;
    if (*c == '\0') return false;
    word = c + 1;
  }
}

uint32_t FogModeAtOpen() { return glideFogCoords ? GR_FOG_WITH_TABLE_ON_FOGCOORD_EXT : GR_FOG_DISABLE; }

// The offsets are bytes into the vertex and must agree with the Glide vertex structs: x and y at
// 0, packed colour at 8, depth at 12, w at 16, texture coordinates at 20. Both texture units read
// the same coordinates, and every q parameter shares the w at 16.
void SetVertexLayout() {
  ::grVertexLayout(GR_PARAM_A, 0, GR_PARAM_DISABLE);
  ::grVertexLayout(GR_PARAM_RGB, 0, GR_PARAM_DISABLE);
  ::grVertexLayout(GR_PARAM_XY, 0, GR_PARAM_ENABLE);
  ::grVertexLayout(GR_PARAM_PARGB, 8, GR_PARAM_ENABLE);
  ::grVertexLayout(GR_PARAM_Z, 12, GR_PARAM_ENABLE);
  ::grVertexLayout(GR_PARAM_W, 16, GR_PARAM_ENABLE);
  ::grVertexLayout(GR_PARAM_ST0, 20, GR_PARAM_ENABLE);
  ::grVertexLayout(GR_PARAM_ST1, 20, GR_PARAM_ENABLE);
  ::grVertexLayout(GR_PARAM_Q, 16, GR_PARAM_ENABLE);
  ::grVertexLayout(GR_PARAM_Q0, 16, GR_PARAM_ENABLE);
  ::grVertexLayout(GR_PARAM_Q1, 16, GR_PARAM_ENABLE);
  // Only the fog-coordinate vertex is read at 36; the plain layout leaves this parameter out.
  if (glideFogCoords) ::grVertexLayout(GR_PARAM_FOG_EXT, 36, GR_PARAM_ENABLE);
}

void StoreSlots() {
  CRendererSlots& s = RendererOps;
  s.RenderBeginFrame = GlideBeginFrame;
  s.RenderEndFrame = GlideEndFrame;
  s.RenderSupportsVertexFog = GlideSupportsVertexFog;
  StoreGlideTextureSlots();
  StoreGlideDrawingSlots(glideFogCoords);
  // The storage must belong to the same set as the drawing slots, because the two sets use
  // different vertex types.
  TerrainBatches().SetStorage(&GlideTerrainBatchStorage(glideFogCoords));
  FillEmpty(s.RenderReadBackBuffer);
  FillEmpty(s.RenderSetSpecular);
  s.RenderSetCursorPosition = nullptr;
}

// Both projection scales come from half the width, so the two axes scale alike; the vertical one
// is negative because screen rows grow downwards. At 640 x 480 the scales are 320 and -320 and the
// centre is 320, 240.
void SetFields(int width, int height) {
  CRendererFields& f = RendererOps;
  f.projScaleX = f.screenCentreX = static_cast<float>(width >> 1);
  f.projScaleY = -static_cast<float>(width >> 1);
  f.screenCentreY = static_cast<float>(height >> 1);
  f.gammaAvailable = 1;
  f.colourScale = 255.0f;
  f.texCoordScale = 256.0f;
  f.screenYDown = 1;
}

void SetFogTable() {
  int32_t entries = 0;
  ::grGet(GR_FOG_TABLE_ENTRIES, 4, &entries);
  if (entries < 0) entries = 0;
  glideFogTableLength = entries;
  // Sixteen steps double the value: entry 255 is 1.0, entry 239 is 0.5 and entry 223 is 0.25.
  for (int i = 0; i < 256; ++i) glideFogCoordTable[i] = static_cast<float>(exp2((i - 255) / 16.0));
  // The extra element keeps the data pointer valid when the board reports no entries; the loop
  // below, with its division, then does not run.
  std::vector<uint8_t> table(static_cast<size_t>(entries) + 1, 0);
  // A linear ramp that stays below 255: with 64 entries, entry 32 holds 127 and entry 63 holds
  // 251.
  for (int32_t k = 0; k < entries; ++k) table[k] = static_cast<uint8_t>(255 * k / entries);
  ::grFogTable(table.data());
  ::grFogColorValue(0);
  ::grFogMode(FogModeAtOpen());
}

// Runs after the fixed state is set, so the saved block contains it. If the size is 0 or the
// allocation fails, the pointer stays null and the open still succeeds.
void SaveGlideState() {
  int32_t size = 0;
  ::grGet(GR_GLIDE_STATE_SIZE, 4, &size);
  if (size > 0) {
    glideSavedState = static_cast<uint8_t*>(calloc(static_cast<size_t>(size), 1));
    if (glideSavedState) ::grGlideGetState(glideSavedState);
  }
  glideDisplayActive = 1;
}

// Used only when the registry has no ForceRestartVoodoo value. A missing hardware string counts as
// no match.
uint32_t RestartDefault() {
  const char* hardware = ::grGetString(GR_HARDWARE);
  return hardware && strcasecmp(hardware, "Voodoo3 (tm)") == 0 ? 1 : 0;
}

// The twenty slots the close clears; the others keep Glide operations until another back end
// opens.
void ClearGlideSlots() {
  CRendererSlots& s = RendererOps;
  s.RenderBeginFrame = nullptr;
  s.RenderEndFrame = nullptr;
  s.RenderMeshTriangles = nullptr;
  s.RenderSetTexture = nullptr;
  s.RenderBindTextureStates = nullptr;
  s.RenderCreateTexture = nullptr;
  s.RenderDestroyTexture = nullptr;
  s.RenderTriangle = nullptr;
  s.RenderTriangleRgba = nullptr;
  s.RenderTriangleFog = nullptr;
  s.RenderTriangleRgbaFog = nullptr;
  s.RenderBlendAdditive = nullptr;
  s.RenderBlendOff = nullptr;
  s.RenderBlendAlpha = nullptr;
  s.RenderTransformMesh = nullptr;
  s.RenderTransformEffect = nullptr;
  s.RenderSetDisplayActive = nullptr;
  s.RenderFlushTriangles = nullptr;
  s.RenderDeactivateDisplay = nullptr;
  s.RenderActivateDisplay = nullptr;
}

// The terrain's groups are the set's blocks: they go with the board.
void ReleaseTerrainGroups() {
  CTerrainBatchStorage* storage = TerrainBatches().GetStorage();
  if (storage != &GlideTerrainBatchStorage(0) && storage != &GlideTerrainBatchStorage(1)) return;
  TerrainBatches().ReleaseAll();
  TerrainBatches().SetStorage(nullptr);
}

void FreeSavedState() {
  free(glideSavedState);
  glideSavedState = nullptr;
}

}  // namespace

int GlideResolutionCode(int width, int height) {
  for (int code = 0; code < static_cast<int>(sizeof kResolutions / sizeof kResolutions[0]); ++code)
    if (kResolutions[code].width == width && kResolutions[code].height == height) return code;
  return -1;
}

int InitGlideDevice(const char* library, pal::Window* window, int fullScreen, int width, int height, int board) {
  int code = GlideResolutionCode(width, height);
  // The size is checked before the library is bound, so an unlisted size fails without loading
  // anything.
  if (code < 0 || !BindGlide(library)) return 0;
  g_libraryBound = true;
  glideResolution = static_cast<GrScreenResolution_t>(code);
  ::grGlideInit();
  // Preset to 1 in case the query leaves the variable unwritten; passThrough below is preset for
  // the same reason.
  glideTmuCount = 1;
  ::grGet(GR_NUM_TMU, 4, &glideTmuCount);
  RendererOps.RenderSetDisplayActive = GlideSetDisplayActive;
  RendererOps.RenderDeactivateDisplay = GlideDeactivateDisplay;
  RendererOps.RenderActivateDisplay = GlideActivateDisplay;
  ::grSstSelect(board);
  int32_t passThrough = 1;
  ::grGet(GR_SUPPORTS_PASSTHRU, 4, &passThrough);
  // Only a windowed open on a board without pass-through takes its size from the window; every
  // other case asks for the listed resolution.
  bool ownResolution = fullScreen || passThrough;
  glideContext = ::grSstWinOpen(window, ownResolution ? glideResolution : GR_RESOLUTION_NONE,
                              passThrough ? GR_REFRESH_60Hz : GR_REFRESH_NONE, GR_COLORFORMAT_RGBA,
                              GR_ORIGIN_UPPER_LEFT, 2, 1);
  // g_libraryBound stays set here, so the caller's CloseGlideDevice still shuts the library down.
  if (!glideContext) return 0;
  SetUpGlideTextureMemory(glideTmuCount);
  CSettingsKey key(kGlideSettings);
  // Settled before SetVertexLayout, StoreSlots and SetFogTable, which all read it.
  // ForceVooDoo1Fog, when not 0, keeps the plain set even if the board offers the extension.
  glideFogCoords = 0;
  if (key.ReadDword("ForceVooDoo1Fog", 0) == 0 && OffersFogCoords(::grGetString(GR_EXTENSION))) glideFogCoords = 1;
  ::grDepthBufferMode(GR_DEPTHBUFFER_ZBUFFER);
  ::grDepthBufferFunction(GR_CMP_GEQUAL);  // a larger Glide depth is nearer
  ::grCoordinateSpace(GR_WINDOW_COORDS);
  ::grCullMode(GR_CULL_DISABLE);
  SetVertexLayout();
  ::guGammaCorrectionRGB(1.0f, 1.0f, 1.0f);
  ::grDepthMask(FXTRUE);
  ::grBufferClear(0, 0, 0);
  StoreSlots();
  SetFields(width, height);
  SetGlideCombineState(0);
  RendererOps.deviceOpen = 1;
  ::grChromakeyMode(GR_CHROMAKEY_DISABLE);
  SetFogTable();
  SaveGlideState();
  glideForceRestart = static_cast<int32_t>(key.ReadDword("ForceRestartVoodoo", RestartDefault()));
  key.Close();
  return 1;
}

int OpenGlideDevice(CGlideDeviceEntry* entry, pal::Window* window) {
  const char* library = entry->glideVersion == 3 ? "glide3x.dll" : "glide2x.dll";
  // An entry without a chosen mode fails like a refused open and goes through the same release.
  CDisplayMode* mode = entry->chosenMode.GetHeldObject();
  if (mode && InitGlideDevice(library, window, entry->fullScreen, mode->width, mode->height, entry->boardIndex))
    return 1;
  // The failed open's release is the close's.
  CloseGlideDevice(1);
  return 0;
}

void CloseGlideDevice(int restoreWindow) {
  RendererOps.deviceOpen = 0;
  ClearGlideSlots();
  // The terrain blocks go while the library is still bound and running; shutdown and unbinding
  // follow.
  ReleaseTerrainGroups();
  FreeSavedState();
  // After a failed bind there is no initialised library to shut down, so the flag guards this
  // call.
  if (g_libraryBound) ::grGlideShutdown();
  g_libraryBound = false;
  glideContext = 0;
  glideDisplayActive = 0;
  UnbindGlide();
  if (restoreWindow) GetMainWindowService().SetWindowedMode();
}

int GlideBeginFrame(const float* clearColour, int clear) {
  if (!glideDisplayActive) return 0;
  RendererOps.depthNear = 0.0f;
  RendererOps.depthFar = 1.0f;
  // Depth falls as z grows: z 0 gives 49152 and z 1 gives 16384. That fits the greater-or-equal
  // depth test, and the cleared depth of 0 lies behind both.
  glideDepthOffset = 49152.0f;
  glideDepthScale = -32768.0f;
  ::grSelectContext(glideContext);
  if (glideFlipWait) {
    for (;;) {
      int32_t pending = 0;
      // A failed query ends the wait as well, so it cannot spin for ever on a count that never
      // arrives.
      if (!::grGet(GR_PENDING_BUFFERSWAPS, 4, &pending) || pending == 0) break;
    }
  }
  // With the colour mask off, the clear below resets depth but keeps the old picture; the mask is
  // switched on again right after it.
  if (!clear) ::grColorMask(FXFALSE, FXFALSE);
  // Truncates, then keeps the low eight bits: 255.0 becomes 0xFF, while 256.0 wraps to 0 rather
  // than saturating.
  auto channel = [](float value) { return static_cast<uint32_t>(static_cast<int32_t>(value)) & 0xFF; };
  ::grBufferClear(channel(clearColour[0]) << 24 | channel(clearColour[1]) << 16 | channel(clearColour[2]) << 8, 0, 0);
  ::grColorMask(FXTRUE, FXTRUE);
  ::grFogMode(FogModeAtOpen());
  return 1;
}

// Any non-zero swap interval becomes a wait of one refresh. Without presenting, the frame is only
// finished and the back buffer is not swapped.
int GlideEndFrame(int present) {
  if (present)
    ::grBufferSwap(swapInterval ? 1 : 0);
  else
    ::grFinish();
  return 1;
}

// The flag changes together with the pass-through switch, and GlideBeginFrame reads it to decide
// whether to draw.
void GlideActivateDisplay() {
  if (!glideContext) return;
  ::grEnable(GR_PASSTHRU);
  glideDisplayActive = 1;
}

void GlideDeactivateDisplay() {
  if (!glideContext) return;
  ::grDisable(GR_PASSTHRU);
  glideDisplayActive = 0;
}

void GlideSetDisplayActive(int on) {
  if (on)
    GlideActivateDisplay();
  else
    GlideDeactivateDisplay();
}

int GlideSupportsVertexFog() { return glideFogCoords; }

int RegisterGlideConsoleEntries() {
  CConsoleEntry wakeUp;
  if (!RegisterConsoleEntry(wakeUp.InitCommandInt("Glide.WakeUp", GlideSetDisplayActive)))
    return 0;
  CConsoleEntry flipWait;
  return RegisterConsoleEntry(flipWait.InitIntVariable("Glide.FlipWait", &glideFlipWait).SetRange(INT32_MIN, INT32_MAX));
}
