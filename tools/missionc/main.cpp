// missionc: makes the mission a text description gives (level, players, start points, map
// points, track, placement lines) on the level, terrain and parameter archives and writes it
// with the game's own mission writer.
//   missionc SOURCE.txt LEVELS.wd TERRAINS.wd PARAMETERS.wd OUTPUT.mis
#include <string>
#include <vector>

#include "tools/missionc/mission_source.h"
#include "tools/sourcetext/source_text.h"

int main(int argc, char** argv) {
  auto compile = [](std::string_view text, const std::vector<std::string>& words, std::string* message) {
    CMissionSource mission;
    std::string error;
    if (!ParseMissionText(text, &mission, &error)) {
      *message = words[0] + ": " + error;
      return false;
    }
    if (CompileMissionFile(mission, {words[1], words[2], words[3]}, words[4], &error)) return true;
    *message = error;
    return false;
  };
  return RunSourceCompiler(argc, argv, 5, "missionc", "SOURCE.txt LEVELS.wd TERRAINS.wd PARAMETERS.wd OUTPUT.mis",
                           compile);
}
