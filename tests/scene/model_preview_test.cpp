// The model preview: a missing main model, the anchor over the camera's target, hits, equipment
// and sub-parts, frames, extra models, the light, and the world view, preview mode, lighting mode
// and camera target put back.
#include "scene/model_preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "core/math_tables.h"
#include "graphics/camera.h"
#include "graphics/mesh_object.h"
#include "graphics/renderer_ops.h"
#include "tests/graphics/camera_fixture.h"
#include "tests/support/fake_object_model.h"
#include "tests/support/graphics_fixture.h"
#include "tests/support/neighbour_recorders.h"
#include "tests/support/recording_renderer.h"

namespace {

using vt_test::CFakeObjectModel;
using vt_test::CModelDraw;

// Draws previews with fake models that record the matrix and frames of each draw, and checks these
// along with the hits and the global view state. The calls go in a fixed order: SavePreviewCamera,
// DrawModelPreview, then DrawPreviewModel for extra models, and EndModelPreview to put the world
// view back. The fixture installs a world camera that follows a reference-counted target, so that
// a wrong restore or a lost reference can be seen.
constexpr float kPi = std::numbers::pi_v<float>;
// Left, top, right and bottom: 160 wide and 120 high. The height turns up again as the depth scale
// of 1 / 120.
const int32_t kWindow[4] = {40, 60, 200, 180};

// The two lighting functions are told apart by address. Their different return values also keep a
// linker that merges identical functions from giving both the same address.
int WorldLighting(CMeshPart*) { return 1; }
int PlainLighting(CMeshPart*) { return 2; }

// A model-space point (units) through a draw's matrix (rows: axes, then the translation).
void Apply(const CModelDraw& d, float x, float y, float z, float out[3]) {
  // The point is a row vector multiplied from the left, so the origin (0, 0, 0) gives row 3, the
  // translation.
  for (int j = 0; j < 3; ++j) out[j] = x * d.matrix[0][j] + y * d.matrix[1][j] + z * d.matrix[2][j] + d.matrix[3][j];
}

// Coordinates are in 256ths of a unit: 512 is 2.0 and -256 is -1.0 in the space that Apply works
// in.
void SetPoint(CObjectModel& model, int index, int16_t x, int16_t y, int16_t z) {
  AttachPoint& p = model.attachPoints[index];
  p.x = x, p.y = y, p.z = z;
}

class ModelPreviewTest : public vt_test::GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    BuildMathTables();
    recorder.FillTable();
    // Set after FillTable, so that the table cannot overwrite these marker functions.
    RendererOps.RenderTransformMeshWorld = WorldLighting;
    RendererOps.RenderTransformMeshPlain = PlainLighting;
    RendererOps.RenderTransformMesh = WorldLighting;
    world = scope.AddPresetCamera();
    CameraPresetArray[0].valid = 1;
    SetPresetViewRect(0, 0, 0, 640, 480, -1);
    // The pointer is assigned directly, so the reference is counted by hand. With the object's own
    // reference, the world camera's and the one the current view takes in SetCameraPreset, the
    // count is 3.
    target.AddRef();  // the camera's own reference
    world->followTarget = &target;
    ASSERT_EQ(SetCameraPreset(0), 1);
    selectsBefore = scope.world.selects;
    for (CFakeObjectModel* m : {&main, &part, &sub, &extra}) {
      std::memset(m->frameCounts, 0, sizeof m->frameCounts);
      std::memset(m->currentFrames, 0, sizeof m->currentFrames);
    }
    models[0] = &main;
  }
  void TearDown() override {
    // The target is a member of this fixture, so the cameras give up their references while it
    // still exists.
    ReleaseCameraTargets();
    CCamera none{};
    // An empty record replaces the current camera, which would otherwise keep state of this test
    // in a global.
    CopyCameraRecord(&currentCamera, &none);
    SetPreviewMode(0);
    GraphicsFixture::TearDown();
  }

  // Mind the order: the offsets come before pitch and roll here, but after them in
  // DrawModelPreview, so that most tests can leave the last two out. The final 3 and 5 form the
  // texture key checked below.
  int Draw(float heading = 0, float ox = 0, float oy = 0, float pitch = 0, float roll = 0) {
    return DrawModelPreview(models, kWindow, 12.0f, 0.5f, 0.8f, heading, pitch, roll, ox, oy, 3, 5);
  }

  vt_test::CCameraScope scope;
  vt_test::RecordingRenderer recorder{eDeviceOpenGL};
  vt_test::CRecordingNeighbours neighbours;
  vt_test::CFollowedObject target;
  CCamera* world = nullptr;
  int selectsBefore = 0;
  // Declared before the fake models, which are given its address. They share the list, so it holds
  // the draws of the different models in the order they happened.
  std::vector<CModelDraw> draws;
  CFakeObjectModel main{&draws, "main"}, part{&draws, "part"}, sub{&draws, "sub"}, extra{&draws, "extra"};
  // Slot 0 is the main model; equipment and sub-parts start at their own offsets. Slots left null
  // draw nothing.
  CObjectModel* models[kPreviewModels] = {};
};

