// Windows and OpenGL on a real X server (a private Xvfb, no window manager). These run in the
// platform_x11 test, which asks for SDL's x11 driver; elsewhere, or when Xvfb cannot start,
// they are skipped.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/d3d.h"
#include "platform/display.h"
#include "platform/gl_context.h"
#include "platform/gl_frame_sink.h"
#include "platform/video.h"
#include "platform/window.h"
#include "tests/platform/gl_probe.h"
#include "tests/platform/window_log.h"
#include "tests/support/xvfb.h"

namespace {

using pal::Rect;
using pal::ShowCommand;
using pal::Window;

// Exercises windows, display modes, OpenGL and Direct3D on an X server by reading SDL state and
// client pixels back after each step. A new window is made for each test, and a test body does not
// run if the server, the window or the x11 driver is not there, so the bodies use window_ without
// a null check. Frame sinks, contexts and devices are locals of the test bodies and go before
// window_, the window they were created from.
class X11 : public vt_test::XvfbSuite<testing::Test> {
 protected:
  void SetUp() override {
    XvfbSuite::SetUp();
    // GTEST_SKIP in the base only returns from the base's own SetUp, so the skip has to be asked
    // for again before a window is created.
    if (IsSkipped()) return;
    window_ = Window::Create("x11", 5, 5, 320, 240);
    // SDL gives a null driver name while video is not initialised, so the window is tested first
    // and short-circuits the strcmp.
    if (!window_ || strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) GTEST_SKIP() << "x11 video did not start";
  }
  std::unique_ptr<Window> window_;
};

TEST_F(X11, TheClientAreaIsWhatWasAskedFor) {
  window_->Show(ShowCommand::kNormal);
  // The wanted client rectangle is 640 by 480 (645 - 5, 485 - 5); going through FrameFor keeps the
  // test free of assumptions about the frame's thickness.
  Rect outer = window_->FrameFor({5, 5, 645, 485});
  ASSERT_TRUE(window_->SetWindowRect(outer.left, outer.top, outer.Width(), outer.Height()));
  int w = 0, h = 0;
  window_->ClientSize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  window_->SetCaptioned(false);
  EXPECT_TRUE(SDL_GetWindowFlags(window_->Sdl()) & SDL_WINDOW_BORDERLESS);
  window_->SetCaptioned(true);
  EXPECT_EQ(SDL_GetWindowFlags(window_->Sdl()) & SDL_WINDOW_BORDERLESS, 0u);
}

TEST_F(X11, WithoutAWindowManagerTheWindowIsInTheForeground) {
  EXPECT_FALSE(pal::VideoIsHeadless());
  EXPECT_FALSE(pal::WindowManagerAnswers());
  EXPECT_FALSE(Window::FollowsFocus());
  vt_test::MessageLog log;
  // Attached before Show, so that the activation which Show causes is in the log.
  log.Attach(window_.get());
  window_->Show(ShowCommand::kNormal);
  EXPECT_EQ(log.Pump(), (std::vector<vt_test::Received>{vt_test::Activation(window_.get(), pal::kActivateActive)}));
  EXPECT_TRUE(window_->IsForeground());
  EXPECT_FALSE(window_->BringToForeground());
}

TEST_F(X11, ModeSwitchWithoutModesGivesTheModeSizeInTheCorner) {
  std::vector<pal::DisplayInfo> displays = pal::ListDisplays();
  ASSERT_EQ(displays.size(), 1u);
  EXPECT_EQ(displays[0].bounds, (Rect{0, 0, 1280, 1024}));
  // The window is created at 5,5 with 320 by 240, so both its position and its size have to change
  // for the check below to pass.
  ASSERT_TRUE(window_->SwitchDisplayMode(640, 480, 32));
  window_->SetCaptioned(false);
  window_->Show(ShowCommand::kMaximized);
  int x = -1, y = -1, w = 0, h = 0;
  SDL_GetWindowPosition(window_->Sdl(), &x, &y);
  window_->ClientSize(&w, &h);
  EXPECT_EQ((Rect{x, y, x + w, y + h}), (Rect{0, 0, 640, 480}));
  window_->RestoreDisplayMode();
  window_->SetCaptioned(true);
  window_->Show(ShowCommand::kNormal);
  window_->ClientSize(&w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
}

TEST_F(X11, OpenGlDrawsAndFramesArePresentedAroundADevice) {
  pal::GlPixelFormat format;
  ASSERT_EQ(pal::DescribeGlPixelFormat(window_.get(), 2, &format), 2);
  EXPECT_TRUE(format.flags & pal::kPfSupportOpenGl);
  EXPECT_FALSE(format.flags & pal::kPfGenericFormat);
  window_->Show(ShowCommand::kNormal);
  // The frames compared below hold 64 * 48 = 3072 pixels, so the client area must have just this
  // size.
  window_->SetWindowRect(5, 5, 64, 48);

  std::unique_ptr<pal::GlFrameSink> sink = pal::GlFrameSink::Create(window_.get());
  ASSERT_NE(sink, nullptr);
  std::vector<uint32_t> frame(64 * 48);
  // Gives neighbouring pixels unlike values, so shifted, flipped or swapped rows show up. Pixel 1
  // is 0x9E3779B1, masked to 0x3779B1; the top byte is cleared because the client is read back
  // with zero there.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFFu;
  ASSERT_TRUE(sink->ShowFrame(frame.data(), 64, 48));
  EXPECT_EQ(vt_test::ReadClient(window_.get()), frame);

  {
    // The inner scope destroys this context while the sink lives on, so the last frame shows that
    // the sink still presents after another context has used the window.
    std::unique_ptr<pal::GlContext> device = pal::GlContext::Create(window_.get());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(pal::MakeGlCurrent(window_.get(), device.get()));
    vt_test::GlCalls gl = vt_test::GlCalls::Load();
    ASSERT_TRUE(gl.Complete());
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.Color3f(0, 0, 1);
    gl.Begin(GL_TRIANGLES);
    // One triangle larger than the view: its long edge, x + y = 2, just touches the corner (1, 1),
    // so the whole square from -1 to 1 is covered without a seam.
    gl.Vertex2f(-1, -1);
    gl.Vertex2f(3, -1);
    gl.Vertex2f(-1, 3);
    gl.End();
    gl.Finish();
    EXPECT_EQ(vt_test::ReadClient(window_.get()), std::vector<uint32_t>(64 * 48, 0x0000FFu));
    // Unbound before the closing brace destroys the context.
    pal::MakeGlCurrent(nullptr, nullptr);
  }

  // The reversed frame differs from the first frame and from the blue fill, so a stale picture
  // cannot pass.
  std::reverse(frame.begin(), frame.end());
  ASSERT_TRUE(sink->ShowFrame(frame.data(), 64, 48));
  EXPECT_EQ(vt_test::ReadClient(window_.get()), frame);
}

TEST_F(X11, Direct3DListsTheDesktopWithTheStandardSizesAndPresentsIntoTheWindow) {
  pal::d3d::SetHooks(nullptr);
  std::unique_ptr<pal::d3d::Direct3D> d3d = pal::d3d::Create(pal::d3d::kSdkVersion);
  ASSERT_NE(d3d, nullptr);
  ASSERT_EQ(d3d->GetAdapterCount(), 1u);
  EXPECT_EQ(d3d->GetAdapterMonitor(0), pal::ListDisplays()[0].handle);
  pal::d3d::DisplayMode desktop;
  ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &desktop), pal::d3d::Result::kOk);
  EXPECT_EQ(desktop.width, 1280u);
  EXPECT_EQ(desktop.format, pal::d3d::kFormatX8R8G8B8);
  std::vector<std::string> modes, expected;
  for (uint32_t i = 0; i < d3d->GetAdapterModeCount(0); ++i) {
    pal::d3d::DisplayMode m;
    ASSERT_EQ(d3d->EnumAdapterModes(0, i, &m), pal::d3d::Result::kOk);
    modes.push_back(pal::d3d::ModeText(m));
  }
  // The rate comes from the desktop mode, so the list does not depend on the server's value; at 60
  // the first entry would be "640x480@60 X8R8G8B8".
  std::string rate = "@" + std::to_string(desktop.refreshRate) + " ";
  for (const char* size : {"640x480", "800x600", "1024x768"}) {
    expected.push_back(size + rate + "X8R8G8B8");
    expected.push_back(size + rate + "R5G6B5");
  }
  expected.push_back("1280x1024" + rate + "X8R8G8B8");
  EXPECT_EQ(modes, expected);

