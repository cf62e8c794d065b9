// The player table with the creation and removal of its players.
#include "world/game_flow_players.h"

#include "world/player.h"
#include "world/player_group.h"
#include "world/world.h"
#include "world/world_slots.h"

CPlayerTable PlayerTable;

namespace {

// The game flow's kind code for a player it runs itself.
constexpr int kComputerKindCode = 16;

bool IsPlayerNumber(int n) { return n >= 0 && n < kPlayerTableSlots; }

}  // namespace

CPlayer* GetTablePlayer(int n) { return IsPlayerNumber(n) ? PlayerTable.players[n] : nullptr; }

CPlayer* CreateSessionPlayer(int number, int32_t colour, int32_t race, int kindCode, int32_t playerFlags,
                             int32_t creatorValue, int spare) {
  if (!IsPlayerNumber(number) || PlayerTable.players[number]) return nullptr;
  auto* player = new CPlayer;
  int kind = kindCode == kComputerKindCode ? 2 : 1;
  player->Init(static_cast<uint16_t>(1u << number), colour, race, kind, playerFlags, nullptr);
  PlayerTable.players[number] = player;
  for (CWorld* world : WorldSlots.slots) {
    if (world) world->NotifyMissionPlayer(player);
  }
  player->SetCreatorValue(creatorValue);
  return player;
}

void RemoveSessionPlayer(int number) {
  CPlayer* player = GetTablePlayer(number);
  if (!player) return;
  for (CWorld* world : WorldSlots.slots) {
    if (world) world->DetachMissionPlayer(player);
  }
  PlayerTable.players[number] = nullptr;
  delete player;
}

void RemovePlayers() {
  for (int n = 0; n < kPlayerTableSlots; ++n) RemoveSessionPlayer(n);
}

void AddPlayersToWorld(CWorld* world) {
  for (CPlayer* player : PlayerTable.players) {
    if (!player) continue;
    player->AddToWorld(world);
    world->NotifyMissionPlayer(player);
  }
}

void RemovePlayersFromWorld(CWorld* world) {
  // Every part in the world is held until all players have left it: a player that leaves later
  // still asks the units of those parts (its script units, targets, queued orders) for their world.
  int slot = FindWorldSlot(world);
  CPlayerGroup* parts[kPlayerTableSlots] = {};
  for (int n = 0; n < kPlayerTableSlots; ++n) {
    parts[n] = PlayerTable.players[n] ? PlayerTable.players[n]->GetPart(slot) : nullptr;
    if (parts[n]) parts[n]->AddRef();
  }
  for (CPlayer* player : PlayerTable.players) {
    if (player) player->RemoveFromWorld(world, 0);
  }
  for (CPlayerGroup* part : parts) ReleasePersistentRef(part);
}
