// The crash handler's pieces: exception codes of signals, the memory probe, mappings by address,
// installation and the alternate stacks.
#include "platform/crash_handler.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/path.h"
#include "platform/thread.h"
#include "tests/support/temp_folder.h"

namespace {

// The crash handler is tested piece by piece, without raising a real fault. Signal details go
// through the exception mapping as plain numbers, the memory probe and the module lookup are given
// addresses of known mappings, and installation is judged by the signal dispositions and alternate
// stacks it leaves. Addresses travel as 32-bit values, so the pointers used here must fit in 32
// bits.
uint32_t Address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Gives the module lookup an address inside the program's own image; noinline keeps a separate
// body for it.
__attribute__((noinline)) int SomeProgramCode() { return 5; }

TEST(CrashHandler, SignalsMapToExceptionCodes) {
  // The stack pointer at the time of the fault. A SIGSEGV close to it counts as stack overflow:
  // 0xBF7FFFFC and 0xBF800100 do, while 0xBF7E0000, 128 KiB below, stays an access violation.
  const uint32_t sp = 0xBF800000;
  struct Case {
    int signal;
    int code;
    uint32_t faultAddress;
    uint32_t expected;
  };
  const Case cases[] = {
      {SIGSEGV, SEGV_MAPERR, 0x10, pal::kExceptionAccessViolation},
      {SIGSEGV, SEGV_ACCERR, 0x08048000, pal::kExceptionAccessViolation},
      {SIGSEGV, SEGV_MAPERR, sp - 4, pal::kExceptionStackOverflow},
      {SIGSEGV, SEGV_MAPERR, sp + 0x100, pal::kExceptionStackOverflow},
      {SIGSEGV, SEGV_MAPERR, sp - 0x20000, pal::kExceptionAccessViolation},
      {SIGSEGV, SI_USER, sp, pal::kExceptionAccessViolation},  // sent, not a fault
      {SIGSEGV, SI_KERNEL, 0, pal::kExceptionAccessViolation},
      {SIGBUS, BUS_ADRALN, 0x1001, pal::kExceptionDatatypeMisalignment},
      {SIGBUS, BUS_ADRERR, 0x1000, pal::kExceptionInPageError},
      {SIGBUS, BUS_OBJERR, 0x1000, pal::kExceptionInPageError},
      {SIGILL, ILL_ILLOPC, 0, pal::kExceptionIllegalInstruction},
      {SIGILL, ILL_PRVOPC, 0, pal::kExceptionPrivInstruction},
      {SIGILL, ILL_PRVREG, 0, pal::kExceptionPrivInstruction},
      {SIGFPE, FPE_INTDIV, 0, pal::kExceptionIntDivideByZero},
      {SIGFPE, FPE_INTOVF, 0, pal::kExceptionIntOverflow},
      {SIGFPE, FPE_FLTDIV, 0, pal::kExceptionFltDivideByZero},
      {SIGFPE, FPE_FLTOVF, 0, pal::kExceptionFltOverflow},
      {SIGFPE, FPE_FLTUND, 0, pal::kExceptionFltUnderflow},
      {SIGFPE, FPE_FLTRES, 0, pal::kExceptionFltInexactResult},
      {SIGFPE, FPE_FLTINV, 0, pal::kExceptionFltInvalidOperation},
      {SIGFPE, FPE_FLTSUB, 0, pal::kExceptionArrayBoundsExceeded},
      {SIGTRAP, TRAP_BRKPT, 0, pal::kExceptionBreakpoint},
      {SIGTRAP, SI_KERNEL, 0, pal::kExceptionBreakpoint},  // int3
      {SIGTRAP, TRAP_TRACE, 0, pal::kExceptionSingleStep},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pal::CrashHandler::CodeOf(c.signal, c.code, c.faultAddress, sp), c.expected)
        << "signal " << c.signal << " code " << c.code;
  }
}

// Two pages: the first readable, the second not.
class ProbePages {
 public:
  ProbePages() {
    page_ = sysconf(_SC_PAGESIZE);
    // One mapping for both pages guarantees that they are adjacent, which the reads across the
    // boundary depend on.
    memory_ = static_cast<char*>(
        mmap(nullptr, page_ * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    // The second page stays mapped but loses all access, so a read there fails on permission and
    // not for want of a mapping.
    mprotect(memory_ + page_, page_, PROT_NONE);
  }
  ~ProbePages() { munmap(memory_, page_ * 2); }
  char* readable() { return memory_; }
  char* unreadable() { return memory_ + page_; }
  long page() const { return page_; }

 private:
  long page_;
  char* memory_;
};

TEST(CrashHandler, MemoryProbeReadsOnlyReadableBytes) {
  ProbePages pages;
  // The pattern fills the last 16 bytes of the good page, so the read below ends exactly at the
  // boundary and must not touch the byte after it.
  for (int i = 0; i < 16; ++i) pages.readable()[pages.page() - 16 + i] = static_cast<char>(0x40 + i);
  char out[16] = {};
  ASSERT_TRUE(pal::ReadMemory(Address(pages.readable() + pages.page() - 16), out, 16));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], 0x40 + i);
  EXPECT_FALSE(pal::ReadMemory(Address(pages.unreadable()), out, 8));
  EXPECT_FALSE(pal::ReadMemory(Address(pages.unreadable() - 4), out, 8));  // across into the bad page
  EXPECT_FALSE(pal::ReadMemory(0x10, out, 4));
  // Eight bytes from here end at 0x100000000, which wraps to 0 in 32 bits.
  EXPECT_FALSE(pal::ReadMemory(0xFFFFFFF8, out, 8));
  // A failed probe leaves nothing behind for the next one.
  uint32_t word = 0x12345678, read = 0;
  ASSERT_TRUE(pal::ReadMemory(Address(&word), &read, sizeof read));
  EXPECT_EQ(read, 0x12345678u);
  // More than one round through the pipe.
  std::string big(1000, 'q');
  // A different last byte shows up a copy that stops early or repeats an earlier piece.
  big[999] = 'z';
  std::string copy(1000, 0);
  ASSERT_TRUE(pal::ReadMemory(Address(big.data()), copy.data(), copy.size()));
  EXPECT_EQ(copy, big);
}

