// Pixels through the Direct3D-8-like layer: the three draw calls against the rasterizer, states, index
// checks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/d3d.h"
#include "tests/platform/d3d_rig.h"
#include "tests/platform/soft_canvas.h"

namespace {

using namespace pal::d3d;
using vt_test::D3dRig;
using vt_test::V;

// Both the device's back buffer and the reference canvas are cleared to this value, so pixels
// outside the triangles compare equal too. Its colour is not white, so an untouched pixel cannot
// satisfy the white check at the end of the frame test.
constexpr uint32_t kClearColour = 0xFF203040u;

// Selects the branch DrawFrame takes. The same triangles go through each branch and must end in
// the same pixels, so a new draw path belongs here, in DrawFrame and in the list of FrameCase
// values.
enum class Call { kUp, kIndexedUp, kIndexed };

// A perspective-textured Gouraud triangle, then a white one behind it by less than one 16-bit depth step.
std::vector<Vertex> FrameTriangles() {
  // V gives each vertex a rhw of 1. Three different corner colours make a wrong vertex order or a
  // wrong vertex fetch show up in the pixel comparison.
  Vertex a = V(1, 1, 0.5f, 0xFFFF0000u, 0, 0), b = V(15, 2, 0.5f, 0xFF00FF00u, 1, 0),
         c = V(3, 11, 0.5f, 0xFF0000FFu, 0, 1);
  // Unequal rhw values are what make the texture lookup perspective-dependent. With the same rhw
  // at all three corners, the result would equal plain linear interpolation, and a dropped divide
  // would go unnoticed.
  b.rhw = 0.5f;
  c.rhw = 0.25f;
  // The gap to 0.5 is 0.000001, while a 16-bit step is 1/65535, about 0.000015, so both depths
  // store as the same 16-bit value. A float still tells them apart. The coordinates (0.375, 0.125)
  // times 4 give (1.5, 0.5), the centre of texel 1 in row 0.
  float behind = 0.500001f;
  // Its texture coordinates stay on a white texel.
  return {a,
          b,
          c,
          V(0, 0, behind, 0xFFFFFFFFu, 0.375f, 0.125f),
          V(16, 0, behind, 0xFFFFFFFFu, 0.375f, 0.125f),
          V(0, 12, behind, 0xFFFFFFFFu, 0.375f, 0.125f)};
}

// Returns a managed 4 x 4 texture that the caller owns and binds by raw pointer. The checks are
// EXPECT rather than ASSERT because a fatal assertion needs a function that returns void.
std::unique_ptr<Texture> Checker(Device& device) {
  std::unique_ptr<Texture> t;
  EXPECT_EQ(device.CreateTexture(4, 4, 1, 0, kFormatA8R8G8B8, Pool::kManaged, &t), Result::kOk);
  LockedRect locked;
  EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), Result::kOk);
  for (int i = 0; i < 16; ++i) {
    // Adding i / 4 shifts the pattern by one texel per row: i = 0 gives 0 and the dark texel, i =
    // 1 gives 1 and white, and i = 4 at the start of row 1 gives 5 and white.
    uint32_t texel = ((i + i / 4) % 2) ? 0xFFFFFFFFu : 0x80406080u;
    // Texels are addressed without the pitch, which works because four 4-byte texels fill a
    // 16-byte row exactly. With the extraTexturePitch knob set, rows would have to be stepped by
    // locked.pitch.
    std::memcpy(locked.bits + 4 * i, &texel, 4);
  }
  EXPECT_EQ(t->UnlockRect(0), Result::kOk);
  return t;
}

