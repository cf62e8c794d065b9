// A world full of the engine's object kinds (a static unit, a unit base with recorded orders, an
// explosion, debris in flight, a projectile, an area effect) with clouds, a track, map points,
// signs and respawns and a unit bound to the track, saved, loaded into a fresh world and saved again the same.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "objects/effects/debris.h"
#include "objects/effects/explosion.h"
#include "objects/objects_setup.h"
#include "objects/weapons/projectile.h"
#include "tests/world/saved_world_fixture.h"
#include "world/area_effect.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/map_hooks.h"
#include "world/order.h"
#include "world/static_unit.h"
#include "world/unit_base.h"
#include "world/world_slots.h"

namespace {

// The records refer to each other by name: SHELL names BURST, and FIRE_RING names SHELL. The test
// looks them up by the same names, so a rename has to be made in every place.
const char kPopulatedTypes[] = R"(
type 1
record POST
  cell 0 0x80101
  cell 1 "block"
  cell 16 50
record CART
  cell 0 0x101
  cell 1 "block"
  cell 16 80
type 4
record BURST
  cell 0 0x20401
  cell 1 "blast"
  cell 20 10
record SCRAP
  cell 0 0x40401
  cell 1 "scrap"
  cell 21 "" -1 0 "" -1 0 "" -1 0 "" -1 0
  cell 33 100
  cell 34 8
  cell 35 4
  cell 36 32
type 3
record SHELL
  cell 0 0x10401
  cell 1 "shell"
  cell 20 8
  cell 23 "" -1
  cell 26 64
  cell 32 10 0
  cell 34 "BURST" -1
type 4
record FIRE_RING
  cell 0 0x10004
  cell 1 "shell"
  cell 19 "SHELL" -1 5 0 0 "" -1 0 0 0
)";

class PopulatedWorld : public vt_test::SavedWorldTest {
 protected:
  void SetUp() override {
    SavedWorldTest::SetUp();
    Mount("populated.wd", 9, {Member("Parameters\\populated.par", Par(9, kPopulatedTypes))});
    ASSERT_EQ(LoadNames({"Parameters\\things.par", "Parameters\\populated.par"}), 1);
    ASSERT_EQ(RegisterObjectClasses(), 1);
    // A fixed seed makes the random part of the effects the same in every run.
    EffectsGenerator.SetSeed(1);
    MapHooks().worldArea = GetWorldArea;
    WorldSlots.current = world;
  }
  void TearDown() override {
    ClearLevelGrid();  // the square lists let go of what they hold
    WorldSlots = CWorldSlots();
    // The hooks are global, so the defaults are put back for the tests that follow.
    MapHooks() = CMapHooks();
    SavedWorldTest::TearDown();
  }
  // A cell is 256 units wide and the position is its middle: cell 20 gives 20 * 256 + 128 = 5248.
  // Cells up to 255 fit into 16 bits.
  static CPosition At(int cellX, int cellY, int z = 0) {
    return {static_cast<uint16_t>(cellX * 256 + 128), static_cast<uint16_t>(cellY * 256 + 128),
            static_cast<uint16_t>(z)};
  }
  // The object, of the type, entered at the position; the world holds it alone.
  template <class T>
  T* Enter(T* object, const char* type, const CPosition& at) {
    EXPECT_EQ(object->Init(FindParamType(type)), 1) << type;
    object->SetPosition(at, {}, 1);
    return object;
  }
};

TEST_F(PopulatedWorld, EveryKindOfObjectSavesLoadsAndSavesAgainTheSame) {
  SaveAndMountLevel();
  ReleasePersistentRef(Enter(new CStaticUnit, "POST", At(20, 20)));
  CUnitBase* cart = Enter(new CUnitBase, "CART", At(22, 21));
  for (uint16_t code : {eOrderBeginRecord, eOrderMove, eOrderEndRecord}) {
    auto* order = new COrder(code);
    EXPECT_EQ(cart->PostOrder(order), 1) << code;
    ReleasePersistentRef(order);
  }
  // Of the three orders posted only the move is kept, since the begin and end orders just mark
  // where recording starts and stops.
  ASSERT_EQ(cart->recordedOrders.GetSize(), 1);
  CExplosion* burst = Enter(new CExplosion, "BURST", At(30, 30));
  // One tick before saving, so the explosion is stored while it runs and not as it was created.
  burst->Tick(0);
  ReleasePersistentRef(burst);
  auto* scrap = new CDebris;
  ASSERT_EQ(scrap->Init(FindParamType("SCRAP")), 1);
  scrap->Launch(At(34, 34, 3500), {});
  scrap->Tick(0);  // in flight
  ReleasePersistentRef(scrap);
  auto* shell = new CProjectile;
  ASSERT_EQ(shell->Init(FindParamType("SHELL")), 1);
  shell->Launch(0, 0, 10, nullptr, 255, 0);
  shell->SetPosition(At(26, 40, 2300), {}, 1);
  ReleasePersistentRef(shell);
  auto* ring = new CAreaEffect;
  ASSERT_EQ(ring->InitAt(FindParamType("FIRE_RING"), world, At(40, 40), {}, 7), 1);
  ReleasePersistentRef(ring);
  world->Storm(40, 40, 16, 10, 100, 10, 5, 4, 5, nullptr);
  const CArrayPoint track[4] = {{5000, 5000, 2048}, {6000, 5000, 2048}, {7000, 5000, 2048}, {8000, 5000, 2048}};
  ASSERT_EQ(world->trackNetwork->AddSegment(0, track, 3, kSegmentStart), 0);
  world->trackNetwork->segments[0]->boundUnits.Add(cart);  // the world's hold passes to the track
  world->SetMapPoint(9, 20, 21, 0, 33);
  world->AddMapSign(1, 2, 3, 4, 5);
  world->AddRespawn(-1, 30, 31, 0, 1, 2, 50);
  const std::string saved = Saved(world);

  // Comes after saving, because the squares hold the objects to be written, and before loading,
  // because the walk below would otherwise also meet the first world's objects.
  ClearLevelGrid();
  int32_t error = 0;
  CWorld* loaded = Loaded(saved, &error);
  ASSERT_EQ(error, eStreamOk);
  ASSERT_NE(loaded, nullptr);
  std::set<uint32_t> kinds;
  ForEachWorldObject(loaded->area, [&](CGameObject* object) { kinds.insert(object->GetClassId()); });
  // The area effect is not among the squares' objects, so the world's own list is checked for it
  // below. A set shows which kinds are present but not how many of each.
  EXPECT_EQ(kinds, (std::set<uint32_t>{kClassIdStaticUnit, kClassIdUnitBase, kClassIdExplosion, kClassIdDebris,
                                       kClassIdProjectile}))
      << "every object back in its square";
  EXPECT_EQ(loaded->areaEffects.GetSize(), 1);
  ASSERT_EQ(loaded->trackNetwork->segments.GetSize(), 1);
  CTrackSegment* segment = loaded->trackNetwork->segments[0];
  ASSERT_EQ(segment->boundUnits.GetSize(), 1) << "the track's object list";
  EXPECT_EQ(segment->boundUnits[0]->GetClassId(), kClassIdUnitBase);
  // This also covers what has no check of its own above, such as the clouds, map point, sign,
  // respawn and recorded order: whatever is lost or altered in loading and gets written again
  // changes the bytes.
  EXPECT_EQ(Saved(loaded), saved) << "saved again byte for byte";
  WorldSlots.current = loaded;
  // The squares let go of the loaded objects while their world still exists; only then is the
  // world deleted.
  ClearLevelGrid();
  delete loaded;
}

}  // namespace