  window_->Show(ShowCommand::kNormal);
  window_->SetWindowRect(5, 5, 64, 48);
  pal::d3d::PresentParams p;
  p.backBufferFormat = desktop.format;
  std::unique_ptr<pal::d3d::Device> device;
  ASSERT_EQ(d3d->CreateDevice(0, pal::d3d::kDeviceHal, window_.get(), 0x24, p, &device),
            pal::d3d::Result::kOk);
  pal::d3d::Rect left{0, 0, 32, 48};
  // The full green clear has to come before the red one, or it would cover the left half.
  device->Clear(0, nullptr, pal::d3d::kClearTarget, 0xFF00FF00u, 1, 0);
  device->Clear(1, &left, pal::d3d::kClearTarget, 0xFFFF0000u, 1, 0);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), pal::d3d::Result::kOk);
  std::vector<uint32_t> client = vt_test::ReadClient(window_.get());
  ASSERT_EQ(client.size(), 64u * 48u);
  // The index is row * width + column: 671 is column 31 of row 10, the last one inside the
  // rectangle, and 672 is column 32, the first one outside, since the right edge is exclusive.
  EXPECT_EQ(client[10 * 64 + 31], 0xFF0000u);
  EXPECT_EQ(client[10 * 64 + 32], 0x00FF00u);
}

}  // namespace
