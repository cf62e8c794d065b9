// The OpenGL device on the system's OpenGL (Mesa) and the program's main window: the entries and
// their modes, the settings they write, an open that clears and reads a pixel back, the close,
// the graphics device open through the back end, and "OpenGL.ShowInfo". The same tests run under
// SDL's offscreen driver and, as OpenGLDeviceX11, on a private Xvfb.
#include "graphics/opengl/gl_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "core/console.h"
#include "core/debug_screen.h"
#include "graphics/back_end.h"
#include "graphics/backends/display_mode.h"
#include "graphics/device_open.h"
#include "graphics/gl_binding.h"
#include "graphics/opengl/gl_back_end.h"
#include "graphics/opengl/gl_drawing.h"
#include "graphics/renderer_ops.h"
#include "platform/window.h"
#include "tests/support/graphics_fixture.h"
#include "tests/support/xvfb.h"

namespace {

// A plain copy of the three compared fields of a mode. The defaulted comparison is what lets a
// whole vector of modes be checked with one EXPECT_EQ, order included.
struct ModeText {
  int width, height, bitDepth;
  bool operator==(const ModeText&) const = default;
};

// Walks the entry's mode list from its first holder through each next holder until one is empty,
// so an entry without modes gives an empty vector. It also expects a refresh rate of 0 from each
// mode on the way, since ModeText does not carry that field.
std::vector<ModeText> ModesOf(const CDeviceEntry* entry) {
  std::vector<ModeText> modes;
  for (CDisplayMode* m = entry->modes.GetHeldObject(); m; m = m->next.GetHeldObject()) {
    EXPECT_EQ(m->refreshRate, 0);
    modes.push_back({m->width, m->height, m->bitDepth});
  }
  return modes;
}

// Gives null when the entry is of another type. The index is not checked here, so the list must
// already hold that entry.
COpenGLDeviceEntry* OpenGLEntry(int index) { return dynamic_cast<COpenGLDeviceEntry*>(DeviceList[index]); }

// The colour of the bottom-left pixel, as bytes red, green, blue.
std::vector<int> BottomLeftPixel() {
  // glReadPixels counts rows from the bottom, so (0, 0) is the lower left corner. A context must
  // be current, as the gl names are pointers that are null while no library is loaded. The zeroes
  // make a read that writes nothing come back as black.
  uint8_t rgba[4] = {};
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

class OpenGLDevice : public vt_test::GraphicsFixture {
 protected:
  // The window class is registered before the window is created from it. A failed assertion here
  // skips the test body but still runs TearDown, which therefore has to cope with no window and no
  // open device.
  void SetUp() override {
    GraphicsFixture::SetUp();
    RegisterMainWindowClass();
    window = CreateMainWindow(640, 480);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->CanCarryGl());
  }
  void TearDown() override {
    // The device goes before the window that its context draws to. This also runs after tests that
    // never opened a device or have closed it themselves, so a repeated close has to do nothing.
    CloseOpenGLDevice(1);
    // Takes out the back end that one of the tests installs, so that it does not reach the next
    // test.
    SetGraphicsBackEnd(eDeviceOpenGL, nullptr);
    DestroyMainWindow();
    GraphicsFixture::TearDown();
  }

  // Shared by the offscreen and the X11 listing tests, which must find the same entry. Its ASSERT
  // lines leave only this helper, not the calling test, so nothing that depends on them should
  // follow a call.
  void CheckHardwareEntry() {
    ASSERT_EQ(DeviceList.GetSize(), 1);
    COpenGLDeviceEntry* entry = OpenGLEntry(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name.c_str(), "OpenGL Hardware");
    EXPECT_EQ(entry->type, eDeviceOpenGL);
    EXPECT_STREQ(entry->libraryName.c_str(), "opengl32.dll");
    EXPECT_EQ(entry->monitor, 0u);
    // The two formats: 16-bit and 32-bit colour.
    EXPECT_EQ(entry->pixelFormat16, 1);
    EXPECT_EQ(entry->pixelFormat24, 0);
    EXPECT_EQ(entry->pixelFormat32, 2);
    // Depth is the outer loop: the four sizes in 16 bits come first, then the same four in 32
    // bits. The comparison goes element by element, so a list with the right modes in another
    // order fails too.
    std::vector<ModeText> expected;
    for (int depth : {16, 32}) {
      for (ModeText size : {ModeText{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}})
        expected.push_back({size.width, size.height, depth});
    }
    EXPECT_EQ(ModesOf(entry), expected);
    ASSERT_TRUE(entry->chosenMode);
    // The mode chosen by default is the fifth of the eight: the smallest size, but in the deeper
    // colour. The open tests rely on it for their pixel format.
    EXPECT_EQ((ModeText{entry->chosenMode->width, entry->chosenMode->height, entry->chosenMode->bitDepth}),
              (ModeText{640, 480, 32}));
  }

  pal::Window* window = nullptr;
};

TEST_F(OpenGLDevice, MesaIsListedAsOneHardwareEntryWithEightModesAndTheSwitchesAreWritten) {
  EnumerateOpenGLDevices(window);
  CheckHardwareEntry();
  pal::RegKey user = UserKey("Graphics\\Enumeration");
  // Starts at a number no switch is expected to have. The expected values then alternate 1, 0, 1,
  // so a query that reports success without writing the value is caught at each step.
  uint32_t value = 99;
  EXPECT_TRUE(user.QueryDword("OpenGL", &value));
  EXPECT_EQ(value, 1u);
  EXPECT_TRUE(user.QueryDword("Software", &value));
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(user.QueryDword("Hardware", &value));
  EXPECT_EQ(value, 1u);
  // The scan leaves nothing of OpenGL loaded.
  EXPECT_EQ(glBegin, nullptr);
}

TEST_F(OpenGLDevice, TheSwitchesLeaveOutEntries) {
  // Each row sets one switch, in the user's or the machine's settings, and gives the number of
  // entries a scan must then list. A 0 for "OpenGL" in either place empties the list, while a 1
  // for "Software" still gives the one hardware entry.
  struct Case {
    const char* value;
    bool machine;  // set in the shipped settings rather than the user's
    uint32_t setting;
    int entries;
  } cases[] = {{"OpenGL", false, 0, 0},
               {"OpenGL", true, 0, 0},
               {"Hardware", false, 0, 0},
               {"Software", false, 1, 1},
               {"OpenGL", false, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + (c.machine ? " machine " : " user ") + std::to_string(c.setting));
    vt_test::ResetGraphicsGlobals();
    // The scan writes its switches into the user's settings. Such a value from an earlier scan is
    // removed first, so that in a machine row the machine's setting is the only one of that name.
    UserKey("Graphics\\Enumeration").DeleteValue(c.value);
    (c.machine ? MachineKey("Graphics\\Enumeration") : UserKey("Graphics\\Enumeration"))
        .SetDword(c.value, c.setting);
    EnumerateOpenGLDevices(window);
    EXPECT_EQ(DeviceList.GetSize(), c.entries);
    // Mesa has no generic formats, so "Software" adds no entry.
    if (c.entries == 1) EXPECT_STREQ(DeviceList[0]->name.c_str(), "OpenGL Hardware");
    // Both places are cleared, as the scan can leave a user value even where the row set the
    // machine's.
    UserKey("Graphics\\Enumeration").DeleteValue(c.value);
    MachineKey("Graphics\\Enumeration").DeleteValue(c.value);
  }
}

// Follows one device through its whole life: open in the entry's chosen mode, the state the open
// leaves, one cleared frame, and what the close takes away.
TEST_F(OpenGLDevice, OpensIn640x480ClearsReadsBackAndCloses) {
  EnumerateOpenGLDevices(window);
  ASSERT_EQ(DeviceList.GetSize(), 1);
  ASSERT_EQ(ReopenOpenGLDevice(OpenGLEntry(0), window), 1);
  EXPECT_EQ(RendererOps.deviceOpen, 1);
  int w = 0, h = 0;
  window->ClientSize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  // The chosen mode has 32 bits, so the window gets the entry's pixelFormat32, which is 2.
  EXPECT_EQ(pal::GetGlPixelFormat(window), 2);
  // Both scales are half the width, 640 / 2 = 320, so a unit is equally long in both directions.
  // The height enters only the centre, 480 / 2 = 240.
  EXPECT_EQ(RendererOps.projScaleX, 320.0f);
  EXPECT_EQ(RendererOps.projScaleY, 320.0f);
  EXPECT_EQ(RendererOps.screenCentreX, 320.0f);
  EXPECT_EQ(RendererOps.screenCentreY, 240.0f);
  EXPECT_EQ(RendererOps.screenYDown, 0);
  EXPECT_EQ(RendererOps.colourScale, 1.0f);
  EXPECT_EQ(RendererOps.gammaAvailable, 0);
  EXPECT_GE(glVersion, 0x10001);
  EXPECT_EQ(RendererOps.RenderCreateTexture, &OpenGLCreateTexture);
  // Mesa has fog coordinates but no register combiners.
  EXPECT_EQ(glFogCoordAvailable, 1);
  EXPECT_EQ(RendererOps.RenderSupportsVertexFog(), 1);
  EXPECT_EQ(RendererOps.dot3Available, 0);

  const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  ASSERT_EQ(RendererOps.RenderBeginFrame(colour, 1), 1);
  // Read before the frame ends, while the cleared buffer is still the one being drawn to.
  std::vector<int> pixel = BottomLeftPixel();
  ASSERT_EQ(pixel.size(), 3u);
  // 0.25 * 255 is 63.75, 0.5 * 255 is 127.5 and 0.75 * 255 is 191.25. The tolerance of 1 leaves
  // the rounding to the driver.
  EXPECT_NEAR(pixel[0], 64, 1);
  EXPECT_NEAR(pixel[1], 128, 1);
  EXPECT_NEAR(pixel[2], 191, 1);
  EXPECT_EQ(RendererOps.RenderEndFrame(1), 1);

  CloseOpenGLDevice(1);
  EXPECT_EQ(RendererOps.deviceOpen, 0);
  EXPECT_EQ(RendererOps.RenderBeginFrame, nullptr);
  EXPECT_EQ(RendererOps.RenderQuadLit, nullptr);
  // Not every operation is emptied by the close: the fog switch stays callable without a device,
  // while the frame and quad operations become null.
  EXPECT_EQ(RendererOps.RenderEnableFog, &OpenGLEnableFog);
  EXPECT_EQ(glRenderContext, nullptr);
  EXPECT_EQ(pal::CurrentGlContext(), nullptr);
  EXPECT_EQ(glClear, nullptr);
  EXPECT_TRUE(window->IsCaptioned());
}

TEST_F(OpenGLDevice, AMissingLibraryFailsTheOpenCleanly) {
  EnumerateOpenGLDevices(window);
  ASSERT_EQ(DeviceList.GetSize(), 1);
  COpenGLDeviceEntry* entry = OpenGLEntry(0);
  // Only the library name changes, so the open fails at loading, before there is a context. The
  // checks below expect no operation and no context to be left behind.
  entry->libraryName = "libvantorra-absent-gl.so.1";
  EXPECT_EQ(ReopenOpenGLDevice(entry, window), 0);
  EXPECT_EQ(RendererOps.deviceOpen, 0);
  EXPECT_EQ(RendererOps.RenderBeginFrame, nullptr);
  EXPECT_EQ(glRenderContext, nullptr);
  // The same failure through the direct open, which takes the library, the mode and the pixel
  // format itself instead of reading them from an entry.
  EXPECT_EQ(OpenOpenGLDevice("libvantorra-absent-gl.so.1", window, 0, 640, 480, 32, 2), 0);
  // The system's library still opens afterwards.
  entry->libraryName = "opengl32.dll";
  EXPECT_EQ(ReopenOpenGLDevice(entry, window), 1);
}

// Runs the whole path from stored settings to an open device. The back end must be installed and
// the settings written before the scan, because the scan and ReadGraphicsSettings choose by them.
TEST_F(OpenGLDevice, TheGraphicsDeviceOpenOpensTheConfiguredEntry) {
  InstallOpenGLBackEnd();
  pal::RegKey defaults = UserKey("Graphics\\Default");
  defaults.SetString("Renderer", "OpenGL Hardware");
  defaults.SetDword("Width", 640);
  defaults.SetDword("Height", 480);
  // 16 bits differs from the entry's default of 32, so pixel format 1 further down shows that the
  // stored depth was used and not the default.
  defaults.SetDword("BitDepth", 16);
  defaults.SetDword("RefreshRate", 0);
  defaults.SetDword("RendererType", eDeviceOpenGL);
  ASSERT_EQ(EnumerateConfiguredDevices(window), eDeviceOpenGL);
  int index = ReadGraphicsSettings();
  ASSERT_EQ(index, 0);
  ASSERT_EQ(OpenGraphicsDevice(index, window), 1);
  EXPECT_EQ(RendererOps.deviceType, eDeviceOpenGL);
  EXPECT_EQ(pal::GetGlPixelFormat(window), 1);
  EXPECT_EQ(glVertices.GetSize(), kDeferredTriangleEntries);
  EXPECT_EQ(glDeferredVertices.GetSize(), kDeferredCorners);
  EXPECT_EQ(RendererOps.RenderTransformMesh, &OpenGLTransformMeshWorld);
  const float black[4] = {0, 0, 0, 1};
  EXPECT_EQ(RendererOps.RenderBeginFrame(black, 1), 1);
  EXPECT_EQ(CloseGraphicsDevice(1), 1);
  EXPECT_EQ(RendererOps.deviceOpen, 0);
}

TEST_F(OpenGLDevice, ShowInfoPrintsTheContextsStringsOnRows15To18) {
  CreateConsole();
  GetConsole()->SetOutput([](const char16_t*) {}, nullptr);  // a command with output answers 1
  EXPECT_EQ(RegisterOpenGLConsoleEntries(), 1);
  // A second registration answers 0, since the entries are already there.
  EXPECT_EQ(RegisterOpenGLConsoleEntries(), 0);
  ClearDebugScreen();
  // The command succeeds without a device too and simply prints nothing, which the empty cell at
  // the start of row 15 shows.
  ASSERT_EQ(GetConsole()->Execute("OpenGL.ShowInfo"), 1);
  EXPECT_EQ(GetDebugCell(0, 15), 0) << "nothing while no device is open";

  EnumerateOpenGLDevices(window);
  ASSERT_EQ(ReopenOpenGLDevice(OpenGLEntry(0), window), 1);
  ASSERT_EQ(GetConsole()->Execute("OpenGL.ShowInfo"), 1);
  // Collects a row up to its first zero cell or the last column. A line break is stored as a
  // character of its own, which is why the expected texts end in one.
  auto row = [](int r) {
    std::string text;
    for (int c = 0; c < kDebugColumns && GetDebugCell(c, r) != 0; ++c)
      text += static_cast<char>(GetDebugCell(c, r));
    return text;
  };
  // glGetString needs the current context, and a null result could not be made into a string, so
  // this may be called only while the device is open.
  auto text = [](GLenum name) { return std::string(reinterpret_cast<const char*>(glGetString(name))); };
  EXPECT_EQ(row(15), "Vendor    ='" + text(GL_VENDOR) + "'\n");
  EXPECT_EQ(row(16), "Renderer  ='" + text(GL_RENDERER) + "'\n");
  EXPECT_EQ(row(17), "Version   ='" + text(GL_VERSION) + "'\n");
  // The long extension string runs on over the rows below.
  EXPECT_EQ(row(18), ("Extensions='" + text(GL_EXTENSIONS)).substr(0, kDebugColumns));
  // The debug screen and the console are global and would carry over into the next test.
  ClearDebugScreen();
  DestroyConsole();
}

// The same on a real X server.
class OpenGLDeviceX11 : public vt_test::XvfbSuite<OpenGLDevice> {};

TEST_F(OpenGLDeviceX11, MesaIsListedAsOneHardwareEntryWithEightModes) {
  EnumerateOpenGLDevices(window);
  CheckHardwareEntry();
}

// A shorter open, clear and close on X11. Full and zero channels must come back exactly; only 0.5,
// which is 127.5 of 255, may round either way.
TEST_F(OpenGLDeviceX11, OpensIn640x480ClearsReadsBackAndCloses) {
  EnumerateOpenGLDevices(window);
  ASSERT_EQ(DeviceList.GetSize(), 1);
  ASSERT_EQ(ReopenOpenGLDevice(OpenGLEntry(0), window), 1);
  int w = 0, h = 0;
  window->ClientSize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  const float colour[4] = {1.0f, 0.0f, 0.5f, 1.0f};
  ASSERT_EQ(RendererOps.RenderBeginFrame(colour, 1), 1);
  std::vector<int> pixel = BottomLeftPixel();
  ASSERT_EQ(pixel.size(), 3u);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);
  EXPECT_NEAR(pixel[2], 128, 1);
  EXPECT_EQ(RendererOps.RenderEndFrame(1), 1);
  CloseOpenGLDevice(1);
  EXPECT_EQ(RendererOps.RenderBeginFrame, nullptr);
  EXPECT_EQ(pal::CurrentGlContext(), nullptr);
}

}  // namespace
