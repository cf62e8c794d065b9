// The texture-stage presets of the bump-lit mesh passes and the choice of the specular preset.
#include "graphics/d3d8/d3d_device.h"
#include "graphics/d3d8/d3d_drawing.h"
#include "graphics/renderer_ops.h"

using namespace pal::d3d;

namespace {

// A float colour 0..1 packed with truncation (clamped, so that no channel spills into the next).
uint32_t PackUnit(const float* rgb, float scale = 1.0f) {
  // Scaling comes before truncation: 0.5 becomes 127, and 1.0 with a scale of 0.4 becomes 102.
  return PackArgb(0.0f, rgb[0] * scale * 255.0f, rgb[1] * scale * 255.0f, rgb[2] * scale * 255.0f,
                  EByteRounding::eTruncate);
}

// The fog colour, already 0..255, packed with truncation.
uint32_t PackedFogColour() {
  return PackArgb(0.0f, d3dFogColour[0], d3dFogColour[1], d3dFogColour[2], EByteRounding::eTruncate);
}

void State(RenderState state, uint32_t value) { SetDeviceState(state, value); }

void Stage(uint32_t stage, uint32_t op, uint32_t arg1, uint32_t arg2, uint32_t alphaOp, uint32_t alphaArg1,
           uint32_t alphaArg2) {
  SetStageState(stage, StageState::kColorOp, op);
  SetStageState(stage, StageState::kColorArg1, arg1);
  SetStageState(stage, StageState::kColorArg2, arg2);
  SetStageState(stage, StageState::kAlphaOp, alphaOp);
  SetStageState(stage, StageState::kAlphaArg1, alphaArg1);
  SetStageState(stage, StageState::kAlphaArg2, alphaArg2);
}

// Direct3D stops at the first stage whose colour operation is disabled, so later stages have no
// effect whatever they still hold.
void Disable(uint32_t stage) {
  SetStageState(stage, StageState::kColorOp, kOpDisable);
  SetStageState(stage, StageState::kAlphaOp, kOpDisable);
}

// ValidateDevice judges the states set at that moment, so a preset must be applied before this is
// asked. Without a device the answer is false.
bool Validates() {
  uint32_t passes = 0;
  return d3dDevice && D3DOk(d3dDevice->ValidateDevice(&passes));
}

// Pass 4: the specular term squared by a second stage, or to the fourth power by a third.
void SpecularStages(bool threeStages) {
  // The base pass set the fog colour to 0; this puts the remembered one back.
  State(RenderState::kFogColor, PackedFogColour());
  State(RenderState::kFogEnable, 0);
  Stage(0, kOpDotProduct3, kArgTexture, kArgSpecular, kOpDotProduct3, kArgTexture, kArgSpecular);
  // Multiplying the result by itself squares it, and a third stage squares it again: 0.9 becomes
  // 0.81, then about 0.66. A higher power gives a tighter highlight.
  Stage(1, kOpModulate, kArgCurrent, kArgCurrent, kOpModulate, kArgCurrent, kArgCurrent);
  if (threeStages)
    Stage(2, kOpModulate, kArgCurrent, kArgCurrent, kOpModulate, kArgCurrent, kArgCurrent);
  else
    Disable(2);
  // The source factor is the source colour itself, so the pass adds its own square to what is
  // already drawn.
  SetBlend(kBlendSrcColor, kBlendOne);
}

}  // namespace

// The common state for ordinary textured drawing: one modulated stage, fog on, blending off.
// DrawBumpPasses ends with it so that no bump state leaks into the next draw.
void ResetTextureStages() {
  State(RenderState::kFogEnable, 1);
  Stage(0, kOpModulate, kArgTexture, kArgCurrent, kOpModulate, kArgTexture, kArgCurrent);
  Disable(1);
  Disable(2);
  State(RenderState::kAlphaBlendEnable, 0);
}

void SetBumpDiffuseStages() {
  State(RenderState::kSpecularEnable, 0);
  State(RenderState::kFogEnable, 0);
  // The dot product in stage 0 gives only a brightness; stage 1 tints it with the sun colour from
  // the texture factor.
  State(RenderState::kTextureFactor, PackUnit(RendererOps.sunColour));
  Stage(0, kOpDotProduct3, kArgTexture, kArgCurrent, kOpDotProduct3, kArgTexture, kArgCurrent);
  Stage(1, kOpModulate, kArgCurrent, kArgTextureFactor, kOpModulate, kArgCurrent, kArgTextureFactor);
  Disable(2);
  // The first pass replaces the pixels; the later ones blend over its result.
  State(RenderState::kAlphaBlendEnable, 0);
}

void SetBumpAmbientStages() {
  State(RenderState::kTextureFactor, PackUnit(RendererOps.ambientColour, 0.4f));
  // Selects the constant colour and ignores the texture, so the pass adds the same ambient light
  // over the whole part.
  Stage(0, kOpSelectArg1, kArgTextureFactor, kArgTextureFactor, kOpSelectArg1, kArgTextureFactor,
        kArgTextureFactor);
  Disable(1);
  SetBlend(kBlendOne, kBlendOne);
}

void SetBumpBaseStages() {
  State(RenderState::kFogColor, 0);
  State(RenderState::kTextureFactor, 0xFFFFFFFFu);
  Stage(0, kOpModulate, kArgTexture, kArgTextureFactor, kOpModulate, kArgTexture, kArgTextureFactor);
  Disable(1);
  // Source times destination is counted twice, giving 2 * texture * light: light 0.5 leaves a
  // texel of 0.6 unchanged, and brighter light can raise it above its own value.
  SetBlend(kBlendDestColor, kBlendSrcColor);
}

void SetBumpSpecularStages2() { SpecularStages(false); }
void SetBumpSpecularStages3() { SpecularStages(true); }

void SetBumpFogStages() {
  State(RenderState::kFogEnable, 0);
  State(RenderState::kTextureFactor, PackedFogColour());
  Stage(0, kOpSelectArg1, kArgTextureFactor, kArgTextureFactor, kOpSelectArg1, kArgCurrent, kArgCurrent);
  Disable(1);
  // Here alpha is the share of the lit pixel that stays: vertex alpha 1 keeps it whole, 0.75 mixes
  // in a quarter of fog colour, 0 leaves fog alone.
  SetBlend(kBlendInvSrcAlpha, kBlendSrcAlpha);
}

// Tries the three-stage preset first and falls back to two stages. If neither validates,
// d3dSpecularPreset is left as it was; DrawBumpPasses tests it for null before calling it.
void ChooseBumpSpecularStages() {
  SetBumpSpecularStages3();
  if (Validates()) {
    d3dSpecularPreset = SetBumpSpecularStages3;
    return;
  }
  ResetTextureStages();
  SetBumpSpecularStages2();
  if (Validates()) d3dSpecularPreset = SetBumpSpecularStages2;
}
