// The campaign host's start, step, end of mission, queued loads and stored form.
#include "scriptapi/campaign_host.h"

#include <string>

#include "core/file_services.h"
#include "core/file_system.h"
#include "core/stream.h"
#include "script/script_instance.h"
#include "script/script_program.h"
#include "scriptapi/host_constants.h"
#include "scriptapi/mission_host.h"
#include "scriptapi/script_neighbours.h"
#include "world/game_flow_state.h"
#include "world/resource_cache.h"
#include "world/stored_arrays.h"
#include "world/world.h"

namespace {

constexpr uint32_t kAllWorldSlots = 0xF;
constexpr int kMissionLoadFlags = 15;
constexpr uint32_t kMissionFileText = 4866;  // "Levels" and "%s.mis"

CCampaignState* g_campaign = nullptr;

std::string CampaignScriptPath(const CNarrowStr& name) {
  return "Scripts\\Campaigns\\" + std::string(name.View()) + ".eco";
}

void DestroyInstance(CCampaignState& c) {
  CScriptInstance* going = c.instance;
  if (!going) return;
  c.instance = nullptr;
  going->Destroy();
  CScriptInstance::Free(going);
}

// What ResetCampaign and LoadCampaignState both clear.
void ResetState(CCampaignState& c) {
  c.missionTable.SetSize(0);
  DestroyInstance(c);
  c.worldSlotMask = kAllWorldSlots;
  c.endRequested = c.endFromPanel = 0;
  c.optionWord = c.screenStyle = 0;
  c.campaignFlags = 0;
  ScriptGameFlow().ClearBriefingFlags();
}

void SetAllTimers(CCampaignState& c) {
  for (uint32_t& period : c.timerPeriods) period = kTimerNever;
}

void SendTimerEvents(CCampaignState& c) {
  for (int32_t i = 0; i < kCampaignTimers; ++i) {
    // A period of 0 only comes from a saved game; it never fires rather than divide by zero.
    uint32_t period = c.timerPeriods[i];
    if (period && GameTick % period == 0) CScriptInstance::SendEvent(c.instance, eCampaignEventTimer0 + i);
  }
}

int32_t MissionResultOf(CWorld* world) {
  auto* host = dynamic_cast<CMissionHost*>(world->GetMissionHost());
  return host ? host->result : 1;
}

}  // namespace

CCampaignState& Campaign() {
  if (!g_campaign) CreateCampaignState();
  return *g_campaign;
}

void CreateCampaignState() {
  if (!g_campaign) g_campaign = new CCampaignState;
}

void DestroyCampaignState() {
  if (!g_campaign) return;
  DestroyInstance(*g_campaign);
  delete g_campaign;
  g_campaign = nullptr;
}

int CMissionTable::Save(CStream& stream) {
  return SaveStoredArray(stream, *this, [](CStream& s, const CMissionRecord& r) {
    CNarrowStr::WriteTo(s, r.scriptName);
    CNarrowStr::WriteTo(s, r.levelName);
    CWideStr::WriteTo(s, r.description);
    s.WriteDword(r.flags).WriteDword(r.groupMask);
    s.WriteDword(static_cast<uint32_t>(r.longitude)).WriteDword(static_cast<uint32_t>(r.latitude));
    for (int32_t value : r.values) s.WriteDword(static_cast<uint32_t>(value));
    for (int32_t link : r.links) s.WriteDword(static_cast<uint32_t>(link));
  });
}

// Records are gathered aside one by one as they arrive, so a count beyond the data claims no
// more than the data holds.
int CMissionTable::Load(CStream& stream) {
  return LoadStoredArray(stream, *this, [](CStream& s, CMissionRecord& r) {
    CNarrowStr::ReadFrom(s, r.scriptName);
    CNarrowStr::ReadFrom(s, r.levelName);
    CWideStr::ReadFrom(s, r.description);
    s.ReadDword(r.flags).ReadDword(r.groupMask).ReadDword(r.longitude).ReadDword(r.latitude);
    for (int32_t& value : r.values) s.ReadDword(value);
    for (int32_t& link : r.links) s.ReadDword(link);
    return IsStreamGood(s) ? 1 : 0;
  });
}

int CMissionLoadQueue::Save(CStream& stream) {
  return SaveStoredArray(stream, *this, [](CStream& s, const CMissionLoadRequest& r) {
    s.WriteDword(static_cast<uint32_t>(r.worldSlot))
        .WriteDword(static_cast<uint32_t>(r.mission))
        .WriteDword(static_cast<uint32_t>(r.mode));
  });
}

int CMissionLoadQueue::Load(CStream& stream) {
  return LoadStoredArray(stream, *this, [](CStream& s, CMissionLoadRequest& r) {
    s.ReadDword(r.worldSlot).ReadDword(r.mission).ReadDword(r.mode);
    return IsStreamGood(s) ? 1 : 0;
  });
}

