// The system clipboard's text, in UTF-16: over SDL while its video is up, else (headless, and
// for tests) an in-memory clipboard of the process.
#pragma once

#include <string>
#include <string_view>

namespace pal {

// Replaces the clipboard's text; false when it cannot be written.
bool SetClipboardText(std::u16string_view text);
// The clipboard's text; false (out emptied) when it holds none or cannot be read.
bool GetClipboardText(std::u16string* out);

// For tests: while a record is set the clipboard is that record, and it can refuse reads and
// writes.
struct ClipboardRecord {
  bool hasText = false;
  std::u16string text;
  int writes = 0;
  bool refuseReads = false;
  bool refuseWrites = false;
};
void SetClipboardRecorder(ClipboardRecord* record);

}  // namespace pal
