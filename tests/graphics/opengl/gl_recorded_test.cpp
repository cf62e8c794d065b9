// The OpenGL device through the recording OpenGL library: the calls of the open, the frame
// operations and the combiner set-ups, what extensions and versions change, refusals of a library
// that lacks a call, the tear-down of a failed open, full screen and monitors, the sorting of
// pixel formats into entries, the buffer holders and the vertex arrays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/back_end.h"
#include "graphics/backends/display_mode.h"
#include "graphics/gl_binding.h"
#include "graphics/main_window_service.h"
#include "graphics/opengl/gl_back_end.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/opengl/gl_drawing.h"
#include "graphics/renderer_ops.h"
#include "platform/str_printf.h"
#include "platform/window.h"
#include "tests/support/graphics_fixture.h"
#include "tests/support/recording_gl.h"

namespace {

using Calls = std::vector<std::string>;
using vt_test::kRecordingGlLibrary;

// Prints in the recorder's own form, lowercase hex with a 0x prefix and no padding, so that
// expected calls built from GL constants compare equal as text. A zero value gives "0x0".
std::string X(GLenum value) { return pal::StrPrintf("0x%x", value); }

// The main window is a window of the test's own; what the back end asks of it is logged.
class RecordingMainWindow : public CMainWindowService {
 public:
  // Lends the raw pointer; the unique_ptr below keeps ownership, so the window lives as long as
  // this service object does.
  pal::Window* GetWindow() override { return window.get(); }
  // Like the three methods after it, this logs the request and reports success without touching
  // the window. Tests can therefore check positions and sizes that the real window never takes.
  int MoveMainWindow(int x, int y) override {
    log.push_back(pal::StrPrintf("Move(%d, %d)", x, y));
    return 1;
  }
  int ResizeClientArea(int width, int height) override {
    log.push_back(pal::StrPrintf("Resize(%d, %d)", width, height));
    return 1;
  }
  int SetFullScreenMode() override {
    log.push_back("FullScreen");
    return 1;
  }
  int SetWindowedMode() override {
    log.push_back("Windowed");
    return 1;
  }
  // Made together with the fixture's members, before SetUp runs; SetUp asserts that the creation
  // worked. Its 64 by 48 size differs from the modes the tests open, which does no harm because
  // resize requests are merely logged.
  std::unique_ptr<pal::Window> window = pal::Window::Create("main", 5, 5, 64, 48);
  std::vector<std::string> log;
};

// Window-system calls the recording library answers for itself.
std::vector<PIXELFORMATDESCRIPTOR> g_formats;
// The fakes below are plain functions reached through bare addresses and cannot carry a fixture
// pointer, so what they read and log sits in globals. SetUp empties both vectors so that one
// test's entries do not leak into the next.
std::vector<std::string> g_windowCalls;
// A made-up address that serves as an identity. The fakes compare it and hand it on but do not
// dereference it, so it must not reach a real window-system call.
pal::GlContext* const kFakeContext = reinterpret_cast<pal::GlContext*>(0x5000);

// Indices count from 1 and the return value is the number of formats, as with DescribePixelFormat.
// With eleven formats listed, index 11 copies element 10 and returns 11, while 0 and 12 return 0
// and leave the descriptor untouched. An empty list refuses index 1 too, which ends a scan at
// once.
int32_t DescribeListed(pal::Window*, int32_t index, uint32_t, PIXELFORMATDESCRIPTOR* descriptor) {
  int32_t count = static_cast<int32_t>(g_formats.size());
  if (index < 1 || index > count) return 0;
  *descriptor = g_formats[static_cast<size_t>(index - 1)];
  return count;
}
pal::GlContext* CreateFake(pal::Window*) { return kFakeContext; }
// Fails for a real context but lets the release with a null context succeed. Both are logged, so a
// test can see the refusal and the clean-up that follows it in order.
int32_t RefuseCurrent(pal::Window*, pal::GlContext* context) {
  g_windowCalls.push_back(context ? "wglMakeCurrent(context)" : "wglMakeCurrent(none)");
  return context ? 0 : 1;
}
// The log tells whether the context being deleted is the one CreateFake handed out, which exposes
// a stale or null pointer passed in its place.
int32_t DeleteFake(pal::GlContext* context) {
  g_windowCalls.push_back(context == kFakeContext ? "wglDeleteContext(context)" : "wglDeleteContext(other)");
  return 1;
}
int32_t FailSwap(pal::Window*) { return 0; }

// The template deduces the whole function type, so fakes of different signatures can go into the
// one table of untyped addresses. The signature is lost on the way: a fake has to match the call
// it replaces exactly, as the compiler can no longer check it.
template <class F>
void* Address(F* function) {
  return reinterpret_cast<void*>(function);
}

// The value-initialised descriptor leaves the remaining fields at zero, so a test format differs
// from the others just in the arguments given here. The bit counts are narrowed to bytes and must
// stay below 256.
PIXELFORMATDESCRIPTOR Format(uint32_t flags, int colorBits, int depthBits, uint8_t type = PFD_TYPE_RGBA) {
  PIXELFORMATDESCRIPTOR d{};
  d.nSize = sizeof(d);
  d.dwFlags = flags;
  d.iPixelType = type;
  d.cColorBits = static_cast<uint8_t>(colorBits);
  d.cDepthBits = static_cast<uint8_t>(depthBits);
  return d;
}

// Ties the recording library, the logging main window and the device globals together. Tests open
// the device through Open, or through Entry and ReopenOpenGLDevice when the window's placement and
// style matter as well, and then compare gl.Calls() and mainWindow.log as exact lists.
class RecordedOpenGL : public vt_test::GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    ASSERT_NE(mainWindow.window, nullptr);
    ASSERT_TRUE(mainWindow.window->CanCarryGl());
    window = mainWindow.window.get();
    SetMainWindowService(&mainWindow);
    g_formats.clear();
    g_windowCalls.clear();
  }
  // The order matters: closing can ask the main window service to go back to windowed style, so
  // the service is withdrawn after the close. It has to be withdrawn before the fixture ends,
  // since it points at a member.
  void TearDown() override {
    CloseOpenGLDevice(1);
    SetMainWindowService(nullptr);
    GraphicsFixture::TearDown();
  }

  // Goes straight to the open and skips the window placement that ReopenOpenGLDevice does, so the
  // log holds a lone Resize and no Move. The last two arguments match the bit depth and the 32-bit
  // pixel format that Entry fills in.
  int Open(int width = 640, int height = 480) {
    return OpenOpenGLDevice(kRecordingGlLibrary, window, 0, width, height, 32, 2);
  }

  // An entry as the enumeration makes it, for the recording library.
  CRefPtr<COpenGLDeviceEntry> Entry(int fullScreen = 0, pal::DisplayHandle monitor = 0) {
    CRefPtr<COpenGLDeviceEntry> entry(new COpenGLDeviceEntry);
    entry->type = eDeviceOpenGL;
    entry->libraryName = kRecordingGlLibrary;
    entry->pixelFormat32 = 2;
    CDisplayMode* mode = new CDisplayMode;
    mode->width = 640;
    mode->height = 480;
    mode->bitDepth = 32;
    entry->AppendMode(mode);
    // The mode is held twice, by the entry's mode list and as the chosen mode, so it needs a
    // second reference beside the one it was created with. Without it, releasing the entry would
    // drop one reference too many.
    mode->AddRef();
    entry->chosenMode.Assign(mode);
    entry->fullScreen = fullScreen;
    entry->monitor = monitor;
    return entry;
  }

  RecordingMainWindow mainWindow;
  pal::Window* window = nullptr;
  vt_test::RecordingGl gl;
};

