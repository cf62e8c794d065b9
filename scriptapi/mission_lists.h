// The mission host's goal and briefing lists as the mission natives and their formatted forms
// change them.
#pragma once

#include <cstdint>

class CMissionHost;
struct CTextEntry;

// Goal numbers a script may use; higher ones would grow the list without bound.
constexpr int32_t kMaxGoals = 1024;

// Goal n, after the list grew to hold it (new entries: empty text, state 0, not enabled); null
// for n outside 0..kMaxGoals-1, the list then unchanged.
CTextEntry* GrowGoalsTo(CMissionHost& host, int32_t n);

// Appends the line to the briefing, shows the host's world in the active pane (when that pane
// has a camera for its current slot: without one it shows no world and cannot switch), then
// opens the briefing window, which only refreshes when it is open already.
void AddBriefingLine(CMissionHost& host, const char16_t* line);
