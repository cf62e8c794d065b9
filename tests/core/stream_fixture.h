// Test helpers for streams: a caller's memory block and patterned, poorly compressible bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory_stream.h"
#include "core/object_stream.h"

namespace vt_test {

// The block and count a memory stream works on, freed at the end of the test.
struct MemoryBlock {
  uint8_t* data = nullptr;
  int32_t count = 0;

  MemoryBlock() = default;
  explicit MemoryBlock(const std::string& bytes) { Set(bytes); }
  ~MemoryBlock() { free(data); }
  MemoryBlock(const MemoryBlock&) = delete;
  MemoryBlock& operator=(const MemoryBlock&) = delete;

  void Set(const std::string& bytes) {
    free(data);
    data = static_cast<uint8_t*>(malloc(bytes.size() + 1));
    memcpy(data, bytes.data(), bytes.size());
    count = static_cast<int32_t>(bytes.size());
  }
  std::string Bytes() const {
    return data ? std::string(reinterpret_cast<char*>(data), count) : std::string();
  }
};

// `size` bytes mixing runs and noise, so zlib has work but does not shrink them to nothing.
inline std::string PatternBytes(size_t size, uint32_t seed = 1) {
  std::string bytes(size, '\0');
  uint32_t state = seed;
  for (size_t i = 0; i < size; ++i) {
    state = state * 214013u + 2531011u;
    uint8_t noise = static_cast<uint8_t>(state >> 16);
    bytes[i] = static_cast<char>((i / 64) % 3 == 0 ? noise : static_cast<uint8_t>('a' + i % 7));
  }
  return bytes;
}

// Reads everything left in the stream.
inline std::string ReadAll(CStream& stream) {
  std::string out;
  char chunk[300];
  for (;;) {
    int32_t got = 0;
    stream.ReadSome(chunk, sizeof chunk, &got);
    out.append(chunk, got);
    if (got < static_cast<int32_t>(sizeof chunk)) return out;
  }
}

// The bytes that `write`(stream) puts into a memory stream.
template <class Write>
std::string WrittenBytes(Write write) {
  MemoryBlock block;
  CMemoryStream out;
  out.Open(&block.data, &block.count, eStreamWrite);
  write(out);
  out.Close();
  return block.Bytes();
}

// `read`(stream) over a memory stream of the bytes; the stream's error code afterwards.
template <class Read>
int32_t ReadBytes(const std::string& bytes, Read read) {
  MemoryBlock block(bytes);
  CMemoryStream in;
  in.Open(&block.data, &block.count, eStreamRead);
  read(in);
  return in.GetError();
}

// The same two through an object stream over the memory block.
template <class Write>
std::string WrittenObjectBytes(Write write) {
  MemoryBlock block;
  {
    auto* inner = new CMemoryStream;
    inner->Open(&block.data, &block.count, eStreamWrite);
    CObjectStream out(inner);
    write(out);
  }
  return block.Bytes();
}

template <class Read>
int32_t ReadObjectBytes(const std::string& bytes, Read read) {
  MemoryBlock block(bytes);
  auto* inner = new CMemoryStream;
  inner->Open(&block.data, &block.count, eStreamRead);
  CObjectStream in(inner);
  read(in);
  return in.GetError();
}

}  // namespace vt_test
