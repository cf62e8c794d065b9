// levelc: makes the level a text description gives (size, margin, name, hills, lakes, terrain
// kinds, resources, tunnels) on the terrain "TEREN1" of a terrain archive and writes it with the game's own
// level writer.
//   levelc SOURCE.txt TERRAINS.wd OUTPUT.lnd
#include <string>
#include <vector>

#include "tools/levelc/level_source.h"
#include "tools/sourcetext/source_text.h"

int main(int argc, char** argv) {
  auto compile = [](std::string_view text, const std::vector<std::string>& words, std::string* message) {
    CLevelSource level;
    std::string error;
    if (!ParseLevelText(text, &level, &error)) {
      *message = words[0] + ": " + error;
      return false;
    }
    if (WriteLevelFile(level, words[1], words[2], &error)) return true;
    *message = error;
    return false;
  };
  return RunSourceCompiler(argc, argv, 3, "levelc", "SOURCE.txt TERRAINS.wd OUTPUT.lnd", compile);
}
