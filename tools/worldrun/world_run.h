// The headless world run: the demo mission played for a number of steps straight, and again with a
// save and reload in the middle, each ending in the state checksum (game/state_checksum.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/worldrun/fight_counters.h"

class CToolFileSystem;
class CDemoModels;
class CSoundServices;
namespace vt_test {
class CIdleScripts;
}

// The game data of the demo set up in a file system of its own (classes, hooks, parameter
// database, route-search budgets, campaign state) with the demo models, idle unit scripts and
// silent sound banks; everything is taken down again at the end.
class CDemoGame {
 public:
  explicit CDemoGame(const std::string& data);
  ~CDemoGame();
  CDemoGame(const CDemoGame&) = delete;
  CDemoGame& operator=(const CDemoGame&) = delete;
  // Whether the parameter files were read.
  bool Loaded() const { return m_loaded; }
  // From a cleared game: the demo mission in world slot 0, the sides made enemies, units sent
  // toward each other, buildings given order 8, a storm and a wind.
  bool StartMission(std::string* error);
  // Every unit sent toward the other side again and every building's guns given order 8.
  void OrderToAttack();
  void Step(int count);

 private:
  std::unique_ptr<CToolFileSystem> m_files;
  std::unique_ptr<CDemoModels> m_models;
  std::unique_ptr<CSoundServices> m_sounds;
  std::unique_ptr<vt_test::CIdleScripts> m_scripts;
  bool m_loaded = false;
};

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
