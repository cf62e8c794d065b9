// The ring of frame time stamps behind the frame statistics; every device open empties it.
#pragma once

#include <cstdint>

struct FrameStatRecord {
  uint64_t timeStamp;  // time-stamp-counter ticks
  int32_t trianglesSubmitted;
  int32_t trianglesDrawn;
};

struct CFrameStatRing {
  static constexpr int kRecords = 20;
  FrameStatRecord records[kRecords];
  int32_t writeIndex;   // 0..19
  int32_t oldestIndex;  // 0..19
};

extern CFrameStatRing FrameStatistics;

// Zeroes the time stamps and both indexes.
void ResetFrameStatistics();

// The last frame rate the statistics computed; the terrain animation scales its steps by it.
extern float smoothedFps;

// Once per world frame, after drawing: the frame's stamp into the ring, the rate over the ring's
// frames, "FPS", "TPF" and "Mem" on the debug text screen (column 20, rows 5 to 7) when time has
// passed, and both triangle counters back to 0.
void DrawFrameStatistics();
