// The common file header probe of a file on disk.
#include "core/file_header.h"
#include "platform/path.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = pal::ToEnginePath(vt_fuzz::WriteScratchFile("header.bin", data, size));
  CFileHeader header;
  ProbeFileHeader(path.c_str(), &header);
  return 0;
}
