// The refusal line of data readers, printed once per logical name.
#include "core/refused_file.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "core/debug_screen.h"

namespace {

// Prints one refusal line per file name, on stderr and the debug screen. The formatted entry
// points build their reason in ReportWithArguments and pass it to ReportRefusedFile, which prints
// only if FirstReport newly adds the folded name to the set. The lock guards that set, and
// ResetRefusedFiles empties it.
std::mutex g_lock;
std::set<std::string>* g_reported = nullptr;

// Gives one key to all spellings of a path: "Data/Map.DAT" and "data\map.dat" both become
// "data\map.dat". Only ASCII letters are folded.
std::string FoldCase(const char* name) {
  std::string folded(name ? name : "");
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '/') c = '\\';
  }
  return folded;
}

// 1 the first time a name comes.
int FirstReport(const char* logicalName) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_reported) g_reported = new std::set<std::string>;
  return g_reported->insert(FoldCase(logicalName)).second ? 1 : 0;
}

int ReportWithArguments(const char* logicalName, const char* format, va_list args) {
  char reason[512];
  // A reason longer than 511 characters is cut to fit, with its terminator kept.
  vsnprintf(reason, sizeof reason, format ? format : "", args);
  return ReportRefusedFile(logicalName, reason);
}

}  // namespace

int ReportRefusedFile(const char* logicalName, const char* reason) {
  // Null and empty names share this one entry, so only the first nameless refusal prints until a
  // reset.
  const char* name = logicalName && *logicalName ? logicalName : "<unnamed>";
  if (!FirstReport(name)) return 0;
  const char* why = reason && *reason ? reason : "refused";
  fprintf(stderr, "%s: %s\n", name, why);
  fflush(stderr);
  DebugPrintf("%s: %s\n", name, why);
  return 1;
}

int ReportRefusedFilef(const char* logicalName, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int printed = ReportWithArguments(logicalName, format, args);
  va_end(args);
  return printed;
}

int RefuseFile(const char* logicalName, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ReportWithArguments(logicalName, format, args);
  va_end(args);
  return 0;
}

void ResetRefusedFiles() {
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_reported) g_reported->clear();
}
