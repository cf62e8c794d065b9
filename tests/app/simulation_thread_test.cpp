// The frame loop with a real simulation thread: starting and stopping, the quit, lock-step,
// and frames and steps kept apart by the frame semaphore.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "app/frame_loop.h"
#include "core/clock.h"
#include "platform/messages.h"
#include "tests/app/frame_fakes.h"

namespace {

using vt_test::CFrameRecorder;

// A loop on the program's clock, fast: 200 frames and 200 steps a second.
class SimulationThread : public testing::Test {
 protected:
  SimulationThread() : services(recorder.Services()), loop(services, SystemFrameTimer()) {
    recorder.loop = &loop;
    loop.SetFrameRates(200, 5);
    loop.SetStepsPerSecond(200);
  }
  // Quits from the first frame after `steps` steps, through `quit`.
  void QuitAfter(int steps, std::function<void()> quit) {
    recorder.onInterfaceStep = [this, steps, quit, done = false]() mutable {
      if (!done && recorder.Count('G') >= steps) {
        done = true;
        quit();
      }
    };
  }
  void WaitForSteps(int steps) {
    while (recorder.Count('G') < steps) pal::Sleep(1);
  }

  CFrameRecorder recorder;
  CFrameServices services;
  CFrameLoop loop;
};

TEST_F(SimulationThread, StartAndStopReportWhetherTheyChangedSomething) {
  EXPECT_EQ(loop.StartStopSimulation(0), 0);
  EXPECT_EQ(loop.StartStopSimulation(1), 1);
  EXPECT_EQ(loop.IsSimulationRunning(), 1);
  EXPECT_EQ(loop.StartStopSimulation(1), 0);
  WaitForSteps(3);
  EXPECT_EQ(loop.StartStopSimulation(0), 1);
  EXPECT_EQ(loop.IsSimulationRunning(), 0);
  EXPECT_FALSE(loop.HasSimulationThread());  // stopping waited for the thread's end
  int steps = recorder.Count('G');
  EXPECT_EQ(loop.StartStopSimulation(0), 0);
  EXPECT_EQ(recorder.Count('G'), steps);
  EXPECT_NE(recorder.gameStepThread, pal::CurrentThreadId());
}

TEST_F(SimulationThread, AThreadThatCannotBeMadeLeavesTheSimulationStopped) {
  loop.SetSimulationStackBytes(0xFFF00000u);  // no 32-bit process has room for it
  EXPECT_EQ(loop.StartStopSimulation(1), 0);
  EXPECT_EQ(loop.IsSimulationRunning(), 0);
  EXPECT_TRUE(loop.StopEvent().IsSet());
  loop.SetSimulationStackBytes(CFrameLoop::kSimulationStackBytes);
  EXPECT_EQ(loop.StartStopSimulation(1), 1);
  WaitForSteps(1);
  EXPECT_EQ(loop.StartStopSimulation(0), 1);
}

TEST_F(SimulationThread, AStopFromAStepEndsTheThreadWhichTheNextStartWaitsFor) {
  int stopped = -1;
  recorder.onGameStep = [&] {
    if (recorder.Count('G') == 3) stopped = loop.StartStopSimulation(0);
  };
  ASSERT_EQ(loop.StartStopSimulation(1), 1);
  while (loop.IsSimulationRunning()) pal::Sleep(1);
  EXPECT_EQ(stopped, 1);
  recorder.onGameStep = nullptr;
  EXPECT_EQ(loop.StartStopSimulation(1), 1);
  WaitForSteps(5);
  EXPECT_EQ(loop.StartStopSimulation(0), 1);
  EXPECT_FALSE(loop.HasSimulationThread());
}

struct Quit {
  const char* name;
  void (*ask)();
};

void PrintTo(const Quit& q, std::ostream* os) { *os << q.name; }

class SimulationThreadQuit : public SimulationThread, public testing::WithParamInterface<Quit> {};

TEST_P(SimulationThreadQuit, TheLoopEndsAfterTheThreadHasEnded) {
  ASSERT_TRUE(pal::InstallQuitSignals());
  QuitAfter(5, GetParam().ask);
  ASSERT_EQ(loop.StartStopSimulation(1), 1);
  loop.MainLoop();
  pal::RestoreQuitSignals();

  EXPECT_EQ(loop.IsSimulationRunning(), 0);
  EXPECT_FALSE(loop.HasSimulationThread());
  EXPECT_GE(recorder.Count('G'), 5);
  EXPECT_EQ(recorder.interfaceStepThread, pal::CurrentThreadId());
  EXPECT_FALSE(pal::QuitPending());
}

INSTANTIATE_TEST_SUITE_P(By, SimulationThreadQuit,
                         testing::Values(Quit{"PostedQuit", [] { pal::PostQuit(0); }},
                                         Quit{"Sigterm", [] { std::raise(SIGTERM); }},
                                         Quit{"Sigint", [] { std::raise(SIGINT); }}),
                         [](const testing::TestParamInfo<Quit>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(SimulationThread, FramesAndStepsNeverOverlap) {
  recorder.busyYields = 20;
  QuitAfter(100, [] { pal::PostQuit(0); });
  ASSERT_EQ(loop.StartStopSimulation(1), 1);
  loop.MainLoop();

  EXPECT_GE(recorder.Count('G'), 100);
  EXPECT_GE(recorder.Count('I'), 2);
  EXPECT_EQ(recorder.overlaps, 0);
  EXPECT_EQ(recorder.unheld, 0);  // every call ran holding the frame semaphore
  EXPECT_FALSE(loop.HoldsFrameSemaphore());
}

TEST_F(SimulationThread, ASimulationThatCannotKeepUpStillLetsFramesIn) {
  // Steps of 2 ms at 1000 a second: always behind, so every pass is a burst that ends 20 ms
  // after its frame started, and a frame should follow each.
  loop.SetFrameRates(1000, 50);
  loop.SetStepsPerSecond(1000);
  recorder.onGameStep = [] {
    uint64_t end = ReadClock() + 2 * uint64_t{ClockRate()};
    while (ReadClock() < end) {
    }
  };
  int frames = 0;
  recorder.onInterfaceStep = [&] {
    ++frames;
    if (recorder.Count('G') >= 150) pal::PostQuit(0);
  };
  ASSERT_EQ(loop.StartStopSimulation(1), 1);
  loop.MainLoop();
  EXPECT_GE(frames, 5);  // some 30 bursts' worth
}

TEST_F(SimulationThread, InLockStepFramesAndStepsAlternate) {
  loop.SetLockStep(1);
  QuitAfter(30, [] { pal::PostQuit(0); });
  ASSERT_EQ(loop.StartStopSimulation(1), 1);
  loop.MainLoop();

  // The first frame never waits, so the second may follow it with or without a step between;
  // from the first step after the second frame on they alternate.
  std::string order = recorder.Only("IG");
  size_t secondFrame = order.find('I', order.find('I') + 1);
  ASSERT_NE(secondFrame, std::string::npos) << order;
  order = order.substr(order.find('G', secondFrame));
  EXPECT_EQ(order.find("GG"), std::string::npos) << order;
  EXPECT_EQ(order.find("II"), std::string::npos) << order;
  EXPECT_GE(order.size(), 58u) << order;
}

TEST_F(SimulationThread, StartingFromAFrameAndPausingDoNotStopTheLoop) {
  // The game flow starts the simulation from a frame, and pauses and resumes it there.
  int frame = 0;
  recorder.onInterfaceStep = [&] {
    ++frame;
    if (frame == 1) loop.StartStopSimulation(1);
    if (frame == 10) loop.PauseSimulation(1);
    if (frame == 20) loop.PauseSimulation(0);
    if (frame > 20 && recorder.Count('G') >= 10) pal::PostQuit(0);
  };
  loop.MainLoop();
  EXPECT_FALSE(loop.HasSimulationThread());
  EXPECT_EQ(loop.IsSimulationPaused(), 0);
}

}  // namespace