// The whole call list is compared, so an added, missing or reordered call fails here. The
// projection glOrtho(0, 640, 0, 480, 0, -1) puts y = 0 at the bottom and makes window depth equal
// to z: z maps to 2z - 1 in clip space and back to z, so 0.5 stays 0.5.
TEST_F(RecordedOpenGL, TheOpenSetsItsFixedStateOnceInOrder) {
  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(gl.Calls(),
            (Calls{"glEnable(0xb71)", "glDepthFunc(0x203)", "glShadeModel(0x1d01)", "glEnable(0xb57)",
                   "glMatrixMode(0x1701)", "glLoadIdentity()", "glOrtho(0, 640, 0, 480, 0, -1)",
                   "glMatrixMode(0x1700)", "glLoadIdentity()", "glEnable(0xbd0)", "glGetString(0x1f02)",
                   "glGetString(0x1f03)", "glEnableClientState(0x8076)", "glEnableClientState(0x8074)",
                   "glEnableClientState(0x8078)"}));
  EXPECT_EQ(mainWindow.log, Calls{"Resize(640, 480)"});
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(RendererOps.deviceOpen, 1);
  EXPECT_EQ(glWindow, window);
  EXPECT_EQ(glDeviceContext, window);
  EXPECT_EQ(pal::CurrentGlContext(), glRenderContext);
  EXPECT_EQ(glNextTextureName, 1u);
  EXPECT_EQ(glWrapTextures, 1);
  EXPECT_EQ(RendererOps.bumpLightLength, 0.95f);
  EXPECT_EQ(RendererOps.bumpHalfLength, 0.95f);
}

// For 1024 by 768 the centre is (512, 384), half of each side, while both projection scales are
// 512. The vertical scale follows the width and not the height of 384, which keeps the proportions
// square.
TEST_F(RecordedOpenGL, AWiderModeCentresItsProjection) {
  ASSERT_EQ(Open(1024, 768), 1);
  EXPECT_EQ(RendererOps.projScaleX, 512.0f);
  EXPECT_EQ(RendererOps.projScaleY, 512.0f);
  EXPECT_EQ(RendererOps.screenCentreX, 512.0f);
  EXPECT_EQ(RendererOps.screenCentreY, 384.0f);
  EXPECT_EQ(RendererOps.texCoordScale, 1.0f);
  // Index 6 is the place of glOrtho in the fixed sequence that the previous test pins down; a call
  // added earlier in the open shifts it.
  EXPECT_EQ(gl.Calls()[6], "glOrtho(0, 1024, 0, 768, 0, -1)");
}

