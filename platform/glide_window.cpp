// Where the 3-D board library's picture goes: the window it opens on and the frames' sink.
#include "platform/glide_window.h"

namespace pal::glide {

// Not yet wired to the platform window.
bool WindowClientSize(Window* window, int* width, int* height) { return false; }
FrameSink* WindowFrameSink(Window* window) { return nullptr; }

}  // namespace pal::glide
