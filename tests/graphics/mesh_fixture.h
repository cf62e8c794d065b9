// The mesh tests' fixture: the recording renderer with a transform slot that also records the
// model matrix and texture frame, stand-in world objects with equipment, and a recording scene.
#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/math_tables.h"
#include "graphics/camera.h"
#include "graphics/mesh_object.h"
#include "graphics/model_object_access.h"
#include "graphics/scene_services.h"
#include "graphics/scene_state.h"
#include "platform/str_printf.h"
#include "tests/support/graphics_fixture.h"
#include "tests/support/mesh_builder.h"

namespace vt_test {

// One call of the transform slot: the part, the model matrix and the texture frame then.
struct TransformCall {
  CMeshPart* part;
  // A copy, because the walk goes on changing modelMatrix after the call.
  std::array<float, 16> matrix;
  int32_t textureFrame;
};

// A world object as the mesh drawing reads it.
struct FakeObject : CPersistentObject {
  int x = 0, y = 0;
  uint8_t heading = 0, barrel = 0, rotor = 0, lights = 0;
  uint8_t frames[4] = {};
  int hp = 0, maxHp = 0, colour = 0;
  // The object borrows its model, equipment and attached object. Whoever builds the scene must
  // keep them alive while it is drawn.
  CObjectModel* model = nullptr;
  FakeObject* equipment[4] = {};
  FakeObject* attached = nullptr;  // answered for every index
};

class FakeObjectAccess : public CModelObjectAccess {
 public:
  // The cast is unchecked, and the getters read through its result at once, so each object passed
  // in has to be a FakeObject and not null.
  static FakeObject* Of(CPersistentObject* o) { return static_cast<FakeObject*>(o); }
  void GetPosition(CPersistentObject* o, int* x, int* y) override {
    *x = Of(o)->x;
    *y = Of(o)->y;
  }
  uint8_t GetHeading(CPersistentObject* o) override { return Of(o)->heading; }
  uint8_t GetLightSwitches(CPersistentObject* o) override { return Of(o)->lights; }
  // The slot indexes the array directly and must be 0 to 3.
  CPersistentObject* GetEquipment(CPersistentObject* o, int slot) override { return Of(o)->equipment[slot]; }
  CObjectModel* GetFirstModel(CPersistentObject* o) override { return Of(o)->model; }
  uint8_t GetBarrelAngle(CPersistentObject* o) override { return Of(o)->barrel; }
  void GetAnimationFrames(CPersistentObject* o, uint8_t frames[4]) override {
    memcpy(frames, Of(o)->frames, 4);
  }
  uint8_t GetRotorAngle(CPersistentObject* o) override { return Of(o)->rotor; }
  int GetHitPoints(CPersistentObject* o) override { return Of(o)->hp; }
  int GetMaxHitPoints(CPersistentObject* o) override { return Of(o)->maxHp; }
  int GetColourIndex(CPersistentObject* o) override { return Of(o)->colour; }
  CPersistentObject* GetAttachedObject(CPersistentObject* o, int) override { return Of(o)->attached; }
};

class RecordingSceneServices : public CGraphicsSceneServices {
 public:
  void LightTerrainAroundMesh(int x, int y, const float c[3], float intensity) override {
    // %g drops trailing zeros, so whole values read as integers, as in
    // "Around(1512,1232,1,0,0,3)".
    calls.push_back(pal::StrPrintf("Around(%d,%d,%g,%g,%g,%g)", x, y, c[0], c[1], c[2], intensity));
  }
  void LightTerrainSmall(int x, int y, const float c[3], float intensity) override {
    calls.push_back(pal::StrPrintf("Small(%d,%d,%g,%g,%g,%g)", x, y, c[0], c[1], c[2], intensity));
  }
  std::vector<std::string> calls;
};

// Models are made zeroed by their allocation, so tests make them with new.
inline std::unique_ptr<CMeshObject> NewMesh() { return std::unique_ptr<CMeshObject>(new CMeshObject); }

class MeshFixture : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    BuildMathTables();
    renderer.FillTable();
    transforms().clear();
    // Assigned after FillTable, so that nothing written there can replace it.
    RendererOps.RenderTransformMesh = RecordTransform;
    SetIdentity();
    matrixStackDepth = 0;
    drawHeading = drawBarrel = drawRotor = 0;
    MeshSnowLayer = 0;
    currentCamera = CCamera{};
    // The access and scene objects are members of the fixture, so TearDown has to unregister them
    // before they are destroyed.
    SetModelObjectAccess(&access);
    SetGraphicsSceneServices(&scene);
  }
  void TearDown() override {
    SetModelObjectAccess(nullptr);
    SetGraphicsSceneServices(nullptr);
    // Empties the stack as well as the depth, so a test that grew it to thousands of levels does
    // not pass that size on to the next.
    matrixStack.SetSize(0, -1, 1);
    matrixStackDepth = 0;
    GraphicsFixture::TearDown();
  }

  // The renderer slot is a plain function pointer with no fixture behind it, so the record is
  // static. It outlives each test, which is why SetUp clears it.
  static std::vector<TransformCall>& transforms() {
    static std::vector<TransformCall> calls;
    return calls;
  }
  // What the transform slot answers: 0 means that the part did not reach the screen. SetUp leaves
  // it alone, so a test that changes it must set it back to 1.
  static int& transformResult() {
    static int result = 1;
    return result;
  }
  // Reads the matrix and texture frame at the moment of the call, which lets tests check values
  // that drawing restores afterwards.
  static int RecordTransform(CMeshPart* part) {
    TransformCall call{part, {}, RendererOps.textureFrame};
    memcpy(call.matrix.data(), modelMatrix, sizeof modelMatrix);
    transforms().push_back(call);
    return transformResult();
  }

  static void SetIdentity() {
    static const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    memcpy(modelMatrix, identity, sizeof modelMatrix);
  }
  // Returns a flat copy in which row r, column c is element r * 4 + c. Thus modelMatrix[3][0]
  // becomes element 12, and later drawing does not alter it.
  static std::array<float, 16> CurrentMatrix() {
    std::array<float, 16> m;
    memcpy(m.data(), modelMatrix, sizeof modelMatrix);
    return m;
  }
  // The calls whose text starts with one of the names.
  std::vector<std::string> CallsNamed(std::initializer_list<const char*> names) const {
    return renderer.CallsNamed(names);
  }

  RecordingRenderer renderer;
  FakeObjectAccess access;
  RecordingSceneServices scene;
};

}  // namespace vt_test
