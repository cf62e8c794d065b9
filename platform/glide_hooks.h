// Knobs of the 3-D board library (the board it stands for and the faults it gives), its call
// recording and the views tests read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/glide.h"
#include "platform/soft_present.h"

namespace pal::glide {

constexpr uint32_t kMegabyte = 1u << 20;

struct Knobs {
  bool libraryPresent = true;                 // false: the library does not open
  std::vector<std::string> droppedNames;      // decorated names the library lacks
  int boards = 1;                             // 0, 1 or 2
  int textureUnits = 1;                       // 1 or 2
  uint32_t textureUnitBytes = 4 * kMegabyte;  // per unit, read by grGlideInit
  std::vector<uint32_t> failingGetNames;      // grGet answers nothing for these
  int passThrough = 1;                        // 0: a single-card board, always showing its picture
  int fogTableEntries = 64;                   // 0 .. 256
  int pendingSwaps = 0;                       // the next k queries answer k, k - 1, ... 1
  bool resolutionsInBytes = false;            // grQueryResolutions counts bytes, not records
  bool failWinOpen = false;
  // The board's display modes, answered whatever the query asks, so that tests can hand a
  // caller the records it must sort out itself.
  std::vector<GrResolution> resolutions = {{GR_RESOLUTION_640x480, GR_REFRESH_60Hz, 2, 1},
                                           {GR_RESOLUTION_800x600, GR_REFRESH_60Hz, 2, 1},
                                           {GR_RESOLUTION_1024x768, GR_REFRESH_60Hz, 2, 1}};
  std::string extensions = "FOGCOORD";
  std::string hardware = "Vantorra soft board";
};

// Back to the state before any call (board closed, library not initialised, recording off,
// nothing presented), with these knobs.
void ResetLibrary(const Knobs& knobs = Knobs());
// The knobs in effect; changes count from the next call that reads them.
Knobs& CurrentKnobs();

// The recording form: one line per call, enumerated values by name, "refused" where a call
// was not carried out, "-> answer" where it answers.
void SetRecording(bool on);
std::vector<std::string> Calls();
void ClearCalls();

// The frames shown by grBufferSwap (after the gamma ramp).
Presenter& Presentation();
// A unit's texture memory (grTexMaxAddress bytes); null for a unit the board lacks or before
// grGlideInit.
const uint8_t* TextureMemory(GrChipID_t tmu);

// Table fog: the entry at or below where fog coordinate c falls (the board blends it with the
// next), floor(entries x log2(1 / c) / 16) clamped to the table (with a tolerance of 1/10000
// entry for coordinates rounded to floats); c = 1 reads entry 0, c <= 0 or not finite the last.
int FogTableIndex(double coordinate, int entries);

}  // namespace pal::glide
