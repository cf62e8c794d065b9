// The frame loop for a second on the real clock with a game step of a given cost: the steps per
// second achieved against the target, and the longest time between two frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "app/frame_loop.h"
#include "platform/messages.h"

namespace {

using Clock = std::chrono::steady_clock;

// One object fills all four service slots of the loop. InterfaceStep counts frames, keeps the
// widest gap and ends the run; GameStep uses up the configured cost and counts itself. The other
// overrides are empty, so they add next to nothing to the measured time.
class CCostlyGame : public CGameFlowFrame, public CGraphicsFrame, public CSceneFrame, public CSoundFrame {
 public:
  void InterfaceStep(int) override {
    Clock::time_point now = Clock::now();
    // The first frame has no predecessor: lastFrame is still the clock's epoch then, and the gap
    // would come out huge.
    if (frames > 0) longestGap = std::max(longestGap, now - lastFrame);
    lastFrame = now;
    ++frames;
    // Only a frame can end the run, so it lasts until the first frame at or after runFor. The
    // rates therefore divide by measured seconds, not by one.
    if (now - start >= runFor) pal::PostQuit(0);
  }
  void GameStep(int) override {
    Clock::time_point end = Clock::now() + stepCost;
    // Spins instead of sleeping, because a sleep may overrun by more than the cost under test. A
    // cost of 0 leaves at once.
    while (Clock::now() < end) {
    }
    ++steps;
  }
  void OnDeviceChange() override {}
  void StepCameras() override {}
  void UpdateCameras() override {}
  void ActivateDisplay() override {}
  void DeactivateDisplay() override {}
  void DrawWorld(int) override {}
  void UpdateWorldSounds(int) override {}
  void AcquireInput(int) override {}

  Clock::duration stepCost{};
  Clock::duration runFor = std::chrono::seconds(1);
  Clock::time_point start = Clock::now();
  Clock::time_point lastFrame;
  Clock::duration longestGap{};
  int frames = 0;
  std::atomic<int> steps{0};
};

// Arguments: the game step's cost in microseconds, the target steps per second.
void BM_FrameLoop(benchmark::State& state) {
  const int target = static_cast<int>(state.range(1));
  double achieved = 0, longestGapMs = 0, framesPerSecond = 0;
  for (auto _ : state) {
    CCostlyGame game;
    game.stepCost = std::chrono::microseconds(state.range(0));
    CFrameServices services = {&game, &game, &game, &game};
    CFrameLoop loop(services, SystemFrameTimer());
    loop.SetFrameRates(30, 5);
    loop.SetStepsPerSecond(target);
    // Restarts the clock that InterfaceStep checks, so that building and configuring the loop do
    // not count towards the second.
    game.start = Clock::now();
    loop.StartStopSimulation(1);
    loop.MainLoop();
    double seconds = std::chrono::duration<double>(Clock::now() - game.start).count();
    achieved = game.steps / seconds;
    framesPerSecond = game.frames / seconds;
    longestGapMs = std::chrono::duration<double, std::milli>(game.longestGap).count();
  }
  state.counters["target_steps_per_s"] = target;
  state.counters["achieved_steps_per_s"] = achieved;
  state.counters["frames_per_s"] = framesPerSecond;
  state.counters["longest_frame_gap_ms"] = longestGapMs;
}
// At 30 steps per second a step has 33.3 ms: 30000 microseconds still fits, 40000 does not. At 50
// it has 20 ms, which 15000 fits.
BENCHMARK(BM_FrameLoop)
    ->ArgsProduct({{0, 5000, 20000, 30000, 40000}, {30}})
    ->Args({0, 50})
    ->Args({15000, 50})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
