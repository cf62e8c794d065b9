// terrainc: compiles the text description of a terrain (title, surface type, tiles by corner
// kinds, texture set) into the .dat terrain file the game reads.
//   terrainc SOURCE.txt OUTPUT.dat
#include <string>

#include "tools/sourcetext/source_text.h"
#include "tools/terrainc/terrain_source.h"

int main(int argc, char** argv) {
  return RunSourceCompiler(argc, argv, "terrainc", "SOURCE.txt OUTPUT.dat",
                           [&](std::string_view text, const std::string& output, std::string* message) {
                             CTerrainSource terrain;
                             std::string error;
                             if (!ParseTerrainText(text, &terrain, &error)) {
                               *message = std::string(argv[1]) + ": " + error;
                               return false;
                             }
                             if (WriteTerrainFile(terrain, output)) return true;
                             *message = "cannot write " + output;
                             return false;
                           });
}
