// Synchronisation: counting semaphores, manual-reset events, waiting for the first of several, sleeping.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

namespace pal {

// Time-outs in milliseconds; kInfinite waits without limit.
constexpr uint32_t kInfinite = 0xFFFFFFFF;
// WaitAny's result when the time-out passed first.
constexpr int kWaitTimeout = -1;

// Something a thread can wait for. Waiting on it consumes it when it is the one that ends the
// wait (a semaphore count); state is only changed under one lock shared by all of them, so a
// wait on several sees them at one instant.
class Waitable {
 public:
  Waitable() = default;
  Waitable(const Waitable&) = delete;
  Waitable& operator=(const Waitable&) = delete;
  virtual ~Waitable() = default;

  // True when signalled; a semaphore is decremented, an event is left as it is.
  bool Wait(uint32_t timeoutMs = kInfinite);

 protected:
  friend int WaitAny(std::span<Waitable* const> items, uint32_t timeoutMs);
  // Both run under the shared lock.
  virtual bool IsSignalledLocked() const = 0;
  virtual void ConsumeLocked() = 0;
};

class Semaphore : public Waitable {
 public:
  // The count starts at `initial` and never exceeds `maximum` (at least 1).
  Semaphore(int32_t initial, int32_t maximum);

  // Adds `count` (at least 1). Refused, changing nothing, when the count would pass the
  // maximum. `previous` receives the count before the call.
  bool Release(int32_t count = 1, int32_t* previous = nullptr);
  int32_t Count() const;

 protected:
  bool IsSignalledLocked() const override { return count_ > 0; }
  void ConsumeLocked() override { --count_; }

 private:
  int32_t count_;
  int32_t maximum_;
};

// A manual-reset event: it stays signalled until Reset, and waiting never clears it.
class Event : public Waitable {
 public:
  explicit Event(bool signalled);
  void Set();
  void Reset();
  bool IsSet() const;

 protected:
  bool IsSignalledLocked() const override { return signalled_; }
  void ConsumeLocked() override {}

 private:
  bool signalled_;
};

// Waits until one of `items` is signalled and returns its index, or kWaitTimeout. When several
// are signalled the earliest in the list wins, and only the winner is consumed. A time-out of
// 0 only looks.
int WaitAny(std::span<Waitable* const> items, uint32_t timeoutMs = kInfinite);
inline int WaitAny(std::initializer_list<Waitable*> items, uint32_t timeoutMs = kInfinite) {
  return WaitAny(std::span<Waitable* const>(items.begin(), items.size()), timeoutMs);
}

// Sleeps whole milliseconds; 0 gives the rest of the time slice to other threads.
void Sleep(uint32_t ms);

}  // namespace pal