TEST_F(RecordedOpenGL, TheTwoUsedExtensionsSetFogCoordinatesAndPerPixelLighting) {
  struct Case {
    const char* extensions;
    int fog, dot3;
  } cases[] = {
      {"", 0, 0}, {"GL_EXT_fog_coord", 1, 0}, {"GL_NV_register_combiners GL_EXT_secondary_color", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extensions);
    // The loop opens the device several times in one test, so globals left by the previous case
    // are reset first. Otherwise an extension flag set by one case could pass for a result of the
    // next.
    vt_test::ResetGraphicsGlobals();
    gl.extensions = c.extensions;
    gl.ClearCalls();
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(glFogCoordAvailable, c.fog);
    EXPECT_EQ(RendererOps.dot3Available, c.dot3);
    EXPECT_EQ(RendererOps.RenderSupportsVertexFog(), c.fog);
    Calls expected = {"glEnableClientState(0x8076)", "glEnableClientState(0x8074)",
                      "glEnableClientState(0x8078)"};
    // Fog coordinates add calls at two places: the fog source and mode go in before the client
    // arrays are enabled, and the fog coordinate array is enabled after the other three. The
    // per-pixel lighting case adds no call to the open.
    if (c.fog) {
      expected.insert(expected.begin(), {"glFogi(0x8450, 33873)", "glFogi(0xb65, 9729)"});
      expected.push_back("glEnableClientState(0x8457)");
    }
    Calls calls = gl.Calls();
    // Guards the iterator arithmetic below, as begin() + 12 on a shorter list would be undefined.
    // Twelve is the ten state calls plus the two glGetString calls.
    ASSERT_GE(calls.size(), 12u);
    EXPECT_EQ(Calls(calls.begin() + 12, calls.end()), expected);  // after the version and extension strings
    CloseOpenGLDevice(0);
  }
}

TEST_F(RecordedOpenGL, TheVersionStringChoosesTheTextureUpload) {
  struct Case {
    const char* version;
    // The major number sits in the upper 16 bits and the minor in the lower, so "4.5" gives
    // 0x40005 and versions compare as plain integers. Text without a "major.minor" pair, such as
    // "junk" or "2", counts as 1.1.
    int32_t parsed;
    bool textureObjects;
  } cases[] = {{"1.0 Vendor", 0x10000, false},
               {"1.1.0", 0x10001, true},
               {"4.5 (Compatibility Profile) Mesa 22.3.6", 0x40005, true},
               {"junk", 0x10001, true},
               {"2", 0x10001, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    gl.version = c.version;
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(glVersion, c.parsed);
    EXPECT_EQ(RendererOps.RenderCreateTexture == &OpenGLCreateTexture, c.textureObjects);
    // Texture objects came with OpenGL 1.1, so 1.0 gets an upload function of its own. Its destroy
    // slot differs as well but is still filled, so callers need no null check while the device is
    // open.
    EXPECT_EQ(RendererOps.RenderCreateTexture == &OpenGL10CreateTexture, !c.textureObjects);
    EXPECT_EQ(RendererOps.RenderDestroyTexture == &OpenGLDestroyTexture, c.textureObjects);
    EXPECT_NE(RendererOps.RenderDestroyTexture, nullptr);
    CloseOpenGLDevice(0);
  }
}

TEST_F(RecordedOpenGL, NoWrappingClampsToTheEdgeWhereTheLibraryCan) {
  // GL_CLAMP would blend the black border into a clamped picture's edge.
  struct Case {
    const char* version;
    const char* extensions;
    const char* mode;
  } cases[] = {{"1.1.0", "", "10496"},
               {"1.1.0", "GL_EXT_texture_edge_clamp", "33071"},
               {"1.1.0", "GL_SGIS_texture_edge_clamp", "33071"},
               {"1.2", "", "33071"},
               {"4.5 Mesa", "", "33071"}};
  // Either extension, or a version from 1.2 on, is enough for clamping to the edge; 1.1 with
  // neither falls back to GL_CLAMP. The cases cover both extension names because the open has to
  // recognise each one by itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + c.extensions);
    gl.version = c.version;
    gl.extensions = c.extensions;
    ASSERT_EQ(Open(), 1);
    gl.ClearCalls();
    RendererOps.RenderSetTextureWrap(0);
    // Checks the last call, which concerns one of the two texture directions. The list was cleared
    // after the open, so this call can come from nothing but the wrap setting.
    EXPECT_EQ(gl.Calls().back(), std::string("glTexParameteri(0xde1, 0x2803, ") + c.mode + ")");
    RendererOps.RenderSetTextureWrap(1);
    EXPECT_EQ(gl.Calls().back(), "glTexParameteri(0xde1, 0x2803, 10497)");
    CloseOpenGLDevice(0);
  }
}

