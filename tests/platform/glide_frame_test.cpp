// Frames on the 3-D board library: 5-6-5 read-back, two swapped colour buffers, pass-through
// and the gamma of the presented picture.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/glide.h"
#include "platform/glide_hooks.h"
#include "platform/window.h"
#include "tests/platform/gl_probe.h"
#include "tests/platform/glide_fixture.h"

namespace {

using namespace pal::glide;
using vt_test::GlideBoardTest;
using vt_test::GlideCorner;
using vt_test::Rgb565;
using vt_test::Rgba;

// Draws small pictures on the emulated board and checks them at two ends: the back buffer as
// 16-bit pixels through the read-back call, and the presented frame as 0xRRGGBB words through the
// presenter or a window's client area. Most tests go through Open(), which resets the library,
// opens the board and clears the first back buffer, then clear, draw and swap. Since a swap
// exchanges the two buffers without clearing them, the expected values depend on how many swaps
// came before. Refused calls are checked through the call log, which is switched on after the open
// so that it holds only the calls under test.
TEST_F(GlideBoardTest, ReadsBackFiveSixFivePixelsClippedToTheScreen) {
  Open();
  grBufferClear(Rgba(0xFF, 0x80, 0x40), 0, 0);
  GlideCorner blue;
  // Vertex colours are ARGB, so blue is the low byte here, while the clear colour above is an RGBA
  // word with red on top.
  blue.argb = 0xFF0000FF;
  // Covers exactly one pixel, (319, 199), so the read must place it second in its second row.
  Rect(kWidth - 1, kHeight - 1, kWidth, kHeight, blue);
  // A 3 x 3 read at the bottom right corner, rows 8 bytes apart: only the 2 x 2 on the screen
  // is written.
  std::vector<uint16_t> out(4 * 3, 0x1234);
  ASSERT_EQ(grLfbReadRegion(GR_BUFFER_BACKBUFFER, kWidth - 2, kHeight - 2, 3, 3, 8, out.data()), FXTRUE);
  const uint16_t o = 0x1234, c = 0xFC08, b = 0x001F;  // red 31, green 32, blue 8; pure blue
  EXPECT_EQ(out, (std::vector<uint16_t>{c, c, o, o, c, b, o, o, o, o, o, o}));
  // Above and left of the screen likewise.
  std::vector<uint16_t> corner(4, 0x1234);
  // Of the four pixels asked for, only the last, at column 0 and row 0, is on the screen, so the
  // first three cells keep their filler.
  ASSERT_EQ(grLfbReadRegion(GR_BUFFER_BACKBUFFER, -1, -1, 2, 2, 4, corner.data()), FXTRUE);
  EXPECT_EQ(corner, (std::vector<uint16_t>{o, o, o, c}));
}

// Three ways to be refused, one per call: a buffer other than the back buffer, a row stride of 3
// bytes where two 16-bit pixels need 4, and no destination. Refused calls are still logged, with
// their arguments and the word "refused"; the destination pointer is not part of the entry.
TEST_F(GlideBoardTest, ReadBackRefusesOtherBuffersAndShortRows) {
  Open();
  uint16_t out[4] = {};
  SetRecording(true);
  EXPECT_EQ(grLfbReadRegion(0, 0, 0, 2, 2, 4, out), FXFALSE);
  EXPECT_EQ(grLfbReadRegion(GR_BUFFER_BACKBUFFER, 0, 0, 2, 2, 3, out), FXFALSE);
  EXPECT_EQ(grLfbReadRegion(GR_BUFFER_BACKBUFFER, 0, 0, 2, 2, 4, nullptr), FXFALSE);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"grLfbReadRegion 0 0 0 2 2 4 refused",
                                               "grLfbReadRegion GR_BUFFER_BACKBUFFER 0 0 2 2 3 refused",
                                               "grLfbReadRegion GR_BUFFER_BACKBUFFER 0 0 2 2 4 refused"}));
}

TEST_F(GlideBoardTest, SwapShowsTheBackBufferAndDrawsIntoTheOtherOne) {
  Open();
  grBufferClear(Rgba(255, 0, 0), 0, 0);
  grBufferSwap(1);
  pal::Presenter& shown = Presentation();
  // These are assertions that stop the test, because the lines below index into the frame.
  ASSERT_EQ(shown.FrameCount(), 1);
  ASSERT_EQ(shown.LastWidth(), kWidth);
  ASSERT_EQ(shown.LastHeight(), kHeight);
  EXPECT_EQ(shown.LastFrame()[0], 0xFF0000u);
  EXPECT_EQ(Pixel(0, 0), 0);  // the other buffer, never drawn
  grBufferClear(Rgba(0, 255, 0), 0, 0);
  // An interval of 0 still presents the frame and exchanges the buffers, just as 1 does above.
  grBufferSwap(0);
  EXPECT_EQ(shown.LastFrame()[0], 0x00FF00u);
  EXPECT_EQ(Pixel(0, 0), Rgb565(255, 0, 0));  // the first buffer is back
}

// With pass-through off a swap still exchanges the buffers but presents nothing. The white frame
// goes to the front unseen, so the next swap after enabling shows the black buffer behind it. Had
// the unseen swap left the buffers in place, white would appear here instead.
TEST_F(GlideBoardTest, PassThroughOffKeepsThePictureOffTheScreen) {
  Open();
  pal::Presenter& shown = Presentation();
  grBufferSwap(1);
  EXPECT_EQ(shown.FrameCount(), 1);
  grDisable(GR_PASSTHRU);
  grBufferClear(Rgba(255, 255, 255), 0, 0);
  grBufferSwap(1);
  EXPECT_EQ(shown.FrameCount(), 1);
  grEnable(GR_PASSTHRU);
  grBufferSwap(1);
  EXPECT_EQ(shown.FrameCount(), 2);
  EXPECT_EQ(shown.LastFrame()[0], 0u);  // the buffer behind the white one
}

