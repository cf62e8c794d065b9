// Clock calibration against the performance counter, with the monotonic clock as fallback.
#include "core/clock.h"

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/thread.h"

// Finds how many ticks of ReadClock make a millisecond and chooses the counter behind it.
// CalibrateClock takes many short measurements through a CClockCounters object and stores the
// rate; a result of 0 switches ReadClock to the performance counter. ClockRate calibrates when no
// rate is set yet.
std::atomic<uint32_t> TicksPerMillisecond{0};

namespace {

std::atomic<bool> g_monotonic{false};

class CSystemCounters : public CClockCounters {
 public:
  bool HasTimeStamp() override { return (pal::Cpu::Features() & pal::Cpu::kFeatureTsc) != 0; }
  uint64_t ReadTimeStamp() override { return pal::Cpu::ReadTimeStamp(); }
  int64_t PerformanceFrequency() override { return pal::Clock::kCounterFrequency; }
  int64_t ReadPerformanceCounter() override { return pal::Clock::Counter(); }
  void RaisePriority() override {
    // The old priority is kept in the object, so each raise must be followed by its restore on the
    // same thread.
    m_saved = pal::CurrentThreadPriority();
    pal::SetCurrentThreadPriority(pal::ThreadPriority::kTimeCritical);
  }
  void RestorePriority() override { pal::SetCurrentThreadPriority(m_saved); }

 private:
  pal::ThreadPriority m_saved = pal::ThreadPriority::kNormal;
};

// One measurement in ticks per millisecond, rounded on the last digit.
uint32_t MeasureOnce(CClockCounters& counters, int64_t frequency) {
  counters.RaisePriority();
  int64_t start = counters.ReadPerformanceCounter();
  int64_t p0, p1;
  uint64_t t0, t1;
  // Both loops read the two counters back to back and keep the last pair, so each tick value
  // belongs to a known count. The second loop also ensures that the divisor below is at least
  // 1000.
  do {
    p0 = counters.ReadPerformanceCounter();
    t0 = counters.ReadTimeStamp();
  } while (p0 - start < 50);
  do {
    p1 = counters.ReadPerformanceCounter();
    t1 = counters.ReadTimeStamp();
  } while (p1 - p0 < 1000);
  counters.RestorePriority();
  // For example, 300,000 ticks over 1000 counts at 10,000,000 counts per second give 3,000,000,000
  // ticks per second, and so 3,000,000 per millisecond.
  int64_t perSecond = static_cast<int64_t>(t1 - t0) * frequency / (p1 - p0);
  int64_t v = perSecond / 100;
  return static_cast<uint32_t>(v / 10 + (v % 10 >= 5 ? 1 : 0));
}

}  // namespace

uint64_t ReadClock() {
  if (g_monotonic.load(std::memory_order_relaxed)) return static_cast<uint64_t>(pal::Clock::Counter());
  return pal::Cpu::ReadTimeStamp();
}

uint32_t MeasureTicksPerMillisecond(CClockCounters& counters) {
  int64_t frequency = counters.PerformanceFrequency();
  if (!counters.HasTimeStamp() || frequency <= 0) return 0;
  uint32_t smallest[5] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  for (int n = 0; n < 101; ++n) {
    uint32_t m = MeasureOnce(counters, frequency);
    int at = 0;
    while (at < 5 && smallest[at] <= m) ++at;  // equal values stay after earlier ones
    // Larger values move down one place and the last drops out, which keeps the five sorted.
    for (int i = 4; i > at; --i) smallest[i] = smallest[i - 1];
    if (at < 5) smallest[at] = m;
  }
  uint64_t sum = 0;
  for (uint32_t v : smallest) sum += v;
  return static_cast<uint32_t>(sum / 5);
}

void CalibrateClock(CClockCounters& counters) {
  uint32_t rate = MeasureTicksPerMillisecond(counters);
  if (rate == 0) {
    // The flag is set before the rate is stored, so a thread that sees the new rate also sees the
    // counter it belongs to.
    g_monotonic = true;
    rate = static_cast<uint32_t>(pal::Clock::kCounterFrequency / 1000);
  } else {
    g_monotonic = false;
  }
  TicksPerMillisecond = rate;
}

void CalibrateClock() {
  CSystemCounters counters;
  CalibrateClock(counters);
}

uint32_t ClockRate() {
  if (TicksPerMillisecond == 0) CalibrateClock();
  return TicksPerMillisecond;
}
