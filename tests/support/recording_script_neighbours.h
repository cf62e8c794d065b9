// Recording forms of the script interface's neighbours: each call they get is one line of the
// log, in call order; answers are set by the test.
#pragma once

#include <string>
#include <vector>

#include "core/file_system.h"
#include "script/script_instance.h"
#include "scriptapi/script_neighbour_stand_ins.h"

namespace vt_test {

class CRecordingScriptGameFlow : public CNoScriptGameFlow {
 public:
  explicit CRecordingScriptGameFlow(std::vector<std::string>* log) : m_log(log) {}

  void ClearBriefingFlags() override { Log("briefing flags cleared"); }
  void HideWorldViews(int hide) override { Log("hide views " + std::to_string(hide)); }
  int IsInfoPanelHidden() override { return infoPanelHidden; }
  void InitInterface(int width, int height, const char* name, int) override {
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
    if (onLoad) onLoad(slot);
    return CNoScriptGameFlow::LoadMissionIntoWorld(location, instance, loadFlags, slot, mode);
  }
  void RemoveWorlds(CWorld* world, int value) override {
    Log("remove worlds " + std::to_string(value));
    if (onRemove) onRemove(world);
  }
  void MakeStartAutosave() override { Log("autosave"); }

  int infoPanelHidden = 0;
  void (*onLoad)(int slot) = nullptr;
  void (*onRemove)(CWorld* world) = nullptr;

 private:
  void Log(const std::string& line) { m_log->push_back(line); }
  std::vector<std::string>* m_log;
};

class CRecordingScriptArcade : public CNoScriptArcade {
 public:
  explicit CRecordingScriptArcade(std::vector<std::string>* log) : m_log(log) {}
  void SetCurrentCameraValue() override { m_log->push_back("camera value"); }
  void PlaceArcadeCamera(int flag) override { m_log->push_back("arcade camera " + std::to_string(flag)); }

 private:
  std::vector<std::string>* m_log;
};

}  // namespace vt_test
