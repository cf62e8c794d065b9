// Displays from SDL's video subsystem.
#include "platform/display.h"

#include <SDL.h>

#include <algorithm>

#include "platform/code_page.h"
#include "platform/video.h"

namespace pal {
namespace {

// Turns SDL's answers about displays into the layer's own records. ListDisplays starts video and
// fills one DisplayInfo per SDL index, with ListDisplayModes supplying the modes; MakeDisplayMode
// builds them all, so they compare field by field. DepthClass and ModeMatches then test such a
// mode against a requested size and depth without calling SDL.
constexpr size_t kMaxNameBytes = 31;

Rect RectOf(const SDL_Rect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

}  // namespace

std::vector<DisplayInfo> ListDisplays() {
  std::vector<DisplayInfo> list;
  if (!StartVideo()) return list;
  int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    DisplayInfo info;
    info.handle = DisplayHandleOf(i);
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) == 0) info.bounds = RectOf(r);
    info.workArea = SDL_GetDisplayUsableBounds(i, &r) == 0 ? RectOf(r) : info.bounds;
    info.primary = i == 0;  // SDL lists the primary output first
    const char* name = SDL_GetDisplayName(i);
    info.name = Utf8ToCodePage(name ? name : "");
    // Cut after the conversion, so the limit counts code-page bytes and not UTF-8 ones.
    if (info.name.size() > kMaxNameBytes) info.name.resize(kMaxNameBytes);
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(i, &m) == 0) info.desktop = MakeDisplayMode(m.w, m.h, m.format, m.refresh_rate);
    info.modes = ListDisplayModes(i);
    list.push_back(std::move(info));
  }
  return list;
}

std::vector<DisplayMode> ListDisplayModes(int sdlIndex) {
  std::vector<DisplayMode> modes;
  SDL_DisplayMode m;
  // A negative count, SDL's sign of failure, simply skips the loop.
  int count = SDL_GetNumDisplayModes(sdlIndex);
  for (int k = 0; k < count; ++k) {
    // The offscreen driver lists an empty mode.
    if (SDL_GetDisplayMode(sdlIndex, k, &m) == 0 && m.w > 0 && m.h > 0)
      modes.push_back(MakeDisplayMode(m.w, m.h, m.format, m.refresh_rate));
  }
  if (SDL_GetDesktopDisplayMode(sdlIndex, &m) == 0 && m.w > 0 && m.h > 0) {
    DisplayMode desktop = MakeDisplayMode(m.w, m.h, m.format, m.refresh_rate);
    // Equality covers refresh rate and SDL format too, so a desktop mode that differs only in
    // these is still added.
    if (std::find(modes.begin(), modes.end(), desktop) == modes.end()) modes.push_back(desktop);
  }
  return modes;
}

DisplayHandle DisplayHandleOf(int sdlIndex) { return sdlIndex < 0 ? 0 : static_cast<DisplayHandle>(sdlIndex) + 1; }

int DisplayIndexOf(DisplayHandle handle) {
  if (handle == 0) return -1;
  if (!StartVideo()) return -1;
  int count = SDL_GetNumVideoDisplays();
  // With two displays, handles 1 and 2 give 0 and 1, and 3 gives -1.
  return count > 0 && handle <= static_cast<DisplayHandle>(count) ? static_cast<int>(handle - 1) : -1;
}

DisplayMode MakeDisplayMode(int width, int height, uint32_t sdlFormat, int refreshRate) {
  DisplayMode mode;
  mode.width = width;
  mode.height = height;
  // The byte count separates packed 24-bit formats from those with 24 colour bits in 4 bytes,
  // which count as 32.
  mode.bitsPerPixel = SDL_BITSPERPIXEL(sdlFormat) <= 16 ? 16 : SDL_BYTESPERPIXEL(sdlFormat) == 3 ? 24 : 32;
  mode.refreshRate = refreshRate;
  mode.sdlFormat = sdlFormat;
  return mode;
}

int DepthClass(int bitDepth) {
  if (bitDepth == 15 || bitDepth == 16) return 16;
  if (bitDepth == 24 || bitDepth == 32) return 32;
  return 0;
}

bool ModeMatches(const DisplayMode& mode, int width, int height, int bitDepth) {
  int wanted = DepthClass(bitDepth);
  // Without the test for 0, an unsupported request such as 8 would match a mode whose own class is
  // 0.
  return wanted != 0 && mode.width == width && mode.height == height && DepthClass(mode.bitsPerPixel) == wanted;
}

}  // namespace pal