TEST_F(GlideBoardTest, SingleCardBoardAlwaysShowsItsPicture) {
  Knobs knobs;
  // Must be set before Open(), which hands the knobs to the library reset.
  knobs.passThrough = 0;
  Open(knobs);
  SetRecording(true);
  grDisable(GR_PASSTHRU);
  grBufferSwap(1);
  grEnable(GR_PASSTHRU);
  // A mode the library does not know is refused too and logged by its number.
  grEnable(7);
  EXPECT_EQ(Presentation().FrameCount(), 1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"grDisable GR_PASSTHRU refused", "grBufferSwap 1",
                                               "grEnable GR_PASSTHRU refused", "grEnable 7 refused"}));
}

// Correction is applied on the way to the screen, so the read-back of the same grey stays
// uncorrected. Grey 128 is stored as 16 of 31 in red and blue and 32 of 63 in green, which widen
// to 132 and 130.
TEST_F(GlideBoardTest, GammaChangesOnlyThePresentedPicture) {
  Open();
  guGammaCorrectionRGB(2.0f, 1.0f, 1.0f);
  grBufferClear(Rgba(128, 128, 128), 0, 0);
  EXPECT_EQ(Pixel(0, 0), Rgb565(128, 128, 128));
  grBufferSwap(1);
  // 5-6-5 grey 128 shows as red 132 and green 130; red through gamma 2: 255 x sqrt(132 / 255).
  EXPECT_EQ(Presentation().LastFrame()[0], 184u << 16 | 130u << 8 | 132u);
  SetRecording(true);
  guGammaCorrectionRGB(0.0f, 1.0f, 1.0f);
  // NaN needs its own case, since it compares false with every number and would slip past a plain
  // "not above zero" test.
  guGammaCorrectionRGB(1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f);
  // Two swaps bring the grey buffer round again: the first shows the other, undrawn buffer. The
  // same colours as before prove that the refused calls left the earlier correction in force.
  grBufferSwap(1);
  grBufferSwap(1);
  EXPECT_EQ(Presentation().LastFrame()[0], 184u << 16 | 130u << 8 | 132u);
  EXPECT_EQ(Calls()[0], "guGammaCorrectionRGB 0 1 1 refused");
  EXPECT_EQ(Calls()[1], "guGammaCorrectionRGB 1 nan 1 refused");
  // A new init starts without correction.
  grGlideInit();
  // Opened by hand because Open() would reset the library first and hide whether the init itself
  // drops the correction.
  ASSERT_NE(grSstWinOpen(nullptr, GR_RESOLUTION_320x200, GR_REFRESH_60Hz, GR_COLORFORMAT_RGBA,
                         GR_ORIGIN_UPPER_LEFT, 2, 1),
            0u);
  grBufferClear(Rgba(128, 128, 128), 0, 0);
  grBufferSwap(1);
  EXPECT_EQ(Presentation().LastFrame()[0], 132u << 16 | 130u << 8 | 132u);
}

// With a window and no fixed resolution, the board takes its size from the client area, so all
// expectations are built from the measured width and height.
TEST_F(GlideBoardTest, OpensOnAWindowAtItsSizeAndShowsSwappedFramesThere) {
  std::unique_ptr<pal::Window> window = pal::Window::Create("board", 0, 0, 24, 16);
  ASSERT_NE(window, nullptr);
  window->Show(pal::ShowCommand::kNormal);
  int width = 0, height = 0;
  window->ClientSize(&width, &height);
  ASSERT_GT(width, 0);
  grGlideInit();
  ASSERT_NE(grSstWinOpen(window.get(), GR_RESOLUTION_NONE, GR_REFRESH_NONE, GR_COLORFORMAT_RGBA,
                         GR_ORIGIN_UPPER_LEFT, 2, 1),
            0u);
  // Open() is not used here, so the vertex layout must be set before Rect() can draw.
  UseLayout(vt_test::kFogLayout);
  // The buffers are the client area's size.
  uint16_t pixels[2] = {0x1234, 0x1234};
  // Reads one pixel inside the right edge and one beyond it: the first comes back as 0, the second
  // keeps its filler, which pins the buffer width.
  EXPECT_EQ(grLfbReadRegion(GR_BUFFER_BACKBUFFER, width - 1, height - 1, 2, 1, 4, pixels), FXTRUE);
  EXPECT_EQ(pixels[0], 0);
  EXPECT_EQ(pixels[1], 0x1234);
  grBufferClear(Rgba(0, 0, 255), 0, 0);
  GlideCorner red;
  red.argb = 0xFFFF0000;
  Rect(0, 0, 2, 1, red);
  grBufferSwap(1);
  std::vector<uint32_t> expected(static_cast<size_t>(width) * height, 0x0000FFu);
  expected[0] = expected[1] = 0xFF0000u;
  EXPECT_EQ(vt_test::ReadClient(window.get()), expected);
  // The window is destroyed when this body ends, and TearDown() resets the library only after
  // that, so the board has to be shut down here.
  grGlideShutdown();  // before the window goes
}

}  // namespace