// Needs an open scene and a triangle list whose size is a multiple of three. The literal 32 is the
// vertex stride in bytes. A failing ASSERT in here leaves this helper but not the calling test,
// which then goes on to compare pixels.
void DrawFrame(D3dRig& rig, Call call, const std::vector<Vertex>& tris) {
  Device& device = *rig.device;
  uint32_t n = static_cast<uint32_t>(tris.size());
  switch (call) {
    case Call::kUp:
      EXPECT_EQ(device.DrawPrimitiveUP(PrimitiveType::kTriangleList, n / 3, tris.data(), 32), Result::kOk);
      break;
    case Call::kIndexedUp: {
      // The records stored backwards, the indices pointing at them, one unused record first.
      std::vector<Vertex> stored(n + 1);
      // For six vertices, tris[0] lands in record 6 and tris[5] in record 1, while the indices run
      // 6, 5, 4, 3, 2, 1. The triangles come out in their original order although memory holds
      // them reversed.
      std::vector<uint16_t> indices;
      for (uint32_t i = 0; i < n; ++i) {
        stored[n - i] = tris[i];
        indices.push_back(static_cast<uint16_t>(n - i));
      }
      // The minimum index 1 and the count n describe the range [1, n + 1), for six vertices [1,
      // 7), which the indices fill exactly. A minimum of 0 with the same count would leave index 6
      // outside [0, 6), and the draw would be refused.
      EXPECT_EQ(device.DrawIndexedPrimitiveUP(PrimitiveType::kTriangleList, 1, n, n / 3, indices.data(),
                                              kFormatIndex16, stored.data(), 32),
                Result::kOk);
      break;
    }
    case Call::kIndexed: {
      // Two records before the base vertex, three unused indices before the start index.
      std::unique_ptr<VertexBuffer> vb;
      // Both buffers are local to this case and are released on leaving it, before the caller ends
      // the scene and reads the pixels. The draw must therefore have consumed their contents by
      // the time it returns.
      std::unique_ptr<IndexBuffer> ib;
      // Six vertices need (6 + 2) * 32 = 256 bytes here, and their indices (6 + 3) * 2 = 18 bytes
      // below. The extra records make room for a base vertex of 2 and a start index of 3.
      ASSERT_EQ(device.CreateVertexBuffer((n + 2) * 32, kUsageDynamic, kFvfTransformed, Pool::kDefault, &vb),
                Result::kOk);
      ASSERT_EQ(device.CreateIndexBuffer((n + 3) * 2, kUsageWriteOnly, kFormatIndex16, Pool::kDefault, &ib),
                Result::kOk);
      uint8_t* p;
      ASSERT_EQ(vb->Lock(0, 0, &p, kLockDiscard), Result::kOk);
      // Byte 64 is where record 2 starts, so record 0 of the triangles sits at the base vertex
      // that SetIndices is given.
      std::memcpy(p + 64, tris.data(), n * 32);
      vb->Unlock();
      ASSERT_EQ(ib->Lock(0, 0, &p, 0), Result::kOk);
      for (uint32_t i = 0; i < n + 3; ++i) {
        // The value 999 lies far outside the declared range, so a draw that ignored the start
        // index would be refused instead of passing unnoticed. The useful entries count from 0,
        // since the base vertex is added later: i = 3 stores 0 and i = 8 stores 5.
        uint16_t index = static_cast<uint16_t>(i < 3 ? 999 : i - 3);
        std::memcpy(p + 2 * i, &index, 2);
      }
      ib->Unlock();
      device.SetStreamSource(0, vb.get(), 32);
      // The second argument is the base vertex. It is added to each index when vertices are
      // fetched, so index 0 reads record 2.
      device.SetIndices(ib.get(), 2);
      // The range 0 to n refers to index values before the base vertex is added, which is why the
      // minimum is 0 and not 2. The 3 skips the filler indices.
      EXPECT_EQ(device.DrawIndexedPrimitive(PrimitiveType::kTriangleList, 0, n, 3, n / 3), Result::kOk);
      break;
    }
  }
}

struct FrameCase {
  Call call;
  // This format goes to the device, while sixteenBit chooses the canvas's depth type and the
  // expected winner where the triangles overlap. The two must agree, or the reference image is
  // built with the wrong precision.
  uint32_t depthFormat;
  bool sixteenBit;
};

class FrameThroughEachCall : public testing::TestWithParam<FrameCase> {};

// The frame is produced twice, once through the device and once by feeding the rasterizer
// directly, and the 16 x 12 pixels are compared one by one. A failure here points at how the
// device passes on vertices, states or formats rather than at the rasterizer's own arithmetic.
TEST_P(FrameThroughEachCall, GivesTheRasterizersPixels) {
  const FrameCase& c = GetParam();
  D3dRig rig;
  Device& device = rig.Ready(kFormatX8R8G8B8, c.depthFormat);
  std::unique_ptr<Texture> texture = Checker(device);
  device.SetTexture(0, texture.get());
  ASSERT_EQ(device.BeginScene(), Result::kOk);
  ASSERT_EQ(device.Clear(0, nullptr, kClearTarget | kClearZBuffer, kClearColour, 1.0f, 0), Result::kOk);
  std::vector<Vertex> tris = FrameTriangles();
  DrawFrame(rig, c.call, tris);
  ASSERT_EQ(device.EndScene(), Result::kOk);

  // Size, colour format and depth precision have to match the device opened above, because they
  // decide the rounding of each stored value.
  vt_test::SoftCanvas canvas(16, 12, pal::ColorFormat::kX8R8G8B8,
                             c.sixteenBit ? pal::DepthFormat::kInt16 : pal::DepthFormat::kFloat32);
  canvas.raster().Clear(nullptr, pal::kClearColor | pal::kClearDepth, kClearColour, 1.0f, false);
  // The canvas knows nothing of the device's states, so they are repeated by hand. Direct3D 8
  // starts stage 0 with its alpha operation selecting the first argument.
  canvas.state().stages[0].alphaOp = pal::StageOp::kSelectArg1;
  // The canvas points into the texture's own image, so the texture has to outlive it. Declaring
  // the texture first ensures that, as locals are destroyed in reverse order.
  canvas.state().texture = &texture->Image();
  // Triangles go in the same order as in the device's list. Order matters here: at equal 16-bit
  // depth the later triangle overwrites the earlier one.
  for (size_t i = 0; i < tris.size(); i += 3) {
    pal::RasterVertex r[3];
    for (int k = 0; k < 3; ++k) {
      const Vertex& v = tris[i + k];
      r[k].x = v.x;
      r[k].y = v.y;
      r[k].z = v.z;
      r[k].rhw = v.rhw;
      r[k].diffuse = v.diffuse;
      r[k].specular = v.specular;
      r[k].u = v.u;
      r[k].v = v.v;
    }
    canvas.raster().DrawTriangle(r[0], r[1], r[2]);
  }
  std::vector<uint32_t> pixels = rig.BackPixels();
  // BackPixels returns an empty vector when the buffer cannot be obtained or locked, so the size
  // has to be certain before the loops index into it.
  ASSERT_EQ(pixels.size(), 16u * 12u);
  // Beyond the exact comparison, pixel (4, 3) lies inside both triangles. With 16-bit depth it
  // ends white, from the later triangle. With finer depth it keeps the first triangle's blend of
  // red, green and blue, which cannot be white.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(pixels[y * 16 + x], canvas.At(x, y)) << x << "," << y;
  // Where both triangles cover, only a 16-bit depth lets the one behind through.
  EXPECT_EQ((pixels[3 * 16 + 4] & 0xFFFFFF) == 0xFFFFFF, c.sixteenBit) << std::hex << pixels[3 * 16 + 4];
}

