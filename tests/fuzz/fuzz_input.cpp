// The fuzz targets' shared input forms.
#include "tests/fuzz/fuzz_input.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace vt_fuzz {

// Gives a fuzz input the forms its readers take: a read stream over a heap copy, or a file in a
// per-process scratch folder. The stream is opened on the addresses of the block and its count, so
// both stay members beside it. The destructor closes the stream before freeing the block.
CInputStream::CInputStream(const uint8_t* data, size_t size) : m_count(static_cast<int32_t>(size)) {
  // The extra byte keeps an empty input from asking for malloc(0), which may return null.
  m_block = static_cast<uint8_t*>(malloc(size + 1));
  if (size) memcpy(m_block, data, size);
  stream.Open(&m_block, &m_count, eStreamRead);
}

CInputStream::~CInputStream() {
  stream.Close();
  free(m_block);
}

namespace {

// The folder of this process's scratch files, removed at exit.
struct CScratchFolder {
  CScratchFolder() {
    path = std::filesystem::temp_directory_path().string() + "/vantorra-fuzz-" + std::to_string(getpid());
    std::filesystem::create_directories(path);
  }
  ~CScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

}  // namespace

std::string WriteScratchFile(const char* name, const uint8_t* data, size_t size) {
  // Made on the first call and shared by later ones.
  static const CScratchFolder scratch;
  const std::string& folder = scratch.path;
  std::string path = folder + "/" + name;
  std::error_code ignored;
  // fopen makes no folders, so a name like "a/b.txt" needs "a" first.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  FILE* file = fopen(path.c_str(), "wb");
  if (file) {
    if (size) fwrite(data, 1, size, file);
    fclose(file);
  }
  return path;
}

}  // namespace vt_fuzz
