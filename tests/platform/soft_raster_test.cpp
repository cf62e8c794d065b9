// Coverage, interpolation, depth, clears, fog, output formats and hostile input of the software rasterizer.
#include "platform/soft_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/platform/soft_canvas.h"

namespace {

using pal::RasterVertex;
using vt_test::Colored;
using vt_test::SoftCanvas;

// --- coverage and the fill rule ---

struct RectCase {
  // Edges in target coordinates, where pixel centres sit on whole numbers: a span from 0.5 to 2.5
  // holds centres 1 and 2, and one from 0 to 3 holds 0, 1 and 2.
  float x0, y0, x1, y1;
  // One digit per pixel, row by row, in the layout CoverageMap builds. The digit counts draws, so
  // 0 shows a gap and 2 a pixel taken by both triangles of the quad.
  const char* map;
};

class RectCoverage : public testing::TestWithParam<RectCase> {};

// Quad draws two triangles that share a diagonal, and the additive blend turns each hit into one
// more step of red. A plain filled-or-empty check would miss pixels on the diagonal that both
// halves claim.
TEST_P(RectCoverage, CoversPixelCentresOnceWithTopLeftRule) {
  const RectCase& c = GetParam();
  SoftCanvas canvas(5, 5);
  // Must precede the quad: it clears red to 0 and sets up the adding blend. It also lets every
  // depth pass, so a second hit on a pixel isn't hidden by the depth of the first.
  canvas.CountCoverage();
  canvas.Quad(c.x0, c.y0, c.x1, c.y1, SoftCanvas::CountVertex());
  EXPECT_EQ(canvas.CoverageMap(), c.map);
}

// The 0.01 wide rectangle still fills column 1 because its left edge lies exactly on that centre,
// while 1.01 to 1.99 falls between centres and fills nothing. From -0.5 to 0.5 the only centre is
// 0.
INSTANTIATE_TEST_SUITE_P(Rects, RectCoverage,
                         testing::Values(
                             // Centres on the left and top edges are in, on the right and bottom edges out.
                             RectCase{0, 0, 3, 3, "11100\n11100\n11100\n00000\n00000\n"},
                             RectCase{0.5f, 0.5f, 2.5f, 2.5f, "00000\n01100\n01100\n00000\n00000\n"},
                             RectCase{1, 1, 1.01f, 4, "00000\n01000\n01000\n01000\n00000\n"},
                             RectCase{-0.5f, -0.5f, 0.5f, 0.5f, "10000\n00000\n00000\n00000\n00000\n"},
                             RectCase{1.01f, 1.01f, 1.99f, 1.99f, "00000\n00000\n00000\n00000\n00000\n"},
                             // Past the target on every side: clipped, every pixel once.
                             RectCase{-100, -100, 100, 100, "11111\n11111\n11111\n11111\n11111\n"}));

// All eight triangles meet at pixel (4, 4), and the pixels along each spoke lie on an edge shared
// by two of them. The fill rule has to give each such pixel to exactly one triangle, whichever
// winding it has.
TEST(SoftRasterCoverage, FanAroundAPixelCentreCoversEachPixelOnce) {
  SoftCanvas canvas(9, 9);
  canvas.CountCoverage();
  // Eight triangles around the centre (4, 4), their spokes through pixel centres.
  const float ring[8][2] = {{0, 0}, {4, 0}, {8, 0}, {8, 4}, {8, 8}, {4, 8}, {0, 8}, {0, 4}};
  // The ring vertices start as copies of the counting vertex, so the loop only has to set their
  // positions.
  RasterVertex centre = SoftCanvas::CountVertex(), a = centre, b = centre;
  centre.x = 4;
  centre.y = 4;
  // The modulo closes the fan: the last round joins (0, 4) back to (0, 0).
  for (int i = 0; i < 8; ++i) {
    a.x = ring[i][0];
    a.y = ring[i][1];
    b.x = ring[(i + 1) % 8][0];
    b.y = ring[(i + 1) % 8][1];
    // Alternate the winding: both are drawn.
    if (i % 2)
      canvas.raster().DrawTriangle(centre, a, b);
    else
      canvas.raster().DrawTriangle(centre, b, a);
  }
  // The ring's right and bottom edges run through the centres at 8, which the rule leaves out, so
  // the ninth column and row stay 0 while the other 8 x 8 pixels read 1.
  EXPECT_EQ(canvas.CoverageMap(),
            "111111110\n111111110\n111111110\n111111110\n111111110\n"
            "111111110\n111111110\n111111110\n000000000\n");
}

TEST(SoftRasterCoverage, SlantedSharedEdgeThroughCentresIsCoveredOnce) {
  SoftCanvas canvas(6, 6);
  canvas.CountCoverage();
  RasterVertex v[4] = {SoftCanvas::CountVertex(), SoftCanvas::CountVertex(), SoftCanvas::CountVertex(),
                       SoftCanvas::CountVertex()};
  // An uneven quad split along its diagonal from (5.5, 0.7) to (0.4, 5.3).
  float pos[4][2] = {{0.2f, 0}, {5.5f, 0.7f}, {0.4f, 5.3f}, {5.1f, 5.6f}};
  for (int i = 0; i < 4; ++i) {
    v[i].x = pos[i][0];
    v[i].y = pos[i][1];
  }
  // Both triangles use v[1] and v[2] for the shared edge but walk it in opposite directions, as
  // neighbours of equal winding do.
  canvas.raster().DrawTriangle(v[0], v[1], v[2]);
  canvas.raster().DrawTriangle(v[2], v[1], v[3]);
  std::string map = canvas.CoverageMap();
  // Checked apart from the full map so that a doubly covered pixel is reported as such; the
  // comparison after it also catches gaps.
  EXPECT_EQ(map.find('2'), std::string::npos) << map;
  // Row 0 is empty because at x = 1 the top edge is already at y = 0.7 x 0.8 / 5.3, about 0.11.
  // Column 0 lies left of the edge that runs from x = 0.2 to 0.4. At y = 5 the right edge is at
  // about x = 5.15, so column 5 is in.
  EXPECT_EQ(map, "000000\n011111\n011111\n011111\n011111\n011111\n");
}

TEST(SoftRasterCoverage, ScissorLimitsTrianglesButNotClears) {
  SoftCanvas canvas(5, 4);
  canvas.CountCoverage();
  canvas.state().scissor = true;
  // Left, top, right, bottom, with right and bottom excluded: columns 1 to 3 and rows 1 to 2 stay
  // open.
  canvas.state().scissorRect = {1, 1, 4, 3};
  canvas.Quad(-10, -10, 10, 10, SoftCanvas::CountVertex());
  EXPECT_EQ(canvas.CoverageMap(), "00000\n01110\n01110\n00000\n");
  // A rectangle reaching past the target is cut at the target too.
  canvas.state().scissorRect = {3, 2, 99, 99};
  // Adds to the first draw instead of starting afresh. Only pixel (3, 2) lies in both scissor
  // rectangles, so it alone reaches 2.
  canvas.Quad(-10, -10, 10, 10, SoftCanvas::CountVertex());
  EXPECT_EQ(canvas.CoverageMap(), "00000\n01110\n01121\n00011\n");
  // The scissor is still on here, yet the whole target must change. Red 9 makes every pixel print
  // as the digit 9.
  canvas.raster().Clear(nullptr, pal::kClearColor, 0x00090000, 0, false);
  EXPECT_EQ(canvas.CoverageMap(), "99999\n99999\n99999\n99999\n");
}

TEST(SoftRasterCoverage, ZeroAreaDrawsNothing) {
  SoftCanvas canvas(4, 4);
  canvas.CountCoverage();
  RasterVertex a = SoftCanvas::CountVertex(), b = a, c = a;
  // The first vertex sits on the centre of pixel (0, 0), so even a triangle collapsed to that
  // point, as in the second draw, must not light it.
  a.x = 0, a.y = 0, b.x = 2, b.y = 2, c.x = 3, c.y = 3;  // collinear
  canvas.raster().DrawTriangle(a, b, c);
  canvas.raster().DrawTriangle(a, a, a);
  EXPECT_EQ(canvas.CoverageMap(), "0000\n0000\n0000\n0000\n");
}

// --- interpolation ---

TEST(SoftRasterInterpolation, GouraudValuesAtPixelCentres) {
  // Colours are sampled at whole coordinates with no half-pixel shift: pixel 0 shows the left
  // vertex unchanged, and pixel 9 stops at 225, short of the right vertex's 250.
  SoftCanvas canvas(10, 10);
  // Red runs 0..250 from x = 0 to x = 10: pixel x gets 25 x.
  canvas.Quad(0, 0, 10, 1, Colored(0xFF000000), Colored(0xFFFA0000));
  for (int x = 0; x < 10; ++x) EXPECT_EQ(canvas.Rgb(x, 0), static_cast<uint32_t>(25 * x) << 16) << x;
  // Corners red, green and blue 90: the centroid (3, 3) of (0, 0), (9, 0), (0, 9) mixes them evenly.
  RasterVertex a = Colored(0xFF5A0000), b = Colored(0xFF005A00), c = Colored(0xFF00005A);
  // The triangle is moved down two rows to keep off the gradient in row 0, which puts the centroid
  // at pixel (3, 5). Each corner weighs a third there, and 90 / 3 = 30 = 0x1E in every channel.
  a.x = 0, a.y = 2, b.x = 9, b.y = 2, c.x = 0, c.y = 11;
  canvas.raster().DrawTriangle(a, b, c);
  EXPECT_EQ(canvas.Rgb(3, 5), 0x1E1E1Eu);
  // This pixel is the first vertex itself. It lies on the top and left edges, so it is covered,
  // and it takes that corner's red undiluted.
  EXPECT_EQ(canvas.Rgb(0, 2), 0x5A0000u);
}

TEST(SoftRasterInterpolation, PerspectiveDividesByRhwAndEqualRhwIsAffine) {
  SoftCanvas canvas(8, 2);
  // Red 0 at x = 0 with rhw 1, 200 at x = 8 with rhw 0.25: at x = 4, (0.5 x 50) / 0.625 = 40.
  RasterVertex near = Colored(0xFF000000), far = Colored(0xFFC80000);
  // Red is interpolated as red x rhw and divided by the interpolated rhw. The far end carries 200
  // x 0.25 = 50, and halfway the rhw is (1 + 0.25) / 2 = 0.625.
  near.rhw = 1, far.rhw = 0.25f;
  canvas.Quad(0, 0, 8, 1, near, far);
  EXPECT_EQ(canvas.Rgb(4, 0) >> 16, 40u);
  // With the same rhw at both ends the factor cancels out, leaving the plain midpoint (0 + 200) /
  // 2 = 100.
  near.rhw = far.rhw = 0.25f;
  canvas.Quad(0, 1, 8, 2, near, far);
  EXPECT_EQ(canvas.Rgb(4, 1) >> 16, 100u);
}

TEST(SoftRasterInterpolation, PerspectiveTextureCoordinates) {
  SoftCanvas canvas(8, 2);
  auto texture = pal::SoftTexture::Create(pal::TexFormat::kX8R8G8B8, 8, 1, 1);
  // Texels are four bytes in the order blue, green, red, unused, so offset 2 is red. Storing the
  // index there lets a drawn pixel tell which texel it read.
  for (int i = 0; i < 8; ++i) texture->Texels(0)[i * 4 + 2] = static_cast<uint8_t>(i);  // red = index
  texture->CommitAll();
  canvas.state().texture = texture.get();
  RasterVertex near = Colored(0xFFFFFFFF), far = near;
  far.rhw = 0.25f;
  // Row 0 runs from the default rhw to 0.25 and so bends the coordinates; row 1 below has 0.25 at
  // both ends and must step one texel per pixel. For row 0, pixel 4 has s = 0.5 and u = 0.125 /
  // 0.625 = 0.2, so 8 u = 1.6 selects texel 1.
  canvas.Quad(0, 0, 8, 1, near, far);
  near.rhw = 0.25f;
  canvas.Quad(0, 1, 8, 2, near, far);
  // u = 0.25 s / (1 - 0.75 s) at s = x / 8, texel floor(8 u).
  const uint32_t perspective[8] = {0, 0, 0, 1, 1, 2, 3, 5};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(canvas.Rgb(x, 0) >> 16, perspective[x]) << x;
    EXPECT_EQ(canvas.Rgb(x, 1) >> 16, static_cast<uint32_t>(x)) << x;
  }
}

