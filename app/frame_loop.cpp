// The frame loop and the simulation thread.
#include "app/frame_loop.h"

#include "core/console.h"
#include "platform/messages.h"

CFrameLoop::CFrameLoop(CFrameServices& services, CFrameTimer& timer) : m_services(services), m_timer(timer) {
  uint64_t rate = m_timer.TicksPerMillisecond();
  m_framePeriod = rate * 50;
  m_catchUpWindow = rate * 200;
  m_stepPeriod = rate * 33;
}

CFrameLoop::~CFrameLoop() { StartStopSimulation(0); }

uint64_t CFrameLoop::PeriodOf(int rate) {
  // Periods are 64-bit: a fast clock times 1000 no longer fits 32 bits. A rate below 1 would
  // divide by zero and counts as 1.
  return static_cast<uint64_t>(m_timer.TicksPerMillisecond()) * 1000 /
         static_cast<uint64_t>(rate < 1 ? 1 : rate);
}

int64_t CFrameLoop::LagMilliseconds(uint64_t now) {
  return static_cast<int64_t>(m_simulationClock - now) / static_cast<int64_t>(m_timer.TicksPerMillisecond());
}

// The platform's semaphore lets whichever thread asks first take a released count, not the one
// already waiting, so a late simulation would keep the frames out for seconds. A release
// therefore reserves the semaphore for the other side when that side waits.
bool CFrameLoop::TakeFrameSemaphore(int side) {
  const int other = 1 - side;
  m_waiting[side] = true;
  while (m_reservedFor == other) m_timer.Sleep(0);
  bool taken = side == kFrameSide ? m_timer.WaitAny({&m_frame}, pal::kInfinite) == 0
                                  : m_timer.WaitAny({&m_frame, &m_stop}, pal::kInfinite) == 0;
  m_waiting[side] = false;
  int mine = side;
  m_reservedFor.compare_exchange_strong(mine, kNoSide);
  if (taken) m_holder = pal::CurrentThreadId();
  return taken;
}

void CFrameLoop::ReleaseFrameSemaphore(int side) {
  const int other = 1 - side;
  m_holder = 0;
  m_reservedFor = m_waiting[other] ? other : kNoSide;
  m_frame.Release();
}

bool CFrameLoop::HoldsFrameSemaphore() const { return m_holder == pal::CurrentThreadId(); }

void CFrameLoop::MainLoop() {
  while (pal::PumpMessages()) {
    DrawFrame();
    SleepOutFrame();
  }
  StopAndJoin();
}

void CFrameLoop::DrawFrame() {
  TakeFrameSemaphore(kFrameSide);
  m_frameStart = m_timer.Now();
  m_services.gameFlow->InterfaceStep(0);
  m_services.graphics->StepCameras();
  m_services.scene->DrawWorld(0);
  // While the simulation runs, its steps update the sounds.
  if (!SimulationCanStep()) m_services.sound->UpdateWorldSounds(0);
  ++m_frameNumber;
  m_notedSimulationClock = m_simulationClock;
  ReleaseFrameSemaphore(kFrameSide);
}

void CFrameLoop::SleepOutFrame() {
  if (!m_firstFrameDrawn) {
    m_firstFrameDrawn = 1;
    return;
  }
  uint64_t now = m_timer.Now();
  int64_t remaining = static_cast<int64_t>(m_frameStart + m_framePeriod - now) /
                      static_cast<int64_t>(m_timer.TicksPerMillisecond());
  m_timer.Sleep(remaining > 0 ? static_cast<uint32_t>(remaining) : 0);
  // Waiting for a step that a stopped or paused simulation never makes would hang the frame.
  while (LockStep() && m_simulationClock == m_notedSimulationClock && SimulationCanStep()) m_timer.Sleep(0);
}

int CFrameLoop::StartStopSimulation(int flag) {
  if (flag) {
    if (!m_stop.IsSet()) return 0;
    // A thread that stopped itself has ended, or is about to; it cannot be waited for on itself.
    if (m_thread.IsCurrent()) return 0;
    m_thread.Join();
    m_stop.Reset();
    if (!m_thread.Start([this] { SimulationThreadProc(); }, m_stackBytes)) {
      m_stop.Set();
      return 0;
    }
    return 1;
  }
  if (m_stop.IsSet()) return 0;
  StopAndJoin();
  return 1;
}

void CFrameLoop::StopAndJoin() {
  m_stop.Set();
  m_thread.Join();  // not on the thread itself
}

int CFrameLoop::PauseSimulation(int flag) {
  if (flag) {
    if (!m_run.IsSet()) return 0;
    m_run.Reset();
  } else {
    if (m_run.IsSet()) return 0;
    m_run.Set();
  }
  m_resync = true;
  return 1;
}

int CFrameLoop::IsSimulationPaused() const { return m_run.IsSet() ? 0 : 1; }

void CFrameLoop::SetStepsPerSecond(int stepsPerSecond) {
  m_stepsPerSecond = stepsPerSecond;
  m_stepPeriod = PeriodOf(stepsPerSecond);
  m_resync = true;
}

