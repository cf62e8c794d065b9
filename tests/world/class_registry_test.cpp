// Class registry: the class test over the class tree, creation by id, refused duplicates, pooled
// classes, and the registry as the object stream's lookup.
#include "world/class_registry.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

#include "core/memory_stream.h"
#include "core/object_base.h"
#include "core/object_stream.h"
#include "tests/core/stream_fixture.h"
#include "world/class_ids.h"
#include "world/object_pool.h"

namespace {

TEST(ClassIds, EachClassIsItsParentPlusOneBitAboveTheFamily) {
  struct Case {
    uint32_t id;
    uint32_t parent;  // the parent's id, or the family for classes outside the map-object tree
  };
  const Case tree[] = {
      {kClassIdMapObject, kClassIdGameObject},
      {kClassIdEquipment, kClassIdGameObject},
      {kClassIdUnitBase, kClassIdMapObject},
      {kClassIdWeapon, kClassIdEquipment},
      {kClassIdGameController, kClassFamilyOther},
      {kClassIdPassiveObject, kClassIdMapObject},
      {kClassIdPlayerGroup, kClassFamilyOther},
      {kClassIdTransient, kClassIdMapObject},
      {kClassIdPlayer, kClassFamilyOther},
      {kClassIdMissionHost, kClassFamilyOther},
      {kClassIdWorld, kClassFamilyOther},
      {kClassIdOrder, kClassFamilyOther},
      {kClassIdAreaEffect, kClassFamilyOther},
      {kClassIdBuilding, kClassIdUnitBase},
      {kClassIdProjectile, kClassIdTransient},
      {kClassIdScriptProgram, kClassFamilyOther},
      {kClassIdTouchObject, kClassIdPassiveObject},
      {kClassIdExplosion, kClassIdTransient},
      {kClassIdCollapsingConstruction, kClassIdPassiveObject},
      {kClassIdDebris, kClassIdTransient},
      {kClassIdStaticUnit, kClassIdUnitBase},
      {kClassIdAttachedEffect, kClassIdTransient},
      {kClassIdMovable, kClassIdUnitBase},
      {kClassIdTrain, kClassIdPassiveObject},
      {kClassIdArcadeUnit, kClassIdUnitBase},
      {kClassIdEditorStartMarker, kClassIdUnitBase},
      {kClassIdArtefact, kClassIdTouchObject},
      {kClassIdAttachedExplosion, kClassIdExplosion},
      {kClassIdUnit, kClassIdMovable},
      {kClassIdArcadeProp, kClassIdArcadeUnit},
      {kClassIdAnimatedTouchObject, kClassIdTouchObject},
      {kClassIdArcadePlayer, kClassIdArcadeUnit},
      {kClassIdFlyingUnit, kClassIdUnit},
      {kClassIdArcadeEnemy, kClassIdUnit},
      {kClassIdMarkerObject, kClassIdGameObject},
  };
  // The root has no row in the table, since it has no parent, so its id is put in by hand. With
  // the 35 rows that makes the 36 ids counted at the end; a new class needs a row and a higher
  // count.
  std::set<uint32_t> ids = {kClassIdGameObject};
  for (const Case& c : tree) {
    SCOPED_TRACE(c.id);
    // The exclusive or leaves the bits in which child and parent differ. IsKindOf shows the
    // parent's bits are kept, so a single differing bit must be one the child adds. An id of 0x101
    // under a parent of 0x1 would leave 0x100: one bit, and above the low byte.
    uint32_t added = c.id ^ c.parent;
    EXPECT_TRUE(IsKindOf(c.id, c.parent));
    EXPECT_EQ(std::popcount(added), 1);
    // Direct children of the game object are let off, as their own bit may lie in the low byte.
    if (c.parent != kClassIdGameObject) {
      EXPECT_GT(added, 0xFFu);
    }
    EXPECT_TRUE(ids.insert(c.id).second) << "two classes share the id";
  }
  EXPECT_EQ(ids.size(), 36u);
}

// A mask of 0 asks for no bits and so holds even for the marker object. The rows with a shared
// upper bit show why the lower bits have to be compared too: an area effect would otherwise pass
// for a building.
TEST(ClassIds, IsKindOfHoldsForTheClassAndItsAncestorsOnly) {
  struct Case {
    uint32_t id;
    uint32_t mask;
    bool kind;
  };
  const Case cases[] = {
      {kClassIdUnit, kClassIdUnit, true},
      {kClassIdUnit, kClassIdMovable, true},
      {kClassIdUnit, kClassIdUnitBase, true},
      {kClassIdUnit, kClassIdMapObject, true},
      {kClassIdUnit, 0, true},
      {kClassIdUnit, kClassIdBuilding, false},
      {kClassIdUnit, kClassIdFlyingUnit, false},
      {kClassIdFlyingUnit, kClassIdUnit, true},
      {kClassIdArcadeEnemy, kClassIdFlyingUnit, false},
      {kClassIdMarkerObject, 0, true},
      {kClassIdMarkerObject, kClassIdMarkerObject, true},
      {kClassIdMarkerObject, kClassIdMapObject, false},  // not a map object
      {kClassIdAreaEffect, kClassIdBuilding, false},     // the same upper bit under other parents
      {kClassIdProjectile, kClassIdBuilding, false},
      {kClassIdAttachedExplosion, kClassIdExplosion, true},
      {kClassIdWeapon, kClassIdEquipment, true},
      {kClassIdWeapon, kClassIdMapObject, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsKindOf(c.id, c.mask), c.kind) << std::hex << c.id << " " << c.mask;
}

// A registered test class of any id.
template <uint32_t kId>
class CTestObject : public CPersistentObject {
 public:
  // The id is the one thing this class adds, so the registry can be tried with game ids without
  // building the game classes behind them.
  uint32_t GetClassId() const override { return kId; }
};

// A pooled test class: its slots come from its pool and go back at the last release.
class CPooledObject : public CPersistentObject {
 public:
  static constexpr bool kPoolZeroFill = true;
  // The pool is reached through the class's own operators, so a plain new or delete of this class
  // uses it and the creating function needs no special case for pooled classes.
  static void* operator new(size_t size) { return PoolOf<CPooledObject>().Alloc(size); }
  static void operator delete(void* slot) { PoolOf<CPooledObject>().Free(slot); }
  uint32_t GetClassId() const override { return kClassIdProjectile; }
  uint32_t payload[3] = {};
};

class ClassRegistry : public ::testing::Test {
 protected:
  // The registry is shared by the whole process, so each test starts from an empty one. It must be
  // emptied again afterwards because it links the nodes themselves, and these die with the
  // fixture.
  void SetUp() override { ClearClassRegistry(); }
  void TearDown() override { ClearClassRegistry(); }

  // The tests pick nodes by index: 0 is the game object, 1 the unit, 2 the marker object and 3 the
  // pooled projectile. The null first member is the link the registry uses to chain them.
  CClassRegistration m_nodes[4] = {
      {nullptr, kClassIdGameObject, &NewObjectOf<CTestObject<kClassIdGameObject>>},
      {nullptr, kClassIdUnit, &NewObjectOf<CTestObject<kClassIdUnit>>},
      {nullptr, kClassIdMarkerObject, &NewObjectOf<CTestObject<kClassIdMarkerObject>>},
      {nullptr, kClassIdProjectile, &NewObjectOf<CPooledObject>},
  };
};

TEST_F(ClassRegistry, CreatesObjectsOfRegisteredIdsOnly) {
  EXPECT_EQ(CreateObjectById(kClassIdUnit), nullptr);  // nothing registered yet
  ASSERT_EQ(RegisterClasses(m_nodes, 4), 1);
  for (uint32_t id : {kClassIdUnit, kClassIdGameObject, kClassIdMarkerObject}) {
    CSerializable* object = CreateObjectById(id);
    ASSERT_NE(object, nullptr) << id;
    EXPECT_EQ(object->GetClassId(), id);
    auto* persistent = static_cast<CPersistentObject*>(object);
    // A created object comes with one reference, owned by the caller, and is not active until
    // something initialises it. The single release below therefore ends it.
    EXPECT_EQ(persistent->GetRefCount(), 1);
    EXPECT_FALSE(persistent->IsActive());
    ReleasePersistentRef(persistent);
  }
  CSerializable* unit = CreateObjectById(kClassIdUnit);
  EXPECT_TRUE(IsKindOf(*unit, kClassIdMovable));
  EXPECT_FALSE(IsKindOf(*unit, kClassIdFlyingUnit));
  delete unit;
  EXPECT_EQ(CreateObjectById(0x3), nullptr);
  // The unit is registered and is a kind of movable, yet asking for the movable gives null:
  // creation goes by the exact id, not by kind.
  EXPECT_EQ(CreateObjectById(kClassIdMovable), nullptr);
}

TEST_F(ClassRegistry, ASecondRegistrationOfAnIdIsRefused) {
  ASSERT_EQ(RegisterClass(&m_nodes[1]), 1);
  // A different node with the same id, and a creating function for another class, so a replaced
  // entry could be told from the first one.
  CClassRegistration other = {nullptr, kClassIdUnit, &NewObjectOf<CTestObject<kClassIdGameObject>>};
  EXPECT_EQ(RegisterClass(&other), 0);
  // The same node a second time. Linking it again would make it its own successor, and a walk
  // along the list would not end.
  EXPECT_EQ(RegisterClass(&m_nodes[1]), 0);
  EXPECT_EQ(FindClass(kClassIdUnit), &m_nodes[1]);
  EXPECT_EQ(m_nodes[1].next, nullptr);  // the refused registrations left the list alone
  // One refused node makes the whole call return 0, but node 0 of the same call is still
  // registered, as the next line shows. A result of 0 does not mean that nothing was added.
  EXPECT_EQ(RegisterClasses(m_nodes, 2), 0);
  EXPECT_EQ(FindClass(kClassIdGameObject), &m_nodes[0]);
}

TEST_F(ClassRegistry, PooledClassComesFromItsPoolAndGoesBack) {
  ASSERT_EQ(RegisterClasses(m_nodes, 4), 1);
  CSerializable* first = CreateObjectById(kClassIdProjectile);
  CSerializable* second = CreateObjectById(kClassIdProjectile);
  ASSERT_NE(first, nullptr);
  // Two slots taken one after the other lie side by side, so their addresses differ by the size of
  // one object.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(second) - reinterpret_cast<uint8_t*>(first),
            static_cast<ptrdiff_t>(sizeof(CPooledObject)));
  ReleasePersistentRef(static_cast<CPersistentObject*>(first));
  CSerializable* again = CreateObjectById(kClassIdProjectile);
  // The slot given back last is the first to be handed out again, even though the second object is
  // still alive.
  EXPECT_EQ(again, first);
  ReleasePersistentRef(static_cast<CPersistentObject*>(again));
  ReleasePersistentRef(static_cast<CPersistentObject*>(second));
}

TEST_F(ClassRegistry, ObjectStreamStoresAndCreatesThroughTheRegistry) {
  ASSERT_EQ(RegisterClasses(m_nodes, 4), 1);
  vt_test::MemoryBlock block;
  CSerializable* unit = CreateObjectById(kClassIdUnit);
  {
    // The inner braces end the writing stream before the same memory block is opened for reading.
    auto* inner = new CMemoryStream;
    inner->Open(&block.data, &block.count, eStreamWrite);
    CObjectStream out(inner);
    out.WriteObjectRef(unit);
    EXPECT_EQ(out.GetError(), eStreamOk);
  }
  delete unit;
  CObjectStream in;
  auto* inner = new CMemoryStream;
  inner->Open(&block.data, &block.count, eStreamRead);
  in.Attach(inner);
  // Starting from null, the pointer can only become set through the object read from the stream.
  CPersistentObject* loaded = nullptr;
  in.ReadObjectRef(loaded);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetClassId(), kClassIdUnit);
  delete loaded;

  ClearClassRegistry();  // an empty registry knows no class
  // The class id is the same one that was stored above; what has changed is that the registry no
  // longer holds it, and so writing it is refused.
  CTestObject<kClassIdUnit> object;
  EXPECT_EQ(CObjectStream::WriteClassId(in, object), 0);
}

}  // namespace
