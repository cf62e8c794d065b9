// The OpenGL open, re-open and close, the frame operations, the slots the open stores and the
// back end's state.
#include "graphics/opengl/gl_device.h"

#include <cstdio>
#include <cstdlib>

#include "graphics/backends/display_mode.h"
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/gl_binding.h"
#include "graphics/main_window_service.h"
#include "graphics/opengl/gl_drawing.h"
#include "graphics/opengl/gl_terrain_storage.h"
#include "graphics/renderer_ops.h"
#include "platform/window.h"

// Opens, runs and closes the OpenGL device and holds the state that goes with it.
// ReopenOpenGLDevice takes library, mode and pixel format from a device entry and calls
// OpenOpenGLDevice, which binds the library, places the window, makes a context current and stores
// the drawing functions in RendererOps. The open stops at its first failure without undoing
// earlier steps; ReopenOpenGLDevice does the undoing. CloseOpenGLDevice gives up the terrain
// groups first, then the context, the slots and the library, in that order. Depth range, version
// and fog support live in globals that the open or the frame start resets.
pal::Window* glWindow = nullptr;
pal::Window* glDeviceContext = nullptr;
pal::GlContext* glRenderContext = nullptr;
// Version 1.4 is held as 0x10004, so versions compare as plain integers; 0 until an open has read
// it.
int32_t glVersion = 0;
int32_t glFogCoordAvailable = 0;
uint32_t glNextTextureName = 0;
float glDepthOffset = 0.0f;
float glDepthScale = 1.0f;
int32_t glWrapTextures = 1;
int32_t glClampMode = GL_CLAMP;
float glFogColour[3] = {};
CGrowableArray<uint8_t> glUploadScratch;
const uint16_t* glIndexBase = nullptr;
CGrowableArray<GLVertex> glVertices;
CGrowableArray<GLVertex> glDeferredVertices;
CGrowableArray<CGLVertexBufferHolder*> glVertexBuffers;
CGrowableArray<CGLIndexBufferHolder*> glIndexBuffers;

