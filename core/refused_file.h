// The one line a reader writes when it refuses a data file: the logical name and the reason, on
// stderr and the debug text screen, once per file.
#pragma once

// Reports that `logicalName` was refused because of `reason` (no line feed at its end). A second
// report for the same name (compared without case) prints nothing. Returns 1 when it printed.
int ReportRefusedFile(const char* logicalName, const char* reason);
// Formats the reason printf-style.
int ReportRefusedFilef(const char* logicalName, const char* format, ...) __attribute__((format(printf, 2, 3)));
// ReportRefusedFilef, then 0, for a reader's `return RefuseFile(name, "why %d", n);`.
int RefuseFile(const char* logicalName, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Forgets every name reported so far, so the same file refused again is reported again.
void ResetRefusedFiles();
