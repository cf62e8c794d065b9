// The frame loop's timer on the program's clock.
#include "app/frame_timer.h"

#include "core/clock.h"

uint64_t CSystemFrameTimer::Now() { return ReadClock(); }

// Must be the rate of the clock that Now reads, because the frame loop divides differences of Now
// by it.
uint32_t CSystemFrameTimer::TicksPerMillisecond() { return ClockRate(); }

void CSystemFrameTimer::Sleep(uint32_t ms) { pal::Sleep(ms); }

// The order of the items matters: the frame loop compares the returned index with 0.
int CSystemFrameTimer::WaitAny(std::initializer_list<pal::Waitable*> items, uint32_t ms) {
  return pal::WaitAny(items, ms);
}

CFrameTimer& SystemFrameTimer() {
  static CSystemFrameTimer timer;
  return timer;
}
