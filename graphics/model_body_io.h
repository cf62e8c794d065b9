// Little-endian field transfer for the binary model bodies after the header: a reader that refuses
// any length past the end of its stream, a writer into a byte buffer, and the texture file name.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory_stream.h"
#include "core/stream.h"
#include "graphics/texture.h"

class CBodyReader {
 public:
  explicit CBodyReader(CStream& stream) : m_stream(stream) {}

  bool Fits(int64_t bytes) const {
    return bytes >= 0 && bytes <= int64_t{m_stream.GetLength()} - m_stream.GetReadPosition();
  }
  bool Bytes(void* out, int64_t bytes) {
    if (!Fits(bytes)) return false;
    int32_t got = 0;
    m_stream.ReadSome(out, static_cast<int32_t>(bytes), &got);
    return got == bytes && m_stream.GetError() == eStreamOk;
  }
  bool Word(uint32_t& value) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    value = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
  }
  bool Int(int32_t& value) {
    uint32_t word = 0;
    if (!Word(word)) return false;
    value = static_cast<int32_t>(word);
    return true;
  }
  bool Float(float& value) {
    uint32_t word = 0;
    if (!Word(word)) return false;
    memcpy(&value, &word, 4);
    return true;
  }
  template <class T, size_t N>
  bool Values(T (&values)[N]) {
    for (T& v : values)
      if (!Value(v)) return false;
    return true;
  }
  bool Value(int32_t& v) { return Int(v); }
  bool Value(float& v) { return Float(v); }
  // A count of records of `size` bytes that the rest of the data can hold.
  bool Count(int32_t& count, int64_t size) { return Int(count) && count >= 0 && Fits(int64_t{count} * size); }
  // A length-prefixed run of characters, checked against what is left before it is sized.
  bool Text(std::string& text) {
    int32_t length = 0;
    if (!Count(length, 1)) return false;
    text.assign(static_cast<size_t>(length), '\0');
    return Bytes(text.data(), length);
  }

 private:
  CStream& m_stream;
};

// Little-endian values appended to a byte buffer.
class CBodyWriter {
 public:
  void Word(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Int(int32_t v) { Word(static_cast<uint32_t>(v)); }
  void Float(float f) {
    uint32_t w;
    memcpy(&w, &f, 4);
    Word(w);
  }
  void Half(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void Byte(uint8_t v) { bytes.push_back(v); }
  void Text(const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
  template <class T, size_t N>
  void Values(const T (&values)[N]) {
    for (const T& v : values) Value(v);
  }
  void Value(int32_t v) { Int(v); }
  void Value(float v) { Float(v); }
  // The buffer written to the stream; true when the stream took it.
  bool WriteTo(CStream& stream) const {
    return stream.Write(bytes.data(), static_cast<int32_t>(bytes.size())).GetError() == eStreamOk;
  }

  std::vector<uint8_t> bytes;
};

// The file name of a texture: its registered name after the last backslash; empty for none.
inline std::string TextureFileName(const CTexture* texture) {
  if (!texture) return std::string();
  const char* name = texture->name.c_str();
  const char* slash = strrchr(name, '\\');
  return slash ? slash + 1 : name;
}

// Runs `read` over a stream whose length is known: the stream itself, or for a compressed member
// its bytes in memory first, so that counts can be checked against what is left.
template <class Read>
int ReadMeasured(CStream& stream, Read read) {
  if (stream.GetLength() >= 0 && !stream.IsCompressed()) return read(stream);
  std::vector<uint8_t> bytes;
  if (!ReadAllBytes(stream, bytes)) return 0;
  uint8_t* block = bytes.data();
  int32_t size = static_cast<int32_t>(bytes.size());
  CMemoryStream rest;
  return rest.Open(&block, &size, eStreamRead) ? read(rest) : 0;
}
