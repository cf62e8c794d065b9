// The mesh and effect transforms through the Direct3D and the OpenGL writers: projection and
// off-screen words, masters, terrain light, water, lighting, highlights, bump vectors, animated
// texture coordinates, the pick box, skinning and the size checks.
#include "graphics/backends/vertex_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/backends/d3d_transform.h"
#include "graphics/opengl/gl_drawing.h"
#include "tests/graphics/backends/transform_fixture.h"

namespace {

using vt_test::MakePart;

// What a transformed vertex holds, read from either back end in the colour unit 0..255.
struct Written {
  // Taken as the vertex array holds them, so z is the mapped depth.
  float x, y, z;
  float fog;  // the fog value, 255 clear
  float r, g, b, a;
  float u, v;
};

// One back end's transforms and how its vertices read back.
struct BackEnd {
  const char* name;
  // Must be in RendererOps.colourScale before a transform of this back end runs; ForEachBackEnd
  // sees to that.
  float colourScale;
  int (*world)(CMeshPart*);
  int (*plain)(CMeshPart*);
  int (*effect)(CMeshPart*, const float*, float);
  void (*setUV)(CMeshPart*, float, float, float, float);
  Written (*read)(int i);
};

// Both colour words are packed with alpha on top, and the top byte of specular holds the fog. A
// diffuse word 0x800AFF14 reads as a 128, r 10, g 255, b 20. The highlight in the low 24 bits of
// specular is left out.
Written ReadD3D(int i) {
  const D3DVertex& v = d3dVertices[i];
  auto byte = [](uint32_t word, int shift) { return static_cast<float>((word >> shift) & 0xFF); };
  return {v.x, v.y, v.z, byte(v.specular, 24), byte(v.diffuse, 16), byte(v.diffuse, 8), byte(v.diffuse, 0),
          byte(v.diffuse, 24), v.u, v.v};
}

// OpenGL fog is stored the other way round as a fraction, 0 clear, so a stored 155/255 reads back
// as 100.
Written ReadGL(int i) {
  const GLVertex& v = glVertices[i];
  return {v.x, v.y, v.z, 255.0f - v.fog * 255.0f, v.r * 255.0f, v.g * 255.0f, v.b * 255.0f, v.a * 255.0f, v.u, v.v};
}

const BackEnd kBackEnds[] = {
    {"Direct3D", 255.0f, Direct3DTransformMeshWorld, Direct3DTransformMeshPlain, Direct3DTransformEffect,
     Direct3DSetMeshUV, ReadD3D},
    {"OpenGL", 1.0f, OpenGLTransformMeshWorld, OpenGLTransformMeshPlain, OpenGLTransformEffect, OpenGLSetMeshUV,
     ReadGL},
};

class VertexTransform : public vt_test::TransformFixture {
 protected:
  // Runs the check once per back end, each with its own colour unit.
  template <class Check>
  void ForEachBackEnd(Check check) {
    // OpenGL comes last, so the colour scale is 1 after the loop. Tests that go on to call an
    // OpenGL transform directly build on that.
    for (const BackEnd& b : kBackEnds) {
      SCOPED_TRACE(b.name);
      RendererOps.colourScale = b.colourScale;
      check(b);
    }
  }

  // Publishes a rectangle of records starting at (x0, y0).
  void Publish(int x0, int y0, int width, int rows, const std::vector<TerrainVertexRecord>& records) {
    // PublishedTerrainRect keeps only a pointer, so the records are first copied into a member
    // that lasts as long as the test. They run row by row, and the last row and column are
    // inclusive: (5, 7) with 2 x 2 records ends at (6, 8).
    published = records;
    PublishedTerrainRect = {rows, width, published.data(), y0 + rows - 1, y0, x0 + width - 1, x0};
  }

