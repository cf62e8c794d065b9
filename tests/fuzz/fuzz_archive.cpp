// Archive directories (.wd), plain and compressed, read from a file on disk.
#include <vector>

#include "core/archive.h"
#include "platform/path.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte chooses the directory's form; the rest is the archive.
  bool compressed = data[0] & 1;
  std::string path = pal::ToEnginePath(vt_fuzz::WriteScratchFile("archive.wd", data + 1, size - 1));
  uint64_t time = 0;
  std::vector<CArchiveEntry> entries;
  ReadArchiveDirectory(path.c_str(), compressed, &time, &entries);
  return 0;
}
