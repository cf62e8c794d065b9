// The OpenGL frame sink under the offscreen driver: frames reach the window exactly, scaled to
// its client area, and keep doing so after an OpenGL device came and went on the window.
#include "platform/gl_frame_sink.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gl_context.h"
#include "platform/soft_present.h"
#include "platform/soft_target.h"
#include "platform/window.h"
#include "tests/platform/gl_probe.h"

namespace {

using pal::Window;

// A frame whose every pixel differs, so flips, shifts and swapped channels all show.
std::vector<uint32_t> Pattern(int width, int height, uint32_t seed) {
  std::vector<uint32_t> frame(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each channel is cut to eight bits and the top byte stays 0, the form ReadClient returns,
      // so frames compare word for word. Pattern(16, 12, 1) at (1, 0) gives red 17, green 1 and
      // blue 7 + 5 = 12, that is 0x11010C. Red repeats every 16 columns, so in the 24-wide frame
      // blue tells x = 16 from x = 0.
      frame[static_cast<size_t>(y) * width + x] = ((x * 16 + seed) & 0xFF) << 16 | ((y * 20 + seed) & 0xFF) << 8 |
                                                  ((x * 7 + y * 3 + seed * 5) & 0xFF);
    }
  }
  return frame;
}

// Presenter takes a ColorTarget where the sink's ShowFrame takes bare words, so the pattern is
// stored pixel by pixel here. The frame must hold at least width * height words, row after row.
std::unique_ptr<pal::ColorTarget> TargetOf(const std::vector<uint32_t>& frame, int width, int height) {
  std::unique_ptr<pal::ColorTarget> target = pal::ColorTarget::Create(pal::ColorFormat::kX8R8G8B8, width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) target->Store(x, y, frame[static_cast<size_t>(y) * width + x], true, true);
  }
  return target;
}

TEST(GlFrameSink, PresentsExactPixelsBeforeAndAfterAnOpenGlDeviceOnTheSameWindow) {
  std::unique_ptr<Window> window = Window::Create("present", 5, 5, 16, 12);
  ASSERT_NE(window, nullptr);
  window->Show(pal::ShowCommand::kNormal);
  std::unique_ptr<pal::GlFrameSink> sink = pal::GlFrameSink::Create(window.get());
  ASSERT_NE(sink, nullptr);
  // Creating the sink must not leave a context of its own current; the same is checked again after
  // a present.
  EXPECT_EQ(pal::CurrentGlContext(), nullptr);
  pal::Presenter presenter;
  presenter.SetSink(sink.get());

  std::vector<uint32_t> first = Pattern(16, 12, 1);
  ASSERT_TRUE(presenter.Present(*TargetOf(first, 16, 12)));
  EXPECT_EQ(vt_test::ReadClient(window.get()), first);
  EXPECT_EQ(pal::CurrentGlContext(), nullptr);

  {
    // An OpenGL device opens on the window, draws, presents and closes.
    std::unique_ptr<pal::GlContext> device = pal::GlContext::Create(window.get());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(pal::MakeGlCurrent(window.get(), device.get()));
    vt_test::GlCalls gl = vt_test::GlCalls::Load();
    gl.ClearColor(0, 1, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(pal::SwapGlBuffers(window.get()));
    EXPECT_EQ(vt_test::ReadClient(window.get()), std::vector<uint32_t>(16 * 12, 0x00FF00u));

    // A frame shown meanwhile leaves the device's context current.
    ASSERT_TRUE(sink->ShowFrame(first.data(), 16, 12));
    EXPECT_EQ(pal::CurrentGlContext(), device.get());
    // Releases the device's context while it still exists: the unique_ptr destroys it at the
    // closing brace, and the present after that has to work with no context current.
    pal::MakeGlCurrent(nullptr, nullptr);
  }

  std::vector<uint32_t> second = Pattern(16, 12, 77);
  ASSERT_TRUE(presenter.Present(*TargetOf(second, 16, 12)));
  EXPECT_EQ(vt_test::ReadClient(window.get()), second);
}

TEST(GlFrameSink, ScalesTheFrameToTheClientArea) {
  std::unique_ptr<Window> window = Window::Create("scaled", 0, 0, 16, 12);
  ASSERT_NE(window, nullptr);
  std::unique_ptr<pal::GlFrameSink> sink = pal::GlFrameSink::Create(window.get());
  ASSERT_NE(sink, nullptr);
  std::vector<uint32_t> frame = Pattern(8, 6, 3);
  ASSERT_TRUE(sink->ShowFrame(frame.data(), 8, 6));
  std::vector<uint32_t> shown = vt_test::ReadClient(window.get());
  ASSERT_EQ(shown.size(), 16u * 12u);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The client area is twice the frame both ways, so each frame pixel fills a 2 x 2 block: (5,
      // 3) shows frame[1 * 8 + 2], entry 10. A filter that blends neighbours would fail here.
      ASSERT_EQ(shown[y * 16 + x], frame[(y / 2) * 8 + x / 2]) << x << "," << y;
    }
  }
  EXPECT_FALSE(sink->ShowFrame(frame.data(), 0, 6));
}

TEST(GlFrameSink, FollowsTheWindowToANewSize) {
  std::unique_ptr<Window> window = Window::Create("resized", 0, 0, 8, 6);
  ASSERT_NE(window, nullptr);
  std::unique_ptr<pal::GlFrameSink> sink = pal::GlFrameSink::Create(window.get());
  ASSERT_NE(sink, nullptr);
  // The sink already exists at 8 x 6, so a size kept from its creation would show here; comparing
  // the vectors checks the pixel count, 24 * 18 = 432, as well.
  window->SetWindowRect(0, 0, 24, 18);
  std::vector<uint32_t> frame = Pattern(24, 18, 9);
  ASSERT_TRUE(sink->ShowFrame(frame.data(), 24, 18));
  EXPECT_EQ(vt_test::ReadClient(window.get()), frame);
}

}  // namespace
