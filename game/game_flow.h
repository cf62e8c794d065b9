// The game flow's steps in their least form: the simulation step of a running campaign, the
// interface step's mission loads, the start of a campaign, and the console command that starts
// one.
#pragma once

#include <cstdint>

// What the game flow calls in neighbours that are not built yet, or that sit above it (the
// frame loop); each stays null until its owner installs it.
struct CGameFlowHooks {
  void (*advanceRouteSearchBudget)() = nullptr;
  void (*resetRouteSearchBudget)() = nullptr;
  void (*tickGameMode)() = nullptr;
  // The game mode's part of the interface step, ahead of the queued mission loads.
  void (*gameModeInterfaceStep)() = nullptr;
  void (*refreshMapPanel)() = nullptr;
  // The frame loop's simulation switch (1 start, 0 stop) and pause (1 pause, 0 go on).
  int (*startStopSimulation)(int flag) = nullptr;
  int (*pauseSimulation)(int flag) = nullptr;
};
CGameFlowHooks& GameFlowHooks();

// Simulation thread, once per step. With a mission or nothing running (game state 3 and above)
// only the game mode ticks; in play: the game time, the pending autosave, the campaign, the
// route-search budget, the players, each slot's world (made current while it ticks), the game
// mode, and every 11th step the map panel.
void GameStep(int argument);
// Main thread, once per frame: the interface's input and windows, the game mode's part, the queued
// mission loads and a level asked for by "Game.ShowLevel".
void InterfaceStep(int argument);
// Main thread: the end menu's answer to a mission that ended. The campaign hears of the end at
// once (slot 0's world goes, "Mission ended: result <r>" on the console) and the simulation goes
// on.
void AnswerMissionEnd();
// Resets and starts the campaign, sets the game time and day clock to the campaign's start, the
// arcade player count and the mission state, and starts the simulation. 0 when the campaign's
// program is missing (nothing else changes then).
int BeginCampaign(const char* name, int32_t param, int arcadePlayers = 1);

// The game data's start-up additions and its shutdown of the campaign.
void InitCampaignGameData();
void ShutdownCampaignGameData();

// "Game.BeginCampaign <name> [start parameter]", "Game.DetailLevel [0 or 2]", "Game.SaveGame
// <number>", "Game.LoadGame <number>" and "Game.ShowLevel <name> [under]".
void RegisterGameFlowConsoleEntries();