TEST_F(ModelPreviewTest, NoMainModelReportsAHitAndLeavesTheViewAlone) {
  models[0] = nullptr;
  // A part is present, yet without a main model it must not be drawn either. The view stays as it
  // was, so no EndModelPreview follows.
  models[1] = &part;
  SavePreviewCamera();
  EXPECT_EQ(Draw(), 1);
  EXPECT_TRUE(draws.empty());
  EXPECT_EQ(currentPresetIndex, 0);
  EXPECT_EQ(currentCamera.followTarget, &target);
  EXPECT_EQ(RendererOps.RenderTransformMesh, WorldLighting);
}

// The anchor, point 45 at heading 0, lands on the target (16, 16) moved by the offset at every
// heading; without the point the model's origin does.
TEST_F(ModelPreviewTest, TheAnchorSitsOverTheCameraTarget) {
  const struct {
    bool point;
    float heading, ox, oy;
  } kCases[] = {{true, 0, 0, 0}, {true, 1.1f, 0, 0}, {true, -2.5f, 0.5f, -1.0f}, {true, 4.0f, 2, 3}, {false, 1.1f, 1, 0}};
  for (const auto& c : kCases) {
    // A new model for each case, so that point 45 from one case is not still set in the next.
    CFakeObjectModel model(&draws, "anchored");
    std::memset(model.frameCounts, 0, sizeof model.frameCounts);
    if (c.point) SetPoint(model, 45, 512, -256, 100);
    models[0] = &model;
    draws.clear();
    SavePreviewCamera();
    Draw(c.heading, c.ox, c.oy);
    EndModelPreview();
    ASSERT_EQ(draws.size(), 1u);
    float at[3];
    if (c.point)
      Apply(draws[0], 2.0f, -1.0f, 0, at);
    else
      Apply(draws[0], 0, 0, 0, at);
    EXPECT_NEAR(at[0], 16 + c.ox, 1e-4f) << c.heading;
    EXPECT_NEAR(at[1], 16 + c.oy, 1e-4f) << c.heading;
    // The anchor has a height of 100, but just x and y are moved to the target; the model stays on
    // the ground.
    EXPECT_EQ(draws[0].matrix[3][2], 0.0f);
    // Radians become 256 steps to a turn, cut towards zero and then wrapped: 1.1 gives 44, and
    // -2.5 gives -101, which wraps to 155.
    EXPECT_EQ(draws[0].heading, static_cast<int>(c.heading * 128 / kPi) & 255);
    EXPECT_EQ(draws[0].elevation, 0);
    EXPECT_EQ(draws[0].textureKey, 3 << 12 | 5);
    EXPECT_EQ(draws[0].object, nullptr);
  }
}

