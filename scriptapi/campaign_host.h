// The campaign host: the one campaign state of the program with its script instance, mission
// table, queued mission loads and timers, the campaign's step and end of mission, and its
// stored form.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/str.h"

class CScriptInstance;
class CStream;

constexpr int kCampaignTimers = 8;
constexpr int kCampaignWorldSlots = 4;
// AddMission's indexes stay below this, so a script cannot ask for gigabytes of table.
constexpr int32_t kMaxMissions = 1024;
// Loads one interface step starts at most; the rest wait for the next step.
constexpr int kMaxLoadsPerPass = 64;
constexpr uint32_t kGameFlagLoadingMissions = 0x4000;

// Campaign script events the host raises.
enum : int32_t {
  eCampaignEventMissionChosen = 0,
  eCampaignEventMissionEnding = 1,
  eCampaignEventMissionEnded = 2,
  eCampaignEventNotify = 3,
  eCampaignEventTimer0 = 4,
};

// Mission record flags: state in bits 0-3, shown, enabled.
constexpr uint32_t kMissionStateMask = 0xF;
constexpr uint32_t kMissionShown = 0x10;
constexpr uint32_t kMissionEnabled = 0x20;

struct CMissionRecord {
  CNarrowStr scriptName;  // "Scripts\Campaigns\" + name + ".eco"; empty: cannot be started
  CNarrowStr levelName;   // "Levels\" + name + ".mis"
  CWideStr description;
  uint32_t flags;
  uint32_t groupMask;
  int32_t longitude;
  int32_t latitude;
  int32_t values[4];
  int32_t links[4];  // -1 none
};

// The missions by index. Stored as a count, a grow step, then per record its two names, its
// description and its twelve integers.
class CMissionTable : public CArrayBase<CMissionRecord, CDestructedElements> {
 public:
  // A refused or cut-off table is error 2 and leaves the old records (0).
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
};

struct CMissionLoadRequest {
  int32_t worldSlot;
  int32_t mission;
  int32_t mode;  // -1 from LoadMission, 0 from QueueMissionLoad
};

class CMissionLoadQueue : public CGrowableArray<CMissionLoadRequest> {
 public:
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
};

struct CCampaignState {
  CMissionLoadQueue loadQueue;
  uint32_t campaignFlags = 0;
  int32_t lastResult = 0;
  int32_t autosaveRequested = 0;
  int32_t endFromPanel = 0;
  int32_t endRequested = 0;
  uint32_t worldSlotMask = 0;
  uint32_t timerPeriods[kCampaignTimers] = {};
  int32_t currentMission = 0;
  int32_t startParam = 0;
  int32_t optionWord = 0;
  CMissionTable missionTable;
  int32_t screenStyle = 0;
  int32_t slotMission[kCampaignWorldSlots] = {};
  CScriptInstance* instance = nullptr;  // owned
  int32_t pendingEvent = 0;
};

// The program's one campaign state: made zero-filled by the start-up row (or the first use) and
// freed at exit, its instance destroyed first.
CCampaignState& Campaign();
void CreateCampaignState();
void DestroyCampaignState();

// Resets the state for the campaign and starts "Scripts\Campaigns\<name>.eco": functions 3 and
// 4 (the parameter), then one state tick. 0 when the program is not found.
int StartCampaign(const char* name, int32_t param);
// One simulation step: the script's state and timers, the chosen mission's event, then a
// pending end of mission. 0.
int CampaignTick();
// Main thread: starts the queued loads (at most kMaxLoadsPerPass) into their world slots.
void RunQueuedMissionLoads();
// The mission-start autosave when one was asked for.
void RunPendingMissionAction();
// Ends the campaign: table emptied, instance destroyed, signals and words cleared. 1.
int ResetCampaign();
// Program end, after ResetCampaign.
void ClearCampaign();
void ClearCampaignQueue();
// The 15 items of the stored form. Loading resets first; 0 when the instance cannot be read.
int LoadCampaignState(CStream& stream);
int SaveCampaignState(CStream& stream);
// The end of the mission, from the arcade end screens and from the in-game panel.
void SignalMissionEnd();
void SignalMissionEndAlt();
// The mission-choice screen's choice, sent as event 0 at the next tick.
void SetPendingCampaignEvent(int32_t mission);
int32_t GetCurrentMission();
uint32_t GetWorldSlotMask();
// The name held in the file system's record of the mission's script, or empty when the file
// system does not know it.
CNarrowStr FindMissionScriptFile(const CMissionRecord& record);
// Campaign event 3 with the current mission and the two values (a world script's notice).
void SendCampaignEvent3(int32_t a, int32_t b);
// Makes the table hold index n, new records empty with links -1; 0 (nothing changed) for n
// outside 0..kMaxMissions-1.
int GrowMissionTable(int32_t n);
// Loads the mission into the slot around an instance of its script; an empty script name, a
// slot outside 0..3 or a mission past the table's end is skipped.
void StartQueuedMission(int32_t slot, int32_t mission, int32_t mode);
