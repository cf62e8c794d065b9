// The mission host's events, timers, player slots and stored form.
#include "scriptapi/mission_host.h"

#include <cstring>

#include "core/object_stream.h"
#include "core/stream.h"
#include "script/script_instance.h"
#include "world/game_flow_players.h"
#include "world/player.h"
#include "world/player_group.h"
#include "world/stored_arrays.h"
#include "world/world.h"
#include "world/world_slots.h"

namespace {

// Keeps a world's mission script running: it passes world happenings to the script instance as
// numbered events, holds the state the script changes, and stores all of it. The second
// constructor links instance and host both ways; from then on Tick drives the script and its
// timers, and the On... methods forward single events. Player slots are filled by AttachPlayer and
// RefreshPlayerSlots, and emptied at world end. Save and Load must handle the same items in the
// same order.
int32_t Word(const void* pointer) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(pointer)); }

void SetAllTimers(uint32_t* periods, uint32_t period) {
  for (int i = 0; i < kMissionTimers; ++i) periods[i] = period;
}

}  // namespace

int CTextEntryArray::Save(CStream& stream) {
  return SaveStoredArray(stream, *this, [](CStream& s, const CTextEntry& entry) {
    CWideStr::WriteTo(s, entry.text);
    s.WriteDword(static_cast<uint32_t>(entry.state)).WriteDword(static_cast<uint32_t>(entry.enabled));
  });
}

int CTextEntryArray::Load(CStream& stream) {
  // Entries are gathered aside one by one as they arrive, so a count beyond the data claims no
  // more than the data holds.
  return LoadStoredArray(stream, *this, [](CStream& s, CTextEntry& entry) {
    CWideStr::ReadFrom(s, entry.text);
    s.ReadDword(entry.state).ReadDword(entry.enabled);
    // Tested after all three reads, so an entry cut off in its state or enabled word is refused as
    // well.
    return IsStreamGood(s) ? 1 : 0;
  });
}

CMissionHost::CMissionHost() { SetAllTimers(timerPeriods, kTimerNever); }

CMissionHost::CMissionHost(CWorld* world, CScriptInstance* instance) : instance(instance), world(world) {
  if (instance) {
    instance->SetFrameWord1(kHostFrameWord1);
    instance->host = this;
  }
  // Must come before the created event: a timer the script sets while handling that event would
  // otherwise be overwritten here.
  SetAllTimers(timerPeriods, kTimerNever);
  if (instance) CScriptInstance::SendEvent(instance, eMissionEventCreated);
}

CMissionHost::~CMissionHost() { DestroyInstance(); }

void CMissionHost::DestroyInstance() {
  if (!instance) return;
  CScriptInstance* going = instance;
  // The field is cleared before the clean-up runs, so a second call, or a Tick reached from the
  // clean-up, finds no instance.
  instance = nullptr;
  going->Destroy();
  CScriptInstance::Free(going);
}

void CMissionHost::Tick(int step) {
  hasTicked = 1;
  if (!instance) return;
  CScriptInstance::Tick(instance);
  if (!world) return;
  uint32_t time = static_cast<uint32_t>(world->tickCount);
  for (int32_t i = 0; i < kMissionTimers; ++i) {
    // A period of 0 only comes from a saved game; it never fires rather than divide by zero.
    uint32_t period = timerPeriods[i];
    // Timer i raises event i, so events 0 to 7 belong to timers and the named events start at 10.
    // With a period of 50 the event comes at ticks 50, 100, 150 and so on.
    if (period && time % period == 0) CScriptInstance::SendEvent(instance, i);
  }
}

void CMissionHost::OnWorldEnd() {
  CScriptInstance::SendEvent(instance, eMissionEventWorldEnd);
  for (CPlayerGroup*& slot : playerSlots) slot = nullptr;
}

CPlayerGroup* CMissionHost::PartInWorld(const CPlayer* player) const {
  return player ? player->GetPart(FindWorldSlot(world)) : nullptr;
}

