// The picture window over an SDL window surface.
#include "platform/picture_window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/video.h"

namespace pal {

// Shows one picture in a borderless SDL window and can read back what its surface holds. Create
// starts video, makes the window and draws once; the caller repeats Present with the same size of
// picture when it needs redrawing. The object keeps no copy of the pixels, only the size that
// tells how to step through them.
bool PictureWindow::CanShow() { return StartVideo(); }

std::unique_ptr<PictureWindow> PictureWindow::Create(int width, int height, const uint32_t* pixels) {
  if (width < 1 || height < 1 || !StartVideo()) return nullptr;
  SDL_Rect area{0, 0, 0, 0};
  // Falls back to the whole display where the work area is unknown.
  if (SDL_GetDisplayUsableBounds(0, &area) != 0) SDL_GetDisplayBounds(0, &area);
  // On a 1920 wide area starting at 0, a 400 wide picture starts at 960 - 200 = 760.
  int x = area.x + area.w / 2 - width / 2;
  int y = area.y + area.h / 2 - height / 2;
  Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR;
  SDL_Window* sdl = SDL_CreateWindow("", x, y, width, height, flags);
  if (!sdl) return nullptr;
  // The object exists only once SDL has made the window, so the destructor always has one to
  // destroy.
  std::unique_ptr<PictureWindow> window(new PictureWindow);
  window->sdl_ = sdl;
  window->width_ = width;
  window->height_ = height;
  window->Present(pixels);
  return window;
}

PictureWindow::~PictureWindow() { SDL_DestroyWindow(sdl_); }

void PictureWindow::Present(const uint32_t* pixels) {
  // Asked for on each call, since SDL invalidates the surface when the window changes size.
  SDL_Surface* surface = SDL_GetWindowSurface(sdl_);
  if (!surface) return;
  // A desktop that sized the window otherwise gets the part that fits.
  int w = std::min(width_, surface->w), h = std::min(height_, surface->h);
  if (SDL_LockSurface(surface) != 0) return;
  // The source step stays the full picture width even when w is smaller, so a crop loses the right
  // and bottom edges without skewing the rows.
  SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, pixels, width_ * 4, surface->format->format,
                    surface->pixels, surface->pitch);
  SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(sdl_);
}

Rect PictureWindow::WindowRect() const {
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(sdl_, &x, &y);
  SDL_GetWindowSize(sdl_, &w, &h);
  return {x, y, x + w, y + h};
}

uint32_t PictureWindow::ShownPixel(int x, int y) const {
  SDL_Surface* surface = SDL_GetWindowSurface(sdl_);
  if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0;
  if (SDL_LockSurface(surface) != 0) return 0;
  const uint8_t* at =
      static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel;
  Uint32 value = 0;
  // Builds the pixel value lowest byte first, as a little-endian machine stores it; SDL_GetRGB
  // then splits it by the surface's own format.
  switch (surface->format->BytesPerPixel) {
    case 1: value = at[0]; break;
    case 2: value = at[0] | at[1] << 8; break;
    case 3: value = at[0] | at[1] << 8 | at[2] << 16; break;
    default: value = at[0] | at[1] << 8 | at[2] << 16 | static_cast<Uint32>(at[3]) << 24; break;
  }
  SDL_UnlockSurface(surface);
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

}  // namespace pal