  std::vector<TerrainVertexRecord> published;
};

// The chain of masters runs from vertex 0 to vertex 2, and vertex 1 hangs on vertex 0. The one
// published record gives fog 100 everywhere.
TEST_F(VertexTransform, VerticesSharingAPositionShareScreenPlaceFogAndOffScreenButKeepTheirUV) {
  Publish(0, 0, 1, 1, {{{0, 0, 0}, 1.0f, eQuadNoInterpolation, 100.0f, 0}});
  // Vertex 1 shares vertex 0's position; its own position is never read.
  auto part = MakePart({{0.1f, 0.2f, 0.5f}, {9, 9, 9}, {-0.1f, 0.1f, 0.25f}});
  (*part)[0].nextMaster = 2;
  (*part)[1].positionMaster = 0;
  (*part)[1].nextMaster = 0;
  ForEachBackEnd([&](const BackEnd& b) {
    b.world(part.get());
    Written m = b.read(0), s = b.read(1);
    EXPECT_FLOAT_EQ(s.x, m.x);
    EXPECT_FLOAT_EQ(s.y, m.y);
    EXPECT_FLOAT_EQ(s.z, 0.5f);
    EXPECT_FLOAT_EQ(m.x, 0.2f);  // 0.1 / 0.5
    // The OpenGL writer holds this as 155/255, which comes back with a small rounding error.
    EXPECT_NEAR(s.fog, 100.0f, 1e-3);
    // MakePart gives vertex i the coordinates (0.1 i, 0.2 i), so these are vertex 1's own and not
    // the master's (0, 0).
    EXPECT_FLOAT_EQ(s.u, 0.1f);
    EXPECT_FLOAT_EQ(s.v, 0.2f);
    EXPECT_EQ(ClipRecords[1].offScreen, 0);
  });
  // A master off screen takes its sharers with it.
  (*part)[0].position[0] = 500.0f;
  // 500 / 0.5 puts the master at x = 1000, past the right margin at 640 + 200. Vertex 2 is a
  // master itself and is not affected.
  OpenGLTransformMeshWorld(part.get());
  EXPECT_EQ(ClipRecords[0].offScreen, 1);
  EXPECT_EQ(ClipRecords[1].offScreen, 1);
  EXPECT_EQ(ClipRecords[2].offScreen, 0);
}

// Meshes are cut off somewhere between 0.0009 and 0.001, effects only between -0.0001 and 0.0009.
// Both keep depth 1 itself.
TEST_F(VertexTransform, DepthBoundsOfMeshesAndEffects) {
  struct Case {
    float depth;
    int meshOff, effectOff;
  } cases[] = {{0.001f, 0, 0}, {1.0f, 0, 0}, {0.0009f, 1, 0}, {1.0001f, 1, 1}, {-0.0001f, 1, 1}, {0.5f, 0, 0}};
  const float white[4] = {1, 1, 1, 1};
  ForEachBackEnd([&](const BackEnd& b) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.depth);
      // With x and y at 0 the vertex stays in the screen's corner at every depth, so only the
      // depth can put it off screen.
      auto part = MakePart({{0, 0, c.depth}});
      b.world(part.get());
      EXPECT_EQ(ClipRecords[0].offScreen, c.meshOff);
      EXPECT_FLOAT_EQ(ClipRecords[0].depth, c.depth);
      // The effect writes the same clip record as the mesh before it. At 0.0009 it has to turn
      // offScreen from 1 back to 0.
      b.effect(part.get(), white, -1.0f);
      EXPECT_EQ(ClipRecords[0].offScreen, c.effectOff);
    }
  });
}

// The margin is 200 beyond the screen and its edge still counts as on: x may reach 640 + 200 = 840
// and y 480 + 200 = 680.
TEST_F(VertexTransform, ScreenMarginsAndTheMappedDepth) {
  struct Case {
    float x, y;
    int off;
  } cases[] = {{-200, 0, 0}, {-200.5f, 0, 1}, {840, 0, 0}, {840.5f, 0, 1}, {0, 680, 0}, {0, 680.5f, 1}, {0, -201, 1}};
  // The near and far values and the OpenGL scale and offset describe the same mapping, 0.25 + 0.5
  // x depth, so one expected z serves both back ends.
  RendererOps.depthNear = glDepthOffset = 0.25f;
  RendererOps.depthFar = 0.75f;
  glDepthScale = 0.5f;
  ForEachBackEnd([&](const BackEnd& b) {
    for (const Case& c : cases) {
      // The case gives the screen place, so it is multiplied by the depth that the projection
      // divides by: 840 becomes 420, and 420 / 0.5 is 840 again.
      auto part = MakePart({{c.x * 0.5f, c.y * 0.5f, 0.5f}});
      b.world(part.get());
      EXPECT_EQ(ClipRecords[0].offScreen, c.off) << c.x << "," << c.y;
      EXPECT_FLOAT_EQ(b.read(0).z, 0.5f);  // 0.5 x 0.5 + 0.25
    }
  });
}

// At phase 13 the scroll is 13/64 = 0.203125 and the quarter step 0.25. With both flags a mesh
// takes the quarter step alone, while an effect adds the two and gets 0.453125.
TEST_F(VertexTransform, AnimatedTextureCoordinates) {
  RendererOps.meshAnimPhase = 13;
  struct Case {
    uint32_t flags;
    float meshStep, effectStep;
  } cases[] = {{0, 0, 0},
               {kTextureQuarterStepU, 0.25f, 0.25f},
               {kTextureScrollU, 13 / 64.0f, 13 / 64.0f},
               {kTextureQuarterStepU | kTextureScrollU, 0.25f, 0.25f + 13 / 64.0f}};
  const float white[4] = {1, 1, 1, 1};
  ForEachBackEnd([&](const BackEnd& b) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.flags);
      auto texture = MakeTexture(c.flags);
      // Declared after the texture, so the part goes first and never refers to a texture that is
      // gone.
      auto part = MakePart({{0, 0, 0.5f}, {0.1f, 0, 0.5f}});
      part->texture = texture.get();
      b.world(part.get());
      // Vertex 1 has a u of its own, which shows that the step is added to it and does not replace
      // it.
      EXPECT_FLOAT_EQ(b.read(1).u, 0.1f + c.meshStep);
      EXPECT_FLOAT_EQ(b.read(1).v, 0.2f);
      b.plain(part.get());
      EXPECT_FLOAT_EQ(b.read(1).u, 0.1f + c.meshStep);
      b.effect(part.get(), white, -1.0f);
      EXPECT_FLOAT_EQ(b.read(1).u, 0.1f + c.effectStep);
    }
  });
}

