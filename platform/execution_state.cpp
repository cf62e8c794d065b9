// Execution-state requests over SDL's screen-saver switch.
#include "platform/execution_state.h"

#include <SDL.h>

#include <atomic>

namespace pal {
namespace {

std::atomic<uint32_t> g_state{kEsContinuous};

}  // namespace

uint32_t SetExecutionState(uint32_t flags) {
  uint32_t previous = g_state.load();
  if (flags & kEsContinuous) g_state.store(flags);
  if (flags & kEsDisplayRequired) {
    // The hint reaches video started later; the call, video that runs already.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_DisableScreenSaver();
  }
  return previous;
}

uint32_t ExecutionState() { return g_state.load(); }

}  // namespace pal
