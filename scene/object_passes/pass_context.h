// What the object passes read of the scene's neighbours: the game options and the arcade
// helicopters.
#pragma once

#include "scene/scene_neighbours.h"
#include "world/game_flow_state.h"

// The game options of the game flow; all off without one.
inline const CSceneGameOptions& PassOptions() {
  static const CSceneGameOptions kNone{0, 0, 0, 0, 0};
  CSceneGameFlow* flow = GetSceneNeighbours().gameFlow;
  return flow ? flow->GameOptions() : kNone;
}

// Calls f(slot) for each player slot of the game mode that holds a helicopter, in slot order.
template <class F>
void ForEachHelicopterSlot(F f) {
  CSceneArcade* arcade = GetSceneNeighbours().arcade;
  const CArcadePlayerSlot* slots = nullptr;
  int n = arcade ? arcade->GetPlayerSlots(&slots) : 0;
  for (int i = 0; i < n && slots; ++i)
    if (slots[i].helicopter) f(slots[i]);
}
