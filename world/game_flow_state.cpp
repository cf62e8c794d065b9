// The game flow's counters and world slots that world objects read.
#include "world/game_flow_state.h"

#include <bit>

#include "core/object_stream.h"
#include "core/stream.h"
#include "world/game_flow_players.h"
#include "world/map_object.h"
#include "world/stored_arrays.h"
#include "world/world.h"

int GameState = kGameStateNothingLoaded;
int32_t ArtefactRecreationDivisor = 1;
uint32_t GameFlags = 0;
uint32_t GameTick = 0;
CWorldSlots WorldSlots;
uint32_t DayClock = 0;
uint16_t ViewingSide = 0;
CWideStr CurrentProfileName;
int (*StepsPerSecondSource)() = nullptr;

int GetSimulationStepsPerSecond() { return StepsPerSecondSource ? StepsPerSecondSource() : 30; }

CGameController* GameModeObject() { return PlayerTable.gameMode; }

void DeleteGameModeObject() {
  delete PlayerTable.gameMode;
  PlayerTable.gameMode = nullptr;
}

namespace {

void SaveSlot(CStream& stream, const CArcadePlayerSlot& slot) {
  WriteObjectRef(stream, slot.helicopter);
  stream.WriteDword(static_cast<uint32_t>(slot.playerIndex)).WriteDword(slot.powerUpMask);
  for (int32_t time : slot.powerUpTime) stream.WriteDword(static_cast<uint32_t>(time));
  stream.WriteDword(std::bit_cast<uint32_t>(slot.heading));
}

// The helicopter is the world's; the slot only points at it.
void LoadSlot(CStream& stream, CArcadePlayerSlot& slot) {
  ReadUncountedRef(stream, slot.helicopter);
  stream.ReadDword(slot.playerIndex).ReadDword(slot.powerUpMask);
  for (int32_t& time : slot.powerUpTime) stream.ReadDword(time);
  uint32_t heading = 0;
  stream.ReadDword(heading);
  slot.heading = std::bit_cast<float>(heading);
}

}  // namespace

int CGameController::Save(CStream& stream) {
  CFlagObject::Save(stream);
  const int count = playerSlotCount < 0 ? 0 : playerSlotCount > kArcadePlayerSlots ? kArcadePlayerSlots : playerSlotCount;
  stream.WriteDword(viewingSideBits).WriteDword(viewingAllyMask).WriteDword(static_cast<uint32_t>(count));
  for (int n = 0; n < count; ++n) SaveSlot(stream, playerSlots[n]);
  for (int32_t corner : dragCorners) stream.WriteDword(static_cast<uint32_t>(corner));
  stream.WriteDword(static_cast<uint32_t>(missionEnding));
  return IsStreamGood(stream) ? 1 : 0;
}

int CGameController::Load(CStream& stream) {
  if (!CFlagObject::Load(stream)) return 0;
  int32_t count = 0;
  stream.ReadDword(viewingSideBits).ReadDword(viewingAllyMask).ReadDword(count);
  if (!IsStreamGood(stream)) return 0;
  if (count < 0 || count > kArcadePlayerSlots) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  playerSlotCount = count;
  for (int n = 0; n < count; ++n) LoadSlot(stream, playerSlots[n]);
  for (int32_t& corner : dragCorners) stream.ReadDword(corner);
  stream.ReadDword(missionEnding);
  return IsStreamGood(stream) ? 1 : 0;
}

void CGameController::SetDragRectCorners(int x1, int y1, int x2, int y2) {
  dragCorners[0] = x1, dragCorners[1] = y1, dragCorners[2] = x2, dragCorners[3] = y2;
}

void CGameController::GetDragRect(int32_t rect[4]) const {
  const int32_t* c = dragCorners;
  rect[0] = c[0] < c[2] ? c[0] : c[2];
  rect[1] = c[1] < c[3] ? c[1] : c[3];
  rect[2] = c[0] < c[2] ? c[2] : c[0];
  rect[3] = c[1] < c[3] ? c[3] : c[1];
  CGridRect area = WorldSlots.current ? WorldSlots.current->GetArea() : CGridRect{0, 0, 0, 0};
  if (rect[0] < area.left) rect[0] = area.left;
  if (rect[1] < area.top) rect[1] = area.top;
  if (rect[2] > area.right - 1) rect[2] = area.right - 1;
  if (rect[3] > area.bottom - 1) rect[3] = area.bottom - 1;
}
