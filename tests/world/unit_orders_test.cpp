// Orders posted to units: direct execution, recorded sequences replayed once or repeated, quick
// recording, and the recorded orders in the stored form.
#include <gtest/gtest.h>

#include <vector>

#include "tests/world/unit_fixture.h"

namespace {

using vt_test::CTestUnit;
using vt_test::UnitTest;

// Drives a unit's order handling through PostOrder and AdvanceRecord and checks the state they
// leave behind: the recorded list, the index into it, the flags and the current order. An order
// posted directly runs inside PostOrder, while a recorded one becomes the current order and waits
// for Tick. Carrying an order out does not move the sequence on; the tests call AdvanceRecord for
// that, naming the order that is done and whether to keep it. Record returns the orders it posted,
// so that tests can compare them by pointer.
class UnitOrders : public UnitTest {
 protected:
  // Posts 115, orders of the codes, then `close` (116 ends, 120 repeats), then 117.
  std::vector<COrder*> Record(CTestUnit* unit, std::vector<uint16_t> codes, uint16_t close) {
    std::vector<COrder*> posted;
    EXPECT_EQ(unit->PostOrder(Order(eOrderBeginRecord)), 1);
    for (uint16_t code : codes) {
      posted.push_back(Order(code));
      EXPECT_EQ(unit->PostOrder(posted.back()), 1);
    }
    EXPECT_EQ(unit->PostOrder(Order(close)), 1);
    EXPECT_EQ(unit->PostOrder(Order(eOrderExecuteRecord)), 1);
    // Holds only the recorded orders, not 115, the closing code or 117, so posted[i] is the order
    // at index i of the fresh list.
    return posted;
  }
};

TEST_F(UnitOrders, DirectOrdersAreExecutedAtOnceAndOthersRefused) {
  CTestUnit* unit = MakeUnit();
  unit->handled = 0;
  EXPECT_EQ(unit->PostOrder(Order(eOrderAttack)), 0);  // ExecuteOrder's answer
  unit->handled = 1;
  EXPECT_EQ(unit->PostOrder(Order(eOrderStop)), 1);
  EXPECT_EQ(unit->PostOrder(Order(eOrderNoParam87)), 1);
  EXPECT_EQ(unit->PostOrder(Order(eOrderBuildingTurnOnOff)), 1);
  EXPECT_EQ(unit->PostOrder(Order(eArcadeNextWeapon)), 1);
  // The unit still answers 1 here, so a 0 comes from PostOrder itself, and none of these codes may
  // appear in the log below.
  for (uint16_t code : {0, 4, 88, 114, 130, 136}) EXPECT_EQ(unit->PostOrder(Order(code)), 0) << code;
  // The first 8 is logged although it was answered with 0: the log shows what reached
  // ExecuteOrder, not what succeeded.
  EXPECT_EQ(unit->executed, (std::vector<int>{8, 5, 87, 121, 129}));
  EXPECT_EQ(unit->currentOrder, nullptr);
}

TEST_F(UnitOrders, ARecordedSequenceRunsOnceOrderByOrder) {
  CTestUnit* unit = MakeUnit();
  // All three orders share code 8, so only their pointers tell them apart. That is what makes the
  // refused advance below meaningful: posted[1] has the same code as the order at index 0 and
  // still does not match.
  std::vector<COrder*> posted = Record(unit, {8, 8, 8}, eOrderEndRecord);
  EXPECT_TRUE(unit->executed.empty());  // recording does not execute
  ASSERT_EQ(unit->recordedOrders.GetSize(), 3);
  // 117 makes the first order current but leaves its execution to the next tick.
  EXPECT_EQ(unit->currentOrder, posted[0]);
  EXPECT_EQ(unit->recordFlags, kExecutingRecord);

  // The next tick executes the current order and lets it go.
  ASSERT_EQ(unit->Tick(1), 1);
  EXPECT_EQ(unit->executed, (std::vector<int>{8}));
  EXPECT_EQ(unit->currentOrder, nullptr);

  unit->AdvanceRecord(posted[1], 0);  // not the order at the index: nothing
  EXPECT_EQ(unit->recordIndex, 0);
  EXPECT_EQ(unit->currentOrder, nullptr);
  for (int i = 0; i < 2; ++i) {
    unit->AdvanceRecord(posted[i], 0);
    EXPECT_EQ(unit->recordIndex, i + 1);
    EXPECT_EQ(unit->currentOrder, posted[i + 1]);
  }
  // Advancing past the last order ends the run: 0, 1, 2, then kRecordNone. The executing bit goes,
  // but the list stays.
  unit->AdvanceRecord(posted[2], 0);
  EXPECT_EQ(unit->recordIndex, kRecordNone);
  EXPECT_EQ(unit->recordFlags & kExecutingRecord, 0u);
  EXPECT_EQ(unit->recordedOrders.GetSize(), 3);  // kept for another 117
  EXPECT_EQ(unit->currentOrder, posted[2]);      // the last one stays untouched
}

// Under repeat, advancing with keep 0 removes the order from the list, and keep 1 leaves it for
// the next round. With the second order kept, the list shrinks from 7, 8, 9 to 8, 9 and then to 8
// alone, which is current again after 9. Once the list is empty, the index and all flags are
// reset.
TEST_F(UnitOrders, ARepeatedSequenceConsumesOrdersCarriedOutWithoutKeep) {
  struct Case {
    const char* name;
    int keepSecond;
    int passes;  // advances in all, in order 0, 1, 2, then the kept ones again
  };
  for (const Case& c : {Case{"every order consumed", 0, 3}, Case{"the second kept", 1, 5}}) {
    SCOPED_TRACE(c.name);
    CTestUnit* unit = MakeUnit();
    std::vector<COrder*> posted = Record(unit, {7, 8, 9}, eOrderRepeatRecordExecution);
    EXPECT_EQ(unit->recordFlags, kExecutingRecord | kRepeatRecord);
    unit->AdvanceRecord(posted[0], 0);
    EXPECT_EQ(unit->recordedOrders.GetSize(), 2);
    EXPECT_EQ(unit->currentOrder, posted[1]);
    unit->AdvanceRecord(posted[1], c.keepSecond);
    EXPECT_EQ(unit->currentOrder, posted[2]);
    unit->AdvanceRecord(posted[2], 0);
    if (c.keepSecond) {
      // The kept order is replayed alone, again and again, until it is carried out without keep.
      ASSERT_EQ(unit->recordedOrders.GetSize(), 1);
      EXPECT_EQ(unit->recordIndex, 0);
      EXPECT_EQ(unit->currentOrder, posted[1]);
      // With one order left, a kept order is followed by itself, so the index has nowhere else to
      // go and the sequence does not end.
      unit->AdvanceRecord(posted[1], 1);
      EXPECT_EQ(unit->currentOrder, posted[1]);
      unit->AdvanceRecord(posted[1], 0);
    }
    EXPECT_EQ(unit->recordedOrders.GetSize(), 0);
    EXPECT_EQ(unit->recordIndex, kRecordNone);
    EXPECT_EQ(unit->recordFlags, 0u);
  }
}

// Unlike a sequence that runs to its end, an interrupted one loses its recorded orders, so another
// 117 would have nothing to replay. This holds even when the unit answers the direct order with 0.
// Only one 8 is logged because no tick ran the recorded ones.
TEST_F(UnitOrders, ADirectOrderEndsARunningSequence) {
  CTestUnit* unit = MakeUnit();
  Record(unit, {8, 8}, eOrderEndRecord);
  unit->handled = 0;
  EXPECT_EQ(unit->PostOrder(Order(eOrderAttack)), 0);
  EXPECT_EQ(unit->executed, (std::vector<int>{8}));
  EXPECT_EQ(unit->recordedOrders.GetSize(), 0);
  EXPECT_EQ(unit->recordIndex, kRecordNone);
  EXPECT_EQ(unit->recordFlags & kExecutingRecord, 0u);
}

TEST_F(UnitOrders, BeginRecordWhileRecordingAndExecuteOfAnEmptyListChangeNothing) {
  CTestUnit* unit = MakeUnit();
  unit->PostOrder(Order(eOrderBeginRecord));
  unit->PostOrder(Order(eOrderMove));
  unit->PostOrder(Order(eOrderBeginRecord));  // keeps what was recorded
  EXPECT_EQ(unit->recordedOrders.GetSize(), 1);
  unit->PostOrder(Order(eOrderEndRecord));
  EXPECT_EQ(unit->recordFlags, 0u);

  CTestUnit* empty = MakeUnit();
  // Set by hand to show that 117 on an empty list clears a leftover executing bit, even though it
  // still answers 1.
  empty->recordFlags = kExecutingRecord;
  EXPECT_EQ(empty->PostOrder(Order(eOrderExecuteRecord)), 1);
  EXPECT_EQ(empty->recordFlags, 0u);
  EXPECT_EQ(empty->currentOrder, nullptr);
}

TEST_F(UnitOrders, QuickRecordingRunsTheSequenceWhileItIsRecorded) {
  for (int busy : {0, 1}) {
    SCOPED_TRACE(busy ? "busy" : "idle");
    CTestUnit* unit = MakeUnit();
    // Must be set before the first order is posted, since that is when the unit either starts the
    // sequence or is left waiting.
    unit->busy = busy;
    EXPECT_EQ(unit->PostOrder(Order(eOrderBeginQuickRecord)), 1);
    EXPECT_EQ(unit->recordFlags, kQuickRecording);
    COrder* first = Order(eOrderMove);
    EXPECT_EQ(unit->PostOrder(first), 1);
    EXPECT_EQ(unit->recordFlags, kQuickRecording | kExecutingRecord);
    // An idle unit starts on the first order; a busy one waits until its order is done.
    EXPECT_EQ(unit->recordIndex, busy ? kRecordWaiting : 0);
    EXPECT_EQ(unit->currentOrder, busy ? nullptr : first);
    COrder* second = Order(eOrderAttack);
    EXPECT_EQ(unit->PostOrder(second), 1);
    EXPECT_EQ(unit->recordedOrders.GetSize(), 2);
    EXPECT_EQ(unit->currentOrder, busy ? nullptr : first);
    // A waiting unit has no sequence order to report as done, so null stands for the end of
    // whatever kept it busy. The index then goes from kRecordWaiting to 0; the idle unit goes from
    // 0 to 1.
    unit->AdvanceRecord(busy ? nullptr : first, 0);
    EXPECT_EQ(unit->currentOrder, busy ? first : second);
    EXPECT_EQ(unit->recordIndex, busy ? 0 : 1);
    EXPECT_TRUE(unit->executed.empty());
  }
}

TEST_F(UnitOrders, AnOrderPostedAfterAQuickSequenceRanOutStartsAgainAtTheEnd) {
  CTestUnit* unit = MakeUnit();
  unit->PostOrder(Order(eOrderBeginQuickRecord));
  COrder* first = Order(eOrderMove);
  unit->PostOrder(first);
  unit->AdvanceRecord(first, 0);
  EXPECT_EQ(unit->recordIndex, kRecordNone);
  EXPECT_EQ(unit->recordFlags, kQuickRecording);
  COrder* next = Order(eOrderPatrol);
  unit->PostOrder(next);
  // The finished order still occupies index 0, so the new one is appended at 1 and execution
  // resumes there instead of replaying the list.
  EXPECT_EQ(unit->recordIndex, 1);
  EXPECT_EQ(unit->currentOrder, next);
  EXPECT_EQ(unit->recordFlags, kQuickRecording | kExecutingRecord);

  // Quick recording again while a sequence exists keeps the execution and repeat bits.
  unit->recordFlags |= kRecording | kRepeatRecord;
  // Without the quick bit, the next order enters quick recording anew instead of finding it
  // already on.
  unit->recordFlags &= ~kQuickRecording;
  unit->PostOrder(Order(eOrderBeginQuickRecord));
  // The plain recording bit is gone: entering quick recording replaces it, while the running
  // sequence goes on.
  EXPECT_EQ(unit->recordFlags, kQuickRecording | kExecutingRecord | kRepeatRecord);
  unit->PostOrder(Order(eOrderEndQuickRecord));
  EXPECT_EQ(unit->recordFlags, kExecutingRecord | kRepeatRecord);
}

TEST_F(UnitOrders, QuickRecordingOnABusyUnitWithoutASequenceKeepsTheList) {
  CTestUnit* unit = MakeUnit();
  unit->recordedOrders.Add(Order(eOrderMove));
  // This reference is the list's own; the one from Order is released by the fixture in TearDown.
  unit->recordedOrders[0]->AddRef();
  unit->busy = 1;
  unit->PostOrder(Order(eOrderBeginQuickRecord));
  EXPECT_EQ(unit->recordIndex, kRecordWaiting);
  EXPECT_EQ(unit->recordedOrders.GetSize(), 1);
  unit->busy = 0;
  CTestUnit* idle = MakeUnit();
  idle->recordedOrders.Add(Order(eOrderMove));
  idle->recordedOrders[0]->AddRef();
  idle->PostOrder(Order(eOrderBeginQuickRecord));
  EXPECT_EQ(idle->recordIndex, kRecordNone);
  // With no sequence running, an idle unit starts quick recording from an empty list, whereas the
  // busy unit above kept its order and went to kRecordWaiting.
  EXPECT_EQ(idle->recordedOrders.GetSize(), 0);
}

}  // namespace