void CMissionHost::AttachPlayer(CPlayer* player) {
  if (!player) return;
  // A player whose creator value is 0 is attached only by the host of world slot 0.
  if (player->GetCreatorValue() == 0 && FindWorldSlot(world) != 0) return;
  CPlayerGroup* part = PartInWorld(player);
  int n = part ? part->GetPlayerNumber() : -1;
  if (n >= 0 && n < kMissionPlayerSlots) playerSlots[n] = part;
}

// The slot is found through the player's part, so this must run while the player still has its
// part in this world; without one, nothing is cleared.
void CMissionHost::DetachPlayer(CPlayer* player) {
  CPlayerGroup* part = PartInWorld(player);
  int n = part ? part->GetPlayerNumber() : -1;
  if (n >= 0 && n < kMissionPlayerSlots) playerSlots[n] = nullptr;
}

void CMissionHost::RefreshPlayerSlots() {
  for (int n = 0; n < kMissionPlayerSlots; ++n) {
    // Numbers without a table player keep their slot as it is. A player with no part in this world
    // sets the slot to null.
    if (CPlayer* player = GetTablePlayer(n)) playerSlots[n] = PartInWorld(player);
  }
}

void CMissionHost::OnObjectEvent11(CGameObject* unit) {
  CScriptInstance::SendEvent1(instance, eMissionEventUnitLeft, Word(unit));
}

void CMissionHost::OnObjectEvent12(CGameObject* building) {
  CScriptInstance::SendEvent1(instance, eMissionEventBuildingLeft, Word(building));
}

int CMissionHost::OnPlayerEvent(int32_t value, int32_t n) {
  if (!instance) return 0;
  CPlayer* player = GetTablePlayer(n);
  if (!player) return 0;
  // A player without a part here still raises the event, with 0 as the second argument. The
  // script's answer is handed back to the caller.
  return CScriptInstance::SendEvent2(instance, eMissionEventArtefact, value, Word(PartInWorld(player)));
}

void CMissionHost::OnTrackEvent(int32_t segment) {
  CScriptInstance::SendEvent1(instance, eMissionEventTrack, segment);
}

int CMissionHost::Save(CStream& stream) {
  for (CPlayerGroup* slot : playerSlots) WriteObjectRef(stream, slot);
  SaveScriptInstance(stream, instance);
  stream.WriteDword(static_cast<uint32_t>(hasTicked));
  WriteObjectRef(stream, world);
  goals.Save(stream);
  briefing.Save(stream);
  stream.WriteDword(buttonFlags).WriteDword(static_cast<uint32_t>(result));
  for (uint32_t period : timerPeriods) stream.WriteDword(period);
  for (int32_t side : gameRect) stream.WriteDword(static_cast<uint32_t>(side));
  return IsStreamGood(stream) ? 1 : 0;
}

// A list that cannot be read is error 2 and reading goes on (nothing moves after an error). A
// host that ends with an error answers 0 so the object stream discards it, instance and all.
int CMissionHost::Load(CStream& stream) {
  for (CPlayerGroup*& slot : playerSlots) ReadObjectRef(stream, slot);
  // The old instance goes before the new one is read, as the assignment below would otherwise lose
  // the owned pointer.
  DestroyInstance();
  CScriptInstance* loaded = nullptr;
  int instanceRead = LoadScriptInstance(stream, &loaded, this);
  instance = loaded;  // an instance whose variables failed is still destroyed with the host
  if (!instanceRead) return 0;
  stream.ReadDword(hasTicked);
  ReadObjectRef(stream, world);
  if (!goals.Load(stream)) stream.SetError(eStreamMisuse);
  if (!briefing.Load(stream)) stream.SetError(eStreamMisuse);
  stream.ReadDword(buttonFlags).ReadDword(result);
  for (uint32_t& period : timerPeriods) stream.ReadDword(period);
  for (int32_t& side : gameRect) stream.ReadDword(side);
  return IsStreamGood(stream) ? 1 : 0;
}

CMissionHostBase* NewScriptMissionHost(CWorld* world, CScriptInstance* instance) {
  // With an instance, the created event has already been raised when this returns, so the script's
  // first handler runs before the caller holds the host.
  return new CMissionHost(world, instance);
}
