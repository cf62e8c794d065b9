// Orders: their fresh state, the stored form through the object stream with types by name and
// a counted target, their pool, and their registration.
#include "world/order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/le_bytes.h"
#include "tests/world/object_fixture.h"
#include "world/class_registry.h"
#include "world/world_setup.h"

namespace {

using vt_test::CountedText;
using vt_test::Dword;

// The fixture registers the world's classes, the orders among them.
class Order : public vt_test::ObjectTest {};

TEST_F(Order, AFreshOrderIsStoredAndReadBackUnchanged) {
  // A new order has one reference, held by the test; the saved bytes contain that count.
  auto* order = new COrder;
  EXPECT_EQ(order->GetClassId(), kClassIdOrder);
  std::string bytes = vt_test::SaveGraph(order);
  // Reference, class id, flags, count, code 2, six parameter bytes, value, two empty types, no target.
  EXPECT_EQ(bytes, Dword(1) + Dword(0x8004) + Dword(0) + Dword(1) + std::string("\x02\x00", 2) +
                       std::string(6, '\0') + Dword(0) + Dword(0) + Dword(0) + Dword(0));
  auto* loaded = dynamic_cast<COrder*>(vt_test::LoadGraph(bytes));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->code, eOrderDefault);
  EXPECT_EQ(loaded->typeA, -1);
  EXPECT_EQ(loaded->typeB, -1);
  EXPECT_EQ(loaded->target, nullptr);
  // Saving the loaded copy again also compares what the single checks above do not look at.
  EXPECT_EQ(vt_test::SaveGraph(loaded), bytes);
  ReleasePersistentRef(order);
  ReleasePersistentRef(loaded);
}

TEST_F(Order, EveryFieldAndTheTargetRoundTripByteForByte) {
  CGameObject* tank = Make("TANK");
  auto* order = new COrder(eOrderUserArea3);
  // 250 does not fit a signed byte, so it would come back negative if the parameters were read as
  // signed. The value -7 does the same for the 32-bit field.
  const uint8_t params[6] = {1, 2, 3, 250, 5, 6};
  for (int i = 0; i < 6; ++i) order->params[i] = params[i];
  order->value = -7;
  order->typeA = Type("CANNON");
  order->typeB = Type("FLAK");
  order->SetTarget(tank);
  // SetTarget took a reference of its own, so the count falls from 2 to 1 and the tank lives as
  // long as the order.
  ReleasePersistentRef(tank);  // the order's reference keeps it
  EXPECT_EQ(tank->GetRefCount(), 1);

  std::string bytes = vt_test::SaveGraph(order);
  // The zero byte is appended as a counted string, since a zero inside a literal would end it.
  // Code 0x50 is stored low byte first, types are stored as names, and the target is reference 2
  // because the order itself is 1.
  std::string head = Dword(1) + Dword(0x8004) + Dword(0) + Dword(1) + "\x50" + std::string(1, '\0') +
                     "\x01\x02\x03\xFA\x05\x06" + Dword(-7) + CountedText("CANNON") + CountedText("FLAK") +
                     Dword(2);
  // Only the order's part is spelled out; the target's own data follows it and is covered by
  // saving the loaded graph again.
  EXPECT_EQ(bytes.substr(0, head.size()), head);

  auto* loaded = dynamic_cast<COrder*>(vt_test::LoadGraph(bytes));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->code, eOrderUserArea3);
  EXPECT_EQ(loaded->params[3], 250);
  EXPECT_EQ(loaded->value, -7);
  EXPECT_EQ(loaded->typeB, Type("FLAK"));
  ASSERT_NE(loaded->target, nullptr);
  EXPECT_EQ(loaded->target->typeId, Type("TANK"));
  EXPECT_EQ(vt_test::SaveGraph(loaded), bytes);
  ReleasePersistentRef(loaded);  // and its target with it
  ReleasePersistentRef(order);
}

