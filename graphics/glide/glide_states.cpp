// The Glide blend, depth, texture-state, fog, gamma and depth-range slots, the frame read-back,
// and the storing of both operation sets.
#include <cstdlib>
#include <cstring>

#include "graphics/backends/vertex_writers.h"
#include "graphics/glide/glide_drawing.h"
#include "graphics/glide/glide_sets.h"
#include "graphics/glide/glide_texture_memory.h"
#include "graphics/glide/glide_vertex.h"
#include "graphics/glide_binding.h"
#include "graphics/renderer_ops.h"

using namespace pal::glide;

// The blend, depth, texture and fog slots hand their setting straight to Glide and keep no copy;
// only the depth range is stored, in RendererOps and in glideDepthScale and glideDepthOffset.
// StoreGlideDrawingSlots fills RendererOps: its flag picks the vertex type of the triangle, mesh
// and terrain slots, while the state functions serve both sets. Wrap and filter go to the unit
// held in GlideMainMemory, so the texture memory has to be set up before they are called.
void GlideBlendOff() { ::grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ZERO); }

void GlideBlendAdditive() { ::grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ZERO); }

// Alpha from the vertices.
void GlideBlendAlpha() {
  ::grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ONE);
  ::grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_CONSTANT,
                   GR_COMBINE_OTHER_ITERATED, FXFALSE);
}

// The blend adds source times destination to destination times source, so the frame becomes twice
// the product: a source of one half leaves a pixel as it is, a darker one darkens it and a
// brighter one brightens it.
void GlideBlendAlt() {
  ::grAlphaCombine(GR_COMBINE_FUNCTION_LOCAL_ALPHA, GR_COMBINE_FACTOR_LOCAL_ALPHA, GR_COMBINE_LOCAL_ITERATED,
                   GR_COMBINE_OTHER_CONSTANT, FXFALSE);
  ::grAlphaBlendFunction(GR_BLEND_DST_COLOR, GR_BLEND_SRC_COLOR, GR_BLEND_ONE, GR_BLEND_ONE);
}

void GlideSetDepthWrite(int on) { ::grDepthMask(on ? FXTRUE : FXFALSE); }

// A larger Glide depth is nearer.
void GlideSetDepthTest(int on) { ::grDepthBufferFunction(on ? GR_CMP_GEQUAL : GR_CMP_ALWAYS); }

void GlideSetTextureWrap(int wrap) {
  // GlideSetTexture(1) puts wrapping and bilinear filtering back, so another mode must be set
  // after that call, not before it.
  uint32_t mode = wrap ? GR_TEXTURECLAMP_WRAP : GR_TEXTURECLAMP_CLAMP;
  ::grTexClampMode(GlideMainMemory.unit, mode, mode);
}

// The board has no separate filter between mip levels.
void GlideSetTextureFilter(int linear, int) {
  uint32_t mode = linear ? GR_TEXTUREFILTER_BILINEAR : GR_TEXTUREFILTER_POINT_SAMPLED;
  ::grTexFilterMode(GlideMainMemory.unit, mode, mode);
}

// The dithering is between neighbouring mip levels, not of colours.
void GlideSetDithering(int on) { ::grTexMipMapMode(GR_TMU0, on ? GR_MIPMAP_NEAREST_DITHER : GR_MIPMAP_NEAREST, FXFALSE); }

// Fog needs the vertices' fog coordinates: the plain set never fogs.
void GlideEnableFog(int on) {
  ::grFogMode(on && glideFogCoords ? GR_FOG_WITH_TABLE_ON_FOGCOORD_EXT : GR_FOG_DISABLE);
}

void GlideSetFogColor(const float* rgb) {
  auto byte = [](float v) { return PackColourByte(v, EByteRounding::eTruncate); };
  // Red lands in the top byte, then green, then blue, and the lowest byte stays 0. The same value
  // also replaces Glide's constant colour.
  uint32_t colour = byte(rgb[0]) << 24 | byte(rgb[1]) << 16 | byte(rgb[2]) << 8;
  ::grFogColorValue(colour);
  ::grConstantColorValue(colour);
}