int StartCampaign(const char* name, int32_t param) {
  CCampaignState& c = Campaign();
  c.startParam = param;
  c.currentMission = -1;
  c.optionWord = 0;
  c.pendingEvent = -1;
  c.worldSlotMask = 0;
  c.endRequested = c.endFromPanel = c.autosaveRequested = 0;
  c.campaignFlags = 0;
  c.loadQueue.SetSize(0);
  for (int32_t& mission : c.slotMission) mission = -1;
  SetAllTimers(c);
  CScriptProgram* program = CScriptProgram::LoadFromFile(CampaignScriptPath(CNarrowStr(name ? name : "")).c_str());
  if (!program) return 0;
  DestroyInstance(c);
  c.instance = CScriptInstance::Create(program, nullptr);
  c.instance->SetFrameWord1(kHostFrameWord1);
  CScriptInstance::CallFunction(c.instance, 3);
  CScriptInstance::CallFunction1(c.instance, 4, param);
  CScriptInstance::Tick(c.instance);
  program->Release();
  return 1;
}

int CampaignTick() {
  CCampaignState& c = Campaign();
  if (c.instance) {
    CScriptInstance::Tick(c.instance);
    SendTimerEvents(c);
    if (c.pendingEvent >= 0) {
      int32_t chosen = c.pendingEvent;
      c.pendingEvent = -1;
      CScriptInstance::SendEvent1(c.instance, eCampaignEventMissionChosen, chosen);
      c.autosaveRequested = 1;
    }
  }
  if (!c.endRequested) return 0;
  c.slotMission[0] = -1;
  c.endRequested = c.endFromPanel = 0;
  CWorld* ending = WorldSlots.slots[0];
  if (!ending) return 0;
  int32_t result = MissionResultOf(ending);
  c.lastResult = result;
  CScriptInstance::SendEvent2(c.instance, eCampaignEventMissionEnding, c.currentMission, result);
  ScriptGameFlow().RemoveWorlds(ending, 0);
  CScriptInstance::SendEvent2(c.instance, eCampaignEventMissionEnded, c.currentMission, result);
  c.autosaveRequested = 1;
  return 0;
}

void RunQueuedMissionLoads() {
  CCampaignState& c = Campaign();
  if (c.loadQueue.GetSize() == 0) return;
  CScriptGameFlow& flow = ScriptGameFlow();
  bool hidden = true;
  for (CWorld* world : WorldSlots.slots) hidden = hidden && !world;
  if (hidden) flow.HideWorldViews(1);
  GameFlags |= kGameFlagLoadingMissions;
  ClearResourceCacheFlag();
  // The count is read again after each load: loads queued meanwhile run in this pass, up to the
  // cap, so a script that queues again from each load cannot hold the main thread.
  int started = 0;
  while (started < c.loadQueue.GetSize() && started < kMaxLoadsPerPass) {
    CMissionLoadRequest request = c.loadQueue[started++];
    StartQueuedMission(request.worldSlot, request.mission, request.mode);
  }
  c.loadQueue.RemoveAt(0, started);
  if (hidden) flow.HideWorldViews(0);
  ScriptArcade().SetCurrentCameraValue();
  ScriptArcade().PlaceArcadeCamera(1);
  flow.RestartFrameTime();
  c.autosaveRequested = 1;
  GameFlags &= ~kGameFlagLoadingMissions;
  if (flow.IsInfoPanelHidden()) {
    int width = 0, height = 0;
    flow.GetScreenSize(&width, &height);
    flow.InitInterface(width, height, flow.GetInterfaceName(), 0);
  }
}

void StartQueuedMission(int32_t slot, int32_t mission, int32_t mode) {
  CCampaignState& c = Campaign();
  // A failed load resets the campaign and empties the table, and a saved queue holds anything.
  if (slot < 0 || slot >= kCampaignWorldSlots || mission < 0 || mission >= c.missionTable.GetSize()) return;
  const CMissionRecord& record = c.missionTable[mission];
  if (record.scriptName.IsEmpty()) return;
  CScriptProgram* program = CScriptProgram::LoadFromFile(CampaignScriptPath(record.scriptName).c_str());
  CScriptInstance* instance = program ? CScriptInstance::Create(program, nullptr) : nullptr;
  c.slotMission[slot] = mission;
  CNarrowStr path = FormatResourcePath(kMissionFileText, nullptr, record.levelName.c_str());
  CFileLocation location;
  if (CFileSystem* files = GetFileSystem()) {
    if (!files->Lookup(path.c_str(), &location, nullptr)) location = CFileLocation();
  }
  ScriptGameFlow().LoadMissionIntoWorld(location, instance, kMissionLoadFlags, slot, mode);
  if (program) program->Release();
}

