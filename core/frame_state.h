// The main loop's frame values that the folders below the program read: the frame counter, the
// simulation's pause and the frame rates, each through a source the start-up installs.
#pragma once

#include <cstdint>

// The sources; any of them may be null, and the values then come from the defaults below.
struct CFrameStateSources {
  uint32_t (*frameCounter)() = nullptr;
  int (*isSimulationPaused)() = nullptr;
  void (*setFrameRates)(int frameRate, int secondRate) = nullptr;
};
extern CFrameStateSources FrameStateSources;

// Frames drawn since start (0 without a source).
uint32_t FrameCounter();
// Non-zero while the simulation is paused (0 without a source).
int IsSimulationPaused();
// Keeps both rates as the current ones and hands them to the source, when there is one.
void SetFrameRates(int frameRate, int secondRate);
// The current rates, as the last SetFrameRates left them (30 and 5 at start).
void GetFrameRates(int* frameRate, int* secondRate);
