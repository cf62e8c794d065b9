// Recording forms of the script interface's neighbours: each call they get is one line of the
// log, in call order; answers are set by the test.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "script/script_instance.h"
#include "scriptapi/script_neighbour_stand_ins.h"
#include "world/game_flow_state.h"
#include "world/player.h"

namespace vt_test {

// Answer the script interface's calls to the game flow, arcade, graphics, scene, sound and message
// box services, writing most of them as short lines a test can compare. The classes each append to
// a vector passed to their constructor; given the same vector, they show the order of calls across
// services. They do not own that vector, which must outlive them. Answers are fixed or come from
// public fields, and two hooks let a test act during a mission load or a world removal. Simple
// queries, such as the screen size or the current player, answer without leaving a line.
class CRecordingScriptGameFlow : public CNoScriptGameFlow {
 public:
  explicit CRecordingScriptGameFlow(std::vector<std::string>* log) : m_log(log) {}

  void ClearBriefingFlags() override { Log("briefing flags cleared"); }
  void HideWorldViews(int hide) override { Log("hide views " + std::to_string(hide)); }
  int IsInfoPanelHidden() override { return infoPanelHidden; }
  void InitInterface(int width, int height, const char* name, int) override {
    // The name is appended as it is and must not be null; the last argument is left out of the
    // line.
    Log("init interface " + std::to_string(width) + "x" + std::to_string(height) + " " + name);
  }
  void GetScreenSize(int* width, int* height) override {
    *width = 640;
    *height = 480;
  }
  void RestartFrameTime() override { Log("restart frame time"); }
  // Logs the mission file's name and the arguments; a loader hook may act as the game flow's
  // loader would (queue, reset); the instance is then destroyed as nothing is loaded.
  int LoadMissionIntoWorld(const CFileLocation& location, CScriptInstance* instance, int loadFlags, int slot,
                           int mode) override {
    Log("load " + std::string(location.name.View()) + (instance ? " with script" : " without script") +
        " flags " + std::to_string(loadFlags) + " slot " + std::to_string(slot) + " mode " + std::to_string(mode));
    // Runs after the load line is written, so anything the hook causes is logged below it, and
    // before the base call, while the instance still exists.
    if (onLoad) onLoad(slot);
    return CNoScriptGameFlow::LoadMissionIntoWorld(location, instance, loadFlags, slot, mode);
  }
  void RemoveWorlds(CWorld* world, int value) override {
    Log("remove worlds " + std::to_string(value));
    // The world is passed on after the line is logged and before the caller goes on, so the hook
    // can still compare it with the slots.
    if (onRemove) onRemove(world);
  }
  void MakeStartAutosave() override { Log("autosave"); }

  CWorldView* GetWorldView(int index) override {
    Log("view " + std::to_string(index));
    // The lookup has been logged by now, so a test sees the attempt even when the answer is null.
    if (index == -1 && noActivePane) return nullptr;
    // Indices -1 to 2 give a handle, where -1 is the active pane; 3 or -2 gives null.
    return index >= -1 && index < 3 ? Pane(index) : nullptr;
  }
  // Shows only the worlds of the slots in the allowed mask.
  int ShowWorldInView(CWorld* world, CWorldView* view, int flag) override {
    int slot = -1;
    // Does not stop at the first match, so a world held by two slots is reported under the higher
    // one. Without a match the slot stays -1.
    for (int i = 0; i < 4; ++i) slot = WorldSlots.slots[i] == world ? i : slot;
    // With a mask of 0x5, slots 0 and 2 are allowed and slot 1 is refused, since 0x5 >> 1 is 2 and
    // its lowest bit is 0. The slot is tested first because shifting by -1 is undefined.
    bool allowed = slot >= 0 && (allowedSlots >> slot & 1);
    Log("show slot " + std::to_string(slot) + " in pane " + PaneName(view) + (allowed ? "" : " refused"));
    return allowed ? 1 : 0;
  }
  // The pane's camera for its current slot: set unless the test takes it away.
  void* GetViewCamera(CWorldView* view, int slot) override {
    Log("camera of pane " + PaneName(view) + " slot " + std::to_string(slot));
    // The view's own address serves as a non-null token; there is no camera behind it to read.
    return paneCameraSet ? view : nullptr;
  }
  int OpenBriefingWindow(const char* key) override {
    Log(std::string("open briefing ") + Text(key));
    return 1;
  }
  void PauseSimulation(int pause) override { Log("pause " + std::to_string(pause)); }
  int AddConsoleText(CWorld* world, int x, int y, int a, int b) override {
    Log("add console text " + WorldName(world) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
        std::to_string(a) + " " + std::to_string(b));
    // A fixed index, so code that keeps the answer and passes it on shows up with a 5 in the later
    // console text lines.
    return 5;
  }
  void RemoveConsoleText(CWorld* world, int index) override {
    Log("remove console text " + WorldName(world) + " " + std::to_string(index));
  }
  void SetConsoleTextHandle(CWorld* world, int index, const CWideStr& text) override {
    // Writes the same form of line as SetConsoleText, so the log does not tell the two calls
    // apart.
    Log("console text " + WorldName(world) + " " + std::to_string(index) + " " + Narrow(text.c_str()));
  }
  void SetConsoleText(CWorld* world, int entry, const char16_t* text) override {
    Log("console text " + WorldName(world) + " " + std::to_string(entry) + " " + Narrow(text));
  }
  void SetConsoleTextParts(CWorld* world, int entry, int player, const char16_t* text) override {
    Log("console text " + WorldName(world) + " " + std::to_string(entry) + " player " + std::to_string(player) +
        " " + Narrow(text));
  }
  void SetViewTunnelMode(int on, CWorldView* view, int) override {
    Log("tunnel " + std::to_string(on) + " pane " + PaneName(view));
  }
  void SetLoadingSteps(int n) override { Log("loading steps " + std::to_string(n)); }
  void SetLoadingText(const char* name) override { Log("loading text " + Text(name)); }
  void SetPendingCutscene(const char* video, const char* key, int value) override {
    Log("pending cutscene " + Text(video) + " " + Text(key) + " " + std::to_string(value));
  }
  void PlayCutscene(const char* video, const char* key, int value, int a, int b, int c) override {
    Log("cutscene " + Text(video) + " " + Text(key) + " " + std::to_string(value) + " " + std::to_string(a) +
        " " + std::to_string(b) + " " + std::to_string(c));
  }
  void AddEnabledCampaign(const char* name) override { Log("add enabled " + Text(name)); }
  void RemoveEnabledCampaign(const char* name) override { Log("remove enabled " + Text(name)); }
  void AddDisabledCampaign(const char* name) override { Log("add disabled " + Text(name)); }
  void RemoveDisabledCampaign(const char* name) override { Log("remove disabled " + Text(name)); }
  void SaveProfile() override { Log("save profile"); }
  void RequestQuitOnMenu(int) override { Log("quit on menu"); }
  void SetDayClockPhase(int32_t t) override { Log("day phase " + std::to_string(t)); }
  // Logs only whether a text was given: "(yes)" marks a null one. The wording itself is not
  // recorded.
  void ShowMissionEndMessage(const char16_t* text) override { Log(text ? "end message" : "end message (yes)"); }
  CPlayer* GetCurrentPlayer() override { return currentPlayer; }

