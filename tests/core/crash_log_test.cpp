// The crash log: report texts of made-up faults, the stack walk over made-up frames, and real
// faults of a child program appending to one file.
#include "core/crash_log.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/path.h"
#include "tests/support/temp_folder.h"

// Checks the crash log at three depths. The first fixture calls the log's functions inside the
// test process, with hand-filled register contexts and a stack made of plain memory, and compares
// the text written. Plain tests cover the exception name table and the time formatter. The last
// fixture starts a child program that really faults, reads from a pipe the address it announces,
// and compares that with the report left in the file. The helpers at the top cut a log into
// reports and a report into sections, so tests can ignore the parts that vary, such as times.
extern char** environ;

namespace {

using vt_test::TempFolder;

// A star line opens each report. Dashes close its header and also frame the call stack.
const std::string kStars(66, '*');
const std::string kDashes(66, '-');
const std::string kSeparator = kDashes + "\r\n";

std::string LogName() {
  char host[256] = {};
  // The last byte is held back because gethostname need not terminate a name it cuts short; the
  // zeroed array then still ends in a null.
  gethostname(host, sizeof host - 1);
  return std::string(host) + "-Errors.txt";
}

// Only CR LF ends a line, so a lone LF stays inside its line. A final CR LF adds no empty entry,
// but a blank line in the middle does: "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The reports of a log, each from its star line up to the next one.
std::vector<std::string> Reports(const std::string& log) {
  std::vector<std::string> reports;
  const std::string star = kStars + "\r\n";
  size_t at = log.find(star);
  while (at != std::string::npos) {
    // The search resumes behind the report's own star line, or it would find that same line again.
    // Text before the first star line belongs to no report and is dropped.
    size_t next = log.find(star, at + star.size());
    reports.push_back(log.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return reports;
}

// A report without its five header lines.
std::string Body(const std::string& report) {
  // The header is the stars, the program path, the program's file time, the crash time and the
  // dashes. With fewer than five line ends the result is empty.
  size_t at = 0;
  for (int i = 0; i < 5 && at != std::string::npos; ++i) {
    at = report.find("\r\n", at);
    if (at != std::string::npos) at += 2;
  }
  return at == std::string::npos ? std::string() : report.substr(at);
}

// The lines between the call stack's two separator lines.
std::string CallStack(const std::string& report) {
  // An empty walk gives an empty string, as the closing separator then follows the opening one
  // directly. A missing section gives a marker text instead, so a test that expects "" also proves
  // that both separators were written.
  const std::string head = "\r\nCall stack:\r\n" + kSeparator;
  size_t at = report.find(head);
  if (at == std::string::npos) return "<no call stack>";
  at += head.size();
  size_t end = report.find(kSeparator, at);
  return end == std::string::npos ? "<no end>" : report.substr(at, end - at);
}

// The report mixes cases: addresses in the call stack are upper case, while registers and the
// exception address are lower case.
std::string Hex8(uint32_t value, bool upper) {
  char text[16];
  snprintf(text, sizeof text, upper ? "%08X" : "%08x", value);
  return text;
}

std::string ModuleLine(const std::string& module) { return "Module: " + module + "\r\n"; }
std::string AddressLines(uint32_t address) {
  return "  module not accessible\r\n    address: 0x" + Hex8(address, true) + "\r\n";
}

// This is UTC, unlike the report header, which the header test compares with local time. The text
// keeps the newline that asctime_r puts at its end.
std::string CAscTime(time_t t) {
  tm parts;
  gmtime_r(&t, &parts);
  char text[64];
  asctime_r(&parts, text);
  return text;
}

// The engine form of a loaded file's real path, as the mappings name it.
std::string ModuleOf(const void* address) {
  Dl_info info;
  // The loader may know a library by a symbolic link, so the name is resolved before it is
  // compared with the report. A failed lookup gives "?", which matches no real path.
  if (!dladdr(address, &info) || !info.dli_fname) return "?";
  char real[PATH_MAX];
  if (!realpath(info.dli_fname, real)) return "?";
  return pal::ToEnginePath(real);
}

uint32_t CodeAddress(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Two distinct addresses inside the test program. The different return values keep the bodies
// unequal, so a linker that merges identical functions cannot give both one address.
__attribute__((noinline)) int ProgramCodeA() { return 1; }
__attribute__((noinline)) int ProgramCodeB() { return 2; }

// The log's folder and open file are state of the whole process, so each test sets the folder
// first and afterwards closes the log and clears the folder. The folder member is built before
// SetUp and destroyed after TearDown, so it outlives every use of the log.
class CrashLogTest : public ::testing::Test {
 protected:
  void SetUp() override { PrepareCrashLog((dir.engine() + "\\").c_str()); }
  void TearDown() override {
    CloseCrashLog();
    PrepareCrashLog("");
  }

  // Writes one report and gives back the whole log.
  std::string Report(const pal::CrashContext& context) {
    // Closing the log makes the next report open it anew and write a header again, which Reports
    // relies on to tell reports apart. The file keeps growing, so a test that loops over cases has
    // to delete it between them.
    WriteCrashReport(context);
    CloseCrashLog();
    return dir.ReadFile(LogName());
  }

  TempFolder dir;
};

TEST_F(CrashLogTest, LogIsNamedAfterTheComputerInTheOutputDirectory) {
  EXPECT_EQ(std::string(CrashLogPath()), dir.native() + "/" + LogName());
}

TEST_F(CrashLogTest, ReportTextsAreExact) {
  struct Case {
    uint32_t code;
    const char* descriptionLine;
  };
  // The last two codes have no name in the table, and their line reads differently: "Description
  // unavailable", with no colon.
  const Case cases[] = {
      {0xC0000005, "  Description: EXCEPTION_ACCESS_VIOLATION\r\n"},
      {0xC00000FD, "  Description: EXCEPTION_STACK_OVERFLOW\r\n"},
      {0x80000003, "  Description: EXCEPTION_BREAKPOINT\r\n"},
      {0xC0000094, "  Description: EXCEPTION_INT_DIVIDE_BY_ZERO\r\n"},
      {0xE06D7363, "  Description unavailable\r\n"},
      {0, "  Description unavailable\r\n"},
  };
  for (const Case& c : cases) {
    pal::CrashContext context;
    context.code = c.code;
    context.address = 0x0804A123;
    // The pointers stand in the order in which the report prints the registers, so the expected
    // values rise from left to right.
    uint32_t* reg[] = {&context.eax, &context.ebx, &context.ecx, &context.edx, &context.esi, &context.edi,
                       &context.ebp, &context.esp, &context.eip, &context.cs,  &context.ss,  &context.eflags,
                       &context.ds,  &context.es,  &context.fs,  &context.gs};
    // Every register gets its own value, so a swapped pair would show. For i = 0 that is
    // 0x10101013; for i = 6, EBP, it is 0x70707073, no multiple of 4. For i = 15 the product
    // overflows 32 bits and wraps to 0x01010100, giving 0x01010103 for GS.
    for (uint32_t i = 0; i < 16; ++i) *reg[i] = 0x10101010 * (i + 1) + 3;  // EBP misaligned: no walk
    std::vector<std::string> reports = Reports(Report(context));
    ASSERT_EQ(reports.size(), 1u);
    // The code is printed without padding, so code 0 appears as "0".
    char code[16];
    snprintf(code, sizeof code, "%x", c.code);
    EXPECT_EQ(Body(reports[0]),
              "Unhandled Exception\r\n  Code: " + std::string(code) + "\r\n" + c.descriptionLine +
                  "Exception address: 0x0804a123\r\n"
                  "Registers: EAX = 0x10101013 EBX = 0x20202023 ECX = 0x30303033 EDX = 0x40404043\r\n"
                  "Registers: ESI = 0x50505053 EDI = 0x60606063 EBP = 0x70707073 ESP = 0x80808083\r\n"
                  "Registers: EIP = 0x90909093 CS  = 0xa0a0a0a3 SS  = 0xb0b0b0b3 Flg = 0xc0c0c0c3\r\n"
                  "Registers: DS =  0xd0d0d0d3 ES  = 0xe0e0e0e3 FS  = 0xf0f0f0f3 GS  = 0x01010103\r\n"
                  "\r\nCall stack:\r\n" +
                  kSeparator + kSeparator)
        << std::hex << c.code;
    // Without this the next case would append to the same file and find two reports.
    ASSERT_TRUE(pal::DeleteFile(dir.engine() + "\\" + LogName()));
  }
}

TEST_F(CrashLogTest, HeaderNamesTheProgramItsFileTimeAndTheTimeOfTheCrash) {
  // The crash time is taken somewhere between these two clock readings, so each second from one to
  // the other is accepted below.
  int64_t before = pal::Clock::UnixTime();
  pal::CrashContext context;
  // A misaligned frame pointer keeps the stack walk out of this test.
  context.ebp = 2;
  std::string log = Report(context);
  int64_t after = pal::Clock::UnixTime();
  std::vector<std::string> lines = SplitLines(log);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], kStars);
  EXPECT_EQ(lines[1], pal::ProgramFilePath());
  struct stat program;
  ASSERT_EQ(stat("/proc/self/exe", &program), 0);
  time_t written = program.st_mtime;
  tm local;
  localtime_r(&written, &local);
  char fileTime[64];
  asctime_r(&local, fileTime);
  // SplitLines removed the line end, while asctime_r's text ends in a newline, so one is put back
  // before comparing.
  EXPECT_EQ(lines[2] + "\n", fileTime);
  bool crashTimeFound = false;
  for (int64_t t = before; t <= after; ++t) {
    time_t at = static_cast<time_t>(t);
    localtime_r(&at, &local);
    char text[64];
    asctime_r(&local, text);
    crashTimeFound = crashTimeFound || lines[3] + "\n" == text;
  }
  EXPECT_TRUE(crashTimeFound) << lines[3];
  EXPECT_EQ(lines[4], kDashes);
  EXPECT_EQ(lines[5], "Unhandled Exception");
  // Every line ends in CR LF.
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i] == '\n') {
      ASSERT_TRUE(i > 0 && log[i - 1] == '\r') << i;
    }
  }
}

