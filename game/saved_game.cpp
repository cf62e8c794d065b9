// Saved games written from the running game and read back in its place.
#include "game/saved_game.h"

#include <cstdio>
#include <cstdlib>

#include "core/console.h"
#include "core/file_system.h"
#include "core/memory_stream.h"
#include "core/object_stream.h"
#include "core/str_convert.h"
#include "core/vfs_file.h"
#include "game/game_flow.h"
#include "objects/movement/route_search.h"
#include "platform/guid.h"
#include "scriptapi/campaign_host.h"
#include "world/editor_state.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/level_grid.h"
#include "world/player.h"
#include "world/resource_cache.h"
#include "world/world.h"
#include "world/world_slots.h"

namespace {

constexpr uint32_t kFormatVersion = 1;
constexpr uint32_t kSavedFlagBits = 0x800000 | 0x1000000;
// A saved game larger than this is refused before it is read.
constexpr int32_t kMaxSavedGameBytes = 256 << 20;

bool Good(const CStream& stream) { return stream.GetError() == eStreamOk; }

// The seeds as read: the worlds' finishing passes draw from them, so they are put in place after.
uint32_t g_readSeeds[kSavedGeneratorCount] = {};

// The bytes of a memory stream's block, which is freed.
std::string TakeBlock(uint8_t* block, int32_t count) {
  std::string bytes = block ? std::string(reinterpret_cast<char*>(block), count) : std::string();
  free(block);
  return bytes;
}

// The running game's saved form as bytes; empty when it cannot be written.
std::string GameBytes() {
  uint8_t* block = nullptr;
  int32_t count = 0;
  bool good = false;
  {
    auto* inner = new CMemoryStream;
    inner->Open(&block, &count, eStreamWrite, -1, 1 << 20);
    CObjectStream out(inner);
    good = WriteGameState(out) && Good(out);
    out.Close();
  }
  std::string bytes = TakeBlock(block, count);
  return good ? bytes : std::string();
}

// The whole body of the saved game's file after its header; false when it is missing, of
// another kind or too large.
bool ReadSavedFile(const char* name, std::string* bytes) {
  CFileSystem* files = GetFileSystem();
  if (!files) return false;
  CFileLocation location;
  if (!files->Lookup(name, &location, nullptr)) files->MountFile(files->GetOutputDir().c_str(), name);
  if (GetFileKind(name) != kSavedGameKind) return false;
  CVfsFile file;
  if (!file.Open(name, eStreamRead)) return false;
  char chunk[1 << 14];
  for (;;) {
    int32_t got = 0;
    file.ReadSome(chunk, sizeof chunk, &got);
    bytes->append(chunk, got);
    if (got < static_cast<int32_t>(sizeof chunk) || bytes->size() > static_cast<size_t>(kMaxSavedGameBytes)) break;
  }
  return (Good(file) || file.GetError() == eStreamEnd) && bytes->size() <= static_cast<size_t>(kMaxSavedGameBytes);
}

// The bytes read into the cleared game. 1 when all of it was read.
int ReadGameBytes(const std::string& bytes) {
  auto* data = static_cast<uint8_t*>(malloc(bytes.size() ? bytes.size() : 1));
  std::copy(bytes.begin(), bytes.end(), data);
  int32_t count = static_cast<int32_t>(bytes.size());
  int read = 0;
  {
    auto* inner = new CMemoryStream;
    inner->Open(&data, &count, eStreamRead);
    CObjectStream in(inner);
    read = ReadGameState(in) && Good(in);
  }
  free(data);
  return read;
}

// The loaded worlds finish their loads, each current meanwhile; a mission state runs. The game
// continued had made its resources ready long before it was saved: the pass runs now, with no
// world current, so its area effect fires in none and its draws are undone with the seeds below
// (run at the next object's Init instead, it would change the game that goes on).
void StartLoadedGame() {
  {
    CCurrentWorld none(nullptr);
    RunResourceCacheOnce(nullptr);
  }
  for (CWorld* world : WorldSlots.slots) {
    if (!world) continue;
    CCurrentWorld current(world);
    world->FinishLoad();
  }
  for (int n = 0; n < kSavedGeneratorCount; ++n) SavedGenerators[n]->SetSeed(g_readSeeds[n]);
  if (GameState == kGameStateMission && GameFlowHooks().startStopSimulation) GameFlowHooks().startStopSimulation(1);
}

void SaveGameCommand(int32_t number) {
  if (!SaveGame(number) && GetConsole()) GetConsole()->Print("Game.SaveGame: saved game %d could not be written", number);
}

// A load asked for on the console waits for the next interface step: a start-up script runs
// before the program is set up, and the simulation the load starts would run beside the rest of
// the start-up, outside the frames.
struct CPendingLoad {
  bool pending = false;
  int32_t number = 0;
} g_pendingLoad;

void LoadGameCommand(int32_t number) { g_pendingLoad = {true, number}; }

}  // namespace

