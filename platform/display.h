// The displays (monitors) of the desktop: handles, bounds, primary flag and display modes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pal {

// A rectangle in desktop coordinates; right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// Names a display: SDL display i has handle i + 1, so 0 is no display.
using DisplayHandle = uint32_t;

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // 16 for 15- and 16-bit formats, 24 for packed 3-byte ones, else 32
  int refreshRate = 0;   // Hz; 0 when the system does not tell
  uint32_t sdlFormat = 0;
  bool operator==(const DisplayMode&) const = default;
};

struct DisplayInfo {
  DisplayHandle handle = 0;
  Rect bounds;
  Rect workArea;  // without panels and docks where the desktop tells them
  bool primary = false;
  std::string name;  // code page, at most 31 bytes
  DisplayMode desktop;
  std::vector<DisplayMode> modes;  // as SDL orders them: deepest, widest, tallest, fastest first
};

// Every display, in SDL's order; the primary one first. Empty when video cannot start.
std::vector<DisplayInfo> ListDisplays();

// The modes of SDL display `sdlIndex` (video running): those SDL lists with a size, and the
// desktop mode when SDL leaves it out.
std::vector<DisplayMode> ListDisplayModes(int sdlIndex);

DisplayHandle DisplayHandleOf(int sdlIndex);
// SDL's index of a handle, or -1 when no such display exists now.
int DisplayIndexOf(DisplayHandle handle);

// A display mode from SDL's description of one.
DisplayMode MakeDisplayMode(int width, int height, uint32_t sdlFormat, int refreshRate);

// The depth class of a requested bit depth: 16 for 15 and 16, 32 for 24 and 32, else 0.
int DepthClass(int bitDepth);
// True when `mode` has the size and a depth of `bitDepth`'s class.
bool ModeMatches(const DisplayMode& mode, int width, int height, int bitDepth);

}  // namespace pal