void RunPendingMissionAction() {
  CCampaignState& c = Campaign();
  if (!c.autosaveRequested) return;
  c.autosaveRequested = 0;
  ScriptGameFlow().MakeStartAutosave();
}

int ResetCampaign() {
  ResetState(Campaign());
  return 1;
}

void ClearCampaign() {
  CCampaignState& c = Campaign();
  c.instance = nullptr;  // ResetCampaign destroyed it
  c.worldSlotMask = kAllWorldSlots;
  c.endRequested = c.endFromPanel = c.autosaveRequested = 0;
  c.missionTable.SetSize(0, -1, 1);
  c.optionWord = c.screenStyle = 0;
  c.campaignFlags = 0;
  c.loadQueue.SetSize(0);
  ScriptGameFlow().ClearBriefingFlags();
}

void ClearCampaignQueue() {
  CCampaignState& c = Campaign();
  c.optionWord = c.screenStyle = 0;
  c.campaignFlags = 0;
  c.loadQueue.SetSize(0);
}

int SaveCampaignState(CStream& stream) {
  CCampaignState& c = Campaign();
  stream.WriteDword(static_cast<uint32_t>(c.currentMission)).WriteDword(static_cast<uint32_t>(c.optionWord));
  c.missionTable.Save(stream);
  for (uint32_t period : c.timerPeriods) stream.WriteDword(period);
  stream.WriteDword(static_cast<uint32_t>(c.pendingEvent));
  SaveScriptInstance(stream, c.instance);
  stream.WriteDword(c.worldSlotMask)
      .WriteDword(static_cast<uint32_t>(c.endRequested))
      .WriteDword(static_cast<uint32_t>(c.endFromPanel))
      .WriteDword(static_cast<uint32_t>(c.startParam));
  for (int32_t mission : c.slotMission) stream.WriteDword(static_cast<uint32_t>(mission));
  stream.WriteDword(static_cast<uint32_t>(c.screenStyle))
      .WriteDword(static_cast<uint32_t>(c.lastResult))
      .WriteDword(c.campaignFlags);
  c.loadQueue.Save(stream);
  return 1;
}

// An array that cannot be read is error 2 and reading goes on (nothing moves after an error).
int LoadCampaignState(CStream& stream) {
  CCampaignState& c = Campaign();
  ResetState(c);
  stream.ReadDword(c.currentMission).ReadDword(c.optionWord);
  if (!c.missionTable.Load(stream)) stream.SetError(eStreamMisuse);
  for (uint32_t& period : c.timerPeriods) stream.ReadDword(period);
  stream.ReadDword(c.pendingEvent);
  CScriptInstance* loaded = nullptr;
  int instanceRead = LoadScriptInstance(stream, &loaded, nullptr);
  c.instance = loaded;  // one whose variables failed is destroyed with the next reset
  if (!instanceRead) return 0;
  stream.ReadDword(c.worldSlotMask).ReadDword(c.endRequested).ReadDword(c.endFromPanel).ReadDword(c.startParam);
  for (int32_t& mission : c.slotMission) stream.ReadDword(mission);
  stream.ReadDword(c.screenStyle).ReadDword(c.lastResult).ReadDword(c.campaignFlags);
  if (!c.loadQueue.Load(stream)) stream.SetError(eStreamMisuse);
  return 1;
}

void SignalMissionEnd() {
  Campaign().endRequested = 1;
  Campaign().endFromPanel = 0;
}

void SignalMissionEndAlt() {
  Campaign().endRequested = 1;
  Campaign().endFromPanel = 1;
}

void SetPendingCampaignEvent(int32_t mission) {
  Campaign().pendingEvent = mission;
  Campaign().optionWord = 0;
}

int32_t GetCurrentMission() { return Campaign().currentMission; }
uint32_t GetWorldSlotMask() { return Campaign().worldSlotMask; }

CNarrowStr FindMissionScriptFile(const CMissionRecord& record) {
  CFileSystem* files = GetFileSystem();
  CFileLocation location;
  if (!files || !files->Lookup(CampaignScriptPath(record.scriptName).c_str(), &location, nullptr)) return CNarrowStr();
  return location.name;
}

void SendCampaignEvent3(int32_t a, int32_t b) {
  CCampaignState& c = Campaign();
  CScriptInstance::SendEvent3(c.instance, eCampaignEventNotify, c.currentMission, a, b);
}

int GrowMissionTable(int32_t n) {
  if (n < 0 || n >= kMaxMissions) return 0;
  CMissionTable& table = Campaign().missionTable;
  int old = table.GetSize();
  if (n < old) return 1;
  table.SetSize(n + 1);
  for (int i = old; i <= n; ++i) {
    for (int32_t& link : table[i].links) link = -1;
  }
  return 1;
}
