// The frame loop's pacing on simulated time: frame sleeps, bursts of catching up within the
// catch-up window, resynchronisation after a start, a pause or a rate change, and lock-step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "core/console.h"
#include "tests/app/frame_fakes.h"

namespace {

using vt_test::CFrameRecorder;
using vt_test::CSimulatedTime;

// A frame loop on simulated time whose simulation runs on the test's own thread. The world
// draws a frame whenever a frame period has passed since the last one started, runs each
// scripted action once its time has come, and ends the run by setting the stop event. Times
// are in ticks, 1000 per millisecond.
class SimulatedRun {
 public:
  static constexpr uint64_t kMs = 1000;

  SimulatedRun() : services(recorder.Services()), loop(services, time) {
    recorder.onInterfaceStep = [this] { frames.push_back(time.now); };
    recorder.onGameStep = [this] {
      steps.push_back(time.now);
      if (stepCostMs) time.Spend(stepCostMs(static_cast<int>(steps.size())));
    };
  }

  void At(uint64_t ms, std::function<void()> action) {
    actions.push_back({ms * kMs, std::move(action), false});
  }

  void Run(uint64_t untilMs) {
    time.world = [this, untilMs] { Act(untilMs * kMs); };
    loop.StopEvent().Reset();  // running, as StartStopSimulation leaves it, but on this thread
    loop.SimulationThreadProc();
  }

  int StepsIn(uint64_t fromMs, uint64_t toMs) const {
    int n = 0;
    for (uint64_t s : steps) n += s >= fromMs * kMs && s < toMs * kMs;
    return n;
  }

  // The longest time between two frame starts, less `hitchMs` in the gap where the step
  // that began at `hitch` ran.
  uint64_t LongestFrameGap(uint64_t hitch, uint64_t hitchMs) const {
    uint64_t longest = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
      uint64_t gap = frames[i] - frames[i - 1];
      if (hitch >= frames[i - 1] && hitch < frames[i]) gap -= hitchMs * kMs;
      longest = std::max(longest, gap);
    }
    return longest;
  }

  // The calls made in each frame, in order.
  std::vector<std::string> FrameCalls() {
    std::vector<std::string> calls;
    std::string log = recorder.Log();
    for (size_t open = log.find('['); open != std::string::npos; open = log.find('[', open + 1))
      calls.push_back(log.substr(open + 1, log.find(']', open) - open - 1));
    return calls;
  }
  // The calls made outside frames: the steps'.
  std::string StepCalls() {
    std::string log = recorder.Log(), kept;
    bool inFrame = false;
    for (char c : log) {
      if (c == '[' || c == ']') {
        inFrame = c == '[';
      } else if (!inFrame) {
        kept += c;
      }
    }
    return kept;
  }

  CFrameRecorder recorder;
  CSimulatedTime time;
  CFrameServices services;
  CFrameLoop loop;
  std::function<uint64_t(int step)> stepCostMs;  // by step number from 1
  std::vector<uint64_t> frames;                  // frame starts
  std::vector<uint64_t> steps;                   // step starts

 private:
  struct Action {
    uint64_t at;
    std::function<void()> run;
    bool done;
  };

  void Act(uint64_t until) {
    for (Action& a : actions) {
      if (!a.done && time.now >= a.at) {
        a.done = true;
        a.run();
      }
    }
    if (time.now >= until) {
      loop.StopEvent().Set();
      return;
    }
    if (frames.empty() || time.now >= frames.back() + loop.GetFramePeriod()) {
      recorder.Note('[');
      loop.DrawFrame();
      recorder.Note(']');
    }
  }

  std::vector<Action> actions;
};

TEST(FrameTiming, AFallenBehindSimulationCatchesUpInBurstsThatEndWithinTheWindow) {
  SimulatedRun run;
  run.loop.SetFrameRates(30, 5);
  // Steps cost 5 ms, but the tenth takes 2 s: the simulation falls 2 s behind.
  run.stepCostMs = [](int step) -> uint64_t { return step == 10 ? 2000 : 5; };
  run.Run(6000);

  ASSERT_GE(run.steps.size(), 10u);
  uint64_t hitch = run.steps[9];
  // Each burst ends once 200 ms have passed since its frame started: at most one 5 ms step
  // (and a slice of the world's time) later, the next frame starts.
  EXPECT_LE(run.LongestFrameGap(hitch, 2000), 206 * SimulatedRun::kMs);
  // Bursts made up the 2 s: steps ran back to back while catching up...
  EXPECT_GE(run.StepsIn(hitch / SimulatedRun::kMs + 2000, hitch / SimulatedRun::kMs + 2200), 30);
  // ...and no due step was skipped: after 6 s of 30 steps a second, about 180 steps.
  EXPECT_NEAR(static_cast<double>(run.steps.size()), 181.0, 2.0);
}