TEST_F(VertexTransform, UnderWaterColoursByDepthBelowTheSurfaceAndSelfLitFading) {
  const float sun[3] = {0.5f, 0.4f, 0.3f}, ambient[3] = {0.1f, 0.1f, 0.1f};
  const float wetSun[3] = {0.1f, 0.2f, 0.3f}, wetAmbient[3] = {0.0f, 0.05f, 0.2f};
  memcpy(RendererOps.sunColour, sun, sizeof sun);
  memcpy(RendererOps.ambientColour, ambient, sizeof ambient);
  memcpy(RendererOps.underwaterSunColour, wetSun, sizeof wetSun);
  memcpy(RendererOps.underwaterAmbient, wetAmbient, sizeof wetAmbient);
  RendererOps.sunDirection[2] = 1.0f;  // N.L = 1
  // The model stands at (10, 20, 0.25); the water there is 1.5 above it.
  modelMatrix[3][0] = 10.0f;
  modelMatrix[3][1] = 20.0f;
  modelMatrix[3][2] = 0.25f;
  // The height is in 1/256 units, here 1.75 x 256 = 448. The three top bits are set to show that
  // they are kept out of it; with them the surface would lie far above all three vertices.
  world.water[vt_test::FakeWorldInputs::Index(10, 20)] = 0xE000 | static_cast<uint16_t>((0.25f + 1.5f) * 256);
  viewMatrix[12] = -10.0f;
  viewMatrix[13] = -20.0f;
  // With the model's 0.25 added the vertices stand at 0.75, 2.25 and 1.5 against a surface at
  // 1.75: vertex 0 is 1 below it, vertex 1 is 0.5 above and vertex 2 is 0.25 below. The last two
  // are beyond depth 1 and so off screen, but are still lit and written.
  auto part = MakePart({{0, 0, 0.5f}, {0, 0, 2.0f}, {0, 0, 1.25f}});
  struct Case {
    int vertex;
    float r, g, b;  // before the shade
  } cases[] = {{0, wetSun[0] + wetAmbient[0], wetSun[1] + wetAmbient[1], wetSun[2] + wetAmbient[2]},
               {1, sun[0] + ambient[0], sun[1] + ambient[1], sun[2] + ambient[2]}};
  ForEachBackEnd([&](const BackEnd& b) {
    float unit = b.colourScale;
    b.world(part.get());
    for (const Case& c : cases) {
      Written w = b.read(c.vertex);
      // Direct3D stores whole bytes and may be half a step off: red 0.1 x 255 = 25.5 has to become
      // 25 or 26.
      float tolerance = unit == 255.0f ? 0.5f : 1e-3f;
      EXPECT_NEAR(w.r, c.r * 255, tolerance) << c.vertex;
      EXPECT_NEAR(w.g, c.g * 255, tolerance) << c.vertex;
      EXPECT_NEAR(w.b, c.b * 255, tolerance) << c.vertex;
      EXPECT_EQ(w.a, 255.0f);
    }
    // Self-lit: the vertex 0.25 below the surface keeps 0.75 of its shade.
    auto selfLit = MakeTexture(kTextureSelfLit);
    part->texture = selfLit.get();
    b.world(part.get());
    // 0.75 x 255 is 191.25, which the Direct3D byte holds as 191.
    EXPECT_NEAR(b.read(2).r, unit == 255.0f ? 191.0f : 0.75f * 255, 1e-3);
    EXPECT_NEAR(b.read(1).g, 255.0f, 1e-3);  // dry
    EXPECT_NEAR(b.read(0).b, 0.0f, 1e-3);    // 1.3 below
    // The part outlives selfLit, which goes at the end of each pass. Without a texture it is also
    // lit by the sun again, as the next check needs.
    part->texture = nullptr;
    // Under an underground camera nothing is under water.
    SetCameraCount(1);
    CameraPresetArray.SetSize(1);
    CameraArray[0].underground = 1;
    b.world(part.get());
    EXPECT_NEAR(b.read(0).r, (sun[0] + ambient[0]) * 255, unit == 255.0f ? 0.5f : 1e-3f);
    // The cameras go again before the next back end runs, or its first checks would find the
    // underground camera and no water.
    SetCameraCount(0);
    CameraPresetArray.SetSize(0, -1, 1);
  });
}

