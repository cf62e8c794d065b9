// Frame statistics on an injected clock, the BMP form of a frame, screenshots and their
// numbering, and the frame dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug_screen.h"
#include "core/processor.h"
#include "graphics/frame_statistics.h"
#include "graphics/graphics_clock.h"
#include "graphics/renderer_ops.h"
#include "graphics/screen_capture.h"
#include "tests/graphics/texture_fixture.h"

namespace {

// The text printed from column 20 of the row, up to its first empty cell.
std::string DebugRow(int row) {
  // Printed blanks count as text because the loop stops just at a cell holding zero; that is why
  // the expected rows end in two blanks.
  std::string text;
  for (int column = 20; column < kDebugColumns && GetDebugCell(column, row); ++column)
    text += static_cast<char>(GetDebugCell(column, row));
  return text;
}

uint64_t g_now = 0;
uint64_t FakeClock() { return g_now; }
uint32_t FakeRate() { return 1000; }  // ticks per millisecond

// Drives the statistics from g_now, so the intervals are exact. The clock, the SSE flag and the
// renderer counters are globals, so TearDown puts them back for the tests that follow.
class FrameStatisticsTest : public testing::Test {
 protected:
  void SetUp() override {
    SetGraphicsClock(FakeClock, FakeRate);
    ResetFrameStatistics();
    ClearDebugScreen();
    savedSse = SseAvailable;
    g_now = 1000000;
  }
  void TearDown() override {
    SetGraphicsClock(nullptr, nullptr);
    SseAvailable = savedSse;
    RendererOps.katmai = 0;
    RendererOps.textureUseThisFrame = 0;
    smoothedFps = 20.0f;
    ClearDebugScreen();
  }
  // One frame after `ticks` more ticks.
  void Frame(uint64_t ticks) {
    // The clock moves before the draw, so `ticks` is the interval that ends at this frame. The
    // first frame of a test has no earlier one and merely sets the starting time.
    g_now += ticks;
    DrawFrameStatistics();
  }
  int savedSse = 0;
};

TEST_F(FrameStatisticsTest, TheRingAveragesOverItsLastNineteenIntervals) {
  Frame(0);
  EXPECT_EQ(DebugRow(5), "") << "no time has passed yet";
  EXPECT_EQ(smoothedFps, 20.0f);
  Frame(50000);  // 50 ms: two frames over one interval
  // While the ring is filling, the frame count includes the first frame: 2 / 0.050 s = 40.
  EXPECT_FLOAT_EQ(smoothedFps, 40.0f);
  for (int frame = 3; frame <= 20; ++frame) Frame(10000);
  // The twentieth frame: 19 frames over the last 19 intervals, one of 50 ms and 18 of 10 ms.
  EXPECT_FLOAT_EQ(smoothedFps, 19.0f / 0.230f);
  // The twenty-first frame pushes the 50 ms interval out, leaving 19 frames over 190 ms, which is
  // 100 per second.
  Frame(10000);
  EXPECT_FLOAT_EQ(smoothedFps, 100.0f);
}

TEST_F(FrameStatisticsTest, PrintsTheRateTrianglesAndTextureMemory) {
  SseAvailable = 1;
  RendererOps.katmai = 0;
  Frame(0);
  RendererOps.trianglesDrawn = 1234;
  RendererOps.trianglesSubmitted = 2000;
  RendererOps.textureUseThisFrame = 1000000;  // x 2736 / 1024 / 1024 = 2609
  // 16667 ticks are 16.667 ms, and 2 / 0.016667 = 119.998, printed as 120.00.
  Frame(16667);
  EXPECT_EQ(DebugRow(5), "FPS=120.00  ") << "two frames over 1/60 s";
  EXPECT_EQ(DebugRow(6), "TPF=1234/2000  ");
  EXPECT_EQ(DebugRow(7), "Mem=2609KB  ");
  // Drawing the statistics also clears both triangle counters, so they count per frame.
  EXPECT_EQ(RendererOps.trianglesDrawn, 0);
  EXPECT_EQ(RendererOps.trianglesSubmitted, 0);
  // Thirty frames are enough to fill the ring, after which the rate is 1 / 0.016667, or 60.00.
  // That text is one cell shorter than the 120.00 row, so the screen is cleared to keep a leftover
  // blank out of the comparison.
  for (int i = 0; i < 30; ++i) Frame(16667);
  ClearDebugScreen();
  Frame(16667);
  EXPECT_EQ(DebugRow(5), "FPS=60.00  ");
}

TEST_F(FrameStatisticsTest, WithSseAndKatmaiTheRateStaysNearTwenty) {
  SseAvailable = 1;
  RendererOps.katmai = 1;
  for (int i = 0; i < 40; ++i) {
    Frame(16667);
    // The first frame has no interval yet, so the rate is checked from the second on.
    if (i == 0) continue;
    EXPECT_GE(smoothedFps, 19.95f);
    EXPECT_LE(smoothedFps, 20.05f);
  }
  // A slow device keeps its own rate times 1.15.
  for (int i = 0; i < 40; ++i) Frame(200000);
  EXPECT_FLOAT_EQ(smoothedFps, 5.0f * 1.15f);
}

TEST(FrameBmp, HeaderFieldsAndPaddedBottomUpRows) {
  // Row 0 (top): red, green, blue; row 1: white, black, grey.
  const uint32_t pixels[6] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x000000, 0x808080};
  // Three pixels take 9 bytes and are padded to 12, so two rows make 24 bytes and the file 54 + 24
  // = 78, the size stored in the header.
  std::vector<uint8_t> bmp = EncodeFrameBmp(pixels, 3, 2);
  const uint8_t header[54] = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  //
                              40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              100, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(bmp.size(), 54u + 24u);
  EXPECT_EQ(std::vector<uint8_t>(bmp.begin(), bmp.begin() + 54), std::vector<uint8_t>(header, header + 54));
  // Red sits in the low byte of a pixel, while the file stores blue, green, red; three zero bytes
  // end each row.
  const uint8_t rows[24] = {255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0,  // the bottom row first
                            0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 54, bmp.end()), std::vector<uint8_t>(rows, rows + 24));
}

