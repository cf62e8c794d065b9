// Threads over POSIX threads, with their priority hints kept per thread.
#include "platform/thread.h"

#include <limits.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/crash_handler.h"

namespace pal {

struct ThreadState {
  pthread_t handle{};
  bool joinable = false;
  std::function<void()> body;
  std::atomic<uint32_t> tid{0};
  std::atomic<int> priority{static_cast<int>(ThreadPriority::kNormal)};
  std::atomic<bool> ended{false};
};

namespace {

// The state of the calling thread; the main thread and foreign threads get one on first use.
thread_local std::shared_ptr<ThreadState> t_current;

ThreadState& Current() {
  if (!t_current) {
    t_current = std::make_shared<ThreadState>();
    t_current->tid = static_cast<uint32_t>(syscall(SYS_gettid));
  }
  return *t_current;
}

int NiceOf(ThreadPriority p) {
  switch (p) {
    case ThreadPriority::kIdle: return 19;
    case ThreadPriority::kLowest: return 10;
    case ThreadPriority::kBelowNormal: return 5;
    case ThreadPriority::kNormal: return 0;
    case ThreadPriority::kAboveNormal: return -5;
    case ThreadPriority::kHighest: return -10;
    case ThreadPriority::kTimeCritical: return -20;
  }
  return 0;
}

void ApplyPriority(ThreadState& s, ThreadPriority p) {
  s.priority = static_cast<int>(p);
  // On Linux the nice value of a thread id is that thread's alone.
  if (s.tid != 0) setpriority(PRIO_PROCESS, s.tid, NiceOf(p));
}

// The start routine owns one reference to the state until the body has run.
void* RunThread(void* argument) {
  std::shared_ptr<ThreadState> state(std::move(*static_cast<std::shared_ptr<ThreadState>*>(argument)));
  delete static_cast<std::shared_ptr<ThreadState>*>(argument);
  t_current = state;
  state->tid = static_cast<uint32_t>(syscall(SYS_gettid));
  // A priority set before the thread ran reaches the system now.
  ThreadPriority p = static_cast<ThreadPriority>(state->priority.load());
  if (p != ThreadPriority::kNormal) ApplyPriority(*state, p);
  SetThreadMathMode();
  // A stack overflow on this thread can then still be reported.
  CrashHandler::PrepareThread();
  std::function<void()> body = std::move(state->body);
  body();
  state->ended = true;
  return nullptr;
}

}  // namespace

void SetThreadMathMode() {
  _MM_SET_ROUNDING_MODE(_MM_ROUND_NEAREST);
  // x87 control word: all exceptions masked, 53-bit precision, round to nearest.
  uint16_t cw = 0x027F;
  asm volatile("fldcw %0" : : "m"(cw));
}

Thread::~Thread() {
  if (state_ && IsCurrent()) {
    pthread_detach(state_->handle);
    return;
  }
  Join();
}

bool Thread::Start(std::function<void()> body, size_t stackBytes) {
  if (state_) return false;
  auto state = std::make_shared<ThreadState>();
  state->body = std::move(body);
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  bool ok = stackBytes == 0 ||
            pthread_attr_setstacksize(&attributes, std::max<size_t>(stackBytes, PTHREAD_STACK_MIN)) == 0;
  auto* argument = new std::shared_ptr<ThreadState>(state);
  ok = ok && pthread_create(&state->handle, &attributes, RunThread, argument) == 0;
  pthread_attr_destroy(&attributes);
  if (!ok) {
    delete argument;
    return false;
  }
  state->joinable = true;
  state_ = std::move(state);
  return true;
}

void Thread::Join() {
  if (!state_ || IsCurrent()) return;
  if (state_->joinable) pthread_join(state_->handle, nullptr);
  state_.reset();
}

bool Thread::HasEnded() const { return !state_ || state_->ended; }

bool Thread::IsCurrent() const { return state_ && state_.get() == t_current.get(); }

uint32_t Thread::Id() const {
  if (!state_) return 0;
  // The id is known once the thread runs; wait for that short moment.
  while (state_->tid == 0) std::this_thread::yield();
  return state_->tid;
}

void Thread::SetPriority(ThreadPriority priority) {
  if (state_) ApplyPriority(*state_, priority);
}

ThreadPriority Thread::Priority() const {
  return state_ ? static_cast<ThreadPriority>(state_->priority.load()) : ThreadPriority::kNormal;
}

void SetCurrentThreadPriority(ThreadPriority priority) { ApplyPriority(Current(), priority); }

ThreadPriority CurrentThreadPriority() { return static_cast<ThreadPriority>(Current().priority.load()); }

uint32_t CurrentThreadId() { return Current().tid; }

}  // namespace pal
