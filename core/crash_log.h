// The crash log: a report of each fatal fault appended to "<computer name>-Errors.txt" in the output
// directory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/crash_handler.h"

// Start-up step: prepares the log below the current folder unless it was prepared already, and
// makes CrashFilter the handler of fatal faults.
void InstallCrashHandler();
// Its clean-up: closes the crash log file when it is open (a later line opens it again and
// writes a new header).
void CloseCrashLog();

// Prepares everything a report writes, so the handler only formats numbers and calls write(2):
// the file's path below `outputDir` (engine form ending in a backslash; empty for the current
// folder), the program's path and file time, and the local time zone's offset. The file system
// calls it with its output directory when it is made.
void PrepareCrashLog(const char* outputDir);
// The Linux path of the log as prepared; empty before, or when the path is too long to open.
const char* CrashLogPath();

// The handler of fatal faults: writes the report; the fault's own handling then goes on.
void CrashFilter(const pal::CrashContext& context);
// The report of a fault: code, description, address, registers and the walk of the stack by
// frame pointers with the module of each address. Signal-safe.
void WriteCrashReport(const pal::CrashContext& context);

// Formats at most 259 characters and appends them to the log; the first line of the process
// opens the file and writes the header first. Not signal-safe (vsnprintf).
void CrashLogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for text that is formatted already. Signal-safe.
void CrashLogWrite(const char* text, size_t length);

// The name of an exception code ("EXCEPTION_ACCESS_VIOLATION"), or null for a code outside the
// table.
const char* ExceptionName(uint32_t code);

// asctime's text ("Thu Jan  1 00:00:00 1970\n") of a count of seconds since 1970 in local time,
// 0-terminated in `out` of kAscTimeSize bytes. Signal-safe.
constexpr size_t kAscTimeSize = 40;
void FormatAscTime(int64_t seconds, char* out);
