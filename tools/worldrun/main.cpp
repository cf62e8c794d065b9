// worldrun: plays the demo mission headless, straight and with a save and reload in the middle,
// and prints both state checksums and the fight's counters; 0 when the checksums agree, the game
// loaded and saved again is the same file and the sides fought.
//   worldrun [--data DIR] [--steps N] [--save-at K]
//   worldrun --rules   (what a reload cannot bring back, and how the run avoids it)
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/worldrun/world_run.h"

int main(int argc, char** argv) {
  if (argc == 2 && !std::strcmp(argv[1], "--rules")) {
    for (const char* const* rule = kSavedFormRules; *rule; ++rule) std::printf("- %s\n", *rule);
    return 0;
  }
  CWorldRunOptions options;
  options.data = "data";
  for (int n = 1; n + 1 < argc; n += 2) {
    if (!std::strcmp(argv[n], "--data")) {
      options.data = argv[n + 1];
    } else if (!std::strcmp(argv[n], "--steps")) {
      options.steps = std::atoi(argv[n + 1]);
    } else if (!std::strcmp(argv[n], "--save-at")) {
      options.saveAt = std::atoi(argv[n + 1]);
    } else {
      std::fprintf(stderr, "usage: worldrun [--data DIR] [--steps N] [--save-at K]\n");
      return 2;
    }
  }
  if (argc % 2 == 0 || options.steps < 0 || options.saveAt < 0 || options.saveAt > options.steps) {
    std::fprintf(stderr, "usage: worldrun [--data DIR] [--steps N] [--save-at K], K from 0 to N\n");
    return 2;
  }
  CWorldRunResult result = RunWorld(options);
  if (!result.error.empty()) {
    std::fprintf(stderr, "worldrun: %s\n", result.error.c_str());
    return 1;
  }
  std::printf("straight %016" PRIx64 "\nreloaded %016" PRIx64 "\n", result.straight, result.reloaded);
  const CFightCounts& f = result.fight;
  std::printf(
      "projectiles %d hits %d kills %d collapses %d explosions %d debris %d artefacts-taken %d artefacts-back %d "
      "strikes %d area-effects %d\n",
      f.projectiles, f.hits, f.kills, f.collapses, f.explosions, f.debris, f.artefactsTaken, f.artefactsBack,
      f.strikes, f.areaEffects);
  std::printf("saved again %s\n", result.savedAgainSame ? "the same" : "different");
  if (!f.ShowFighting()) std::fprintf(stderr, "worldrun: the sides did not fight\n");
  return result.straight == result.reloaded && result.savedAgainSame && f.ShowFighting() ? 0 : 1;
}
