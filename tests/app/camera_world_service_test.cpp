// The cameras' world service over the world slots, the level grid and the map objects, and a
// camera placed through it.
#include "app/camera_world_service.h"

#include <gtest/gtest.h>

#include "graphics/camera.h"
#include "graphics/camera_world.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_object.h"
#include "world/world.h"

namespace {

// Reads a small world in slot 1 through the camera service, then places a camera with its help.
// SetUp fills the slot before it installs the service, and the tests reach the service by
// GetCameraWorld. The world slots and both height grids are shared globals, so TearDown clears
// them for the next test.
class WorldCameraServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    world = new CWorld;
    world->SetAreaRect({10, 20, 100, 120});
    world->margin = 5;
    WorldSlots.slots[1] = world;
    InstallWorldCameraService();
  }
  void TearDown() override {
    // Targets and cameras are let go while the service and the world still exist, and the slot is
    // cleared before the world is deleted.
    ReleaseCameraTargets();
    ResetCameras();
    RemoveWorldCameraService();
    WorldSlots.slots[1] = nullptr;
    WorldSlots.current = nullptr;
    delete world;
    for (int y = 0; y < kGridCells; ++y)
      for (int x = 0; x < kGridCells; ++x) TerrainHeights[y][x] = LiquidLevelMap[y][x] = 0;
  }
  CWorld* world = nullptr;
};

TEST_F(WorldCameraServiceTest, ReadsTheSlotsWorldAndTheGround) {
  CCameraWorld& service = GetCameraWorld();
  EXPECT_EQ(service.HasWorld(1), 1);
  EXPECT_EQ(service.HasWorld(0), 0);
  EXPECT_EQ(service.HasWorld(7), 0);
  CCameraArea area = service.GetArea(1);
  EXPECT_EQ(area.minX, 10);
  EXPECT_EQ(area.maxY, 120);
  EXPECT_EQ(service.GetMargin(1), 5);
  CCameraArea unused;
  EXPECT_EQ(service.GetVisibleOverride(&unused), 0);
  // This address points to no world and is only compared here. SelectSlotWorld hands back the
  // previous current world, which RestoreCurrentWorld then puts back.
  CWorld* other = reinterpret_cast<CWorld*>(0x40);
  WorldSlots.current = other;
  EXPECT_EQ(service.SelectSlotWorld(1), other);
  EXPECT_EQ(WorldSlots.current, world);
  service.RestoreCurrentWorld(other);
  EXPECT_EQ(WorldSlots.current, other);
  // The top three bits of both grids are flags.
  TerrainHeights[7][3] = 0xE000 | 300;
  LiquidLevelMap[7][3] = 0x2000 | 500;
  // The sample is the higher of ground and liquid once the flags are masked off: 300 against 500
  // gives 500, and below 300 against 100 gives 300.
  EXPECT_EQ(service.GroundSample(3, 7), 500);
  LiquidLevelMap[7][3] = 0xE000 | 100;
  EXPECT_EQ(service.GroundSample(3, 7), 300);
}

TEST_F(WorldCameraServiceTest, FollowsMapObjectsOnly) {
  CCameraWorld& service = GetCameraWorld();
  auto* object = new CMapObject;
  object->SetFlags(6);
  object->x = 0x1234, object->y = 0x5678, object->heading = 200;
  int x = 0, y = 0;
  service.GetObjectPosition(object, &x, &y);
  EXPECT_EQ(x, 0x1234);
  EXPECT_EQ(y, 0x5678);
  EXPECT_EQ(service.GetObjectHeading(object), 200);
  EXPECT_EQ(service.GetObjectFlags(object), 6u);
  EXPECT_EQ(service.IsObjectVisible(object), 1);
  auto* plain = new CPersistentObject;
  plain->SetFlags(6);
  EXPECT_EQ(service.GetObjectFlags(plain), 0u);
  EXPECT_EQ(service.IsObjectVisible(plain), 0);
  ReleasePersistentRef(plain);
  ReleasePersistentRef(object);
}

TEST_F(WorldCameraServiceTest, APlacedCameraKeepsInsideItsWorldAndLeavesTheCurrentWorld) {
  for (int y = 0; y < kGridCells; ++y)
    for (int x = 0; x < kGridCells; ++x) TerrainHeights[y][x] = 3 * 256;
  CCamera* camera = &CameraArray[AddCamera()];
  camera->worldSlot = 1;
  camera->resetHeight = 1;
  camera->fixedHeight = -1;
  WorldSlots.current = nullptr;
  PlaceCamera(camera, 200, 0, 20, 0, 1.0f, 1);
  // The wanted place (200, 0) lies outside the area, whose x ends at 100 and y starts at 20. The
  // margin of 5 and a further 2 or 1 bring it to (93, 26).
  EXPECT_FLOAT_EQ(camera->x, 100 - 2 - 5);
  EXPECT_FLOAT_EQ(camera->y, 20 + 5 + 1);
  EXPECT_FLOAT_EQ(camera->height, 3.0f);
  EXPECT_EQ(WorldSlots.current, nullptr);
}

}  // namespace
