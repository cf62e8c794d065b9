// The 3-D board library's drawing: the vertex layout, triangles and the rasterizer state they use.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/glide.h"
#include "platform/glide_combine.h"
#include "platform/glide_state.h"

namespace pal::glide {

namespace {

// Where the coordinate falls between the table's entries: the board interpolates between the
// entry below and the one above, so fog changes smoothly rather than in steps of an entry.
double TableRule(double coordinate, int count) {
  if (count <= 0) return 0;
  if (!(coordinate > 0) || !std::isfinite(coordinate)) return count - 1;
  double position = count * std::log2(1.0 / coordinate) / 16.0;
  return position > 0 ? position : 0;
}

bool ReadsTexture(const StageState& stage) {
  return stage.colorArg1 == StageArg::kTexture || stage.colorArg2 == StageArg::kTexture ||
         stage.alphaArg1 == StageArg::kTexture || stage.alphaArg2 == StageArg::kTexture;
}

float ReadFloat(const uint8_t* vertex, int32_t offset) {
  float f;
  std::memcpy(&f, vertex + offset, sizeof f);
  return f;
}

uint32_t ReadWord(const uint8_t* vertex, int32_t offset) {
  uint32_t w;
  std::memcpy(&w, vertex + offset, sizeof w);
  return w;
}

// A vertex in window coordinates as the layout places its fields. Colours are 0xAARRGGBB;
// depth runs 0..65535; s and t are s/w and t/w, with q = 1/w.
RasterVertex ToRaster(const Modes& modes, const void* data, float sScale, float tScale) {
  const uint8_t* vertex = static_cast<const uint8_t*>(data);
  const VertexParam* p = modes.params;
  RasterVertex v;
  if (p[GR_PARAM_XY].enabled) {
    v.x = ReadFloat(vertex, p[GR_PARAM_XY].offset);
    v.y = ReadFloat(vertex, p[GR_PARAM_XY].offset + 4);
  }
  if (p[GR_PARAM_PARGB].enabled) v.diffuse = ReadWord(vertex, p[GR_PARAM_PARGB].offset);
  if (p[GR_PARAM_Z].enabled) v.z = ReadFloat(vertex, p[GR_PARAM_Z].offset);
  float q = 1;
  if (p[GR_PARAM_Q].enabled)
    q = ReadFloat(vertex, p[GR_PARAM_Q].offset);
  else if (p[GR_PARAM_W].enabled)
    q = ReadFloat(vertex, p[GR_PARAM_W].offset);
  v.rhw = q;
  if (p[GR_PARAM_ST0].enabled) {
    float s = ReadFloat(vertex, p[GR_PARAM_ST0].offset), t = ReadFloat(vertex, p[GR_PARAM_ST0].offset + 4);
    if (q != 0) {
      s /= q;
      t /= q;
    }
    v.u = s * sScale;
    v.v = t * tScale;
  }
  // Without a fog coordinate a vertex is unfogged.
  v.fog = p[GR_PARAM_FOG_EXT].enabled ? ReadFloat(vertex, p[GR_PARAM_FOG_EXT].offset) : 1.0f;
  return v;
}

// The texture the stage reads, or false when the board cannot draw it: the rasterizer samples
// one texture, so unit 0 scaling unit 1's texel is refused.
bool PrepareTexture(LibraryState& s, float* sScale, float* tScale) {
  RasterState& r = s.raster.State();
  r.texture = nullptr;
  *sScale = *tScale = 1.0f / 256;
  if (!ReadsTexture(r.stages[0])) return true;
  TexturePath path = TexturePath::kLocal;
  TexCombinePath(GR_TMU0, s.modes.texCombine[0], s.units, &path);
  if (path != TexturePath::kLocal) return false;
  TextureUnit& unit = s.unit[0];
  r.texture = unit.Source();
  r.sampler = unit.sampler;
  *sScale = unit.SScale();
  *tScale = unit.TScale();
  return true;
}

std::string PointText(const RasterVertex& v) {
  char text[48];
  std::snprintf(text, sizeof text, "(%g,%g)", v.x, v.y);
  return text;
}

// Draws one triangle of corner pointers, listing its corners in `r` when given; false when
// nothing could be drawn.
bool Triangle(LibraryState& s, CallRecord* r, const void* a, const void* b, const void* c) {
  if (!s.context || !a || !b || !c) return false;
  ApplyModes();
  float sScale, tScale;
  if (!PrepareTexture(s, &sScale, &tScale)) return false;
  RasterVertex v[3] = {ToRaster(s.modes, a, sScale, tScale), ToRaster(s.modes, b, sScale, tScale),
                       ToRaster(s.modes, c, sScale, tScale)};
  if (r && r->Recording())
    for (const RasterVertex& corner : v) r->Text(PointText(corner));
  s.raster.DrawTriangle(v[0], v[1], v[2]);
  return true;
}

}  // namespace

int FogTableIndex(double coordinate, int entries) {
  // The tolerance lets coordinates built as powers of two in sixteenths land on their own
  // entry although a float holds them rounded.
  double index = std::floor(TableRule(coordinate, entries) + 1e-4);
  if (!(index > 0)) return 0;
  return index >= entries - 1 ? entries - 1 : static_cast<int>(index);
}

void ApplyModes() {
  LibraryState& s = State();
  if (!s.modesChanged) return;
  s.modesChanged = false;
  const Modes& m = s.modes;
  RasterState& r = s.raster.State();
  // The stored modes were accepted, so they map.
  StageState stage;
  ColorStage(m.color, &stage);
  AlphaStage(m.alpha, &stage);
  r.stages[0] = stage;
  r.stages[1] = r.stages[2] = StageState();
  r.textureFactor = ArgbOf(m.constantColor);
  BlendOf(m.blend, &r.blend);
  r.depthFunc = m.depthFunction == GR_CMP_GEQUAL ? DepthFunc::kGreaterEqual : DepthFunc::kAlways;
  r.depthWrite = m.depthMask != FXFALSE;
  r.writeRgb = m.rgbMask != FXFALSE;
  r.writeAlpha = m.alphaMask != FXFALSE;
  r.specular = false;
  r.fogMode = m.fogMode == GR_FOG_WITH_TABLE_ON_FOGCOORD_EXT ? FogMode::kTable : FogMode::kNone;
  r.fogColor = ArgbOf(m.fogColor);
  std::memcpy(r.fogTable.entries, m.fogTable, sizeof m.fogTable);
  r.fogTable.count = FogTableEntries();
  r.fogTable.rule = TableRule;
  ColorTarget* back = s.context ? s.buffers[s.back].get() : nullptr;
  s.raster.SetTargets(back, back && m.depthBuffer ? s.depth.get() : nullptr);
}

void grVertexLayout(uint32_t param, int32_t offset, uint32_t mode) {
  LibraryState& s = State();
  CallRecord r(s.log, "grVertexLayout");
  r.Named(ValueKind::kParam, param).Int(offset).Named(ValueKind::kParamMode, mode);
  bool known = param >= GR_PARAM_XY && param <= GR_PARAM_FOG_EXT;
  // Colours as floats are not drawn: the board takes the packed colour.
  bool drawn = param != GR_PARAM_A && param != GR_PARAM_RGB;
  bool valid = mode == GR_PARAM_DISABLE || (mode == GR_PARAM_ENABLE && offset >= 0 && drawn);
  if (!known || !valid) return r.Refuse();
  s.modes.params[param] = {mode == GR_PARAM_ENABLE ? 1 : 0, offset};
}

void grDrawTriangle(const void* a, const void* b, const void* c) {
  LibraryState& s = State();
  CallRecord r(s.log, "grDrawTriangle");
  if (!Triangle(s, &r, a, b, c)) r.Refuse();
}

void grDrawVertexArray(uint32_t mode, uint32_t count, const void* const* vertices) {
  LibraryState& s = State();
  CallRecord r(s.log, "grDrawVertexArray");
  r.Named(ValueKind::kPrimitive, mode).Int(count);
  if (!s.context || mode != GR_TRIANGLES || !vertices) return r.Refuse();
  for (uint32_t i = 0; i + 2 < count; i += 3)
    if (!Triangle(s, nullptr, vertices[i], vertices[i + 1], vertices[i + 2])) r.Refuse();
}

}  // namespace pal::glide