// The water is looked up at the model's place with each axis clamped to the map, so (-40, 900)
// reads vertex (0, 255). The surface there is at height 4 and the vertex at 0.5. Red 1 comes from
// the underwater ambient, so it shows that the water was found.
TEST_F(VertexTransform, ModelsOffTheMapReadTheNearestWaterVertex) {
  modelMatrix[3][0] = -40.0f;
  modelMatrix[3][1] = 900.0f;
  world.water[vt_test::FakeWorldInputs::Index(0, 255)] = 4 * 256;
  RendererOps.underwaterAmbient[0] = 1.0f;
  auto part = MakePart({{40.0f, -900.0f, 0.5f}});
  viewMatrix[12] = 40.0f;
  OpenGLTransformMeshWorld(part.get());
  EXPECT_FLOAT_EQ(glVertices[0].r, 1.0f);  // 3.5 under water
}

TEST_F(VertexTransform, SpecularHighlightFromTheSquaredCosineUp) {
  RendererOps.renderFlags = 1;
  auto texture = MakeTexture(kTextureSpecular, 200);
  struct Case {
    float cosineSquared;
    // The strength 200 times the squared cosine to the 64th power: 0.95 gives about 7.5 and the
    // grey 8, 0.9 gives about 0.24 and rounds to 0.
    uint32_t grey;
  } cases[] = {{1.0f, 200}, {0.9f, 0}, {0.95f, static_cast<uint32_t>(lrintf(200 * powf(0.95f, 64)))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cosineSquared);
    // Light and eye both at the angle whose squared cosine is the case's, above the vertex.
    float angle = acosf(sqrtf(c.cosineSquared));
    // The light leans from straight up towards +x by the same angle as the camera's pitch; a
    // squared cosine of 1 leaves both overhead, 0.9 tilts them by about 18 degrees.
    RendererOps.sunDirection[0] = sinf(angle);
    RendererOps.sunDirection[2] = cosf(angle);
    currentCamera.pitch = angle;
    currentCamera.heading = -static_cast<float>(M_PI) / 2;
    currentCamera.height = 0.5f;
    auto part = MakePart({{0, 0, 0.5f}});
    part->texture = texture.get();
    UseDirect3D();
    Direct3DTransformMeshWorld(part.get());
    // The multiplication repeats the grey in red, green and blue, so 200 is expected as 0xC8C8C8.
    // The fog byte above them is checked on its own.
    EXPECT_EQ(d3dVertices[0].specular & 0xFFFFFF, c.grey * 0x010101u);
    EXPECT_EQ(d3dVertices[0].specular >> 24, 255u);
    // Without the detail bit there is none.
    RendererOps.renderFlags = 0;
    Direct3DTransformMeshWorld(part.get());
    EXPECT_EQ(d3dVertices[0].specular, 0xFF000000u);
    // The next case needs the highlight switched on again.
    RendererOps.renderFlags = 1;
  }
}

TEST_F(VertexTransform, DiffuseFactorsAreSharedByNormalAndNeverNegative) {
  RendererOps.sunDirection[2] = 1.0f;
  auto part = MakePart({{0, 0, 0.5f}, {0, 0, 0.5f}, {0, 0, 0.5f}});
  (*part)[0].normal[2] = 0.6f;
  (*part)[1].normal[2] = 0.1f;
  (*part)[1].sameNormal = 0;  // takes vertex 0's factor, whatever its own normal
  (*part)[2].normal[2] = -1.0f;
  OpenGLTransformMeshWorld(part.get());
  // The light is (0, 0, 1), so a factor is just the normal's z: 0.6 stays, and -1 is raised to 0.
  // Vertex 1 would have 0.1 by its own normal.
  EXPECT_FLOAT_EQ(ClipRecords[0].diffuse, 0.6f);
  EXPECT_FLOAT_EQ(ClipRecords[1].diffuse, 0.6f);
  EXPECT_FLOAT_EQ(ClipRecords[2].diffuse, 0.0f);
}

// A single vertex shrinks the box to the point (0.1 / 0.5, 0.05 / 0.5) = (0.2, 0.1). The pick
// point on its very edge counts as inside, and 0.0001 further does not.
TEST_F(VertexTransform, PickBoxOfTheMasters) {
  auto part = MakePart({{0.1f, 0.05f, 0.5f}});
  ForEachBackEnd([&](const BackEnd& b) {
    pickX = 0.2f;
    pickY = 0.1f;
    EXPECT_EQ(b.world(part.get()), 1);
    pickX = 0.2001f;
    EXPECT_EQ(b.world(part.get()), 0);
    // The pick point is still outside here, so the plain form's 1 says nothing about picking.
    EXPECT_EQ(b.plain(part.get()), 1);
  });
}

