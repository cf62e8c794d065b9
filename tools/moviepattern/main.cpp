// moviepattern: writes frames of a test movie pattern as raw YUV 4:2:0, for ffmpeg to encode.
//   moviepattern motion|noise WIDTH HEIGHT FRAMES OUTPUT.yuv|-
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/moviepattern/moving_pattern.h"

namespace {

// Writes the frames of the chosen pattern one after another, with nothing between them, to a file
// or, for "-", to standard output. ParseCount accepts a number only when the whole text is used
// and the value is in range, so "64x" is refused. The output is opened only after all arguments
// have passed. The exit status is 2 for a bad command line, 1 for a failed open or write and 0
// otherwise.
bool ParseCount(const char* text, int low, int high, int* value) {
  char* end = nullptr;
  long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < low || parsed > high) return false;
  *value = int(parsed);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  PatternKind kind;
  int width = 0, height = 0, frames = 0;
  if (argc != 6 || !PatternKindFromName(argv[1], &kind) || !ParseCount(argv[2], 2, 4096, &width) ||
      !ParseCount(argv[3], 2, 4096, &height) || !ParseCount(argv[4], 1, 100000, &frames) || width % 2 ||
      height % 2) {
    std::fprintf(stderr,
                 "usage: moviepattern motion|noise WIDTH HEIGHT FRAMES OUTPUT.yuv|-\n"
                 "  (width and height even, 2..4096)\n");
    return 2;
  }
  const std::string path = argv[5];
  FILE* out = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "moviepattern: cannot write %s\n", path.c_str());
    return 1;
  }
  bool written = true;
  for (int i = 0; i < frames && written; ++i) {
    std::vector<uint8_t> frame = PatternFrame(kind, width, height, i);
    written = std::fwrite(frame.data(), 1, frame.size(), out) == frame.size();
  }
  // fwrite may only have filled a buffer, so a full disk can first show here or on closing.
  // Standard output is flushed but not closed.
  if (std::fflush(out) != 0) written = false;
  if (out != stdout && std::fclose(out) != 0) written = false;
  if (!written) {
    std::fprintf(stderr, "moviepattern: writing %s failed\n", path.c_str());
    return 1;
  }
  return 0;
}
