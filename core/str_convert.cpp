// Code-page conversions of strings and C strings.
#include "core/str_convert.h"

#include "platform/code_page.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Converts `text` (up to `length` characters or its terminator) into at most `limit` bytes of
// `out`; returns the bytes written.
int NarrowFromWide(char* out, int limit, const char16_t* text, int length) {
  int written = 0;
  for (int i = 0; i < length && text[i] && written < limit; ++i) {
    int byte = pal::UnicodeToCodePage(text[i]);
    // The byte was looked up from the high half alone; stepping over the low half makes the pair
    // give one output byte. The check on i + 1 keeps the look-ahead inside the given length.
    if (IsHighSurrogate(text[i]) && i + 1 < length && IsLowSurrogate(text[i + 1])) ++i;
    out[written++] = byte < 0 ? '-' : static_cast<char>(byte);
  }
  return written;
}

int WideFromNarrow(char16_t* out, int limit, const char* text, int length) {
  int written = 0;
  for (int i = 0; i < length && text[i] && written < limit; ++i) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed.
    out[written++] = pal::CodePageToUnicode(static_cast<uint8_t>(text[i]));
  }
  return written;
}

int CLength(const char* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

CNarrowStr WideToNarrow(const CWideStr& text) {
  CNarrowStr result;
  if (text.IsEmpty()) return result;
  // One wide character gives at most one byte, so the source length is room enough. SetLength then
  // records the real count, which is smaller when the text holds surrogate pairs.
  char* chars = result.GetWritableChars(text.GetLength());
  result.SetLength(NarrowFromWide(chars, text.GetLength(), text.c_str(), text.GetLength()));
  return result;
}

CWideStr NarrowToWide(const CNarrowStr& text) {
  CWideStr result;
  if (text.IsEmpty()) return result;
  char16_t* chars = result.GetWritableChars(text.GetLength());
  result.SetLength(WideFromNarrow(chars, text.GetLength(), text.c_str(), text.GetLength()));
  return result;
}

int AssignNarrowToWide(CWideStr& out, const char* text) {
  if (!text) text = "";
  int length = CLength(text);
  CWideStr result;
  if (length == 0) {
    out = result;
    return 1;
  }
  char16_t* chars = result.GetWritableChars(length);
  result.SetLength(WideFromNarrow(chars, length, text, length));
  // Both handles share the buffer for a moment; the local one drops its reference on return, which
  // leaves out as the owner.
  out = result;
  return 1;
}

int WideToAnsi(char* destination, const char16_t* text, int size) {
  if (!destination || size <= 0) return 0;
  // One place is held back for the terminator, and INT32_MAX leaves the source's own terminator or
  // the limit to end the loop. With size 4, "hello" is stored as "hel" plus the zero and 4 is
  // returned; a null text stores just the zero and returns 1.
  int n = text ? NarrowFromWide(destination, size - 1, text, INT32_MAX) : 0;
  destination[n] = 0;
  return n + 1;
}

int AnsiToWide(char16_t* destination, const char* text, int size) {
  if (!destination || size <= 0) return 0;
  int n = text ? WideFromNarrow(destination, size - 1, text, INT32_MAX) : 0;
  destination[n] = 0;
  return n + 1;
}