// -1 means the hook has not been called, which keeps that apart from a call with 0.
int g_lockStep = -1;
void RecordLockStep(int flag) { g_lockStep = flag; }

class ScreenCapture : public vt_test::TextureFixture {
 protected:
  void SetUp() override {
    TextureFixture::SetUp();
    Mount();
    recorder.FillTable();
    recorder.pixel = 0x00336699;
  }
  void TearDown() override {
    frameDumpOn = 0;
    SetFrameDumpLockStep(nullptr);
    TextureFixture::TearDown();
  }
  void SetScreen(int width, int height) {
    RendererOps.screenWidth = width;
    RendererOps.screenHeight = height;
  }
  vt_test::RecordingRenderer recorder{eDeviceOpenGL};
};

TEST_F(ScreenCapture, AScreenshotIsTheWholeFrameUnderTheFirstFreeNumber) {
  SetScreen(640, 480);
  ASSERT_EQ(SaveScreenshot(), 1);
  std::string shot = dir.ReadFile("out/SShot000.bmp");
  // 640 x 3 = 1920 is already a multiple of four, so the rows carry no padding.
  ASSERT_EQ(shot.size(), 54u + 640u * 480u * 3u);
  EXPECT_EQ(shot.substr(54, 3), "\x33\x66\x99");  // blue, green, red
  SetScreen(4, 4);
  for (int i = 1; i < 5; ++i) ASSERT_EQ(SaveScreenshot(), 1);
  // Five files exist by now, 000 to 004. Asking for the next name creates nothing, so the
  // following screenshot still becomes 005.
  EXPECT_EQ(NextFreeFileName("SShot000.bmp", 5), "SShot005.bmp");
  ASSERT_EQ(SaveScreenshot(), 1);
  EXPECT_TRUE(dir.Exists("out/SShot005.bmp"));
  EXPECT_FALSE(dir.Exists("out/SShot006.bmp"));
}

TEST_F(ScreenCapture, TheFrameDumpWritesOnlyWhileOnAndSwitchesToLockStep) {
  SetScreen(8, 2);
  SetFrameDumpLockStep(RecordLockStep);
  g_lockStep = -1;
  // With frameDumpOn still 0 the call must neither write a file nor reach the lock-step hook.
  SaveAviFrame();
  EXPECT_FALSE(dir.Exists("out/Avi000.bmp"));
  EXPECT_EQ(g_lockStep, -1);
  frameDumpOn = 1;
  SaveAviFrame();
  SaveAviFrame();
  EXPECT_EQ(g_lockStep, 1);
  EXPECT_EQ(dir.ReadFile("out/Avi000.bmp").size(), 54u + 2 * 24u);
  EXPECT_TRUE(dir.Exists("out/Avi001.bmp"));
}

}  // namespace
