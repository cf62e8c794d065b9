// The movie survey: the decoder's syntax walked with its own code tables, without reconstruction.
#include "tests/support/movie_survey.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/memory_stream.h"
#include "media/mpeg_bit_reader.h"
#include "media/mpeg_video_codes.h"

namespace vt_test {

namespace {

// Walks the movie from its header down to single coefficients and tallies in the survey what each
// level shows. Run takes five header words, NextPicture finds each picture, and Slice runs along
// the macroblocks, handing each coded one to Macroblock, which calls Vector and Block. The current
// picture, quantiser scale and vector predictors live in members and carry over from one
// macroblock to the next. Each field has to be read at its exact width even when its value is
// dropped, since one wrong bit spoils the rest of the slice. A bad code ends only its slice, as
// the next row starts from the next start code.
class Surveyor {
 public:
  Surveyor(CMpegBitReader& bits, MovieSurvey& survey) : bits_(bits), survey_(survey) {}

  void Run() {
    for (int i = 0; i < 5; ++i) header_[i] = bits_.GetWord();
    survey_.width = int(header_[2]);
    survey_.height = int(header_[3]);
    // Part macroblocks count as whole ones: a width of 321 gives 336 / 16 = 21 columns.
    columns_ = (survey_.width + 15) / 16;
    rows_ = (survey_.height + 15) / 16;
    while (NextPicture()) {
      for (int row = 0; row < rows_; ++row) {
        bits_.SkipToStartCode();
        // Only peeked, so that a code outside the slice range, such as the next picture's, is
        // still there for NextPicture.
        uint32_t code = bits_.Peek(32);
        if (code < 0x101 || code > 0x1AF) break;
        bits_.GetWord();
        Slice(row);
      }
    }
  }

 private:
  bool NextPicture() {
    for (;;) {
      bits_.SkipToStartCode();
      uint32_t code = bits_.GetWord();
      if (code == 0x1B7) return false;
      if (code != 0x100) continue;
      survey_.pictures.emplace_back();
      // Taken anew for each picture, because growing the vector may move the earlier ones.
      picture_ = &survey_.pictures.back();
      picture_->codingType = int(bits_.Get(3));
      if (picture_->codingType == 2) {
        fullPel_ = bits_.Get(1);
        // A code of 0 is raised to 1, which keeps the shift in Vector from going negative.
        fCode_ = std::max(int(bits_.Get(3)), 1);
        survey_.fCodes |= 1u << fCode_;
      }
      return true;
    }
  }

  void Slice(int row) {
    quantizer_ = int(bits_.Get(5));
    forwardX_ = forwardY_ = 0;
    int increment = ReadAddressIncrement(bits_);
    if (increment == 0) return Invalid();
    // The first increment only places the slice and counts nothing as skipped: in row 2 of 22
    // columns, an increment of 3 starts at 2 * 22 + 3 - 1 = 46.
    int address = row * columns_ + increment - 1;
    for (int pending = 1; address < columns_ * rows_; ++address, --pending) {
      if (pending == 0) {
        // A start code opens with 23 zero bits, so this is the slice's normal end.
        if (bits_.Peek(23) == 0) return;
        pending = ReadAddressIncrement(bits_);
        if (pending == 0) return Invalid();
      }
      const int x = address % columns_ * 16, y = address / columns_ * 16;
      // An increment of 3 makes pending 3, 2, 1: two skipped macroblocks, then a coded one.
      if (pending > 1) {
        if (P()) {
          ++survey_.skippedMacroblocks;
          forwardX_ = forwardY_ = 0;
          picture_->predictions.push_back({x, y, 0, 0});
        }
      } else if (!Macroblock(x, y)) {
        return Invalid();
      }
    }
  }

  bool Macroblock(int x, int y) {
    int type = kMacroblockIntra;
    if (P()) {
      type = ReadMacroblockTypeP(bits_);
      if (type < 0) return false;
    } else if (!bits_.Get(1)) {
      bits_.Skip(1);
      type |= kMacroblockQuant;
    }
    if (type & kMacroblockQuant) {
      int scale = int(bits_.Get(5));
      if (scale != quantizer_) ++survey_.quantizerChanges;
      quantizer_ = scale;
    }
    if ((type & kMacroblockForward) && !(Vector(&forwardX_) && Vector(&forwardY_))) return false;
    // An odd component lies on a half pixel. Full-pel vectors are stored doubled and so are left
    // out.
    if ((type & kMacroblockForward) && !fullPel_ && ((forwardX_ | forwardY_) & 1)) ++survey_.halfPelVectors;
    const bool intra = type & kMacroblockIntra;
    int pattern = intra ? 63 : 0;
    if (type & kMacroblockPattern) pattern = ReadCodedBlockPattern(bits_);
    if (pattern < 0) return false;
    // Bit 32 stands for block 0: a pattern of 33 codes blocks 0 and 5, the first luma block and
    // the last chroma one.
    for (int i = 0; i < 6; ++i)
      if ((pattern & (32 >> i)) && !Block(intra, i < 4)) return false;
    if (intra) {
      forwardX_ = forwardY_ = 0;
      if (P()) ++survey_.intraMacroblocksInP;
    } else {
      if (!(type & kMacroblockForward)) forwardX_ = forwardY_ = 0;
      picture_->predictions.push_back({x, y, forwardX_, forwardY_});
    }
    return true;
  }