void CFrameLoop::SetFrameRates(int maximumFrameRate, int catchUpRate) {
  m_maximumFrameRate = maximumFrameRate;
  m_catchUpRate = catchUpRate;
  m_framePeriod = PeriodOf(maximumFrameRate);
  m_catchUpWindow = PeriodOf(catchUpRate);
}

void CFrameLoop::SetLockStep(int flag) { m_catchUpWindow = flag ? 0 : PeriodOf(m_catchUpRate); }

void CFrameLoop::SetUnpacedLockStep(int flag) {
  if (!flag) {
    SetFrameRates(m_maximumFrameRate, m_catchUpRate);
    SetStepsPerSecond(m_stepsPerSecond);
    return;
  }
  m_framePeriod = 0;
  // Each step still moves the clock on, which is how a frame in lock-step sees that one came.
  m_stepPeriod = 1;
  m_catchUpWindow = 0;
  m_resync = true;
}

uint32_t CFrameLoop::SimulationThreadProc() {
  // Nothing to initialise per thread here: the platform has no COM.
  m_simulationClock = m_timer.Now();
  m_stepPeriod = PeriodOf(m_stepsPerSecond);
  m_resync = true;
  if (!WaitForRunOrStop()) return 0;
  while (TakeFrameOrStop()) {
    RunStepPass();
    if (m_stop.IsSet()) break;
    RestAfterPass();
    if (!WaitForRunOrStop()) break;
  }
  return 0;
}

bool CFrameLoop::WaitForRunOrStop() {
  // The run event comes first, so it wins when both are set.
  return m_timer.WaitAny({&m_run, &m_stop}, pal::kInfinite) == 0;
}

bool CFrameLoop::TakeFrameOrStop() {
  if (!TakeFrameSemaphore(kStepSide)) return false;
  if (m_stop.IsSet()) {
    ReleaseFrameSemaphore(kStepSide);
    return false;
  }
  return true;
}

void CFrameLoop::RunStep() {
  if (CConsole* console = GetConsole()) console->Advance(-1);
  m_services.sound->UpdateWorldSounds(0);
  m_services.graphics->UpdateCameras();
  m_services.gameFlow->GameStep(0);
}

bool CFrameLoop::AnotherStepDue() {
  uint64_t now = m_timer.Now();
  // A burst ends once the catch-up window has passed since the frame started, so frames keep
  // coming while the simulation catches up.
  return LagMilliseconds(now) < 0 && now <= m_frameStart + m_catchUpWindow && !LockStep() &&
         SimulationCanStep();
}

void CFrameLoop::RunStepPass() {
  if (m_resync.exchange(false)) m_simulationClock = m_timer.Now();
  do {
    RunStep();
    m_simulationClock += m_stepPeriod;
  } while (AnotherStepDue());
  m_notedFrameStart = m_frameStart;
  ReleaseFrameSemaphore(kStepSide);
}

void CFrameLoop::RestAfterPass() {
  int64_t lag = LagMilliseconds(m_timer.Now());
  if (lag > 0 && !m_resync) {
    m_timer.WaitAny({&m_stop}, static_cast<uint32_t>(lag));
  } else if (m_run.IsSet()) {
    m_timer.Sleep(0);
  }
  // The main thread draws until it stops the simulation, so only a stop ends this wait early.
  while (LockStep() && m_frameStart == m_notedFrameStart && !m_stop.IsSet()) m_timer.Sleep(0);
}

CFrameLoop& GetFrameLoop() {
  static CFrameLoop loop(GetFrameServices(), SystemFrameTimer());
  return loop;
}

void MainLoop() { GetFrameLoop().MainLoop(); }
int StartStopSimulation(int flag) { return GetFrameLoop().StartStopSimulation(flag); }
int PauseSimulation(int flag) { return GetFrameLoop().PauseSimulation(flag); }
void SetStepsPerSecond(int stepsPerSecond) { GetFrameLoop().SetStepsPerSecond(stepsPerSecond); }
void SetLockStep(int flag) { GetFrameLoop().SetLockStep(flag); }

int RegisterLockStepConsoleEntry() {
  CConsoleEntry entry;
  return RegisterConsoleEntry(
      entry.InitCommandInt("Game.LockStep", [](int32_t flag) { GetFrameLoop().SetUnpacedLockStep(flag); }));
}
uint32_t GetFrameNumber() { return GetFrameLoop().GetFrameNumber(); }
int FirstFrameDrawn() { return GetFrameLoop().FirstFrameDrawn(); }

void InstallFrameStateSources() {
  FrameStateSources.frameCounter = GetFrameNumber;
  FrameStateSources.isSimulationPaused = [] { return GetFrameLoop().IsSimulationPaused(); };
  FrameStateSources.setFrameRates = [](int frameRate, int secondRate) {
    GetFrameLoop().SetFrameRates(frameRate, secondRate);
  };
}
