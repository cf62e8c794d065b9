// The line and token readers of every stream.
#include <cstring>

#include "core/stream.h"

namespace {

bool IsWhite(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

// Bytes come back as 0 to 255, so a data byte of 0xFF is never mistaken for the -1 that reports no
// more data.
int CStream::NextByte() { return Buffered() ? m_buffer[m_position++] : -1; }

// Copies whole runs out of the buffer instead of single bytes. The destination needs maximum + 1
// bytes, since the closing zero comes on top of the characters. A carriage return before a newline
// delimiter is kept here, unlike in ReadUntilWide.
CStream& CStream::ReadUntil(char* destination, int maximum, char delimiter) {
  if (maximum <= 0) return *this;
  destination[0] = 0;
  if (!MayRead()) return *this;
  int stored = 0;
  // A full destination stops before the delimiter is looked at: with maximum 3, "abc\n" gives
  // "abc", and the next call finds the newline at once and gives an empty text.
  while (stored < maximum && Buffered()) {
    const uint8_t* from = m_buffer + m_position;
    int32_t run = m_fill - m_position;
    if (run > maximum - stored) run = maximum - stored;
    const void* found = memchr(from, static_cast<unsigned char>(delimiter), run);
    int32_t take = found ? static_cast<int32_t>(static_cast<const uint8_t*>(found) - from) : run;
    memcpy(destination + stored, from, take);
    stored += take;
    m_position += take;
    if (found) {
      ++m_position;  // the delimiter is consumed, not stored
      break;
    }
  }
  destination[stored] = 0;
  // Data that ends without a delimiter still counts as a good last piece; the end error stays only
  // when nothing was stored.
  if (m_error == eStreamEnd && stored > 0) m_error = eStreamOk;
  return *this;
}

// Characters are taken byte by byte, so one that straddles a refill is joined whatever the
// stream's kind; an odd last byte ends the data.
CStream& CStream::ReadUntilWide(char16_t* destination, int maximum, char16_t delimiter) {
  if (maximum <= 0) return *this;
  destination[0] = 0;
  if (!MayRead()) return *this;
  int stored = 0;
  while (stored < maximum) {
    int low = NextByte();
    int high = low < 0 ? -1 : NextByte();
    if (high < 0) break;
    // The low byte comes first: 0x41 then 0x00 gives u'A'.
    char16_t c = static_cast<char16_t>(low | high << 8);
    if (c == delimiter) {
      if (delimiter == u'\n' && stored > 0 && destination[stored - 1] == u'\r') --stored;
      break;
    }
    destination[stored++] = c;
  }
  destination[stored] = 0;
  if (m_error == eStreamEnd && stored > 0) m_error = eStreamOk;
  return *this;
}

// Builds one line's text with comments removed as the options ask. The destination needs maximum +
// 1 bytes; text beyond maximum is left for the next call.
CStream& CStream::ReadToken(char* destination, int maximum, int options, int* lineCounter) {
  if (maximum <= 0) {
    if (destination) destination[0] = 0;
    return *this;
  }
  destination[0] = 0;
  if (!MayRead()) return *this;
  const bool collapse = options & eTokenCollapseBlanks;
  const bool quotes = options & eTokenQuotes;
  const bool lineComments = options & eTokenLineComments;
  const bool blockComments = options & eTokenBlockComments;
  bool quoted = false, inBlock = false, inLine = false;
  int previous = -1;
  int stored = 0;
  bool ended = false;
  while (stored < maximum) {
    int c = NextByte();
    if (c < 0) {
      ended = true;
      break;
    }
    if (c == '\n') {
      // Newlines inside quotes and block comments count too, so the caller's line number keeps
      // step with the data consumed.
      if (lineCounter) ++*lineCounter;
      if (!quoted && !inBlock) {
        if (inLine) {
          inLine = false;
          if (stored == 0) {  // a line holding only a comment is skipped
            previous = -1;
            continue;
          }
        }
        if (collapse && stored > 0 && destination[stored - 1] == ' ') --stored;
        if (stored > 0) break;
      }
    }
    if (inBlock) {
      if (c == '/' && previous == '*') {
        inBlock = false;  // the asterisk stays the previous byte, so "*/*" opens nothing
        continue;
      }
      previous = c;
      continue;
    }
    if (inLine) {
      previous = c;
      continue;
    }
    // A slash is stored before it is known to open a comment, so both branches take it back with
    // --stored. Inside quotes neither is tried.
    if (!quoted && previous == '/' && stored > 0 && destination[stored - 1] == '/') {
      if (c == '*' && blockComments) {
        inBlock = true;
        --stored;
        previous = c;
        continue;
      }
      // Without block comments, a line comment is seen only when its first slash is the sole
      // stored character: "//x" is dropped, "a//x" is kept.
      if (c == '/' && lineComments && (blockComments || stored == 1)) {
        inLine = true;
        --stored;
        previous = c;
        continue;
      }
    }
    if (c == '"' && quotes) quoted = !quoted;
    if (collapse && !quoted && IsWhite(c)) {
      // Leading blanks are dropped, and "a \t b" becomes "a b", because the tab follows a blank.
      if (stored > 0 && !IsWhite(previous)) destination[stored++] = ' ';
    } else {
      destination[stored++] = static_cast<char>(c);
    }
    previous = c;
  }
  if (ended && collapse && stored > 0 && destination[stored - 1] == ' ') --stored;  // a last line
  if (m_error == eStreamEnd && stored > 0) m_error = eStreamOk;
  destination[stored] = 0;
  return *this;
}
