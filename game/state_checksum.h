// The simulation's state checksum: a 64-bit FNV-1a hash of what a run's outcome consists of, the
// same for the same state whatever the addresses of its objects.
//   1. every world slot in order: its area, wind, gust and daylight value, tick count; then, over
//      its area, the grid tables TerrainHeights, LevelHeights (both levels), LiquidLevelMap,
//      ResourceMap, TerrainKindMap, LowerLevelMap and CellWordTable (rows top to bottom), and its
//      squares' CloudMap values; then every square list of the area in order (rows outer), each
//      live entry's class id, type, position, angles, hit points and flags word;
//   2. the 16 player slots: number, side bit, allies, friends, foes, enemy mask, race, kind, player
//      flags and the count of script data;
//   3. GameTick, DayClock and the seeds of GameGenerator, VariantGenerator, EffectsGenerator and
//      TerrainSeed.
//   4. the campaign: its words, timers, slot missions, mission table, load queue and script frame;
//   5. every slot's mission host (ticked word, result, timers, goals, briefing lines, script
//      frame), then the script frame of every live scripted unit of its area in the order of 1.
// A script frame counts its wait counter, state index and variables (word 1 only a new instance
// sets). A variable that points at a world, host, player, player's part or live object on the
// map counts as that one's place in the walk, any other word that looks like an address as an
// address, so the same state gives the same checksum in every process.
// Left out: a weapon's rounds and target (no interface of the world's objects gives them) and
// anything only the drawing reads.
#pragma once

#include <cstdint>

uint64_t ComputeStateChecksum();

// "Game.Checksum": prints "checksum <GameTick> <the checksum in 16 hex digits>".
void RegisterStateChecksumConsoleEntry();
