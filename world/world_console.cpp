// The world's console entries and the tuning values they hold.
#include "world/world_console.h"

#include <climits>

#include "core/console.h"
#include "core/random.h"
#include "world/game_flow_state.h"
#include "world/object_services.h"
#include "world/path_search.h"
#include "world/world.h"

namespace {

// Holds six tuning integers and registers the ten console entries, six of them bound straight to
// those integers and four to functions that act on the current world. The console writes a tuning
// value through the pointer its entry was given, and the rest of the program reads it through the
// getters at the end. The four functions look up the current world at each call, so they follow a
// change of world and do nothing without one.
struct CTuning {
  int32_t joinDiff = 160;
  int32_t joinXYDiff = 160;
  int32_t angleDiff = 160;
  int32_t rockAngle = 179;
  int32_t deepWater = 256;
  int32_t infoType = 0;
};
CTuning g_tuning;
int g_entriesRegistered = 0;

CWorld* Current() { return WorldSlots.current; }

void PrintStartingPoints() {
  CWorld* world = Current();
  CConsole* console = GetConsole();
  if (!world || !console) return;
  for (int slot = 0; slot < kStartPoints; ++slot) {
    const CLevelInfo::StartPoint& point = world->levelInfo.startPoints[slot];
    if (!(point.flags & 1)) continue;
    // Start points are stored relative to the area, so its corner is added to print grid cells: x
    // 5 in an area whose left is 32 prints as 0x25.
    console->Print("Player 0x%02x - 0x%02x, 0x%02x\n", slot, point.x + world->area.left, point.y + world->area.top);
  }
}

int32_t FillCostMapAtRandom() {
  CWorld* world = Current();
  if (!world) return 0;
  const CGridRect& a = world->area;
  for (int y = a.top; y < a.bottom; ++y) {
    for (int x = a.left; x < a.right; ++x) {
      // Overwrites the cost of each cell of the area that lies on the grid; the cast keeps the low
      // 16 bits of the random number.
      if (IsGridCell(x, y)) PathCostMap[y][x] = static_cast<uint16_t>(RuntimeRand());
    }
  }
  return 1;
}

// 0 reads the world's value; another is stored (when `accept` takes it) and the world refreshed.
int32_t ReadOrStore(int32_t value, int32_t CWorld::*field, bool (*accept)(const CWorld&, int32_t)) {
  CWorld* world = Current();
  if (!world) return 0;
  // Zero can't be stored, as it means "read". A refused value also answers with the old one, so
  // the caller sees a refusal by comparing the result with what it passed.
  if (value == 0 || !accept(*world, value)) return world->*field;
  world->*field = value;
  // The refresh comes after the store, so that it works with the new value.
  GameFlowServices().RefreshWorlds(world, 0);
  return value;
}

// A margin of half the area's smaller side would leave no cell outside it.
bool MarginFits(const CWorld& world, int32_t margin) {
  int width = world.area.right - world.area.left;
  int height = world.area.bottom - world.area.top;
  int smaller = width < height ? width : height;
  // In an area of 128 by 64 the smaller side is 64, so 31 is accepted and 32 refused.
  return margin < smaller / 2;
}

int32_t Margin(int32_t value) { return ReadOrStore(value, &CWorld::margin, MarginFits); }

int32_t HeightScale(int32_t value) {
  return ReadOrStore(value, &CWorld::heightScale, [](const CWorld&, int32_t) { return true; });
}

using CEntryBuilder = CConsoleEntry& (*)(CConsoleEntry&);

// The entries in their order of registration.
const CEntryBuilder kEntries[] = {
    [](CConsoleEntry& e) -> CConsoleEntry& { return e.InitCommand("World.StartingPoints", PrintStartingPoints); },
    [](CConsoleEntry& e) -> CConsoleEntry& { return e.InitQuery("Private.Test", FillCostMapAtRandom); },
    [](CConsoleEntry& e) -> CConsoleEntry& { return e.InitFunctionInt("World.Margin", Margin).SetDefaultArgument(16); },
    [](CConsoleEntry& e) -> CConsoleEntry& { return e.InitIntVariable("Private.JoinDiff", &g_tuning.joinDiff).SetRange(0, 256); },
    [](CConsoleEntry& e) -> CConsoleEntry& {
      return e.InitIntVariable("Private.JoinXYDiff", &g_tuning.joinXYDiff).SetRange(0, 256);
    },
    [](CConsoleEntry& e) -> CConsoleEntry& { return e.InitIntVariable("Private.AngleDiff", &g_tuning.angleDiff).SetRange(0, 256); },
    [](CConsoleEntry& e) -> CConsoleEntry& { return e.InitIntVariable("Private.RockAngle", &g_tuning.rockAngle).SetRange(0, 256); },
    [](CConsoleEntry& e) -> CConsoleEntry& {
      return e.InitIntVariable("Private.DeepWater", &g_tuning.deepWater).SetRange(0, 8192);
    },
    [](CConsoleEntry& e) -> CConsoleEntry& {
      return e.InitFunctionInt("Private.HeightScale", HeightScale).SetRange(0, 32).SetDefaultArgument(16);
    },
    [](CConsoleEntry& e) -> CConsoleEntry& {
      return e.InitIntVariable("Private.InfoType", &g_tuning.infoType);
    },
};

}  // namespace

int RegisterWorldConsoleEntries() {
  // Cleared first, so a repeated registration that fails midway doesn't leave the 1 of an earlier
  // success.
  g_entriesRegistered = 0;
  for (CEntryBuilder build : kEntries) {
    CConsoleEntry entry;
    if (!RegisterConsoleEntry(build(entry))) return 0;
  }
  g_entriesRegistered = 1;
  return 1;
}

int WorldConsoleEntriesRegistered() { return g_entriesRegistered; }

int32_t GetJoinDiff() { return g_tuning.joinDiff; }
int32_t GetJoinXYDiff() { return g_tuning.joinXYDiff; }
int32_t GetAngleDiff() { return g_tuning.angleDiff; }
int32_t GetRockAngle() { return g_tuning.rockAngle; }
int32_t GetDeepWater() { return g_tuning.deepWater; }
int32_t GetInfoType() { return g_tuning.infoType; }
// Assigns over the same object, so the addresses held by the registered entries stay valid.
void ResetWorldConsoleValues() { g_tuning = CTuning(); }
