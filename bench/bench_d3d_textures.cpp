// Direct3D texture uploads: 256 x 256 images with 9 levels converted into each of the ten formats
// through RenderCreateTexture on a windowed device of the software layer (headless: run with
// SDL_VIDEODRIVER=offscreen), in bytes of source texels per second.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/d3d_bench_device.h"
#include "graphics/backends/display_mode.h"
#include "graphics/d3d8/d3d_device.h"
#include "graphics/d3d8/d3d_textures.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture_image.h"
#include "platform/d3d_hooks.h"
#include "platform/window.h"
#include "tests/support/test_textures.h"

namespace {

void TextureUploads(benchmark::State& state) {
  if (!OpenBenchDevice()) return state.SkipWithError("no Direct3D device");
  uint32_t format = static_cast<uint32_t>(state.range(0));
  d3dTextureFormats[eTextureOpaque] = format;
  vt_test::TestTexture texture(1, 256, vt_test::TexturePattern::kAlphaRamp);
  CTextureImage* image = texture.Image(0);
  image->flags = 0;  // opaque: the format set above
  image->requestedQuality = 4096;
  for (auto _ : state) {
    image->residentQuality = 0;
    if (!RendererOps.RenderCreateTexture(image)) return state.SkipWithError("upload refused");
  }
  RendererOps.RenderDestroyTexture(image);
  state.SetBytesProcessed(static_cast<int64_t>(image->pixelCount) * 4 * state.iterations());
  state.SetLabel(pal::d3d::FormatName(format));
}

BENCHMARK(TextureUploads)
    ->DenseRange(pal::d3d::kFormatR8G8B8, pal::d3d::kFormatR3G3B2)
    ->Arg(pal::d3d::kFormatA8R3G3B2)
    ->Arg(pal::d3d::kFormatX4R4G4B4)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