// Something that happens during the run, and the steps per second after it.
struct Resync {
  const char* name;
  uint64_t startMs;    // the simulated clock when the simulation starts
  uint64_t hitchAtMs;  // the first step started after this takes 2 s; 0 for none
  std::vector<std::pair<uint64_t, std::function<void(CFrameLoop&)>>> actions;  // at their ms
  uint64_t checkFromMs;
  int stepsPerSecondAfter;
};

void PrintTo(const Resync& c, std::ostream* os) { *os << c.name; }

class FrameTimingResync : public testing::TestWithParam<Resync> {};

TEST_P(FrameTimingResync, NoBurstOfMissedStepsFollows) {
  const Resync& c = GetParam();
  SimulatedRun run;
  run.time.now = c.startMs * SimulatedRun::kMs;
  bool hitched = false;
  run.stepCostMs = [&](int) -> uint64_t {
    if (c.hitchAtMs == 0 || hitched || run.time.now < c.hitchAtMs * SimulatedRun::kMs) return 1;
    hitched = true;
    return 2000;
  };
  for (const auto& [at, action] : c.actions) run.At(at, [&run, &action] { action(run.loop); });
  run.Run(c.checkFromMs + 1000);

  // At most a 200 ms window's worth of steps at the rate (a burst would run some 40).
  int window = run.StepsIn(c.checkFromMs, c.checkFromMs + 200);
  EXPECT_GE(window, 1);
  EXPECT_LE(window, 200 * c.stepsPerSecondAfter / 1000 + 1);
}

void Pause(CFrameLoop& loop) { loop.PauseSimulation(1); }
void Resume(CFrameLoop& loop) { loop.PauseSimulation(0); }
void FiftyStepsPerSecond(CFrameLoop& loop) { loop.SetStepsPerSecond(50); }
void ThirtyStepsPerSecond(CFrameLoop& loop) { loop.SetStepsPerSecond(30); }

// The actions at 2500 ms come just as the step that began after 500 ms ends, 2 s behind.
INSTANTIATE_TEST_SUITE_P(
    After, FrameTimingResync,
    testing::Values(Resync{"AStartLongAfterTheClockBegan", 5000, 0, {}, 5000, 30},
                    Resync{"APauseAndResume", 0, 0, {{1000, Pause}, {3000, Resume}}, 3000, 30},
                    Resync{"ARateChangeWhileBehind", 0, 500, {{2500, FiftyStepsPerSecond}}, 2500, 50},
                    Resync{
                        "TheSameRateSetAgainWhileBehind", 0, 500, {{2500, ThirtyStepsPerSecond}}, 2500, 30}),
    [](const testing::TestParamInfo<Resync>& info) { return std::string(info.param.name); });

TEST(FrameTiming, WhilePausedNoStepRunsAndFramesUpdateTheSounds) {
  SimulatedRun run;
  run.At(1000, [&] { run.loop.PauseSimulation(1); });
  run.At(3000, [&] { run.loop.PauseSimulation(0); });
  run.Run(4000);

  EXPECT_EQ(run.StepsIn(1001, 3000), 0);
  EXPECT_GE(run.StepsIn(3000, 3100), 1);  // resumed from now
  // While the simulation runs, its steps update the sounds and frames leave them alone.
  std::vector<std::string> calls = run.FrameCalls();
  ASSERT_EQ(calls.size(), run.frames.size());
  int paused = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    bool inPause = run.frames[i] >= 1000 * SimulatedRun::kMs && run.frames[i] < 3000 * SimulatedRun::kMs;
    paused += inPause;
    EXPECT_EQ(calls[i], inPause ? "ICDU" : "ICD") << "frame at " << run.frames[i];
  }
  EXPECT_GE(paused, 35);  // 2 s at the default 20 frames a second
}

