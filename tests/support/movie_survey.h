// A walk through the syntax of a .twv movie that notes which coding features its pictures use
// and the work they give the decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vt_test {

struct SurveyedPrediction {
  int x, y;    // the macroblock's luma position
  int dx, dy;  // its forward vector in half pixels
};

struct SurveyedPicture {
  int codingType = 0;  // 1 I, 2 P
  // Per coded block, the transposed positions (column * 8 + row) that hold coefficients.
  std::vector<uint64_t> blocks;
  std::vector<SurveyedPrediction> predictions;  // every predicted macroblock
};

struct MovieSurvey {
  int width = 0, height = 0;
  std::vector<SurveyedPicture> pictures;
  uint32_t fCodes = 0;  // bit f set when a P picture has forward_f_code f
  int halfPelVectors = 0;
  int wrappedVectors = 0;  // vectors whose sum with the predictor wrapped round the range
  int skippedMacroblocks = 0;
  int quantizerChanges = 0;  // macroblocks that set a new quantiser scale
  int intraMacroblocksInP = 0;
  int largeLevels = 0;   // coefficients of 128 or more either way (the 16-bit escapes)
  int invalidCodes = 0;  // slices that held a code the tables do not hold

  int Count(int codingType) const;
  int HighestFCode() const;
  // One line naming every count.
  std::string Summary() const;
};

MovieSurvey SurveyMovie(const std::vector<uint8_t>& twv);

}  // namespace vt_test
