// The screen-quad calibration: 81 candidates drawn with nearest and with linear filtering, scored
// against the pattern on the read-back frame.
#include "graphics/quad_calibration.h"

#include <vector>

#include "graphics/device_open.h"
#include "graphics/graphics_clock.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"

namespace {

// Measures which edge offsets suit the device by drawing each combination and comparing the result
// with the known pattern. CalibrateQuadAdjustments has DrawCandidates put the candidates into
// numbered cells, once per filter, then reads the frame back and lets BestCandidate choose one per
// filter for RendererOps. Drawing and scoring both rely on QuadCandidate, QuadCell and
// QuadPatternTexel, so a change to the numbering or the pattern reaches both sides.
constexpr float kPositions[3] = {0.5f, -0.5f, 0.0f};
constexpr float kTexCoords[3] = {0.0156402587890625f, -0.0156097412109375f, 0.0f};
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr float kQuadDepth = 0.001f;

CTexture* MakePatternTexture() {
  CTexture* texture = CreateBlankTexture(32, 32, 1, 0, nullptr, -1);
  CTextureImage* image = texture ? GetTextureImage(texture, 0) : nullptr;
  // Without writable pixels the texture is returned unfilled, or null if none was created;
  // ReleasePatterns accepts null.
  if (!image || !image->pixels) return texture;
  auto* pixels = static_cast<uint32_t*>(image->pixels);
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c) pixels[r * 32 + c] = QuadPatternTexel(r, c);
  return texture;
}

// One drawing of every candidate in both passes; false when the frame was refused.
bool DrawCandidates(CTexture* pattern) {
  RendererOps.frameStamp += 1;
  const float black[4] = {0, 0, 0, 0};
  if (!RendererOps.RenderBeginFrame(black, 1)) return false;
  RendererOps.RenderSetTexture(0);
  // Covers the screen in black, so that bright pixels around a cell can come only from its own
  // quad or a neighbour's.
  RendererOps.RenderQuad(0, RendererOps.screenWidthF, 0, RendererOps.screenHeightF, 0, 1, 0, 1, kBlack, kQuadDepth);
  // k runs on through both passes: cells 0 to 80 are nearest filtering, 81 to 161 linear.
  // BestCandidate finds them again with pass * kQuadCandidates + i.
  int k = 0;
  for (int pass = 0; pass < 2; ++pass) {
    RendererOps.RenderSetTextureFilter(pass, 0);
    for (int i = 0; i < kQuadCandidates; ++i, ++k) {
      CQuadCandidate q = QuadCandidate(i);
      BindTexture(pattern, 0, 0x1000);
      int x, y;
      QuadCell(k, &x, &y);
      float cx = static_cast<float>(x), cy = static_cast<float>(y);
      // The left offsets also serve the top edge and the right ones the bottom, so four numbers
      // describe a candidate.
      RendererOps.RenderQuad(cx + q.xyLeft, cx + 32 + q.xyRight, cy + q.xyLeft, cy + 32 + q.xyRight, q.uvLeft,
                             1 + q.uvRight, q.uvLeft, 1 + q.uvRight, kWhite, kQuadDepth);
    }
  }
  RendererOps.RenderEndFrame(0);
  GraphicsSleep(1000);
  return true;
}

// Keeps a channel's upper five bits, so small rounding differences vanish: 0xFF and 0xFA both
// become 0xF8.
uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xF8; }

// The cell's score against the pattern, or false when it is rejected or not wholly on the frame
// with its one-pixel border.
bool ScoreCell(const std::vector<uint32_t>& frame, int width, int height, int x, int y, uint64_t* score) {
  // The border test below reads one pixel outside the cell on every side, so those pixels must lie
  // within the frame.
  if (x < 1 || y < 1 || x + 32 >= width || y + 32 >= height) return false;
  auto at = [&](int px, int py) { return frame[static_cast<size_t>(py) * static_cast<size_t>(width) + px]; };
  auto bright = [](uint32_t p) { return (p & 0xFF) >= 16 || ((p >> 8) & 0xFF) >= 16 || ((p >> 16) & 0xFF) >= 16; };
  // A lit pixel in the border means the quad spilled over its 32 x 32 area, which rules the
  // candidate out whatever its score.
  for (int i = 0; i < 32; ++i)
    if (bright(at(x - 1, y + i)) || bright(at(x + 32, y + i)) || bright(at(x + i, y - 1)) || bright(at(x + i, y + 32)))
      return false;
  uint64_t sum = 0;
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c) {
      uint32_t screen = at(x + c, y + r), want = QuadPatternTexel(r, c);
      for (int shift = 0; shift < 24; shift += 8) {
        // Converted to signed before subtracting, as the unsigned difference would wrap when the
        // screen is darker than the pattern.
        int d = static_cast<int>(Channel(screen, shift)) - static_cast<int>(Channel(want, shift));
        // Squaring makes one wrong texel outweigh many slight ones: white against black adds 3 *
        // 248 * 248 = 184512.
        sum += static_cast<uint64_t>(d * d);
      }
    }
  *score = sum;
  return true;
}

