// Colour, alpha and texture combines and blend factors of the 3-D board, as rasterizer stages.
#include "platform/glide_combine.h"

namespace pal::glide {

namespace {

// Turns the board's combine and blend settings into the rasterizer's stage operations, arguments
// and blend factors, or answers false for a setting it cannot express. ColorStage and AlphaStage
// share Part, which maps the two sources and then picks select or modulate; BlendOf maps its four
// factors one at a time, and TexCombinePath matches whole settings instead. Nothing is kept
// between calls, and results reach the caller only on success. The mode setters use these
// functions to test a setting, and ApplyModes runs the stage and blend ones again on the stored
// values.
bool LocalArg(uint32_t local, StageArg* arg) {
  switch (local) {
    case GR_COMBINE_LOCAL_ITERATED: *arg = StageArg::kDiffuse; return true;
    case GR_COMBINE_LOCAL_CONSTANT: *arg = StageArg::kTextureFactor; return true;
  }
  return false;
}

bool OtherArg(uint32_t other, StageArg* arg) {
  switch (other) {
    case GR_COMBINE_OTHER_ITERATED: *arg = StageArg::kDiffuse; return true;
    case GR_COMBINE_OTHER_TEXTURE: *arg = StageArg::kTexture; return true;
    case GR_COMBINE_OTHER_CONSTANT: *arg = StageArg::kTextureFactor; return true;
  }
  return false;
}

bool KnownFactor(uint32_t factor) {
  return factor == GR_COMBINE_FACTOR_NONE || factor == GR_COMBINE_FACTOR_LOCAL ||
         factor == GR_COMBINE_FACTOR_LOCAL_ALPHA || factor == GR_COMBINE_FACTOR_ONE;
}

// One part of a stage. `alpha`: the part works on alpha, where the local colour's alpha and
// the local factor are the same thing.
bool Part(const Combine& c, bool alpha, StageOp* op, StageArg* arg1, StageArg* arg2) {
  StageArg local, other;
  // Both sources must map even when the function reads only one, so a local-only combine with an
  // unknown `other` is refused too.
  if (c.invert != FXFALSE || !KnownFactor(c.factor) || !LocalArg(c.local, &local) ||
      !OtherArg(c.other, &other))
    return false;
  bool localFunction =
      c.function == GR_COMBINE_FUNCTION_LOCAL || (alpha && c.function == GR_COMBINE_FUNCTION_LOCAL_ALPHA);
  if (localFunction) {  // the factor is not used
    *op = StageOp::kSelectArg1;
    *arg1 = local;
    *arg2 = local;
    return true;
  }
  if (c.function != GR_COMBINE_FUNCTION_SCALE_OTHER) return false;
  // For colour, the local-alpha factor passes KnownFactor but is not a local factor here, so
  // scaling by it ends in false; for alpha the same setting becomes a modulate.
  bool localFactor =
      c.factor == GR_COMBINE_FACTOR_LOCAL || (alpha && c.factor == GR_COMBINE_FACTOR_LOCAL_ALPHA);
  if (c.factor == GR_COMBINE_FACTOR_ONE) {
    *op = StageOp::kSelectArg1;
    *arg1 = other;
    *arg2 = other;
    return true;
  }
  if (!localFactor) return false;
  *op = StageOp::kModulate;
  *arg1 = other;
  *arg2 = local;
  return true;
}

bool BlendFactorOf(uint32_t factor, BlendFactor* out) {
  switch (factor) {
    case GR_BLEND_ZERO: *out = BlendFactor::kZero; return true;
    case GR_BLEND_ONE: *out = BlendFactor::kOne; return true;
    case GR_BLEND_SRC_ALPHA: *out = BlendFactor::kSrcAlpha; return true;
    case GR_BLEND_ONE_MINUS_SRC_ALPHA: *out = BlendFactor::kInvSrcAlpha; return true;
    case GR_BLEND_SRC_COLOR: *out = BlendFactor::kSrcColor; return true;
    case GR_BLEND_DST_COLOR: *out = BlendFactor::kDestColor; return true;
  }
  return false;
}

}  // namespace

bool ColorStage(const Combine& combine, StageState* stage) {
  StageOp op;
  StageArg a1, a2;
  // The part is built in locals, so a refusal leaves the stage's earlier values whole.
  if (!Part(combine, false, &op, &a1, &a2)) return false;
  stage->colorOp = op;
  stage->colorArg1 = a1;
  stage->colorArg2 = a2;
  return true;
}

bool AlphaStage(const Combine& combine, StageState* stage) {
  StageOp op;
  StageArg a1, a2;
  if (!Part(combine, true, &op, &a1, &a2)) return false;
  stage->alphaOp = op;
  stage->alphaArg1 = a1;
  stage->alphaArg2 = a2;
  return true;
}

bool TexCombinePath(GrChipID_t tmu, const TexCombine& c, int units, TexturePath* path) {
  // With one unit only tmu 0 passes; with two, 0 and 1 do.
  if (tmu < 0 || tmu >= units || c.rgbInvert != FXFALSE || c.alphaInvert != FXFALSE) return false;
  if (c.rgbFunction == GR_COMBINE_FUNCTION_LOCAL && c.rgbFactor == GR_COMBINE_FACTOR_NONE &&
      c.alphaFunction == GR_COMBINE_FUNCTION_LOCAL && c.alphaFactor == GR_COMBINE_FACTOR_NONE) {
    *path = TexturePath::kLocal;
    return true;
  }
  // Unit 1 has no further unit to scale, so this form is for unit 0 alone, and red, green, blue
  // and alpha must all ask for it.
  if (tmu == GR_TMU0 && units >= 2 && c.rgbFunction == GR_COMBINE_FUNCTION_SCALE_OTHER &&
      c.rgbFactor == GR_COMBINE_FACTOR_LOCAL && c.alphaFunction == GR_COMBINE_FUNCTION_SCALE_OTHER &&
      c.alphaFactor == GR_COMBINE_FACTOR_LOCAL) {
    *path = TexturePath::kScaleOtherLocal;
    return true;
  }
  return false;
}

bool BlendOf(const uint32_t factors[4], BlendState* blend) {
  // Filled apart from the caller's state: if the third factor is unknown, the first two have not
  // reached `blend`.
  BlendState b;
  if (!BlendFactorOf(factors[0], &b.srcColor) || !BlendFactorOf(factors[1], &b.dstColor) ||
      !BlendFactorOf(factors[2], &b.srcAlpha) || !BlendFactorOf(factors[3], &b.dstAlpha))
    return false;
  // The frame buffer keeps no alpha, so only the colour factors decide whether to blend.
  b.enabled = !(b.srcColor == BlendFactor::kOne && b.dstColor == BlendFactor::kZero);
  *blend = b;
  return true;
}

}  // namespace pal::glide