TEST(SoftRasterInterpolation, DitheringIsAcceptedAndChangesNothing) {
  SoftCanvas plain(16, 4), dithered(16, 4);
  dithered.state().dither = true;
  // The gradient grows by fractions per pixel (red by 63 / 16, about 3.94), so nearly every pixel
  // needs rounding. That is where dithering would show if it had an effect.
  for (SoftCanvas* canvas : {&plain, &dithered})
    canvas->Quad(0, 0, 16, 4, Colored(0xFF000000), Colored(0xFF3F7FFF));
  // ASSERT stops at the first differing pixel, so a mismatch reports one position rather than up
  // to 64.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(plain.At(x, y), dithered.At(x, y)) << x << "," << y;
}

// --- depth ---

struct DepthCase {
  pal::DepthFormat format;
  // Depths are given in units of this range: 0 to 1 in most cases, 0 to 65535 where z already
  // counts steps of the 16-bit store.
  float range;
  pal::DepthFunc func;
  float stored, incoming;
  bool passes;
};

class DepthCompare : public testing::TestWithParam<DepthCase> {};

// A clear plants the stored depth, then a quad at the incoming depth is drawn over it. Colour
// tells whether the test passed, and the depth read back tells whether the value was written.
TEST_P(DepthCompare, PassesAndWritesOnlyWhenTheFunctionSays) {
  const DepthCase& c = GetParam();
  SoftCanvas canvas(2, 2, pal::ColorFormat::kX8R8G8B8, c.format, c.range);
  // Clears depth alone. Colour keeps the 0 from the canvas constructor, so a rejected quad reads
  // as black.
  canvas.raster().Clear(nullptr, pal::kClearDepth, 0, c.stored, false);
  canvas.state().depthFunc = c.func;
  canvas.Quad(0, 0, 2, 2, Colored(0xFFFFFFFF, c.incoming));
  EXPECT_EQ(canvas.Rgb(1, 1), c.passes ? 0xFFFFFFu : 0u);
  // The tolerance is one step of a 16-bit store: 1 / 65535 for range 1 and exactly 1 for range
  // 65535. A depth that isn't a whole number of steps, such as 0.5, comes back rounded.
  EXPECT_NEAR(canvas.depth().Read(1, 1), c.passes ? c.incoming : c.stored, c.range / 65535.0);
}

