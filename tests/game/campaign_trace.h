// The trace of a campaign played in process: script trace lines, the campaign's and the missions'
// events and functions, the units' orders, mission loads and removals, world slots, goals and
// briefing lines, console and message texts, and what the units do (appear, move, stop, aim,
// go), each line led by the game tick.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/str.h"
#include "script/script_instance.h"
#include "scriptapi/script_neighbour_stand_ins.h"

class CGameObject;
class CWorld;

namespace vt_test {

class CCampaignTrace {
 public:
  // Starts listening: the script entries, the console's output and the debug screen. One trace
  // listens at a time.
  void Start();
  void Stop();
  ~CCampaignTrace() { Stop(); }

  // A line at the current tick, after what the scripts printed before it.
  void Add(const std::string& line);
  // Once per frame: what the scripts printed, then what changed in the worlds since the last look.
  void AfterFrame();
  // The same look now: around a world's load or removal, so no unit of a world gone is taken for
  // one of the next.
  void LookNow();
  // Looks at the running game without writing lines (a loaded game's first look).
  void Resync();

  const std::vector<std::string>& Lines() const { return m_lines; }
  std::string Text() const;
  // The lines of ticks past `tick`.
  static std::vector<std::string> LinesAfter(const std::vector<std::string>& lines, uint32_t tick);

  // "TYPE of P at X,Y": the object's parameter type, owner and cell.
  static std::string Describe(const CGameObject* object);

 private:
  struct CUnitLook {
    int32_t type = -1;
    int owner = -1;
    int x = 0, y = 0;
    bool moving = false;
    std::vector<const CGameObject*> targets;  // by weapon
    std::string text;
  };
  struct CGoalLook {
    std::u16string text;
    int32_t state = 0, enabled = 0;
    bool operator==(const CGoalLook&) const = default;
  };
  struct CMissionLook {
    const void* host = nullptr;
    std::vector<CGoalLook> goals;
    int briefingLines = 0;
  };
  struct CLook {
    const CWorld* slots[4] = {};
    CMissionLook missions[4];
    std::vector<std::pair<const CGameObject*, CUnitLook>> units;  // in square order
  };

  void FlushScreen();
  CLook Look() const;
  void Compare(const CLook& before, const CLook& now);
  void CompareMission(int slot, const CMissionLook& before, const CMissionLook& now);
  static void OnEntry(CScriptInstance* instance, EScriptEntryKind kind, int32_t n, const int32_t* arguments,
                      int32_t count);
  static void OnConsole(const char16_t* text);

  std::vector<std::string> m_lines;
  CLook m_last;
  bool m_listening = false;
};

// The installed game flow of the script interface with the calls the trace shows added as lines.
class CTracingScriptGameFlow : public CScriptGameFlow {
 public:
  CTracingScriptGameFlow(CScriptGameFlow* inner, CCampaignTrace* trace) : m_inner(inner), m_trace(trace) {}

  int AddConsoleText(CWorld* world, int x, int y, int a, int b) override;
  void RemoveConsoleText(CWorld* world, int index) override;
  void SetConsoleTextHandle(CWorld* world, int index, const CWideStr& text) override;
  void SetConsoleText(CWorld* world, int entry, const char16_t* text) override;
  void SetConsoleTextParts(CWorld* world, int entry, int player, const char16_t* text) override;
  void ClearBriefingFlags() override { m_inner->ClearBriefingFlags(); }
  int OpenBriefingWindow(const char* key) override;
  CWorldView* GetWorldView(int index) override { return m_inner->GetWorldView(index); }
  void* GetViewCamera(CWorldView* view, int slot) override { return m_inner->GetViewCamera(view, slot); }
  int ShowWorldInView(CWorld* world, CWorldView* view, int flag) override {
    return m_inner->ShowWorldInView(world, view, flag);
  }
  void SetViewTunnelMode(int on, CWorldView* view, int spare) override { m_inner->SetViewTunnelMode(on, view, spare); }
  void HideWorldViews(int hide) override { m_inner->HideWorldViews(hide); }
  int IsInfoPanelHidden() override { return m_inner->IsInfoPanelHidden(); }
  void InitInterface(int width, int height, const char* name, int spare) override {
    m_inner->InitInterface(width, height, name, spare);
  }
  void GetScreenSize(int* width, int* height) override { m_inner->GetScreenSize(width, height); }
  const char* GetInterfaceName() override { return m_inner->GetInterfaceName(); }
  void RestartFrameTime() override { m_inner->RestartFrameTime(); }
  int LoadMissionIntoWorld(const CFileLocation& location, CScriptInstance* instance, int loadFlags, int slot,
                           int mode) override;
  void RemoveWorlds(CWorld* world, int value) override;
  void MakeStartAutosave() override;
  void SaveAtMissionEnd(int mission) override;
  void PauseSimulation(int pause) override;
  void AddEnabledCampaign(const char* name) override;
  void RemoveEnabledCampaign(const char* name) override;
  void AddDisabledCampaign(const char* name) override;
  void RemoveDisabledCampaign(const char* name) override;
  void SaveProfile() override { m_inner->SaveProfile(); }
  void RequestQuitOnMenu(int spare) override;
  void SetDayClockPhase(int32_t t) override { m_inner->SetDayClockPhase(t); }
  void SetLoadingSteps(int n) override { m_inner->SetLoadingSteps(n); }
  void SetLoadingText(const char* fileName) override { m_inner->SetLoadingText(fileName); }
  void SetPendingCutscene(const char* video, const char* subtitleKey, int value) override;
  void PlayCutscene(const char* video, const char* subtitleKey, int value, int a, int b, int c) override;
  void ShowMissionEndMessage(const char16_t* text) override;
  CPlayer* GetCurrentPlayer() override { return m_inner->GetCurrentPlayer(); }

 private:
  CScriptGameFlow* m_inner;
  CCampaignTrace* m_trace;
};

// The script interface's sound, scene and GUI neighbours as trace lines, for a run without them.
class CTracingScriptSound : public CNoScriptSound {
 public:
  explicit CTracingScriptSound(CCampaignTrace* trace) : m_trace(trace) {}
  void PlayInterfaceSound(CSoundSample*) override;
  void PlaySoundAtCategoryVolume(CSoundSample*, int category) override;
  void PlayMusicTrack(const char* name, int a, int b, int c) override;

 private:
  CCampaignTrace* m_trace;
};

class CTracingScriptScene : public CNoScriptScene {
 public:
  explicit CTracingScriptScene(CCampaignTrace* trace) : m_trace(trace) {}
  void SetScriptCameraName(const char* name) override;

 private:
  CCampaignTrace* m_trace;
};

class CTracingScriptGui : public CNoScriptGui {
 public:
  explicit CTracingScriptGui(CCampaignTrace* trace) : m_trace(trace) {}
  void MessageBoxGui(const char16_t* text, uint32_t type, int raise) override;

 private:
  CCampaignTrace* m_trace;
};

}  // namespace vt_test
