// The monotonic clock over CLOCK_MONOTONIC.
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

}  // namespace pal
