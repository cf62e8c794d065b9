// A 640 x 480 frame converted to its BMP form and written to a file, as a screenshot or a frame
// of the dump is.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/screen_capture.h"

namespace {

void BM_EncodeAndWriteFrame(benchmark::State& state) {
  std::vector<uint32_t> pixels(640 * 480);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 2654435761u);
  std::string path = std::string(P_tmpdir) + "/bench_capture.bmp";
  for (auto _ : state) {
    std::vector<uint8_t> bmp = EncodeFrameBmp(pixels.data(), 640, 480);
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
      state.SkipWithError("cannot write the file");
      break;
    }
    fwrite(bmp.data(), 1, bmp.size(), file);
    fclose(file);
  }
  remove(path.c_str());
}
BENCHMARK(BM_EncodeAndWriteFrame)->Unit(benchmark::kMillisecond);

}  // namespace
