// The Direct3D blend, depth, texture-addressing, filter, fog, specular and dithering states and
// the texture binding slots.
#include "graphics/d3d8/d3d_device.h"
#include "graphics/d3d8/d3d_drawing.h"
#include "graphics/texture_image.h"

using namespace pal::d3d;

// Turns the renderer's simple switches into Direct3D render states and stage states. Everything
// but the texture binding goes through SetDeviceState and SetStageState, which quietly do nothing
// without a device. The device keeps each state until the next call, so callers set what they need
// before drawing; the addressing, filter and alpha settings here touch stage 0 only.
void SetDeviceState(RenderState state, uint32_t value) {
  if (d3dDevice) D3DCall(d3dDevice->SetRenderState(state, value));
}

void SetStageState(uint32_t stage, StageState state, uint32_t value) {
  if (d3dDevice) D3DCall(d3dDevice->SetTextureStageState(stage, state, value));
}

// Blending is switched on along with the factors, so a caller need not enable it first. The result
// is source * first factor + destination * second factor.
void SetBlend(uint32_t source, uint32_t destination) {
  SetDeviceState(RenderState::kAlphaBlendEnable, 1);
  SetDeviceState(RenderState::kSrcBlend, source);
  SetDeviceState(RenderState::kDestBlend, destination);
}

namespace {

void State(RenderState state, uint32_t value) { SetDeviceState(state, value); }
void StageZero(StageState state, uint32_t value) { SetStageState(0, state, value); }

}  // namespace

void Direct3DBlendOff() { State(RenderState::kAlphaBlendEnable, 0); }
void Direct3DBlendAdditive() { SetBlend(kBlendOne, kBlendOne); }
void Direct3DBlendAlpha() { SetBlend(kBlendSrcAlpha, kBlendInvSrcAlpha); }
void Direct3DSetDepthWrite(int on) { State(RenderState::kZWriteEnable, on ? 1 : 0); }
// Off means that every pixel passes, not that the depth buffer is disabled, so depth writes can go
// on under their own switch.
void Direct3DSetDepthTest(int on) { State(RenderState::kZFunc, on ? kCompareLessEqual : kCompareAlways); }

void Direct3DSetTextureWrap(int on) {
  StageZero(StageState::kAddressU, on ? kAddressWrap : kAddressClamp);
  StageZero(StageState::kAddressV, on ? kAddressWrap : kAddressClamp);
}

// The second argument is ignored, and the mip filter is left untouched.
void Direct3DSetTextureFilter(int linear, int) {
  StageZero(StageState::kMinFilter, linear ? kFilterLinear : kFilterPoint);
  StageZero(StageState::kMagFilter, linear ? kFilterLinear : kFilterPoint);
}

void Direct3DEnableFog(int on) { State(RenderState::kFogEnable, on ? 1 : 0); }
void Direct3DSetSpecular(int on) { State(RenderState::kSpecularEnable, on ? 1 : 0); }
void Direct3DSetDithering(int on) { State(RenderState::kDitherEnable, on ? 1 : 0); }

// Only handle 0 has an effect, unbinding stage 0; real textures are bound through
// Direct3DBindTextureStates.
void Direct3DSetTexture(int handle) {
  if (handle == 0 && d3dDevice) D3DCall(d3dDevice->SetTexture(0, nullptr));
}

void Direct3DBindTextureStates(CTextureImage* image) {
  if (!d3dDevice || !image) return;
  D3DCall(d3dDevice->SetTexture(0, image->d3dTexture));
  // An image without alpha is drawn opaque; the factors and alpha stage stay as they were, since
  // they do not matter with blending off.
  if (!(image->flags & eImageAlphaKinds)) {
    State(RenderState::kAlphaBlendEnable, 0);
    return;
  }
  State(RenderState::kAlphaBlendEnable, 1);
  // Texture alpha is multiplied by vertex alpha, so a half-transparent texel on a half-faded
  // vertex covers the background by a quarter.
  StageZero(StageState::kAlphaOp, kOpModulate);
  StageZero(StageState::kAlphaArg1, kArgTexture);
  StageZero(StageState::kAlphaArg2, kArgDiffuse);
  State(RenderState::kSrcBlend, kBlendSrcAlpha);
  State(RenderState::kDestBlend, kBlendInvSrcAlpha);
}