using pal::DepthFormat;
using pal::DepthFunc;
// The 16-bit pairs check that the compare sees quantised values: 0.5 against 0.5 still counts as
// equal, while 0.5001 lies about 6.5 steps away and is told apart. With range 65535 a step is one
// unit, so 49151 is just below 49152 and fails.
INSTANTIATE_TEST_SUITE_P(
    Functions, DepthCompare,
    testing::Values(DepthCase{DepthFormat::kFloat32, 1, DepthFunc::kLessEqual, 0.5f, 0.4f, true},
                    DepthCase{DepthFormat::kFloat32, 1, DepthFunc::kLessEqual, 0.5f, 0.5f, true},
                    DepthCase{DepthFormat::kFloat32, 1, DepthFunc::kLessEqual, 0.5f, 0.6f, false},
                    DepthCase{DepthFormat::kFloat32, 1, DepthFunc::kGreaterEqual, 0.5f, 0.4f, false},
                    DepthCase{DepthFormat::kFloat32, 1, DepthFunc::kGreaterEqual, 0.5f, 0.6f, true},
                    DepthCase{DepthFormat::kFloat32, 1, DepthFunc::kAlways, 0.1f, 0.9f, true},
                    DepthCase{DepthFormat::kInt16, 1, DepthFunc::kLessEqual, 0.5f, 0.5f, true},
                    DepthCase{DepthFormat::kInt16, 1, DepthFunc::kLessEqual, 0.5f, 0.5001f, false},
                    DepthCase{DepthFormat::kInt16, 1, DepthFunc::kGreaterEqual, 0.5f, 0.4999f, false},
                    DepthCase{DepthFormat::kInt16, 1, DepthFunc::kAlways, 0.2f, 0.7f, true},
                    // Board-style depths: values 16384 .. 49152 in a 16-bit store, larger nearer.
                    DepthCase{DepthFormat::kInt16, 65535, DepthFunc::kGreaterEqual, 16384, 49152, true},
                    DepthCase{DepthFormat::kInt16, 65535, DepthFunc::kGreaterEqual, 49152, 49151, false}));

