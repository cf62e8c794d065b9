// The handler of fatal faults (signals on an alternate stack, named by the engine's exception codes) and the
// safe queries a crash report makes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pal {

// Exception codes of faults, numbered as the engine names them.
enum ExceptionCode : uint32_t {
  kExceptionAccessViolation = 0xC0000005,
  kExceptionArrayBoundsExceeded = 0xC000008C,
  kExceptionBreakpoint = 0x80000003,
  kExceptionDatatypeMisalignment = 0x80000002,
  kExceptionFltDenormalOperand = 0xC000008D,
  kExceptionFltDivideByZero = 0xC000008E,
  kExceptionFltInexactResult = 0xC000008F,
  kExceptionFltInvalidOperation = 0xC0000090,
  kExceptionFltOverflow = 0xC0000091,
  kExceptionFltStackCheck = 0xC0000092,
  kExceptionFltUnderflow = 0xC0000093,
  kExceptionGuardPage = 0x80000001,
  kExceptionIllegalInstruction = 0xC000001D,
  kExceptionInPageError = 0xC0000006,
  kExceptionIntDivideByZero = 0xC0000094,
  kExceptionIntOverflow = 0xC0000095,
  kExceptionInvalidDisposition = 0xC0000026,
  kExceptionNoncontinuable = 0xC0000025,
  kExceptionPrivInstruction = 0xC0000096,
  kExceptionSingleStep = 0x80000004,
  kExceptionStackOverflow = 0xC00000FD,
};

// A fault as the handler saw it: its code, the faulting instruction and the registers then.
struct CrashContext {
  uint32_t code = 0;
  uint32_t address = 0;
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
  uint32_t esi = 0, edi = 0, ebp = 0, esp = 0;
  uint32_t eip = 0, cs = 0, ss = 0, eflags = 0;
  uint32_t ds = 0, es = 0, fs = 0, gs = 0;
};

// Runs inside the signal handler on the faulting thread: only signal-safe calls, no allocation.
using CrashCallback = void (*)(const CrashContext& context);

class CrashHandler {
 public:
  // Catches SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGTRAP on an alternate stack. At a fault the
  // callback runs once; then the handling that was there before is put back and goes on, so the
  // process ends as it would have without us. A second thread faulting meanwhile waits for
  // that end. The calling thread gets an alternate stack; pal::Thread gives its threads one.
  static bool Install(CrashCallback callback);
  // Puts back the handling that was there before Install.
  static void Remove();
  static bool IsInstalled();

  // Gives the calling thread an alternate signal stack unless it has one of a useful size, so
  // a stack overflow can still be reported; the stack is given back when the thread ends.
  static void PrepareThread();

  // The exception code of a fault: the signal, its si_code, the address it names and the stack
  // pointer then. A fault within 64 KiB of the stack pointer is a stack overflow.
  static uint32_t CodeOf(int signal, int signalCode, uint32_t faultAddress, uint32_t stackPointer);

  CrashHandler() = delete;
};

// Copies `size` bytes at `address` into `out` when every one of them is readable, and never
// faults. Signal-safe; one caller at a time (the crash handler's thread).
bool ReadMemory(uint32_t address, void* out, size_t size);

// The mapping that holds `address`: for a file its path in engine form ("Z:\...", code page),
// else the mapping's own name ("[stack]") or the empty text, cut to `size` - 1 bytes, and the
// mapping's range [start, end) when asked for. False when no mapping holds the address.
// Signal-safe; one caller at a time.
bool FindModule(uint32_t address, char* name, size_t size, uint32_t* start = nullptr,
                uint32_t* end = nullptr);

// The computer's name (the host name) in the code page.
std::string ComputerName();

}  // namespace pal
