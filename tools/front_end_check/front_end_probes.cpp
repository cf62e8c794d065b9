// Probe places on the main menu's layout, their colours from the reference picture.
#include "tools/front_end_check/front_end_probes.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "core/screen_graphics.h"
#include "game/front_end.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/texture_image.h"
#include "gui/gui_quad.h"
#include "tests/support/quad_raster.h"
#include "tests/support/recording_renderer.h"

namespace {

constexpr int kGlyphTolerance = 24;
// The demo mouse cursor covers 32 x 32 pixels from 8 left of and above the mouse: kept clear.
constexpr int kCursorBefore = 12, kCursorAfter = 36;

bool Inside(const CGuiRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
bool Empty(const CGuiRect& r) { return r.right <= r.left || r.bottom <= r.top; }
bool Meet(const CGuiRect& a, const CGuiRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CGuiRect Clip(const CGuiRect& r, const CFrameImage& image) {
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, image.width), std::min(r.bottom, image.height)};
}

bool Excluded(const std::vector<CGuiRect>& excluded, int x, int y) {
  for (const CGuiRect& r : excluded)
    if (Inside(r, x, y)) return true;
  return false;
}

// The colour most pixels of the box show, the excluded rectangles left out; false for none.
bool CommonColour(const CFrameImage& image, const CGuiRect& box, const std::vector<CGuiRect>& excluded,
                  uint32_t* colour) {
  std::map<uint32_t, int> counts;
  const CGuiRect r = Clip(box, image);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (!Excluded(excluded, x, y)) ++counts[image.At(x, y)];
  if (counts.empty()) return false;
  *colour = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  return true;
}

// The pixel of the box nearest its centre whose 3 x 3 neighbourhood shows only the colour, away
// from the excluded rectangles; false for none.
bool UniformSpot(const CFrameImage& image, const CGuiRect& box, uint32_t colour,
                 const std::vector<CGuiRect>& excluded, int* spotX, int* spotY) {
  const CGuiRect r = Clip(box, image);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  int best = -1;
  for (int y = r.top + 1; y < r.bottom - 1; ++y)
    for (int x = r.left + 1; x < r.right - 1; ++x) {
      bool uniform = true;
      for (int dy = -1; dy <= 1 && uniform; ++dy)
        for (int dx = -1; dx <= 1 && uniform; ++dx)
          uniform = image.At(x + dx, y + dy) == colour && !Excluded(excluded, x + dx, y + dy);
      const int distance = std::abs(x - cx) + std::abs(y - cy);
      if (uniform && (best < 0 || distance < best)) best = distance, *spotX = x, *spotY = y;
    }
  return best >= 0;
}

// A probe that the box shows its most common colour at a uniform spot; one without a colour
// (which fails) when the box has none.
CFrameProbe ColourProbe(const char* name, const CFrameImage& image, const CGuiRect& box,
                        const std::vector<CGuiRect>& excluded) {
  uint32_t colour = 0;
  int x = 0, y = 0;
  CFrameProbe probe = ShowsProbe(name, 0, 0, 0);
  if (CommonColour(image, box, excluded, &colour) && UniformSpot(image, box, colour, excluded, &x, &y))
    return ShowsProbe(name, x, y, colour);
  probe.colours.clear();
  return probe;
}

int UnlikeCount(const CFrameImage& image, const CGuiRect& box, uint32_t colour) {
  int count = 0;
  const CGuiRect r = Clip(box, image);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += ColourDistance(image.At(x, y), colour) > kGlyphTolerance;
  return count;
}

// The brightest pixel of the box whose 3 x 3 neighbourhood shows one colour unlike the
// background (a glyph's face); false for none.
bool GlyphSpot(const CFrameImage& image, const CGuiRect& box, uint32_t background, int* spotX, int* spotY) {
  const CGuiRect r = Clip(box, image);
  int brightest = -1;
  for (int y = r.top + 1; y < r.bottom - 1; ++y)
    for (int x = r.left + 1; x < r.right - 1; ++x) {
      const uint32_t c = image.At(x, y);
      if (ColourDistance(c, background) <= kGlyphTolerance) continue;
      bool uniform = true;
      for (int dy = -1; dy <= 1 && uniform; ++dy)
        for (int dx = -1; dx <= 1 && uniform; ++dx) uniform = image.At(x + dx, y + dy) == c;
      const int brightness = static_cast<int>((c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF));
      if (uniform && brightness > brightest) brightest = brightness, *spotX = x, *spotY = y;
    }
  return brightest >= 0;
}

// The static whose box holds the most pixels unlike its own background is the title: one of its
// glyph faces' colour, and about as many pixels unlike the background as the reference has.
void AddTitleProbes(const CFrameImage& image, const CFrontEndLayout& layout, std::vector<CFrameProbe>* probes) {
  CFrameProbe count = UnlikeProbe("title glyph pixels", 0, 0, 0, 0, 0, 1, 1, kGlyphTolerance);
  CFrameProbe face = ShowsProbe("title glyph face", 0, 0, 0);
  count.colours.clear();
  face.colours.clear();
  int most = 0;
  for (const CGuiRect& box : layout.statics) {
    uint32_t background = 0;
    if (!CommonColour(image, box, {}, &background)) continue;
    const int unlike = UnlikeCount(image, box, background);
    if (unlike <= most) continue;
    most = unlike;
    const CGuiRect r = Clip(box, image);
    count = UnlikeProbe("title glyph pixels", r.left, r.top, r.right, r.bottom, background, unlike * 2 / 3,
                        unlike * 3 / 2, kGlyphTolerance);
    int x = 0, y = 0;
    face.colours.clear();
    if (GlyphSpot(image, box, background, &x, &y)) face = ShowsProbe("title glyph face", x, y, image.At(x, y));
  }
  probes->push_back(face);
  probes->push_back(count);
}

vt_test::QuadRaster* g_raster = nullptr;
void (*g_recordedBind)(CTextureImage* image) = nullptr;

// As the OpenGL back end binds: an image with alpha turns blending on, any other turns it off.
void BindWithItsBlend(CTextureImage* image) {
  g_recordedBind(image);
  if (g_raster) g_raster->SetBlend(image && (image->flags & eImageAlphaKinds) != 0);
}

}  // namespace

