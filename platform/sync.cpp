// Semaphores, events and WaitAny over one mutex and condition variable.
#include "platform/sync.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pal {
namespace {

// One lock for every waitable object, so WaitAny checks its list in order at one instant.
// Never destroyed: threads may still wait while the program ends.
struct Hub {
  std::mutex mutex;
  std::condition_variable changed;
};

Hub& TheHub() {
  static Hub* hub = new Hub;
  return *hub;
}

}  // namespace

bool Waitable::Wait(uint32_t timeoutMs) { return WaitAny({this}, timeoutMs) == 0; }

int WaitAny(std::span<Waitable* const> items, uint32_t timeoutMs) {
  // The first signalled item, consumed; kWaitTimeout when none is signalled.
  auto takeFirst = [items]() -> int {
    int index = 0;
    for (Waitable* w : items) {
      if (w->IsSignalledLocked()) {
        w->ConsumeLocked();
        return index;
      }
      ++index;
    }
    return kWaitTimeout;
  };
  Hub& hub = TheHub();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock<std::mutex> lock(hub.mutex);
  for (;;) {
    int won = takeFirst();
    if (won != kWaitTimeout) return won;
    if (timeoutMs == kInfinite) {
      hub.changed.wait(lock);
    } else if (hub.changed.wait_until(lock, deadline) == std::cv_status::timeout) {
      return takeFirst();  // a signal may have come with the time-out
    }
  }
}

Semaphore::Semaphore(int32_t initial, int32_t maximum)
    : count_(initial < 0 ? 0 : initial), maximum_(maximum < 1 ? 1 : maximum) {
  if (count_ > maximum_) count_ = maximum_;
}

bool Semaphore::Release(int32_t count, int32_t* previous) {
  Hub& hub = TheHub();
  {
    std::lock_guard<std::mutex> lock(hub.mutex);
    if (previous) *previous = count_;
    if (count < 1 || count > maximum_ - count_) return false;
    count_ += count;
  }
  hub.changed.notify_all();
  return true;
}

int32_t Semaphore::Count() const {
  std::lock_guard<std::mutex> lock(TheHub().mutex);
  return count_;
}

Event::Event(bool signalled) : signalled_(signalled) {}

void Event::Set() {
  Hub& hub = TheHub();
  {
    std::lock_guard<std::mutex> lock(hub.mutex);
    signalled_ = true;
  }
  hub.changed.notify_all();
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(TheHub().mutex);
  signalled_ = false;
}

bool Event::IsSet() const {
  std::lock_guard<std::mutex> lock(TheHub().mutex);
  return signalled_;
}

void Sleep(uint32_t ms) {
  if (ms == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

}  // namespace pal
