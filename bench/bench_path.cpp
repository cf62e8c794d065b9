// Cost of mapping engine paths to Linux paths, with and without case matching.
#include <benchmark/benchmark.h>

#include "platform/code_page.h"
#include "platform/path.h"

// Times ToNativePath on a lower-case path and on the same path in mixed case, so the gap between
// them is the price of matching case, and then times CodePageToUtf8.
static void BM_ToNativeExisting(benchmark::State& state) {
  std::string native;
  for (auto _ : state) {
    pal::ToNativePath("Z:\\usr\\lib\\i386-linux-gnu", &native);
    benchmark::DoNotOptimize(native);
  }
}
BENCHMARK(BM_ToNativeExisting);

static void BM_ToNativeMixedCase(benchmark::State& state) {
  std::string native;
  for (auto _ : state) {
    pal::ToNativePath("Z:\\USR\\Lib\\I386-Linux-GNU", &native);
    benchmark::DoNotOptimize(native);
  }
}
BENCHMARK(BM_ToNativeMixedCase);

static void BM_CodePageToUtf8(benchmark::State& state) {
  std::string text(256, 'a');
  // Holds each byte value from 0 to 255 once, so both plain and high characters are converted.
  for (int i = 0; i < 256; ++i) text[i] = static_cast<char>(i);
  for (auto _ : state) benchmark::DoNotOptimize(pal::CodePageToUtf8(text));
}
BENCHMARK(BM_CodePageToUtf8);