TEST_F(ModelPreviewTest, ExactAnglesTurnTheModel) {
  SavePreviewCamera();
  Draw(kPi / 2, 0, 0, 0.3f, 0.2f);
  ASSERT_EQ(draws.size(), 1u);
  // Heading a quarter turn, pitch and roll: the axes stay unit length and at right angles.
  const CModelDraw& d = draws[0];
  // Rows 0 to 2 are the model's axes. A row's product with itself must be 1 and with another row
  // 0; scaling or skew would break this.
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      float dot = 0;
      for (int j = 0; j < 3; ++j) dot += d.matrix[a][j] * d.matrix[b][j];
      EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-5f);
    }
  EXPECT_NEAR(d.matrix[0][2], sinf(0.3f), 1e-6f) << "the pitch lifts the model's x axis";
}

TEST_F(ModelPreviewTest, HitsOfTheMainAndTheExtraModels) {
  const struct {
    int mainHit, extraHit;
    // The main preview and the extra model report separately. The extra model's hook returns 7 for
    // a hit and the call still answers 1, so the result is a plain yes or no.
    int preview, more;
  } kCases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}};
  for (const auto& c : kCases) {
    main.hits = [&c](CPersistentObject*) { return c.mainHit; };
    extra.hits = [&c](CPersistentObject*) { return c.extraHit ? 7 : 0; };
    SavePreviewCamera();
    EXPECT_EQ(Draw(), c.preview);
    EXPECT_EQ(DrawPreviewModel(&extra, 0, 0, 0, 0, 0, 0), c.more);
    EndModelPreview();
  }
  // With the main model's hook removed, a hit can come from the equipment part alone.
  main.hits = nullptr;
  part.hits = [](CPersistentObject*) { return 1; };
  models[2] = &part;
  SavePreviewCamera();
  EXPECT_EQ(Draw(), 1) << "an equipment part's hit counts";
  EndModelPreview();
}

TEST_F(ModelPreviewTest, EquipmentAndSubPartsSitAtTheirAttachmentPoints) {
  // In units, the main model's point 0 is (1, 0, 0) and its point 2 is (0, 2, 0.5); the part's
  // point 0 is (0, 0, 1).
  SetPoint(main, 0, 256, 0, 0);
  SetPoint(main, 2, 0, 512, 128);
  SetPoint(part, 0, 0, 0, 256);
  main.frameCounts[0] = 5;
  RendererOps.frameStamp = 13;
  models[kPreviewEquipment + 0] = &part;
  // Equipment slot 1 stays empty, so this checks that a part goes by its slot number and not by
  // its place among the filled slots.
  models[kPreviewEquipment + 2] = &extra;
  models[kPreviewSubParts + 0] = &sub;  // slot 0's
  SavePreviewCamera();
  Draw(0.7f);
  EXPECT_EQ(matrixStackDepth, 0);
  EndModelPreview();
  ASSERT_EQ(draws.size(), 4u);
  // A sub-part is drawn directly after the part it belongs to, before the next piece of equipment.
  const CModelDraw &m = draws[0], &p0 = draws[1], &s0 = draws[2], &p2 = draws[3];
  EXPECT_EQ(p0.model, &part);
  EXPECT_EQ(s0.model, &sub);
  EXPECT_EQ(p2.model, &extra);
  float want[3], got[3];
  Apply(m, 1, 0, 0, want);
  Apply(p0, 0, 0, 0, got);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[j], want[j], 1e-5f) << "part 0 at point 0";
  Apply(p0, 0, 0, 1, want);
  Apply(s0, 0, 0, 0, got);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[j], want[j], 1e-5f) << "the sub-part at the part's point 0";
  Apply(m, 0, 2, 0.5f, want);
  Apply(p2, 0, 0, 0, got);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[j], want[j], 1e-5f) << "part 2 at point 2";
  for (int r = 0; r < 3; ++r)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(p0.matrix[r][j], m.matrix[r][j], 1e-6f) << "the step 64 turns nothing";
  // Just the main model has a frame count, 5; the parts' counts are 0. That they show frame 13 % 5
  // = 3 too means the main model's frame is handed on to them.
  for (const CModelDraw& d : draws) EXPECT_EQ(d.frames[0], 13 % 5) << d.model->name.c_str();
  EXPECT_EQ(m.frames[1], 0);
}