  CPlayer* currentPlayer = nullptr;
  int infoPanelHidden = 0;
  int paneCameraSet = 1;
  int noActivePane = 0;
  // One bit for each world slot, bit 0 for slot 0; the start value allows all four.
  uint32_t allowedSlots = 0xF;
  // A plain function pointer cannot hold a lambda with captures, so a hook has to keep its state
  // in globals or statics.
  void (*onLoad)(int slot) = nullptr;
  void (*onRemove)(CWorld* world) = nullptr;

 private:
  void Log(const std::string& line) { m_log->push_back(line); }
  // Building a std::string from a null pointer is undefined, so null is given a text of its own
  // here.
  static std::string Text(const char* text) { return text ? text : "(null)"; }
  // Keeps the low byte of each unit, which is exact for ASCII and lossy beyond it. The parameter
  // itself is advanced, yet the final test still works: a non-null pointer stays non-null, so an
  // empty text gives "" and only null gives "(null)".
  static std::string Narrow(const char16_t* text) {
    std::string narrow;
    for (; text && *text; ++text) narrow += static_cast<char>(*text);
    return text ? narrow : "(null)";
  }
  // The world by its slot, "world" when in none.
  static std::string WorldName(CWorld* world) {
    for (int i = 0; i < 4; ++i) {
      // The world is tested as well, because a null one would otherwise match an empty slot.
      if (world && WorldSlots.slots[i] == world) return "slot " + std::to_string(i);
    }
    return world ? "world" : "no world";
  }
  // Panes 0..2 and the active one (-1) as distinct handles.
  CWorldView* Pane(int index) { return reinterpret_cast<CWorldView*>(&m_panes[index + 1]); }
  // Compares the handle with the four this recorder gives out; null or a view from elsewhere is
  // "none".
  std::string PaneName(CWorldView* view) {
    for (int i = -1; i < 3; ++i) {
      if (view == Pane(i)) return i < 0 ? "active" : std::to_string(i);
    }
    return "none";
  }
  std::vector<std::string>* m_log;
  int m_panes[4] = {};
};

class CRecordingScriptArcade : public CNoScriptArcade {
 public:
  explicit CRecordingScriptArcade(std::vector<std::string>* log) : m_log(log) {}
  void SetCurrentCameraValue() override { m_log->push_back("camera value"); }
  void PlaceArcadeCamera(int flag) override { m_log->push_back("arcade camera " + std::to_string(flag)); }
  void ArcadeBeginMissionEnd(int spare) override { m_log->push_back("mission end sequence"); }
  void SetArcadeHudCounter(int value) override { m_log->push_back("counter " + std::to_string(value)); }
  void LoadHudPicture(const char* name, float left, float top, float right, float bottom) override {
    // snprintf cuts a line that would not fit and still ends it, so a very long name loses the
    // numbers after it. Positions always show four decimals, 0.5 as 0.5000.
    char line[200];
    snprintf(line, sizeof line, "picture %s %.4f %.4f %.4f %.4f", name, left, top, right, bottom);
    m_log->push_back(line);
  }
  int GetActiveArcadePlayer() override { return activePlayer; }
  int activePlayer = 0;
  void CreateArcadeMode(CPlayer* player, int slot) override {
    // A missing player is written as -1.
    m_log->push_back("arcade mode player " + std::to_string(player ? player->GetNumber() : -1) + " slot " +
                     std::to_string(slot));
  }

