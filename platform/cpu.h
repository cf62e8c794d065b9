// The processor: CPUID, the time-stamp counter and a probe for SSE instructions.
#pragma once

#include <cstdint>
#include <string>

namespace pal {

struct CpuidRegs {
  uint32_t eax = 0;
  uint32_t ebx = 0;
  uint32_t ecx = 0;
  uint32_t edx = 0;
};

class Cpu {
 public:
  // Bits of the standard feature word (CPUID function 1, EDX).
  static constexpr uint32_t kFeatureTsc = 1u << 4;
  static constexpr uint32_t kFeatureMmx = 1u << 23;
  static constexpr uint32_t kFeatureSse = 1u << 25;
  static constexpr uint32_t kFeatureSse2 = 1u << 26;

  // True when bit 21 of EFLAGS can be toggled, the processor's sign of CPUID.
  static bool HasCpuid();
  // The registers CPUID returns for `function`; all zero without CPUID.
  static CpuidRegs Cpuid(uint32_t function);
  // The 12 vendor characters of function 0 (EBX, EDX, ECX); empty without CPUID or function 1.
  static std::string Vendor();
  // The standard feature word; 0 without CPUID or function 1.
  static uint32_t Features();
  // True when an SSE register move runs without a fault (processor and system support).
  static bool SseRuns();
  // The time-stamp counter (RDTSC).
  static uint64_t ReadTimeStamp();

  Cpu() = delete;
};

}  // namespace pal
