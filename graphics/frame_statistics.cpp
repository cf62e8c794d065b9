// The frame statistics ring, the frame rate and its lines on the debug text screen.
#include "graphics/frame_statistics.h"

#include <algorithm>

#include "core/debug_screen.h"
#include "core/processor.h"
#include "core/random.h"
#include "graphics/graphics_clock.h"
#include "graphics/renderer_ops.h"

// Measures the frame rate over a ring of time stamps and prints it with the triangle and texture
// figures. DrawFrameStatistics must run once per frame, since each call adds a stamp and clears
// the counters.
CFrameStatRing FrameStatistics;
float smoothedFps = 20.0f;

void ResetFrameStatistics() {
  for (FrameStatRecord& record : FrameStatistics.records) record.timeStamp = 0;
  FrameStatistics.writeIndex = 0;
  FrameStatistics.oldestIndex = 0;
}

namespace {

int NextIndex(int index) { return index + 1 == CFrameStatRing::kRecords ? 0 : index + 1; }

}  // namespace

void DrawFrameStatistics() {
  CFrameStatRing& ring = FrameStatistics;
  uint64_t now = ReadGraphicsClock();
  ring.records[ring.writeIndex] = {now, RendererOps.trianglesSubmitted, RendererOps.trianglesDrawn};
  // Read before oldestIndex moves on. In the first call after a reset it equals now, which skips
  // the division by zero time.
  uint64_t start = ring.records[ring.oldestIndex].timeStamp;
  ring.writeIndex = NextIndex(ring.writeIndex);
  if (ring.writeIndex == ring.oldestIndex) ring.oldestIndex = NextIndex(ring.oldestIndex);
  uint32_t rate = GraphicsClockRate();
  if (now != start && rate != 0) {
    int frames = ring.writeIndex - ring.oldestIndex;
    // In a full ring the write index is just behind the oldest: 5 - 6 + 20 gives 19 frames.
    if (frames < 0) frames += CFrameStatRing::kRecords;
    // The rate counts ticks per millisecond, hence the 1000.
    double seconds = static_cast<double>(now - start) / (static_cast<double>(rate) * 1000.0);
    float fps = static_cast<float>(frames / seconds);
    // The SSE build's rate is held near 20, as the game always showed it.
    if (SseAvailable && RendererOps.katmai) {
      int r = RuntimeRand() % 100;
      // The cap wavers between 19.951 and 20.05; a measured 10 becomes 11.5.
      fps = std::min(fps * 1.15f, 20.0f + static_cast<float>(50 - r) * 0.001f);
    }
    smoothedFps = fps;
    DebugPrintAt(20, 5, "FPS=%.2f  ", fps);
    DebugPrintAt(20, 6, "TPF=%d/%d  ", RendererOps.trianglesDrawn, RendererOps.trianglesSubmitted);
    int64_t kilobytes = static_cast<int64_t>(RendererOps.textureUseThisFrame) * 2736 / 1024 / 1024;
    DebugPrintAt(20, 7, "Mem=%dKB  ", static_cast<int>(kilobytes));
  }
  // Cleared even when no rate was computed, so counts never run into the next frame.
  RendererOps.trianglesSubmitted = 0;
  RendererOps.trianglesDrawn = 0;
}