TEST(CrashHandler, ModulesAreNamedByTheirFilesInEngineForm) {
  char name[260];
  ASSERT_TRUE(pal::FindModule(Address(reinterpret_cast<const void*>(&SomeProgramCode)), name, sizeof name));
  EXPECT_EQ(std::string(name), pal::ProgramFilePath());

  int local = 0;
  ASSERT_TRUE(pal::FindModule(Address(&local), name, sizeof name));
  EXPECT_EQ(std::string(name), "[stack]");

  ProbePages pages;
  // An anonymous mapping is still found, but with an empty name; only an address outside every
  // mapping makes the lookup fail.
  ASSERT_TRUE(pal::FindModule(Address(pages.readable()), name, sizeof name));
  EXPECT_EQ(std::string(name), "");
  // Mapping a page and releasing it yields an address that was valid a moment ago and now belongs
  // to nothing.
  void* gone = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  munmap(gone, 4096);
  EXPECT_FALSE(pal::FindModule(Address(gone), name, sizeof name));
  EXPECT_FALSE(pal::FindModule(0x10, name, sizeof name));

  // A file with letters of the code page in its name; a short buffer cuts the name.
  vt_test::TempFolder dir;
  dir.WriteFile("\xC5\xBElu\xC5\xA5.bin", std::string(4096, 'x'));  // "žluť.bin" in UTF-8
  int fd = open(dir.Native("\xC5\xBElu\xC5\xA5.bin").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  void* mapped = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping keeps its own hold on the file, so the descriptor can go before the lookup.
  close(fd);
  ASSERT_NE(mapped, MAP_FAILED);
  ASSERT_TRUE(pal::FindModule(Address(mapped), name, sizeof name));
  // The engine form uses a backslash and one code page byte per letter: the UTF-8 pair C5 BE
  // becomes 9E, and C5 A5 becomes 9D.
  EXPECT_EQ(std::string(name), dir.engine() + "\\\x9Elu\x9D.bin");
  // Six bytes hold five characters and the terminator; the cut name still counts as success.
  char shortName[6];
  ASSERT_TRUE(pal::FindModule(Address(mapped), shortName, sizeof shortName));
  EXPECT_EQ(std::string(shortName), dir.engine().substr(0, 5));
  munmap(mapped, 4096);
}

// Passing null as the new stack makes sigaltstack a pure query. The answer concerns the calling
// thread only, so this must run on the thread being examined.
bool HasUsefulAltStack() {
  stack_t current;
  return sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_size >= 16384;
}

TEST(CrashHandler, InstallCatchesFaultSignalsOnTheAlternateStackAndRemovePutsBack) {
  struct sigaction before;
  sigaction(SIGFPE, nullptr, &before);
  ASSERT_TRUE(pal::CrashHandler::Install([](const pal::CrashContext&) {}));
  EXPECT_TRUE(pal::CrashHandler::IsInstalled());
  EXPECT_TRUE(HasUsefulAltStack());
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP}) {
    struct sigaction now;
    sigaction(signal, nullptr, &now);
    // SA_SIGINFO brings the handler the signal's code and fault address. SA_ONSTACK moves it to
    // the alternate stack, without which an overflowed stack would have no room for its frame.
    EXPECT_TRUE((now.sa_flags & SA_SIGINFO) && (now.sa_flags & SA_ONSTACK)) << signal;
  }
  pal::CrashHandler::Remove();
  EXPECT_FALSE(pal::CrashHandler::IsInstalled());
  struct sigaction after;
  sigaction(SIGFPE, nullptr, &after);
  EXPECT_EQ(after.sa_flags, before.sa_flags);
  // SIGFPE stands in for the five signals here. On Linux sa_handler shares its storage with
  // sa_sigaction, so this compares whichever form was set.
  EXPECT_EQ(reinterpret_cast<void*>(after.sa_handler), reinterpret_cast<void*>(before.sa_handler));
}

TEST(CrashHandler, EngineThreadsGetAnAlternateStack) {
  bool has = false;
  pal::Thread thread;
  // A new thread does not inherit its creator's alternate stack, so the query runs inside it; Join
  // makes the result ready to read.
  ASSERT_TRUE(thread.Start([&] { has = HasUsefulAltStack(); }));
  thread.Join();
  EXPECT_TRUE(has);
}

TEST(CrashHandler, ComputerNameIsTheHostName) {
  char host[256] = {};
  // One byte is held back from a zeroed buffer, so the name is terminated even if gethostname cuts
  // it.
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  EXPECT_EQ(pal::ComputerName(), host);
}

}  // namespace