CRandom* const SavedGenerators[kSavedGeneratorCount] = {&GameGenerator, &VariantGenerator, &EffectsGenerator,
                                                        &TerrainSeed};

std::string SavedGamePath(int number) {
  std::string profile = CurrentProfileName.IsEmpty() ? "default" : WideToNarrow(CurrentProfileName).c_str();
  char file[32];
  std::snprintf(file, sizeof file, "Save%03d.sav", number);
  return "Players\\" + profile + "\\Saves\\" + file;
}

int WriteGameState(CStream& stream) {
  stream.WriteDword(kFormatVersion)
      .WriteDword(static_cast<uint32_t>(GameState))
      .WriteDword(GameTick)
      .WriteDword(DayClock)
      .WriteDword(GameFlags & kSavedFlagBits)
      .WriteDword(static_cast<uint32_t>(ArtefactRecreationDivisor));
  for (const CRandom* generator : SavedGenerators) stream.WriteDword(generator->GetSeed());
  routeSearchBudget.Save(stream);
  wideSearchBudget.Save(stream);
  for (CPlayer* player : PlayerTable.players) WriteObjectRef(stream, player);
  WriteObjectRef(stream, PlayerTable.gameMode);
  for (CWorld* world : WorldSlots.slots) WriteObjectRef(stream, world);
  SaveCampaignState(stream);
  return Good(stream) ? 1 : 0;
}

int ReadGameState(CStream& stream) {
  uint32_t version = 0, flags = 0;
  int32_t state = 0, divisor = 0;
  stream.ReadDword(version).ReadDword(state).ReadDword(GameTick).ReadDword(DayClock).ReadDword(flags).ReadDword(divisor);
  if (!Good(stream) || version != kFormatVersion) return 0;
  GameState = state;
  GameFlags = (GameFlags & ~kSavedFlagBits) | (flags & kSavedFlagBits);
  ArtefactRecreationDivisor = divisor == 0 ? 1 : divisor;
  for (int n = 0; n < kSavedGeneratorCount; ++n) {
    stream.ReadDword(g_readSeeds[n]);
    SavedGenerators[n]->SetSeed(g_readSeeds[n]);
  }
  if (!routeSearchBudget.Load(stream) || !wideSearchBudget.Load(stream)) return 0;
  for (CPlayer*& player : PlayerTable.players) ReadObjectRef(stream, player);
  ReadObjectRef(stream, PlayerTable.gameMode);
  for (CWorld*& world : WorldSlots.slots) ReadObjectRef(stream, world);
  if (!Good(stream)) return 0;
  return LoadCampaignState(stream) && Good(stream) ? 1 : 0;
}

void ClearRunningGame() {
  ResetCampaign();
  RemoveAllWorlds();
  RemovePlayers();
  DeleteGameModeObject();
  WorldSlots.current = nullptr;
  ClearLevelGrid();
}

int SaveGame(int number) {
  const std::string bytes = GameBytes();
  pal::Guid identity;
  if (bytes.empty() || !pal::NewGuid(&identity)) return 0;
  const std::string path = SavedGamePath(number);
  CVfsFile file;
  if (!file.Open(path.c_str(), eStreamWrite)) return 0;
  file.WriteFileHeader(&identity, path.substr(path.rfind('\\') + 1).c_str(), kSavedGameKind, 1);
  file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  return file.Close() ? 1 : 0;
}

int LoadGame(int number) {
  const std::string path = SavedGamePath(number);
  std::string bytes;
  if (!ReadSavedFile(path.c_str(), &bytes)) {
    if (GetConsole()) GetConsole()->Print("Saved game %s cannot be read", path.c_str());
    return 0;
  }
  // The grid is one for every world: the running game makes way, kept as bytes to come back.
  const std::string kept = GameBytes();
  ClearRunningGame();
  if (!ReadGameBytes(bytes)) {
    ClearRunningGame();
    ReadGameBytes(kept);
    StartLoadedGame();
    if (GetConsole()) GetConsole()->Print("Saved game %s is damaged and was not loaded", path.c_str());
    return 0;
  }
  StartLoadedGame();
  if (GetConsole()) GetConsole()->Print("Saved game %s loaded", path.c_str());
  return 1;
}

bool ReadSavedGameBody(int number, std::string* bytes) { return ReadSavedFile(SavedGamePath(number).c_str(), bytes); }

void MakeStartAutosave() { SaveGame(kStartAutosaveNumber); }

void SaveAtMissionEnd(int) { SaveGame(kMissionEndSaveNumber); }

void RunPendingSavedGameLoad() {
  if (!g_pendingLoad.pending) return;
  g_pendingLoad.pending = false;
  LoadGame(g_pendingLoad.number);
}

void RegisterSavedGameConsoleEntries() {
  CConsoleEntry entry;
  RegisterConsoleEntry(entry.InitCommandInt("Game.SaveGame", SaveGameCommand));
  RegisterConsoleEntry(entry.InitCommandInt("Game.LoadGame", LoadGameCommand));
}
