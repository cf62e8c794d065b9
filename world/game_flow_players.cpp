// The player table with the creation and removal of its players.
#include "world/game_flow_players.h"

#include "world/player.h"
#include "world/world.h"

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
  for (CPlayer* player : PlayerTable.players) {
    if (player) player->RemoveFromWorld(world, 0);
  }
}
