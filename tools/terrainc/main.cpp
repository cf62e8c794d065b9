// terrainc: compiles the text description of a terrain (title, surface type, tiles by corner
// kinds, texture set) into the .dat terrain file the game reads.
//   terrainc SOURCE.txt OUTPUT.dat
#include <string>
#include <vector>

#include "tools/sourcetext/source_text.h"
#include "tools/terrainc/terrain_source.h"

int main(int argc, char** argv) {
  auto compile = [](std::string_view text, const std::vector<std::string>& words, std::string* message) {
    CTerrainSource terrain;
    std::string error;
    if (!ParseTerrainText(text, &terrain, &error)) {
      *message = words[0] + ": " + error;
      return false;
    }
    if (WriteTerrainFile(terrain, words[1])) return true;
    *message = "cannot write " + words[1];
    return false;
  };
  return RunSourceCompiler(argc, argv, 2, "terrainc", "SOURCE.txt OUTPUT.dat", compile);
}
