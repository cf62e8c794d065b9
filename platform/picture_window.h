// A borderless window that shows one picture (the splash), drawn through SDL's window surface.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/display.h"

struct SDL_Window;

namespace pal {

class PictureWindow {
 public:
  // True when windows can be shown: video starts.
  static bool CanShow();

  // A visible window of the picture's size without title or frame, kept off the task bar and
  // centred in the primary display's work area, showing `pixels` (width x height values
  // 0x00RRGGBB, top row first). Null when video cannot start or SDL refuses the window. Main
  // thread only, as every SDL video call.
  static std::unique_ptr<PictureWindow> Create(int width, int height, const uint32_t* pixels);
  ~PictureWindow();
  PictureWindow(const PictureWindow&) = delete;
  PictureWindow& operator=(const PictureWindow&) = delete;

  // Draws the picture (of the window's size) again, as after the desktop covered the window.
  void Present(const uint32_t* pixels);

  Rect WindowRect() const;
  // The colour the window's surface holds at x, y (0x00RRGGBB); 0 outside it.
  uint32_t ShownPixel(int x, int y) const;

 private:
  PictureWindow() = default;

  SDL_Window* sdl_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace pal