TEST_F(CrashLogTest, HeaderOncePerOpeningOfTheLog) {
  pal::CrashContext context;
  context.ebp = 1;
  WriteCrashReport(context);
  // This text lands in the report already open and brings no second header. Only the write after
  // CloseCrashLog starts a new one, hence two reports from three writes.
  CrashLogPrint("%s %d\r\n", "more", 7);
  CloseCrashLog();
  WriteCrashReport(context);
  CloseCrashLog();
  std::vector<std::string> reports = Reports(dir.ReadFile(LogName()));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[0].find("more 7\r\n"), std::string::npos);
  EXPECT_EQ(Body(reports[0]).find("Unhandled Exception"), 0u);
  EXPECT_EQ(Body(reports[1]).find("Unhandled Exception"), 0u);
}

TEST_F(CrashLogTest, PrintKeepsAtMost259Characters) {
  CrashLogPrint("%s", std::string(300, 'x').c_str());
  CloseCrashLog();
  // A print alone also opens the log and writes the header, so there is a report to cut. at()
  // throws if there is none, which fails the test instead of reading past the end.
  std::string body = Body(Reports(dir.ReadFile(LogName())).at(0));
  EXPECT_EQ(body, std::string(259, 'x'));
}

TEST_F(CrashLogTest, MissingFolderLosesTheReportQuietly) {
  // This replaces the folder from SetUp. The calls below must simply return, and the log must not
  // create the folder it lacks.
  PrepareCrashLog((dir.engine() + "\\absent\\").c_str());
  pal::CrashContext context;
  WriteCrashReport(context);
  CloseCrashLog();
  EXPECT_FALSE(dir.Exists("absent"));
}