void InstallReferenceRenderer(vt_test::RecordingRenderer* renderer, vt_test::QuadRaster* raster) {
  renderer->FillTable();
  g_raster = raster;
  g_recordedBind = RendererOps.RenderBindTextureStates;
  RendererOps.RenderBindTextureStates = BindWithItsBlend;
  RendererOps.screenWidth = raster->width;
  RendererOps.screenHeight = raster->height;
  RendererOps.screenWidthF = static_cast<float>(raster->width);
  RendererOps.screenHeightF = static_cast<float>(raster->height);
  RendererOps.depthFar = 1.0f;
  for (float& c : RendererOps.interfaceAmbient) c = 1.0f;
  TextureSwitch = 1;
  QuadsWithoutDepthTest = 1;
  GuiMipmapping = 0;
  renderer->raster = raster;
}

CFrameImage RasterPicture(const vt_test::QuadRaster& raster) {
  CFrameImage image;
  image.width = raster.width;
  image.height = raster.height;
  image.pixels.resize(raster.pixels.size());
  std::transform(raster.pixels.begin(), raster.pixels.end(), image.pixels.begin(),
                 [](uint32_t p) { return p & 0xFFFFFFu; });
  return image;
}

CFrameImage DrawReferencePicture(vt_test::QuadRaster* raster) {
  raster->Clear(0xFF000000u);
  DrawInterfaceOverlay();
  return RasterPicture(*raster);
}

std::vector<CFrameProbe> PlaceFrontEndProbes(const CFrameImage& reference, const CFrontEndLayout& layout) {
  const CGuiRect cursor = {layout.mouseX - kCursorBefore, layout.mouseY - kCursorBefore, layout.mouseX + kCursorAfter,
                           layout.mouseY + kCursorAfter};
  const CGuiRect& w = layout.window;
  const CGuiRect& c = layout.client;
  std::vector<CFrameProbe> probes;
  // The frame: the strip above the client area, or the one left of it for a frame without a top.
  CGuiRect strip = {w.left, w.top, w.right, c.top};
  if (Empty(strip)) strip = {w.left, w.top, c.left, w.bottom};
  probes.push_back(ColourProbe("window frame", reference, strip, {cursor}));
  std::vector<CGuiRect> controls = layout.buttons;
  controls.insert(controls.end(), layout.statics.begin(), layout.statics.end());
  controls.push_back(cursor);
  probes.push_back(ColourProbe("window centre", reference, c, controls));
  CFrameProbe face = ShowsProbe("button face", 0, 0, 0);
  face.colours.clear();
  for (const CGuiRect& button : layout.buttons) {
    if (Meet(button, cursor)) continue;
    face = ColourProbe("button face", reference, button, {cursor});
    if (!face.colours.empty()) break;
  }
  probes.push_back(face);
  AddTitleProbes(reference, layout, &probes);
  // Beyond the menu: the screen's corners and the middles of its edges.
  std::vector<uint32_t> menuColours = {probes[0].colours.empty() ? 0u : probes[0].colours[0]};
  if (!probes[1].colours.empty()) menuColours.push_back(probes[1].colours[0]);
  const int right = reference.width - 5, bottom = reference.height - 5;
  const int midX = reference.width / 2, midY = reference.height / 2;
  for (auto [x, y] : {std::pair{4, 4}, {right, 4}, {4, bottom}, {right, bottom}, {midX, 4}, {midX, bottom},
                      {4, midY}, {right, midY}}) {
    if (Inside(w, x, y) || Inside(cursor, x, y)) continue;
    probes.push_back(NoneOfProbe("outside the menu", x, y, menuColours));
  }
  return probes;
}
