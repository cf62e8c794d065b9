// The game's key-binding table, which the game flow fills, and its rows indexed by command code.
#pragma once

#include <cstdint>

struct CKeyBindingRow {
  int32_t command;
  int32_t flags;
  int32_t nameKey;
  int32_t defaultKey;
  int32_t defaultModifier;
};

constexpr int kKeyBindingRows = 54;
constexpr int kKeyBindingCommands = 213;  // command codes 0 to 212

// All zero until the game flow gives its rows.
extern CKeyBindingRow KeyBindingTable[kKeyBindingRows];
// The row whose command is the code, or -1.
extern int32_t KeyBindingIndex[kKeyBindingCommands];

// Every entry -1, then each row's command gets the row (a later row of the same command wins).
// A command outside 0 to 212 indexes nothing.
void BuildKeyBindingIndex();
