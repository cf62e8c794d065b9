// The crash log: its prepared texts, the report's lines, the stack walk, and the text of times.
#include "core/crash_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/name_hash.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/path.h"

namespace {

constexpr char kStarLine[] = "******************************************************************\r\n";
constexpr char kSeparatorLine[] = "------------------------------------------------------------------\r\n";
static_assert(sizeof kStarLine == 66 + 3 && sizeof kSeparatorLine == 66 + 3);

// Seconds between 1601-01-01 (file times) and 1970-01-01.
constexpr int64_t kFileTimeEpochDelta = 11644473600LL;

struct ExceptionNamePair {
  uint32_t code;
  const char* name;
};

constexpr ExceptionNamePair kExceptionNames[] = {
    {pal::kExceptionAccessViolation, "EXCEPTION_ACCESS_VIOLATION"},
    {pal::kExceptionArrayBoundsExceeded, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
    {pal::kExceptionBreakpoint, "EXCEPTION_BREAKPOINT"},
    {pal::kExceptionDatatypeMisalignment, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {pal::kExceptionFltDenormalOperand, "EXCEPTION_FLT_DENORMAL_OPERAND"},
    {pal::kExceptionFltDivideByZero, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {pal::kExceptionFltInexactResult, "EXCEPTION_FLT_INEXACT_RESULT"},
    {pal::kExceptionFltInvalidOperation, "EXCEPTION_FLT_INVALID_OPERATION"},
    {pal::kExceptionFltOverflow, "EXCEPTION_FLT_OVERFLOW"},
    {pal::kExceptionFltStackCheck, "EXCEPTION_FLT_STACK_CHECK"},
    {pal::kExceptionFltUnderflow, "EXCEPTION_FLT_UNDERFLOW"},
    {pal::kExceptionGuardPage, "EXCEPTION_GUARD_PAGE"},
    {pal::kExceptionIllegalInstruction, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {pal::kExceptionInPageError, "EXCEPTION_IN_PAGE_ERROR"},
    {pal::kExceptionIntDivideByZero, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {pal::kExceptionIntOverflow, "EXCEPTION_INT_OVERFLOW"},
    {pal::kExceptionInvalidDisposition, "EXCEPTION_INVALID_DISPOSITION"},
    {pal::kExceptionNoncontinuable, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {pal::kExceptionPrivInstruction, "EXCEPTION_PRIV_INSTRUCTION"},
    {pal::kExceptionSingleStep, "EXCEPTION_SINGLE_STEP"},
    {pal::kExceptionStackOverflow, "EXCEPTION_STACK_OVERFLOW"},
};

// What the handler writes besides numbers, made before any fault. Two slots, so a new
// preparation never changes the one a report may be reading.
struct CPreparedLog {
  char path[4096];
  char header[1024];  // the star line, the program's path and its file time, each with CR LF
  size_t headerLength;
  int32_t timeOffset;  // of the local time zone, when prepared
};
CPreparedLog g_slots[2];
std::atomic<CPreparedLog*> g_prepared{nullptr};

pal::File* g_logFile = nullptr;
// The module of the previous stack line.
char g_lastModule[260];
// The mapping the previous address lay in, so a deep stack does not read the mappings per line.
struct CMappingSeen {
  uint32_t start;
  uint32_t end;
  char name[260];
};
CMappingSeen g_mappingSeen;

// One line of the report, at most 259 characters like a formatted line.
class CLogLine {
 public:
  CLogLine& Text(const char* text) {
    while (*text && m_length < sizeof m_text - 1) m_text[m_length++] = *text++;
    return *this;
  }
  // `digits` 0 writes no leading zeros.
  CLogLine& Hex(uint32_t value, int digits = 8, bool upper = false) {
    const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[8];
    int n = 0;
    do {
      reversed[n++] = symbols[value & 0xF];
      value >>= 4;
    } while (value != 0);
    for (int pad = n; pad < digits; ++pad) Put('0');
    while (n > 0) Put(reversed[--n]);
    return *this;
  }
  void Write() { CrashLogWrite(m_text, m_length); }

 private:
  void Put(char c) {
    if (m_length < sizeof m_text - 1) m_text[m_length++] = c;
  }
  char m_text[260];
  size_t m_length = 0;
};

// Appends `text` to the header, turning asctime's line feed into CR LF.
void AppendHeaderLine(CPreparedLog* slot, const std::string& text) {
  std::string line = text;
  if (!line.empty() && line.back() == '\n') line.pop_back();
  line += "\r\n";
  size_t room = sizeof slot->header - 1 - slot->headerLength;
  size_t n = line.size() < room ? line.size() : room;
  memcpy(slot->header + slot->headerLength, line.data(), n);
  slot->headerLength += n;
  slot->header[slot->headerLength] = 0;
}

std::string AscTimeText(int64_t seconds) {
  char text[kAscTimeSize];
  FormatAscTime(seconds, text);
  return text;
}

// The program file's last-write time in local seconds; 0 when it cannot be read.
int64_t ProgramFileLocalTime() {
  pal::DirEntry info;
  if (!pal::GetFileInfo(pal::ProgramFilePath(), &info)) return 0;
  int64_t unixTime = static_cast<int64_t>(info.writeTime / 10000000) - kFileTimeEpochDelta;
  return unixTime + pal::Clock::LocalTimeOffset(unixTime);
}

void WriteHeader(const CPreparedLog& prepared) {
  g_logFile->Write(prepared.header, static_cast<uint32_t>(prepared.headerLength));
  char now[kAscTimeSize + 1];
  FormatAscTime(pal::Clock::UnixTime() + prepared.timeOffset, now);
  size_t n = strlen(now);
  now[n - 1] = '\r';
  now[n] = '\n';
  g_logFile->Write(now, static_cast<uint32_t>(n + 1));
  g_logFile->Write(kSeparatorLine, sizeof kSeparatorLine - 1);
}

bool SameNameNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (LowerAscii(*a) != LowerAscii(*b)) return false;
  }
  return *a == *b;
}

void WriteStackLine(uint32_t address, const char* module) {
  if (!SameNameNoCase(module, g_lastModule)) {
    strncpy(g_lastModule, module, sizeof g_lastModule - 1);
    g_lastModule[sizeof g_lastModule - 1] = 0;
    CLogLine().Text("Module: ").Text(module).Text("\r\n").Write();
  }
  CLogLine().Text("  module not accessible\r\n").Write();
  CLogLine().Text("    address: 0x").Hex(address, 8, true).Text("\r\n").Write();
}

// Frame by frame from EBP: each frame holds the caller's frame and the return address.
void WalkStack(const pal::CrashContext& context) {
  uint32_t frame = context.ebp;
  uint32_t address = context.eip;
  g_lastModule[0] = 0;
  g_mappingSeen.start = g_mappingSeen.end = 0;
  bool last = false;
  while (!last) {
    uint32_t words[2];
    if (frame % 4 != 0 || !pal::ReadMemory(frame, words, sizeof words)) break;
    if (address == 0) {
      address = words[1];
      // Callers' frames lie higher up the stack; a chain that does not climb would go round
      // for ever, so its line here is the last.
      last = words[0] <= frame;
      frame = words[0];
    }
    CMappingSeen& seen = g_mappingSeen;
    if (address < seen.start || address >= seen.end) {
      seen.start = seen.end = 0;
      if (!pal::FindModule(address, seen.name, sizeof seen.name, &seen.start, &seen.end)) break;
    }
    WriteStackLine(address, seen.name);
    address = 0;
  }
}

}  // namespace

void PrepareCrashLog(const char* outputDir) {
  if (!g_logFile) g_logFile = new pal::File;
  CPreparedLog* current = g_prepared.load();
  CPreparedLog* slot = current == &g_slots[0] ? &g_slots[1] : &g_slots[0];
  std::string fileName = std::string(outputDir ? outputDir : "") + pal::ComputerName() + "-Errors.txt";
  std::string native;
  if (!pal::ToNativePath(fileName, &native) || native.size() >= sizeof slot->path) native.clear();
  memcpy(slot->path, native.c_str(), native.size() + 1);
  slot->headerLength = 0;
  slot->header[0] = 0;
  AppendHeaderLine(slot, std::string(kStarLine, sizeof kStarLine - 3));
  AppendHeaderLine(slot, pal::ProgramFilePath());
  AppendHeaderLine(slot, AscTimeText(ProgramFileLocalTime()));
  slot->timeOffset = pal::Clock::LocalTimeOffset(pal::Clock::UnixTime());
  g_prepared.store(slot);
}

const char* CrashLogPath() {
  CPreparedLog* prepared = g_prepared.load();
  return prepared ? prepared->path : "";
}

void InstallCrashHandler() {
  if (!g_prepared.load()) PrepareCrashLog("");
  pal::CrashHandler::Install(CrashFilter);
}

void CloseCrashLog() {
  if (g_logFile) g_logFile->Close();
}

void CrashFilter(const pal::CrashContext& context) { WriteCrashReport(context); }

void CrashLogWrite(const char* text, size_t length) {
  const CPreparedLog* prepared = g_prepared.load();
  if (!prepared || !g_logFile) return;
  if (!g_logFile->IsOpen()) {
    // A log that cannot be made loses the line, and the next line tries again.
    if (!prepared->path[0] || !g_logFile->OpenNative(prepared->path, pal::FileMode::kAppend)) return;
    WriteHeader(*prepared);
  }
  g_logFile->Write(text, static_cast<uint32_t>(length));
}

void CrashLogPrint(const char* format, ...) {
  char text[260];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return;
  CrashLogWrite(text, strlen(text));
}

const char* ExceptionName(uint32_t code) {
  for (size_t i = sizeof kExceptionNames / sizeof kExceptionNames[0]; i-- > 0;) {
    if (kExceptionNames[i].code == code) return kExceptionNames[i].name;
  }
  return nullptr;
}

void WriteCrashReport(const pal::CrashContext& c) {
  CLogLine().Text("Unhandled Exception\r\n  Code: ").Hex(c.code, 0).Text("\r\n").Write();
  if (const char* name = ExceptionName(c.code)) {
    CLogLine().Text("  Description: ").Text(name).Text("\r\n").Write();
  } else {
    CLogLine().Text("  Description unavailable\r\n").Write();
  }
  CLogLine().Text("Exception address: 0x").Hex(c.address).Text("\r\n").Write();
  // Four lines of four registers, each label with its number.
  const char* const labels[4][4] = {
      {"Registers: EAX = 0x", " EBX = 0x", " ECX = 0x", " EDX = 0x"},
      {"Registers: ESI = 0x", " EDI = 0x", " EBP = 0x", " ESP = 0x"},
      {"Registers: EIP = 0x", " CS  = 0x", " SS  = 0x", " Flg = 0x"},
      {"Registers: DS =  0x", " ES  = 0x", " FS  = 0x", " GS  = 0x"},
  };
  const uint32_t values[4][4] = {
      {c.eax, c.ebx, c.ecx, c.edx},
      {c.esi, c.edi, c.ebp, c.esp},
      {c.eip, c.cs, c.ss, c.eflags},
      {c.ds, c.es, c.fs, c.gs},
  };
  for (int row = 0; row < 4; ++row) {
    CLogLine line;
    for (int i = 0; i < 4; ++i) line.Text(labels[row][i]).Hex(values[row][i]);
    line.Text("\r\n").Write();
  }
  CLogLine().Text("\r\nCall stack:\r\n").Write();
  CrashLogWrite(kSeparatorLine, sizeof kSeparatorLine - 1);
  WalkStack(c);
  CrashLogWrite(kSeparatorLine, sizeof kSeparatorLine - 1);
}

void FormatAscTime(int64_t seconds, char* out) {
  static const char kDays[] = "SunMonTueWedThuFriSat";
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t ofDay = seconds - days * 86400;
  int weekday = static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
  // Civil date from a day count, by eras of 400 years starting on 1 March.
  int64_t z = days + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t dayOfEra = z - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t mp = (5 * dayOfYear + 2) / 153;
  int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

  size_t n = 0;
  auto put = [&](char c) {
    if (n < kAscTimeSize - 1) out[n++] = c;
  };
  auto two = [&](int v) {
    put(static_cast<char>('0' + v / 10));
    put(static_cast<char>('0' + v % 10));
  };
  for (int i = 0; i < 3; ++i) put(kDays[weekday * 3 + i]);
  put(' ');
  for (int i = 0; i < 3; ++i) put(kMonths[(month - 1) * 3 + i]);
  put(' ');
  put(day < 10 ? ' ' : static_cast<char>('0' + day / 10));
  put(static_cast<char>('0' + day % 10));
  put(' ');
  two(static_cast<int>(ofDay / 3600));
  put(':');
  two(static_cast<int>(ofDay / 60 % 60));
  put(':');
  two(static_cast<int>(ofDay % 60));
  put(' ');
  if (year < 0) put('-');
  uint64_t magnitude = static_cast<uint64_t>(year < 0 ? -year : year);
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) put(digits[--count]);
  put('\n');
  out[n] = 0;
}
