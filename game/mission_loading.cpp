// Mission files read into world slots, and worlds and their free players removed.
#include "game/mission_loading.h"

#include <string>

#include "core/console.h"
#include "core/file_system.h"
#include "core/vfs_file.h"
#include "script/script_instance.h"
#include "scriptapi/campaign_host.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/level_info.h"
#include "world/level_loader.h"
#include "world/player.h"
#include "world/world.h"
#include "world/world_slots.h"

namespace {

constexpr int kComputerKindCode = 16;

// The logical name of the location: the file system's name of its identity, else its own.
CNarrowStr MissionName(const CFileLocation& location) {
  CFileSystem* files = GetFileSystem();
  if (files && location.HasIdentity()) {
    CNarrowStr name = files->NameFromIdentity(location.identity->GetIdentity());
    if (!name.IsEmpty()) return name;
  }
  return location.name;
}

// The players a mission names: the slots whose start point is set or owns objects, with their
// races. The record is read from the file's start; 0 when it cannot be.
int ReadMissionPlayers(const char* name, CLevelInfo* record) {
  CVfsFile file;
  if (!file.Open(name, eStreamRead) || GetFileKind(name) != kMissionFileKind) return 0;
  return record->Load(file, kMissionFileKind);
}

// Missing players of the record made as computer players of their start point's race.
void MakeMissionPlayers(const CLevelInfo& record) {
  for (int n = 0; n < kStartPoints && n < kPlayerTableSlots; ++n) {
    const uint32_t flags = record.startPoints[n].flags;
    if (!(flags & (kStartPointSet | kStartPointOwnsObjects)) || GetTablePlayer(n)) continue;
    const auto race = static_cast<int32_t>((flags & kStartPointRaceBits) >> kStartPointRaceShift);
    CreateSessionPlayer(n, n, race, kComputerKindCode, 0, 0, 0);
  }
}

// The mission's own name: its file name without folder and extension.
CNarrowStr BareMissionName(const CNarrowStr& name) {
  std::string text = name.c_str();
  size_t folder = text.find_last_of("\\/");
  if (folder != std::string::npos) text.erase(0, folder + 1);
  size_t dot = text.rfind('.');
  if (dot != std::string::npos && dot > 0) text.erase(dot);
  return text.c_str();
}

int RefuseMission(const char* name) {
  ResetCampaign();
  GameState = kGameStateFrontEnd;
  if (GetConsole()) GetConsole()->Print("Mission %s could not be loaded", name);
  return 0;
}

}  // namespace

int LoadMissionIntoWorld(const CFileLocation& location, CScriptInstance* instance, int flags, int slot, int) {
  const CNarrowStr name = MissionName(location);
  CLevelInfo record;
  bool usable = !name.IsEmpty() && slot >= 0 && slot < kWorldSlots && !WorldSlots.slots[slot];
  if (!usable || !ReadMissionPlayers(name.c_str(), &record)) {
    if (instance) {
      instance->Destroy();
      CScriptInstance::Free(instance);
    }
    return RefuseMission(name.c_str());
  }
  // The host hears of its world now, before the level exists.
  auto* world = new CWorld(nullptr, instance);
  MakeMissionPlayers(record);
  // In its slot first: the placement lines give units to the players' parts in this world.
  AddWorldToSlot(world, slot);
  int loaded = 0;
  {
    CCurrentWorld current(world);
    loaded = LoadMissionFile(name.c_str(), world, static_cast<uint32_t>(flags));
  }
  if (loaded) {
    if (GetConsole()) GetConsole()->Print("Mission %s loaded into slot %d", BareMissionName(name).c_str(), slot);
    return 1;
  }
  RemoveWorldFromSlot(slot);
  return RefuseMission(name.c_str());
}

void RemoveWorlds(CWorld* world, int) {
  if (world) {
    RemoveWorldFromSlot(FindWorldSlot(world));
  } else {
    RemoveAllWorlds();
  }
  for (int n = 0; n < kPlayerTableSlots; ++n) {
    const CPlayer* player = GetTablePlayer(n);
    if (player && player->GetCreatorValue() == 0) RemoveSessionPlayer(n);
  }
}
