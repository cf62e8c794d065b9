// The mission host: the host object of a world's mission script, its timers, goals, briefing
// lines, player slots and result, and its stored form.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/str.h"
#include "core/str_array.h"
#include "scriptapi/host_constants.h"
#include "world/class_ids.h"
#include "world/world_services.h"

class CPlayerGroup;
class CScriptInstance;
class CStream;
class CWorld;

constexpr int kMissionPlayerSlots = 16;
constexpr int kMissionTimers = 8;

// Mission script events the host raises.
enum : int32_t {
  eMissionEventArtefact = 10,
  eMissionEventUnitLeft = 11,
  eMissionEventBuildingLeft = 12,
  eMissionEventWorldEnd = 13,
  eMissionEventCreated = 14,
  eMissionEventTrack = 15,
};

// One mission goal: its translated text, its state (0-2) and whether it is shown.
struct CTextEntry {
  CWideStr text;
  int32_t state;
  int32_t enabled;
};

// The goals by goal number. Stored as a count, a grow step, then per entry the text, the state
// and the enabled word.
class CTextEntryArray : public CArrayBase<CTextEntry, CDestructedElements> {
 public:
  // A refused or cut-off list is error 2 and leaves the old entries (0).
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
};

// The briefing lines in the order added; the stored form of a wide-string array.
class CTextLineArray : public CWideStrArray {};

class CMissionHost : public CMissionHostBase {
 public:
  // The empty host a saved game fills: no world, no instance, result 1; the timers come from Load.
  CMissionHost();
  // The host of a new world around its mission instance (null: no script), which it then owns;
  // with an instance it raises event 14 last.
  CMissionHost(CWorld* world, CScriptInstance* instance);
  uint32_t GetClassId() const override { return kClassIdMissionHost; }
  // Items 1 to 10 of the stored form; see the source.
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  // The instance's clean-up runs, then the instance and both lists go.
  ~CMissionHost() override;

  void Tick(int step) override;
  void OnWorldEnd() override;
  void AttachPlayer(CPlayer* player) override;
  void DetachPlayer(CPlayer* player) override;
  void RefreshPlayerSlots() override;
  void OnObjectEvent11(CGameObject* unit) override;
  void OnObjectEvent12(CGameObject* building) override;
  int OnPlayerEvent(int32_t value, int32_t n) override;
  void OnTrackEvent(int32_t segment) override;

  CPlayerGroup* playerSlots[kMissionPlayerSlots] = {};
  CScriptInstance* instance = nullptr;  // owned
  int32_t hasTicked = 0;
  CWorld* world = nullptr;  // not owned
  CTextEntryArray goals;
  CTextLineArray briefing;
  int32_t result = 1;
  uint32_t timerPeriods[kMissionTimers] = {};

 private:
  // The world's part of the player that the host's world slot gives, or null.
  CPlayerGroup* PartInWorld(const CPlayer* player) const;
  void DestroyInstance();
};

// The mission host factory the world calls.
CMissionHostBase* NewScriptMissionHost(CWorld* world, CScriptInstance* instance);
