// Saved games: "Players\<profile>\Saves\Save<NNN>.sav" (NNN the number, at least three digits;
// the profile "default" while none is chosen). The file is the common header of kind
// kSavedGameKind, then one object stream:
//   format version (1), GameState, GameTick, DayClock, the GameFlags bits 0x800000 and 0x1000000,
//   ArtefactRecreationDivisor (a stored 0 reads as 1), the seeds of GameGenerator,
//   VariantGenerator, EffectsGenerator and TerrainSeed, the route-search budgets
//   (routeSearchBudget, wideSearchBudget), the 16 player slots and the game-mode object as object
//   references, the 4 world slots as object references (each world's saved form), then the
//   campaign's stored form.
#pragma once

#include <cstdint>
#include <string>

class CRandom;
class CStream;

// The random generators a game's state holds, in the saved order: GameGenerator,
// VariantGenerator, EffectsGenerator and TerrainSeed.
constexpr int kSavedGeneratorCount = 4;
extern CRandom* const SavedGenerators[kSavedGeneratorCount];

constexpr uint32_t kSavedGameKind = 0x01004753;
constexpr int kStartAutosaveNumber = 999999;
constexpr int kMissionEndSaveNumber = 999998;

// The logical name of saved game `number`.
std::string SavedGamePath(int number);

// The running game's saved form into the object stream, and read back into a game whose players,
// worlds and campaign were cleared (the state, players, worlds and campaign go straight into
// place; on 0 what was read is for the caller to clear).
int WriteGameState(CStream& stream);
int ReadGameState(CStream& stream);

// Empties the game: the campaign, every world, every player and the game-mode object, and the
// grid of what a broken read left in it.
void ClearRunningGame();

// Writes saved game `number` (through a temporary name). 1 when written.
int SaveGame(int number);
// Loads saved game `number`: the running game is kept in memory, cleared, and the file read in
// its place; the worlds finish their loads and a loaded mission state starts the simulation. A
// file that is missing or does not read whole brings the kept game back and prints one line. 1
// when loaded.
int LoadGame(int number);
// The body of saved game `number` after its header (whose identity is new with every save);
// false when it is missing, of another kind or too large.
bool ReadSavedGameBody(int number, std::string* bytes);
// The game flow's entries: the start-of-mission autosave and the save at a mission's end.
void MakeStartAutosave();
void SaveAtMissionEnd(int mission);

// "Game.SaveGame <number>" and "Game.LoadGame <number>".
void RegisterSavedGameConsoleEntries();
// The interface step's part: the load "Game.LoadGame N" asked for, if any.
void RunPendingSavedGameLoad();
