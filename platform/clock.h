// The system's clocks: millisecond ticks and a performance counter of fixed rate, and the calendar time.
#pragma once

#include <cstdint>

namespace pal {

class Clock {
 public:
  // Counts per second of Counter(). Fixed, so one count is always 100 ns and a measurement
  // against it spans a real interval of time.
  static constexpr int64_t kCounterFrequency = 10'000'000;

  // Milliseconds since an arbitrary start; wraps after 2^32 ms like a 32-bit tick count.
  static uint32_t Milliseconds();

  // The performance counter: monotonic, in units of 1 / kCounterFrequency seconds.
  static int64_t Counter();

  // Seconds since 1970-01-01 UTC; safe in a signal handler.
  static int64_t UnixTime();
  // Seconds the local time zone is ahead of UTC at `unixTime` (daylight saving included).
  static int32_t LocalTimeOffset(int64_t unixTime);

  Clock() = delete;
};

}  // namespace pal
