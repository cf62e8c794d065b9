// The out-of-line string operations: buffers, growth, formatting, substrings, search, trimming.
#include "core/str.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/format.h"

// Implements reference-counted strings for both character widths on one buffer type. Each string
// points at a counted buffer, and empty strings can share a static one instead of allocating.
// Writers work on a buffer with a count of 1: GetWritableChars copies a shared or too small one
// first, and SetLength then records the new length and terminator. The static buffers start with a
// count of 1 of their own, so a string sharing one sees at least 2 and never takes it for its own
// to write in.
constinit CEmptyStrBuffer EmptyNarrowBuffer = {{1, 0, 0}, {0, 0}};
constinit CEmptyStrBuffer EmptyWideBuffer = {{1, 0, 0}, {0, 0}};

void InitEmptyNarrowString() { ++EmptyNarrowBuffer.header.m_refCount; }
void InitEmptyWideString() { ++EmptyWideBuffer.header.m_refCount; }
void ReleaseEmptyNarrowString() { CStrBuffer::Release(&EmptyNarrowBuffer.header); }
void ReleaseEmptyWideString() { CStrBuffer::Release(&EmptyWideBuffer.header); }

namespace {

// Release isn't told the character width, so both static buffers are checked; neither may reach
// free.
bool IsSharedEmpty(const CStrBuffer* buffer) {
  return buffer == &EmptyNarrowBuffer.header || buffer == &EmptyWideBuffer.header;
}

template <class Char>
int CLength(const Char* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n]) ++n;
  if (n > static_cast<size_t>(kMaxStrCapacity)) FatalOutOfMemory(2 * static_cast<uint64_t>(n) + 16);
  return static_cast<int>(n);
}