 private:
  std::vector<std::string>* m_log;
};

}  // namespace vt_test

namespace vt_test {

// Writes camera positions and angles as one comma-separated group, followed by the named integers,
// so placing and moving a camera can be compared in the same form.
class CRecordingScriptGraphics : public CNoScriptGraphics {
 public:
  explicit CRecordingScriptGraphics(std::vector<std::string>* log) : m_log(log) {}
  void ReleaseTextureImages() override { m_log->push_back("release texture images"); }
  void PlaceCameraForPreset(float x, float y, float z, float heading, float pitch, int camera, int flag) override {
    m_log->push_back("place " + Numbers({x, y, z, heading, pitch}) + " camera " + std::to_string(camera) +
                     " flag " + std::to_string(flag));
  }
  void ScriptSetCamera(int steps, float x, float y, float z, float heading, float pitch, int direction,
                       int camera) override {
    m_log->push_back("move " + std::to_string(steps) + " " + Numbers({x, y, z, heading, pitch}) + " turn " +
                     std::to_string(direction) + " camera " + std::to_string(camera));
  }
  void SaveCameraState(int camera) override { m_log->push_back("save camera " + std::to_string(camera)); }
  void RestoreCameraState(int camera) override { m_log->push_back("restore camera " + std::to_string(camera)); }
  void MarkCameraChanged(int camera) override { m_log->push_back("camera changed " + std::to_string(camera)); }

 private:
  // The values 1, 2.5, 0 give "1,2.5,0": the comma is left out while the text is still empty. Six
  // significant digits hide small rounding differences, and the longest such number fits the
  // buffer easily.
  static std::string Numbers(std::initializer_list<float> values) {
    std::string text;
    char number[32];
    for (float value : values) {
      snprintf(number, sizeof number, "%s%.6g", text.empty() ? "" : ",", static_cast<double>(value));
      text += number;
    }
    return text;
  }
  std::vector<std::string>* m_log;
};

class CRecordingScriptScene : public CNoScriptScene {
 public:
  explicit CRecordingScriptScene(std::vector<std::string>* log) : m_log(log) {}
  // The name must not be null, as it is appended without a test.
  void SetScriptCameraName(const char* name) override { m_log->push_back(std::string("camera name ") + name); }

 private:
  std::vector<std::string>* m_log;
};

// Sample names are handed back as the samples themselves.
class CRecordingScriptSound : public CNoScriptSound {
 public:
  explicit CRecordingScriptSound(std::vector<std::string>* log) : m_log(log) {}
  CSoundSample* GetSoundSample(const char* name) override {
    m_log->push_back(std::string("get sample ") + (name ? name : "(null)"));
    // The handle is the name's own address, not a copy, so the string has to live as long as the
    // handle is used. A null name gives a null sample.
    return name ? reinterpret_cast<CSoundSample*>(const_cast<char*>(name)) : nullptr;
  }
  void ReleaseSoundSample(CSoundSample* sample) override { m_log->push_back("release " + Name(sample)); }
  void PlayInterfaceSound(CSoundSample* sample) override { m_log->push_back("play " + Name(sample)); }
  void PlaySoundAtCategoryVolume(CSoundSample* sample, int category) override {
    m_log->push_back("play " + Name(sample) + " category " + std::to_string(category));
  }
  void PlayMusicTrack(const char* name, int a, int b, int c) override {
    // The three numbers are run together, so 1, 0, 2 is written as "102".
    m_log->push_back(std::string("music ") + name + " " + std::to_string(a) + std::to_string(b) + std::to_string(c));
  }

 private:
  // Turns a handle back into its name. Only handles from GetSoundSample, or null, may come here,
  // since the bytes are read as a C string.
  static std::string Name(CSoundSample* sample) {
    return sample ? reinterpret_cast<const char*>(sample) : "(null)";
  }
  std::vector<std::string>* m_log;
};

class CRecordingScriptGui : public CNoScriptGui {
 public:
  explicit CRecordingScriptGui(std::vector<std::string>* log) : m_log(log) {}
  void MessageBoxGui(const char16_t* text, uint32_t type, int raise) override {
    std::string narrow;
    // A null text is treated as empty, which leaves two spaces between "message" and "type". Units
    // are cut to their low byte, so only ASCII comes through unchanged.
    for (const char16_t* c = text; c && *c; ++c) narrow += static_cast<char>(*c);
    m_log->push_back("message " + narrow + " type " + std::to_string(type) + (raise ? " raised" : ""));
  }

 private:
  std::vector<std::string>* m_log;
};

}  // namespace vt_test