// Each draw call runs with at least one 16-bit format and one finer format. D15S1 is expected to
// draw with 16-bit precision, and the 24-bit formats to separate the two depths as a float does:
// their step is about 0.00000006, well below the gap of 0.000001.
INSTANTIATE_TEST_SUITE_P(CallsAndDepths, FrameThroughEachCall,
                         testing::Values(FrameCase{Call::kUp, kFormatD16, true},
                                         FrameCase{Call::kUp, kFormatD32, false},
                                         FrameCase{Call::kIndexedUp, kFormatD15S1, true},
                                         FrameCase{Call::kIndexedUp, kFormatD24S8, false},
                                         FrameCase{Call::kIndexed, kFormatD16Lockable, true},
                                         FrameCase{Call::kIndexed, kFormatD24X8, false},
                                         FrameCase{Call::kIndexed, kFormatD24X4S4, false},
                                         FrameCase{Call::kUp, kFormatD16Lockable, true},
                                         FrameCase{Call::kIndexedUp, kFormatD24X4S4, false}));

TEST(D3dDraw, AnR5G6B5BackBufferHoldsTheTopBits) {
  D3dRig rig;
  // The adapter is replaced before Ready creates the object, because a windowed back buffer has to
  // use the desktop's format. Afterwards the R5G6B5 request would be refused.
  rig.hooks->knobs.adapters = {vt_test::TestAdapter(kFormatR5G6B5)};
  Device& device = rig.Ready(kFormatR5G6B5, kFormatD16);
  device.BeginScene();
  // The corners reach well past the target: the long edge runs along x + y = 39, and the farthest
  // target corner has 16 + 12 = 28. The triangle therefore covers the pixel that is read, without
  // depending on edge rules.
  Vertex v[3] = {V(-1, -1, 0.5f, 0xFFFF8040u), V(40, -1, 0.5f, 0xFFFF8040u), V(-1, 40, 0.5f, 0xFFFF8040u)};
  EXPECT_EQ(device.DrawPrimitiveUP(PrimitiveType::kTriangleList, 1, v, 32), Result::kOk);
  // From 0xFF8040, 0xFF >> 3 is 31, 0x80 >> 2 is 32 and 0x40 >> 3 is 8. Packed as 31 << 11 | 32 <<
  // 5 | 8, this gives 0xFC08.
  EXPECT_EQ(rig.BackPixels()[0], 0xFC08u);  // red 31, green 32, blue 8
}

// --- states mapped onto the rasterizer ---

struct StateCase {
  const char* name;
  // Runs after the clear and before BeginScene, on a device that Ready has just opened. A case
  // therefore names just the states that differ from the defaults.
  std::function<void(Device&)> set;
  uint32_t clear;
  // The alpha of specular carries the fog visibility: 0xFF leaves the pixel unfogged and 0 turns
  // it entirely into the fog colour. Its colour part matters when specular is enabled or chosen as
  // a stage argument.
  uint32_t diffuse, specular;
  uint32_t expected;  // red, green and blue of the pixel in the middle
};

class StateMapping : public testing::TestWithParam<StateCase> {};

// Two triangles fill the whole target, so one pixel is enough to judge a state. The point (8, 6)
// lies on their shared edge, as 8/16 + 6/12 = 1. A blending case thus also fails if both triangles
// draw it: the additive case would give 0x5080B0 instead of 0x305070.
TEST_P(StateMapping, ShowsInThePixel) {
  const StateCase& c = GetParam();
  D3dRig rig;
  Device& device = rig.Ready();
  device.Clear(0, nullptr, kClearTarget | kClearZBuffer, c.clear, 1.0f, 0);
  c.set(device);
  device.BeginScene();
  Vertex v[6] = {V(0, 0, 0.5f, c.diffuse, 0, 0, c.specular),  V(16, 0, 0.5f, c.diffuse, 1, 0, c.specular),
                 V(0, 12, 0.5f, c.diffuse, 0, 1, c.specular), V(0, 12, 0.5f, c.diffuse, 0, 1, c.specular),
                 V(16, 0, 0.5f, c.diffuse, 1, 0, c.specular), V(16, 12, 0.5f, c.diffuse, 1, 1, c.specular)};
  EXPECT_EQ(device.DrawPrimitiveUP(PrimitiveType::kTriangleList, 2, v, 32), Result::kOk);
  EXPECT_EQ(rig.BackPixels()[6 * 16 + 8] & 0xFFFFFF, c.expected);
}