namespace {

// Every call the open, the frame operations, the close and the combiner set-ups make; a library
// that lacks one cannot be opened.
bool HasCallsUsed() {
  return glGetString && glEnable && glDisable && glDepthFunc && glShadeModel && glMatrixMode &&
         glLoadIdentity && glOrtho && glFogi && glEnableClientState && glClearColor && glClearDepth &&
         glClear && glFinish && glBlendFunc && wglDescribePixelFormat && wglCreateContext && wglMakeCurrent &&
         wglDeleteContext && wglGetCurrentDC && wglSwapBuffers && wglGetProcAddress;
}

// RendererOps keeps the range as near and far, the globals as offset and scale. Both pairs must
// change together: near 0 and far 1 are offset 0 and scale 1, as OpenGLSetDepthRange would work
// out.
void ResetDepthRange() {
  RendererOps.depthNear = 0.0f;
  RendererOps.depthFar = 1.0f;
  glDepthOffset = 0.0f;
  glDepthScale = 1.0f;
}

// Makes nothing current and deletes the context and the device context of the last open, each
// only when that open obtained it.
void ReleaseContext() {
  // The pointer is null when the attempt failed before the library was bound. The context has to
  // stop being current before it is deleted, and the device context it was made on goes last.
  if (wglMakeCurrent) wglMakeCurrent(nullptr, nullptr);
  if (glRenderContext && wglDeleteContext) wglDeleteContext(glRenderContext);
  // Clearing the handles lets a second call pass without deleting or releasing anything twice.
  glRenderContext = nullptr;
  if (glDeviceContext) ReleaseDC(glWindow, glDeviceContext);
  glDeviceContext = nullptr;
}

// The slots the close clears; the others keep the OpenGL functions, which nothing calls while no
// device is open.
void ClearFrameSlots() {
  CRendererSlots& s = RendererOps;
  s.RenderBeginFrame = nullptr;
  s.RenderEndFrame = nullptr;
  s.RenderMeshTriangles = nullptr;
  s.RenderSetTexture = nullptr;
  s.RenderBindTextureStates = nullptr;
  s.RenderCreateTexture = nullptr;
  s.RenderDestroyTexture = nullptr;
  s.RenderTriangle = nullptr;
  s.RenderBlendAdditive = nullptr;
  s.RenderBlendOff = nullptr;
  s.RenderBlendAlpha = nullptr;
  s.RenderQuad = nullptr;
  s.RenderQuadLit = nullptr;
}

// Runs before the version test in OpenOpenGLDevice, which replaces two of these slots for OpenGL
// 1.0; run later, it would undo that.
void StoreSlots() {
  CRendererSlots& s = RendererOps;
  s.RenderBeginFrame = OpenGLBeginFrame;
  s.RenderEndFrame = OpenGLEndFrame;
  s.RenderMeshTriangles = OpenGLMeshTriangles;
  s.RenderPickTriangles = OpenGLPickTriangles;
  s.RenderFlushTriangles = OpenGLFlushTriangles;
  s.RenderSetTexture = OpenGLSetTexture;
  s.RenderBindTextureStates = OpenGLBindTextureStates;
  s.RenderCreateTexture = OpenGLCreateTexture;
  s.RenderDestroyTexture = OpenGLDestroyTexture;
  s.RenderTriangle = OpenGLTriangle;
  s.RenderTriangleFog = OpenGLTriangleFog;
  s.RenderTriangleFogAlt = OpenGLTriangleFogAlt;
  s.RenderTriangleFogCulled = OpenGLTriangleFogCulled;
  s.RenderTriangleRgba = OpenGLTriangleRgba;
  s.RenderTriangleRgbaFog = OpenGLTriangleRgbaFog;
  s.RenderTriangleRgbaFogCulled = OpenGLTriangleRgbaFogCulled;
  s.RenderTriangleRgbaFogAlt = OpenGLTriangleRgbaFogAlt;
  s.RenderTransformMeshWorld = OpenGLTransformMeshWorld;
  s.RenderTransformEffect = OpenGLTransformEffect;
  s.RenderTransformMeshPlain = OpenGLTransformMeshPlain;
  s.RenderSetMeshUV = OpenGLSetMeshUV;
  s.RenderBlendAdditive = OpenGLBlendAdditive;
  s.RenderBlendOff = OpenGLBlendOff;
  s.RenderBlendAlpha = OpenGLBlendAlpha;
  s.RenderSetTextureWrap = OpenGLSetTextureWrap;
  s.RenderSetDepthWrite = OpenGLSetDepthWrite;
  s.RenderSetDepthTest = OpenGLSetDepthTest;
  s.RenderSetTextureFilter = OpenGLSetTextureFilter;
  s.RenderSetDithering = OpenGLSetDithering;
  s.RenderSetFogColor = OpenGLSetFogColor;
  s.RenderEnableFog = OpenGLEnableFog;
  s.RenderSetDepthRange = OpenGLSetDepthRange;
  s.RenderSupportsVertexFog = OpenGLSupportsVertexFog;
  s.RenderSetGamma = OpenGLSetGamma;
  s.RenderQuad = OpenGLQuad;
  s.RenderQuadLit = OpenGLQuadLit;
  s.RenderDrawBuffers = OpenGLDrawBuffers;
  s.RenderReadPixels = OpenGLReadPixels;
  s.RenderReserveVertices = OpenGLReserveVertices;
  s.RenderTerrainOverlay = OpenGLTerrainOverlay;
  s.RenderTerrainDecal = OpenGLTerrainDecal;
  s.RenderTerrainDecalColored = OpenGLTerrainDecalColored;
  s.RenderTerrainDecalEx = OpenGLTerrainDecalEx;
  FillEmpty(s.RenderSetSpecular);
  FillEmpty(s.RenderReadBackBuffer);
  // Left null, so a caller has to test this slot before calling it.
  s.RenderSetCursorPosition = nullptr;
}

// major x 65536 + minor from a text that begins "major.minor"; any other text counts as 1.1.
int32_t ParseVersion(const GLubyte* text) {
  // sscanf stops after the second number, so "2.1.0 name" gives 2 x 65536 + 1 = 0x20001. A null or
  // unreadable text gives 0x10001, which keeps the texture-object path.
  int major = 0, minor = 0;
  if (!text || sscanf(reinterpret_cast<const char*>(text), "%d.%d", &major, &minor) != 2) return 0x10001;
  return major * 65536 + minor;
}

// Sets one unit to one pixel with y running up from the bottom left. Near 0 and far -1 turn the
// usual z direction round: z 0 lands on the near end of the depth range and z 1 on the far end, so
// vertices can carry depth directly. GL_LEQUAL lets a later pass draw over a surface at equal
// depth.
void SetFixedState(int width, int height) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_COLOR_MATERIAL);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, 0, -1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DITHER);
}

// Full screen switches the display and takes the caption away; windowed sizes the client area.
int PlaceWindow(pal::Window* window, int fullScreen, int width, int height, int bitDepth) {
  CMainWindowService& mainWindow = GetMainWindowService();
  // The window style changes only after the display switch has succeeded.
  if (fullScreen) return SwitchDisplayMode(width, height, bitDepth) && mainWindow.SetFullScreenMode();
  window->Show(pal::ShowCommand::kNormal);
  return mainWindow.ResizeClientArea(width, height);
}

