// The monotonic clock and the processor queries.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/cpu.h"

namespace {

TEST(Clock, CounterNeverRunsBackwards) {
  int64_t last = pal::Clock::Counter();
  for (int i = 0; i < 100000; ++i) {
    int64_t now = pal::Clock::Counter();
    ASSERT_GE(now, last);
    last = now;
  }
}

TEST(Clock, CounterAndMillisecondsAgreeOnTheirUnits) {
  // Counter reads bracket the millisecond reads and the other way round, so a wrong scale on
  // either side shows however the test is interrupted.
  auto ms = [](int64_t counts) { return counts * 1000 / pal::Clock::kCounterFrequency; };
  int64_t outer0 = pal::Clock::Counter();
  uint32_t ms0 = pal::Clock::Milliseconds();
  int64_t inner0 = pal::Clock::Counter();
  int64_t inner1 = inner0;
  while (ms(inner1 - inner0) < 30) inner1 = pal::Clock::Counter();
  uint32_t ms1 = pal::Clock::Milliseconds();
  int64_t outer1 = pal::Clock::Counter();
  int64_t elapsed = static_cast<uint32_t>(ms1 - ms0);
  EXPECT_GE(elapsed, ms(inner1 - inner0) - 1);
  EXPECT_LE(elapsed, ms(outer1 - outer0) + 1);
}

TEST(Cpu, ReportsWhatThisBuildRequires) {
  // The program is built for SSE2, so the machine running the tests has these.
  ASSERT_TRUE(pal::Cpu::HasCpuid());
  uint32_t f = pal::Cpu::Features();
  EXPECT_NE(f & pal::Cpu::kFeatureMmx, 0u);
  EXPECT_NE(f & pal::Cpu::kFeatureTsc, 0u);
  EXPECT_NE(f & pal::Cpu::kFeatureSse, 0u);
  EXPECT_NE(f & pal::Cpu::kFeatureSse2, 0u);
  EXPECT_EQ(f, pal::Cpu::Cpuid(1).edx);
  EXPECT_TRUE(pal::Cpu::SseRuns());
  EXPECT_TRUE(pal::Cpu::SseRuns());  // the probe leaves the machine as it found it
}

TEST(Cpu, VendorIsTheTwelveCharactersInRegisterOrder) {
  std::string v = pal::Cpu::Vendor();
  ASSERT_EQ(v.size(), 12u);
  for (char c : v) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << v;
  // EBX, EDX, ECX: "Genu" "ineI" "ntel" and "Auth" "enti" "cAMD" start with the EBX word.
  pal::CpuidRegs r = pal::Cpu::Cpuid(0);
  EXPECT_EQ(v.substr(0, 4), std::string(reinterpret_cast<const char*>(&r.ebx), 4));
  EXPECT_EQ(v.substr(4, 4), std::string(reinterpret_cast<const char*>(&r.edx), 4));
}

TEST(Cpu, TimeStampCounterAdvances) {
  uint64_t t0 = pal::Cpu::ReadTimeStamp();
  int64_t c0 = pal::Clock::Counter();
  while (pal::Clock::Counter() - c0 < 10000) {
  }
  EXPECT_GT(pal::Cpu::ReadTimeStamp(), t0);
}

}  // namespace
