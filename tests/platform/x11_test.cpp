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

class X11 : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (!driver || strcmp(driver, "x11") != 0) return;
    server_ = new vt_test::XvfbServer;
    if (server_->Start()) setenv("DISPLAY", server_->display().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!server_ || server_->display().empty()) GTEST_SKIP() << "needs SDL's x11 driver and Xvfb";
    window_ = Window::Create("x11", 5, 5, 320, 240);
    if (!window_ || strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) GTEST_SKIP() << "x11 video did not start";
  }
  static vt_test::XvfbServer* server_;
  std::unique_ptr<Window> window_;
};
vt_test::XvfbServer* X11::server_ = nullptr;

TEST_F(X11, TheClientAreaIsWhatWasAskedFor) {
  window_->Show(ShowCommand::kNormal);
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
  window_->SetWindowRect(5, 5, 64, 48);

  std::unique_ptr<pal::GlFrameSink> sink = pal::GlFrameSink::Create(window_.get());
  ASSERT_NE(sink, nullptr);
  std::vector<uint32_t> frame(64 * 48);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFFu;
  ASSERT_TRUE(sink->ShowFrame(frame.data(), 64, 48));
  EXPECT_EQ(vt_test::ReadClient(window_.get()), frame);

  {
    std::unique_ptr<pal::GlContext> device = pal::GlContext::Create(window_.get());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(pal::MakeGlCurrent(window_.get(), device.get()));
    vt_test::GlCalls gl = vt_test::GlCalls::Load();
    ASSERT_TRUE(gl.Complete());
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.Color3f(0, 0, 1);
    gl.Begin(GL_TRIANGLES);
    gl.Vertex2f(-1, -1);
    gl.Vertex2f(3, -1);
    gl.Vertex2f(-1, 3);
    gl.End();
    gl.Finish();
    EXPECT_EQ(vt_test::ReadClient(window_.get()), std::vector<uint32_t>(64 * 48, 0x0000FFu));
    pal::MakeGlCurrent(nullptr, nullptr);
  }

  std::reverse(frame.begin(), frame.end());
  ASSERT_TRUE(sink->ShowFrame(frame.data(), 64, 48));
  EXPECT_EQ(vt_test::ReadClient(window_.get()), frame);
}

}  // namespace
