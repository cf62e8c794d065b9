// Object bases: counts, activation, the last release, holders, zero-filled objects, class ids.
#include "core/object_base.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/class_lookup.h"
#include "core/ref_ptr.h"
#include "tests/core/object_probe.h"

namespace {

using vt_test::CCountedProbe;
using vt_test::CProbe;

// A new object starts inactive with a count of 1, which belongs to its creator.
TEST(ObjectBase, PersistentObjectCountsAndActivation) {
  std::string log;
  CProbe* p = new CProbe(&log, 'p');
  EXPECT_EQ(p->GetFlags(), 0u);
  EXPECT_EQ(p->GetRefCount(), 1);
  EXPECT_EQ(p->GetClassId(), 0u);
  p->Activate();
  EXPECT_EQ(p->GetFlags(), kObjectActive);
  // Sets the active bit together with two others; Deactivate clears only the active one, so 7
  // becomes 6.
  p->SetFlags(0x7);
  p->Deactivate();
  EXPECT_EQ(p->GetFlags(), 0x6u);
  EXPECT_EQ(log, "deactivate p;");
  // Made active again so that the final release has something to deactivate; the log then shows
  // deactivation before deletion.
  p->Activate();
  log.clear();
  EXPECT_EQ(p->AddRef(), 2);
  EXPECT_EQ(ReleasePersistentRef(p), 1);
  EXPECT_EQ(log, "");
  EXPECT_EQ(ReleasePersistentRef(p), 0);
  EXPECT_EQ(log, "deactivate p;delete p;");
  EXPECT_EQ(ReleasePersistentRef(nullptr), 0);
}

TEST(ObjectBase, RefCountedLastReleaseDeletes) {
  std::string log;
  auto* c = new CCountedProbe(&log, 'c');
  EXPECT_EQ(c->AddRef(), 2);
  EXPECT_EQ(c->Release(), 1);
  EXPECT_EQ(ReleaseRefCounted(c), 0);
  EXPECT_EQ(log, "delete c;");
  EXPECT_EQ(ReleaseRefCounted(nullptr), 0);
}

TEST(ObjectBase, HoldersReleaseByTheirBasesRule) {
  std::string log;
  {
    // The holder takes over the count of 1 that the new object starts with and adds none; only the
    // copy into b raises it to 2.
    CRefPtr<CProbe> a(new CProbe(&log, 'a'));
    a->Activate();
    CRefPtr<CProbe> b = a;
    EXPECT_EQ(a->GetRefCount(), 2);
    CRefPtr<CCountedProbe> c(new CCountedProbe(&log, 'c'));
    // This holder has the only count, so the object is deleted at once and the holder is left
    // empty.
    ReleaseRefHolder(c);
    EXPECT_EQ(GetHeldObject(c), nullptr);
    EXPECT_EQ(log, "delete c;");
    CProbe* raw = b.GetHeldObject();
    b.Reset();  // forgets without releasing
    EXPECT_EQ(raw->GetRefCount(), 2);
    // Gives back the count that b forgot. The count falls to 1, and a makes the last release at
    // the end of the scope; without this call the object would never be deleted.
    ReleasePersistentRef(raw);
  }
  EXPECT_EQ(log, "delete c;deactivate a;delete a;");
}

// An object with a member its constructor leaves alone, as engine objects rely on zero memory.
struct CLeftAlone : public CRefCounted {
  CLeftAlone() {}  // NOLINT: deliberately not initialising m_value
  int m_value[64];
};

TEST(ObjectBase, NewObjectsStartZeroFilled) {
  for (int round = 0; round < 4; ++round) {
    // Dirties a block of the same size first, so that zeros found later are not just untouched
    // memory. Reuse of the block is likely but not certain, hence several rounds.
    auto* dirty = static_cast<unsigned char*>(malloc(sizeof(CLeftAlone)));
    memset(dirty, 0xAB, sizeof(CLeftAlone));
    free(dirty);  // the allocator may hand this block out again
    auto* object = new CLeftAlone;
    for (int v : object->m_value) ASSERT_EQ(v, 0);
    object->Release();
  }
}

class CTestClass : public CPersistentObject {
 public:
  uint32_t GetClassId() const override { return 0x8004; }
};

class CFakeRegistry : public CClassLookup {
 public:
  // Knows a single class id; for others CreateObjectById returns null instead of failing.
  int IsRegistered(uint32_t classId) const override { return classId == 0x8004; }
  CSerializable* CreateObjectById(uint32_t classId) const override {
    return classId == 0x8004 ? new CTestClass : nullptr;
  }
};

// The registry is a process-wide pointer, so the test covers both states in order: first none
// installed, then a fake one.
TEST(ObjectBase, ClassIdLookupsGoThroughTheInstalledRegistry) {
  CTestClass object;
  CPersistentObject plain;
  uint32_t id = 0xFFFF;
  EXPECT_EQ(FindClassIdToWrite(object, &id), 0);  // no registry: nothing registered
  EXPECT_EQ(CreateRegisteredObject(0x8004), nullptr);

  CFakeRegistry registry;
  SetClassLookup(&registry);
  EXPECT_EQ(FindClassIdToWrite(object, &id), 1);
  EXPECT_EQ(id, 0x8004u);
  // A plain object reports class id 0, which the registry does not know.
  EXPECT_EQ(FindClassIdToWrite(plain, &id), 0);
  CSerializable* made = CreateRegisteredObject(0x8004);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetClassId(), 0x8004u);
  delete made;
  EXPECT_EQ(CreateRegisteredObject(0x104), nullptr);
  // The registry is a local object, so its pointer has to be withdrawn before the test returns.
  SetClassLookup(nullptr);
}

}  // namespace
