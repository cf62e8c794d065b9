// The demo campaign played in process as the headless game plays it: frames of one interface
// step and one game step over the program's start-up rows, the demo models' facts and silent
// sounds, nothing traced. The campaign begins again whenever it is over, until 10,000 game steps
// have run. Only the frames are timed; the counters give the steps per second, the time per step
// and how many of the steps had a mission world in slot 0.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "scriptapi/campaign_host.h"
#include "tests/game/campaign_run.h"
#include "tools/sourcetext/tool_file_system.h"
#include "world/game_flow_state.h"

namespace {

constexpr int kSteps = 10000;
constexpr int32_t kLastMission = 1;
// Frames one campaign may take: both missions end by their time limits well inside this.
constexpr int kMostFramesPerCampaign = 20000;

struct CStepCount {
  int steps = 0;
  int missionSteps = 0;
  int campaigns = 0;
  double seconds = 0;
};

// One campaign from its beginning until its last mission's world is gone (or the steps are
// counted out). False when the campaign cannot begin.
bool PlayCampaign(CStepCount* count) {
  vt_test::CCampaignRun run(nullptr);
  if (!run.Ready() || !run.Begin("Demo", 1)) return false;
  ++count->campaigns;
  bool lastMissionSeen = false;
  for (int frame = 0; frame < kMostFramesPerCampaign && count->steps < kSteps; ++frame) {
    const uint32_t tick = GameTick;
    const auto start = std::chrono::steady_clock::now();
    run.Frame();
    count->seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool inMission = WorldSlots.slots[0] != nullptr;
    if (GameTick != tick) {
      ++count->steps;
      count->missionSteps += inMission ? 1 : 0;
    }
    lastMissionSeen = lastMissionSeen || (inMission && GetCurrentMission() == kLastMission);
    if (lastMissionSeen && !inMission) break;
  }
  return true;
}

void BM_DemoCampaign(benchmark::State& state) {
  CToolFileSystem files("bench_campaign");
  for (const char* archive : {"LevelsDemo.wd", "Terrains.wd", "Parameters.wd", "Language.wd", "ScriptsDemo.wd"})
    files.Mount(std::string(DEMO_DATA) + "/WDFiles/" + archive);
  for (auto _ : state) {
    CStepCount count;
    while (count.steps < kSteps) {
      const int before = count.steps;
      if (!PlayCampaign(&count) || count.steps == before) {
        state.SkipWithError("the demo campaign cannot be played");
        return;
      }
    }
    state.SetIterationTime(count.seconds);
    state.counters["steps"] = count.steps;
    state.counters["mission_steps"] = count.missionSteps;
    state.counters["campaigns"] = count.campaigns;
    state.counters["steps_per_second"] = count.steps / count.seconds;
    state.counters["ms_per_step"] = 1000.0 * count.seconds / count.steps;
  }
}

BENCHMARK(BM_DemoCampaign)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
