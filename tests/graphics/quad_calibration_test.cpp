// The screen-quad calibration against a back end whose read-back paints the drawn quads by a
// chosen edge rule: ties go to the first candidate, an exact candidate wins, a bright border
// rejects, a refused frame postpones, and a small screen keeps every read inside its frame.
#include "graphics/quad_calibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/device_open.h"
#include "graphics/graphics_clock.h"
#include "graphics/renderer_ops.h"
#include "tests/support/graphics_fixture.h"

namespace {

// How the painter draws a candidate's quad.
enum class EdgeRule { kAllExact, kOneExact, kFirstBleeds };

// These globals stand in for a device, because the renderer table takes plain function pointers
// that carry no object. The fixture sets them before a test draws.
EdgeRule g_rule = EdgeRule::kAllExact;
int g_exactCandidate = 0;
int g_width = 0, g_height = 0;
std::vector<uint32_t> g_frame;
int g_sleeps = 0;

// Drops pixels off the screen, so a quad may hang over an edge without writing past g_frame, which
// is stored row by row.
void Put(int x, int y, uint32_t colour) {
  if (x >= 0 && y >= 0 && x < g_width && y < g_height) g_frame[static_cast<size_t>(y) * g_width + x] = colour;
}

// The candidate a quad was drawn with, from its offsets against its cell.
int CandidateOf(float xA, float xB, float uA, float uB) {
  // Cells start at 40 * n + 2. Adding 1 before truncating absorbs an offset of -0.5: for the cell
  // at 42, xA = 41.5 gives 42, then 40, then 42 again. Without it, 41 - 2 = 39 would round down to
  // the cell at 2.
  int cellX = (static_cast<int>(xA + 1) - 2) / 40 * 40 + 2;
  for (int k = 0; k < kQuadCandidates; ++k) {
    CQuadCandidate q = QuadCandidate(k);
    // Exact float comparison works because the offsets are matched against the same sums that
    // placed the quad; a near miss is no match.
    if (xA == cellX + q.xyLeft && xB == cellX + 32 + q.xyRight && uA == q.uvLeft && uB == 1 + q.uvRight) return k;
  }
  // No candidate has this number, so under kOneExact an unrecognised quad is painted one texel
  // off.
  return -1;
}

// Takes the place of RenderQuad. The pixels land on the whole cell whatever the offsets are; the
// offsets only identify the candidate, and the rule then decides how well it comes out. The
// unnamed parameters, among them the lower edge, are not checked.
void PaintQuad(float xA, float xB, float yA, float, float uA, float uB, float, float, uint32_t colour, float) {
  if (colour == 0xFF000000u) {  // the black quad over the screen
    std::fill(g_frame.begin(), g_frame.end(), 0xFF000000u);
    return;
  }
  int x0 = (static_cast<int>(xA + 1) - 2) / 40 * 40 + 2, y0 = (static_cast<int>(yA + 1) - 2) / 40 * 40 + 2;
  int k = CandidateOf(xA, xB, uA, uB);
  // kFirstBleeds paints the pattern itself exactly for all candidates, so candidate 0 can lose by
  // its border alone.
  bool exact = g_rule == EdgeRule::kAllExact || (g_rule == EdgeRule::kFirstBleeds) ||
               (g_rule == EdgeRule::kOneExact && k == g_exactCandidate);
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c)
      // An inexact candidate comes out one texel off.
      Put(x0 + c, y0 + r, exact ? QuadPatternTexel(r, c) : QuadPatternTexel(r, (c + 1) % 32));
  // One column of dark grey just left of the cell, for example x = 1 for the cell at 2, where the
  // black quad left 0xFF000000.
  if (g_rule == EdgeRule::kFirstBleeds && k == 0)
    for (int r = 0; r < 32; ++r) Put(x0 - 1, y0 + r, 0xFF101010u);
}

// The bounds are inclusive, so a full 640 x 480 read ends at 639, 479. A failed assertion returns
// before the copy and leaves the buffer as it was.
void ReadFrame(int x0, int y0, int x1, int y1, uint32_t* out) {
  ASSERT_EQ(x0, 0);
  ASSERT_EQ(y0, 0);
  ASSERT_EQ(x1, g_width - 1);
  ASSERT_EQ(y1, g_height - 1);
  std::copy(g_frame.begin(), g_frame.end(), out);
}

// Replaces the real wait, so the tests don't spend a second on each sleep.
void CountSleep(uint32_t milliseconds) {
  EXPECT_EQ(milliseconds, 1000u);
  ++g_sleeps;
}

class QuadCalibration : public vt_test::GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    // FillTable fills every slot, so it has to come before the two slots are replaced; the other
    // way round the painter would be overwritten.
    recorder.FillTable();
    RendererOps.RenderQuad = PaintQuad;
    RendererOps.RenderReadPixels = ReadFrame;
    SetGraphicsSleep(CountSleep);
    g_sleeps = 0;
    SetScreen(640, 480);
    autoAdjustPending = 1;
    g_rule = EdgeRule::kAllExact;
  }
  void TearDown() override {
    SetGraphicsSleep(nullptr);
    GraphicsFixture::TearDown();
  }
  // The painter's size and the table's size must change together, since ReadFrame compares the
  // calibration's read bounds with g_width and g_height.
  static void SetScreen(int width, int height) {
    g_width = width, g_height = height;
    g_frame.assign(static_cast<size_t>(width) * height, 0);
    RendererOps.screenWidth = width, RendererOps.screenHeight = height;
    RendererOps.screenWidthF = static_cast<float>(width), RendererOps.screenHeightF = static_cast<float>(height);
  }
  static void ExpectSharp(CQuadCandidate q) {
    EXPECT_EQ(RendererOps.adjustXYLeft, q.xyLeft);
    EXPECT_EQ(RendererOps.adjustXYRight, q.xyRight);
    EXPECT_EQ(RendererOps.adjustUVLeft, q.uvLeft);
    EXPECT_EQ(RendererOps.adjustUVRight, q.uvRight);
  }
  static void ExpectBlurred(CQuadCandidate q) {
    EXPECT_EQ(RendererOps.adjustBluredXYLeft, q.xyLeft);
    EXPECT_EQ(RendererOps.adjustBluredXYRight, q.xyRight);
    EXPECT_EQ(RendererOps.adjustBluredUVLeft, q.uvLeft);
    EXPECT_EQ(RendererOps.adjustBluredUVRight, q.uvRight);
  }
  vt_test::RecordingRenderer recorder{eDeviceOpenGL};
};

