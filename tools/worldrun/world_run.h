// The headless world run: the demo mission played for a number of steps straight, and again with a
// save and reload in the middle, each ending in the state checksum (game/state_checksum.h).
#pragma once

#include <cstdint>
#include <string>

#include "tools/worldrun/fight_counters.h"

struct CWorldRunOptions {
  std::string data;  // the data folder, holding WDFiles/*.wd
  int steps = 3000;
  int saveAt = 1500;
};

struct CWorldRunResult {
  uint64_t straight = 0;  // checksum A
  uint64_t reloaded = 0;  // checksum B
  bool savedAgainSame = false;  // the loaded game saved again gave the same bytes
  CFightCounts fight;     // of the straight run
  std::string error;      // empty when both runs ran
};

// What the saved forms leave out, which a reload cannot bring back, and how the demo run keeps
// clear of each; a null entry ends the list. `worldrun --rules` prints them.
extern const char* const kSavedFormRules[];

// Mounts the data's archives in a file system of the run's own, sets up the game data (classes,
// hooks, parameter database, route-search budgets, campaign state) with the demo models, idle unit
// scripts and silent sound banks, and runs both parts.
CWorldRunResult RunWorld(const CWorldRunOptions& options);