// The depth test still runs with writing off: 0.25 passes against the cleared 1.0, so the colour
// changes while the stored 1.0 stays.
TEST(SoftRasterDepth, WriteFlagOffKeepsTheStoredDepth) {
  SoftCanvas canvas(2, 2);
  canvas.state().depthWrite = false;
  canvas.Quad(0, 0, 2, 2, Colored(0xFF00FF00, 0.25f));
  EXPECT_EQ(canvas.Rgb(0, 0), 0x00FF00u);
  EXPECT_EQ(canvas.depth().Read(0, 0), 1.0);
}

struct ClampCase {
  pal::DepthFormat format;
  float range, z;
  // The raw stored value, not a depth in range units: an integer step for the 16-bit format, the
  // bits of the float for the 32-bit one.
  uint32_t stored;
};

class DepthClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(DepthClamp, OutOfRangeDepthIsClampedBeforeQuantising) {
  const ClampCase& c = GetParam();
  SoftCanvas canvas(2, 2, pal::ColorFormat::kX8R8G8B8, c.format, c.range);
  // Accepts each depth whatever the canvas was cleared to, so every case reaches the store.
  canvas.state().depthFunc = DepthFunc::kAlways;
  canvas.Quad(0, 0, 2, 2, Colored(0xFFFFFFFF, c.z));
  EXPECT_EQ(canvas.depth().Stored(0, 0), c.stored);
}

// Both formats clamp to 0 and the range: 1.5 becomes 1.0, stored as 65535 in 16 bits and as
// 0x3F800000, the bits of 1.0f, in the float format. 49152 lies inside its range and stays as it
// is.
INSTANTIATE_TEST_SUITE_P(Ranges, DepthClamp,
                         testing::Values(ClampCase{DepthFormat::kInt16, 1, 1.5f, 65535},
                                         ClampCase{DepthFormat::kInt16, 1, -0.25f, 0},
                                         ClampCase{DepthFormat::kInt16, 65535, 70000,
                                                   65535},  // no wrap to 4464
                                         ClampCase{DepthFormat::kInt16, 65535, 49152, 49152},
                                         ClampCase{DepthFormat::kFloat32, 1, 2.0f, 0x3F800000},
                                         ClampCase{DepthFormat::kFloat32, 1, -3.0f, 0}));