TEST(FrameTiming, EachStepAdvancesTheConsoleFirstThenSoundsCamerasAndTheGame) {
  CreateConsole();
  SimulatedRun run;
  std::vector<uint32_t> consoleSteps;
  run.stepCostMs = [&](int) -> uint64_t {
    consoleSteps.push_back(GetConsole()->GetCurrentStep());
    return 1;
  };
  run.Run(300);
  DestroyConsole();

  ASSERT_GE(consoleSteps.size(), 5u);
  for (size_t i = 0; i < consoleSteps.size(); ++i) EXPECT_EQ(consoleSteps[i], i + 1);
  std::string steps = run.StepCalls();
  ASSERT_EQ(steps.size(), 3 * consoleSteps.size());
  for (size_t at = 0; at < steps.size(); at += 3) EXPECT_EQ(steps.substr(at, 3), "UuG") << at;
}

TEST(FrameTiming, LockStepRunsOneStepPerFrameUntilTheRatesAreSetAgain) {
  SimulatedRun run;
  run.loop.SetFrameRates(30, 5);
  run.loop.SetLockStep(1);
  // Far behind twice: at step 5, in lock-step, and at step 60, after the rates are set again.
  run.stepCostMs = [](int step) -> uint64_t { return step == 5 || step == 60 ? 2000 : 1; };
  bool switched = false;
  run.recorder.onInterfaceStep = [&] {
    run.frames.push_back(run.time.now);
    if (!switched && run.steps.size() >= 40) {
      switched = true;
      run.loop.SetFrameRates(30, 5);
      run.recorder.Note('|');
    }
  };
  run.Run(8000);

  std::string order = run.recorder.Only("IG|");
  size_t at = order.find('|');
  ASSERT_NE(at, std::string::npos);
  std::string lockStep = order.substr(0, at), after = order.substr(at);
  EXPECT_EQ(lockStep.find("GG"), std::string::npos) << lockStep;
  EXPECT_NE(after.find("GGG"), std::string::npos);  // catching up in bursts again
}

// Frame rate, clock rate, the frame's cost, and the sleep that should follow.
struct FrameSleep {
  int maximumFrameRate;  // 0 keeps the default period of 50 ms
  uint32_t ticksPerMs;
  uint64_t costMs;
  uint32_t sleepMs;
};

class FrameTimingSleep : public testing::TestWithParam<FrameSleep> {};

