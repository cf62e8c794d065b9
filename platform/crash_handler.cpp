// Fatal-fault signals on an alternate stack, and the memory and mapping queries safe inside them.
#include "platform/crash_handler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/code_page.h"

namespace pal {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// A fault this close to the stack pointer is the stack running out.
constexpr uint32_t kStackOverflowReach = 64 * 1024;
// Our own alternate stacks, and the least size of one already there that we keep.
constexpr size_t kAltStackSize = 64 * 1024;
constexpr size_t kAltStackMinimum = 16 * 1024;
constexpr size_t kGuardSize = 4096;

CrashCallback g_callback = nullptr;
struct sigaction g_previous[kSignalCount];
bool g_installed = false;

// The probe pipe: memory is "read" by writing it into the pipe, which the kernel refuses with
// EFAULT instead of faulting.
std::atomic<int> g_probeRead{-1};
std::atomic<int> g_probeWrite{-1};

void RestorePrevious() {
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

uint32_t Segment(greg_t value) { return static_cast<uint32_t>(value) & 0xFFFF; }

void OnFault(int signal, siginfo_t* info, void* data) {
  static std::atomic<int> entered{0};
  if (entered.exchange(1) != 0) {
    // Another thread is writing its report; the process ends when that one is done.
    for (;;) pause();
  }
  const greg_t* g = static_cast<const ucontext_t*>(data)->uc_mcontext.gregs;
  CrashContext c;
  c.eax = static_cast<uint32_t>(g[REG_EAX]);
  c.ebx = static_cast<uint32_t>(g[REG_EBX]);
  c.ecx = static_cast<uint32_t>(g[REG_ECX]);
  c.edx = static_cast<uint32_t>(g[REG_EDX]);
  c.esi = static_cast<uint32_t>(g[REG_ESI]);
  c.edi = static_cast<uint32_t>(g[REG_EDI]);
  c.ebp = static_cast<uint32_t>(g[REG_EBP]);
  c.esp = static_cast<uint32_t>(g[REG_ESP]);
  c.eip = static_cast<uint32_t>(g[REG_EIP]);
  c.cs = Segment(g[REG_CS]);
  c.ss = Segment(g[REG_SS]);
  c.eflags = static_cast<uint32_t>(g[REG_EFL]);
  c.ds = Segment(g[REG_DS]);
  c.es = Segment(g[REG_ES]);
  c.fs = Segment(g[REG_FS]);
  c.gs = Segment(g[REG_GS]);
  uint32_t faultAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(info->si_addr));
  c.code = CrashHandler::CodeOf(signal, info->si_code, faultAddress, c.esp);
  c.address = c.eip;
  if (g_callback) g_callback(c);
  RestorePrevious();
  // A fault comes back when its instruction runs again; a trap or a sent signal does not.
  if (signal == SIGTRAP || info->si_code <= 0) raise(signal);
}

// The calling thread's own alternate stack, given back when the thread ends.
struct AltStack {
  void* memory = nullptr;
  stack_t previous{};
  ~AltStack() {
    if (!memory) return;
    sigaltstack(&previous, nullptr);
    munmap(memory, kAltStackSize + kGuardSize);
  }
};
thread_local AltStack t_altStack;

bool EnsureProbe() {
  if (g_probeWrite.load() >= 0) return true;
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  int expected = -1;
  if (!g_probeRead.compare_exchange_strong(expected, fds[0])) {
    close(fds[0]);
    close(fds[1]);
    return g_probeWrite.load() >= 0;
  }
  g_probeWrite.store(fds[1]);
  return true;
}

void DrainProbe() {
  char sink[64];
  while (read(g_probeRead.load(), sink, sizeof sink) > 0) {
  }
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// Reads a hexadecimal number at `*at`; false when there is none or it passes 32 bits.
bool ParseHex(const char* line, size_t length, size_t* at, uint64_t* value) {
  size_t start = *at;
  uint64_t v = 0;
  while (*at < length && IsHex(line[*at])) {
    v = v * 16 + HexValue(line[*at]);
    if (v > 0xFFFFFFFFull + 1) return false;
    ++*at;
  }
  *value = v;
  return *at > start;
}

// Appends one byte to a bounded name.
struct NameOut {
  char* name;
  size_t size;
  size_t length = 0;
  void Put(char c) {
    if (length + 1 < size) name[length++] = c;
  }
};

// A Linux path in engine form: "Z:" in front, backslashes, UTF-8 turned into code-page bytes.
void PutEnginePath(const char* path, size_t length, NameOut* out) {
  out->Put('Z');
  out->Put(':');
  size_t i = 0;
  while (i < length) {
    uint8_t b = static_cast<uint8_t>(path[i]);
    if (b < 0x80) {
      out->Put(b == '/' ? '\\' : static_cast<char>(b));
      ++i;
      continue;
    }
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t cp = b & (0x3F >> extra);
    size_t end = i + 1 + extra;
    bool valid = extra > 0 && end <= length;
    for (size_t k = i + 1; valid && k < end; ++k) {
      uint8_t next = static_cast<uint8_t>(path[k]);
      valid = (next & 0xC0) == 0x80;
      cp = cp << 6 | (next & 0x3F);
    }
    int mapped = valid && cp < 0x10000 ? UnicodeToCodePage(static_cast<char16_t>(cp)) : -1;
    out->Put(mapped < 0 ? '?' : static_cast<char>(mapped));
    i = valid ? end : i + 1;
  }
}

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
struct MapsQuery {
  uint32_t address;
  char* name;
  size_t size;
  uint32_t start;
  uint32_t end;
};

bool MatchMapsLine(const char* line, size_t length, MapsQuery* query) {
  size_t at = 0;
  uint64_t start = 0, end = 0;
  if (!ParseHex(line, length, &at, &start) || at >= length || line[at] != '-') return false;
  ++at;
  if (!ParseHex(line, length, &at, &end)) return false;
  if (query->address < start || query->address >= end) return false;
  query->start = static_cast<uint32_t>(start);
  query->end = static_cast<uint32_t>(end > 0xFFFFFFFFull ? 0xFFFFFFFFull : end);
  char* name = query->name;
  size_t size = query->size;
  // Permissions, offset, device and inode come before the path.
  for (int field = 0; field < 4; ++field) {
    while (at < length && line[at] == ' ') ++at;
    while (at < length && line[at] != ' ') ++at;
  }
  while (at < length && line[at] == ' ') ++at;
  NameOut out{name, size};
  if (at < length && line[at] == '/') {
    PutEnginePath(line + at, length - at, &out);
  } else {
    for (; at < length; ++at) out.Put(line[at]);
  }
  if (size > 0) name[out.length] = 0;
  return true;
}

char g_mapsBuffer[8192];

}  // namespace

bool CrashHandler::Install(CrashCallback callback) {
  if (g_installed) {
    g_callback = callback;
    return true;
  }
  EnsureProbe();
  PrepareThread();
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  // A second fault while the report is written ends the process at once.
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  g_callback = callback;
  for (int i = 0; i < kSignalCount; ++i) {
    if (sigaction(kSignals[i], &action, &g_previous[i]) != 0) {
      for (int k = 0; k < i; ++k) sigaction(kSignals[k], &g_previous[k], nullptr);
      g_callback = nullptr;
      return false;
    }
  }
  g_installed = true;
  return true;
}

void CrashHandler::Remove() {
  if (!g_installed) return;
  RestorePrevious();
  g_installed = false;
  g_callback = nullptr;
}

bool CrashHandler::IsInstalled() { return g_installed; }

void CrashHandler::PrepareThread() {
  if (t_altStack.memory) return;
  stack_t current;
  if (sigaltstack(nullptr, &current) != 0) return;
  if (!(current.ss_flags & SS_DISABLE) && current.ss_size >= kAltStackMinimum) return;
  void* memory =
      mmap(nullptr, kAltStackSize + kGuardSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  // The lowest page stays unmapped for access, so the handler's own overflow faults at once.
  mprotect(memory, kGuardSize, PROT_NONE);
  stack_t stack{};
  stack.ss_sp = static_cast<char*>(memory) + kGuardSize;
  stack.ss_size = kAltStackSize;
  if (sigaltstack(&stack, &t_altStack.previous) != 0) {
    munmap(memory, kAltStackSize + kGuardSize);
    return;
  }
  t_altStack.memory = memory;
}

uint32_t CrashHandler::CodeOf(int signal, int signalCode, uint32_t faultAddress, uint32_t stackPointer) {
  switch (signal) {
    case SIGSEGV: {
      uint32_t distance =
          faultAddress > stackPointer ? faultAddress - stackPointer : stackPointer - faultAddress;
      if (signalCode > 0 && signalCode != SI_KERNEL && distance < kStackOverflowReach)
        return kExceptionStackOverflow;
      return kExceptionAccessViolation;
    }
    case SIGBUS: return signalCode == BUS_ADRALN ? kExceptionDatatypeMisalignment : kExceptionInPageError;
    case SIGILL:
      return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? kExceptionPrivInstruction
                                                                  : kExceptionIllegalInstruction;
    case SIGFPE:
      switch (signalCode) {
        case FPE_INTDIV: return kExceptionIntDivideByZero;
        case FPE_INTOVF: return kExceptionIntOverflow;
        case FPE_FLTDIV: return kExceptionFltDivideByZero;
        case FPE_FLTOVF: return kExceptionFltOverflow;
        case FPE_FLTUND: return kExceptionFltUnderflow;
        case FPE_FLTRES: return kExceptionFltInexactResult;
        case FPE_FLTSUB: return kExceptionArrayBoundsExceeded;
        default: return kExceptionFltInvalidOperation;
      }
    case SIGTRAP: return signalCode == TRAP_TRACE ? kExceptionSingleStep : kExceptionBreakpoint;
    default: return 0;
  }
}

bool ReadMemory(uint32_t address, void* out, size_t size) {
  if (!EnsureProbe()) return false;
  char* to = static_cast<char*>(out);
  while (size > 0) {
    size_t n = size < 256 ? size : 256;
    DrainProbe();
    // The raw call, so no sanitizer's wrapper looks at the memory first.
    long written = syscall(SYS_write, g_probeWrite.load(), reinterpret_cast<const void*>(address), n);
    if (written != static_cast<long>(n)) {
      DrainProbe();
      return false;
    }
    if (read(g_probeRead.load(), to, n) != static_cast<ssize_t>(n)) return false;
    address += static_cast<uint32_t>(n);
    to += n;
    size -= n;
  }
  return true;
}

bool FindModule(uint32_t address, char* name, size_t size, uint32_t* start, uint32_t* end) {
  MapsQuery query{address, name, size, 0, 0};
  int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char* buffer = g_mapsBuffer;
  size_t held = 0;
  bool skipping = false;  // the rest of a line longer than the buffer
  bool found = false;
  while (!found) {
    ssize_t n = read(fd, buffer + held, sizeof g_mapsBuffer - held);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    held += static_cast<size_t>(n);
    size_t line = 0;
    while (!found) {
      const char* newline = static_cast<const char*>(memchr(buffer + line, '\n', held - line));
      if (!newline) break;
      size_t length = static_cast<size_t>(newline - (buffer + line));
      if (!skipping) found = MatchMapsLine(buffer + line, length, &query);
      skipping = false;
      line += length + 1;
    }
    memmove(buffer, buffer + line, held - line);
    held -= line;
    if (!found && held == sizeof g_mapsBuffer) {
      // A line that does not fit: its start is enough, with the path cut.
      found = !skipping && MatchMapsLine(buffer, held, &query);
      skipping = true;
      held = 0;
    }
  }
  close(fd);
  if (found && start) *start = query.start;
  if (found && end) *end = query.end;
  return found;
}

std::string ComputerName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return std::string();
  return Utf8ToCodePage(name);
}

}  // namespace pal
