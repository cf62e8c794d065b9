// Movie decoders over bytes in memory, and copies of their planes, for the media tests.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/memory_stream.h"
#include "media/mpeg_video_decoder.h"
#include "tests/support/twv_writer.h"

namespace vt_test {

// A read stream over bytes of its own.
class ByteStream : public CMemoryStream {
 public:
  explicit ByteStream(std::vector<uint8_t> bytes)
      : bytes_(std::move(bytes)), block_(bytes_.data()), count_(int32_t(bytes_.size())) {
    Open(&block_, &count_, eStreamRead);
  }
  ~ByteStream() override { Close(); }

 private:
  std::vector<uint8_t> bytes_;
  uint8_t* block_;
  int32_t count_;
};

// A decoder opened on bytes; closing it at the end deletes its input.
class TestMovie {
 public:
  explicit TestMovie(const std::vector<uint8_t>& bytes) { decoder.Open(new ByteStream(bytes)); }
  explicit TestMovie(const TwvWriter& writer) : TestMovie(writer.Bytes()) {}
  ~TestMovie() { decoder.Close(); }
  TestMovie(const TestMovie&) = delete;
  TestMovie& operator=(const TestMovie&) = delete;

  std::vector<uint8_t> PlaneCopy(int index) const {
    const uint8_t* plane = decoder.Plane(index);
    if (!plane) return {};
    return std::vector<uint8_t>(plane, plane + decoder.PlaneWidth(index) * decoder.PlaneHeight(index));
  }
  int Sample(int plane, int x, int y) const {
    return decoder.Plane(plane)[y * decoder.PlaneWidth(plane) + x];
  }

  CMpegVideoDecoder decoder;
};

// Writes intra macroblocks of flat blocks (plus chosen coefficients), keeping the DC
// predictors as the decoder does.
class IntraWriter {
 public:
  explicit IntraWriter(TwvWriter& writer) : writer_(writer) {}

  void Slice(int quantizer = 8) {
    writer_.Slice(quantizer);
    std::fill(std::begin(predictor_), std::end(predictor_), 0);
  }
  // component 0 Y, 1 Cb, 2 Cr; `sample` is the block's DC as a sample 0..255.
  void Block(int component, int sample, std::initializer_list<std::pair<int, int>> runLevels = {}) {
    writer_.Dc(component == 0, sample - 128 - predictor_[component]);
    predictor_[component] = sample - 128;
    for (auto [run, level] : runLevels) writer_.Coefficient(run, level);
    writer_.EndOfBlock();
  }
  // A flat macroblock: Y0..Y3, Cb, Cr.
  void Macroblock(int increment, const std::array<int, 6>& samples) {
    writer_.Increment(increment).TypeI(false);
    for (int i = 0; i < 6; ++i) Block(i < 4 ? 0 : i - 3, samples[i]);
  }
  // A whole I picture, one slice a macroblock row, every macroblock flat at `samples`.
  void FlatPicture(int macroblocksWide, int macroblocksHigh, const std::array<int, 6>& samples) {
    writer_.Picture(1);
    for (int row = 0; row < macroblocksHigh; ++row) {
      Slice();
      for (int column = 0; column < macroblocksWide; ++column) Macroblock(1, samples);
    }
  }
  // An I picture with varied samples inside every block, for predictions to read.
  void TexturedPicture(int macroblocksWide, int macroblocksHigh) {
    writer_.Picture(1);
    uint32_t state = 7;
    auto next = [&](int range) {
      state = state * 214013 + 2531011;
      return int((state >> 16) % uint32_t(range));
    };
    auto level = [&](int largest) {
      int value = next(2 * largest + 1) - largest;
      return value != 0 ? value : largest;
    };
    for (int row = 0; row < macroblocksHigh; ++row) {
      Slice(4);
      for (int column = 0; column < macroblocksWide; ++column) {
        writer_.Increment(1).TypeI(false);
        for (int i = 0; i < 6; ++i)
          Block(i < 4 ? 0 : i - 3, 60 + next(140), {{0, level(10)}, {0, level(10)}, {1, level(4)}});
      }
    }
  }

 private:
  TwvWriter& writer_;
  int predictor_[3] = {};
};

// The skip table as a paced player meets it: pictures behind when one is taken, and the pictures
// counted after it.
struct BehindCase {
  uint32_t behind;
  uint32_t shownAfter;
};
inline constexpr BehindCase kBehindCases[] = {{7, 4}, {6, 3}, {4, 3}, {3, 2}, {2, 2}, {1, 1}, {0, 1}};

// A movie of textured I pictures at the size and rate.
inline std::string TexturedMovie(int width, int height, int pictures = 1, uint32_t rate = 25u << 16) {
  TwvWriter writer;
  writer.Header(width, height, rate);
  IntraWriter intra(writer);
  for (int i = 0; i < pictures; ++i) intra.TexturedPicture((width + 15) / 16, (height + 15) / 16);
  writer.SequenceEnd();
  return writer.String();
}

}  // namespace vt_test