// Made-up frames: each holds the caller's frame and a return address, the callers higher up.
TEST_F(CrashLogTest, StackWalkFollowsFramesAndNamesEachModuleChange) {
  // These addresses are never called through; they only have to lie inside a loaded module so that
  // the walk can name it.
  const uint32_t a = CodeAddress(reinterpret_cast<const void*>(&ProgramCodeA));
  const uint32_t b = CodeAddress(reinterpret_cast<const void*>(&ProgramCodeB));
  const uint32_t lib = CodeAddress(reinterpret_cast<const void*>(&zlibVersion));
  const std::string program = pal::ProgramFilePath();
  const std::string library = ModuleOf(reinterpret_cast<const void*>(&zlibVersion));
  // The library cases need a second module. If zlib were linked into the program itself, no module
  // change could be seen.
  ASSERT_NE(library, program);
  // Each frame is two words, the caller's frame and then the return address, so f1 is f0 + 8 and
  // f2 is f0 + 16.
  static uint32_t stack[8];
  const uint32_t f0 = CodeAddress(&stack[0]), f1 = CodeAddress(&stack[2]), f2 = CodeAddress(&stack[4]);

  struct Case {
    const char* name;
    uint32_t ebp;
    uint32_t eip;
    std::vector<uint32_t> frames;  // stack[0..5]
    std::string expected;
  };
  // In the first case the walk prints EIP a, reads lib from stack[1], moves to f1 and reads b from
  // stack[3], moves to f2 and reads a from stack[5], then ends at the null frame. The module line
  // appears only when the module changes, so the last two addresses share one. A bad starting
  // frame gives no lines at all, not even EIP, while a bad caller frame ends the walk after the
  // return address beside it. The last case would show lib if the walk went downwards.
  const Case cases[] = {
      {"into a library and back",
       f0,
       a,
       {f1, lib, f2, b, 0, a},
       ModuleLine(program) + AddressLines(a) + ModuleLine(library) + AddressLines(lib) + ModuleLine(program) +
           AddressLines(b) + AddressLines(a)},
      {"a null instruction address starts at the return address",
       f0,
       0,
       {f1, b, 0, a, 0, 0},
       ModuleLine(program) + AddressLines(b) + AddressLines(a)},
      {"misaligned frame pointer", f0 + 2, a, {f1, b, 0, 0, 0, 0}, ""},
      {"unreadable frame pointer", 0x10, a, {}, ""},
      {"misaligned caller frame",
       f0,
       a,
       {f1 + 1, b, 0, a, 0, 0},
       ModuleLine(program) + AddressLines(a) + AddressLines(b)},
      {"return address outside every module",
       f0,
       a,
       {f1, 0x10, f2, b, 0, 0},
       ModuleLine(program) + AddressLines(a)},
      {"a frame that names itself",
       f0,
       a,
       {f0, b, 0, 0, 0, 0},
       ModuleLine(program) + AddressLines(a) + AddressLines(b)},
      {"a caller frame lower down",
       f1,
       a,
       {0, lib, f0, b, 0, 0},
       ModuleLine(program) + AddressLines(a) + AddressLines(b)},
  };
  for (const Case& c : cases) {
    // The cases share one array, so frames left by the case before must not remain behind a
    // shorter list.
    memset(stack, 0, sizeof stack);
    for (size_t i = 0; i < c.frames.size(); ++i) stack[i] = c.frames[i];
    pal::CrashContext context;
    context.ebp = c.ebp;
    context.eip = c.eip;
    std::vector<std::string> reports = Reports(Report(context));
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_EQ(CallStack(reports[0]), c.expected) << c.name;
    ASSERT_TRUE(pal::DeleteFile(dir.engine() + "\\" + LogName()));
  }
}