TEST_F(RecordedOpenGL, TheOpenStoresItsSlotsAndTheCloseClearsThirteen) {
  // Slots the OpenGL back end does not store keep what an earlier back end left.
  FillEmpty(RendererOps.RenderSkinMesh);
  FillEmpty(RendererOps.RenderActivateDisplay);
  FillEmpty(RendererOps.RenderSetCursorPosition);
  auto skin = RendererOps.RenderSkinMesh;
  ASSERT_EQ(Open(), 1);
  // Three outcomes are told apart here: the skinning slot keeps its earlier pointer, the display
  // slot is non-null, and the cursor slot is set to null by the open although it was filled
  // before. Code that uses the cursor slot must test it.
  EXPECT_EQ(RendererOps.RenderSkinMesh, skin);
  EXPECT_NE(RendererOps.RenderActivateDisplay, nullptr);
  EXPECT_EQ(RendererOps.RenderSetCursorPosition, nullptr);
  EXPECT_NE(RendererOps.RenderSetSpecular, nullptr);
  EXPECT_NE(RendererOps.RenderReadBackBuffer, nullptr);
  EXPECT_EQ(RendererOps.RenderBeginFrame, &OpenGLBeginFrame);
  EXPECT_EQ(RendererOps.RenderTriangleRgbaFogAlt, &OpenGLTriangleRgbaFogAlt);
  EXPECT_EQ(RendererOps.RenderTransformMeshWorld, &OpenGLTransformMeshWorld);
  EXPECT_EQ(RendererOps.RenderTerrainDecalEx, &OpenGLTerrainDecalEx);
  EXPECT_EQ(RendererOps.RenderReserveVertices, &OpenGLReserveVertices);

  CloseOpenGLDevice(0);
  const CRendererSlots& s = RendererOps;
  // The slots have different function types, so they are cast to untyped pointers to share one
  // array. The values are read after the close; an array filled earlier would hold the old
  // pointers.
  const void* cleared[] = {reinterpret_cast<const void*>(s.RenderBeginFrame),
                           reinterpret_cast<const void*>(s.RenderEndFrame),
                           reinterpret_cast<const void*>(s.RenderMeshTriangles),
                           reinterpret_cast<const void*>(s.RenderSetTexture),
                           reinterpret_cast<const void*>(s.RenderBindTextureStates),
                           reinterpret_cast<const void*>(s.RenderCreateTexture),
                           reinterpret_cast<const void*>(s.RenderDestroyTexture),
                           reinterpret_cast<const void*>(s.RenderTriangle),
                           reinterpret_cast<const void*>(s.RenderBlendAdditive),
                           reinterpret_cast<const void*>(s.RenderBlendOff),
                           reinterpret_cast<const void*>(s.RenderBlendAlpha),
                           reinterpret_cast<const void*>(s.RenderQuad),
                           reinterpret_cast<const void*>(s.RenderQuadLit)};
  for (const void* slot : cleared) EXPECT_EQ(slot, nullptr);
  // Slots outside the thirteen still point at OpenGL functions after the close. A non-null slot is
  // therefore no sign of a usable device; deviceOpen is what tells.
  EXPECT_EQ(s.RenderEnableFog, &OpenGLEnableFog);
  EXPECT_EQ(s.RenderTriangleFog, &OpenGLTriangleFog);
  EXPECT_EQ(s.RenderFlushTriangles, &OpenGLFlushTriangles);
  EXPECT_EQ(RendererOps.deviceOpen, 0);
  EXPECT_EQ(glGetString, nullptr);
  EXPECT_EQ(mainWindow.log, Calls{"Resize(640, 480)"});  // no windowed style without the flag
}

TEST_F(RecordedOpenGL, ALibraryLackingACallTheDeviceMakesCannotBeOpened) {
  for (const char* name : {"glOrtho", "glClearColor", "glFinish", "glFogi", "glGetString", "glBlendFunc"}) {
    SCOPED_TRACE(name);
    // One name is withheld at a time, so the refusal is shown to hold for that call alone. The
    // empty call list shows that the check comes before the library is used, not at the first call
    // that fails.
    gl.missing = {name};
    gl.ClearCalls();
    mainWindow.log.clear();
    CRefPtr<COpenGLDeviceEntry> entry = Entry();
    EXPECT_EQ(ReopenOpenGLDevice(entry.GetHeldObject(), window), 0);
    EXPECT_EQ(gl.Calls(), Calls{});
    EXPECT_EQ(RendererOps.deviceOpen, 0);
    EXPECT_EQ(RendererOps.RenderBeginFrame, nullptr);
    EXPECT_EQ(glClear, nullptr);
    // The window is moved and set to windowed style even though the open fails, but it is not
    // resized to the mode.
    EXPECT_EQ(mainWindow.log, (Calls{"Move(0, 0)", "Windowed"}));
  }
}

TEST_F(RecordedOpenGL, AFailedMakeCurrentEndsTheAttemptAndReleasesWhatItObtained) {
  gl.windowSystem["wglCreateContext"] = Address(&CreateFake);
  gl.windowSystem["wglMakeCurrent"] = Address(&RefuseCurrent);
  gl.windowSystem["wglDeleteContext"] = Address(&DeleteFake);
  // Set by hand so that the zero expected afterwards proves the failed attempt cleared it, instead
  // of merely finding it clear.
  RendererOps.deviceOpen = 1;
  CRefPtr<COpenGLDeviceEntry> entry = Entry();
  EXPECT_EQ(ReopenOpenGLDevice(entry.GetHeldObject(), window), 0);
  EXPECT_EQ(RendererOps.deviceOpen, 0);
  // The refused context is released first and deleted second, and the delete gets the same pointer
  // the creation returned. Both globals are null afterwards, so a later close has no dead context
  // to delete again.
  EXPECT_EQ(g_windowCalls,
            (Calls{"wglMakeCurrent(context)", "wglMakeCurrent(none)", "wglDeleteContext(context)"}));
  EXPECT_EQ(glRenderContext, nullptr);
  EXPECT_EQ(glDeviceContext, nullptr);

  // A format the window does not have gets no context, so none is deleted.
  g_windowCalls.clear();
  entry->pixelFormat32 = 9;
  EXPECT_EQ(ReopenOpenGLDevice(entry.GetHeldObject(), window), 0);
  EXPECT_EQ(g_windowCalls, Calls{"wglMakeCurrent(none)"});
  // A depth of no class has no format at all.
  entry->chosenMode->bitDepth = 8;
  EXPECT_EQ(ReopenOpenGLDevice(entry.GetHeldObject(), window), 0);
}

