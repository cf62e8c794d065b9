// The clock, sleeps and waits the frame loop paces itself with; tests hand in simulated time.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/sync.h"

class CFrameTimer {
 public:
  virtual ~CFrameTimer() = default;
  // Clock ticks, and their rate per millisecond (never 0).
  virtual uint64_t Now() = 0;
  virtual uint32_t TicksPerMillisecond() = 0;
  // Whole milliseconds; 0 gives the rest of the time slice away.
  virtual void Sleep(uint32_t ms) = 0;
  // pal::WaitAny: the index of the first signalled item, or pal::kWaitTimeout.
  virtual int WaitAny(std::initializer_list<pal::Waitable*> items, uint32_t ms) = 0;
};

// ReadClock at the calibrated rate, with the platform's sleeps and waits.
class CSystemFrameTimer : public CFrameTimer {
 public:
  uint64_t Now() override;
  uint32_t TicksPerMillisecond() override;
  void Sleep(uint32_t ms) override;
  int WaitAny(std::initializer_list<pal::Waitable*> items, uint32_t ms) override;
};

CFrameTimer& SystemFrameTimer();
