// worldrun: plays the demo mission headless, straight and with a save and reload in the middle,
// and prints both state checksums; 0 when they agree.
//   worldrun [--data DIR] [--steps N] [--save-at K]
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/worldrun/world_run.h"

int main(int argc, char** argv) {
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
  return result.straight == result.reloaded ? 0 : 1;
}