// The clamp has to come before the compare. 1.5 turns into 1.0 and equals the cleared depth, while
// a less-equal test on the raw 1.5 would drop the quad.
TEST(SoftRasterDepth, ClampedDepthStillComparesAtTheLimit) {
  SoftCanvas canvas(2, 2, pal::ColorFormat::kX8R8G8B8, DepthFormat::kInt16, 1);  // cleared to 1.0
  canvas.Quad(0, 0, 2, 2, Colored(0xFF0000FF, 1.5f));  // screen quads pass z unmapped
  EXPECT_EQ(canvas.Rgb(0, 0), 0x0000FFu);
}

// --- clears ---

TEST(SoftRasterClear, RectangleIsClippedAndMasksApplyOnlyWhenHonoured) {
  SoftCanvas canvas(4, 4);
  // Right and bottom reach past the 4 x 4 target, so only columns and rows 2 and 3 are cleared;
  // (1, 3) and (1, 1) lie outside and keep the constructor's values.
  pal::RasterRect rect = {2, 2, 10, 10};
  canvas.raster().Clear(&rect, pal::kClearColor | pal::kClearDepth, 0x11223344, 0.25f, false);
  EXPECT_EQ(canvas.At(3, 3), 0x11223344u);
  EXPECT_EQ(canvas.At(1, 3), 0u);
  EXPECT_EQ(canvas.depth().Read(2, 2), 0.25);
  EXPECT_EQ(canvas.depth().Read(1, 1), 1.0);

  canvas.state().writeRgb = false;
  canvas.state().depthWrite = false;
  // The last argument makes the clear obey the write masks. With colour and depth writes off only
  // the alpha 0xAA gets through, over the 0x223344 left by the first clear.
  canvas.raster().Clear(nullptr, pal::kClearColor | pal::kClearDepth, 0xAA556677, 0.75f, true);
  EXPECT_EQ(canvas.At(3, 3), 0xAA223344u);  // alpha written, colour kept
  EXPECT_EQ(canvas.depth().Read(3, 3), 0.25);
  canvas.state().writeAlpha = false;
  canvas.state().writeRgb = true;
  // The masks are now the other way round: colour is replaced and the earlier alpha 0xAA survives
  // the 0x00 of the clear value.
  canvas.raster().Clear(nullptr, pal::kClearColor, 0x00998877, 0, true);
  EXPECT_EQ(canvas.At(3, 3), 0xAA998877u);
  // Alpha and depth writes are still off in the state, yet both values change, since the last
  // argument is false.
  canvas.raster().Clear(nullptr, pal::kClearColor | pal::kClearDepth, 0x01020304, 0.5f,
                        false);  // masks ignored
  EXPECT_EQ(canvas.At(0, 0), 0x01020304u);
  EXPECT_EQ(canvas.depth().Read(0, 0), 0.5);
}

TEST(SoftRasterClear, ColourMaskAppliesToDrawing) {
  SoftCanvas canvas(2, 2);
  canvas.raster().Clear(nullptr, pal::kClearColor, 0x80102030, 0, false);
  canvas.state().writeRgb = false;
  canvas.Quad(0, 0, 2, 2, Colored(0x40FFFFFF));
  // Alpha 0x40 comes from the quad, the colour from the clear: the two masks act separately on
  // draws as well.
  EXPECT_EQ(canvas.At(0, 0), 0x40102030u);
}

// --- fog ---

TEST(SoftRasterFog, VertexFogBlendsToTheFogColourByVisibility) {
  SoftCanvas canvas(10, 3);
  canvas.state().fogMode = pal::FogMode::kVertex;
  canvas.state().fogColor = 0x000000FF;
  RasterVertex clear = Colored(0xFFFFFFFF), fogged = clear, half = clear;
  // In vertex mode the fog value is visibility: 0 shows only the fog colour. At 128, white over
  // blue fog gives 128 in red and green, while blue is 255 from both sides.
  fogged.fog = 0;
  half.fog = 128;
  canvas.Quad(0, 0, 1, 1, clear);
  canvas.Quad(1, 0, 2, 1, fogged);
  canvas.Quad(2, 0, 3, 1, half);
  EXPECT_EQ(canvas.Rgb(0, 0), 0xFFFFFFu);
  EXPECT_EQ(canvas.Rgb(1, 0), 0x0000FFu);
  EXPECT_EQ(canvas.Rgb(2, 0), 0x8080FFu);
  // Interpolated: visibility 0 .. 250 over ten pixels, 25 x at pixel x.
  RasterVertex left = Colored(0xFFFFFFFF), right = left;
  left.fog = 0;
  right.fog = 250;
  canvas.state().fogColor = 0;
  canvas.Quad(0, 1, 10, 2, left, right);
  // Multiplying by 0x010101 copies the value into all three channels. The largest is 225, so
  // nothing carries into the next one.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(canvas.Rgb(x, 1), 0x010101u * (25 * x)) << x;
  canvas.state().fogMode = pal::FogMode::kNone;
  // The left vertex still has visibility 0, so a white pixel 0 shows that the fog values are
  // ignored once the mode is off.
  canvas.Quad(0, 2, 10, 3, left, right);
  EXPECT_EQ(canvas.Rgb(0, 2), 0xFFFFFFu);
}

