// Clock calibration with injected counters, and the fallback to the monotonic clock.
#include "core/clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"

namespace {

// A performance counter that advances one count per read, and a time-stamp counter that runs at
// a chosen rate (ticks per second) during each measurement, so every measurement spans exactly
// 1000 counts and gives its rate.
class CFakeCounters : public CClockCounters {
 public:
  CFakeCounters(std::vector<int64_t> ratesPerSecond, int64_t frequency = 1000)
      : m_rates(std::move(ratesPerSecond)), m_frequency(frequency) {}

  bool HasTimeStamp() override { return m_hasTimeStamp; }
  int64_t PerformanceFrequency() override { return m_frequency; }
  int64_t ReadPerformanceCounter() override { return ++m_counter; }
  uint64_t ReadTimeStamp() override { return static_cast<uint64_t>(m_counter * Rate() / m_frequency); }
  void RaisePriority() override {
    EXPECT_FALSE(m_raised);
    m_raised = true;
    ++m_measurements;
  }
  void RestorePriority() override {
    EXPECT_TRUE(m_raised);
    m_raised = false;
  }

  bool m_hasTimeStamp = true;
  int m_measurements = 0;

 private:
  int64_t Rate() const { return m_rates[(m_measurements - 1) % m_rates.size()]; }

  std::vector<int64_t> m_rates;
  int64_t m_frequency;
  int64_t m_counter = 0;
  bool m_raised = false;
};

TEST(Clock, RoundsOnTheLastDigit) {
  struct Case {
    int64_t perSecond;
    uint32_t perMillisecond;
  } cases[] = {{733476123, 733476}, {733478600, 733479}, {733478499, 733478}, {999, 1}, {400, 0}};
  for (const Case& c : cases) {
    CFakeCounters counters({c.perSecond});
    EXPECT_EQ(MeasureTicksPerMillisecond(counters), c.perMillisecond) << c.perSecond;
    EXPECT_EQ(counters.m_measurements, 101);
  }
}

TEST(Clock, MeanOfTheFiveSmallestMeasurements) {
  std::vector<int64_t> mostly(101, 2000000);        // 2000 ticks per ms
  mostly[10] = mostly[50] = mostly[100] = 2200000;  // three 10 % too high
  CFakeCounters steady(mostly);
  EXPECT_EQ(MeasureTicksPerMillisecond(steady), 2000u);

  std::vector<int64_t> spread(101, 3000000);
  int64_t late[] = {1004000, 1000000, 1003000, 1001000, 1002000, 1000000};
  for (int i = 0; i < 6; ++i) spread[95 + i] = late[i];  // the smallest come last, one twice
  CFakeCounters counters(spread);
  EXPECT_EQ(MeasureTicksPerMillisecond(counters), (1000u + 1000 + 1001 + 1002 + 1003) / 5);
}

TEST(Clock, RateAgainstARealFrequency) {
  CFakeCounters counters({2400000000}, 10000000);  // 2.4 GHz against 10 MHz
  EXPECT_EQ(MeasureTicksPerMillisecond(counters), 2400000u);
}

TEST(Clock, WithoutUsableCountersTheMonotonicClockServes) {
  CFakeCounters noTimeStamp({1000000});
  noTimeStamp.m_hasTimeStamp = false;
  EXPECT_EQ(MeasureTicksPerMillisecond(noTimeStamp), 0u);
  EXPECT_EQ(noTimeStamp.m_measurements, 0);
  CFakeCounters noFrequency({1000000}, 0);
  EXPECT_EQ(MeasureTicksPerMillisecond(noFrequency), 0u);
  CFakeCounters standing({0});  // a counter that does not advance
  EXPECT_EQ(MeasureTicksPerMillisecond(standing), 0u);

  CalibrateClock(noTimeStamp);
  EXPECT_EQ(TicksPerMillisecond, static_cast<uint32_t>(pal::Clock::kCounterFrequency / 1000));
  int64_t before = pal::Clock::Counter();
  uint64_t now = ReadClock();
  int64_t after = pal::Clock::Counter();
  EXPECT_GE(now, static_cast<uint64_t>(before));
  EXPECT_LE(now, static_cast<uint64_t>(after));

  CalibrateClock();  // the real counters again
  EXPECT_GT(TicksPerMillisecond, 0u);
  EXPECT_EQ(ClockRate(), TicksPerMillisecond);
}

TEST(Clock, RealCalibrationMatchesTheMonotonicClock) {
  CalibrateClock();
  uint64_t rate = TicksPerMillisecond;
  ASSERT_GT(rate, 0u);
  // Ticks over a stretch of the monotonic clock agree with the rate within a few per cent.
  int64_t c0 = pal::Clock::Counter();
  uint64_t t0 = ReadClock();
  while (pal::Clock::Counter() - c0 < 200000) {  // 20 ms
  }
  int64_t c1 = pal::Clock::Counter();
  uint64_t t1 = ReadClock();
  double ms = (c1 - c0) / (pal::Clock::kCounterFrequency / 1000.0);
  EXPECT_NEAR((t1 - t0) / ms, static_cast<double>(rate), rate * 0.05);
}

}  // namespace
