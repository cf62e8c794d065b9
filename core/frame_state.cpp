// The frame values read through the installed sources.
#include "core/frame_state.h"

CFrameStateSources FrameStateSources;

namespace {
// The main loop's own defaults.
int g_frameRate = 30;
int g_secondRate = 5;
}  // namespace

uint32_t FrameCounter() { return FrameStateSources.frameCounter ? FrameStateSources.frameCounter() : 0; }

int IsSimulationPaused() {
  return FrameStateSources.isSimulationPaused ? FrameStateSources.isSimulationPaused() : 0;
}

void SetFrameRates(int frameRate, int secondRate) {
  g_frameRate = frameRate;
  g_secondRate = secondRate;
  if (FrameStateSources.setFrameRates) FrameStateSources.setFrameRates(frameRate, secondRate);
}

void GetFrameRates(int* frameRate, int* secondRate) {
  *frameRate = g_frameRate;
  *secondRate = g_secondRate;
}