TEST(ExceptionNames, TableHoldsEveryCodeTheHandlerGives) {
  const uint32_t codes[] = {0xC0000005, 0xC000008C, 0x80000003, 0x80000002, 0xC000008D, 0xC000008E,
                            0xC000008F, 0xC0000090, 0xC0000091, 0xC0000092, 0xC0000093, 0x80000001,
                            0xC000001D, 0xC0000006, 0xC0000094, 0xC0000095, 0xC0000026, 0xC0000025,
                            0xC0000096, 0x80000004, 0xC00000FD};
  for (uint32_t code : codes) EXPECT_NE(ExceptionName(code), nullptr) << std::hex << code;
  EXPECT_STREQ(ExceptionName(0xC0000025), "EXCEPTION_NONCONTINUABLE_EXCEPTION");
  EXPECT_STREQ(ExceptionName(0xC0000096), "EXCEPTION_PRIV_INSTRUCTION");
  // This code is not in the table although its neighbour 0xC0000006 is; an unknown code gives
  // null.
  EXPECT_EQ(ExceptionName(0xC0000007), nullptr);
}

TEST(AscTime, MatchesTheCLibrary) {
  // The values sit on edges: the first and last second of a day, one and two digit days, 29
  // February 2000 (951782400 to 951868799), the end of a leap year, the 32-bit limit, times before
  // 1970, and the last second of 28 February 2100, which is no leap year.
  const int64_t times[] = {0,         59,           86399,      86400 * 9,  86400 * 10,
                           951782400, 951868799,    978307199,  1700000000, 2147483647,
                           -1,        -86400 * 365, 4102444800, 4107542399, 253402300799};
  for (int64_t t : times) {
    char ours[kAscTimeSize];
    FormatAscTime(t, ours);
    // With a 32-bit time_t the cast would change the value, so the C library cannot serve as the
    // reference. The fixed texts after the loop cover such times on every build.
    if (sizeof(time_t) < 8 && (t > INT32_MAX || t < INT32_MIN)) continue;
    EXPECT_EQ(std::string(ours), CAscTime(static_cast<time_t>(t))) << t;
  }
  char text[kAscTimeSize];
  FormatAscTime(4102444800, text);  // beyond a 32-bit time_t
  EXPECT_STREQ(text, "Fri Jan  1 00:00:00 2100\n");
  FormatAscTime(253402300799, text);
  EXPECT_STREQ(text, "Fri Dec 31 23:59:59 9999\n");
}