TEST_F(ModelPreviewTest, MainFramesFromTheFrameStamp) {
  const struct {
    uint16_t count;
    int32_t stamp;
    // A count of 0 must give frame 0 instead of a division by zero. A stamp of -1 is taken as
    // unsigned: 4294967295 % 4 = 3, where a signed remainder would be -1.
    uint16_t frame;
  } kCases[] = {{5, 13, 3}, {0, 13, 0}, {1, 7, 0}, {4, -1, static_cast<uint16_t>(0xFFFFFFFFu % 4)}};
  for (const auto& c : kCases) {
    main.frameCounts[0] = c.count;
    // A leftover frame in another group, which the draw must set back to 0.
    main.currentFrames[2] = 9;
    RendererOps.frameStamp = c.stamp;
    draws.clear();
    SavePreviewCamera();
    Draw();
    EndModelPreview();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].frames[0], c.frame) << c.count << " " << c.stamp;
    EXPECT_EQ(draws[0].frames[2], 0);
  }
}

TEST_F(ModelPreviewTest, ExtraModelsMoveInTheCurrentRotationAndTakeTheInterfaceFrames) {
  // Each selector packs two frames, the low 16 bits first: 0x00020001 gives frames 1 and 2, and
  // 0x00040003 gives 3 and 4.
  neighbours.scene.selectors[0] = 0x00020001;
  neighbours.scene.selectors[1] = 0x00040003;
  SavePreviewCamera();
  Draw(0.4f);
  float before[4][4];
  std::memcpy(before, modelMatrix, sizeof before);
  EXPECT_EQ(DrawPreviewModel(&extra, 0.3f, 0, 0, 1, 2, 0.5f), 0);
  EXPECT_EQ(std::memcmp(before, modelMatrix, sizeof before), 0) << "the transform popped";
  EndModelPreview();
  ASSERT_EQ(draws.size(), 2u);
  float want[3], got[3];
  // The position (1, 2, 0.5) is meant in the main model's turned axes, so it is sent through the
  // main model's matrix to get the expected place.
  Apply(draws[0], 1, 2, 0.5f, want);
  Apply(draws[1], 0, 0, 0, got);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[j], want[j], 1e-5f);
  // Turned by its heading + a quarter turn within the main model's axes.
  float axis[3], origin[3];
  Apply(draws[1], 1, 0, 0, axis);
  // With the quarter turn added, the local axis (s, -c, 0) becomes (cos 0.3, sin 0.3, 0), about
  // (0.955, 0.296, 0).
  float c = cosf(0.3f + kPi / 2), s = sinf(0.3f + kPi / 2);
  Apply(draws[0], s, -c, 0, want);  // the local x axis of a heading h is (sin h, -cos h, 0)
  Apply(draws[0], 0, 0, 0, origin);
  // Both sides subtract the image of the origin, which leaves directions and takes the
  // translations out of the comparison.
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(axis[j] - got[j], want[j] - origin[j], 1e-5f);
  EXPECT_EQ(draws[1].frames[0], 1);
  EXPECT_EQ(draws[1].frames[1], 2);
  EXPECT_EQ(draws[1].frames[2], 3);
  EXPECT_EQ(draws[1].frames[3], 4);
  // A missing extra model answers 0, whereas a missing main model answers 1.
  EXPECT_EQ(DrawPreviewModel(nullptr, 0, 0, 0, 0, 0, 0), 0);
}

// A spinning part's draw turns the phase it reads: every model starts from the GUI's phase.
TEST_F(ModelPreviewTest, EveryModelSpinsFromTheGuisPhase) {
  std::vector<int> seen;
  auto spin = [&seen](CPersistentObject*) {
    // Notes the phase a model starts from, then spoils it as a spinning draw would; without a
    // reset between models the next one would record 99.
    seen.push_back(drawRotor);
    drawRotor = 99;
    return 0;
  };
  main.hits = part.hits = extra.hits = spin;
  SetPoint(main, 0, 0, 0, 0);
  models[kPreviewEquipment] = &part;
  // The phase wraps at 256, so 278 must be seen as 22.
  SetPreviewSpinPhase(22 + 256);
  SavePreviewCamera();
  Draw();
  DrawPreviewModel(&extra, 0, 0, 0, 0, 0, 0);
  EndModelPreview();
  SetPreviewSpinPhase(0);
  EXPECT_EQ(seen, (std::vector<int>{22, 22, 22}));
}

