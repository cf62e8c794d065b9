// Effect drawing on the recording renderer: the timing rule, frame cells, sprite corners, colour,
// alpha and fog, the camera-facing turn, trail nodes, decals, the scaled mesh, nested parts and
// the terrain light of each type.
#include <gtest/gtest.h>

#include <cmath>

#include "core/random.h"
#include "graphics/texture.h"
#include "tests/graphics/effect_fixture.h"

namespace vt_test {
namespace {

// Covers position in the plane and texture coordinates; depth, colour and fog are left to the
// tests that set them up.
void ExpectCorner(const EffectCorner& c, float x, float y, float u, float v, const char* what) {
  EXPECT_FLOAT_EQ(c.pos[0], x) << what;
  EXPECT_FLOAT_EQ(c.pos[1], y) << what;
  EXPECT_FLOAT_EQ(c.u, u) << what;
  EXPECT_FLOAT_EQ(c.v, v) << what;
}

TEST(EffectTiming, FollowsTheWindowOfEachMode) {
  struct Case {
    const char* what;
    // A period of 0 ties the effect to its carrier's lifetime, any other period makes it loop on
    // the step counter. The two time fields are thousandths of the lifetime: 250 of a lifetime of
    // 200 is 50 steps.
    int period, count, first, timeStart, timeEndMargin;
    int lifetime, timeLeft;
    bool withCarrier;
    uint32_t step;
    bool visible;
    int frame;
    float phase;
  };
  // Lifetime mode: the 0.25..0.75 window of 200 runs from 150 left to 50 left, 100 steps long. Its
  // first moment counts as 1 step, phase 0.01, and its last gives phase 1 and frame 10, one past
  // the ten frames from 0. Looping mode: step 30 with period 3 is tick 10, 10 % 4 is 2, so frame 8
  // + 2 and phase 2 / 4. With timeStart 0 and timeEndMargin 500, a looping effect shows from 50
  // left onward, a lifetime effect until 50 left.
  const Case cases[] = {
      {"start of life counts as one step", 0, 200, 1, 0, 0, 100, 100, true, 0, true, 3, 0.01f},
      {"0.25..0.75 opens at 150 left", 0, 10, 0, 250, 250, 200, 150, true, 0, true, 0, 0.01f},
      {"0.25..0.75 ends at 50 left", 0, 10, 0, 250, 250, 200, 50, true, 0, true, 10, 1.0f},
      {"0.25..0.75 closed at 40 left", 0, 10, 0, 250, 250, 200, 40, true, 0, false, 0, 0},
      {"0.25..0.75 not yet open", 0, 10, 0, 250, 250, 200, 151, true, 0, false, 0, 0},
      {"empty window", 0, 10, 0, 500, 500, 100, 50, true, 0, false, 0, 0},
      {"looping: step 30 of period 3", 3, 4, 8, 0, 0, 1, 1, false, 30, true, 10, 0.5f},
      {"looping: the step counter is unsigned", 1, 4, 0, 0, 0, 1, 1, false, 0xFFFFFFFFu, true, 3, 0.75f},
      {"looping: second half shown", 1, 1, 0, 0, 500, 100, 50, true, 0, true, 0, 0},
      {"looping: first half hidden", 1, 1, 0, 0, 500, 100, 51, true, 0, false, 0, 0},
      {"lifetime: first half shown", 0, 1, 0, 0, 500, 100, 50, true, 0, true, 1, 1.0f},
      {"lifetime: second half hidden", 0, 1, 0, 0, 500, 100, 49, true, 0, false, 0, 0},
      {"looping without frames", 1, 0, 0, 0, 0, 1, 1, false, 5, false, 0, 0},
      // 100000 x 30000 wraps to -1294967296 in 32 bits: the window opens 1294967 steps early.
      {"wrapping product", 0, 1, 7, 30000, 0, 100000, 100000, true, 0, true, 7, 1294967.0f / 1394967.0f},
  };
  for (const Case& c : cases) {
    CEffectObject e;
    e.framePeriod = c.period, e.frameCount = c.count, e.frameFirst = c.first;
    e.timeStart = c.timeStart, e.timeEndMargin = c.timeEndMargin;
    EffectTiming t = ComputeEffectTiming(e, c.lifetime, c.timeLeft, c.withCarrier, c.step);
    EXPECT_EQ(t.visible, c.visible) << c.what;
    // Frame and phase are compared for visible results; the zeros in the hidden rows are fillers.
    if (!t.visible || !c.visible) continue;
    EXPECT_EQ(t.frame, c.frame) << c.what;
    EXPECT_FLOAT_EQ(t.phase, c.phase) << c.what;
  }
}

class EffectDrawTest : public EffectFixture {};

TEST_F(EffectDrawTest, TerrainFogIsClampedIntoTheRectangleAndClearWithoutRecords) {
  // Three columns by two rows, x 10..12 and y 20..21, with fog rising by 1 per record from 100.
  // Vertex (11, 21) is record 1 x 3 + 1 = 4, fog 104; (99, 99) is clamped to (12, 21), record 5,
  // fog 105.
  SetFogGrid(10, 12, 20, 21);
  struct Case {
    int x, y;
    float fog;
  };
  for (Case c : {Case{11, 21, 104}, Case{0, 0, 100}, Case{99, 99, 105}, Case{12, 20, 102}})
    EXPECT_FLOAT_EQ(GetTerrainFog(c.x, c.y), c.fog) << c.x << "," << c.y;
  // Vertex (12, 21) needs record 5, which 4 records do not reach, so the lookup must answer with
  // clear fog instead of reading past the array.
  TerrainVertexState.records.SetSize(4);
  EXPECT_FLOAT_EQ(GetTerrainFog(12, 21), 255.0f) << "fewer records than the vertex needs";
  ResetVisibleRect();
  EXPECT_FLOAT_EQ(GetTerrainFog(11, 21), 255.0f) << "nothing visible";
}

TEST_F(EffectDrawTest, FlatSpriteCornersAndCell) {
  auto e = NewEffect(eEffectFlatExplosion);
  e->framesAcross = 4;
  // Cell 6 of rows of 4 starts at u = 2 x 0.25 = 0.5 and v = 1 x 0.5 = 0.5, and ends at 0.75 and
  // 1.0. The larger v belongs to the bottom corners.
  e->frameFirst = 6;  // column 2, row 1
  e->cellU = 0.25f, e->cellV = 0.5f;
  e->depth = 3.0f;
  // The second pass checks that texCoordScale multiplies the texture coordinates and leaves the
  // positions alone.
  for (float scale : {1.0f, 256.0f}) {
    triangles().clear();
    RendererOps.texCoordScale = scale;
    e->Draw(nullptr, 0, 0);
    ASSERT_EQ(triangles().size(), 2u);
    const float uA = 0.5f * scale, uB = 0.75f * scale, vA = 0.5f * scale, vB = 1.0f * scale;
    const EffectTriangle& t0 = triangles()[0];
    const EffectTriangle& t1 = triangles()[1];
    ExpectCorner(t0[0], -1, -4, uA, vB, "c1");
    ExpectCorner(t0[1], 3, -4, uB, vB, "c3");
    ExpectCorner(t0[2], -1, 2, uA, vA, "c2");
    ExpectCorner(t1[0], -1, 2, uA, vA, "c2");
    ExpectCorner(t1[1], 3, -4, uB, vB, "c3");
    ExpectCorner(t1[2], 3, 2, uB, vA, "c4");
    // The flat plane lies at `depth` and has no depth bias.
    EXPECT_FLOAT_EQ(t0[0].pos[2], 10.0f);
  }
  // The column and row of a frame come from dividing by framesAcross, so 0 has to end the draw
  // before that.
  e->framesAcross = 0;
  triangles().clear();
  e->Draw(nullptr, 0, 0);
  EXPECT_TRUE(triangles().empty()) << "no cells across";
}

TEST_F(EffectDrawTest, FogBlendingAndDepthWritesAroundASprite) {
  SetFogGrid(10, 12, 20, 21);
  // The fraction is dropped to find the terrain vertex: (11.7, 21.2) reads vertex (11, 21), fog
  // 104.
  SetTranslation(11.7f, 21.2f, 0);
  struct Case {
    int additive, fogOff;
    float fog;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> quad = {"RenderSetDepthWrite(0)", "Triangle", "Triangle",
                                         "RenderSetDepthWrite(1)"};
  std::vector<std::string> additive = quad;
  additive.insert(additive.begin(), "RenderBlendAdditive()");
  additive.push_back("RenderBlendOff()");
  // Either fogOff or additive blending replaces the terrain fog by the clear value 255. Additive
  // blending also encloses the whole quad, switched on before depth writes go off and off after
  // they are back.
  for (const Case& c : {Case{0, 0, 104, quad}, Case{0, 1, 255, quad}, Case{1, 0, 255, additive}}) {
    renderer.ClearCalls();
    triangles().clear();
    auto e = NewEffect(eEffectFlatExplosion);
    e->additive = c.additive;
    e->Draw(nullptr, 0, c.fogOff);
    EXPECT_EQ(CallsNamed({"RenderBlend", "RenderSetDepthWrite", "Triangle"}), c.calls)
        << c.additive << c.fogOff;
    ASSERT_EQ(triangles().size(), 2u);
    for (const EffectTriangle& t : triangles())
      for (const EffectCorner& corner : t) EXPECT_FLOAT_EQ(corner.fog, c.fog);
  }
}

TEST_F(EffectDrawTest, ExplosionFacesTheCameraWithADepthBias) {
  currentCamera.headingStep = 64;
  currentCamera.pitchStep = 32;
  currentCamera.depthScale = 0.25f;
  // A leftover heading that the camera-facing draw has to clear, since its own matrix already
  // holds the full turn.
  drawHeading = 9;
  SetTranslation(5, 6, 7);
  auto e = NewEffect(eEffectExplosion);
  e->depth = 2.0f;
  e->Draw(nullptr, 0, 0);
  // A step is 1/256 of a turn, and both angles are moved back by a quarter turn: heading 64
  // becomes about 0, pitch 32 about -45 degrees.
  float th = 64 * 0.0245436728f - 1.5707950592f, ph = 32 * 0.0245436728f - 1.5707950592f;
  // The rows are the local x, y and z axes. With these angles they come to about (-0.71, 0, 0.71),
  // (0, -1, 0) and (0.71, 0, 0.71); the sprite is spanned by the last two.
  const float axes[3][3] = {{-cosf(ph) * cosf(th), -cosf(ph) * sinf(th), -sinf(ph)},
                            {sinf(th), -cosf(th), 0},
                            {-sinf(ph) * cosf(th), -sinf(ph) * sinf(th), cosf(ph)}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(modelMatrix[r][c], axes[r][c], 1e-6f) << r << c;
  EXPECT_FLOAT_EQ(modelMatrix[3][0], 5.0f);
  EXPECT_EQ(drawHeading, 0);
  ASSERT_EQ(triangles().size(), 2u);
  // c1 = left across the local y axis, bottom up the local z axis.
  const EffectCorner& c1 = triangles()[0][0];
  EXPECT_NEAR(c1.pos[0], 5 - axes[1][0] - 4 * axes[2][0], 1e-5f);
  EXPECT_NEAR(c1.pos[1], 6 - axes[1][1] - 4 * axes[2][1], 1e-5f);
  // The bias is the effect's depth times the camera's depthScale, 2 x 0.25, taken off the corner's
  // depth: 10 becomes 9.5.
  EXPECT_FLOAT_EQ(c1.pos[2], 10.0f - 2.0f * 0.25f);
}

TEST_F(EffectDrawTest, AlphaByLifetimeExceptForTrailNodes) {
  RendererOps.sunColour[0] = 2.0f, RendererOps.sunColour[1] = 0.5f, RendererOps.sunColour[2] = 1.0f;
  SetFogGrid(10, 12, 20, 21);
  SetTranslation(11, 21, 0);
  step = 1;
  auto e = NewEffect(eEffectExplosion);
  // Phase and lifetime are set to disagree, 0.25 against 50 of 100, so the resulting alpha tells
  // which of the two was used.
  e->frameCount = 4;  // looping: phase 0.25 at step 1
  e->alphaByLifetime = 1;
  e->alphaStart = 0, e->alphaEnd = 1;
  e->colorAlpha = 0.8f;
  e->color[2] = 0.5f;
  FakeCarrier carrier;
  carrier.lifetime = 100, carrier.timeLeft = 50;
  e->Draw(&carrier, 0, 1);
  ASSERT_EQ(triangles().size(), 2u);
  const EffectCorner& drawn = triangles()[0][0];
  EXPECT_FLOAT_EQ(drawn.rgba[3], 0.5f * 255) << "by lifetime";
  EXPECT_FLOAT_EQ(drawn.rgba[0], 255.0f) << "plain colour";
  EXPECT_FLOAT_EQ(drawn.fog, 255.0f) << "fogOff";

  triangles().clear();
  // The first draw leaves its camera-facing turn in the model matrix, so the frame is rebuilt
  // before the node is drawn.
  SetIdentity();
  SetTranslation(11, 21, 0);
  DrawEffectGeneric(e.get(), CEffectTrailNode{50, 100, e.get()});
  ASSERT_EQ(triangles().size(), 2u);
  const EffectCorner& node = triangles()[0][0];
  EXPECT_FLOAT_EQ(node.rgba[3], 0.25f * 255) << "by phase";
  // A node is tinted by colour x colorAlpha x sun colour: red 1 x 0.8 x 2 = 1.6 is cut to 1, green
  // gives 1 x 0.8 x 0.5 = 0.4, blue 0.5 x 0.8 x 1 = 0.4.
  EXPECT_FLOAT_EQ(node.rgba[0], 255.0f) << "tint clamped at 1";
  EXPECT_FLOAT_EQ(node.rgba[1], 0.4f * 255);
  EXPECT_FLOAT_EQ(node.rgba[2], 0.5f * 0.8f * 255);
  EXPECT_FLOAT_EQ(node.fog, 104.0f) << "terrain fog";
}

TEST_F(EffectDrawTest, WakeNodeTakesTheWaterTintInItsFlatPlane) {
  WaterTint[0] = 10, WaterTint[1] = 20, WaterTint[2] = 30, WaterTint[3] = 40;
  currentCamera.depthScale = 0.5f;
  SetTranslation(1, 2, 0);
  auto e = NewEffect(eEffectKilwater);
  e->depth = 4.0f;
  e->alphaStart = e->alphaEnd = 0.5f;
  DrawEffectGeneric(e.get(), CEffectTrailNode{1, 1, e.get()});
  ASSERT_EQ(triangles().size(), 2u);
  const EffectCorner& c1 = triangles()[0][0];
  ExpectCorner(c1, 1 - 1, 2 - 4, 0, 1, "c1");
  // Unlike the flat explosion, the wake does take the depth bias: 10 - 4 x 0.5 = 8.
  EXPECT_FLOAT_EQ(c1.pos[2], 10.0f - 4.0f * 0.5f);
  // The tint is used as it stands, already on the 0..255 scale. Its fourth value, 40, is not the
  // alpha: that still comes from the effect, 0.5 x 255.
  EXPECT_FLOAT_EQ(c1.rgba[0], 10);
  EXPECT_FLOAT_EQ(c1.rgba[2], 30);
  EXPECT_FLOAT_EQ(c1.rgba[3], 0.5f * 255);
  // The node's frame is kept: no camera-facing turn.
  EXPECT_FLOAT_EQ(modelMatrix[0][0], 1.0f);
}

TEST_F(EffectDrawTest, RefusedCarrierDrawsNothingNotEvenItsParts) {
  auto e = NewEffect(eEffectExplosion);
  e->parts.Add(NewEffect(eEffectFlatExplosion).release());
  FakeCarrier carrier;
  carrier.started = 0;
  // Cleared so that the empty log below speaks for the draw alone. The carrier is checked before
  // anything else happens, including the nested part.
  renderer.ClearCalls();
  e->Draw(&carrier, 0, 0);
  EXPECT_TRUE(renderer.Calls().empty());
}

TEST_F(EffectDrawTest, ShockwaveDrawsOnlyItsPartsAlongTheirOffsets) {
  auto e = NewEffect(eEffectShockwave);
  e->framePeriod = 0;  // by lifetime: phase 0.5 at 50 of 100 left
  FakeCarrier carrier;
  carrier.lifetime = 100, carrier.timeLeft = 50;
  auto part = NewEffect(eEffectFlatExplosion);
  // The offset runs from position to position2 with the phase of the parent: at 0.5, x is halfway
  // between 1 and 3, thus 2, and y stays 4.
  part->position[0] = 1, part->position2[0] = 3;
  part->position[1] = 4, part->position2[1] = 4;
  e->parts.Add(part.release());
  modelMatrix[0][0] = 2.0f;  // the offset follows the frame's axes
  SetTranslation(10, 0, 0);
  e->Draw(&carrier, 0, 0);
  ASSERT_EQ(triangles().size(), 2u) << "the part's quad only";
  // Offset (2, 4, 0) through axes x 2: translation (14, 4); the part's c1 is (-1, -4) on that.
  ExpectCorner(triangles()[0][0], 14 + -1 * 2, 4 - 4, 0, 1, "part c1");
  // A part is placed on a pushed copy of the matrix, so the parent's translation is back
  // afterwards and the stack is empty.
  EXPECT_FLOAT_EQ(modelMatrix[3][0], 10.0f) << "popped";
  EXPECT_EQ(matrixStackDepth, 0);

  // Outside its window (opening at 60 of 100 gone) the parts sit at phase 0.
  triangles().clear();
  // With 600 the window opens at 40 left, so at 50 left it is still closed. The parts are drawn
  // all the same, at their start offset: 10 + 1 x 2, minus 2 for the scaled left edge, gives 10.
  e->timeStart = 600;
  e->Draw(&carrier, 0, 0);
  ASSERT_EQ(triangles().size(), 2u);
  EXPECT_FLOAT_EQ(triangles()[0][0].pos[0], 10 + 1 * 2 - 2);
}

TEST_F(EffectDrawTest, DecalAnglesAndPlacement) {
  SetTranslation(5.5f, 7.25f, 0);
  struct Case {
    uint8_t heading;
    int angle;
  };
  // The angle is 64 - heading, wrapped into 0..255: heading 200 gives -136, which becomes 120.
  for (Case c : {Case{64, 0}, Case{0, 64}, Case{200, 120}}) {
    decals().clear();
    auto e = NewEffect(eEffectTrack);
    FakeCarrier carrier;
    carrier.heading = c.heading;
    e->Draw(&carrier, 0, 0);
    ASSERT_EQ(decals().size(), 1u);
    EXPECT_EQ(decals()[0].angle, c.angle) << int{c.heading};
  }
  // The list is emptied in each pass, so this is the decal of heading 200. Its bounds are rounded
  // outward to whole cells: x from 1.5..7.5 to 1..8, y from 6.25..10.25 to 6..11.
  const DecalCall& d = decals()[0];
  EXPECT_FALSE(d.coloured);
  EXPECT_EQ(d.texture, nullptr);
  EXPECT_EQ(d.frame, 0);
  // Corners (T, L), (B, L), (T, R), (B, R) over x, y plus the translation.
  EXPECT_EQ(d.x0, 1);
  EXPECT_EQ(d.y0, 6);
  EXPECT_EQ(d.x1, 8);
  EXPECT_EQ(d.y1, 11);
  // The origin is the (T, L) corner, 5.5 + 2 and 7.25 - 1.
  EXPECT_FLOAT_EQ(d.originX, 7.5f);
  EXPECT_FLOAT_EQ(d.originY, 6.25f);
  // In terms of the sprite's edges these are B, -L, T and -R, with L = -1, R = 3, B = -4 and T =
  // 2.
  const float spans[4] = {-4, 1, 2, -3};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(d.spans[i], spans[i]) << i;
  EXPECT_FLOAT_EQ(d.rgba[0], 255.0f) << "alpha";
  EXPECT_EQ(d.fog, 1);

  decals().clear();
  renderer.ClearCalls();
  auto mapped = NewEffect(eEffectMappedExplosion);
  mapped->additive = 1;
  mapped->color[1] = 0.5f;
  FakeCarrier carrier;
  mapped->Draw(&carrier, 0, 0);
  ASSERT_EQ(decals().size(), 1u);
  EXPECT_TRUE(decals()[0].coloured);
  EXPECT_FLOAT_EQ(decals()[0].rgba[1], 0.5f * 255);
  EXPECT_EQ(decals()[0].fog, 0) << "additive";
  const std::vector<std::string> order = {"RenderBlendAdditive()", "RenderSetDepthWrite(0)", "DecalColored",
                                          "RenderSetDepthWrite(1)", "RenderBlendOff()"};
  EXPECT_EQ(CallsNamed({"RenderBlend", "RenderSetDepthWrite", "Decal"}), order);

  decals().clear();
  // The decal's angle is derived from the carrier's heading, so there is nothing to fall back on
  // without one.
  mapped->Draw(nullptr, 0, 0);
  EXPECT_TRUE(decals().empty()) << "no carrier, no heading";
}

TEST_F(EffectDrawTest, SpritesBindTheCallersFrameDecalsTheirOwn) {
  CTexture* texture = CreateBlankTexture(2, 2, 4, 0, "Effect", -1);
  ASSERT_NE(texture, nullptr);
  SetTextureLayout(texture, 4, 1, 1, 1);
  // The caller's frame, 2, differs from the effect's frameFirst, 1, so the bound image shows whose
  // frame was taken: the sprite uses 2, the decal 1.
  RendererOps.textureFrame = 2;
  struct Case {
    int type;
    uint32_t image;
  };
  for (Case c : {Case{eEffectExplosion, 2}, Case{eEffectTrack, 1}}) {
    auto e = NewEffect(c.type);
    e->frameFirst = 1;
    e->texture = texture;
    // One reference for the effect, which holds the plain pointer; the test's own reference is
    // given back after the loop.
    AddTextureRef(texture);
    FakeCarrier carrier;
    renderer.ClearCalls();
    e->Draw(&carrier, 0, 0);
    std::vector<std::string> binds = CallsNamed({"RenderBindTextureStates"});
    ASSERT_FALSE(binds.empty()) << c.type;
    // The last bind is the one that counts, as earlier ones may belong to preparing the draw.
    EXPECT_EQ(binds.back(), "RenderBindTextureStates(" + PtrText(GetTextureImage(texture, c.image)) + ")")
        << c.type;
  }
  ReleaseTexture(texture);
}

TEST_F(EffectDrawTest, ScaledMeshCallSequence) {
  auto e = NewEffect(eEffectScaleableObject);
  auto* mesh = new CMeshObject;
  e->meshModel = mesh;
  e->frameFirst = 3;
  e->additive = 1;
  e->scaleStart = e->scaleEnd = 2.0f;
  e->alphaStart = e->alphaEnd = 0.5f;
  // Stands for the caller's frame: the draw swaps in its own 3 for the transform and must put the
  // 7 back.
  RendererOps.textureFrame = 7;
  // Static because the slot below takes a plain function pointer: the lambda may not capture, yet
  // it has to hand out what it saw during the call.
  static int32_t frameSeen, lockSeen;
  RendererOps.RenderTransformEffect = [](CMeshPart* part, const float* rgba, float alphaOverride) {
    frameSeen = RendererOps.textureFrame;
    lockSeen = TextureBindLock;
    recorder()->log.Record(
        pal::StrPrintf("RenderTransformEffect(%s,%g,%g)", PtrText(part).c_str(), rgba[3], alphaOverride));
    return 1;
  };
  SetTranslation(1, 2, 3);
  renderer.ClearCalls();
  e->Draw(nullptr, 0, 0);
  // State changes are nested around the mesh: wrapping goes off early and comes back last. The
  // transform gets alpha 0.5 x 255 = 127.5 and, because the effect is additive, a fixed 255 as its
  // last argument; without additive blending that argument is -1.
  const std::vector<std::string> expected = {
      "RenderSetTexture(0)",
      "RenderSetTextureWrap(0)",
      "RenderSetDepthWrite(0)",
      "RenderBlendAdditive()",
      "RenderTransformEffect(" + PtrText(&mesh->root) + ",127.5,255)",
      "RenderMeshTriangles(" + PtrText(nullptr) + "," + PtrText(&mesh->root.triangles) + ",1)",
      "RenderBlendOff()",
      "RenderSetDepthWrite(1)",
      "RenderSetTextureWrap(1)",
  };
  EXPECT_EQ(renderer.Calls(), expected);
  EXPECT_EQ(frameSeen, 3);
  // The bind lock is held while the mesh is transformed and is free again after the draw.
  EXPECT_EQ(lockSeen, 1);
  EXPECT_EQ(TextureBindLock, 0);
  EXPECT_EQ(RendererOps.textureFrame, 7) << "restored";
  // The scale of 2 multiplies the three axes, so the mesh grows around its own origin and does not
  // move away from it.
  EXPECT_FLOAT_EQ(modelMatrix[1][1], 2.0f) << "rotation scaled";
  EXPECT_FLOAT_EQ(modelMatrix[3][0], 1.0f) << "translation not";

  renderer.ClearCalls();
  e->additive = 0;
  e->Draw(nullptr, 0, 0);
  std::vector<std::string> plain = CallsNamed({"RenderTransformEffect"});
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_NE(plain[0].find(",-1)"), std::string::npos) << "terrain fog";

  // No model at all: nothing drawn.
  auto none = NewEffect(eEffectScaleableObject);
  renderer.ClearCalls();
  none->Draw(nullptr, 0, 0);
  EXPECT_TRUE(CallsNamed({"RenderTransformEffect", "RenderSetDepthWrite"}).empty());
}

TEST_F(EffectDrawTest, TerrainLightByType) {
  FakeCarrier carrier;
  // The top three bits of z are not part of the height: the light is placed at 300 + 256 = 556,
  // from the low 13 bits plus 256.
  carrier.x = 1000, carrier.y = 2000, carrier.z = 0xE000 | 300;
  carrier.hasTarget = true;
  carrier.target[0] = 3000, carrier.target[1] = 4000;
  carrier.lifetime = 100, carrier.timeLeft = 90;
  struct Case {
    int type, lightType;
    std::vector<std::string> calls;
  };
  // With 90 of 100 left, light type 2 has a factor of 0.2, so (1, 2, 3) becomes (0.2, 0.4, 0.6).
  // Lasers light a line from carrier to target, the other lighting types a spot around the
  // carrier. The laser wall passes its light at full strength despite type 2, and smoke gives none
  // even with a light type set.
  const Case cases[] = {
      {eEffectExplosion, 2, {"Around(1000,2000,556,0.2,0.4,0.6)"}},
      {eEffectScaleableObject, 1, {"Around(1000,2000,556,1,2,3)"}},
      {eEffectLaser, 2, {"Line(1000,2000,3000,4000,0.2,0.4,0.6)"}},
      {eEffectLaserWall, 2, {"Line(1000,2000,3000,4000,1,2,3)"}},
      {eEffectTrack, 1, {"Around(1000,2000,556,0,0,0)"}},  // only its part, light type 0
      {eEffectSmoke, 1, {}},
  };
  for (const Case& c : cases) {
    scene.calls.clear();
    auto e = NewEffect(c.type);
    e->lightType = c.lightType;
    e->light[0] = 1, e->light[1] = 2, e->light[2] = 3;
    if (c.type == eEffectTrack) {
      auto part = NewEffect(eEffectExplosion);
      part->lightType = 0;
      e->parts.Add(part.release());
    }
    e->LightTerrainB(&carrier);
    EXPECT_EQ(scene.calls, c.calls) << c.type;
  }
  scene.calls.clear();
  auto e = NewEffect(eEffectExplosion);
  // Neither a missing carrier nor one that has not started may add light.
  e->LightTerrainB(nullptr);
  carrier.started = 0;
  e->LightTerrainB(&carrier);
  EXPECT_TRUE(scene.calls.empty());
}

TEST_F(EffectDrawTest, LightFactorsOverTheLifetime) {
  struct Case {
    int lightType, timeLeft;
    float factor;
  };
  // Type 2 rises and falls evenly: twice the share of the lifetime to the nearer end, so 90 and 10
  // left both give 0.2 and the middle gives 1. The two type 3 rows fit three times that share: 10
  // of 100 gives 0.3, 20 of 100 gives 0.6.
  for (Case c :
       {Case{2, 90, 0.2f}, Case{2, 50, 1.0f}, Case{2, 10, 0.2f}, Case{3, 90, 0.3f}, Case{3, 20, 0.6f}}) {
    scene.calls.clear();
    auto e = NewEffect(eEffectExplosion);
    e->lightType = c.lightType;
    e->light[0] = 1;
    FakeCarrier carrier;
    carrier.lifetime = 100, carrier.timeLeft = c.timeLeft;
    e->LightTerrainB(&carrier);
    ASSERT_EQ(scene.calls.size(), 1u);
    // The height of 256 is the fixed raise above a carrier at z 0.
    EXPECT_EQ(scene.calls[0], pal::StrPrintf("Around(0,0,256,%g,0,0)", c.factor))
        << c.lightType << " " << c.timeLeft;
  }
  // Random: 0.8 plus up to 0.4 from the runtime generator.
  RuntimeSrand(5);
  // Seeded like the runtime generator, so its first number predicts the one the light will draw.
  // That holds as long as nothing else draws between the seeding and the call.
  CRandom expected(5);
  scene.calls.clear();
  auto e = NewEffect(eEffectExplosion);
  e->lightType = 4;
  e->light[0] = 1;
  FakeCarrier carrier;
  e->LightTerrainB(&carrier);
  // The remainder 0..3999 scales to 0..0.3999, which puts the factor between 0.8 and 1.1999.
  float k = static_cast<float>(expected.Next() % 4000) * 0.0001f + 0.8f;
  EXPECT_EQ(scene.calls, std::vector<std::string>{pal::StrPrintf("Around(0,0,256,%g,0,0)", k)});
}

}  // namespace
}  // namespace vt_test
