// Reference-counted narrow and wide strings over one shared, copy-on-write buffer format.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string_view>

class CStream;

// Header of every string buffer. The characters (capacity + 1 of them, 8 or 16 bits) follow it,
// the one at index length being 0. A buffer shared by more than one handle is never written.
struct CStrBuffer {
  int32_t m_refCount;
  int32_t m_capacity;
  int32_t m_length;

  template <class Char>
  Char* Chars() {
    return reinterpret_cast<Char*>(this + 1);
  }
  template <class Char>
  const Char* Chars() const {
    return reinterpret_cast<const Char*>(this + 1);
  }

  // A new zero-filled buffer (2 x capacity + 16 bytes, for either kind) with count 1.
  static CStrBuffer* New(int capacity, int length);
  // Gives the slot a new buffer of capacity and length n; the old buffer is not released.
  static void Allocate(CStrBuffer*& slot, int n);
  // Replaces the slot's buffer by a new empty one of capacity n; the old one is released.
  static void Renew(CStrBuffer*& slot, int n);
  // Drops one reference (null-safe); the last frees the block.
  static void Release(CStrBuffer* buffer);
};

static_assert(offsetof(CStrBuffer, m_refCount) == 0);
static_assert(offsetof(CStrBuffer, m_capacity) == 4);
static_assert(offsetof(CStrBuffer, m_length) == 8);
static_assert(sizeof(CStrBuffer) == 12, "characters start at offset 12");

// Buffers of either kind take 2 x capacity + 16 bytes, so no capacity exceeds this.
constexpr int kMaxStrCapacity = (INT32_MAX - 16) / 2;

// The shared empty buffer of each kind. Constant-initialised, so strings work in any global
// before start-up runs; its own count of 1 is never released, so it is never freed.
struct CEmptyStrBuffer {
  CStrBuffer header;
  char16_t zero[2];
};
extern constinit CEmptyStrBuffer EmptyNarrowBuffer;
extern constinit CEmptyStrBuffer EmptyWideBuffer;

// Start-up steps: the holding reference on each shared empty buffer, and its release at exit.
void InitEmptyNarrowString();
void InitEmptyWideString();
void ReleaseEmptyNarrowString();
void ReleaseEmptyWideString();

// A one-pointer string handle. Copies share the buffer; a change in place first gives the handle a
// buffer of its own. A null buffer (a zero-filled handle in a string array) reads as empty.
template <class Char>
class CBasicStr {
 public:
  CBasicStr() noexcept : m_buffer(EmptyBufferOf()) { ++m_buffer->m_refCount; }
  CBasicStr(const Char* text);  // NOLINT: strings convert from C strings
  CBasicStr(const Char* text, int length);
  CBasicStr(const CBasicStr& other) noexcept : m_buffer(other.m_buffer) {
    if (m_buffer) ++m_buffer->m_refCount;
  }
  CBasicStr(CBasicStr&& other) noexcept : m_buffer(other.m_buffer) {
    other.m_buffer = EmptyBufferOf();
    ++other.m_buffer->m_refCount;
  }
  ~CBasicStr() { CStrBuffer::Release(m_buffer); }

  CBasicStr& operator=(const CBasicStr& other) noexcept {
    CStrBuffer* source = other.m_buffer;
    if (source) ++source->m_refCount;
    CStrBuffer::Release(m_buffer);
    m_buffer = source;
    return *this;
  }
  CBasicStr& operator=(CBasicStr&& other) noexcept {
    CStrBuffer* mine = m_buffer;
    m_buffer = other.m_buffer;
    other.m_buffer = mine;
    return *this;
  }
  CBasicStr& operator=(const Char* text);

  // Stores a run of characters: in place when the buffer is the handle's own and large enough,
  // else in a new buffer of exactly that capacity.
  void Assign(const Char* text, int length);

  int GetLength() const { return m_buffer ? m_buffer->m_length : 0; }
  int GetCapacity() const { return m_buffer ? m_buffer->m_capacity : 0; }
  bool IsEmpty() const { return GetLength() == 0; }
  const Char* c_str() const { return (m_buffer ? m_buffer : EmptyBufferOf())->template Chars<Char>(); }
  std::basic_string_view<Char> View() const { return {c_str(), static_cast<size_t>(GetLength())}; }
  Char operator[](int index) const { return c_str()[index]; }
  CStrBuffer* GetBuffer() const { return m_buffer; }

  // Makes the buffer the handle's own with room for `capacity` characters (at least the length)
  // and returns its characters for a change in place; SetLength ends the change.
  Char* GetWritableChars(int capacity);
  void SetLength(int length);

  // A new buffer of capacity exactly n holding the old text (cut to n); none: a new empty one.
  void Reserve(int n);

  // printf-style formatting. In a wide format %s and %c take wide arguments, %S and %C narrow
  // ones (converted with the code page); in a narrow format they are the C library's.
  void Format(const Char* format, va_list args);

  CBasicStr Mid(int from) const;
  CBasicStr Mid(int from, int count) const;
  CBasicStr Left(int n) const;
  CBasicStr Right(int n) const;

  // Index of the first (last) occurrence at index after + 1 or later, or -1.
  int Find(Char c, int after = -1) const;
  int ReverseFind(Char c, int after = -1) const;

  void TrimLeft();   // removes leading white space in place
  void TrimRight();  // removes trailing white space in place

  void Append(const Char* text, int length);
  void Append(const Char* text);
  void Append(const CBasicStr& text) { Append(text.c_str(), text.GetLength()); }

  static CBasicStr Concat(const CBasicStr& left, const CBasicStr& right);
  static CBasicStr Concat(const CBasicStr& left, const Char* right);
  static CBasicStr Concat(const Char* left, const CBasicStr& right);

  // Reads a string in the stream format (32-bit count, then the characters) into the handle.
  // A negative count is refused with error 4; the characters are read in bounded pieces, so a
  // count beyond the data ends with the stream's own error. On any error the handle is kept.
  static CStream& ReadFrom(CStream& stream, CBasicStr& handle);
  // Writes the handle in the stream format.
  static CStream& WriteTo(CStream& stream, const CBasicStr& handle);

  static CStrBuffer* EmptyBufferOf();

 private:
  CStrBuffer* m_buffer;
};

using CNarrowStr = CBasicStr<char>;
using CWideStr = CBasicStr<char16_t>;

static_assert(sizeof(CNarrowStr) == 4 && sizeof(CWideStr) == 4, "a string handle is one pointer");

template <>
inline CStrBuffer* CBasicStr<char>::EmptyBufferOf() {
  return &EmptyNarrowBuffer.header;
}
template <>
inline CStrBuffer* CBasicStr<char16_t>::EmptyBufferOf() {
  return &EmptyWideBuffer.header;
}

extern template class CBasicStr<char>;
extern template class CBasicStr<char16_t>;

template <class Char>
bool operator==(const CBasicStr<Char>& a, const CBasicStr<Char>& b) {
  return a.View() == b.View();
}
template <class Char>
bool operator==(const CBasicStr<Char>& a, const Char* b) {
  return a.View() == std::basic_string_view<Char>(b ? b : a.EmptyBufferOf()->template Chars<Char>());
}

// The variadic forms of Format.
void FormatString(CNarrowStr& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void FormatWideString(CWideStr& out, const char16_t* format, ...);