// Pixel format numbers start at 1, so 0, the mark for no format found, already fails at the
// describe call. The format must be set before wglCreateContext is called on this device context.
int SetFormat(pal::Window* dc, int pixelFormat) {
  PIXELFORMATDESCRIPTOR descriptor{};
  descriptor.nSize = sizeof(descriptor);
  if (!wglDescribePixelFormat(dc, pixelFormat, sizeof(descriptor), &descriptor)) return 0;
  return SetPixelFormat(dc, pixelFormat, &descriptor);
}

// Needs a current context, since extension names and entry points are asked of it, and glVersion
// already set for the clamp choice.
void UseExtensions() {
  InitGLExtensions();
  SetupGLRegisterCombiners();
  SetupGLMultitexture();
  SetupGLSecondaryColor();
  SetupGLFogCoord();
  if (HasGLExtension("GL_NV_register_combiners")) RendererOps.dot3Available = 1;
  // Edge clamping is part of OpenGL from 1.2 (0x10002); an older library has it only through one
  // of the two extensions.
  glClampMode = glVersion >= 0x10002 || HasGLExtension("GL_EXT_texture_edge_clamp") ||
                        HasGLExtension("GL_SGIS_texture_edge_clamp")
                    ? GL_CLAMP_TO_EDGE
                    : GL_CLAMP;
  // Fog then follows a value given per vertex instead of the fragment's depth. With OpenGL's
  // default start 0 and end 1, linear mode leaves 0 unfogged and turns 1 fully to the fog colour,
  // matching GLVertex::fog.
  if (HasGLExtension("GL_EXT_fog_coord")) {
    glFogi(GL_FOG_COORDINATE_SOURCE_EXT, GL_FOG_COORDINATE_EXT);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogCoordAvailable = 1;
  }
}

}  // namespace

// Leaves the list before the memory goes, so the list never points at a dead holder. The data is
// given to free, so it must come from malloc or its kin; null is allowed.
CGLVertexBufferHolder::~CGLVertexBufferHolder() {
  RemoveFirstHolder(glVertexBuffers, this);
  free(data);
  data = nullptr;
  lockedData = nullptr;
}

// Works as the vertex holder does, on the index list.
CGLIndexBufferHolder::~CGLIndexBufferHolder() {
  RemoveFirstHolder(glIndexBuffers, this);
  free(data);
  data = nullptr;
  lockedData = nullptr;
}

// Returns 0 at the first step that fails and leaves what it obtained, such as the device context
// or full screen, for the caller to release. The order is fixed: window, device context, pixel
// format, context, then everything that calls into OpenGL.
int OpenOpenGLDevice(const char* library, pal::Window* window, int fullScreen, int width, int height,
                     int bitDepth, int pixelFormat) {
  glWrapTextures = 1;
  SetOpenGLThread();
  if (!BindOpenGL(library)) return 0;
  if (!window || !HasCallsUsed()) return 0;
  glWindow = window;
  // Name 0 is OpenGL's default texture, so numbering starts at 1.
  glNextTextureName = 1;
  glFogCoordAvailable = 0;
  if (!PlaceWindow(window, fullScreen, width, height, bitDepth)) return 0;
  glDeviceContext = GetDC(window);
  if (!SetFormat(glDeviceContext, pixelFormat)) return 0;
  glRenderContext = wglCreateContext(glDeviceContext);
  if (!glRenderContext) return 0;
  RendererOps.gammaAvailable = 0;
  if (!wglMakeCurrent(glDeviceContext, glRenderContext)) {
    RendererOps.deviceOpen = 0;
    return 0;
  }

  // Both scales come from the width, which keeps the proportions equal: 800 x 600 gives scales of
  // 400 and a centre of 400, 300. An odd size is rounded down.
  RendererOps.projScaleX = RendererOps.projScaleY = RendererOps.screenCentreX =
      static_cast<float>(width >> 1);
  RendererOps.screenCentreY = static_cast<float>(height >> 1);
  RendererOps.colourScale = 1.0f;
  RendererOps.texCoordScale = 1.0f;
  RendererOps.screenYDown = 0;
  SetFixedState(width, height);
  RendererOps.deviceOpen = 1;
  // Must precede UseExtensions and the 1.0 test, which both read it.
  glVersion = ParseVersion(glGetString(GL_VERSION));
  StoreSlots();
  UseExtensions();
  if (glVersion < 0x10001) {
    // No texture objects: every bind uploads again.
    RendererOps.RenderCreateTexture = OpenGL10CreateTexture;
    FillEmpty(RendererOps.RenderDestroyTexture);
  }
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  if (glFogCoordAvailable) glEnableClientState(GL_FOG_COORDINATE_ARRAY_EXT);
  RendererOps.bumpLightLength = RendererOps.bumpHalfLength = 0.95f;
  // Reached only on success, so a failed open leaves the terrain store's storage as it was.
  TerrainBatches().SetStorage(&OpenGLTerrainBatchStorage());
  return 1;
}

