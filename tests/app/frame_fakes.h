// Fakes for the frame loop's tests: recording frame services, and simulated time in which
// sleeps and waits move the clock on while a scripted world acts.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/frame_services.h"
#include "app/frame_timer.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace vt_test {

// Records every call as one letter: I interface step, C step cameras, D draw world, U update
// world sounds, u update cameras, G game step, A / a acquire / give up input, + / - activate /
// deactivate the display, V device change. It counts calls that overlapped another or ran
// without the frame semaphore of `loop` (when set).
class CFrameRecorder : public CGameFlowFrame, public CGraphicsFrame, public CSceneFrame, public CSoundFrame {
 public:
  void InterfaceStep(int) override { Call('I', onInterfaceStep); }
  void GameStep(int) override { Call('G', onGameStep); }
  void OnDeviceChange() override { Note('V'); }
  void StepCameras() override { Call('C', nullptr); }
  void UpdateCameras() override { Call('u', nullptr); }
  void ActivateDisplay() override { Note('+'); }
  void DeactivateDisplay() override { Note('-'); }
  void DrawWorld(int) override { Call('D', nullptr); }
  void UpdateWorldSounds(int) override { Call('U', nullptr); }
  void AcquireInput(int acquire) override { Note(acquire ? 'A' : 'a'); }

  CFrameServices Services() { return {this, this, this, this}; }
  // Adds a letter of the test's own.
  void Note(char c) {
    std::lock_guard<std::mutex> lock(mutex);
    log += c;
  }
  std::string Log() {
    std::lock_guard<std::mutex> lock(mutex);
    return log;
  }
  // Letters of `which` only, in their order.
  std::string Only(const std::string& which) {
    std::string all = Log(), kept;
    for (char c : all) {
      if (which.find(c) != std::string::npos) kept += c;
    }
    return kept;
  }
  int Count(char c) {
    std::string all = Log();
    return static_cast<int>(std::count(all.begin(), all.end(), c));
  }

  std::function<void()> onInterfaceStep;
  std::function<void()> onGameStep;
  CFrameLoop* loop = nullptr;
  int busyYields = 0;  // Sleep(0)s inside each frame and step call, to widen overlaps
  std::atomic<int> overlaps{0};
  std::atomic<int> unheld{0};
  std::atomic<uint32_t> gameStepThread{0};
  std::atomic<uint32_t> interfaceStepThread{0};

 private:
  void Call(char c, const std::function<void()>& then) {
    if (inside.fetch_add(1) != 0) ++overlaps;
    if (loop && !loop->HoldsFrameSemaphore()) ++unheld;
    if (c == 'G') gameStepThread = pal::CurrentThreadId();
    if (c == 'I') interfaceStepThread = pal::CurrentThreadId();
    Note(c);
    for (int i = 0; i < busyYields; ++i) pal::Sleep(0);
    inside.fetch_sub(1);
    if (then) then();
  }

  std::mutex mutex;
  std::string log;
  std::atomic<int> inside{0};
};

// One thread's simulated time. Sleeping and waiting never block: time passes in slices of at
// most a millisecond, and after each slice the world (when set) acts, once at a time.
class CSimulatedTime : public CFrameTimer {
 public:
  explicit CSimulatedTime(uint32_t ticksPerMillisecond = 1000) : rate(ticksPerMillisecond) {}

  uint64_t Now() override { return now; }
  uint32_t TicksPerMillisecond() override { return rate; }
  void Sleep(uint32_t ms) override {
    sleeps.push_back(ms);
    Pass(ms == 0 ? rate / 100 : uint64_t{ms} * rate);
  }
  int WaitAny(std::initializer_list<pal::Waitable*> items, uint32_t ms) override {
    uint64_t end = ms == pal::kInfinite ? UINT64_MAX : now + uint64_t{ms} * rate;
    for (;;) {
      int won = pal::WaitAny(items, 0);
      if (won != pal::kWaitTimeout) return won;
      if (now >= end) return pal::kWaitTimeout;
      Pass(std::min<uint64_t>(rate, end - now));
    }
  }

  // Work that takes time, during which the world does nothing.
  void Spend(uint64_t ms) { now += ms * rate; }
  uint64_t Ms() const { return now / rate; }

  uint64_t now = 0;
  uint32_t rate;
  std::vector<uint32_t> sleeps;
  std::function<void()> world;

 private:
  void Pass(uint64_t ticks) {
    while (ticks > 0) {
      uint64_t slice = std::min<uint64_t>(ticks, rate);
      now += slice;
      ticks -= slice;
      if (world && !acting) {
        acting = true;
        world();
        acting = false;
      }
    }
  }
  bool acting = false;
};

}  // namespace vt_test
