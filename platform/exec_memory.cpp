// Executable memory over mmap and mprotect.
#include "platform/exec_memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace pal {

// Owns one anonymous mapping that its methods keep either writable or executable. Allocate starts
// it writable, the two Make methods switch all its pages, and Free resets the fields so that
// freeing twice does nothing.
ExecMemory::~ExecMemory() { Free(); }

bool ExecMemory::Allocate(uint32_t size) {
  Free();
  if (size == 0) return false;
  uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  // With 4096-byte pages, 1 gives 4096 and 4097 gives 8192.
  uint64_t rounded = (uint64_t{size} + page - 1) / page * page;
  if (rounded > UINT32_MAX) return false;
  void* p = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  data_ = static_cast<uint8_t*>(p);
  size_ = size;
  mapped_ = static_cast<uint32_t>(rounded);
  return true;
}

bool ExecMemory::MakeExecutable() {
  return data_ && mprotect(data_, mapped_, PROT_READ | PROT_EXEC) == 0;
}

bool ExecMemory::MakeWritable() {
  return data_ && mprotect(data_, mapped_, PROT_READ | PROT_WRITE) == 0;
}

void ExecMemory::Free() {
  if (data_) munmap(data_, mapped_);
  data_ = nullptr;
  size_ = mapped_ = 0;
}

}  // namespace pal