TEST_F(VertexTransform, EffectsTakeOneColourAndTheTerrainFogUnlessOverridden) {
  Publish(0, 0, 1, 1, {{{0, 0, 0}, 0.7f, eQuadNoInterpolation, 100.0f, 0}});
  auto part = MakePart({{0, 0, 0.5f}, {0.1f, 0.1f, 0.5f}});
  UseDirect3D();
  const float colour[4] = {10, 300, 20.5f, 128};  // green above 255 must not carry into red
  Direct3DTransformEffect(part.get(), colour, 255.0f);
  // Alpha 128, red 10, green 300 held at 255 and blue 20.5 stored as 20. The record's shade 0.7 is
  // not applied, or red would be 7.
  EXPECT_EQ(d3dVertices[1].diffuse, 0x800AFF14u);
  EXPECT_EQ(d3dVertices[1].specular, 0xFF000000u);
  EXPECT_FLOAT_EQ(ClipRecords[1].shade, 0.7f);
  Direct3DTransformEffect(part.get(), colour, -1.0f);
  // A negative override means that the fog comes from the terrain record.
  EXPECT_EQ(d3dVertices[1].specular, 100u << 24);
  UseOpenGL();
  const float glColour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  OpenGLTransformEffect(part.get(), glColour, 255.0f);
  // Fog is inverted here: the override 255, clear, is stored as 0, and the record's 100 as
  // 155/255.
  EXPECT_FLOAT_EQ(glVertices[1].fog, 0.0f);
  EXPECT_FLOAT_EQ(glVertices[1].a, 0.4f);
  OpenGLTransformEffect(part.get(), glColour, -1.0f);
  EXPECT_FLOAT_EQ(glVertices[1].fog, 155.0f / 255.0f);
}

