// Semaphores, manual-reset events and WaitAny: order, consumption, time-outs and threads.
#include "platform/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"

namespace {

int64_t ElapsedMs(int64_t since) {
  return (pal::Clock::Counter() - since) * 1000 / pal::Clock::kCounterFrequency;
}

// One item of a wait list: a semaphore with a count (maximum 8) or an event, set or not.
struct Item {
  char kind;  // 's' semaphore, 'e' event
  int value;  // count, or 1 for a set event
};

struct WaitCase {
  std::vector<Item> items;
  int winner;
  std::vector<int> after;  // each item's value after the wait
};

class WaitAnyOrder : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitAnyOrder, EarliestSignalledWinsAndOnlyItIsConsumed) {
  const WaitCase& c = GetParam();
  std::vector<std::unique_ptr<pal::Semaphore>> sems;
  std::vector<std::unique_ptr<pal::Event>> events;
  std::vector<pal::Waitable*> list;
  for (const Item& it : c.items) {
    if (it.kind == 's') {
      sems.push_back(std::make_unique<pal::Semaphore>(it.value, 8));
      list.push_back(sems.back().get());
    } else {
      events.push_back(std::make_unique<pal::Event>(it.value != 0));
      list.push_back(events.back().get());
    }
  }
  EXPECT_EQ(pal::WaitAny(list, 0), c.winner);
  size_t s = 0, e = 0;
  for (size_t i = 0; i < c.items.size(); ++i) {
    int value = c.items[i].kind == 's' ? sems[s++]->Count() : (events[e++]->IsSet() ? 1 : 0);
    EXPECT_EQ(value, c.after[i]) << "item " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitAnyOrder,
    ::testing::Values(WaitCase{{{'s', 1}, {'e', 1}}, 0, {0, 1}},  // semaphore first: it is taken
                      WaitCase{{{'e', 1}, {'s', 1}}, 0, {1, 1}},  // the event wins; the count stays
                      WaitCase{{{'s', 0}, {'e', 1}}, 1, {0, 1}},  // an event is never consumed
                      WaitCase{{{'s', 1}, {'s', 1}}, 0, {0, 1}},  // only the winner is decremented
                      WaitCase{{{'s', 0}, {'s', 3}, {'s', 2}}, 1, {0, 2, 2}},  // skips the empty one
                      WaitCase{{{'e', 0}, {'s', 0}}, pal::kWaitTimeout, {0, 0}},
                      WaitCase{{{'e', 0}, {'e', 0}, {'e', 1}}, 2, {0, 0, 1}}));

TEST(WaitAny, ManualResetEventWinsEveryTime) {
  // The simulation's run and stop events: both set, the run event wins again and again.
  pal::Event run(true), stop(true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pal::WaitAny({&run, &stop}, 0), 0);
  run.Reset();
  EXPECT_EQ(pal::WaitAny({&run, &stop}, 0), 1);
}

TEST(WaitAny, TimesOutAfterItsTimeAndNotBefore) {
  pal::Semaphore sem(0, 1);
  pal::Event ev(false);
  int64_t t0 = pal::Clock::Counter();
  EXPECT_EQ(pal::WaitAny({&sem, &ev}, 0), pal::kWaitTimeout);
  t0 = pal::Clock::Counter();
  EXPECT_EQ(pal::WaitAny({&sem, &ev}, 40), pal::kWaitTimeout);
  EXPECT_GE(ElapsedMs(t0), 39);
  EXPECT_FALSE(sem.Wait(5));
  EXPECT_FALSE(ev.Wait(5));
  EXPECT_EQ(sem.Count(), 0);
}

TEST(WaitAny, ASignalFromAnotherThreadEndsTheWait) {
  pal::Semaphore sem(0, 1);
  pal::Event ev(false);
  std::atomic<int> result{-2};
  pal::Thread waiter;
  ASSERT_TRUE(waiter.Start([&] { result = pal::WaitAny({&ev, &sem}, pal::kInfinite); }));
  pal::Sleep(10);
  EXPECT_EQ(result, -2);
  ASSERT_TRUE(sem.Release());
  waiter.Join();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(sem.Count(), 0);  // the waiter took it

  // The same with a time-out far off.
  ASSERT_TRUE(waiter.Start([&] { result = pal::WaitAny({&ev, &sem}, 60000); }));
  pal::Sleep(10);
  ev.Set();
  waiter.Join();
  EXPECT_EQ(result, 0);
}

TEST(Semaphore, CountNeverPassesItsMaximum) {
  pal::Semaphore sem(0, 2);
  int32_t prev = -1;
  EXPECT_TRUE(sem.Release(1, &prev));
  EXPECT_EQ(prev, 0);
  EXPECT_FALSE(sem.Release(2, &prev));  // 1 + 2 > 2: refused whole
  EXPECT_EQ(prev, 1);
  EXPECT_EQ(sem.Count(), 1);
  EXPECT_TRUE(sem.Release(1));
  EXPECT_FALSE(sem.Release(1));
  EXPECT_FALSE(sem.Release(0));
  EXPECT_FALSE(sem.Release(-1));
  EXPECT_EQ(sem.Count(), 2);
  EXPECT_TRUE(sem.Wait(0));
  EXPECT_TRUE(sem.Wait(0));
  EXPECT_FALSE(sem.Wait(0));

  pal::Semaphore clamped(5, 1);
  EXPECT_EQ(clamped.Count(), 1);
  EXPECT_FALSE(clamped.Release(1));
}

TEST(Semaphore, KeepsTwoThreadsApart) {
  // The frame semaphore: count 1, maximum 1; the work under it never overlaps.
  pal::Semaphore frame(1, 1);
  int shared = 0;  // deliberately not atomic
  std::atomic<int> overlaps{0};
  std::atomic<int> inside{0};
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      ASSERT_TRUE(frame.Wait());
      if (++inside != 1) ++overlaps;
      ++shared;
      --inside;
      ASSERT_TRUE(frame.Release());
    }
  };
  pal::Thread a, b;
  ASSERT_TRUE(a.Start(work));
  ASSERT_TRUE(b.Start(work));
  a.Join();
  b.Join();
  EXPECT_EQ(shared, 40000);
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(frame.Count(), 1);
}

TEST(Event, ManualResetReleasesEveryWaiterAndStaysSet) {
  pal::Event gate(false);
  std::atomic<int> through{0};
  pal::Thread waiters[4];
  for (pal::Thread& t : waiters) {
    ASSERT_TRUE(t.Start([&] {
      if (gate.Wait()) ++through;
    }));
  }
  pal::Sleep(10);
  EXPECT_EQ(through, 0);
  gate.Set();
  for (pal::Thread& t : waiters) t.Join();
  EXPECT_EQ(through, 4);
  EXPECT_TRUE(gate.IsSet());
  EXPECT_TRUE(gate.Wait(0));

  gate.Reset();
  std::atomic<bool> timedOut{false};
  ASSERT_TRUE(waiters[0].Start([&] { timedOut = !gate.Wait(20); }));
  waiters[0].Join();
  EXPECT_TRUE(timedOut);
}

TEST(Sleep, WaitsAtLeastItsTime) {
  pal::Sleep(0);
  int64_t t0 = pal::Clock::Counter();
  pal::Sleep(15);
  EXPECT_GE(ElapsedMs(t0), 14);
}

}  // namespace