TEST_F(RecordedOpenGL, FullScreenOnAMonitorSwitchesTheDisplayAndTheCloseGivesItBack) {
  pal::DisplayInfo first, second;
  first.handle = 1;
  first.name = "LEFT";
  second.handle = 2;
  second.name = "RIGHT";
  second.workArea = {1280, 24, 2560, 1024};
  FillMonitorList({first, second});
  // Full screen on the monitor with handle 2. The window goes to the origin first and then to the
  // corner of that monitor's work area, (1280, 24). No Resize is logged, since the display mode is
  // switched instead.
  CRefPtr<COpenGLDeviceEntry> entry = Entry(1, 2);
  ASSERT_EQ(ReopenOpenGLDevice(entry.GetHeldObject(), window), 1);
  EXPECT_EQ(mainWindow.log, (Calls{"Move(0, 0)", "Move(1280, 24)", "FullScreen"}));
  EXPECT_TRUE(window->DisplayModeSwitched());
  CloseOpenGLDevice(1);
  EXPECT_EQ(mainWindow.log.back(), "Windowed");
  EXPECT_FALSE(window->DisplayModeSwitched());
  EXPECT_EQ(DisplayModeObject, nullptr);

  // A monitor that is gone leaves the window at the origin.
  mainWindow.log.clear();
  // Handle 9 is not in the list, so the second Move is missing. This entry is windowed, which is
  // why Resize replaces FullScreen in the log.
  CRefPtr<COpenGLDeviceEntry> lost = Entry(0, 9);
  ASSERT_EQ(ReopenOpenGLDevice(lost.GetHeldObject(), window), 1);
  EXPECT_EQ(mainWindow.log, (Calls{"Move(0, 0)", "Resize(640, 480)"}));
}

TEST_F(RecordedOpenGL, TheFrameClearsOnlyWhenAskedAndResetsTheDepthRange) {
  ASSERT_EQ(Open(), 1);
  OpenGLSetDepthRange(0.25f, 0.75f);
  // The range is kept as an offset and a scale: near 0.25 and far 0.75 give 0.25 and 0.75 - 0.25 =
  // 0.5, so depth 0 lands on 0.25 and depth 1 on 0.75. Beginning a frame puts back 0 and 1, so a
  // range has to be set again in each frame that needs it.
  EXPECT_EQ(glDepthOffset, 0.25f);
  EXPECT_EQ(glDepthScale, 0.5f);
  EXPECT_EQ(RendererOps.depthFar, 0.75f);
  gl.ClearCalls();
  const float colour[4] = {0.5f, 0.25f, 1.0f, 0.0f};
  EXPECT_EQ(OpenGLBeginFrame(colour, 0), 1);
  EXPECT_EQ(gl.Calls(), (Calls{"glClearColor(0.5, 0.25, 1, 0)", "glClearDepth(1)", "glShadeModel(0x1d01)",
                               "glEnable(0xde1)", "glEnable(0xb57)"}));
  EXPECT_EQ(glDepthOffset, 0.0f);
  EXPECT_EQ(glDepthScale, 1.0f);
  EXPECT_EQ(RendererOps.depthNear, 0.0f);
  EXPECT_EQ(RendererOps.depthFar, 1.0f);
  gl.ClearCalls();
  EXPECT_EQ(OpenGLBeginFrame(colour, 1), 1);
  // The clear comes third because glClear uses the colour and depth values current at that moment;
  // issued earlier, it would clear to the previous frame's values.
  EXPECT_EQ(gl.Calls()[2], "glClear(0x4100)");

  gl.ClearCalls();
  EXPECT_EQ(OpenGLEndFrame(0), 1);
  EXPECT_EQ(gl.Calls(), Calls{"glFinish()"});
  EXPECT_EQ(OpenGLEndFrame(1), 1);
}

TEST_F(RecordedOpenGL, AFailedSwapIsTheEndOfFramesResult) {
  // The swap is the step that can fail here. EndFrame(1) passes that failure on, while EndFrame(0)
  // does not swap and still returns 1.
  gl.windowSystem["wglSwapBuffers"] = Address(&FailSwap);
  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(OpenGLEndFrame(1), 0);
  EXPECT_EQ(OpenGLEndFrame(0), 1);
}

// The combiner calls as the recorder writes them.
std::string In(GLenum stage, GLenum portion, GLenum variable, GLenum input, GLenum mapping) {
  // The portion appears twice, as the part of the combiner being set and as the component read
  // from the input. RGB inputs thus read colour and alpha inputs read alpha; a set-up that mixes
  // the two cannot be written with this helper.
  return "glCombinerInputNV(" + X(stage) + ", " + X(portion) + ", " + X(variable) + ", " + X(input) + ", " +
         X(mapping) + ", " + X(portion) + ")";
}
std::string Out(GLenum stage, GLenum portion, GLenum ab, GLenum cd, GLenum sum, bool dot, bool mux) {
  // The two fixed 0x0 fields after the outputs are scale and bias, and the one between the flags
  // is the dot product of the CD pair. None of the four set-ups uses them.
  return "glCombinerOutputNV(" + X(stage) + ", " + X(portion) + ", " + X(ab) + ", " + X(cd) + ", " + X(sum) +
         ", 0x0, 0x0, " + (dot ? "0x1" : "0x0") + ", 0x0, " + (mux ? "0x1" : "0x0") + ")";
}
std::string Fin(GLenum variable, GLenum input, GLenum mapping, GLenum usage) {
  // The final combiner is a single stage, so there is no stage argument. The usage is passed
  // separately because G supplies the fragment's alpha while the other inputs here supply colour.
  return "glFinalCombinerInputNV(" + X(variable) + ", " + X(input) + ", " + X(mapping) + ", " + X(usage) +
         ")";
}
// Two recorded calls joined by a line break, so that they fit one element of a list; Lines splits
// them again.
std::string Start(int combiners) {
  return "glEnable(0x8522)\nglCombinerParameteriNV(0x854e, " + std::to_string(combiners) + ")";
}