TEST_F(ModelPreviewTest, TheViewWhileDrawingAndAfterwards) {
  // Mode 1 makes the change visible both ways: the draw has to set it to 0, and the end has to
  // bring 1 back.
  SetPreviewMode(1);
  SavePreviewCamera();
  Draw();
  EXPECT_EQ(currentPresetIndex, -1);
  EXPECT_EQ(currentPreset.left, 40);
  EXPECT_EQ(currentPreset.bottom, 180);
  EXPECT_EQ(currentCamera.x, 16.0f);
  EXPECT_EQ(currentCamera.y, 16.0f);
  EXPECT_EQ(currentCamera.distance, 12.0f);
  EXPECT_FLOAT_EQ(currentCamera.depthScale, 1.0f / 120);
  EXPECT_EQ(currentCamera.height, 0.0f) << "looks at the ground the model stands on";
  EXPECT_EQ(GetPreviewMode(), 0);
  EXPECT_EQ(RendererOps.RenderTransformMesh, PlainLighting);
  EXPECT_EQ(currentCamera.followTarget, nullptr);
  EXPECT_EQ(target.GetRefCount(), 2) << "the current view's reference released";
  recorder.ClearCalls();
  EndModelPreview();
  // Waiting triangles are flushed while depth writes are off, and the writes are switched on again
  // afterwards. The list was cleared just before, so these are the calls of EndModelPreview alone.
  EXPECT_EQ(recorder.CallsNamed({"RenderSetDepthWrite", "RenderFlushTriangles"}),
            (std::vector<std::string>{"RenderSetDepthWrite(0)", "RenderFlushTriangles()", "RenderSetDepthWrite(1)"}));
  EXPECT_EQ(currentPresetIndex, 0);
  EXPECT_EQ(currentCamera.x, world->x);
  EXPECT_EQ(currentCamera.followTarget, &target);
  EXPECT_EQ(target.GetRefCount(), 3);
  EXPECT_EQ(scope.world.selects, selectsBefore) << "the current world stays";
  EXPECT_EQ(GetPreviewMode(), 1);
  EXPECT_EQ(RendererOps.RenderTransformMesh, WorldLighting);
}

TEST_F(ModelPreviewTest, NoWorldViewLeavesThePresetsAlone) {
  // With a preset index of -1 there is no world view to select again, so the preview's own camera
  // remains current; the lighting function must still be put back.
  currentPresetIndex = -1;
  SavePreviewCamera();
  Draw();
  EndModelPreview();
  EXPECT_EQ(currentPresetIndex, -1);
  EXPECT_EQ(currentCamera.x, 16.0f) << "no view to go back to";
  EXPECT_EQ(RendererOps.RenderTransformMesh, WorldLighting);
}

TEST_F(ModelPreviewTest, LightChannelsAndDirection) {
  SetPreviewLight(0x00804020, 0x00FF0010, 1.5f, -2.0f, 3.0f);
  // The lowest byte is the first channel: 0x20, 0x40 and 0x80 over 256 give 0.125, 0.25 and 0.5.
  // The divisor is 256, so 0xFF stays just below 1. Despite the names used here, the first colour
  // goes to the renderer's ambient fields and the second to the sun.
  const float diffuse[3] = {0x20 / 256.0f, 0x40 / 256.0f, 0x80 / 256.0f};
  const float ambient[3] = {0x10 / 256.0f, 0, 0xFF / 256.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(RendererOps.environmentAmbient[i], diffuse[i]);
    EXPECT_FLOAT_EQ(RendererOps.ambientColour[i], diffuse[i]);
    EXPECT_FLOAT_EQ(RendererOps.sunColour[i], ambient[i]);
  }
  EXPECT_EQ(RendererOps.sunDirection[0], 1.5f);
  EXPECT_EQ(RendererOps.sunDirection[1], -2.0f);
  EXPECT_EQ(RendererOps.sunDirection[2], 3.0f);
}

}  // namespace