// Real faults in a child program.
class CrashChildTest : public ::testing::Test {
 protected:
  // The defaults describe a normal exit with code 0, so a pipe or spawn that fails never passes
  // for a crash.
  struct Run {
    int status = 0;
    uint32_t site = 0;  // the address the child said it faults at
  };

  Run Crash(const char* mode) {
    Run run;
    int out[2];
    // Close-on-exec keeps both pipe ends out of the child. The copy made onto descriptor 1 does
    // not inherit the flag, so the child's standard output stays open.
    if (pipe2(out, O_CLOEXEC) != 0) return run;
    // The sanitizers' own handlers stand aside, as ours reports the fault.
    std::vector<std::string> env;
    std::string asan = "ASAN_OPTIONS=";
    for (char** e = environ; *e; ++e) {
      if (strncmp(*e, "ASAN_OPTIONS=", 13) == 0) {
        // Inherited options are kept and ours come after them, as a later setting overrides an
        // earlier one. The variable is added back once, after the loop.
        asan = std::string(*e) + ":";
      } else {
        env.push_back(*e);
      }
    }
    env.push_back(asan + "handle_segv=0:handle_sigfpe=0");
    std::vector<char*> envp;
    // The pointers are taken only when the list is complete, since a growing vector moves its
    // strings and would leave them dangling.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string folder = dir.engine();
    std::string modeText = mode;
    std::string program = kChild;
    char* argv[] = {program.data(), folder.data(), modeText.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, kChild, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end must go before reading starts; while it is open the read loop
    // would never see the end of the pipe.
    close(out[1]);
    std::string printed;
    char c;
    while (spawned == 0 && read(out[0], &c, 1) == 1) printed += c;
    close(out[0]);
    // Waiting comes after the pipe has run dry. Without a spawned child pid is still -1, which
    // would make waitpid wait for any child.
    if (spawned == 0) waitpid(pid, &run.status, 0);
    // The child prints eight hex digits and a newline, where the conversion stops. No output gives
    // 0.
    run.site = static_cast<uint32_t>(strtoul(printed.c_str(), nullptr, 16));
    return run;
  }

  std::string Log() const { return dir.ReadFile(LogName()); }

  // Lets the child fault in `mode`, expects its end by `signal`, and gives the one report it
  // appended (empty when there is not exactly one).
  std::string CrashOnce(const char* mode, int signal, Run* run) {
    *run = Crash(mode);
    // A wrong argument ends the child with code 2 and a fault that returns with code 3; neither
    // counts as a signal. These are EXPECTs because an ASSERT cannot be used in a function that
    // returns a value, so callers check for an empty report themselves.
    EXPECT_TRUE(WIFSIGNALED(run->status) && WTERMSIG(run->status) == signal) << mode << " " << run->status;
    std::vector<std::string> reports = Reports(Log());
    EXPECT_EQ(reports.size(), 1u) << mode;
    return reports.size() == 1 ? reports[0] : std::string();
  }

  static std::string ChildModule() {
    char real[PATH_MAX];
    return realpath(kChild, real) ? pal::ToEnginePath(real) : "?";
  }

  static constexpr const char* kChild = VT_CRASH_CHILD;
  TempFolder dir;
};

TEST_F(CrashChildTest, BadPointerAppendsOneReportWithEverySection) {
  Run run;
  const std::string report = CrashOnce("access", SIGSEGV, &run);
  ASSERT_FALSE(report.empty());
  std::vector<std::string> lines = SplitLines(report);
  // Five header lines, four on the exception, four of registers, a blank line, the title and a
  // separator make 16, so the 17th is the first one after that separator.
  ASSERT_GE(lines.size(), 17u);
  EXPECT_EQ(lines[1], ChildModule());
  EXPECT_EQ(lines[4], kDashes);
  EXPECT_EQ(lines[5], "Unhandled Exception");
  EXPECT_EQ(lines[6], "  Code: c0000005");
  EXPECT_EQ(lines[7], "  Description: EXCEPTION_ACCESS_VIOLATION");
  EXPECT_EQ(lines[8], "Exception address: 0x" + Hex8(run.site, false));
  EXPECT_EQ(lines[9], "Registers: EAX = 0xa1a1a1a1 EBX = 0xb2b2b2b2 ECX = 0x00000010 EDX = 0xd4d4d4d4");
  // EBP, ESP and the segment registers depend on the run, so only the start of these lines is
  // compared; rfind with position 0 matches nowhere but at the start.
  EXPECT_EQ(lines[10].rfind("Registers: ESI = 0x51515151 EDI = 0xd1d1d1d1 EBP = 0x", 0), 0u) << lines[10];
  EXPECT_EQ(lines[11].rfind("Registers: EIP = 0x" + Hex8(run.site, false) + " CS  = 0x", 0), 0u) << lines[11];
  EXPECT_EQ(lines[12].rfind("Registers: DS =  0x", 0), 0u) << lines[12];
  // The fault, the two frames of the child and its main, all in the child program.
  std::string stack = CallStack(report);
  EXPECT_EQ(stack.find(ModuleLine(ChildModule()) + AddressLines(run.site)), 0u) << stack;
  size_t addresses = 0;
  for (size_t at = stack.find("    address: "); at != std::string::npos;
       at = stack.find("    address: ", at + 1))
    ++addresses;
  // The walk may go on past main into the start-up code, so four is a lower bound.
  EXPECT_GE(addresses, 4u) << stack;
}

TEST_F(CrashChildTest, DivisionByZeroIsNamed) {
  Run run;
  const std::string report = CrashOnce("divide", SIGFPE, &run);
  ASSERT_FALSE(report.empty());
  std::string body = Body(report);
  // The child divides EDX:EAX, which is 7, by an ECX of 0, and the register line shows exactly
  // these operands.
  EXPECT_EQ(
      body.find("Unhandled Exception\r\n  Code: c0000094\r\n  Description: EXCEPTION_INT_DIVIDE_BY_ZERO\r\n"
                "Exception address: 0x" +
                Hex8(run.site, false) +
                "\r\nRegisters: EAX = 0x00000007 EBX = 0xb2b2b2b2 ECX = 0x00000000 EDX = 0x00000000\r\n"),
      0u)
      << body;
  EXPECT_EQ(CallStack(report).find(ModuleLine(ChildModule()) + AddressLines(run.site)), 0u);
}

TEST_F(CrashChildTest, TwoCrashesAppendTwoReports) {
  Run first = Crash("access");
  Run second = Crash("divide");
  ASSERT_TRUE(WIFSIGNALED(first.status) && WIFSIGNALED(second.status));
  std::vector<std::string> reports = Reports(Log());
  // Each child is a process of its own, so the first report survives only if the second one opens
  // the file for appending.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[0].find("EXCEPTION_ACCESS_VIOLATION"), std::string::npos);
  EXPECT_NE(reports[1].find("EXCEPTION_INT_DIVIDE_BY_ZERO"), std::string::npos);
  for (const std::string& report : reports) {
    std::vector<std::string> lines = SplitLines(report);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[4], kDashes);
    EXPECT_EQ(lines[5], "Unhandled Exception");
  }
}

TEST_F(CrashChildTest, StackOverflowOnAnEngineThreadIsReported) {
  Run run;
  const std::string report = CrashOnce("overflow", SIGSEGV, &run);
  ASSERT_FALSE(report.empty());
  // The address is not compared: each level of the recursion takes 248 bytes, and the stack may
  // run out at any instruction that writes to it, not just at the function's first.
  EXPECT_EQ(Body(report).find("Unhandled Exception\r\n  Code: c00000fd\r\n"
                              "  Description: EXCEPTION_STACK_OVERFLOW\r\n"),
            0u);
  EXPECT_EQ(CallStack(report).find(ModuleLine(ChildModule())), 0u);
}

TEST_F(CrashChildTest, WalkStopsAtABadFrame) {
  Run run;
  const std::string report = CrashOnce("bad-frame", SIGSEGV, &run);
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report.find(" EBP = 0x00000010 "), std::string::npos);
  // The frame pointer 0x10 is aligned but unreadable, so the walk prints nothing, not even the
  // fault address, while the rest of the report is still written.
  EXPECT_EQ(CallStack(report), "");
}

}  // namespace
