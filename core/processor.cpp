// Processor detection: vendor, feature word, MMX, time-stamp counter, and SSE on Intel only.
#include "core/processor.h"

#include <cstring>

#include "core/name_hash.h"

// Detection clears both globals first and then fills them from a CCpuSource, so a processor
// without CPUID leaves them all zero and a repeated run keeps nothing old. SseAvailable is decided
// last because it depends on the vendor text.
CProcessorInfo ProcessorInfo;
int SseAvailable;

namespace {

bool IsGenuineIntel(const char* vendor) {
  const char* want = "GenuineIntel";
  for (; *vendor && LowerAscii(*vendor) == LowerAscii(*want); ++vendor, ++want) {
  }
  return *vendor == 0 && *want == 0;
}

}  // namespace

void DetectCpu() { DetectCpu(CCpuSource()); }

void DetectCpu(const CCpuSource& source) {
  ProcessorInfo = {};
  SseAvailable = 0;
  if (!source.HasCpuid()) return;
  pal::CpuidRegs top = source.Cpuid(0);
  if (top.eax >= 1) {
    // CPUID spreads the text over EBX, EDX, ECX in that order; the thirteenth byte, still 0 from
    // the reset, ends it.
    memcpy(ProcessorInfo.vendor, &top.ebx, 4);
    memcpy(ProcessorInfo.vendor + 4, &top.edx, 4);
    memcpy(ProcessorInfo.vendor + 8, &top.ecx, 4);
    ProcessorInfo.features = source.Cpuid(1).edx;
  }
  if (ProcessorInfo.features == 0) ProcessorInfo.vendor[0] = 0;
  ProcessorInfo.mmx = ProcessorInfo.features & pal::Cpu::kFeatureMmx;
  ProcessorInfo.timeStampCounter = ProcessorInfo.features & pal::Cpu::kFeatureTsc;
  if (IsGenuineIntel(ProcessorInfo.vendor) && source.SseRuns()) SseAvailable = 1;
}
