// A frame through the 3-D board library at 640 x 480: clear, a screen of textured, shaded and
// table-fogged triangles in strips of quads, and the swap.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/glide.h"
#include "platform/glide_hooks.h"

namespace {

using namespace pal::glide;

// The library reads vertices by the byte offsets given to grVertexLayout in Setup: colour at 8, z
// at 12, q at 16, s and t from 20, fog at 36. The unused words keep fog at its offset, so a change
// of fields must be matched there.
struct Vertex {
  float x, y;
  uint32_t argb;
  float z, q, s, t;
  uint32_t unused[2];
  float fog;
};
// Guards the total size only; swapping two fields of equal size would still pass.
static_assert(sizeof(Vertex) == 40);

void Setup() {
  ResetLibrary();
  grGlideInit();
  grSstWinOpen(nullptr, GR_RESOLUTION_640x480, GR_REFRESH_60Hz, GR_COLORFORMAT_RGBA, GR_ORIGIN_UPPER_LEFT, 2,
               1);
  grDepthBufferMode(GR_DEPTHBUFFER_ZBUFFER);
  // The frame clears depth to 0 and every vertex has z 30000, so each pixel passes and is filled.
  grDepthBufferFunction(GR_CMP_GEQUAL);
  grVertexLayout(GR_PARAM_XY, 0, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_PARGB, 8, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_Z, 12, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_Q, 16, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_ST0, 20, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_FOG_EXT, 36, GR_PARAM_ENABLE);
  // A 128 x 128 565 chain of stripes.
  GrTexInfo info = {0, 7, GR_ASPECT_LOG2_1x1, GR_TEXFMT_RGB_565, nullptr};
  // A chain from 128 x 128 down to 1 x 1 takes 21845 texels; the 32768 here cover it.
  std::vector<uint16_t> texels(128 * 128 * 2);
  // Eight texels of green, then eight of white: texel 7 is green, texel 8 white.
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = (i / 8) % 2 ? 0xFFFF : 0x07E0;
  info.data = texels.data();
  // Has to run while texels is alive, since info only points at it.
  grTexDownloadMipMap(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &info);
  grTexSource(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &info);
  grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
  grTexMipMapMode(GR_TMU0, GR_MIPMAP_NEAREST, FXFALSE);
  // The output is the texture colour multiplied by the interpolated vertex colour.
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_TEXTURE, FXFALSE);
  std::vector<uint8_t> fog(64);
  // Rises steadily from 0 at entry 0 to 251 at entry 63.
  for (int k = 0; k < 64; ++k) fog[k] = static_cast<uint8_t>(255 * k / 64);
  grFogTable(fog.data());
  // The window was opened with RGBA order, so this is red 0x80, green 0x90, blue 0xA0.
  grFogColorValue(0x8090A000);
  grFogMode(GR_FOG_WITH_TABLE_ON_FOGCOORD_EXT);
}

// 32 x 24 quads of 20 x 20 pixels covering the screen, fog thickening towards the top.
std::vector<Vertex> Grid() {
  std::vector<Vertex> v;
  for (int gy = 0; gy <= 24; ++gy)
    for (int gx = 0; gx <= 32; ++gx) {
      // Runs from 0 in the top row to 255 in the bottom one. The fog field is 2 to the power (f -
      // 255) / 16: exactly 1 at the bottom, about 0.000016 at the top.
      float f = 255.0f * gy / 24;
      v.push_back({gx * 20.0f,
                   gy * 20.0f,
                   0xFF000000u | (gx * 8u) << 16 | (gy * 10u) << 8 | 0x80,
                   30000,
                   1,
                   gx * 64.0f,
                   gy * 64.0f,
                   {0, 0},
                   std::exp2f((f - 255) / 16)});
    }
  return v;
}

void BM_GlideFrame(benchmark::State& state) {
  Setup();
  std::vector<Vertex> grid = Grid();
  std::vector<const void*> pointers;
  for (int gy = 0; gy < 24; ++gy)
    for (int gx = 0; gx < 32; ++gx) {
      // A row of 32 quads has 33 corners, so the corner below is 33 further on. Quad (1, 1) uses
      // 34, 35, 67 and 68, as triangles 34, 35, 67 and 67, 35, 68. The pointers lead into grid,
      // which must not grow afterwards.
      const Vertex* a = &grid[gy * 33 + gx];
      const Vertex *b = a + 1, *c = a + 33, *d = a + 34;
      for (const Vertex* p : {a, b, c, c, b, d}) pointers.push_back(p);
    }
  for (auto _ : state) {
    grBufferClear(0, 0, 0);
    grDrawVertexArray(GR_TRIANGLES, static_cast<uint32_t>(pointers.size()), pointers.data());
    grBufferSwap(1);
  }
  // This flag only divides by the time, so the iterations are multiplied in by hand.
  state.counters["Mpixels/s"] =
      benchmark::Counter(640.0 * 480 * state.iterations() / 1e6, benchmark::Counter::kIsRate);
  ResetLibrary();
}
BENCHMARK(BM_GlideFrame)->Unit(benchmark::kMillisecond);

}  // namespace
