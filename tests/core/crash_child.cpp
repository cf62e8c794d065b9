// A program the crash log tests start: it installs the crash handler, prints the address it will
// fault at, and faults.
//   crash_child FOLDER access|divide|bad-frame|overflow   (FOLDER: the log's folder, engine form)
// "overflow" runs out of stack on an engine thread.
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/crash_log.h"
#include "platform/thread.h"

// The faults are raised by machine code, so no sanitizer traps them first. Each sets known
// registers, and none returns.
asm(R"(
  .text
  .globl vt_fault_access, vt_fault_access_site
  .type vt_fault_access, @function
vt_fault_access:
  push %ebp
  mov %esp, %ebp
  mov $0xA1A1A1A1, %eax
  mov $0xB2B2B2B2, %ebx
  mov $0x00000010, %ecx
  mov $0xD4D4D4D4, %edx
  mov $0x51515151, %esi
  mov $0xD1D1D1D1, %edi
vt_fault_access_site:
  mov %eax, (%ecx)
  ud2
  .size vt_fault_access, .-vt_fault_access

  .globl vt_fault_divide, vt_fault_divide_site
  .type vt_fault_divide, @function
vt_fault_divide:
  push %ebp
  mov %esp, %ebp
  mov $0x00000007, %eax
  mov $0xB2B2B2B2, %ebx
  xor %ecx, %ecx
  xor %edx, %edx
  mov $0x51515151, %esi
  mov $0xD1D1D1D1, %edi
vt_fault_divide_site:
  idiv %ecx
  ud2
  .size vt_fault_divide, .-vt_fault_divide

  .globl vt_fault_bad_frame, vt_fault_bad_frame_site
  .type vt_fault_bad_frame, @function
vt_fault_bad_frame:
  mov $0x00000010, %ebp
  mov $0x00000010, %ecx
vt_fault_bad_frame_site:
  mov %eax, (%ecx)
  ud2
  .size vt_fault_bad_frame, .-vt_fault_bad_frame

  .globl vt_fault_overflow
  .type vt_fault_overflow, @function
vt_fault_overflow:
  push %ebp
  mov %esp, %ebp
  sub $240, %esp
  call vt_fault_overflow
  ud2
  .size vt_fault_overflow, .-vt_fault_overflow
)");

extern "C" void vt_fault_access();
extern "C" void vt_fault_divide();
extern "C" void vt_fault_bad_frame();
extern "C" void vt_fault_overflow();
extern "C" char vt_fault_access_site[];
extern "C" char vt_fault_divide_site[];
extern "C" char vt_fault_bad_frame_site[];

namespace {

// Two frames of our own between main and the fault; the empty asm keeps each call from
// becoming a jump.
__attribute__((noinline)) void Inner(void (*fault)()) {
  fault();
  asm volatile("");
}

__attribute__((noinline)) void Outer(void (*fault)()) {
  Inner(fault);
  asm volatile("");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string mode = argv[2];
  void (*fault)() = nullptr;
  const char* site = nullptr;
  if (mode == "access") {
    fault = vt_fault_access;
    site = vt_fault_access_site;
  } else if (mode == "divide") {
    fault = vt_fault_divide;
    site = vt_fault_divide_site;
  } else if (mode == "bad-frame") {
    fault = vt_fault_bad_frame;
    site = vt_fault_bad_frame_site;
  } else if (mode == "overflow") {
    fault = vt_fault_overflow;
    site = reinterpret_cast<const char*>(vt_fault_overflow);
  } else {
    return 2;
  }
  // No core file for the faults we are made for.
  rlimit none = {0, 0};
  setrlimit(RLIMIT_CORE, &none);
  InstallCrashHandler();
  PrepareCrashLog((std::string(argv[1]) + "\\").c_str());
  printf("%08x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(site)));
  fflush(stdout);
  if (mode == "overflow") {
    pal::Thread thread;
    thread.Start([fault] { Outer(fault); });
    thread.Join();
  } else {
    Outer(fault);
  }
  return 3;
}
