// A campaign played in process: the game data set up by the program's start-up rows over the
// file system the test mounted, the demo models' facts and silent sound banks in place of the
// graphics and sound layers, the trace's neighbours for the sound, scene and GUI, and frames of
// one interface step and one game step each, single-threaded under a frame semaphore.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/sync.h"
#include "tests/game/campaign_trace.h"

class CDemoModels;

namespace vt_test {

class CSilentSounds;

class CCampaignRun {
 public:
  // Sets the game data up from nothing (counters, generators and budgets at their start values)
  // and starts the trace; with no trace the neighbours stay the least ones and nothing is traced.
  explicit CCampaignRun(CCampaignTrace* trace);
  // Stops the trace and takes everything down in the reverse order, as the program's exit does.
  ~CCampaignRun();
  CCampaignRun(const CCampaignRun&) = delete;
  CCampaignRun& operator=(const CCampaignRun&) = delete;

  // Whether the parameter files were read.
  bool Ready() const { return m_ready; }
  // "Game.BeginCampaign <name> <param>".
  bool Begin(const char* campaign, int32_t param);
  // Under the frame semaphore: the interface step, then a game step while the simulation runs
  // and is not paused; then the trace's look.
  void Frame();
  // Frames until `done` holds after one (true), or `most` frames have run (false).
  bool RunUntil(const std::function<bool()>& done, int most);
  // "Game.LoadGame <n>" between frames; the trace then looks afresh.
  bool Load(int number);

  bool Running() const { return m_running; }
  bool Paused() const { return m_paused; }

 private:
  static int StartStop(int flag);
  static int Pause(int flag);

  CCampaignTrace* m_trace;
  std::unique_ptr<CDemoModels> m_models;
  std::unique_ptr<CSilentSounds> m_sounds;
  std::unique_ptr<CTracingScriptGameFlow> m_flow;
  std::unique_ptr<CTracingScriptSound> m_sound;
  std::unique_ptr<CTracingScriptScene> m_scene;
  std::unique_ptr<CTracingScriptGui> m_gui;
  pal::Semaphore m_frame{1, 1};
  bool m_ready = false;
  bool m_running = false;
  bool m_paused = false;
};

}  // namespace vt_test
