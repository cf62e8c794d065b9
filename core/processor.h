// The processor's features, detected once at start-up.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

struct CProcessorInfo {
  char vendor[13];            // CPUID vendor; empty without CPUID or without features
  uint32_t features;          // CPUID function 1, EDX
  uint32_t mmx;               // features & 0x800000: non-zero when present
  uint32_t timeStampCounter;  // features & 0x10
};

extern CProcessorInfo ProcessorInfo;
// 1 when the vendor is "GenuineIntel" and an SSE instruction runs, else 0.
extern int SseAvailable;

// Where detection reads the processor; tests hand in a fake.
class CCpuSource {
 public:
  virtual ~CCpuSource() = default;
  virtual bool HasCpuid() const { return pal::Cpu::HasCpuid(); }
  virtual pal::CpuidRegs Cpuid(uint32_t function) const { return pal::Cpu::Cpuid(function); }
  virtual bool SseRuns() const { return pal::Cpu::SseRuns(); }
};

// Fills ProcessorInfo and SseAvailable from the processor (or the source given).
void DetectCpu();
void DetectCpu(const CCpuSource& source);
