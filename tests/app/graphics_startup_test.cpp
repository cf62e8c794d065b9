// The world's model services over the graphics layer's model cache: models got and released by
// name, and the footprint, extents, height, frame and attachment readings of a model.
#include "app/graphics_startup.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/math_tables.h"
#include "graphics/object_model.h"
#include "tests/graphics/plain_model.h"
#include "tests/graphics/texture_fixture.h"
#include "world/object_services.h"
#include "world/position.h"

namespace {

// Text meshes of one line, with a footprint, extents, a height, frames and a mount point.
class CPlainKind : public CModelKind {
 public:
  // Constructor and destructor tie the kind's slot to this object's lifetime: the slot is set to
  // null before the object goes, so no later lookup can reach a dead fixture member.
  CPlainKind() { SetModelKind(eModelTextMesh, this); }
  ~CPlainKind() override { SetModelKind(eModelTextMesh, nullptr); }
  CObjectModel* Create() override { return new vt_test::CPlainModel; }
  int Read(CObjectModel* model, CStream&) override {
    // The stream is not read. Each planted value is distinctive and sits at an index other than
    // the first where it can, so a reading from the wrong slot or table shows up in the test.
    model->footprintWords[2] = 0x30000001;
    model->footprintSides[1] = 0x8000000000000001ull;
    model->extents[3] = 77;
    model->collisionHeights[0] = 5 * 256 + 100;
    model->collisionHeights[6] = 3 * 256;
    model->collisionHeights[9] = -256;
    model->frameCounts[0] = 12;
    model->frameCounts[1] = 3;
    AttachPoint& mount = model->attachPoints[4];
    mount.x = 256, mount.y = 0, mount.z = 10, mount.heading = 64, mount.angle = 180;
    return 1;
  }
};

class GraphicsModelServicesTest : public vt_test::TextureFixture {
 protected:
  // The models are released while the kind is still registered. As a fixture member it is
  // destroyed only after this method has returned, and its destructor clears the slot then.
  void TearDown() override {
    ReleaseAllObjectModels();
    RemoveModelServices();
    TextureFixture::TearDown();
  }
  CPlainKind kind;
};

TEST_F(GraphicsModelServicesTest, TheWorldGetsReleasesAndReadsModels) {
  BuildMathTables();
  // The test asks for this file as "tank" and "TANK": the lookup supplies the folder and the
  // extension and ignores case.
  WriteData("Meshes\\Tank.aod", "Mesh\n");
  Mount();
  InstallModelServices();
  CModelServices& models = ModelServices();
  ASSERT_EQ(&models, &GraphicsModelServices());
  CObjectModel* model = models.GetObjectModel("tank");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(models.GetObjectModel("TANK"), model);
  // Three references: one held by the loaded-model list and one for each of the two successful
  // gets. The failed get adds none.
  EXPECT_EQ(model->refCount, 3);
  EXPECT_EQ(models.GetObjectModel("Missing"), nullptr);

  EXPECT_EQ(models.GetFootprint(model, 2), 0x30000001u);
  EXPECT_EQ(models.GetLinkMask(model, 1), 0x8000000000000001ull);
  uint16_t extents[4] = {};
  models.GetBaseExtents(model, extents);
  EXPECT_EQ(extents[3], 77);
  EXPECT_EQ(models.GetModelHeight(model), 5 * 256 + 100) << "in the map's height unit, as the boxes give it";
  uint16_t cells[16];
  models.GetFootprintHeights(model, cells);
  EXPECT_EQ(cells[0], 5 * 256 + 100) << "the first is the model height";
  EXPECT_EQ(cells[6], 3 * 256);
  EXPECT_EQ(cells[9], 0) << "a box below the ground";
  EXPECT_EQ(cells[15], 0);
  EXPECT_EQ(models.GetLoopFrameCount(model), 12);
  EXPECT_EQ(models.GetOneShotFrameCount(model), 3);
  // Channel 0 gives the loop count and channel 1 the one-shot count. Any other channel tried here,
  // a negative one included, gives 0 frames.
  for (auto [channel, frames] : {std::pair{0, 12}, {1, 3}, {2, 0}, {4, 0}, {-1, 0}})
    EXPECT_EQ(models.GetChannelFrameCount(model, channel), frames) << "channel " << channel;
  EXPECT_EQ(models.GetChannelFrameCount(nullptr, 1), 0);
  uint8_t centre = 0, halfArc = 0;
  EXPECT_EQ(models.GetMountAngles(model, 4, &centre, &halfArc), 1);
  EXPECT_EQ(centre, 64);
  EXPECT_EQ(halfArc, 180);
  EXPECT_EQ(models.GetMountAngles(model, 5, &centre, &halfArc), 0) << "a point not in use";
  CPosition offset;
  ASSERT_EQ(models.RotateAttachPoint(model, 4, 0, &offset), 1);
  // At heading 0 the mount's (256, 0) comes out as (0, -256), a quarter turn, while its height
  // stays 10. The cast reads the low 16 bits as signed, so 0xFF00 counts as -256.
  EXPECT_EQ(static_cast<int16_t>(offset.x), 0);
  EXPECT_EQ(static_cast<int16_t>(offset.y), -256);
  EXPECT_EQ(offset.z, 10);
  EXPECT_EQ(models.RotateAttachPoint(model, 6, 0, &offset), 0);
  // Headings run 256 to the full turn, so quarter 3 is heading 192. The quarter form must match
  // the general rotation exactly, with no rounding difference.
  for (int quarter = 0; quarter < 4; ++quarter) {
    CPosition turned, quartered;
    ASSERT_EQ(models.RotateAttachPoint(model, 4, static_cast<uint8_t>(quarter * 64), &turned), 1);
    ASSERT_EQ(models.RotateAttachPointQuarter(model, 4, quarter, &quartered), 1);
    EXPECT_EQ(quartered, turned) << "quarter " << quarter;
  }
  EXPECT_EQ(models.RotateAttachPointQuarter(model, 6, 1, &offset), 0) << "a point not in use";

  // Two releases balance the two gets and bring the count from 3 to 1. The list's reference keeps
  // the pointer valid for the check that follows.
  models.ReleaseObjectModel(model);
  models.ReleaseObjectModel(model);
  EXPECT_EQ(model->refCount, 1) << "the loaded-model list keeps it";
}

}  // namespace