// Turns a fog coordinate into a position among the table entries: 5 becomes 2.5, halfway between
// entries 2 and 3.
double HalfRule(double coordinate, int count) { return coordinate * 0.5; }

TEST(SoftRasterFog, TableFogReadsTheEntryAtTheCallersPosition) {
  SoftCanvas canvas(8, 2);
  pal::RasterState& s = canvas.state();
  s.fogMode = pal::FogMode::kTable;
  s.fogColor = 0x00FFFFFF;
  // Entries are amounts of fog, not visibility: with black geometry and white fog, the grey level
  // of a pixel is the amount itself.
  const uint8_t entries[4] = {0, 85, 170, 255};
  std::copy(entries, entries + 4, s.fogTable.entries);
  s.fogTable.count = 4;
  s.fogTable.rule = HalfRule;
  // Coordinates 0 .. 8 over eight pixels; the rule halves them, so pixel x reads position x / 2.
  RasterVertex left = Colored(0xFF000000), right = left;
  // In table mode the vertex fog field carries the coordinate handed to the rule.
  left.fog = 0;
  right.fog = 8;
  canvas.Quad(0, 0, 8, 1, left, right);
  // Pixel 1 reads position 0.5, halfway between 0 and 85: 42.5, rounded to 43. Pixel 6 lands on
  // the last entry, and pixel 7 at 3.5 stays there.
  const uint32_t amounts[8] = {0, 43, 85, 128, 170, 213, 255, 255};  // halves between entries, then the last
  for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.Rgb(x, 0), 0x010101u * amounts[x]) << x;
  // Below the table reads the first entry.
  left.fog = right.fog = -5;
  // The rule gives -2.5, before the first entry, so the lookup holds at entry 0 instead of reading
  // ahead of the array.
  canvas.Quad(0, 1, 8, 2, left, right);
  EXPECT_EQ(canvas.Rgb(3, 1), 0u);
}

// --- output formats ---

TEST(SoftRasterOutput, Rgb565StoresTopBitsAndReadsBothWays) {
  SoftCanvas canvas(2, 2, pal::ColorFormat::kR5G6B5);
  canvas.Quad(0, 0, 2, 2, Colored(0x00FF8040));
  const uint8_t* row = canvas.color().Row(0);
  // Stored low byte first: 31 << 11 | 32 << 5 | 8 = 0xFC08. The format has no alpha, so both reads
  // below return 0xFF there although the quad drew alpha 0.
  EXPECT_EQ(row[0] | row[1] << 8, 0xFC08);                 // red 31, green 32, blue 8
  EXPECT_EQ(canvas.color().ReadPixel(0, 0), 0xFFF88040u);  // read-back: top bits, low bits 0
  // Widening repeats the top bits in the low ones: green 32 becomes 32 << 2 | 32 >> 4 = 0x82, and
  // blue 8 becomes 0x42.
  EXPECT_EQ(canvas.color().Load(0, 0), 0xFFFF8242u);       // blending and presentation: widened
}

TEST(SoftRasterOutput, X8R8G8B8StoresBytesInOrder) {
  SoftCanvas canvas(2, 2);
  canvas.Quad(0, 0, 2, 2, Colored(0xAAFF8040));
  const uint8_t* row = canvas.color().Row(1);
  // Offset 4 is the second pixel of the row, stored blue, green, red, then the fourth byte, which
  // keeps the drawn alpha.
  EXPECT_EQ(row[4], 0x40);
  EXPECT_EQ(row[5], 0x80);
  EXPECT_EQ(row[6], 0xFF);
  EXPECT_EQ(row[7], 0xAA);
}

TEST(SoftRasterOutput, TargetsRefuseBadSizes) {
  EXPECT_EQ(pal::ColorTarget::Create(pal::ColorFormat::kR5G6B5, 0, 4), nullptr);
  EXPECT_EQ(pal::ColorTarget::Create(pal::ColorFormat::kR5G6B5, 4, pal::kMaxTargetSize + 1), nullptr);
  EXPECT_EQ(pal::DepthTarget::Create(DepthFormat::kInt16, 4, 4, 0), nullptr);
  // NaN makes every ordered comparison false, so a test for range <= 0 alone would let it in.
  EXPECT_EQ(pal::DepthTarget::Create(DepthFormat::kInt16, 4, 4, std::nanf("")), nullptr);
  EXPECT_NE(pal::DepthTarget::Create(DepthFormat::kInt16, 1, 1, 1), nullptr);
}

