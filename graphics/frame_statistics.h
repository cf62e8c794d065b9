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
