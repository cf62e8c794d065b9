// What the fuzz targets share: the input as a read stream in memory, as text, and as a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/memory_stream.h"

namespace vt_fuzz {

// The input copied into a block of its own and opened as a read stream over it.
class CInputStream {
 public:
  CInputStream(const uint8_t* data, size_t size);
  ~CInputStream();
  CInputStream(const CInputStream&) = delete;
  CInputStream& operator=(const CInputStream&) = delete;

  CMemoryStream stream;

 private:
  uint8_t* m_block = nullptr;
  int32_t m_count = 0;
};

// The input as text (it may hold zero bytes, which end it for the readers of C strings).
inline std::string InputText(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Writes the input to `name` (folders made as needed) in a folder of this process's own below the
// temporary folder, which goes at exit; the file's native path.
std::string WriteScratchFile(const char* name, const uint8_t* data, size_t size);

}  // namespace vt_fuzz
