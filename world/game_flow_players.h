// The game flow's table of sixteen players and the creation and removal of its players, in the
// least form the world's objects need until the game flow has its own.
#pragma once

#include <cstdint>

#include "world/game_flow_state.h"

class CPlayer;

constexpr int kPlayerTableSlots = 16;

// Players by number, with the game-mode object ahead of them.
struct CPlayerTable {
  CGameController* gameMode = nullptr;
  CPlayer* players[kPlayerTableSlots] = {};
};
extern CPlayerTable PlayerTable;

// Player n, or null for an empty slot or a number outside 0..15.
CPlayer* GetTablePlayer(int n);

// Creates player n (side bit 1 << n) with the colour and race; kind 2 (a computer) for kind code
// 16, else kind 1; the player flags; the creator value is stored after creation. The player goes
// into slot n and every world's mission host. Null for a number outside 0..15 or a taken slot.
CPlayer* CreateSessionPlayer(int number, int32_t colour, int32_t race, int kindCode, int32_t playerFlags,
                             int32_t creatorValue, int spare);
// Takes player n out of the worlds' mission hosts and the table and deletes it.
void RemoveSessionPlayer(int number);
// Removes every player.
void RemovePlayers();

// A world that entered a slot: every player takes part in it, and its mission host gets them.
void AddPlayersToWorld(CWorld* world);
// A world that leaves (while it is still in its slot, once its objects let go): every player
// leaves it.
void RemovePlayersFromWorld(CWorld* world);