  // The decoder's rule for a vector component, noting when the sum wraps.
  bool Vector(int* predictor) {
    int code = 0;
    if (!ReadMotionCode(bits_, &code)) return false;
    const int shift = fCode_ - 1;
    int residual = shift > 0 && code != 0 ? int(bits_.Get(shift)) : 0;
    int value = fullPel_ ? *predictor / 2 : *predictor;
    // With an f_code of 2 the shift is 1, so code 3 and residual 1 give (2 << 1) + 1 + 1 = 6.
    int delta = code == 0 ? 0 : ((std::abs(code) - 1) << shift) + residual + 1;
    value += code < 0 ? -delta : delta;
    // At shift 1 the range is -32 to 31: a predictor of 28 plus 6 makes 34, which wraps to -30.
    if (value >= (16 << shift) || value < -(16 << shift)) {
      ++survey_.wrappedVectors;
      value += value < 0 ? 32 << shift : -(32 << shift);
    }
    *predictor = fullPel_ ? value * 2 : value;
    return true;
  }

  bool Block(bool intra, bool luma) {
    uint64_t mask = 0;
    int position = -1;
    // The DC value is read past and not kept. It fills position 0, so the runs that follow count
    // from there.
    if (intra) {
      int size = ReadDcSize(bits_, luma);
      if (size < 0) return false;
      bits_.Get(size);
      mask = 1;
      position = 0;
    }
    // The first coefficient of a predicted block has its own short code, which later in a block
    // would mean its end.
    for (bool first = !intra;; first = false) {
      int run = 0, level = 0;
      CoefficientCode code = ReadCoefficient(bits_, first, &run, &level);
      if (code == CoefficientCode::kEndOfBlock) break;
      if (code == CoefficientCode::kInvalid) return false;
      position += run + 1;
      if (position > 63) return false;
      // Swaps row and column: a table entry of 1, which is column 1 of row 0, sets bit 8.
      mask |= uint64_t{1} << (kZigZag[position] % 8 * 8 + kZigZag[position] / 8);
      if (std::abs(level) >= 128) ++survey_.largeLevels;
    }
    picture_->blocks.push_back(mask);
    return true;
  }

  void Invalid() { ++survey_.invalidCodes; }
  bool P() const { return picture_->codingType == 2; }

  CMpegBitReader& bits_;
  MovieSurvey& survey_;
  uint32_t header_[5] = {};
  int columns_ = 0, rows_ = 0;
  SurveyedPicture* picture_ = nullptr;
  bool fullPel_ = false;
  int fCode_ = 1;
  int quantizer_ = 0;
  int forwardX_ = 0, forwardY_ = 0;
};

}  // namespace

int MovieSurvey::Count(int codingType) const {
  return int(std::count_if(pictures.begin(), pictures.end(),
                           [&](const SurveyedPicture& p) { return p.codingType == codingType; }));
}

int MovieSurvey::HighestFCode() const {
  int highest = 0;
  // The f_code has three bits, so 7 is the highest; without P pictures the result is 0.
  for (int f = 1; f < 8; ++f)
    if (fCodes & (1u << f)) highest = f;
  return highest;
}

std::string MovieSurvey::Summary() const {
  char text[300];
  std::snprintf(text, sizeof text,
                "%d I and %d P pictures; highest f_code %d; %d half-pel vectors, %d wrapped; %d skipped "
                "macroblocks; %d quantiser changes; %d intra macroblocks in P pictures; %d levels of 128 "
                "and above; %d invalid codes",
                Count(1), Count(2), HighestFCode(), halfPelVectors, wrappedVectors, skippedMacroblocks,
                quantizerChanges, intraMacroblocksInP, largeLevels, invalidCodes);
  return text;
}

MovieSurvey SurveyMovie(const std::vector<uint8_t>& twv) {
  MovieSurvey survey;
  // The stream is opened on a writable pointer, so it gets a copy, which lives until after Close.
  std::vector<uint8_t> copy = twv;
  uint8_t* block = copy.data();
  int32_t count = int32_t(copy.size());
  CMemoryStream stream;
  stream.Open(&block, &count, eStreamRead);
  CMpegBitReader bits;
  bits.Reset(&stream);
  Surveyor(bits, survey).Run();
  stream.Close();
  return survey;
}

}  // namespace vt_test
