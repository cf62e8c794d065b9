// The compass emblem and the placement test pattern.
#include "scene/overlays/screen_overlays.h"

#include "core/math_tables.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "scene/scene_neighbours.h"

namespace {

// Draws two independent overlays straight through the renderer's entries. DrawCompass lays a fixed
// picture and then a second one turned by the heading, both tinted with the HUD's pulse colour.
// DrawPlacementPattern shows a plain square and a row of checker textures, alternating the exact
// and the blurred filter with the matching screen adjustments.
constexpr uint32_t kFullQuality = 4096;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellowQuad = 0xFF00FFFF;  // quad colours carry red in the low byte
constexpr uint32_t kWhiteQuad = 0xFFFFFFFF;
constexpr float kPatternDepth = 0.0005f;

// dx and dy are measured from the compass centre and get turned; the offsets do not.
struct CCompassCorner {
  float dx, dy;
  float u, v;
  float offsetX, offsetY;  // the screen-quad adjustments this corner takes
};

void DrawCompassFrame(const CCompassCorner (&corners)[4], float cx, float cy, int heading, const float* colour,
                      float depth) {
  // The mask lets any heading, negative ones included, index the 256-entry range.
  float c = CosTable[heading & 255], s = SinTable[heading & 255];
  float pos[4][3];
  for (int i = 0; i < 4; ++i) {
    float dx = corners[i].dx, dy = corners[i].dy;
    // The adjustment is added after the turn, so it stays aligned with the screen whatever the
    // heading. With cosine 0 and sine 1, a corner at (w, 0) moves to (0, -w).
    pos[i][0] = cx + dx * c + dy * s + corners[i].offsetX;
    pos[i][1] = cy - dx * s + dy * c + corners[i].offsetY;
    pos[i][2] = depth;
  }
  const CCompassCorner* k = corners;
  RendererOps.RenderTriangle(pos[0], colour, k[0].u, k[0].v, pos[1], colour, k[1].u, k[1].v, pos[2], colour, k[2].u,
                             k[2].v);
  // Both triangles share the edge between corners 1 and 2 and run in the same direction, which
  // relies on the order upper left, upper right, lower left, lower right.
  RendererOps.RenderTriangle(pos[2], colour, k[2].u, k[2].v, pos[1], colour, k[1].u, k[1].v, pos[3], colour, k[3].u,
                             k[3].v);
}

// The HUD's pulse colour (red in the low byte) in the renderer's colour range.
void PulseColour(float* rgb) {
  CSceneArcade* arcade = GetSceneNeighbours().arcade;
  // Without an arcade the compass is plain white. A byte of 0x80 becomes about 0.502 of the colour
  // scale.
  uint32_t packed = arcade ? arcade->ArcadeHudPulseColour(1.0f) : kWhite;
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<float>((packed >> (8 * i)) & 0xFF) / 255.0f * RendererOps.colourScale;
}

// A one-texel black and white checker: any quad that misses the pixel grid shows grey.
CTexture* MakeTestTexture(uint32_t size) {
  CTexture* texture = CreateBlankTexture(size, size, 1, 0, nullptr, -1);
  CTextureImage* image = texture ? GetTextureImage(texture, 0) : nullptr;
  // A texture whose pixels can't be reached is returned unfilled, so the caller still has to
  // release it.
  if (!image || !image->pixels) return texture;
  auto* pixels = static_cast<uint32_t*>(image->pixels);
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) pixels[y * size + x] = ((x ^ y) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
  return texture;
}

void DrawTestTexture(uint32_t size, float x, float y, bool blurred) {
  CTexture* texture = MakeTestTexture(size);
  if (!texture) return;
  const CRendererFields& f = RendererOps;
  // The adjustments must belong to the same filter mode that is set below, for the position and
  // the texture coordinates alike.
  float x1 = blurred ? f.adjustBluredXYLeft : f.adjustXYLeft, x2 = blurred ? f.adjustBluredXYRight : f.adjustXYRight;
  float s1 = blurred ? f.adjustBluredUVLeft : f.adjustUVLeft, s2 = blurred ? f.adjustBluredUVRight : f.adjustUVRight;
  float t = f.texCoordScale;
  RendererOps.RenderSetTextureFilter(blurred ? 1 : 0, 0);
  BindTexture(texture, 0, kFullQuality);
  float size_f = static_cast<float>(size);
  // The quad is as many screen units wide as the texture has texels, so apart from the adjustments
  // each texel falls on one unit.
  RendererOps.RenderQuadLit(x + x1, x + size_f + x2, y + x1, y + size_f + x2, s1 * t, (s2 + 1) * t, s1 * t,
                            (s2 + 1) * t, kWhiteQuad, kPatternDepth);
  ReleaseTexture(texture);
}

}  // namespace

void DrawCompass(int x1, int y1, int x2, int y2, int heading, CTexture* texture) {
  if (!texture) return;
  const CRendererFields& f = RendererOps;
  // Whole-number halves: x from 10 to 61 gives a half width of 25 and a centre of 35, so an odd
  // last unit is dropped.
  int hw = (x2 - x1) / 2, hh = (y2 - y1) / 2;
  float cx = static_cast<float>(x1 + hw), cy = static_cast<float>(y1 + hh);
  if (!f.screenYDown) {
    // When screen y runs upwards, the centre is mirrored about the screen's middle: with the
    // middle at 300, 100 becomes 500. The half height and the heading change sign with it, so the
    // picture stays upright and turns the same way.
    cy = 2 * f.screenCentreY - cy;
    hh = -hh;
    heading = -heading;
  }
  heading &= 255;
  float colour[3];
  PulseColour(colour);
  float depth = QuadsWithoutDepthTest ? 0.001f : 0.5f;
  float lo = f.adjustBluredUVLeft / 64, hi = (f.adjustBluredUVRight / 64 + 1) * f.texCoordScale;
  float w = static_cast<float>(hw), h = static_cast<float>(hh);
  float a = f.adjustBluredXYLeft, b = f.adjustBluredXYRight;
  const CCompassCorner corners[4] = {
      {-w, -h, lo, lo, a, a}, {w, -h, hi, lo, a, b}, {-w, h, lo, hi, b, a}, {w, h, hi, hi, b, b}};
  // Frame 0 is the part that stays still, frame 1 the part that turns, and it is submitted second.
  BindTexture(texture, 0, kFullQuality);
  DrawCompassFrame(corners, cx, cy, 0, colour, depth);
  BindTexture(texture, 1, kFullQuality);
  DrawCompassFrame(corners, cx, cy, heading, colour, depth);
}

void DrawPlacementPattern() {
  const CRendererFields& f = RendererOps;
  // Unbinds the texture so that the square shows its plain colour.
  RendererOps.RenderSetTexture(0);
  RendererOps.RenderQuadLit(f.adjustXYLeft, 100 + f.adjustXYRight, f.adjustXYLeft, 100 + f.adjustXYRight, 0, 1, 0, 1,
                            kYellowQuad, kPatternDepth);
  static const uint32_t kSizes[5] = {32, 32, 64, 64, 128};
  float x = 100;
  for (int i = 0; i < 5; ++i) {
    DrawTestTexture(kSizes[i], x, 100, i % 2 == 1);
    // A gap of 16 follows each quad, so they start at x = 100, 148, 196, 276 and 356.
    x += static_cast<float>(kSizes[i]) + 16;
  }
  // The last quad leaves the unblurred filter set, so the blurred one is selected again here.
  RendererOps.RenderSetTextureFilter(1, 0);
}
