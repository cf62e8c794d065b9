// Test movies: our own patterns encoded by ffmpeg as MPEG-1 video, and ffmpeg's decoding of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/moviepattern/moving_pattern.h"

namespace vt_test {

// The path of `program` in a folder of PATH; empty when no folder holds it.
std::string FindOnPath(const std::string& program);

struct PatternMovie {
  PatternKind kind;
  int width, height, frames;
  int gop;                  // pictures from one I picture to the next
  std::string rateOptions;  // ffmpeg's, e.g. "-b:v 2M -p_mask 0.5" or "-qscale:v 1"
};

// Encodes the pattern with ffmpeg into `folder`/`name`.m1v: MPEG-1 video without B pictures,
// one slice per macroblock row. False with a message in `error`, also when ffmpeg is missing.
bool EncodePatternMovie(const PatternMovie& movie, const TempFolder& folder, const std::string& name,
                        std::string* m1vPath, std::string* error);

// ffmpeg's decoding of an elementary stream: every picture as yuv420p, in order.
bool DecodeWithFfmpeg(const std::string& m1vPath, std::vector<uint8_t>* yuv, std::string* error);

// The user time ffmpeg takes to decode an elementary stream with one thread (its -benchmark).
bool TimeFfmpegDecode(const std::string& m1vPath, double* seconds, std::string* error);

// The whole file, or false.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes);

}  // namespace vt_test
