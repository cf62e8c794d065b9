// CPUID, RDTSC and the SSE probe for 32-bit x86.
#include "platform/cpu.h"

#include <cpuid.h>
#include <setjmp.h>
#include <signal.h>
#include <x86intrin.h>

#include <cstring>

namespace pal {
namespace {

sigjmp_buf g_probeJump;

void OnProbeFault(int) { siglongjmp(g_probeJump, 1); }

}  // namespace

bool Cpu::HasCpuid() {
  uint32_t before, after;
  asm volatile(
      "pushfl\n\t"
      "pushfl\n\t"
      "popl %0\n\t"
      "movl %0, %1\n\t"
      "xorl $0x200000, %1\n\t"
      "pushl %1\n\t"
      "popfl\n\t"
      "pushfl\n\t"
      "popl %1\n\t"
      "popfl"
      : "=&r"(before), "=&r"(after)
      :
      : "cc");
  return ((before ^ after) & 0x200000) != 0;
}

CpuidRegs Cpu::Cpuid(uint32_t function) {
  CpuidRegs r;
  if (!HasCpuid()) return r;
  __cpuid(function, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}

std::string Cpu::Vendor() {
  CpuidRegs r = Cpuid(0);
  if (r.eax < 1) return std::string();
  char text[12];
  std::memcpy(text, &r.ebx, 4);
  std::memcpy(text + 4, &r.edx, 4);
  std::memcpy(text + 8, &r.ecx, 4);
  return std::string(text, 12);
}

uint32_t Cpu::Features() {
  if (Cpuid(0).eax < 1) return 0;
  return Cpuid(1).edx;
}

bool Cpu::SseRuns() {
  // A fault of the probe arrives as SIGILL; catch it only for the length of the probe.
  struct sigaction probe = {}, old = {};
  probe.sa_handler = OnProbeFault;
  sigemptyset(&probe.sa_mask);
  if (sigaction(SIGILL, &probe, &old) != 0) return false;
  bool ran = false;
  if (sigsetjmp(g_probeJump, 1) == 0) {
    alignas(16) float in[4] = {1, 2, 3, 4};
    float out[4];
    asm volatile("movups %1, %%xmm0\n\tmovups %%xmm0, %0" : "=m"(out) : "m"(in) : "xmm0");
    ran = out[3] == 4;
  }
  sigaction(SIGILL, &old, nullptr);
  return ran;
}

uint64_t Cpu::ReadTimeStamp() { return __rdtsc(); }

}  // namespace pal
