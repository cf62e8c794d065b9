// Where the 3-D board library's picture goes: the window it opens on and the frames' sink.
#pragma once

#include "platform/soft_present.h"

namespace pal {
class Window;
}

namespace pal::glide {

// The window's drawable size; false when it has none.
bool WindowClientSize(Window* window, int* width, int* height);
// The sink that shows frames in the window; null without one.
FrameSink* WindowFrameSink(Window* window);

}  // namespace pal::glide
