// Displays: the list SDL gives, handles and their indexes, and how modes are classed and matched.
#include "platform/display.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

namespace {

TEST(Display, ListsEveryDisplayWithItsHandleBoundsAndDesktopMode) {
  std::vector<pal::DisplayInfo> displays = pal::ListDisplays();
  ASSERT_FALSE(displays.empty());
  for (size_t i = 0; i < displays.size(); ++i) {
    const pal::DisplayInfo& d = displays[i];
    SCOPED_TRACE(i);
    // Handles are the index plus one, so display 0 has handle 1. That leaves 0 free to mean no
    // display, which is what DisplayHandleOf gives for index -1.
    EXPECT_EQ(d.handle, i + 1);
    EXPECT_EQ(d.primary, i == 0);
    EXPECT_GT(d.bounds.Width(), 0);
    EXPECT_GT(d.bounds.Height(), 0);
    EXPECT_GT(d.workArea.Width(), 0);
    EXPECT_LE(d.name.size(), 31u);
    EXPECT_EQ(d.desktop.width, d.bounds.Width());
    EXPECT_EQ(d.desktop.height, d.bounds.Height());
    // The desktop mode must equal an entry of the list under DisplayMode's own comparison; the
    // same width and height alone are not enough.
    EXPECT_NE(std::find(d.modes.begin(), d.modes.end(), d.desktop), d.modes.end());
    EXPECT_EQ(pal::DisplayIndexOf(d.handle), static_cast<int>(i));
  }
  // Under the offscreen driver the one display is 1024 x 768 at the origin.
  EXPECT_EQ(displays[0].bounds, (pal::Rect{0, 0, 1024, 768}));
}

TEST(Display, HandlesOfNoDisplayHaveNoIndex) {
  int count = static_cast<int>(pal::ListDisplays().size());
  // Zero, the first handle past the end, and two values with the top bit set. The last two turn
  // negative if converted to int before the range check.
  for (pal::DisplayHandle handle : {0u, static_cast<unsigned>(count) + 1, 0xFFFFFFFFu, 0x80000001u}) {
    EXPECT_EQ(pal::DisplayIndexOf(handle), -1) << handle;
  }
  EXPECT_EQ(pal::DisplayHandleOf(-1), 0u);
}

// Storage counts here, not significant bits: RGB555 uses 15 bits but fills two bytes, so 16.
// RGB888 pads its 24 bits to four bytes, so 32, while packed RGB24 stays 24.
TEST(Display, ModesAreClassedByTheBytesOfTheirPixels) {
  struct Case {
    uint32_t format;
    int bits;
  } cases[] = {
      {SDL_PIXELFORMAT_RGB565, 16}, {SDL_PIXELFORMAT_RGB555, 16},   {SDL_PIXELFORMAT_RGB888, 32},
      {SDL_PIXELFORMAT_RGB24, 24},  {SDL_PIXELFORMAT_ARGB8888, 32},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pal::MakeDisplayMode(640, 480, c.format, 60).bitsPerPixel, c.bits) << SDL_GetPixelFormatName(c.format);
  }
}

TEST(Display, AModeMatchesSizeAndDepthClass) {
  pal::DisplayMode m16 = pal::MakeDisplayMode(640, 480, SDL_PIXELFORMAT_RGB565, 0);
  pal::DisplayMode m24 = pal::MakeDisplayMode(640, 480, SDL_PIXELFORMAT_RGB24, 0);
  pal::DisplayMode m32 = pal::MakeDisplayMode(640, 480, SDL_PIXELFORMAT_RGB888, 0);
  struct Case {
    const pal::DisplayMode& mode;
    int width, height, depth;
    bool matches;
  } cases[] = {
      {m16, 640, 480, 16, true},  {m16, 640, 480, 15, true},  {m16, 640, 480, 32, false},
      {m32, 640, 480, 32, true},  {m32, 640, 480, 24, true},  {m32, 640, 480, 16, false},
      {m24, 640, 480, 32, true},  {m32, 800, 480, 32, false}, {m32, 640, 600, 32, false},
      {m32, 640, 480, 8, false},  {m16, 640, 480, 0, false},
  };
  // Depths 15 and 16 both fit a 16-bit mode, and 24 and 32 fit each other's modes. Width and
  // height must be exact: 800x480 and 640x600 each differ from 640x480 in one dimension and fail.
  for (const Case& c : cases) {
    EXPECT_EQ(pal::ModeMatches(c.mode, c.width, c.height, c.depth), c.matches)
        << c.mode.bitsPerPixel << " against " << c.width << "x" << c.height << "x" << c.depth;
  }
}

}  // namespace