void GlideSetGamma(float red, float green, float blue) { ::guGammaCorrectionRGB(red, green, blue); }

void GlideSetDepthRange(float nearDepth, float farDepth) {
  RendererOps.depthNear = nearDepth;
  RendererOps.depthFar = farDepth;
  // The offset is the Glide depth at the near end, and offset plus scale the depth at the far end.
  // A range of 0 to 1 gives offset 49152 and scale -32768, so depths run from 49152 down to 16384;
  // the scale is negative because nearer means larger.
  glideDepthOffset = (1.0f - nearDepth) * 32768.0f + 16384.0f;
  glideDepthScale = (farDepth - nearDepth) * -32768.0f;
}

// Pixels the board does not write (off its screen) read as white.
void GlideReadPixels(int x0, int y0, int x1, int y1, uint32_t* out) {
  ::grFinish();
  // Both corners belong to the region: x0 = 10 and x1 = 19 make 10 columns.
  int w = x1 - x0 + 1, h = y1 - y0 + 1;
  if (!out || w <= 0 || h <= 0) return;
  size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  auto* pixels = static_cast<uint16_t*>(malloc(2 * count + 20));
  // On an empty region, a null target or a failed allocation, the target is left untouched.
  if (!pixels) return;
  memset(pixels, 0xFF, 2 * count + 20);
  ::grLfbReadRegion(GR_BUFFER_BACKBUFFER, x0, y0, static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                    static_cast<uint32_t>(2 * w), pixels);
  // The region is read with a stride of 2 * w bytes, so rows follow each other without gaps and
  // one running index covers them all.
  for (size_t k = 0; k < count; ++k) {
    uint32_t p = pixels[k];
    // Turns 5-6-5 texels into words with red in the lowest byte and alpha full: 0xF800, pure red,
    // becomes 0xFF0000F8. The prefilled 0xFFFF becomes 0xFFF8FCF8, since the low bits are not
    // filled in.
    out[k] = 0xFF000000u | (p & 0x1Fu) << 19 | (p >> 5 & 0x3Fu) << 10 | (p >> 11) << 3;
  }
  free(pixels);
}

namespace {

// All three groups must be stored for the same vertex type, because they share stores and blocks
// laid out for it.
template <class V>
void StoreSet() {
  StoreGlideTriangleSlots<V>();
  StoreGlideMeshSlots<V>();
  StoreGlideTerrainSlots<V>();
}

}  // namespace

// The flag has to match the set whose slots are stored: the terrain drawing casts the holders to
// its own vertex type without a check.
CTerrainBatchStorage& GlideTerrainBatchStorage(int fogCoords) {
  return fogCoords ? GlideTerrainBatchStorage<GlideFogVertex>() : GlideTerrainBatchStorage<GlideVertex>();
}

// GlideEnableFog looks at glideFogCoords and not at this argument, so the two must agree.
void StoreGlideDrawingSlots(int fogCoords) {
  if (fogCoords)
    StoreSet<GlideFogVertex>();
  else
    StoreSet<GlideVertex>();
  CRendererSlots& s = RendererOps;
  s.RenderBlendOff = GlideBlendOff;
  s.RenderBlendAdditive = GlideBlendAdditive;
  s.RenderBlendAlpha = GlideBlendAlpha;
  s.RenderBlendGlideAlt = GlideBlendAlt;
  s.RenderSetDepthWrite = GlideSetDepthWrite;
  s.RenderSetDepthTest = GlideSetDepthTest;
  s.RenderSetTextureWrap = GlideSetTextureWrap;
  s.RenderSetTextureFilter = GlideSetTextureFilter;
  s.RenderSetDithering = GlideSetDithering;
  s.RenderEnableFog = GlideEnableFog;
  s.RenderSetFogColor = GlideSetFogColor;
  s.RenderSetGamma = GlideSetGamma;
  s.RenderSetDepthRange = GlideSetDepthRange;
  s.RenderReadPixels = GlideReadPixels;
}