// Splits every part at its line breaks and keeps the order. For "a\nb" the break is found at 1,
// "a" is stored, the search resumes at 2 and "b" is stored after the loop. A part without a break
// is stored whole.
Calls Lines(std::initializer_list<std::string> parts) {
  Calls lines;
  for (const std::string& part : parts) {
    size_t from = 0;
    for (size_t at; (at = part.find('\n', from)) != std::string::npos; from = at + 1)
      lines.push_back(part.substr(from, at - from));
    lines.push_back(part.substr(from));
  }
  return lines;
}

TEST_F(RecordedOpenGL, TheFourCombinerSetUpsIssueExactlyTheirSettings) {
  ASSERT_EQ(Open(), 1);
  gl.RecordExtensions();
  // The ambient channels differ so that a swapped one shows up. In the diffuse set-up the second
  // stage adds bump × sun to ambient × 1: a bump of 0.5 gives 0.5 × 0.5 + 0.25 = 0.5 in red and
  // 1.0 in blue. A negative bump is clamped to 0 and leaves the ambient light.
  RendererOps.ambientColour[0] = 0.25f;
  RendererOps.ambientColour[1] = 0.5f;
  RendererOps.ambientColour[2] = 0.75f;
  RendererOps.sunColour[0] = RendererOps.sunColour[1] = RendererOps.sunColour[2] = 0.5f;
  // The fog pass writes this colour with the vertex alpha, and its blend weighs the new colour by
  // 1 - alpha and the frame by alpha. An alpha of 1 therefore means no fog, and 0.75 mixes in a
  // quarter of the fog colour.
  glFogColour[0] = 1;
  glFogColour[1] = 0.5f;
  glFogColour[2] = 0;
  const GLenum c0 = GL_COMBINER0_NV, c1 = GL_COMBINER1_NV, rgb = GL_RGB, alpha = GL_ALPHA;
  const GLenum a = GL_VARIABLE_A_NV, b = GL_VARIABLE_B_NV, c = GL_VARIABLE_C_NV, d = GL_VARIABLE_D_NV;
  // E and F exist for their product in the final combiner. The specular set-up uses it to sharpen
  // the highlight: with the squared dot product chosen, 0.9 becomes 0.81 in spare1, about 0.656 as
  // E × F and about 0.43 once that is multiplied by itself.
  const GLenum e = GL_VARIABLE_E_NV, f = GL_VARIABLE_F_NV, g = GL_VARIABLE_G_NV;
  // Inverting GL_ZERO yields a constant 1, which is how the set-ups pass a value through a
  // multiplication unchanged. The expand mapping turns a stored 0 to 1 into -1 to 1, so normals
  // and light directions packed as colours regain their sign.
  const GLenum id = GL_UNSIGNED_IDENTITY_NV, inv = GL_UNSIGNED_INVERT_NV, expand = GL_EXPAND_NORMAL_NV;
  const GLenum spare0 = GL_SPARE0_NV, spare1 = GL_SPARE1_NV, discard = GL_DISCARD_NV;
  struct Case {
    const char* name;
    // The set-ups take no arguments and read the light and fog globals filled above, so those must
    // be assigned before the loop runs.
    void (*setUp)();
    Calls expected;
  } cases[] = {
      {"bump diffuse", SetupBumpDiffuseCombiners,
       Lines({Start(2), "glCombinerParameterfvNV(0x852b, {0.25,0.5,0.75,0.65})",
              "glCombinerParameterfvNV(0x852a, {0.5,0.5,0.5,1})", In(c0, rgb, a, GL_TEXTURE0_ARB, expand),
              In(c0, rgb, b, GL_PRIMARY_COLOR_NV, expand),
              Out(c0, rgb, spare0, discard, discard, true, false), In(c1, rgb, a, spare0, id),
              In(c1, rgb, b, GL_CONSTANT_COLOR0_NV, id), In(c1, rgb, c, GL_CONSTANT_COLOR1_NV, id),
              In(c1, rgb, d, GL_ZERO, inv), Out(c1, rgb, discard, discard, spare1, false, false),
              Fin(a, GL_ZERO, inv, rgb), Fin(b, spare1, id, rgb), Fin(c, GL_ZERO, id, rgb),
              Fin(d, GL_ZERO, id, rgb), Fin(g, GL_CONSTANT_COLOR1_NV, id, alpha), "glDisable(0xbe2)"})},
      {"base texture", SetupBaseTextureCombiners,
       Lines({Start(1), In(c0, rgb, a, GL_TEXTURE0_ARB, id), In(c0, rgb, b, GL_ZERO, inv),
              Out(c0, rgb, spare0, discard, discard, false, false), Fin(a, spare0, id, rgb),
              Fin(b, GL_ZERO, inv, rgb), Fin(c, GL_ZERO, id, rgb), Fin(d, GL_ZERO, id, rgb),
              Fin(g, spare0, id, alpha), "glEnable(0xbe2)", "glBlendFunc(0x306, 0x0)"})},
      {"specular", SetupSpecularCombiners,
       Lines({Start(2), In(c0, rgb, a, GL_TEXTURE0_ARB, expand),
              In(c0, rgb, b, GL_SECONDARY_COLOR_NV, expand),
              Out(c0, rgb, spare0, discard, discard, true, false), In(c1, rgb, a, GL_ZERO, id),
              In(c1, rgb, b, GL_ZERO, id), In(c1, rgb, c, spare0, id),
              In(c1, rgb, d, spare0, GL_SIGNED_IDENTITY_NV),
              Out(c1, rgb, discard, discard, spare1, false, true), Fin(a, GL_E_TIMES_F_NV, id, rgb),
              Fin(b, GL_E_TIMES_F_NV, id, rgb), Fin(c, GL_ZERO, id, rgb), Fin(d, GL_ZERO, id, rgb),
              Fin(e, spare1, id, rgb), Fin(f, spare1, id, rgb), "glEnable(0xbe2)", "glBlendFunc(0x1, 0x1)"})},
      {"fog", SetupFogCombiners,
       Lines({Start(1), "glCombinerParameterfvNV(0x852a, {1,0.5,0,1})",
              In(c0, rgb, a, GL_CONSTANT_COLOR0_NV, id), In(c0, rgb, b, GL_ZERO, inv),
              Out(c0, rgb, spare0, discard, discard, false, false), In(c0, alpha, a, GL_PRIMARY_COLOR_NV, id),
              In(c0, alpha, b, GL_ZERO, inv), Out(c0, alpha, spare0, discard, discard, false, false),
              Fin(a, spare0, id, rgb), Fin(b, GL_ZERO, inv, rgb), Fin(c, GL_ZERO, id, rgb),
              Fin(d, GL_ZERO, id, rgb), Fin(e, GL_ZERO, id, rgb), Fin(f, GL_ZERO, id, rgb),
              Fin(g, spare0, id, alpha), "glEnable(0xbe2)", "glBlendFunc(0x303, 0x302)"})},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    gl.ClearCalls();
    test.setUp();
    EXPECT_EQ(gl.Calls(), test.expected);
  }
}