TEST_P(FrameTimingSleep, AFrameSleepsOutItsPeriodButTheFirstDoesNot) {
  const FrameSleep& c = GetParam();
  CFrameRecorder recorder;
  CFrameServices services = recorder.Services();
  CSimulatedTime time(c.ticksPerMs);
  CFrameLoop loop(services, time);
  if (c.maximumFrameRate) loop.SetFrameRates(c.maximumFrameRate, 5);
  recorder.onInterfaceStep = [&] { time.Spend(c.costMs); };

  loop.DrawFrame();
  loop.SleepOutFrame();
  EXPECT_TRUE(time.sleeps.empty());
  EXPECT_EQ(loop.FirstFrameDrawn(), 1);
  loop.DrawFrame();
  loop.SleepOutFrame();
  EXPECT_EQ(time.sleeps, std::vector<uint32_t>{c.sleepMs});
  EXPECT_EQ(loop.GetFrameNumber(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Periods, FrameTimingSleep,
                         testing::Values(FrameSleep{0, 1000, 10, 40}, FrameSleep{0, 1000, 50, 0},
                                         FrameSleep{0, 1000, 70, 0}, FrameSleep{30, 1000, 10, 23},
                                         // A 5 GHz clock: ticks per ms times 1000 passes 32 bits.
                                         FrameSleep{30, 5'000'000, 10, 23},
                                         FrameSleep{0, 5'000'000, 20, 30}));

TEST(FrameTiming, LockStepFramesDoNotWaitForAStoppedOrPausedSimulation) {
  CFrameRecorder recorder;
  CFrameServices services = recorder.Services();
  CSimulatedTime time;
  CFrameLoop loop(services, time);
  // A frame that waits for a step spins on Sleep(0) for ever; after many, stop it.
  int yields = 0;
  bool hung = false;
  time.world = [&] {
    if (++yields > 100000) {
      hung = true;
      loop.StopEvent().Set();
    }
  };
  loop.SetLockStep(1);
  for (int frame = 0; frame < 3; ++frame) {
    loop.DrawFrame();
    loop.SleepOutFrame();  // stopped
  }
  loop.StopEvent().Reset();
  loop.PauseSimulation(1);
  for (int frame = 0; frame < 3; ++frame) {
    loop.DrawFrame();
    loop.SleepOutFrame();  // running but paused
  }
  EXPECT_FALSE(hung);
  EXPECT_EQ(loop.GetFrameNumber(), 6u);
  loop.StopEvent().Set();
}

TEST(FrameTiming, RatesGivePeriodsAndLockStepLastsUntilTheRatesAreSet) {
  CFrameRecorder recorder;
  CFrameServices services = recorder.Services();
  CSimulatedTime time(2000);
  CFrameLoop loop(services, time);
  // The defaults before any rate is set.
  EXPECT_EQ(loop.GetFramePeriod(), 50u * 2000);
  EXPECT_EQ(loop.GetCatchUpWindow(), 200u * 2000);
  EXPECT_EQ(loop.GetStepPeriod(), 33u * 2000);
  EXPECT_EQ(loop.GetStepsPerSecond(), 30);

  loop.SetFrameRates(60, 4);
  EXPECT_EQ(loop.GetFramePeriod(), 2000u * 1000 / 60);
  EXPECT_EQ(loop.GetCatchUpWindow(), 250u * 2000);
  loop.SetLockStep(1);
  EXPECT_EQ(loop.GetCatchUpWindow(), 0u);
  loop.SetLockStep(0);
  EXPECT_EQ(loop.GetCatchUpWindow(), 250u * 2000);
  loop.SetLockStep(1);
  loop.SetFrameRates(60, 5);
  EXPECT_EQ(loop.GetCatchUpWindow(), 200u * 2000);

  loop.SetStepsPerSecond(50);
  EXPECT_EQ(loop.GetStepsPerSecond(), 50);
  EXPECT_EQ(loop.GetStepPeriod(), 20u * 2000);
  // A rate of 0 is stored but times as 1 a second rather than dividing by zero.
  loop.SetStepsPerSecond(0);
  loop.SetFrameRates(0, 0);
  EXPECT_EQ(loop.GetStepsPerSecond(), 0);
  EXPECT_EQ(loop.GetStepPeriod(), 1000u * 2000);
  EXPECT_EQ(loop.GetFramePeriod(), 1000u * 2000);
}

TEST(FrameTiming, PausingReportsWhetherItChangedSomething) {
  CFrameRecorder recorder;
  CFrameServices services = recorder.Services();
  CSimulatedTime time;
  CFrameLoop loop(services, time);
  struct Call {
    int flag;
    int result;
    int pausedAfter;
  };
  const Call calls[] = {{0, 0, 0}, {1, 1, 1}, {1, 0, 1}, {0, 1, 0}, {0, 0, 0}};
  for (const Call& c : calls) {
    EXPECT_EQ(loop.PauseSimulation(c.flag), c.result) << c.flag;
    EXPECT_EQ(loop.IsSimulationPaused(), c.pausedAfter);
  }
  EXPECT_EQ(loop.IsSimulationRunning(), 0);  // pausing works without a thread
}

}  // namespace

// The program's loop behind the frame values the folders below the program read.
TEST(FrameTiming, FrameStateFollowsTheProgramsLoop) {
  InstallFrameStateSources();
  CFrameLoop& loop = GetFrameLoop();
  const uint32_t before = FrameCounter();
  EXPECT_EQ(before, loop.GetFrameNumber());
  loop.DrawFrame();
  EXPECT_EQ(FrameCounter(), before + 1);

  EXPECT_EQ(PauseSimulation(1), 1);
  EXPECT_EQ(IsSimulationPaused(), 1);
  EXPECT_EQ(PauseSimulation(0), 1);
  EXPECT_EQ(IsSimulationPaused(), 0);

  SetFrameRates(60, 4);
  EXPECT_EQ(loop.GetMaximumFrameRate(), 60);
  EXPECT_EQ(loop.GetCatchUpRate(), 4);
  SetFrameRates(30, 5);
  FrameStateSources = {};
}
