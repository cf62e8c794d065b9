// Threads: start and join, the maths mode each thread starts in, ids and priority hints.
#include "platform/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <xmmintrin.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// volatile matters because the asm has no inputs: without it the compiler could merge two reads
// into one and miss a change made in between.
uint16_t X87ControlWord() {
  uint16_t cw = 0;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

// Changes the calling thread's x87 unit only, so a caller that alters it has to put the saved word
// back.
void SetX87ControlWord(uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw)); }

TEST(Thread, RunsTheBodyAndJoins) {
  std::atomic<int> runs{0};
  pal::Thread t;
  EXPECT_FALSE(t.IsStarted());
  ASSERT_TRUE(t.Start([&] { ++runs; }));
  EXPECT_TRUE(t.IsStarted());
  t.Join();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(t.IsStarted());
  t.Join();                               // joining twice is harmless
  ASSERT_TRUE(t.Start([&] { ++runs; }));  // the object can start again after a join
  t.Join();
  EXPECT_EQ(runs, 2);
}

TEST(Thread, RefusesASecondStartWhileUnjoined) {
  std::atomic<bool> release{false};
  pal::Thread t;
  // The body spins until release is set, so the thread is surely still running when the second
  // Start and HasEnded are checked. The flag must be set before Join, or Join would never return.
  ASSERT_TRUE(t.Start([&] {
    while (!release) {
    }
  }));
  EXPECT_FALSE(t.Start([] {}));
  EXPECT_FALSE(t.HasEnded());
  release = true;
  t.Join();
}

TEST(Thread, GetsTheStackItAsksFor) {
  // 16 MiB. The thread measures its own stack; if the query fails, size stays 0 and the check
  // below fails.
  constexpr size_t kStack = 16u << 20;
  size_t size = 0;
  pal::Thread t;
  ASSERT_TRUE(t.Start(
      [&] {
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
      },
      kStack));
  t.Join();
  EXPECT_GE(size, kStack);
}

TEST(Thread, AStackTheSystemCannotGiveRefusesTheStart) {
  std::atomic<int> runs{0};
  pal::Thread t;
  // 4 GiB less 1 MiB. The final count of 1 also shows that the refused body never ran.
  EXPECT_FALSE(t.Start([&] { ++runs; }, 0xFFF00000u));
  EXPECT_FALSE(t.IsStarted());
  ASSERT_TRUE(t.Start([&] { ++runs; }));  // nothing was left behind
  t.Join();
  EXPECT_EQ(runs, 1);
}

TEST(Thread, DestructorJoins) {
  std::atomic<bool> done{false};
  {
    // The inner scope runs the destructor before done is read. The 20 ms sleep would leave done
    // false if the destructor did not wait.
    pal::Thread t;
    ASSERT_TRUE(t.Start([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      done = true;
    }));
  }
  EXPECT_TRUE(done);
}

TEST(Thread, StartsWithRoundToNearestWhateverTheStarterUses) {
  // A new pthread inherits its creator's floating-point modes, so the starter is set to truncate
  // in both units to show that Start replaces them.
  unsigned savedMxcsr = _mm_getcsr();
  uint16_t savedCw = X87ControlWord();
  _MM_SET_ROUNDING_MODE(_MM_ROUND_TOWARD_ZERO);
  SetX87ControlWord(0x0F7F);  // 64-bit precision, truncating

  unsigned mxcsr = 0;
  uint16_t cw = 0;
  float third = 0;
  // volatile forces the division to happen in the thread; a constant folded by the compiler would
  // not depend on the rounding mode.
  volatile float one = 1, three = 3;
  pal::Thread t;
  ASSERT_TRUE(t.Start([&] {
    mxcsr = _mm_getcsr();
    cw = X87ControlWord();
    third = one / three;
  }));
  t.Join();
  // Restored before the checks, since 1.0f / 3.0f and later tests run on this thread.
  _mm_setcsr(savedMxcsr);
  SetX87ControlWord(savedCw);

  EXPECT_EQ(mxcsr & _MM_ROUND_MASK, static_cast<unsigned>(_MM_ROUND_NEAREST));
  // The mask keeps precision (bits 8-9) and rounding (bits 10-11). An inherited 0x0F7F would give
  // 0x0F00 here.
  EXPECT_EQ(cw & 0x0F00, 0x0200);  // 53-bit precision, round to nearest
  EXPECT_EQ(third, 1.0f / 3.0f);   // 1/3 rounds up in float; truncation would differ
}

TEST(Thread, IdsTellThreadsApart) {
  uint32_t inside = 0;
  bool current = false;
  pal::Thread t;
  ASSERT_TRUE(t.Start([&] {
    inside = pal::CurrentThreadId();
    current = t.IsCurrent();
  }));
  uint32_t id = t.Id();
  // inside and current are plain variables, so they are read only after the join.
  t.Join();
  EXPECT_NE(id, 0u);
  EXPECT_EQ(inside, id);
  EXPECT_TRUE(current);
  EXPECT_NE(pal::CurrentThreadId(), id);
  EXPECT_FALSE(t.IsCurrent());
}

TEST(Thread, PriorityHintReadsBackAndLoweringReachesTheSystem) {
  std::atomic<bool> release{false};
  pal::ThreadPriority seen = pal::ThreadPriority::kNormal;
  int niceInside = 0;
  pal::Thread t;
  ASSERT_TRUE(t.Start([&] {
    while (!release) {
    }
    seen = pal::CurrentThreadPriority();
    // On Linux the nice value belongs to each thread and a thread id is accepted here. A larger
    // value means a lower priority.
    niceInside = getpriority(PRIO_PROCESS, pal::CurrentThreadId());
  }));
  EXPECT_EQ(t.Priority(), pal::ThreadPriority::kNormal);
  t.SetPriority(pal::ThreadPriority::kBelowNormal);
  EXPECT_EQ(t.Priority(), pal::ThreadPriority::kBelowNormal);
  release = true;
  t.Join();
  EXPECT_EQ(seen, pal::ThreadPriority::kBelowNormal);
  EXPECT_GT(niceInside, getpriority(PRIO_PROCESS, 0));  // only that thread was lowered
}

TEST(Thread, CurrentThreadPriorityRoundTrips) {
  pal::Thread t;
  // kIdle is expected in none of the checks, so a body that failed to run could not pass.
  pal::ThreadPriority before = pal::ThreadPriority::kIdle, raised = pal::ThreadPriority::kIdle,
                      after = pal::ThreadPriority::kIdle;
  ASSERT_TRUE(t.Start([&] {
    before = pal::CurrentThreadPriority();
    pal::SetCurrentThreadPriority(pal::ThreadPriority::kTimeCritical);
    raised = pal::CurrentThreadPriority();
    pal::SetCurrentThreadPriority(before);
    after = pal::CurrentThreadPriority();
  }));
  t.Join();
  EXPECT_EQ(before, pal::ThreadPriority::kNormal);
  EXPECT_EQ(raised, pal::ThreadPriority::kTimeCritical);
  EXPECT_EQ(after, pal::ThreadPriority::kNormal);
}

}  // namespace
