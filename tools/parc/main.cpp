// parc: compiles the text description of a parameter file into the .par file the game reads
// (the common header with the file's identity, then the plain .par bytes).
//   parc SOURCE.txt OUTPUT.par
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/parc/par_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: parc SOURCE.txt OUTPUT.par\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    std::fprintf(stderr, "parc: cannot read %s\n", argv[1]);
    return 1;
  }
  CParFile file;
  std::string error;
  if (!ParseParText(text, &file, &error)) {
    std::fprintf(stderr, "parc: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!WriteParFile(file, false, argv[2])) {
    std::fprintf(stderr, "parc: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