TEST_F(VertexTransform, TerrainLightSampleByQuadCode) {
  // Records A (0, 0), B (1, 0), C (0, 1), D (1, 1) with light red 0, 4, 8, 16.
  auto record = [](float red, int32_t code) {
    // Light, shade and fog all get the same number, so one expected value checks the three of
    // them.
    return TerrainVertexRecord{{red, 0, 0}, red, code, red, 0};
  };
  struct Case {
    int32_t code;
    // The code of record A decides the blend for the whole quad. X gives 0.25 x 4 = 1, Y gives
    // 0.75 x 8 = 6, and both give 0.25 + 4.5 + 3 = 7.75; A itself is 0 and adds nothing.
    float expected;  // at fx = 0.25, fy = 0.75
  } cases[] = {{eQuadNoInterpolation, 0.0f},
               {eQuadInterpolateX, 1.0f},
               {eQuadInterpolateY, 6.0f},
               {eQuadInterpolateBoth, 0.25f * 0.25f * 4 + 0.75f * 0.75f * 8 + 0.25f * 0.75f * 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Publish(5, 7, 2, 2, {record(0, c.code), record(4, 0), record(8, 0), record(16, 0)});
    for (ETerrainIndexing indexing : {ETerrainIndexing::eMesh, ETerrainIndexing::eEffect}) {
      CTerrainLightSample s = SampleTerrainLight(5.25f, 7.75f, indexing);
      EXPECT_FLOAT_EQ(s.light[0], c.expected);
      EXPECT_FLOAT_EQ(s.shade, c.expected);
      EXPECT_FLOAT_EQ(s.fog, c.expected);
    }
  }
  // The last column and row read their own records as neighbours.
  Publish(5, 7, 2, 2, {record(0, 0), record(4, 0), record(8, 0), record(16, 0)});
  // The point lies in the cell of record D, which has no neighbour to the right or below. Each
  // missing one is replaced by D itself, so the blend remains 16.
  EXPECT_FLOAT_EQ(SampleTerrainLight(6.5f, 8.5f, ETerrainIndexing::eMesh).light[0], 16.0f);
  // Mesh indexing clamps each axis; effect indexing clamps the record index as a whole, so a
  // column beyond the row runs on into the next row.
  const int32_t flat = eQuadNoInterpolation;
  Publish(5, 7, 2, 2, {record(0, flat), record(4, flat), record(8, flat), record(16, flat)});
  // x = 8 is column 3 of a rectangle two wide. Clamped to column 1 it reads record 1, with 4; as
  // index 0 x 2 + 3 it reads record 3, with 16.
  EXPECT_FLOAT_EQ(SampleTerrainLight(8.0f, 7.5f, ETerrainIndexing::eMesh).shade, 4.0f);
  EXPECT_FLOAT_EQ(SampleTerrainLight(8.0f, 7.5f, ETerrainIndexing::eEffect).shade, 16.0f);
  EXPECT_FLOAT_EQ(SampleTerrainLight(-50.0f, -50.0f, ETerrainIndexing::eEffect).shade, 0.0f);
  // Column clamped to 0 and row to 1 give record 2, with 8.
  EXPECT_FLOAT_EQ(SampleTerrainLight(-50.0f, 300.0f, ETerrainIndexing::eMesh).shade, 8.0f);
  // Nothing published.
  PublishedTerrainRect = {};
  RendererOps.colourScale = 255.0f;
  CTerrainLightSample none = SampleTerrainLight(3, 3, ETerrainIndexing::eMesh);
  EXPECT_EQ(none.light[0], 0.0f);
  // With no terrain the shade is one full colour unit and the fog is clear, so a mesh is drawn
  // undimmed.
  EXPECT_EQ(none.shade, 255.0f);
  EXPECT_EQ(none.fog, 255.0f);
}

TEST_F(VertexTransform, MeshesKeepHalfTheTerrainLightAndItsShade) {
  Publish(0, 0, 1, 1, {{{0.4f, 0.2f, 0.6f}, 0.5f, eQuadNoInterpolation, 255.0f, 0}});
  auto part = MakePart({{0, 0, 0.5f}});
  OpenGLTransformMeshWorld(part.get());
  // Halved only: the shade is kept apart and is not yet in this value, or 0.4 would give 0.1.
  EXPECT_FLOAT_EQ(ClipRecords[0].light[0], 0.2f);
  EXPECT_FLOAT_EQ(ClipRecords[0].light[2], 0.3f);
  EXPECT_FLOAT_EQ(glVertices[0].g, 0.5f * 0.1f);  // shade x (ambient 0 + half the light)
}

TEST_F(VertexTransform, ColourBytesClampThenRoundTiesToEven) {
  struct Case {
    float value;
    uint32_t rounded, truncated;
  } cases[] = {{0.5f, 0, 0},   {1.5f, 2, 1},      {2.5f, 2, 2},     {2.9f, 3, 2}, {254.5f, 254, 254},
               {255.7f, 255, 255}, {-3.0f, 0, 0}, {NAN, 0, 0}, {1e9f, 255, 255}};
  // The clamp has to come first, as 255.7 would otherwise round to 256 and no longer fit a byte.
  // Ties go to the even neighbour, so 1.5 and 2.5 both give 2, and NAN ends as 0.
  for (const Case& c : cases) {
    EXPECT_EQ(PackColourByte(c.value, EByteRounding::eRound), c.rounded) << c.value;
    EXPECT_EQ(PackColourByte(c.value, EByteRounding::eTruncate), c.truncated) << c.value;
  }
}

// A texture with a layer mask, drawn with the per-pixel bit set, carries vectors in place of
// colours: the light's in the diffuse word and the second one in the specular word. A component of
// 0 is stored as the middle of the range.
TEST_F(VertexTransform, BumpVectorsInTheTangentFrame) {
  RendererOps.renderFlags = 2;
  RendererOps.sunDirection[2] = 1.0f;
  auto texture = MakeTexture(0);
  texture->layerMask = 1;
  auto part = MakePart({{0, 0, 0.5f}});
  part->texture = texture.get();
  // Light (0, 0, 1) and the eye straight above: a = b = 0, c = 1 for both vectors.
  UseDirect3D();
  Direct3DTransformMeshWorld(part.get());
  EXPECT_EQ(d3dVertices[0].diffuse, 0xFF8080FEu);  // 127.5 rounds to 128; 127.5 + 126.5
  EXPECT_EQ(d3dVertices[0].specular, 0xFF8080E5u);  // 127.5 + 126.5 x 0.8
  // The plain form's light vector is shorter, 126.5 x 0.64 = 80.96, which gives 208 or 0xD0. The
  // second word takes 0.8 of that again, 64.77, and gives 192 or 0xC0.
  Direct3DTransformMeshPlain(part.get());
  EXPECT_EQ(d3dVertices[0].diffuse, 0xFF8080D0u);  // 127.5 + 80.9625
  EXPECT_EQ(d3dVertices[0].specular, 0xFF8080C0u);
  UseOpenGL();
  OpenGLTransformMeshWorld(part.get());
  // A reference, so the checks after each further transform read the newly written vertex.
  const GLVertex& v = glVertices[0];
  EXPECT_FLOAT_EQ(v.r, 0.5f);
  EXPECT_FLOAT_EQ(v.b, 0.5f + 127.0f / 256.0f);
  EXPECT_FLOAT_EQ(v.sb, 0.5f + 127.0f / 256.0f * 0.8f);
  EXPECT_FLOAT_EQ(v.a, 1.0f);  // fog 255
  OpenGLTransformMeshPlain(part.get());
  EXPECT_FLOAT_EQ(v.b, 0.5f + 0.3175f);
  EXPECT_FLOAT_EQ(v.sb, 0.5f + 0.3175f * 0.8f);
  // Without the per-pixel bit the same texture is lit by the sun.
  RendererOps.renderFlags = 0;
  RendererOps.sunColour[0] = 0.5f;
  OpenGLTransformMeshWorld(part.get());
  EXPECT_FLOAT_EQ(v.r, 0.5f);
  // Green is what tells the two apart: red is 0.5 in both, but as a vector component green would
  // be 0.5 too.
  EXPECT_FLOAT_EQ(v.g, 0.0f);
}

TEST_F(VertexTransform, TheWritersAgree) {
  RendererOps.sunDirection[0] = 0.6f;
  RendererOps.sunDirection[2] = 0.8f;
  const float sun[3] = {0.7f, 0.5f, 0.33f}, ambient[3] = {0.2f, 0.137f, 0.05f};
  memcpy(RendererOps.sunColour, sun, sizeof sun);
  memcpy(RendererOps.ambientColour, ambient, sizeof ambient);
  auto part = MakePart({{0, 0, 0.5f}, {0.1f, 0.3f, 0.7f}, {-0.2f, 0.1f, 0.9f}, {0.3f, -0.1f, 0.4f}});
  for (int i = 0; i < 4; ++i) {
    (*part)[i].normal[0] = 0.25f * static_cast<float>(i);
    (*part)[i].normal[2] = 1.0f - 0.2f * static_cast<float>(i);
  }
  // The writers fill separate arrays, so both results stand side by side afterwards; only the clip
  // records are written over.
  UseDirect3D();
  Direct3DTransformMeshWorld(part.get());
  UseOpenGL();
  OpenGLTransformMeshWorld(part.get());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const GLVertex& g = glVertices[i];
    const D3DVertex& d = d3dVertices[i];
    // Compared exactly, so both forms have to do the same float arithmetic for the position.
    EXPECT_EQ(d.x, g.x);
    EXPECT_EQ(d.y, g.y);
    EXPECT_EQ(d.z, g.z);
    EXPECT_EQ(d.rhw, 1.0f);
    // The OpenGL fractions are scaled to 255 and packed with the rounding that the Direct3D writer
    // uses, so no tolerance is needed.
    EXPECT_EQ(d.diffuse, PackArgb(255.0f, g.r * 255.0f, g.g * 255.0f, g.b * 255.0f, EByteRounding::eRound));
    EXPECT_EQ(d.specular >> 24, PackColourByte(255.0f - g.fog * 255.0f, EByteRounding::eRound));
    EXPECT_EQ(d.u, g.u);
  }
}

