// The world's console entries: the current world's start points, margin and height scale, a
// random fill of the path cost map, and the tuning values of the tile fix-up and construction.
#pragma once

#include <cstdint>

// The slope of a cell above which it is cliff whatever "Private.RockAngle" says.
constexpr int32_t kFixedSlopeLimit = 93;

// Registers the ten entries in order, stopping at the first that fails; 1 when all ten were.
int RegisterWorldConsoleEntries();
// 1 after every entry was registered.
int WorldConsoleEntriesRegistered();

// The values of the tuning entries, at their defaults until set.
int32_t GetJoinDiff();     // "Private.JoinDiff"
int32_t GetJoinXYDiff();   // "Private.JoinXYDiff"
int32_t GetAngleDiff();    // "Private.AngleDiff"
int32_t GetRockAngle();    // "Private.RockAngle"
int32_t GetDeepWater();    // "Private.DeepWater"
int32_t GetInfoType();     // "Private.InfoType"
// Every tuning value back to its default (tests).
void ResetWorldConsoleValues();