// --- hostile input ---

TEST(SoftRasterHostile, NonFinitePositionsRejectTheTriangle) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  SoftCanvas canvas(4, 4);
  canvas.CountCoverage();
  for (float bad : {nan, inf, -inf}) {
    for (int field = 0; field < 3; ++field) {
      // Rebuilt each round so that exactly one field is bad: an x, a y or a z of three different
      // vertices. Otherwise the triangle is valid and would cover pixels.
      RasterVertex a = SoftCanvas::CountVertex(), b = a, c = a;
      b.x = 4, c.y = 4;
      float* target[3] = {&b.x, &c.y, &a.z};
      *target[field] = bad;
      canvas.raster().DrawTriangle(a, b, c);
    }
  }
  // One check after all nine draws is enough, because coverage adds up and any accepted triangle
  // would leave a digit above 0.
  EXPECT_EQ(canvas.CoverageMap(), "0000\n0000\n0000\n0000\n");
}

TEST(SoftRasterHostile, RhwOfInfinityZeroOrNaNStillDraws) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  int y = 0;
  SoftCanvas canvas(4, 5);
  // Each value gets its own row, so one bad draw can't hide behind the next.
  for (float rhw : {inf, 0.0f, nan, -1.0f, 1e-30f}) {
    RasterVertex left = Colored(0xFF204060), right = left;
    left.rhw = rhw;  // mixed with a normal rhw: the perspective path
    // Both ends have the same colour, so any sound mix of them gives 0x204060 again. The test asks
    // that the row is drawn and the colour survives, not for a particular perspective.
    canvas.Quad(0, static_cast<float>(y), 4, static_cast<float>(y + 1), left, right);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.Rgb(x, y), 0x204060u) << rhw << " " << x;
    ++y;
  }
}

// Floats near 1e8 are 8 apart, so the quad's odd-looking y values are exact, and both ends of its
// diagonal, (1e8, -99999992) and (-1e8, 100000008), satisfy x + y = 8.
TEST(SoftRasterHostile, HugeCoordinatesAreClippedWithoutOverflow) {
  SoftCanvas canvas(16, 16);
  canvas.CountCoverage();
  // A quad of +-1e8 whose diagonal x + y = 8 runs through the target: every pixel once.
  canvas.Quad(-1e8f, -99999992.0f, 1e8f, 100000008.0f, SoftCanvas::CountVertex());
  std::string once;
  for (int y = 0; y < 16; ++y) once += std::string(16, '1') + "\n";
  EXPECT_EQ(canvas.CoverageMap(), once);
  // A triangle of 1e9 around the target, and one reaching 1e9 away from a corner.
  canvas.CountCoverage();
  RasterVertex a = SoftCanvas::CountVertex(), b = a, c = a;
  a.x = -1e9f, a.y = -1e9f, b.x = 1e9f, b.y = -1e9f, c.x = -1e9f, c.y = 3e9f;
  canvas.raster().DrawTriangle(a, b, c);
  EXPECT_EQ(canvas.CoverageMap(), once);
  canvas.CountCoverage();
  // The right angle sits on pixel (0, 0), whose centre is on the top and left edges and therefore
  // counts as covered.
  a.x = 0, a.y = 0, b.x = 1e9f, b.y = 0, c.x = 0, c.y = 1e9f;
  canvas.raster().DrawTriangle(a, b, c);
  EXPECT_EQ(canvas.CoverageMap(), once);
  // A fan around (1.5, 8) whose corners lie up to 1e36 away: the clipped edges keep their
  // place, so the four triangles still cover every pixel once.
  canvas.CountCoverage();
  const float corners[4][2] = {{-4e31f, -2e21f}, {1.3e20f, -5.3e34f}, {6e15f, 2.6e7f}, {-6.6e36f, 2.6e29f}};
  RasterVertex centre = a;
  centre.x = 1.5f, centre.y = 8;
  for (int i = 0; i < 4; ++i) {
    b.x = corners[i][0], b.y = corners[i][1];
    // Each corner serves two neighbouring triangles, and the modulo joins the last to the first,
    // so the fan closes around the target.
    c.x = corners[(i + 1) % 4][0], c.y = corners[(i + 1) % 4][1];
    canvas.raster().DrawTriangle(centre, b, c);
  }
  EXPECT_EQ(canvas.CoverageMap(), once);
  canvas.CountCoverage();
  // Floats near 1e9 are 64 apart, so adding 64 is the smallest step that keeps b apart from a and
  // gives the triangle an area.
  a.x = -1e9f, a.y = 5, b.x = -1e9f + 64, b.y = 5, c.x = -1e9f, c.y = 9;  // far away: nothing
  canvas.raster().DrawTriangle(a, b, c);
  EXPECT_EQ(canvas.CoverageMap().find('1'), std::string::npos);
}