TEST(QuadCandidates, TheOrderAndThePattern) {
  CQuadCandidate first = QuadCandidate(0), second = QuadCandidate(1), last = QuadCandidate(80);
  EXPECT_EQ(first.xyLeft, 0.5f);
  EXPECT_EQ(first.uvLeft, 0.0156402587890625f);
  EXPECT_EQ(second.xyLeft, -0.5f);
  EXPECT_EQ(second.xyRight, 0.5f);
  // The left offset changes from one candidate to the next, while the last of the four takes its
  // second value at 27 = 3 * 3 * 3.
  EXPECT_EQ(QuadCandidate(27).uvRight, -0.0156097412109375f);
  EXPECT_EQ(last.xyLeft, 0.0f);
  EXPECT_EQ(last.uvRight, 0.0f);
  // Row 1 of the pattern: white at column 0, the dots of the first 8 columns, then 1 and 2 mod 4.
  const char* row1 = "WWWWWWWWBWWBBWWBBWWBBWWBBWWBBWWB";
  for (int c = 0; c < 32; ++c) EXPECT_EQ(QuadPatternTexel(1, c), row1[c] == 'W' ? 0xFFFFFFFFu : 0xFF000000u) << c;
  EXPECT_EQ(QuadPatternTexel(8, 5), 0xFF000000u);
  EXPECT_EQ(QuadPatternTexel(8, 0), 0xFFFFFFFFu);
  int x, y;
  // The cells run 16 to a row: 161 = 10 * 16 + 1, so column 1 of row 10.
  QuadCell(161, &x, &y);
  EXPECT_EQ(x, 1 * 40 + 2);
  EXPECT_EQ(y, 10 * 40 + 2);
}

TEST_F(QuadCalibration, TiesGoToTheFirstCandidateOfEachPass) {
  CalibrateQuadAdjustments();
  EXPECT_EQ(autoAdjustPending, 0);
  EXPECT_EQ(g_sleeps, 2);
  ExpectSharp(QuadCandidate(0));
  ExpectBlurred(QuadCandidate(0));
  EXPECT_EQ(RendererOps.adjustXYLeft, 0.5f);
  EXPECT_NEAR(RendererOps.adjustUVRight, 0.0156f, 1e-4f);
  // The first call cleared autoAdjustPending, so this one returns without sleeping again.
  CalibrateQuadAdjustments();  // runs once
  EXPECT_EQ(g_sleeps, 2);
}

TEST_F(QuadCalibration, TheOneExactCandidateWinsAndABrightBorderRejects) {
  g_rule = EdgeRule::kOneExact;
  // A number away from both ends, so neither keeping the first candidate nor keeping the last
  // would pass.
  g_exactCandidate = 43;
  CalibrateQuadAdjustments();
  ExpectSharp(QuadCandidate(43));
  ExpectBlurred(QuadCandidate(43));
  // Without this the second call would do nothing and candidate 43 would still be in the table.
  autoAdjustPending = 1;
  g_rule = EdgeRule::kFirstBleeds;
  CalibrateQuadAdjustments();
  ExpectSharp(QuadCandidate(1));
  ExpectBlurred(QuadCandidate(1));
}

TEST_F(QuadCalibration, ARefusedFramePostponesIt) {
  recorder.beginFrameResult = 0;
  // No candidate has an offset of 7, so any write to the field would show.
  RendererOps.adjustXYLeft = 7;
  CalibrateQuadAdjustments();
  EXPECT_EQ(autoAdjustPending, 1);
  EXPECT_EQ(RendererOps.adjustXYLeft, 7);
  EXPECT_EQ(g_sleeps, 0);
  recorder.beginFrameResult = 1;
  CalibrateQuadAdjustments();
  EXPECT_EQ(autoAdjustPending, 0);
  EXPECT_EQ(RendererOps.adjustXYLeft, 0.5f);
}

TEST_F(QuadCalibration, ASmallScreenScoresOnlyTheCellsInsideIt) {
  // 64 x 48 holds cell 0 alone: the blurred pass has nothing to score and keeps its values.
  SetScreen(64, 48);
  g_rule = EdgeRule::kOneExact;
  g_exactCandidate = 0;
  // A marker that no candidate offset equals; finding it afterwards shows that the blurred values
  // were not written.
  RendererOps.adjustBluredXYLeft = 3;
  CalibrateQuadAdjustments();
  EXPECT_EQ(autoAdjustPending, 0);
  ExpectSharp(QuadCandidate(0));
  EXPECT_EQ(RendererOps.adjustBluredXYLeft, 3);
}

}  // namespace
