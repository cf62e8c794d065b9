// The program's clock: time-stamp-counter ticks and their rate per millisecond.
#pragma once

#include <atomic>
#include <cstdint>

// Ticks per millisecond of ReadClock; 0 until CalibrateClock has run.
extern std::atomic<uint32_t> TicksPerMillisecond;

// The time-stamp counter; after a calibration that found none usable, the monotonic
// performance counter instead.
uint64_t ReadClock();

// What the calibration measures; tests hand in fakes.
class CClockCounters {
 public:
  virtual ~CClockCounters() = default;
  virtual bool HasTimeStamp() = 0;
  virtual uint64_t ReadTimeStamp() = 0;
  virtual int64_t PerformanceFrequency() = 0;  // counts per second; 0 when there is none
  virtual int64_t ReadPerformanceCounter() = 0;
  virtual void RaisePriority() {}  // to time-critical, for one measurement
  virtual void RestorePriority() {}
};

// Ticks per millisecond of the time-stamp counter: the mean of the five smallest of 101
// measurements of about 1000 performance counts each. 0 without a time-stamp counter or a
// performance counter.
uint32_t MeasureTicksPerMillisecond(CClockCounters& counters);

// Sets TicksPerMillisecond from the measurement. When it gives 0, ReadClock switches to the
// monotonic performance counter and the rate becomes that counter's, so the rate is never 0.
void CalibrateClock();
void CalibrateClock(CClockCounters& counters);

// TicksPerMillisecond, calibrating first while it is still 0.
uint32_t ClockRate();