TEST(SoftRasterHostile, HugeAndNonFiniteTextureCoordinatesStayInTheTexture) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  auto texture = pal::SoftTexture::Create(pal::TexFormat::kR5G6B5, 4, 4, 3);
  auto tiny = pal::SoftTexture::Create(pal::TexFormat::kR5G6B5, 1, 1, 1);
  tiny->Texels(0)[0] = 0x1F;  // blue
  tiny->CommitAll();
  SoftCanvas canvas(4, 4);
  pal::RasterState& s = canvas.state();
  // Linear filtering within and between mip levels, with u wrapping and v clamping, sends the
  // extreme values through both address modes.
  s.sampler = {pal::TexFilter::kLinear, pal::TexFilter::kLinear, pal::MipFilter::kLinear,
               pal::TexAddress::kWrap, pal::TexAddress::kClamp};
  // The 1 x 1 texture comes last on purpose: the colour check after the loops reads what its draws
  // left behind.
  for (const pal::SoftTexture* t : {texture.get(), tiny.get()}) {
    s.texture = t;
    for (float u : {nan, inf, -inf, 1e9f, -1e30f}) {
      RasterVertex left = Colored(0xFFFFFFFF), right = left;
      // Unequal rhw values take these coordinates through the perspective division as well.
      left.rhw = 0.5f;
      canvas.Quad(0, 0, 4, 4, left, right, u, u, -u, 3e9f);
    }
  }
  EXPECT_EQ(canvas.Rgb(1, 1), 0x0000FFu);  // the 1 x 1 texture read its texel whatever the address
}

// --- presentation ---

class CountingSink : public pal::FrameSink {
 public:
  // Copies only the first pixel and the size, and keeps no pointer to the frame. The return value
  // is set by the test through accept, to play a sink that refuses.
  bool ShowFrame(const uint32_t* pixels, int width, int height) override {
    ++frames;
    first = pixels[0];
    w = width;
    h = height;
    return accept;
  }
  int frames = 0, w = 0, h = 0;
  uint32_t first = 0;
  bool accept = true;
};

TEST(SoftRasterPresent, GammaRampAppliesOnlyToThePresentedCopy) {
  SoftCanvas canvas(3, 2, pal::ColorFormat::kR5G6B5);
  canvas.Quad(0, 0, 3, 2, Colored(0xFFFF0000));
  pal::GammaRamp ramp = pal::IdentityGammaRamp();
  // Ramp entries are 16 bits wide and the top byte reaches the frame. Red 255 maps to 0 here; the
  // unwidened 0xF8 would map to 7 instead.
  for (int i = 0; i < 256; ++i) ramp.red[i] = static_cast<uint16_t>((255 - i) * 256);  // inverted red
  ramp.green[0] = 0x4000;
  canvas.raster().Presentation().SetGammaRamp(ramp);
  CountingSink sink;
  canvas.raster().Presentation().SetSink(&sink);
  EXPECT_TRUE(canvas.raster().Present(canvas.color()));
  const pal::Presenter& p = canvas.raster().Presentation();
  ASSERT_EQ(p.LastWidth(), 3);
  ASSERT_EQ(p.LastHeight(), 2);
  // Index 5 is the last pixel of the 3 x 2 frame, so the whole copy went through the ramp.
  EXPECT_EQ(p.LastFrame()[5], 0x004000u);   // red 255 inverted to 0, green 0 lifted
  EXPECT_EQ(canvas.At(2, 1), 0xFFF80000u);  // the target keeps its pixels
  EXPECT_EQ(sink.frames, 1);
  EXPECT_EQ(sink.first, 0x004000u);
  EXPECT_EQ(sink.w, 3);
  // A refusing sink makes Present return false, but the frame is still counted, which brings
  // FrameCount to 2.
  sink.accept = false;
  EXPECT_FALSE(canvas.raster().Present(canvas.color()));
  EXPECT_EQ(p.FrameCount(), 2);
}

// With no sink set, Present still succeeds and keeps the frame. Pixels are widened to full white
// with a top byte of 0, unlike ReadPixel, which leaves the low bits 0.
TEST(SoftRasterPresent, HeadlessPresentKeepsTheFrameWidened) {
  SoftCanvas canvas(2, 1, pal::ColorFormat::kR5G6B5);
  canvas.Quad(0, 0, 2, 1, Colored(0xFFFFFFFF));
  EXPECT_TRUE(canvas.raster().Present(canvas.color()));
  EXPECT_EQ(canvas.raster().Presentation().LastFrame(), (std::vector<uint32_t>{0xFFFFFF, 0xFFFFFF}));
}

}  // namespace
