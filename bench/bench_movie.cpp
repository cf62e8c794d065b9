// The movie decoder at 640 x 256: pictures a second of DecodePicture alone and with the
// conversion to 32-bit pixels, for I pictures only and for I and P pictures; the time of a
// picture's inverse DCTs, predictions and conversion replayed on their own; and ffmpeg decoding
// the same streams with one thread; and a 512 x 384 movie decoded and filled into the menu
// background's three texture frames in format 5. The aim is four times 25 pictures a second.
//
// ffmpeg is Debian's x86-64 build with its own SIMD code and the decoder here is 32-bit x86, so
// the ffmpeg figure is a yardstick, not a like-for-like comparison. Its user time includes its
// start-up.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "media/movie/movie_texture.h"
#include "media/mpeg_idct.h"
#include "media/mpeg_prediction.h"
#include "tests/media/movie_fixture.h"
#include "tests/support/ffmpeg_movie.h"
#include "tests/support/movie_survey.h"
#include "tests/support/temp_folder.h"
#include "tools/es2twv/es2twv.h"

namespace {

constexpr int kWidth = 640, kHeight = 256, kPictures = 50;

struct BenchMovie {
  std::string error;  // why the movie could not be made
  std::string m1v;
  std::vector<uint8_t> twv;
  vt_test::MovieSurvey survey;
  std::vector<std::vector<std::array<int16_t, 64>>> blocks;  // per picture, as the decoder holds them
};

// Movie 0: I pictures only; movie 1: an I picture every 12.
const BenchMovie& Movie(int which) {
  static vt_test::TempFolder folder;
  static std::unique_ptr<BenchMovie> movies[2];
  if (movies[which]) return *movies[which];
  movies[which] = std::make_unique<BenchMovie>();
  BenchMovie& m = *movies[which];
  const vt_test::PatternMovie pattern = {
      PatternKind::kMotion, kWidth, kHeight, kPictures, which == 0 ? 1 : 12, "-b:v 3M -p_mask 0.6"};
  std::vector<uint8_t> stream;
  if (!vt_test::EncodePatternMovie(pattern, folder, which == 0 ? "i" : "ip", &m.m1v, &m.error)) return m;
  if (!vt_test::ReadWholeFile(m.m1v, &stream) || !ConvertElementaryStream(stream, &m.twv, &m.error)) return m;
  m.survey = vt_test::SurveyMovie(m.twv);
  // Coefficients where the stream has them; the transform's speed depends on where, not on what.
  for (const vt_test::SurveyedPicture& picture : m.survey.pictures) {
    m.blocks.emplace_back();
    for (uint64_t mask : picture.blocks) {
      std::array<int16_t, 64> block{};
      for (int i = 0; i < 64; ++i)
        if (mask >> i & 1) block[i] = int16_t(i % 2 ? -320 : 480);
      m.blocks.back().push_back(block);
    }
  }
  return m;
}

bool Ready(benchmark::State& state, const BenchMovie& m) {
  if (!m.error.empty()) state.SkipWithError(m.error.c_str());
  return m.error.empty();
}

const char* Name(int which) { return which == 0 ? "I pictures" : "I and P pictures"; }

// One picture an iteration; the movie starts again at its end.
void DecodeBenchmark(benchmark::State& state, bool convert) {
  const BenchMovie& m = Movie(int(state.range(0)));
  if (!Ready(state, m)) return;
  auto movie = std::make_unique<vt_test::TestMovie>(m.twv);
  std::vector<uint32_t> pixels(kWidth * kHeight);
  for (auto _ : state) {
    if (!movie->decoder.DecodePicture()) {
      state.PauseTiming();
      movie = std::make_unique<vt_test::TestMovie>(m.twv);
      state.ResumeTiming();
      movie->decoder.DecodePicture();
    }
    if (convert) movie->decoder.ConvertToRgb(5, pixels.data(), 0, 0, kWidth, kHeight, kWidth);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(std::string(Name(int(state.range(0)))) + ", items = pictures");
}

void BM_DecodePicture(benchmark::State& state) { DecodeBenchmark(state, false); }
void BM_DecodeAndConvert(benchmark::State& state) { DecodeBenchmark(state, true); }

// The inverse DCTs of one picture an iteration, each on a fresh copy of its block.
void BM_PictureInverseDcts(benchmark::State& state) {
  const BenchMovie& m = Movie(int(state.range(0)));
  if (!Ready(state, m)) return;
  size_t picture = 0, blocks = 0;
  for (auto _ : state) {
    for (const std::array<int16_t, 64>& coefficients : m.blocks[picture]) {
      int16_t block[64];
      std::memcpy(block, coefficients.data(), sizeof block);
      InverseDct(block);
      benchmark::DoNotOptimize(block);
    }
    blocks += m.blocks[picture].size();
    picture = (picture + 1) % m.blocks.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["blocks_per_picture"] = double(blocks) / double(state.iterations());
  state.SetLabel(Name(int(state.range(0))));
}

// The predictions of one picture an iteration: 16 x 16 luma and two 8 x 8 chroma each.
void BM_PicturePredictions(benchmark::State& state) {
  const BenchMovie& m = Movie(int(state.range(0)));
  if (!Ready(state, m)) return;
  std::vector<uint8_t> reference[3], target[3];
  for (int p = 0; p < 3; ++p) {
    int size = p == 0 ? kWidth * kHeight : kWidth * kHeight / 4;
    reference[p].resize(size);
    target[p].resize(size);
    for (int i = 0; i < size; ++i) reference[p][i] = uint8_t(i * 7 + i / kWidth * 3);
  }
  size_t picture = 0, predictions = 0;
  for (auto _ : state) {
    for (const vt_test::SurveyedPrediction& v : m.survey.pictures[picture].predictions) {
      PredictBlock(reference[0].data(), kWidth, kHeight, v.x, v.y, v.dx, v.dy, 16,
                   target[0].data() + v.y * kWidth + v.x);
      for (int p = 1; p < 3; ++p) {
        int cx = v.x / 2, cy = v.y / 2;
        PredictBlock(reference[p].data(), kWidth / 2, kHeight / 2, cx, cy, v.dx / 2, v.dy / 2, 8,
                     target[p].data() + cy * kWidth / 2 + cx);
      }
    }
    predictions += m.survey.pictures[picture].predictions.size();
    benchmark::DoNotOptimize(target[0].data());
    picture = (picture + 1) % m.survey.pictures.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["macroblocks_per_picture"] = double(predictions) / double(state.iterations());
  state.SetLabel(Name(int(state.range(0))));
}

void BM_ConvertToRgb(benchmark::State& state) {
  const BenchMovie& m = Movie(0);
  if (!Ready(state, m)) return;
  vt_test::TestMovie movie(m.twv);
  movie.decoder.DecodePicture();
  std::vector<uint32_t> pixels(kWidth * kHeight);
  for (auto _ : state) {
    movie.decoder.ConvertToRgb(5, pixels.data(), 0, 0, kWidth, kHeight, kWidth);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("format 5, items = pictures");
}

// The menu background's size, I and P pictures; empty with the reason when it cannot be made.
const std::vector<uint8_t>& BackgroundSizedMovie(std::string* error) {
  static vt_test::TempFolder folder;
  static std::vector<uint8_t> twv;
  static std::string failure;
  if (!twv.empty() || !failure.empty()) {
    *error = failure;
    return twv;
  }
  const vt_test::PatternMovie pattern = {PatternKind::kMotion, 512, 384, kPictures, 12, "-b:v 2M"};
  std::string m1v;
  std::vector<uint8_t> stream;
  if (vt_test::EncodePatternMovie(pattern, folder, "background", &m1v, &failure) &&
      vt_test::ReadWholeFile(m1v, &stream))
    ConvertElementaryStream(stream, &twv, &failure);
  *error = failure;
  return twv;
}

// One picture an iteration decoded and filled into the three frames as the OpenGL back end asks.
void BM_DecodeAndFillBackground(benchmark::State& state) {
  std::string error;
  const std::vector<uint8_t>& twv = BackgroundSizedMovie(&error);
  if (!error.empty() || twv.empty()) {
    state.SkipWithError(error.empty() ? "no movie" : error.c_str());
    return;
  }
  auto movie = std::make_unique<vt_test::TestMovie>(twv);
  std::vector<uint32_t> frame(256 * 256);
  for (auto _ : state) {
    if (!movie->decoder.DecodePicture()) {
      state.PauseTiming();
      movie = std::make_unique<vt_test::TestMovie>(twv);
      state.ResumeTiming();
      movie->decoder.DecodePicture();
    }
    for (int part = 1; part <= 3; ++part) {
      const CMovieFrameRecord record{&movie->decoder, part};
      UpdateBackgroundTexture(&record, 256, 256, 5, frame.data());
      benchmark::DoNotOptimize(frame.data());
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("512 x 384, I and P pictures, items = pictures");
}

// ffmpeg's user time for the whole stream, run once and shared out over its pictures.
void BM_FfmpegDecode(benchmark::State& state) {
  const BenchMovie& m = Movie(int(state.range(0)));
  if (!Ready(state, m)) return;
  double seconds = 0;
  std::string error;
  if (!vt_test::TimeFfmpegDecode(m.m1v, &seconds, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) state.SetIterationTime(seconds / kPictures);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(std::string(Name(int(state.range(0)))) + ", ffmpeg x86-64 -threads 1, user time");
}

BENCHMARK(BM_DecodePicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndConvert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureInverseDcts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PicturePredictions)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndFillBackground)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegDecode)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kPictures)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
