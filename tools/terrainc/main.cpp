// terrainc: compiles the text description of a terrain (title, surface type, tiles by corner
// kinds, texture set) into the .dat terrain file the game reads.
//   terrainc SOURCE.txt OUTPUT.dat
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/terrainc/terrain_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: terrainc SOURCE.txt OUTPUT.dat\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    std::fprintf(stderr, "terrainc: cannot read %s\n", argv[1]);
    return 1;
  }
  CTerrainSource terrain;
  std::string error;
  if (!ParseTerrainText(text, &terrain, &error)) {
    std::fprintf(stderr, "terrainc: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!WriteTerrainFile(terrain, argv[2])) {
    std::fprintf(stderr, "terrainc: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