TEST_F(RecordedOpenGL, PixelFormatsAreSortedIntoClassesAndKinds) {
  const uint32_t opengl = PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW;
  g_formats = {
      Format(opengl, 16, 16),                                                 // 1: class 16
      Format(opengl, 15, 24),                                                 // 2: class 16, replaces 1
      Format(opengl, 32, 15),                                                 // 3: depth too small
      Format(opengl & ~PFD_DOUBLEBUFFER, 32, 24),                             // 4: single-buffered
      Format(opengl | PFD_NEED_SYSTEM_PALETTE, 32, 24),                       // 5: needs the system palette
      Format(opengl, 32, 24, PFD_TYPE_COLORINDEX),                            // 6: not RGBA
      Format(opengl, 32, 24),                                                 // 7: class 32
      Format(opengl | PFD_GENERIC_FORMAT, 24, 16),                            // 8: software, class 24
      Format(opengl | PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED, 24, 32),  // 9: hardware, class 24
      Format(PFD_DOUBLEBUFFER, 32, 24),                                       // 10: no OpenGL
      Format(opengl, 8, 16),                                                  // 11: no class
  };
  // The list positions, counted from 1, are the format numbers expected in the entries below.
  // Moving a line in the list changes those numbers.
  gl.windowSystem["wglDescribePixelFormat"] = Address(&DescribeListed);
  // Lets software formats in: format 8 is the sole one of that kind that passes, and without this
  // setting the second entry would not exist.
  UserKey("Graphics\\Enumeration").SetDword("Software", 1);
  EnumerateOpenGLPixelFormats(window, kRecordingGlLibrary);
  ASSERT_EQ(DeviceList.GetSize(), 2);
  auto* hardware = dynamic_cast<COpenGLDeviceEntry*>(DeviceList[0]);
  auto* software = dynamic_cast<COpenGLDeviceEntry*>(DeviceList[1]);
  ASSERT_TRUE(hardware && software);
  EXPECT_STREQ(hardware->name.c_str(), "OpenGL Hardware");
  EXPECT_EQ((std::vector<int>{hardware->pixelFormat16, hardware->pixelFormat24, hardware->pixelFormat32}),
            (std::vector<int>{2, 9, 7}));
  // Four modes for each colour class with a format: three classes make 12 here, and the software
  // entry's single class makes 4. A format number of 0 marks a class that has none.
  EXPECT_EQ(hardware->GetModeCount(), 12);
  EXPECT_EQ(hardware->chosenMode->bitDepth, 32);
  EXPECT_STREQ(hardware->libraryName.c_str(), kRecordingGlLibrary);
  EXPECT_STREQ(software->name.c_str(), "OpenGL Software");
  EXPECT_EQ((std::vector<int>{software->pixelFormat16, software->pixelFormat24, software->pixelFormat32}),
            (std::vector<int>{0, 8, 0}));
  EXPECT_EQ(software->GetModeCount(), 4);
  EXPECT_EQ(software->chosenMode->bitDepth, 24);
  EXPECT_EQ(software->chosenMode->width, 640);
  EXPECT_EQ(glBegin, nullptr);  // unbound after the scan

  // Without the switch no software entry; a library without formats gives none at all.
  vt_test::ResetGraphicsGlobals();
  UserKey("Graphics\\Enumeration").SetDword("Software", 0);
  EnumerateOpenGLPixelFormats(window, kRecordingGlLibrary);
  EXPECT_EQ(DeviceList.GetSize(), 1);
  g_formats.clear();
  vt_test::ResetGraphicsGlobals();
  EnumerateOpenGLPixelFormats(window, kRecordingGlLibrary);
  EXPECT_EQ(DeviceList.GetSize(), 0);
}

