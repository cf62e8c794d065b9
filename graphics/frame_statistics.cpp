// The frame statistics ring.
#include "graphics/frame_statistics.h"

CFrameStatRing FrameStatistics;

void ResetFrameStatistics() {
  for (FrameStatRecord& record : FrameStatistics.records) record.timeStamp = 0;
  FrameStatistics.writeIndex = 0;
  FrameStatistics.oldestIndex = 0;
}
