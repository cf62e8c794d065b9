// Memory for machine code: writable while code is copied and patched, executable afterwards.
#pragma once

#include <cstdint>

namespace pal {

class ExecMemory {
 public:
  ExecMemory() = default;
  ~ExecMemory();
  ExecMemory(const ExecMemory&) = delete;
  ExecMemory& operator=(const ExecMemory&) = delete;

  // Maps size bytes (rounded up to whole pages), readable and writable, zero-filled. Any earlier
  // block is freed first. False when size is 0 or the memory cannot be mapped.
  bool Allocate(uint32_t size);
  // Readable and executable, no longer writable.
  bool MakeExecutable();
  // Readable and writable again, no longer executable.
  bool MakeWritable();
  void Free();

  uint8_t* Data() const { return data_; }
  uint32_t Size() const { return size_; }  // as asked, not rounded

 private:
  uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t mapped_ = 0;
};

}  // namespace pal
