// The monotonic clock over CLOCK_MONOTONIC, the calendar time over CLOCK_REALTIME.
#include "platform/clock.h"

#include <time.h>

namespace pal {
namespace {

int64_t MonotonicNanoseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

uint32_t Clock::Milliseconds() { return static_cast<uint32_t>(MonotonicNanoseconds() / 1'000'000); }

int64_t Clock::Counter() { return MonotonicNanoseconds() / (1'000'000'000 / kCounterFrequency); }

int64_t Clock::UnixTime() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec;
}

int32_t Clock::LocalTimeOffset(int64_t unixTime) {
  time_t t = static_cast<time_t>(unixTime);
  tm local;
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int32_t>(local.tm_gmtoff);
}

}  // namespace pal