auto RS = [](std::initializer_list<std::pair<RenderState, uint32_t>> states) {
  // The array behind an initializer_list ends with the expression that made it, while the returned
  // function runs much later, inside the test. The states are therefore copied into a vector that
  // the function owns.
  std::vector<std::pair<RenderState, uint32_t>> list(states);
  return [list](Device& d) {
    for (auto [s, v] : list) ASSERT_EQ(d.SetRenderState(s, v), Result::kOk);
  };
};

// Sets the colour operation and its two arguments and leaves the alpha operation as it was. A
// failed ASSERT returns from this helper and leaves the remaining settings undone.
void Stage(Device& d, uint32_t stage, uint32_t op, uint32_t arg1, uint32_t arg2) {
  ASSERT_EQ(d.SetTextureStageState(stage, StageState::kColorOp, op), Result::kOk);
  ASSERT_EQ(d.SetTextureStageState(stage, StageState::kColorArg1, arg1), Result::kOk);
  ASSERT_EQ(d.SetTextureStageState(stage, StageState::kColorArg2, arg2), Result::kOk);
}

// The texture factor, and one stage's colour operation.
auto WithFactor = [](uint32_t factor, uint32_t stage, uint32_t op, uint32_t arg1, uint32_t arg2) {
  // Captures by value, since the arguments of WithFactor are gone when the test calls the
  // function. For the dot products, each channel counts as its value minus one half: 0xFF8080 with
  // itself gives 4 * 0.5 * 0.5 = 1, white. With 0x80FF80, the two half-scale channels leave about
  // 1/255 each, hence 0x02.
  return [=](Device& d) {
    ASSERT_EQ(d.SetRenderState(RenderState::kTextureFactor, factor), Result::kOk);
    Stage(d, stage, op, arg1, arg2);
  };
};