TEST_F(RecordedOpenGL, EachOfSeveralMonitorsGetsItsOwnEntries) {
  // The draw-to-window flag is left out, and both formats are still accepted; OpenGL support and
  // double buffering suffice.
  g_formats = {Format(PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, 16, 16),
               Format(PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, 32, 24)};
  gl.windowSystem["wglDescribePixelFormat"] = Address(&DescribeListed);
  pal::DisplayInfo left, right;
  left.handle = 1;
  left.name = "LEFT";
  left.workArea = {0, 0, 1280, 1000};
  right.handle = 2;
  right.name = "RIGHT";
  right.workArea = {1280, 0, 2560, 1000};
  FillMonitorList({left, right});
  EnumerateOpenGLPixelFormats(window, kRecordingGlLibrary);
  ASSERT_EQ(DeviceList.GetSize(), 2);
  EXPECT_STREQ(DeviceList[0]->name.c_str(), "LEFT OpenGL Hardware");
  EXPECT_EQ(DeviceList[0]->monitor, 1u);
  EXPECT_STREQ(DeviceList[1]->name.c_str(), "RIGHT OpenGL Hardware");
  EXPECT_EQ(DeviceList[1]->monitor, 2u);
  EXPECT_EQ(DeviceList[1]->GetModeCount(), 8);
  // Two moves for each monitor: back to the origin, then to the corner of its work area. The left
  // monitor's corner is the origin itself, so its pair looks like a repeat.
  EXPECT_EQ(mainWindow.log, (Calls{"Move(0, 0)", "Move(0, 0)", "Move(0, 0)", "Move(1280, 0)"}));

  // A library that cannot be bound ends the scan at the first monitor.
  vt_test::ResetGraphicsGlobals();
  FillMonitorList({left, right});
  mainWindow.log.clear();
  EnumerateOpenGLPixelFormats(window, "libvantorra-absent-gl.so.1");
  EXPECT_EQ(DeviceList.GetSize(), 0);
  EXPECT_EQ(mainWindow.log, (Calls{"Move(0, 0)", "Move(0, 0)"}));
}

TEST_F(RecordedOpenGL, AHolderLeavesItsListInOrderAndFreesItsData) {
  CGLVertexBufferHolder* holders[3];
  for (CGLVertexBufferHolder*& holder : holders) {
    holder = new CGLVertexBufferHolder;
    EXPECT_EQ(holder->data, nullptr);
    EXPECT_EQ(holder->count, 0);
    // The holder takes over this memory and releases it when it goes, so the block comes from
    // calloc and is not freed by the test.
    holder->data = static_cast<GLVertex*>(calloc(16, sizeof(GLVertex)));
    holder->count = 16;
    glVertexBuffers.Add(holder);
  }
  // The list keeps plain pointers without a reference of its own: this one Release ends the
  // holder, which takes itself out of the list. The neighbours close up in order, leaving the
  // first and third.
  holders[1]->Release();
  ASSERT_EQ(glVertexBuffers.GetSize(), 2);
  EXPECT_EQ(glVertexBuffers[0], holders[0]);
  EXPECT_EQ(glVertexBuffers[1], holders[2]);
  holders[0]->Release();
  holders[2]->Release();
  EXPECT_EQ(glVertexBuffers.GetSize(), 0);

  auto* indices = new CGLIndexBufferHolder;
  indices->data = static_cast<uint16_t*>(calloc(96, sizeof(uint16_t)));
  glIndexBuffers.Add(indices);
  indices->Release();
  EXPECT_EQ(glIndexBuffers.GetSize(), 0);
}

TEST_F(RecordedOpenGL, ReservingSizesOrFreesEachVertexArray) {
  OpenGLReserveVertices(100, 300);
  EXPECT_EQ(glVertices.GetSize(), 100);
  EXPECT_EQ(glDeferredVertices.GetSize(), 300);
  // The sign decides for each array separately: a positive count sizes it, zero frees it and a
  // negative count leaves it alone. Here the vertices stay at 100 while the deferred ones lose
  // their storage.
  OpenGLReserveVertices(-1, 0);
  EXPECT_EQ(glVertices.GetSize(), 100);
  EXPECT_EQ(glDeferredVertices.GetCapacity(), 0);
  OpenGLReserveVertices(0, -5);
  EXPECT_EQ(glVertices.GetCapacity(), 0);
  EXPECT_EQ(glDeferredVertices.GetSize(), 0);
}

TEST_F(RecordedOpenGL, TheBackEndOpensOnlyItsOwnEntries) {
  InstallOpenGLBackEnd();
  CGraphicsBackEnd* backEnd = GetGraphicsBackEnd(eDeviceOpenGL);
  ASSERT_NE(backEnd, nullptr);
  CRefPtr<CDeviceEntry> foreign(new CDeviceEntry);
  // The type field claims OpenGL but the object is the plain base class, so the refusal shows that
  // the back end goes by the object's real class and not by the field.
  foreign->type = eDeviceOpenGL;
  EXPECT_EQ(backEnd->OpenDevice(foreign.GetHeldObject(), window), 0);
  CRefPtr<COpenGLDeviceEntry> own = Entry();
  EXPECT_EQ(backEnd->OpenDevice(own.GetHeldObject(), window), 1);
  EXPECT_EQ(backEnd->CloseDevice(1), 1);
  EXPECT_EQ(RendererOps.deviceOpen, 0);
  // The registration is global and would outlast this test, so it is taken back here.
  SetGraphicsBackEnd(eDeviceOpenGL, nullptr);
}

}  // namespace
