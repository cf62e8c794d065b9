// Threads of the engine: start, join, a priority hint, and the maths mode every thread runs in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace pal {

// Scheduling priority, in the engine's steps.
enum class ThreadPriority {
  kIdle,
  kLowest,
  kBelowNormal,
  kNormal,
  kAboveNormal,
  kHighest,
  kTimeCritical,
};

struct ThreadState;

class Thread {
 public:
  Thread() = default;
  ~Thread();  // joins a thread still running, unless called on that thread itself
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts `body` on a new thread in the maths mode of SetThreadMathMode, with a stack of
  // `stackBytes` (0: the system's default). False when a thread of this object is still
  // unjoined or the system cannot create one.
  bool Start(std::function<void()> body, size_t stackBytes = 0);
  // Waits until the thread has ended. Does nothing when none was started, when it was joined
  // already, or when called on the thread itself.
  void Join();
  bool IsStarted() const { return state_ != nullptr; }  // started and not yet joined
  bool HasEnded() const;
  bool IsCurrent() const;  // true on the thread itself
  uint32_t Id() const;     // the system's thread id; 0 when not started

  // The priority hint of the thread (kNormal at start). The system is asked for the matching
  // scheduling weight; a request it refuses (raising needs privileges) keeps only the hint.
  void SetPriority(ThreadPriority priority);
  ThreadPriority Priority() const;

 private:
  std::shared_ptr<ThreadState> state_;
};

// The same for the calling thread, whether or not pal::Thread started it.
void SetCurrentThreadPriority(ThreadPriority priority);
ThreadPriority CurrentThreadPriority();
uint32_t CurrentThreadId();

// SSE rounding to nearest, and x87 at 53-bit precision rounding to nearest, as the game's
// maths and compiled scripts expect. Every pal::Thread runs it at start; the program calls it
// on the main thread.
void SetThreadMathMode();

}  // namespace pal