TEST_F(VertexTransform, PlanarTextureCoordinates) {
  RendererOps.texCoordScale = 256.0f;
  auto part = MakePart({{0.5f, -0.25f, 0.5f}});
  ForEachBackEnd([&](const BackEnd& b) {
    // The arguments are start and factor for u, then for v; u follows x and v follows y. Here u is
    // 256 x (0.1 + 2 x 0.5) = 281.6.
    b.setUV(part.get(), 0.1f, 2.0f, 0.3f, 4.0f);
    EXPECT_FLOAT_EQ(b.read(0).u, 256.0f * 0.1f + 256.0f * 2.0f * 0.5f);
    EXPECT_FLOAT_EQ(b.read(0).v, 256.0f * 0.3f - 256.0f * 4.0f * 0.25f);
  });
}

TEST_F(VertexTransform, SkinnedVerticesAreClearedWeightedByBoneAndProjectedAfterTheLast) {
  UseDirect3D();
  RendererOps.ambientColour[1] = 0.5f;
  auto root = MakePart({{0.1f, 0.1f, 0.2f}, {0.2f, 0, 0.3f}});
  // The bones have no vertices of their own. Their weight lists hold vertex indices of the root
  // part.
  auto boneA = MakePart({});
  auto boneB = MakePart({});
  memset(boneA->bindInverse, 0, sizeof boneA->bindInverse);
  for (int k = 0; k < 4; ++k) boneA->bindInverse[k][k] = boneB->bindInverse[k][k] = 1.0f;
  boneA->bindInverse[3][2] = 0.2f;  // lifts the vertices it holds by 0.2
  boneA->weightVertices.Add(0);
  boneA->weights.Add(0.5f);
  boneA->weightVertices.Add(1);
  boneA->weights.Add(1.0f);
  boneB->weightVertices.Add(0);
  boneB->weights.Add(0.5f);
  d3dVertices[0].x = 77.0f;  // whatever was there before
  // Every bone adds its share to what the vertex holds, so the 77 would stay in the sum without
  // this.
  Direct3DClearVertices(0, 2);
  EXPECT_EQ(d3dVertices[0].x, 0.0f);
  EXPECT_EQ(Direct3DSkinMesh(root.get(), boneA.get()), 1);
  // The model matrix is read during each call, so it has to be set between the two bones.
  modelMatrix[3][0] = 0.1f;  // the second bone's own model matrix
  EXPECT_EQ(Direct3DSkinMesh(root.get(), boneB.get()), 1);
  // Bone A lifts 0.2 to 0.4 and bone B leaves it, so half of each gives 0.3. In x bone B moves 0.1
  // to 0.2, and the halves give 0.15.
  EXPECT_FLOAT_EQ(d3dVertices[0].z, 0.5f * 0.4f + 0.5f * 0.2f);
  EXPECT_FLOAT_EQ(d3dVertices[0].x, 0.5f * 0.1f + 0.5f * 0.2f);
  EXPECT_EQ(d3dVertices[0].specular, 0xFF000000u);
  EXPECT_EQ(d3dVertices[0].diffuse, 0xFF008000u);  // ambient green 0.5, no sun
  // Only now is x divided by the depth. Done per bone, the division would use depths of unfinished
  // sums.
  Direct3DProjectVertices(nullptr, nullptr, 0, 0, 2);
  EXPECT_FLOAT_EQ(d3dVertices[0].x, 0.15f / 0.3f);
  EXPECT_FLOAT_EQ(d3dVertices[0].z, 0.3f);
  EXPECT_FLOAT_EQ(d3dVertices[1].x, 0.2f / 0.5f);
  EXPECT_EQ(d3dVertices[1].rhw, 1.0f);
  EXPECT_EQ(ClipRecords[1].offScreen, 0);
  // The bounds apply to the mapped depth: camera depth 0.3 maps to 0.0003 here.
  RendererOps.depthFar = 0.001f;
  // The first projection mapped depth onto itself, so z still holds the camera depth 0.3 and can
  // be mapped a second time.
  Direct3DProjectVertices(nullptr, nullptr, 0, 0, 1);
  EXPECT_EQ(ClipRecords[0].offScreen, 1);
}