// Expected values can be worked out by channel. Specular adds 0x101010 to 0x203040, giving
// 0x304050. Modulating 0xFF8040 by a factor of 0x80 gives 255 * 128 / 255 = 128, then 64 and 32,
// so 0x804020. Several cases come with a partner that has the state off or the opposite input, so
// a state that is ignored fails in one of the two.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateMapping,
    testing::Values(
        StateCase{"Defaults", RS({}), 0, 0xFF336699u, 0xFF000000u, 0x336699},
        StateCase{"FullFog", RS({{RenderState::kFogEnable, 1}, {RenderState::kFogColor, 0x00FF0000u}}), 0,
                  0xFF336699u, 0x00000000u, 0xFF0000},
        StateCase{"NoFogAtVisibility255",
                  RS({{RenderState::kFogEnable, 1}, {RenderState::kFogColor, 0x00FF0000u}}), 0, 0xFF336699u,
                  0xFF000000u, 0x336699},
        StateCase{"FogOff", RS({{RenderState::kFogColor, 0x00FF0000u}}), 0, 0xFF336699u, 0x00000000u,
                  0x336699},
        StateCase{"Specular", RS({{RenderState::kSpecularEnable, 1}}), 0, 0xFF203040u, 0xFF101010u, 0x304050},
        StateCase{"SpecularOff", RS({}), 0, 0xFF203040u, 0xFF101010u, 0x203040},
        StateCase{"AlphaBlend",
                  [](Device& d) {
                    // White at alpha 0x80 over black gives 255 * 128 / 255 = 0x80 in each channel.
                    RS({{RenderState::kAlphaBlendEnable, 1},
                        {RenderState::kSrcBlend, kBlendSrcAlpha},
                        {RenderState::kDestBlend, kBlendInvSrcAlpha}})
                    (d);
                    // Modulating the opaque texture alpha with the diffuse alpha lets 0x80 reach
                    // the blender. Without this line the alpha comes from the missing texture
                    // alone, and the next case shows the outcome: the source replaces the target
                    // and the pixel is 0xFFFFFF.
                    d.SetTextureStageState(0, StageState::kAlphaOp, kOpModulate);  // no texture: opaque white
                  },
                  0xFF000000u, 0x80FFFFFFu, 0xFF000000u, 0x808080},
        StateCase{"AlphaOfTheMissingTextureIsOpaque",
                  RS({{RenderState::kAlphaBlendEnable, 1},
                      {RenderState::kSrcBlend, kBlendSrcAlpha},
                      {RenderState::kDestBlend, kBlendInvSrcAlpha}}),
                  0xFF000000u, 0x80FFFFFFu, 0xFF000000u, 0xFFFFFF},
        StateCase{"Additive",
                  RS({{RenderState::kAlphaBlendEnable, 1},
                      {RenderState::kSrcBlend, kBlendOne},
                      {RenderState::kDestBlend, kBlendOne}}),
                  0xFF102030u, 0xFF203040u, 0xFF000000u, 0x305070},
        StateCase{"BlendStatesWithBlendingOff", RS({{RenderState::kSrcBlend, kBlendZero}}), 0xFF102030u,
                  0xFF203040u, 0xFF000000u, 0x203040},
        StateCase{"TextureFactor", WithFactor(0xFF0A0B0Cu, 0, kOpSelectArg1, kArgTextureFactor, kArgCurrent),
                  0, 0xFF336699u, 0xFF000000u, 0x0A0B0C},
        StateCase{"DotProductAlongX",
                  WithFactor(0xFFFF8080u, 0, kOpDotProduct3, kArgDiffuse, kArgTextureFactor), 0, 0xFFFF8080u,
                  0xFF000000u, 0xFFFFFF},
        StateCase{"DotProductAcross",
                  WithFactor(0xFF80FF80u, 0, kOpDotProduct3, kArgDiffuse, kArgTextureFactor), 0, 0xFFFF8080u,
                  0xFF000000u, 0x020202},
        StateCase{"SecondStageModulatesByFactor",
                  WithFactor(0xFF808080u, 1, kOpModulate, kArgCurrent, kArgTextureFactor), 0, 0xFFFF8040u,
                  0xFF000000u, 0x804020},
        StateCase{"SpecularAsAnArgument",
                  [](Device& d) { Stage(d, 0, kOpSelectArg1, kArgSpecular, kArgCurrent); }, 0, 0xFF336699u,
                  0xFF112233u, 0x112233}),
    [](const testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST(D3dDraw, DepthStatesDecideWhatIsBehind) {
  struct {
    uint32_t write, func, expected;
  } cases[] = {{1, kCompareLessEqual, 0xFF0000u},
               {0, kCompareLessEqual, 0x00FF00u},
               {1, kCompareAlways, 0x00FF00u},
               {1, kCompareGreaterEqual, 0x00FF00u}};
  for (const auto& c : cases) {
    // A new rig for each case means that states and depth contents left by the previous one cannot
    // influence the result.
    D3dRig rig;
    Device& device = rig.Ready();
    device.Clear(0, nullptr, kClearTarget | kClearZBuffer, 0, 1.0f, 0);
    device.BeginScene();
    Vertex nearTri[3] = {V(0, 0, 0.2f, 0xFFFF0000u), V(16, 0, 0.2f, 0xFFFF0000u),
                         V(0, 12, 0.2f, 0xFFFF0000u)};
    Vertex farTri[3] = {V(0, 0, 0.8f, 0xFF00FF00u), V(16, 0, 0.8f, 0xFF00FF00u), V(0, 12, 0.8f, 0xFF00FF00u)};
    device.SetRenderState(RenderState::kZWriteEnable, c.write);
    device.DrawPrimitiveUP(PrimitiveType::kTriangleList, 1, nearTri, 32);
    // Changed only after the near triangle, which has to pass under the default comparison. With
    // greater-or-equal set earlier, 0.2 against the cleared 1.0 would fail and the near triangle
    // would leave no depth to test against.
    device.SetRenderState(RenderState::kZFunc, c.func);
    device.DrawPrimitiveUP(PrimitiveType::kTriangleList, 1, farTri, 32);
    EXPECT_EQ(rig.BackPixels()[0] & 0xFFFFFF, c.expected) << c.write << " " << c.func;
  }
}

// Winding is judged on screen, with y pointing down: (0, 0), (8, 0), (0, 6) runs clockwise, and
// (16, 12), (16, 6), (8, 12) runs the other way. The two triangles sit in opposite corners and do
// not overlap, so each has a pixel of its own to probe.
TEST(D3dDraw, CullModesDropOneWinding) {
  struct {
    uint32_t cull;
    bool clockwiseDrawn, counterDrawn;
  } cases[] = {{kCullNone, true, true}, {kCullClockwise, false, true}, {kCullCounterClockwise, true, false}};
  for (const auto& c : cases) {
    D3dRig rig;
    Device& device = rig.Ready();
    device.SetRenderState(RenderState::kCullMode, c.cull);
    device.BeginScene();
    Vertex clockwise[3] = {V(0, 0, 0, 0xFFFF0000u), V(8, 0, 0, 0xFFFF0000u), V(0, 6, 0, 0xFFFF0000u)};
    Vertex counter[3] = {V(16, 12, 0, 0xFF00FF00u), V(16, 6, 0, 0xFF00FF00u), V(8, 12, 0, 0xFF00FF00u)};
    device.DrawPrimitiveUP(PrimitiveType::kTriangleList, 1, clockwise, 32);
    device.DrawPrimitiveUP(PrimitiveType::kTriangleList, 1, counter, 32);
    std::vector<uint32_t> p = rig.BackPixels();
    // Nothing is cleared here, so the check relies on a new back buffer reading as zero. The drawn
    // colours have alpha 0xFF, which makes a covered pixel non-zero.
    EXPECT_EQ(p[1 * 16 + 1] != 0, c.clockwiseDrawn) << c.cull;
    EXPECT_EQ(p[11 * 16 + 14] != 0, c.counterDrawn) << c.cull;
  }
}

// The texture holds red and green above blue and white. As u covers 0 to 2 over 16 pixels, a texel
// is 4 pixels wide. Column 9 has u of about 1.1, which wraps back to the red texel but clamps to
// the green one at the right edge.
TEST(D3dDraw, TextureStageZeroFiltersAndAddressing) {
  // A 2 x 2 texture over the 16 x 12 target with u, v running 0..2: wrap repeats, clamp holds the edge.
  for (uint32_t address : {kAddressWrap, kAddressClamp}) {
    D3dRig rig;
    Device& device = rig.Ready();
    std::unique_ptr<Texture> t;
    ASSERT_EQ(device.CreateTexture(2, 2, 1, 0, kFormatX8R8G8B8, Pool::kManaged, &t), Result::kOk);
    LockedRect locked;
    t->LockRect(0, &locked, nullptr, 0);
    const uint32_t texels[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu};
    // Both rows are copied in one go, which assumes a pitch of 8 bytes, the size of two texels.
    std::memcpy(locked.bits, texels, 16);
    t->UnlockRect(0);
    device.SetTexture(0, t.get());
    device.SetTextureStageState(0, StageState::kAddressU, address);
    device.SetTextureStageState(0, StageState::kAddressV, address);
    device.BeginScene();
    Vertex v[6] = {V(0, 0, 0, 0xFFFFFFFFu, 0, 0),  V(16, 0, 0, 0xFFFFFFFFu, 2, 0),
                   V(0, 12, 0, 0xFFFFFFFFu, 0, 2), V(0, 12, 0, 0xFFFFFFFFu, 0, 2),
                   V(16, 0, 0, 0xFFFFFFFFu, 2, 0), V(16, 12, 0, 0xFFFFFFFFu, 2, 2)};
    device.DrawPrimitiveUP(PrimitiveType::kTriangleList, 2, v, 32);
    std::vector<uint32_t> p = rig.BackPixels();
    EXPECT_EQ(p[1 * 16 + 1] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(p[1 * 16 + 9] & 0xFFFFFF, address == kAddressWrap ? 0xFF0000u : 0x00FF00u);
    EXPECT_EQ(p[11 * 16 + 15] & 0xFFFFFF, 0xFFFFFFu);
    // Linear magnification blends neighbours; point sampling never does.
    device.SetTextureStageState(0, StageState::kMagFilter, kFilterLinear);
    // The same quad is drawn again at equal depth, which the default less-or-equal comparison lets
    // through.
    device.DrawPrimitiveUP(PrimitiveType::kTriangleList, 2, v, 32);
    // Column 4 has u of about 0.5, between the texel centres at 0.25 and 0.75, so a linear filter
    // has to mix red with green there.
    uint32_t blended = rig.BackPixels()[1 * 16 + 4] & 0xFFFFFF;
    EXPECT_NE(blended, 0xFF0000u);
    EXPECT_NE(blended, 0x00FF00u);
  }
}

TEST(D3dDraw, ViewportClipsClearsAndTriangles) {
  D3dRig rig;
  Device& device = rig.Ready();
  // The accepted viewport spans columns 4 to 11 and rows 2 to 7. The three calls after it are
  // refused for reaching column 18 of 16, for zero width and for a minimum depth above the
  // maximum. The map at the end shows that they left this viewport in force.
  EXPECT_EQ(device.SetViewport({4, 2, 8, 6, 0, 1}), Result::kOk);
  EXPECT_EQ(device.SetViewport({10, 0, 8, 6, 0, 1}), Result::kInvalidCall);  // past the right edge
  EXPECT_EQ(device.SetViewport({0, 0, 0, 6, 0, 1}), Result::kInvalidCall);
  EXPECT_EQ(device.SetViewport({0, 0, 4, 4, 0.5f, 0.25f}), Result::kInvalidCall);
  device.Clear(0, nullptr, kClearTarget, 0xFF000001u, 1, 0);
  Rect r{0, 0, 6, 3};
  device.Clear(1, &r, kClearTarget, 0xFF000002u, 1, 0);
  device.BeginScene();
  Vertex v[3] = {V(-50, -50, 0, 0xFF000003u), V(100, -50, 0, 0xFF000003u), V(-50, 100, 0, 0xFF000003u)};
  // The depth buffer is not cleared in this test, so the triangle must not depend on what it
  // contains.
  device.SetRenderState(RenderState::kZFunc, kCompareAlways);
  Rect lower{0, 5, 16, 12};
  // The rectangle reaches the target's edges, but the clear is cut to the viewport. Pixel (5, 5)
  // is read before the triangle covers it, and the zeros in the final map prove that nothing
  // outside was touched.
  device.Clear(1, &lower, kClearTarget, 0xFF000004u, 1, 0);  // before the triangle: rows 5..7 of the viewport
  std::vector<uint32_t> before = rig.BackPixels();
  EXPECT_EQ(before[5 * 16 + 5] & 0xFF, 4u);
  device.DrawPrimitiveUP(PrimitiveType::kTriangleList, 1, v, 32);
  std::string map;
  std::vector<uint32_t> p = rig.BackPixels();
  for (int y = 0; y < 12; ++y) {
    // Each pixel becomes one digit taken from its low byte, which is why the test colours differ
    // only there. A failure then prints as a readable picture.
    for (int x = 0; x < 16; ++x) map += static_cast<char>('0' + (p[y * 16 + x] & 0xFF));
    map += '\n';
  }
  EXPECT_EQ(map,
            "0000000000000000\n"
            "0000000000000000\n"
            "0000333333330000\n"
            "0000333333330000\n"
            "0000333333330000\n"
            "0000333333330000\n"
            "0000333333330000\n"
            "0000333333330000\n"
            "0000000000000000\n"
            "0000000000000000\n"
            "0000000000000000\n"
            "0000000000000000\n");
}

// --- index ranges and what a draw needs ---

struct RangeCase {
  const char* name;
  std::vector<uint16_t> indices;
  // Together these describe the half-open range [minIndex, minIndex + vertexCount) that the
  // indices must stay inside.
  uint32_t minIndex, vertexCount;
  const char* refusal;  // null: drawn
};

class IndexRange : public testing::TestWithParam<std::tuple<RangeCase, bool>> {};

// The same indices are drawn from buffers or from user memory, and the two routes must refuse the
// same values with the same recorded reason.
TEST_P(IndexRange, IndicesOutsideTheRangeAreRefusedAndRecorded) {
  const RangeCase& c = std::get<0>(GetParam());
  bool fromBuffers = std::get<1>(GetParam());
  D3dRig rig;
  Device& device = rig.Ready();
  // Vertices 0 to 2 cover the upper left half, including the pixel checked below, and vertices 3
  // to 5 the lower right half. Vertex 3 repeats vertex 1, so the triangle 1, 2, 3 has no area and
  // draws nothing.
  std::vector<Vertex> vertices = {V(0, 0, 0.5f, 0xFFFFFFFFu),  V(16, 0, 0.5f, 0xFFFFFFFFu),
                                  V(0, 12, 0.5f, 0xFFFFFFFFu), V(16, 0, 0.5f, 0xFFFFFFFFu),
                                  V(0, 12, 0.5f, 0xFFFFFFFFu), V(16, 12, 0.5f, 0xFFFFFFFFu)};
  uint32_t triangles = static_cast<uint32_t>(c.indices.size() / 3);
  device.BeginScene();
  std::unique_ptr<VertexBuffer> vb;
  std::unique_ptr<IndexBuffer> ib;
  if (fromBuffers) {
    device.CreateVertexBuffer(6 * 32, 0, kFvfTransformed, Pool::kDefault, &vb);
    device.CreateIndexBuffer(static_cast<uint32_t>(c.indices.size() * 2), 0, kFormatIndex16, Pool::kDefault,
                             &ib);
    uint8_t* p;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, vertices.data(), 6 * 32);
    vb->Unlock();
    ib->Lock(0, 0, &p, 0);
    std::memcpy(p, c.indices.data(), c.indices.size() * 2);
    ib->Unlock();
    device.SetStreamSource(0, vb.get(), 32);
    device.SetIndices(ib.get(), 0);
  }
  // Recording is switched on for the draw alone, so the list must hold exactly one line. The
  // buffer setup above would otherwise add its own.
  rig.hooks->SetRecording(true);
  Result r =
      fromBuffers
          ? device.DrawIndexedPrimitive(PrimitiveType::kTriangleList, c.minIndex, c.vertexCount, 0, triangles)
          : device.DrawIndexedPrimitiveUP(PrimitiveType::kTriangleList, c.minIndex, c.vertexCount, triangles,
                                          c.indices.data(), kFormatIndex16, vertices.data(), 32);
  rig.hooks->SetRecording(false);
  EXPECT_EQ(r, c.refusal ? Result::kInvalidCall : Result::kOk);
  ASSERT_EQ(rig.hooks->Calls().size(), 1u);
  std::string line = rig.hooks->Calls()[0];
  if (c.refusal) {
    EXPECT_NE(line.find(std::string("-> InvalidCall (") + c.refusal + ")"), std::string::npos) << line;
    EXPECT_EQ(rig.BackPixels()[0], 0u);  // nothing drawn, not even the good triangles
  } else {
    // The recorder puts an arrow before a result that is not kOk, so an accepted draw must have
    // none.
    EXPECT_EQ(line.find("->"), std::string::npos) << line;
    EXPECT_NE(rig.BackPixels()[0], 0u);
  }
}

// The case called Below declares [1, 5) and holds a 0 as its fourth index, reported as position 3,
// so positions count from zero. Combine with Bool runs the five cases through both routes, ten
// tests in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexRange,
    testing::Combine(
        testing::Values(RangeCase{"Inside", {0, 1, 2}, 0, 3, nullptr},
                        RangeCase{"Above", {0, 1, 2, 2, 1, 3}, 0, 3, "index 3 at 5 outside [0, 3)"},
                        RangeCase{"ShiftedInside", {1, 2, 3, 0, 1, 2}, 0, 4, nullptr},
                        RangeCase{"Below", {3, 1, 2, 0, 1, 2}, 1, 4, "index 0 at 3 outside [1, 5)"},
                        RangeCase{"EmptyRange", {0, 1, 2}, 0, 0, "index 0 at 0 outside [0, 0)"}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<RangeCase, bool>>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Buffers" : "User");
    });

TEST(D3dDraw, IndexedDrawsNeedUnlockedBuffersThatHoldTheirRange) {
  D3dRig rig;
  Device& device = rig.Ready();
  std::unique_ptr<VertexBuffer> vb;
  std::unique_ptr<IndexBuffer> ib;
  device.CreateVertexBuffer(4 * 32, kUsageDynamic, kFvfTransformed, Pool::kDefault, &vb);
  device.CreateIndexBuffer(6 * 2, kUsageDynamic, kFormatIndex16, Pool::kDefault, &ib);
  device.SetStreamSource(0, vb.get(), 32);
  // With a base vertex of 1, three of the four vertex records remain usable. The limits tried
  // below follow from that.
  device.SetIndices(ib.get(), 1);
  device.BeginScene();
  auto draw = [&](uint32_t minIndex, uint32_t count, uint32_t start, uint32_t prims) {
    return device.DrawIndexedPrimitive(PrimitiveType::kTriangleList, minIndex, count, start, prims);
  };
  // Two triangles use exactly the six indices in the buffer. Starting one later, as the third call
  // does, would need seven.
  EXPECT_EQ(draw(0, 3, 0, 2), Result::kOk);           // indices 0 (zeroed), base 1: vertices 1..3
  EXPECT_EQ(draw(0, 4, 0, 1), Result::kInvalidCall);  // base 1 + 4 vertices: past the buffer
  EXPECT_EQ(draw(0, 3, 1, 2), Result::kInvalidCall);  // indices past the index buffer
  EXPECT_EQ(draw(0, 3, 0, 0), Result::kInvalidCall);  // no primitives
  uint8_t* p;
  // A no-overwrite lock is still a lock: the draw has to be refused until Unlock, whatever flags
  // were used.
  vb->Lock(0, 0, &p, kLockNoOverwrite);
  EXPECT_EQ(draw(0, 3, 0, 1), Result::kInvalidCall);
  vb->Unlock();
  ib->Lock(0, 0, &p, kLockNoOverwrite);
  EXPECT_EQ(draw(0, 3, 0, 1), Result::kInvalidCall);
  ib->Unlock();
  device.SetStreamSource(0, vb.get(), 28);
  EXPECT_EQ(draw(0, 3, 0, 1), Result::kInvalidCall);  // the stride of the one vertex format only
  device.SetStreamSource(0, vb.get(), 32);
  // Succeeds with the original arguments, which shows that the refusals above came from the locks
  // and the stride and left nothing behind.
  EXPECT_EQ(draw(0, 3, 0, 1), Result::kOk);
  // Drawing from user memory unsets the stream and the indices, as Direct3D 8 does.
  Vertex tri[3] = {V(0, 0, 0, 0), V(1, 0, 0, 0), V(0, 1, 0, 0)};
  EXPECT_EQ(device.DrawPrimitiveUP(PrimitiveType::kTriangleList, 1, tri, 32), Result::kOk);
  EXPECT_EQ(draw(0, 3, 0, 1), Result::kInvalidCall);
  device.EndScene();
  // Both bindings are restored first, so the closed scene is the one remaining reason for the
  // refusal.
  device.SetStreamSource(0, vb.get(), 32);
  device.SetIndices(ib.get(), 1);
  EXPECT_EQ(draw(0, 3, 0, 1), Result::kInvalidCall);  // outside a scene
  EXPECT_EQ(device.SetStreamSource(1, vb.get(), 32), Result::kInvalidCall);
}

TEST(D3dDraw, StateCallsRefuseValuesTheDeviceDoesNotHave) {
  D3dRig rig;
  Device& device = rig.Ready();
  EXPECT_EQ(device.SetVertexShader(0x142), Result::kInvalidCall);
  EXPECT_EQ(device.SetRenderState(RenderState::kZFunc, 99), Result::kInvalidCall);
  EXPECT_EQ(device.SetRenderState(RenderState::kCount, 1), Result::kInvalidCall);
  EXPECT_EQ(device.SetTextureStageState(3, StageState::kColorOp, kOpModulate), Result::kInvalidCall);
  EXPECT_EQ(device.SetTextureStageState(0, StageState::kMinFilter, kFilterNone), Result::kInvalidCall);
  // kFilterNone is a valid choice for the mip filter, where it means that no other level is used,
  // but not for the minification filter just above.
  EXPECT_EQ(device.SetTextureStageState(0, StageState::kMipFilter, kFilterNone), Result::kOk);
  EXPECT_EQ(device.SetTextureStageState(0, StageState::kColorArg1, 9), Result::kInvalidCall);
  std::unique_ptr<Texture> t;
  device.CreateTexture(2, 2, 1, 0, kFormatX8R8G8B8, Pool::kManaged, &t);
  EXPECT_EQ(device.SetTexture(1, t.get()), Result::kNotAvailable);
  // Unbinding is accepted at a stage that refuses a texture, so callers may clear the stage
  // without checking what it supports.
  EXPECT_EQ(device.SetTexture(1, nullptr), Result::kOk);
  // A resource of another device is refused.
  D3dRig other;
  // Constructing the second rig also installs its hooks as the current ones, so knob changes
  // through the first rig should not be expected to steer objects created from here on.
  Device& second = other.Ready();
  EXPECT_EQ(second.SetTexture(0, t.get()), Result::kInvalidCall);
}

}  // namespace
