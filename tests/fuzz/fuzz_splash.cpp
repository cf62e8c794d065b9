// The splash bitmap read from a file on disk.
#include "core/splash_bitmap.h"
#include "platform/file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = vt_fuzz::WriteScratchFile("spg.wd1", data, size);
  pal::File file;
  if (!file.OpenNative(path, pal::FileMode::kRead)) return 0;
  CSplashBitmap bitmap;
  bitmap.Read(file);
  return 0;
}
