// The 3-D board library's modes: fixed modes, depth, masks, combines, blending, fog and textures.
#include <algorithm>
#include <cstdio>

#include "platform/glide.h"
#include "platform/glide_combine.h"
#include "platform/glide_state.h"

namespace pal::glide {

namespace {

// Accepts a fixed mode only with the one value the board offers.
void FixedMode(const char* function, ValueKind kind, uint32_t mode, uint32_t offered) {
  // The call is recorded with the value as given, before it is judged, so a refused call still
  // shows what was asked. Nothing is returned: a caller that must act on an accepted mode has to
  // test it again.
  CallRecord r(State().log, function);
  r.Named(kind, mode);
  if (mode != offered) r.Refuse();
}

// ApplyModes, run before each triangle, returns at once unless this flag is set. A setter that
// stored a mode without raising it would leave the next triangle drawn with the old state.
void Changed() { State().modesChanged = true; }

void RecordInfo(CallRecord& r, const GrTexInfo* info) {
  // Null is written to the record here, but refusing it is left to the callers, which test the
  // pointer again.
  if (!info) {
    r.Text("null");
    return;
  }
  r.Text("lod").Int(info->largeLodLog2).Text("..").Int(info->smallLodLog2);
  r.Text("aspect").Int(info->aspectRatioLog2).Named(ValueKind::kTexFormat, info->format);
}

// The filter is written only for a known mode; on false the caller's variable may still be unset
// and must not be read.
bool TexFilterOf(uint32_t mode, TexFilter* filter) {
  if (mode == GR_TEXTUREFILTER_POINT_SAMPLED)
    *filter = TexFilter::kPoint;
  else if (mode == GR_TEXTUREFILTER_BILINEAR)
    *filter = TexFilter::kLinear;
  else
    return false;
  return true;
}

bool TexAddressOf(uint32_t mode, TexAddress* address) {
  if (mode == GR_TEXTURECLAMP_WRAP)
    *address = TexAddress::kWrap;
  else if (mode == GR_TEXTURECLAMP_CLAMP)
    *address = TexAddress::kClamp;
  else
    return false;
  return true;
}

}  // namespace

void grDepthBufferMode(uint32_t mode) {
  FixedMode("grDepthBufferMode", ValueKind::kDepthMode, mode, GR_DEPTHBUFFER_ZBUFFER);
  // FixedMode does not say whether it refused, so the test is repeated to keep a refused mode from
  // switching depth on.
  if (mode != GR_DEPTHBUFFER_ZBUFFER) return;
  // ApplyModes gives the rasterizer a depth target only when this is set, so the depth function
  // and mask have no buffer to work on before then.
  State().modes.depthBuffer = 1;
  Changed();
}

// Window coordinates, no culling and no chroma-key are what the board always does.
void grCoordinateSpace(uint32_t mode) {
  FixedMode("grCoordinateSpace", ValueKind::kCoordinateSpace, mode, GR_WINDOW_COORDS);
}
void grCullMode(uint32_t mode) { FixedMode("grCullMode", ValueKind::kCull, mode, GR_CULL_DISABLE); }
void grChromakeyMode(uint32_t mode) {
  FixedMode("grChromakeyMode", ValueKind::kChromakey, mode, GR_CHROMAKEY_DISABLE);
}

void grDepthBufferFunction(uint32_t function) {
  LibraryState& s = State();
  CallRecord r(s.log, "grDepthBufferFunction");
  r.Named(ValueKind::kCompare, function);
  // ApplyModes maps everything other than GR_CMP_GEQUAL to "always", so another comparison let
  // through here would draw with no depth test instead of being refused.
  if (function != GR_CMP_GEQUAL && function != GR_CMP_ALWAYS) return r.Refuse();
  s.modes.depthFunction = function;
  Changed();
}

void grDepthMask(int32_t mask) {
  LibraryState& s = State();
  CallRecord r(s.log, "grDepthMask");
  r.Named(ValueKind::kBool, mask);
  // Any nonzero mask counts as true, so 5 is stored as FXTRUE; the record has the raw value.
  s.modes.depthMask = mask ? FXTRUE : FXFALSE;
  Changed();
}

void grColorMask(int32_t rgb, int32_t alpha) {
  LibraryState& s = State();
  CallRecord r(s.log, "grColorMask");
  r.Named(ValueKind::kBool, rgb).Named(ValueKind::kBool, alpha);
  s.modes.rgbMask = rgb ? FXTRUE : FXFALSE;
  s.modes.alphaMask = alpha ? FXTRUE : FXFALSE;
  Changed();
}

void grAlphaBlendFunction(uint32_t rgbSource, uint32_t rgbDest, uint32_t alphaSource, uint32_t alphaDest) {
  LibraryState& s = State();
  CallRecord r(s.log, "grAlphaBlendFunction");
  const uint32_t factors[4] = {rgbSource, rgbDest, alphaSource, alphaDest};
  for (uint32_t f : factors) r.Named(ValueKind::kBlend, f);
  BlendState blend;
  // BlendOf serves only as a test here and its result is dropped. The four factors are stored as
  // given, and ApplyModes maps them again without checking, which relies on this refusal.
  if (!BlendOf(factors, &blend)) return r.Refuse();
  std::copy(factors, factors + 4, s.modes.blend);
  Changed();
}

namespace {

// The colour and alpha setters differ only in the target and in the `stage` function that judges
// the combine. The choice matters: scaling by the local alpha factor passes AlphaStage and fails
// ColorStage.
void SetCombine(const char* function, Combine* target, const Combine& c,
                bool (*stage)(const Combine&, StageState*)) {
  CallRecord r(State().log, function);
  r.Named(ValueKind::kCombineFunction, c.function)
      .Named(ValueKind::kCombineFactor, c.factor)
      .Named(ValueKind::kCombineLocal, c.local)
      .Named(ValueKind::kCombineOther, c.other)
      .Named(ValueKind::kBool, c.invert);
  StageState probe;
  // A refused combine leaves the earlier one in force. Whatever gets past this line must map,
  // because ApplyModes ignores the answer when it builds the stage.
  if (!stage(c, &probe)) return r.Refuse();
  *target = c;
  Changed();
}

}  // namespace

void grColorCombine(uint32_t function, uint32_t factor, uint32_t local, uint32_t other, int32_t invert) {
  SetCombine("grColorCombine", &State().modes.color, {function, factor, local, other, invert}, ColorStage);
}

void grAlphaCombine(uint32_t function, uint32_t factor, uint32_t local, uint32_t other, int32_t invert) {
  SetCombine("grAlphaCombine", &State().modes.alpha, {function, factor, local, other, invert}, AlphaStage);
}

void grTexCombine(GrChipID_t tmu, uint32_t rgbFunction, uint32_t rgbFactor, uint32_t alphaFunction,
                  uint32_t alphaFactor, int32_t rgbInvert, int32_t alphaInvert) {
  LibraryState& s = State();
  CallRecord r(s.log, "grTexCombine");
  r.Named(ValueKind::kTmu, tmu)
      .Named(ValueKind::kCombineFunction, rgbFunction)
      .Named(ValueKind::kCombineFactor, rgbFactor)
      .Named(ValueKind::kCombineFunction, alphaFunction)
      .Named(ValueKind::kCombineFactor, alphaFactor)
      .Named(ValueKind::kBool, rgbInvert)
      .Named(ValueKind::kBool, alphaInvert);
  TexCombine c{rgbFunction, rgbFactor, alphaFunction, alphaFactor, rgbInvert, alphaInvert};
  TexturePath path;
  // This also checks the range of `tmu`, so it has to come before the indexing below. The path is
  // not kept; PrepareTexture works it out again for unit 0. On a two-unit board, scaling unit 1's
  // texel is accepted here, yet a triangle whose stage reads the texture is then refused.
  if (!TexCombinePath(tmu, c, s.units, &path)) return r.Refuse();
  s.modes.texCombine[tmu] = c;
  Changed();
}

namespace {

// Colour words are kept as given (0xRRGGBBAA) and turned round when the rasterizer takes them.
void SetColor(const char* function, uint32_t* target, uint32_t color) {
  // Any 32-bit word is a colour, so there is nothing to refuse.
  CallRecord r(State().log, function);
  r.Hex(color);
  *target = color;
  Changed();
}

}  // namespace

void grConstantColorValue(uint32_t color) {
  SetColor("grConstantColorValue", &State().modes.constantColor, color);
}
void grFogColorValue(uint32_t color) { SetColor("grFogColorValue", &State().modes.fogColor, color); }

void grFogMode(uint32_t mode) {
  LibraryState& s = State();
  CallRecord r(s.log, "grFogMode");
  r.Named(ValueKind::kFogMode, mode);
  // ApplyModes turns every mode but the fog coordinate table into no fog, so other modes are
  // refused here and do not silently lose their fog.
  if (mode != GR_FOG_DISABLE && mode != GR_FOG_WITH_TABLE_ON_FOGCOORD_EXT) return r.Refuse();
  s.modes.fogMode = mode;
  Changed();
}

void grFogTable(const uint8_t* table) {
  LibraryState& s = State();
  CallRecord r(s.log, "grFogTable");
  // The call carries no length: the caller's table must hold at least this many bytes, as both the
  // record and the copy read that far.
  int entries = FogTableEntries();
  if (!table) {
    r.Text("null");
    return r.Refuse();
  }
  // Skips the walk over the table when no record is being made.
  if (r.Recording()) {
    for (int i = 0; i < entries; ++i) r.Int(table[i]);
  }
  // The bytes are copied, so the caller may reuse its table afterwards. Stored entries past the
  // count keep their old values; ApplyModes passes the count along with the table.
  std::copy(table, table + entries, s.modes.fogTable);
  Changed();
}

uint32_t grTexMinAddress(GrChipID_t tmu) {
  CallRecord r(State().log, "grTexMinAddress");
  r.Named(ValueKind::kTmu, tmu);
  // A refused unit gets the same 0 as a valid one, so the answer alone does not show whether the
  // unit exists.
  if (!ValidUnit(tmu)) r.Refuse();
  r.Answer(0);
  return 0;
}

uint32_t grTexMaxAddress(GrChipID_t tmu) {
  LibraryState& s = State();
  CallRecord r(s.log, "grTexMaxAddress");
  r.Named(ValueKind::kTmu, tmu);
  // The unit has to be checked before it indexes `s.unit`. The 0 returned for a bad unit is not
  // recorded as an answer, unlike in grTexMinAddress.
  if (!ValidUnit(tmu)) {
    r.Refuse();
    return 0;
  }
  r.Answer(s.unit[tmu].Size());
  return s.unit[tmu].Size();
}

void grTexDownloadMipMap(GrChipID_t tmu, uint32_t startAddress, uint32_t evenOdd, const GrTexInfo* info) {
  LibraryState& s = State();
  CallRecord r(s.log, "grTexDownloadMipMap");
  r.Named(ValueKind::kTmu, tmu).Int(startAddress).Named(ValueKind::kLevelMask, evenOdd);
  RecordInfo(r, info);
  // The order matters: the unit is checked before it is used as an index and `info` before it is
  // dereferenced, and Download runs last, so a call refused by the earlier tests never reaches
  // texture memory.
  if (!ValidUnit(tmu) || evenOdd != GR_MIPMAPLEVELMASK_BOTH || !info ||
      !s.unit[tmu].Download(startAddress, *info))
    r.Refuse();
}

void grTexSource(GrChipID_t tmu, uint32_t startAddress, uint32_t evenOdd, const GrTexInfo* info) {
  LibraryState& s = State();
  CallRecord r(s.log, "grTexSource");
  r.Named(ValueKind::kTmu, tmu).Int(startAddress).Named(ValueKind::kLevelMask, evenOdd);
  RecordInfo(r, info);
  // No Changed() is needed on success: PrepareTexture asks the unit for its source at each
  // triangle that reads a texture.
  if (!ValidUnit(tmu) || evenOdd != GR_MIPMAPLEVELMASK_BOTH || !info ||
      !s.unit[tmu].SetSource(startAddress, *info))
    r.Refuse();
}

void grTexClampMode(GrChipID_t tmu, uint32_t sMode, uint32_t tMode) {
  LibraryState& s = State();
  CallRecord r(s.log, "grTexClampMode");
  r.Named(ValueKind::kTmu, tmu).Named(ValueKind::kClamp, sMode).Named(ValueKind::kClamp, tMode);
  TexAddress u, v;
  // Both modes are mapped before either is stored, so a valid `sMode` with an unknown `tMode`
  // leaves the sampler as it was.
  if (!ValidUnit(tmu) || !TexAddressOf(sMode, &u) || !TexAddressOf(tMode, &v)) return r.Refuse();
  s.unit[tmu].sampler.addressU = u;
  s.unit[tmu].sampler.addressV = v;
}

void grTexFilterMode(GrChipID_t tmu, uint32_t minFilter, uint32_t magFilter) {
  LibraryState& s = State();
  CallRecord r(s.log, "grTexFilterMode");
  r.Named(ValueKind::kTmu, tmu).Named(ValueKind::kFilter, minFilter).Named(ValueKind::kFilter, magFilter);
  TexFilter minF, magF;
  // As with clamping, one unknown filter keeps both old ones. The sampler is copied for each
  // textured triangle, so a change counts from the next one without Changed().
  if (!ValidUnit(tmu) || !TexFilterOf(minFilter, &minF) || !TexFilterOf(magFilter, &magF)) return r.Refuse();
  s.unit[tmu].sampler.minFilter = minF;
  s.unit[tmu].sampler.magFilter = magF;
}

void grTexMipMapMode(GrChipID_t tmu, uint32_t mode, int32_t lodBlend) {
  LibraryState& s = State();
  CallRecord r(s.log, "grTexMipMapMode");
  r.Named(ValueKind::kTmu, tmu).Named(ValueKind::kMipMap, mode).Named(ValueKind::kBool, lodBlend);
  // Dithering between levels is accepted and not done, so pictures stay exact.
  bool offered = mode == GR_MIPMAP_NEAREST || mode == GR_MIPMAP_NEAREST_DITHER;
  // Blending between levels is refused, not ignored, so a call with `lodBlend` set leaves the mip
  // filter alone even when its mode is offered.
  if (!ValidUnit(tmu) || !offered || lodBlend != FXFALSE) return r.Refuse();
  s.unit[tmu].sampler.mipFilter = MipFilter::kNearest;
}

}  // namespace pal::glide