// Moves the window to the entry's monitor before opening; with no monitor named or found it stays
// at the origin. Without a chosen mode nothing is opened and the failure path runs.
int ReopenOpenGLDevice(COpenGLDeviceEntry* entry, pal::Window* window) {
  CMainWindowService& mainWindow = GetMainWindowService();
  mainWindow.MoveMainWindow(0, 0);
  int monitor = entry->monitor ? FindMonitor(entry->monitor) : -1;
  if (monitor >= 0)
    mainWindow.MoveMainWindow(MonitorList[monitor].workRect[0], MonitorList[monitor].workRect[1]);

  CDisplayMode* mode = entry->chosenMode.GetHeldObject();
  int result = 0;
  if (mode) {
    // A depth outside the three classes has no format, and the open refuses format 0.
    int pixelFormat = mode->bitDepth == 16   ? entry->pixelFormat16
                      : mode->bitDepth == 24 ? entry->pixelFormat24
                      : mode->bitDepth == 32 ? entry->pixelFormat32
                                             : 0;
    result = OpenOpenGLDevice(entry->libraryName.c_str(), window, entry->fullScreen, mode->width,
                              mode->height, mode->bitDepth, pixelFormat);
  }
  // The open may have stopped at any step, so everything is released here. ReleaseContext calls
  // through the library's functions and must come before UnbindOpenGL; windowed mode is restored
  // because the display may already have switched.
  if (!result) {
    RendererOps.deviceOpen = 0;
    ResetDepthRange();
    ReleaseContext();
    ClearFrameSlots();
    UnbindOpenGL();
    ReleaseDirect3D();
    mainWindow.SetWindowedMode();
  }
  return result;
}

void CloseOpenGLDevice(int restoreWindow) {
  RendererOps.deviceOpen = 0;
  // The terrain groups live in this back end's holders.
  if (TerrainBatches().GetStorage() == &OpenGLTerrainBatchStorage()) {
    // The groups are released while their storage is still set and the context still exists.
    // Storage belonging to another back end is left alone.
    TerrainBatches().ReleaseAll();
    TerrainBatches().SetStorage(nullptr);
  }
  ResetDepthRange();
  ReleaseContext();
  ClearFrameSlots();
  UnbindOpenGL();
  if (restoreWindow) {
    ReleaseDirect3D();
    GetMainWindowService().SetWindowedMode();
  }
}

// Queued texture names are deleted here, where the context is expected to be current. The depth
// range starts again at 0 to 1, so a range set during the last frame does not carry over. With
// clear 0 the old picture and depths stay.
int OpenGLBeginFrame(const float* colour, int clear) {
  DeleteQueuedTextureNames();
  ResetDepthRange();
  glClearColor(colour[0], colour[1], colour[2], colour[3]);
  glClearDepth(1.0);
  if (clear) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_COLOR_MATERIAL);
  return 1;
}

// Waits for all drawing to finish even when nothing is presented; without present it reports 1 and
// swaps nothing.
int OpenGLEndFrame(int present) {
  glFinish();
  return present ? wglSwapBuffers(wglGetCurrentDC()) : 1;
}

// Makes no OpenGL call, only records the range: 0.25 to 0.75 becomes offset 0.25 and scale 0.5.
void OpenGLSetDepthRange(float nearDepth, float farDepth) {
  RendererOps.depthFar = farDepth;
  RendererOps.depthNear = nearDepth;
  glDepthOffset = nearDepth;
  glDepthScale = farDepth - nearDepth;
}

int OpenGLSupportsVertexFog() { return HasGLExtension("GL_EXT_fog_coord"); }

// A negative count leaves that array untouched, so either can be sized alone; 0 is passed on as a
// real size.
void OpenGLReserveVertices(int vertexCount, int deferredVertexCount) {
  if (vertexCount >= 0) glVertices.SetSize(vertexCount, -1, 1);
  if (deferredVertexCount >= 0) glDeferredVertices.SetSize(deferredVertexCount, -1, 1);
}
