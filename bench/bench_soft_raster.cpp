// Fill rate of the software rasterizer at 640 x 480: flat; textured; textured, blended and fogged.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/soft_raster.h"

namespace {

// Times a full-screen quad, drawn as two triangles into in-memory colour and depth targets, under
// three sets of raster state. The three benchmark functions differ just in the Fill value they
// pass to FillScreen, which adds to the default state step by step: texture first, then blending
// and fog. Geometry and vertex colours are the same in all three, so differences in the rate come
// from the pixel work.
constexpr int kWidth = 640, kHeight = 480;

std::unique_ptr<pal::SoftTexture> Checkerboard() {
  auto t = pal::SoftTexture::Create(pal::TexFormat::kR5G6B5, 256, 256, 9);
  for (int level = 0; level < t->Levels(); ++level) {
    int w = t->Width(level);
    uint8_t* p = t->Texels(level);
    for (int y = 0; y < t->Height(level); ++y)
      for (int x = 0; x < w; ++x) {
        // Bit 3 of x ^ y gives squares of 8 texels: (8, 0) yields 8 and is white, (8, 8) yields 0
        // and is coloured. The colour shifts right with the level, from 0x07E0 at level 0 to
        // 0x03F0 at level 1, so the levels differ in content.
        uint16_t c = ((x ^ y) & 8) ? 0xFFFF : static_cast<uint16_t>(0x07E0 >> level);
        // Texels are stored low byte first, in rows of w * 2 bytes without padding.
        p[(y * w + x) * 2] = static_cast<uint8_t>(c);
        p[(y * w + x) * 2 + 1] = static_cast<uint8_t>(c >> 8);
      }
  }
  t->CommitAll();
  return t;
}

enum class Fill { kFlat, kTextured, kBlendedFogged };

void FillScreen(benchmark::State& state, Fill fill) {
  auto color = pal::ColorTarget::Create(pal::ColorFormat::kX8R8G8B8, kWidth, kHeight);
  auto depth = pal::DepthTarget::Create(pal::DepthFormat::kInt16, kWidth, kHeight, 1);
  auto texture = Checkerboard();
  pal::SoftRaster raster;
  // The raster gets raw pointers; the targets and the texture stay owned by the locals above,
  // which must live until the last draw.
  raster.SetTargets(color.get(), depth.get());
  pal::RasterState& s = raster.State();
  // The quad is redrawn at the same depth on every pass, so the test must not depend on what the
  // previous pass left in the depth buffer.
  s.depthFunc = pal::DepthFunc::kAlways;
  if (fill != Fill::kFlat) {
    s.texture = texture.get();
    s.sampler = {pal::TexFilter::kLinear, pal::TexFilter::kLinear, pal::MipFilter::kNearest,
                 pal::TexAddress::kWrap, pal::TexAddress::kWrap};
  }
  if (fill == Fill::kBlendedFogged) {
    s.blend = {true, pal::BlendFactor::kSrcAlpha, pal::BlendFactor::kInvSrcAlpha, pal::BlendFactor::kOne,
               pal::BlendFactor::kZero};
    s.fogMode = pal::FogMode::kVertex;
    s.fogColor = 0x00C0C0FF;
  }
  // A screen quad in perspective: near at the bottom, far at the top.
  pal::RasterVertex v[4];
  const float pos[4][2] = {{0, 0}, {kWidth, 0}, {0, kHeight}, {kWidth, kHeight}};
  for (int i = 0; i < 4; ++i) {
    v[i].x = pos[i][0];
    v[i].y = pos[i][1];
    v[i].z = 0.5f;
    v[i].rhw = i < 2 ? 0.25f : 1.0f;
    v[i].diffuse = i % 2 ? 0x80FF8040 : 0xC04080FF;
    v[i].fog = i < 2 ? 40.0f : 255.0f;
    // Both coordinates run from 0 to 4, beyond the 0 to 1 range, so the wrap mode repeats the
    // texture; i / 2 is an integer division that picks the row.
    v[i].u = (i % 2) * 4.0f;
    v[i].v = (i / 2) * 4.0f;
  }
  for (auto _ : state) {
    raster.DrawTriangle(v[0], v[1], v[2]);
    // Starting at v[2] keeps the winding of the first triangle, and the two share the diagonal
    // from v[1] to v[2].
    raster.DrawTriangle(v[2], v[1], v[3]);
    benchmark::DoNotOptimize(color->Row(0));
  }
  // One pass counts as 640 * 480 / 1e6 = 0.3072 megapixels, and kIsRate divides the total by the
  // elapsed time.
  state.counters["Mpixels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
}

void BM_FillFlat(benchmark::State& state) { FillScreen(state, Fill::kFlat); }
void BM_FillTextured(benchmark::State& state) { FillScreen(state, Fill::kTextured); }
void BM_FillTexturedBlendedFogged(benchmark::State& state) { FillScreen(state, Fill::kBlendedFogged); }

}  // namespace

BENCHMARK(BM_FillFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTextured)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTexturedBlendedFogged)->Unit(benchmark::kMillisecond);