TEST_F(VertexTransform, PartsLargerThanTheClipRecordsOrTheVertexArrayAreNotTransformed) {
  const float white[4] = {1, 1, 1, 1};
  // One vertex more than the 64 that the fixture gives the clip records and both vertex arrays.
  auto part = MakePart(std::vector<std::vector<float>>(65, {0, 0, 0.5f}));
  ForEachBackEnd([&](const BackEnd& b) {
    EXPECT_EQ(b.world(part.get()), 0);
    EXPECT_EQ(TransformedVertexCount, 0);
    b.plain(part.get());
    EXPECT_EQ(TransformedVertexCount, 0);
    b.effect(part.get(), white, -1.0f);
    EXPECT_EQ(TransformedVertexCount, 0);
    b.setUV(part.get(), 0, 1, 0, 1);
  });
  // The vertex array keeps its 64, so from here only the clip records can be too small.
  ClipRecords.SetSize(8);
  auto small = MakePart(std::vector<std::vector<float>>(9, {0, 0, 0.5f}));
  OpenGLTransformMeshWorld(small.get());
  EXPECT_EQ(TransformedVertexCount, 0);
  // The vertex count decides and not the part's size, which is still 9. A count equal to the
  // number of clip records fits.
  small->vertexCount = 8;
  OpenGLTransformMeshWorld(small.get());
  EXPECT_EQ(TransformedVertexCount, 8);
}

TEST_F(VertexTransform, OpenGLMeshVerticesAreOpaqueWhateverTheRecordHeld) {
  OpenGLReserveVertices(0, -1);
  // The alpha starts at 0 here, so the transform has to write it; a value left by an earlier draw,
  // such as the 0.25 below, must not survive either.
  OpenGLReserveVertices(8, -1);  // zeroed records
  auto part = MakePart({{0, 0, 0.5f}});
  OpenGLTransformMeshWorld(part.get());
  EXPECT_EQ(glVertices[0].a, 1.0f);
  glVertices[0].a = 0.25f;
  OpenGLTransformMeshPlain(part.get());
  EXPECT_EQ(glVertices[0].a, 1.0f);
  EXPECT_EQ(glVertices[0].fog, 0.0f);
}

TEST_F(VertexTransform, SetRenderWAddsTheColourScaleAsAlpha) {
  RendererOps.colourScale = 255.0f;
  const float rgb[3] = {1, 2, 3};
  float rgba[4] = {};
  // The destination is returned, so the call can stand directly as an argument.
  EXPECT_EQ(SetRenderW(rgba, rgb), rgba);
  EXPECT_EQ(rgba[3], 255.0f);
  EXPECT_EQ(rgba[2], 3.0f);
}

}  // namespace
