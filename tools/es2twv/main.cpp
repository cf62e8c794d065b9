// es2twv: converts an MPEG-1 video elementary stream (I and P pictures, a slice per macroblock
// row) into a .twv movie file.
//   es2twv INPUT.m1v OUTPUT.twv
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "tools/es2twv/es2twv.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: es2twv INPUT.m1v OUTPUT.twv\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "es2twv: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::fprintf(stderr, "es2twv: reading %s failed\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> movie;
  std::string error;
  if (!ConvertElementaryStream(stream, &movie, &error)) {
    std::fprintf(stderr, "es2twv: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::string_view bytes(reinterpret_cast<const char*>(movie.data()), movie.size());
  if (!pal::WriteFileAtomic(argv[2], bytes)) {
    std::fprintf(stderr, "es2twv: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
