// The frame loop: frames drawn on the main thread, fixed simulation steps on a thread of their
// own, and the frame semaphore and the stop and run events that keep the two apart.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "app/frame_services.h"
#include "app/frame_timer.h"
#include "core/frame_state.h"
#include "platform/sync.h"
#include "platform/thread.h"

class CFrameLoop {
 public:
  // Units giving way and script events recurse deeply on the simulation thread.
  static constexpr size_t kSimulationStackBytes = 16u << 20;

  // The timing defaults: frame period 50 ms, catch-up window 200 ms, step period 33 ms; the
  // simulation is stopped and not paused.
  CFrameLoop(CFrameServices& services, CFrameTimer& timer);
  ~CFrameLoop();  // stops the simulation
  CFrameLoop(const CFrameLoop&) = delete;
  CFrameLoop& operator=(const CFrameLoop&) = delete;

  // Pumps messages and draws frames until the quit; returns when the simulation has stopped.
  void MainLoop();
  // The simulation thread's body; returns 0 once the stop event is set.
  uint32_t SimulationThreadProc();

  // 1 when it changed something, else 0. Stopping waits until the thread has ended, except on
  // the simulation thread itself; a thread that cannot be made leaves the simulation stopped.
  int StartStopSimulation(int flag);
  int PauseSimulation(int flag);
  int IsSimulationPaused() const;
  void SetStepsPerSecond(int stepsPerSecond);
  // Also ends lock-step.
  void SetFrameRates(int maximumFrameRate, int catchUpRate);
  // Lock-step: frames and steps alternate one to one (a catch-up window of 0).
  void SetLockStep(int flag);
  // Lock-step without waiting for the clock: frames and steps alternate as fast as they are
  // made, so a scripted run makes the same steps between the same frames every time. 0 goes
  // back to the rates last set.
  void SetUnpacedLockStep(int flag);

  // One frame (the loop's body without the message pump): under the frame semaphore the
  // interface step, cameras, drawing, and the world sounds while the simulation rests.
  void DrawFrame();
  // The rest of the frame period (not after the very first frame), then in lock-step the
  // wait for the next step while the simulation can make one.
  void SleepOutFrame();

  // True on the thread that holds the frame semaphore through this loop.
  bool HoldsFrameSemaphore() const;
  // 1 while the simulation thread runs (the stop event is clear).
  int IsSimulationRunning() const { return m_stop.IsSet() ? 0 : 1; }
  // True from the thread's start until a stop has joined it.
  bool HasSimulationThread() const { return m_thread.IsStarted(); }

  uint32_t GetFrameNumber() const { return m_frameNumber; }
  int FirstFrameDrawn() const { return m_firstFrameDrawn; }
  int GetStepsPerSecond() const { return m_stepsPerSecond; }
  int GetMaximumFrameRate() const { return m_maximumFrameRate; }
  int GetCatchUpRate() const { return m_catchUpRate; }
  uint64_t GetFramePeriod() const { return m_framePeriod; }
  uint64_t GetCatchUpWindow() const { return m_catchUpWindow; }
  uint64_t GetStepPeriod() const { return m_stepPeriod; }

  pal::Event& StopEvent() { return m_stop; }
  pal::Event& RunEvent() { return m_run; }
  // The stack of threads started from now on.
  void SetSimulationStackBytes(size_t bytes) { m_stackBytes = bytes; }

 private:
  uint64_t PeriodOf(int rate);
  int64_t LagMilliseconds(uint64_t now);
  bool LockStep() const { return m_catchUpWindow == 0; }
  bool SimulationCanStep() const { return !m_stop.IsSet() && m_run.IsSet(); }
  enum { kNoSide = -1, kFrameSide = 0, kStepSide = 1 };
  // The step side's wait ends early, without the semaphore, when the stop event is set.
  bool TakeFrameSemaphore(int side);
  void ReleaseFrameSemaphore(int side);
  bool WaitForRunOrStop();
  bool TakeFrameOrStop();
  void RunStep();
  bool AnotherStepDue();
  void RunStepPass();
  void RestAfterPass();
  void StopAndJoin();

  CFrameServices& m_services;
  CFrameTimer& m_timer;
  pal::Semaphore m_frame{1, 1};
  pal::Event m_stop{true};  // signalled: the simulation thread is not running
  pal::Event m_run{true};   // signalled: the simulation is not paused
  pal::Thread m_thread;
  size_t m_stackBytes = kSimulationStackBytes;
  std::atomic<uint32_t> m_holder{0};                // thread id of the frame semaphore's holder, 0 for none
  std::atomic<bool> m_waiting[2] = {false, false};  // by side: waiting for the semaphore
  std::atomic<int> m_reservedFor{kNoSide};          // the side a release handed the semaphore to

  std::atomic<int> m_maximumFrameRate{30};
  std::atomic<int> m_catchUpRate{5};
  std::atomic<int> m_stepsPerSecond{30};
  std::atomic<uint64_t> m_framePeriod{0};
  std::atomic<uint64_t> m_catchUpWindow{0};
  std::atomic<uint64_t> m_stepPeriod{0};

  std::atomic<uint64_t> m_frameStart{0};
  std::atomic<uint64_t> m_simulationClock{0};  // when the next step is due
  std::atomic<bool> m_resync{false};           // the next pass first moves the clock to now
  std::atomic<uint32_t> m_frameNumber{0};
  std::atomic<int> m_firstFrameDrawn{0};
  uint64_t m_notedSimulationClock = 0;  // main thread: at the end of the last frame
  uint64_t m_notedFrameStart = 0;       // simulation thread: at the end of the last pass
};

// The program's frame loop on the program's timer and frame services, made on first use.
CFrameLoop& GetFrameLoop();

// The program's frame loop by the names its callers use.
void MainLoop();
int StartStopSimulation(int flag);
int PauseSimulation(int flag);
void SetStepsPerSecond(int stepsPerSecond);
void SetLockStep(int flag);
// "Game.LockStep 1|0" on the console: SetUnpacedLockStep of the program's loop (a test tool).
int RegisterLockStepConsoleEntry();
// Frames drawn since start; the GUI and drawing code time themselves by it.
uint32_t GetFrameNumber();
// 1 once the first frame has been drawn.
int FirstFrameDrawn();
// Points the frame values of core/frame_state.h (IsSimulationPaused, SetFrameRates,
// FrameCounter) at the program's frame loop.
void InstallFrameStateSources();