// The first candidate with the smallest score in the pass, or -1 when none could be scored.
int BestCandidate(const std::vector<uint32_t>& frame, int width, int height, int pass) {
  int best = -1;
  uint64_t bestScore = 0;
  for (int i = 0; i < kQuadCandidates; ++i) {
    int x, y;
    QuadCell(pass * kQuadCandidates + i, &x, &y);
    uint64_t score;
    if (!ScoreCell(frame, width, height, x, y, &score)) continue;
    if (best < 0 || score < bestScore) best = i, bestScore = score;
  }
  return best;
}

void ReleasePatterns(CTexture* first, CTexture* second) {
  if (first) ReleaseTexture(first);
  if (second) ReleaseTexture(second);
}

}  // namespace

CQuadCandidate QuadCandidate(int k) {
  // The base-3 digits of k choose the four offsets, a changing fastest. For k = 50 they are 2, 1,
  // 2, 1, and k = 80 gives 2 throughout, which means no adjustment.
  int a = k % 3, b = k / 3 % 3, c = k / 9 % 3, d = k / 27 % 3;
  return {kPositions[a], kPositions[b], kTexCoords[c], kTexCoords[d]};
}

uint32_t QuadPatternTexel(int r, int c) {
  if (c == 0) return kWhite;
  int rm = r % 4, cm = c % 4;
  // Each 4 x 4 block has three white texels, at (1,1), (1,2) and (2,1), and the top left 8 x 8 is
  // solid white. The lack of symmetry makes a shift in either direction show.
  return (rm != 0 && cm != 0 && rm + cm < 4) || (r < 8 && c < 8) ? kWhite : kBlack;
}

void QuadCell(int k, int* x, int* y) {
  *x = k % 16 * 40 + 2;
  *y = k / 16 * 40 + 2;
}

void CalibrateQuadAdjustments() {
  if (!autoAdjustPending) return;
  CTexture* first = MakePatternTexture();
  CTexture* second = MakePatternTexture();
  // A refused frame returns with autoAdjustPending still set, so a later call starts again.
  for (int drawing = 0; drawing < 2; ++drawing)
    if (!DrawCandidates(first)) return ReleasePatterns(first, second);
  int width = RendererOps.screenWidth, height = RendererOps.screenHeight;
  // A screen size of zero or less gives an empty frame, which skips both the read-back and the
  // scoring.
  std::vector<uint32_t> frame(static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0));
  if (!frame.empty()) RendererOps.RenderReadPixels(0, 0, width - 1, height - 1, frame.data());
  // Indexed by pass: nearest filtering sets the plain adjustments, linear the Blured ones.
  float* sets[2][4] = {
      {&RendererOps.adjustXYLeft, &RendererOps.adjustXYRight, &RendererOps.adjustUVLeft, &RendererOps.adjustUVRight},
      {&RendererOps.adjustBluredXYLeft, &RendererOps.adjustBluredXYRight, &RendererOps.adjustBluredUVLeft,
       &RendererOps.adjustBluredUVRight}};
  for (int pass = 0; pass < 2 && !frame.empty(); ++pass) {
    int best = BestCandidate(frame, width, height, pass);
    if (best < 0) continue;  // nothing scored: the adjustments stay
    CQuadCandidate q = QuadCandidate(best);
    *sets[pass][0] = q.xyLeft, *sets[pass][1] = q.xyRight, *sets[pass][2] = q.uvLeft, *sets[pass][3] = q.uvRight;
  }
  RendererOps.RenderSetTextureFilter(1, 0);
  // Cleared even when no candidate could be scored, so the two drawings and their waits are not
  // repeated.
  autoAdjustPending = 0;
  ReleasePatterns(first, second);
}