// C library isspace in the "C" locale.
template <class Char>
bool IsBlank(Char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

CStrBuffer* CStrBuffer::New(int capacity, int length) {
  // Two bytes are reserved per character for narrow text too, so one size formula serves both
  // widths.
  if (capacity < 0 || capacity > kMaxStrCapacity) FatalOutOfMemory(2 * static_cast<uint64_t>(capacity) + 16);
  auto* buffer = static_cast<CStrBuffer*>(AllocZeroed(2 * static_cast<size_t>(capacity) + 16));
  buffer->m_refCount = 1;
  buffer->m_capacity = capacity;
  buffer->m_length = length;
  return buffer;
}

// Overwrites the slot without releasing it, so it must not hold a counted buffer; Renew is for
// that case. The length is already n, and the caller has to fill in the characters.
void CStrBuffer::Allocate(CStrBuffer*& slot, int n) { slot = New(n, n); }

void CStrBuffer::Renew(CStrBuffer*& slot, int n) {
  CStrBuffer* old = slot;
  slot = New(n, 0);
  Release(old);
}

void CStrBuffer::Release(CStrBuffer* buffer) {
  if (buffer && --buffer->m_refCount == 0 && !IsSharedEmpty(buffer)) free(buffer);
}

template <class Char>
CBasicStr<Char>::CBasicStr(const Char* text) : CBasicStr(text, CLength(text)) {}

template <class Char>
CBasicStr<Char>::CBasicStr(const Char* text, int length) : m_buffer(EmptyBufferOf()) {
  // Counts this string on the empty buffer. Assign then sees a shared buffer and either allocates
  // a new one or, for empty text, goes back to the shared one.
  ++m_buffer->m_refCount;
  Assign(text, length);
}

template <class Char>
CBasicStr<Char>& CBasicStr<Char>::operator=(const Char* text) {
  Assign(text, CLength(text));
  return *this;
}

template <class Char>
void CBasicStr<Char>::Assign(const Char* text, int length) {
  if (length <= 0 || !text) {
    length = 0;
    if (!m_buffer || m_buffer->m_refCount > 1) {  // nothing to keep: share the empty buffer
      *this = CBasicStr();
      return;
    }
  }
  // A sole owner reuses its buffer when the text fits: capacity 10 takes 7 characters in place,
  // while 12 need a new buffer of exactly 12. Empty text also comes through here for a sole owner,
  // which keeps its capacity.
  if (m_buffer && m_buffer->m_refCount == 1 && m_buffer->m_capacity >= length) {
    memmove(m_buffer->Chars<Char>(), text, length * sizeof(Char));  // the text may lie in the buffer
  } else {
    CStrBuffer* fresh = CStrBuffer::New(length, length);
    memcpy(fresh->Chars<Char>(), text, length * sizeof(Char));
    CStrBuffer::Release(m_buffer);  // after the copy, as the text may lie in the old buffer
    m_buffer = fresh;
  }
  m_buffer->m_length = length;
  m_buffer->Chars<Char>()[length] = 0;
}

template <class Char>
void CBasicStr<Char>::Reserve(int n) {
  if (!m_buffer) {
    m_buffer = CStrBuffer::New(n, 0);
    return;
  }
  // A smaller n cuts the text: Reserve(3) on "hello" keeps "hel".
  int keep = m_buffer->m_length < n ? m_buffer->m_length : n;
  CStrBuffer* fresh = CStrBuffer::New(n, keep);
  memcpy(fresh->Chars<Char>(), m_buffer->Chars<Char>(), keep * sizeof(Char));
  CStrBuffer::Release(m_buffer);
  m_buffer = fresh;
}

template <class Char>
Char* CBasicStr<Char>::GetWritableChars(int capacity) {
  int length = GetLength();
  // Never asks for less than the current length, so Reserve can't cut the text here. The call may
  // move the buffer, so pointers taken earlier must not be used afterwards.
  if (capacity < length) capacity = length;
  if (!m_buffer || m_buffer->m_refCount > 1 || m_buffer->m_capacity < capacity) Reserve(capacity);
  return m_buffer->Chars<Char>();
}

template <class Char>
void CBasicStr<Char>::SetLength(int length) {
  if (!m_buffer) return;
  // Limited to the capacity so that the terminator stays inside the buffer. The count isn't
  // checked, so a string that may be shared has to go through GetWritableChars first.
  length = Clamp(length, 0, m_buffer->m_capacity);
  m_buffer->m_length = length;
  m_buffer->Chars<Char>()[length] = 0;
}

namespace {

int PrintNarrow(char* out, int size, const char* format, va_list args) {
  return vsnprintf(out, size, format, args);
}

}  // namespace

// Prints into a buffer of the estimated capacity; when the text turns out longer, prints again
// into one of exactly its length, so the length never exceeds the capacity.
template <class Char>
void CBasicStr<Char>::Format(const Char* format, va_list args) {
  int (*print)(Char*, int, const Char*, va_list);
  if constexpr (sizeof(Char) == 1)
    print = PrintNarrow;
  else
    print = PrintWide;
  if (!format) format = EmptyBufferOf()->template Chars<Char>();
  // Each pass over the arguments uses up its va_list, so the estimate and each print get their own
  // copy.
  va_list pass;
  va_copy(pass, args);
  int capacity = EstimateFormatLength(format, pass);
  va_end(pass);
  CStrBuffer* fresh = CStrBuffer::New(capacity, 0);
  va_copy(pass, args);
  int length = print(fresh->Chars<Char>(), capacity + 1, format, pass);
  va_end(pass);
  // The print returns the length the whole text needs. With an estimate of 8 and a text of 12, the
  // first buffer is dropped and a second of capacity 12 holds it all.
  if (length > capacity) {
    free(fresh);
    fresh = CStrBuffer::New(length, 0);
    va_copy(pass, args);
    length = print(fresh->Chars<Char>(), length + 1, format, pass);
    va_end(pass);
  }
  // A failed print returns a negative length, which becomes 0 and leaves an empty string.
  length = Clamp(length, 0, fresh->m_capacity);
  fresh->m_length = length;
  fresh->Chars<Char>()[length] = 0;
  CStrBuffer::Release(m_buffer);  // after printing: the arguments may point into the old text
  m_buffer = fresh;
}

template <class Char>
CBasicStr<Char> CBasicStr<Char>::Mid(int from) const {
  return Mid(from, GetLength());
}

template <class Char>
CBasicStr<Char> CBasicStr<Char>::Mid(int from, int count) const {
  int length = GetLength();
  // Out-of-range arguments are pulled in, not refused: on "abcdef", Mid(4, 5) gives "ef", and
  // Mid(9, 2) starts at 6 and gives an empty string.
  from = Clamp(from, 0, length);
  count = Clamp(count, 0, length - from);
  return CBasicStr(c_str() + from, count);
}

template <class Char>
CBasicStr<Char> CBasicStr<Char>::Left(int n) const {
  return CBasicStr(c_str(), Clamp(n, 0, GetLength()));
}

template <class Char>
CBasicStr<Char> CBasicStr<Char>::Right(int n) const {
  n = Clamp(n, 0, GetLength());
  return CBasicStr(c_str() + GetLength() - n, n);
}

template <class Char>
int CBasicStr<Char>::Find(Char c, int after) const {
  const Char* text = c_str();
  // The search begins just past `after`, so passing the last result finds the next match: in
  // "a,b,c", -1 gives 1, 1 gives 3 and 3 gives -1.
  for (int i = after < -1 ? 0 : after + 1; i < GetLength(); ++i) {
    if (text[i] == c) return i;
  }
  return -1;
}

template <class Char>
int CBasicStr<Char>::ReverseFind(Char c, int after) const {
  const Char* text = c_str();
  // `after` is still the lower bound though the scan runs from the end: in "a,b,c", a comma after
  // 1 is found at 3.
  int first = after < -1 ? 0 : after + 1;
  for (int i = GetLength() - 1; i >= first; --i) {
    if (text[i] == c) return i;
  }
  return -1;
}

template <class Char>
void CBasicStr<Char>::TrimLeft() {
  const Char* text = c_str();
  int length = GetLength();
  int skip = 0;
  while (skip < length && IsBlank(text[skip])) ++skip;
  if (skip == 0) return;
  Char* chars = GetWritableChars(length);
  // The ranges overlap, hence memmove, and it reads from `chars` because `text` may point into a
  // released buffer.
  memmove(chars, chars + skip, (length - skip) * sizeof(Char));
  SetLength(length - skip);
}

template <class Char>
void CBasicStr<Char>::TrimRight() {
  const Char* text = c_str();
  int length = GetLength();
  int keep = length;
  while (keep > 0 && IsBlank(text[keep - 1])) --keep;
  if (keep == length) return;
  // Called only to get an unshared buffer: SetLength writes the terminator into it, which would
  // otherwise cut the other owners' text.
  GetWritableChars(length);
  SetLength(keep);
}

template <class Char>
void CBasicStr<Char>::Append(const Char* text, int length) {
  if (!text || length <= 0) return;
  int old = GetLength();
  // Written as a subtraction because old + length could overflow an int.
  if (length > kMaxStrCapacity - old) FatalOutOfMemory(2 * (static_cast<uint64_t>(old) + length) + 16);
  CBasicStr keepAlive;  // the text may lie in the buffer that Reserve releases
  // The extra reference makes the buffer count as shared, so GetWritableChars copies it, and the
  // old one lives until keepAlive goes out of scope after the move.
  if (m_buffer && text >= c_str() && text <= c_str() + old) keepAlive = *this;
  Char* chars = GetWritableChars(old + length);
  memmove(chars + old, text, length * sizeof(Char));
  SetLength(old + length);
}

template <class Char>
void CBasicStr<Char>::Append(const Char* text) {
  Append(text, CLength(text));
}

template <class Char>
CBasicStr<Char> CBasicStr<Char>::Concat(const CBasicStr& left, const CBasicStr& right) {
  CBasicStr result(left);
  result.Append(right);
  return result;
}

template <class Char>
CBasicStr<Char> CBasicStr<Char>::Concat(const CBasicStr& left, const Char* right) {
  // A null `right` has length 0, so the result is just the text of `left`.
  CBasicStr result(left);
  result.Append(right);
  return result;
}

template <class Char>
CBasicStr<Char> CBasicStr<Char>::Concat(const Char* left, const CBasicStr& right) {
  CBasicStr result(left);
  result.Append(right);
  return result;
}

// The template bodies are in this source file, so other files can link only to the character types
// instantiated here.
template class CBasicStr<char>;
template class CBasicStr<char16_t>;

// Replaces the text of `out`; nothing is appended.
void FormatString(CNarrowStr& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  out.Format(format, args);
  va_end(args);
}

void FormatWideString(CWideStr& out, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  out.Format(format, args);
  va_end(args);
}
