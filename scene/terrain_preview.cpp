// The terrain preview texture: shading, water and land colours per vertex.
#include "scene/terrain_preview.h"

#include <algorithm>
#include <cmath>

#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "scene/terrain_grids.h"
#include "world/level_grid.h"
#include "world/world.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kTileFrameBits = 0x1FF;
constexpr float kAmbient = 0.2f;

// The world's area clipped to the grid.
CGridRect UsableArea(const CWorld* world) {
  CGridRect a = world->area;
  a.left = std::max(a.left, 0);
  a.top = std::max(a.top, 0);
  a.right = std::min(a.right, kGridCells);
  a.bottom = std::min(a.bottom, kGridCells);
  return a;
}

int Height(const CGridRect& a, int x, int y) {
  return TerrainHeights[std::clamp(y, a.top, a.bottom - 1)][std::clamp(x, a.left, a.right - 1)];
}

bool UnderLiquid(const CGridRect& a, int x, int y) {
  x = std::min(x, a.right - 1);
  y = std::min(y, a.bottom - 1);
  return TerrainHeights[y][x] < LiquidLevelAt(x, y);
}

// The fixed light from (-1, -1, 1) / sqrt(3) on the vertex's normal, plus the ambient.
float Shade(const CGridRect& a, int x, int y) {
  const float kInvSqrt3 = 1.0f / std::sqrt(3.0f);
  float dx = static_cast<float>(Height(a, x + 1, y) - Height(a, x - 1, y));
  float dy = static_cast<float>(Height(a, x, y + 1) - Height(a, x, y - 1));
  float s = SlopeFactors[y * 256 + x] * (256 * kInvSqrt3 + (dx + dy) * kInvSqrt3) + kAmbient;
  return std::clamp(s, 0.0f, 1.0f);
}

// The average colour of the frame the key selects, with a reference held for the read.
uint32_t FrameColour(CTexture* texture, uint32_t key) {
  if (!texture) return 0;
  AddTextureRef(texture);
  uint32_t colour = AverageImageColour(GetTextureImage(texture, SelectTextureImage(texture, key)));
  ReleaseTexture(texture);
  return colour;
}

// The frames' average colours, each worked out once per drawing: a preview has a few frames
// but thousands of cells.
class CFrameColours {
 public:
  explicit CFrameColours(CTexture* texture) : m_texture(texture) {}
  uint32_t Of(uint32_t frame) {
    if (!m_known[frame]) {
      m_colour[frame] = FrameColour(m_texture, frame);
      m_known[frame] = true;
    }
    return m_colour[frame];
  }

 private:
  CTexture* m_texture;
  uint32_t m_colour[kTileFrameBits + 1] = {};
  bool m_known[kTileFrameBits + 1] = {};
};

uint32_t Scaled(uint32_t colour, float s) {
  uint32_t out = kOpaque;
  for (int shift = 0; shift < 24; shift += 8)
    out |= static_cast<uint32_t>(static_cast<float>((colour >> shift) & 0xFF) * s) << shift;
  return out;
}

uint32_t Texel(const CTextureImage* image, uint64_t i) {
  if (image->format == eTexelByte) return static_cast<const uint8_t*>(image->pixels)[i] * 0x01010101u;
  return static_cast<const uint32_t*>(image->pixels)[i];
}

}  // namespace

uint32_t AverageImageColour(const CTextureImage* image) {
  if (!image || !image->pixels || image->mipLevels == 0) return 0;
  // A chain of shrinking levels may end in levels of no texels: the smallest is the last with any.
  uint32_t level = image->mipLevels - 1;
  uint64_t first = TexturePixelCount(image->width, image->height, level);
  uint64_t end = TexturePixelCount(image->width, image->height, level + 1);
  while (end == first && level > 0) {
    --level;
    end = first;
    first = TexturePixelCount(image->width, image->height, level);
  }
  if (end == first || end > image->pixelCount) return 0;
  uint64_t sum[4] = {};
  for (uint64_t i = first; i < end; ++i) {
    uint32_t texel = Texel(image, i);
    for (int c = 0; c < 4; ++c) sum[c] += (texel >> (8 * c)) & 0xFF;
  }
  uint64_t n = end - first;
  uint32_t colour = 0;
  for (int c = 0; c < 4; ++c) colour |= static_cast<uint32_t>(sum[c] / n) << (8 * c);
  return colour;
}

void DrawTerrainToTexture(const CWorld* world, int x0, int y0, int x1, int y1, uint32_t* pixels) {
  if (!world || !pixels) return;
  const CGridRect a = UsableArea(world);
  x0 = std::max(x0, a.left);
  y0 = std::max(y0, a.top);
  // The pixel of a vertex lies at its offset from the area's origin, inside 256 x 256.
  x1 = std::min({x1, a.right, world->area.left + kTerrainPreviewSize});
  y1 = std::min({y1, a.bottom, world->area.top + kTerrainPreviewSize});
  CFrameColours land(TerrainLayerTextures.ground);
  uint32_t water = kOpaque | FrameColour(TerrainLayerTextures.water, 0);
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = pixels + (y - world->area.top) * kTerrainPreviewSize - world->area.left;
    for (int x = x0; x < x1; ++x) {
      bool wet = UnderLiquid(a, x, y) && UnderLiquid(a, x + 1, y) && UnderLiquid(a, x, y + 1) &&
                 UnderLiquid(a, x + 1, y + 1);
      row[x] = wet ? water : Scaled(land.Of(TerrainTileMap[y][x] & kTileFrameBits), Shade(a, x, y));
    }
  }
}

void RedrawTerrainPreview(const CWorld* world, CTexture* texture, const CGridRect& rect) {
  CTextureImage* image = texture ? GetTextureImage(texture, 0) : nullptr;
  if (!image || !image->pixels || image->width != kTerrainPreviewSize || image->height != kTerrainPreviewSize)
    return;
  LockTexturePixels(texture);
  DrawTerrainToTexture(world, rect.left, rect.top, rect.right, rect.bottom, static_cast<uint32_t*>(image->pixels));
  UnlockTexturePixels(texture, image);
}

void RenderTerrainPreview(CWorld* world, CTexture** slot) {
  if (!world || !slot) return;
  CTexture* texture = CreateBlankTexture(kTerrainPreviewSize, kTerrainPreviewSize, 1, 0, nullptr, -1);
  if (!texture) return;
  if (*slot) ReleaseTexture(*slot);
  *slot = texture;
  RedrawTerrainPreview(world, texture, world->area);
}
