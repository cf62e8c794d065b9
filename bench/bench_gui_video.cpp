// The video control's pacing under simulated frame times (a 25-pictures-a-second movie drawn
// in frames of 10 to 200 ms): the pictures taken per frame, the share of frames that skip 0 to
// 3 pictures and the yields while ahead; and the fill of one 256 x 256 tile from a decoded
// 512 x 384 picture in the OpenGL (5) and a 16-bit (3) format. Aim: a fill under 2 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/frame_state.h"
#include "gui/controls/video_control.h"
#include "gui/controls/video_tiles.h"
#include "gui/text/gui_text_layout.h"
#include "tests/media/movie_fixture.h"

namespace {

constexpr uint64_t kMillisecond = 1;  // the movie clock counts milliseconds
uint64_t g_now = 0;
int64_t g_yields = 0;

std::vector<uint8_t> Movie(int width, int height, int pictures) {
  vt_test::TwvWriter writer;
  writer.Header(width, height, 25u << 16);
  vt_test::IntraWriter intra(writer);
  for (int i = 0; i < pictures; ++i) intra.TexturedPicture(width / 16, height / 16);
  writer.SequenceEnd();
  return writer.Bytes();
}

void UseFakeClock() {
  MovieClock = {[] { return g_now; },
                [] {
                  ++g_yields;
                  g_now += kMillisecond;
                }};
}

void BM_PacingUnderFrameTime(benchmark::State& state) {
  static const std::vector<uint8_t> movie = Movie(16, 16, 400);
  const uint64_t frameTicks = static_cast<uint64_t>(state.range(0)) * kMillisecond;
  UseFakeClock();
  int64_t frames = 0, pictures = 0, skips[4] = {};
  g_yields = 0;
  for (auto _ : state) {
    CGuiVideoControl video;
    int secondRate = 0;
    GetFrameRates(&video.savedFrameRate, &secondRate);
    video.decoder.Open(new vt_test::ByteStream(movie));
    g_now = 0;
    video.Play();
    for (;;) {
      g_now += frameTicks;  // the rest of the frame took this long
      const uint32_t before = video.pace.shown;
      video.Draw(0);
      const uint32_t taken = video.pace.shown - before;
      if (taken == 0) break;  // the end of the movie
      ++frames;
      pictures += taken;
      ++skips[taken - 1];
    }
  }
  RestoreMovieClock();
  state.counters["pictures/frame"] = static_cast<double>(pictures) / static_cast<double>(frames);
  for (int i = 0; i < 4; ++i)
    state.counters["skip" + std::to_string(i)] = static_cast<double>(skips[i]) / static_cast<double>(frames);
  state.counters["yields/frame"] = static_cast<double>(g_yields) / static_cast<double>(frames);
}
BENCHMARK(BM_PacingUnderFrameTime)->Arg(10)->Arg(40)->Arg(70)->Arg(130)->Arg(200)->Iterations(5);

void BM_FillTile(benchmark::State& state) {
  static const std::vector<uint8_t> movie = Movie(512, 384, 1);
  vt_test::TestMovie decoded(movie);
  decoded.decoder.DecodePicture();
  const int format = static_cast<int>(state.range(0));
  const CVideoTileRecord record{&decoded.decoder, 1, 1, 0, 256, 256};
  std::vector<uint8_t> tile(256 * 256 * 4);
  for (auto _ : state) {
    FillVideoTile(&record, 256, 256, format, tile.data());
    benchmark::DoNotOptimize(tile.data());
  }
}
BENCHMARK(BM_FillTile)->Arg(5)->Arg(3);

}  // namespace