TEST_F(Order, OrdersOfEveryKindRoundTrip) {
  CGameObject* target = Make("DEPOT");
  const uint16_t codes[] = {eOrderStop,  eOrderSetLights,   eOrderAttack,
                            eOrderMove,  eOrderUserLine0,   eOrderBeginRecord,
                            eArcadeAxes, eArcadeNextWeapon, eEditorCommandLast};
  for (uint16_t code : codes) {
    auto* order = new COrder;
    order->InitWithCode(code);
    // Keeps the low byte of the code, so that the parameter differs from order to order.
    order->params[0] = static_cast<uint8_t>(code);
    order->params[5] = 0x80;
    order->value = code * 1000;
    // The depot is shared by the test and this one order, and only this order carries a target; in
    // the same way only the move order carries a type.
    if (code == eOrderAttack) order->SetTarget(target);
    if (code == eOrderMove) order->typeA = Type("CANNON");
    std::string bytes = vt_test::SaveGraph(order);
    CSerializable* loaded = vt_test::LoadGraph(bytes);
    ASSERT_NE(loaded, nullptr) << code;
    EXPECT_EQ(static_cast<COrder*>(loaded)->code, code);
    EXPECT_EQ(vt_test::SaveGraph(loaded), bytes) << code;
    // The loaded target has the count it was saved with: the order's and this test's.
    if (code == eOrderAttack) ReleasePersistentRef(static_cast<COrder*>(loaded)->target);
    ReleasePersistentRef(order);
    // The loaded order is disposed of here while the test's target survives: the loaded target is
    // a separate object.
    DiscardObject(loaded);
  }
  ReleasePersistentRef(target);
}

TEST_F(Order, TypesNoLongerInTheDatabaseLoadAsNone) {
  auto* order = new COrder(eOrderMove);
  order->typeA = Type("SCOPE");
  std::string bytes = vt_test::SaveGraph(order);
  // Only the bytes are carried over to the new database; they hold the name SCOPE, which is looked
  // up again on loading.
  ReleasePersistentRef(order);
  // Identity 2 matters, because the fixture loaded its types as 1 and the database does no work
  // for files it already has. The new list replaces everything and has no SCOPE.
  LoadTypes("type 3\nrecord CANNON\n  cell 0 0x102\n", 2);
  auto* loaded = dynamic_cast<COrder*>(vt_test::LoadGraph(bytes));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->typeA, -1);
  ReleasePersistentRef(loaded);
}

TEST_F(Order, InitWithCodeStartsOverAndDropsTheTarget) {
  CGameObject* depot = Make("DEPOT");
  auto* order = new COrder(eOrderAttack);
  order->SetTarget(depot);
  order->params[0] = 9;
  order->value = 3;
  // Any value other than -1 does here, as it only has to be reset.
  order->typeA = 5;
  order->InitWithCode(eOrderStop);
  EXPECT_EQ(order->code, eOrderStop);
  EXPECT_EQ(order->params[0] + order->value, 0);
  EXPECT_EQ(order->typeA, -1);
  EXPECT_EQ(order->target, nullptr);
  // InitWithCode gave back the order's reference, and the one left is the test's own.
  EXPECT_EQ(depot->GetRefCount(), 1);
  ReleasePersistentRef(order);
  ReleasePersistentRef(depot);
}

TEST_F(Order, OrdersComeFromTheirPoolAndGoBackToIt) {
  CObjectPool& pool = PoolOf<COrder>();
  std::vector<COrder*> orders;
  // The pool is shared by the orders of the whole program and may already have blocks, so growth
  // is measured from here.
  int blocks = pool.GetBlockCount();
  // One more than a block holds, 257 orders, so they cannot fit in a single block.
  for (int i = 0; i < CObjectPool::kBlockElements + 1; ++i) orders.push_back(new COrder);
  EXPECT_GE(pool.GetBlockCount(), blocks + 1);
  COrder* last = orders.back();
  ReleasePersistentRef(last);
  // Taken off the list as well, or the loop at the end would release it a second time.
  orders.pop_back();
  auto* reused = static_cast<COrder*>(CreateObjectById(kClassIdOrder));
  EXPECT_EQ(reused, last);  // the slot given back is the first handed out again
  // The slot held another order before; the constructor has to set every default again whatever
  // the memory contains.
  EXPECT_EQ(reused->code, eOrderDefault);
  EXPECT_EQ(reused->typeA, -1);
  ReleasePersistentRef(reused);
  for (COrder* order : orders) ReleasePersistentRef(order);
}

// The fixture has registered the classes already, so a second call reports 0 and leaves the
// entries in place.
TEST_F(Order, RegisteredOnce) {
  EXPECT_EQ(RegisterWorldClasses(), 0);
  EXPECT_NE(FindClass(kClassIdOrder), nullptr);
}

}  // namespace
