// The fuzz targets' shared input forms.
#include "tests/fuzz/fuzz_input.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace vt_fuzz {

CInputStream::CInputStream(const uint8_t* data, size_t size) : m_count(static_cast<int32_t>(size)) {
  m_block = static_cast<uint8_t*>(malloc(size + 1));
  if (size) memcpy(m_block, data, size);
  stream.Open(&m_block, &m_count, eStreamRead);
}

CInputStream::~CInputStream() {
  stream.Close();
  free(m_block);
}

std::string WriteScratchFile(const char* name, const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    std::string path =
        std::filesystem::temp_directory_path().string() + "/vantorra-fuzz-" + std::to_string(getpid());
    std::filesystem::create_directories(path);
    return path;
  }();
  std::string path = folder + "/" + name;
  FILE* file = fopen(path.c_str(), "wb");
  if (file) {
    if (size) fwrite(data, 1, size, file);
    fclose(file);
  }
  return path;
}

}  // namespace vt_fuzz
