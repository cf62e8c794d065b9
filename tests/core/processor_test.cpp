// Processor detection from a fake CPUID.
#include "core/processor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class CFakeCpu : public CCpuSource {
 public:
  CFakeCpu(const char* vendor, uint32_t maxFunction, uint32_t features)
      : m_max(maxFunction), m_features(features) {
    memcpy(&m_vendor[0], vendor, 4);
    memcpy(&m_vendor[1], vendor + 4, 4);
    memcpy(&m_vendor[2], vendor + 8, 4);
  }
  bool HasCpuid() const override { return m_hasCpuid; }
  pal::CpuidRegs Cpuid(uint32_t function) const override {
    pal::CpuidRegs r;
    if (function == 0) r = {m_max, m_vendor[0], m_vendor[2], m_vendor[1]};  // EBX, EDX, ECX
    if (function == 1) r.edx = m_features;
    return r;
  }
  bool SseRuns() const override {
    ++m_sseProbes;
    return m_sseRuns;
  }

  bool m_hasCpuid = true;
  bool m_sseRuns = true;
  mutable int m_sseProbes = 0;

 private:
  uint32_t m_max;
  uint32_t m_features;
  uint32_t m_vendor[3] = {};
};

TEST(Processor, Detection) {
  struct Case {
    const char* vendor;
    uint32_t maxFunction;
    uint32_t features;
    bool hasCpuid;
    bool sseRuns;
    const char* wantVendor;
    bool mmx;
    bool tsc;
    int sse;
    int probes;
  } cases[] = {
      {"GenuineIntel", 2, 0x07800010, true, true, "GenuineIntel", true, true, 1, 1},
      {"GenuineIntel", 2, 0x07800010, true, false, "GenuineIntel", true, true, 0, 1},  // SSE faults
      {"AuthenticAMD", 2, 0x07800010, true, true, "AuthenticAMD", true, true, 0, 0},   // Intel only
      {"GenuineIntel", 2, 0, true, true, "", false, false, 0, 0},                      // no features
      {"GenuineIntel", 0, 0x07800010, true, true, "", false, false, 0, 0},             // no function 1
      {"GenuineIntel", 2, 0x07800010, false, true, "", false, false, 0, 0},            // no CPUID
      {"GenuineIntel", 2, 0x00000010, true, true, "GenuineIntel", false, true, 1, 1},  // no MMX
      {"GENUINEintel", 2, 0x07800010, true, true, "GENUINEintel", true, true, 1, 1},   // any case
  };
  for (const Case& c : cases) {
    CFakeCpu cpu(c.vendor, c.maxFunction, c.features);
    cpu.m_hasCpuid = c.hasCpuid;
    cpu.m_sseRuns = c.sseRuns;
    DetectCpu(cpu);
    SCOPED_TRACE(c.vendor);
    EXPECT_STREQ(ProcessorInfo.vendor, c.wantVendor);
    EXPECT_EQ(ProcessorInfo.mmx != 0, c.mmx);
    EXPECT_EQ(ProcessorInfo.timeStampCounter != 0, c.tsc);
    if (c.mmx) {
      EXPECT_EQ(ProcessorInfo.mmx, 0x800000u);
    }
    EXPECT_EQ(SseAvailable, c.sse);
    EXPECT_EQ(cpu.m_sseProbes, c.probes);
  }
}

TEST(Processor, ThisMachine) {
  DetectCpu();
  EXPECT_NE(ProcessorInfo.mmx, 0u);  // every i686 with SSE2, which the build requires, has MMX
  EXPECT_NE(ProcessorInfo.timeStampCounter, 0u);
  EXPECT_EQ(ProcessorInfo.features, pal::Cpu::Features());
}

}  // namespace
