// The animated button: its overlay window, models and preview values, the keyed models, and
// its drawing through the model preview.
#include "gui/controls/anim_button.h"

#include "core/frame_state.h"
#include "graphics/object_model.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "gui/gui_game_flow.h"
#include "gui/gui_services.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_text_layout.h"
#include "gui/window_manager.h"

namespace {

// Builds a button that draws its skin, a background quad, a set of main models, any keyed models
// and then its overlay window, in that order. The button and its overlay point at each other, but
// only the button's pointer is counted, so the destructor has to cut the way back. Models are
// counted too: each one stored here takes a reference, which is dropped when it is replaced,
// removed or the button goes. The rates set by the callers become angles at drawing time,
// multiplied by the frame counter while the button is animated.
constexpr uint32_t kBsTypeMask = 0xF;
constexpr uint32_t kBsGroupBox = 7;
constexpr uint32_t kBsPushLike = 0x1000;
constexpr uint32_t kStyleStill = 0x4000;
constexpr uint32_t kStyleNoDepth = 0x2000;
constexpr uint32_t kOverlayStyle = 0x400001;  // dialog frame, absolute: the rectangle as given
// Window bits of a button style that would maximise or frame the overlay; the low word holds
// button bits, which a window would read as its own.
constexpr uint32_t kNotOverlayBits = 0x0000FFFF | 0x10000 | 0x40000;
constexpr int kDrawFlagsForChildren = ~0x2;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr float kBelowPi = 3.1415925f;  // 0x40490FDA
constexpr uint32_t kKeyedBuckets = 17;

// These are the Win32 BS_ types: 2 and 3 are check boxes, 4 and 9 radio buttons.
bool IsCheckOrRadio(uint32_t type) { return type == 2 || type == 3 || type == 4 || type == 9; }

void TakeModel(CObjectModel* model) {
  if (model) ++model->refCount;
}
void DropModel(CObjectModel*& model) {
  if (model) ReleaseObjectModel(model);
  model = nullptr;
}

}  // namespace

// Draws the children alone, with bit 1 of the flags cleared; the first null child ends the loop,
// so child indices must have no gaps.
void CGuiAnimOverlay::Draw(int drawFlags) {
  if (windowFlags & kWindowHidden) return;
  for (int i = 0;; ++i) {
    CGuiElement* child = GetChild(i);
    if (!child) break;
    child->Draw(drawFlags & kDrawFlagsForChildren);
  }
}

CGuiElement* CGuiAnimOverlay::GetParent() { return button; }

int CGuiAnimOverlay::Show(int show) {
  // An overlay that is not open returns 0, which is also the result for one that has just been
  // shown.
  if (!(windowFlags & kWindowOpen)) return 0;
  if (show)
    windowFlags &= ~kWindowHidden;
  else
    windowFlags |= kWindowHidden;
  UpdateAppearance();
  return static_cast<int>(windowFlags & kWindowHidden);
}

CPreviewModelEntry::~CPreviewModelEntry() { DropModel(model); }

// The centre picture counts only if both its width and height are above zero. The result 0 has
// zero alpha, so the blended quad of DrawBackground leaves that picture visible.
uint32_t AnimButtonBackground(const CGuiSkin* skin, int visualState) {
  const CGuiSkinPart* part = FindSkinPart(skin, visualState);
  const CGuiSkinPiece& centre = GetSkinPiece(part, ePieceCentre);
  if (PieceWidth(centre) > 0 && PieceHeight(centre) > 0) return 0;
  const int32_t* colour = FindTaggedChunk(part, eChunkTextColours);
  return colour ? static_cast<uint32_t>(colour[0]) : kOpaqueBlack;
}

CGuiAnimButton::CGuiAnimButton() : keyed(kKeyedBuckets) {}

CGuiAnimButton::~CGuiAnimButton() {
  ClearKeyed();
  for (CObjectModel*& model : models) DropModel(model);
  // Others may still hold the overlay after the button is gone; its GetParent then returns null
  // and not a dangling pointer.
  if (overlay) overlay->button = nullptr;
  ReleaseCountedRef(overlay);
}

void CGuiAnimButton::ClearKeyed() {
  // The table stores plain pointers, so the entries are released before RemoveAll forgets them.
  keyed.ForEach([](auto& node) { node.value->Release(); });
  keyed.RemoveAll();
}

CGuiElement* CGuiAnimButton::GetChild(int index) { return index == 0 ? overlay : nullptr; }

int CGuiAnimButton::Init(uint32_t buttonStyle, const CGuiRect& r, CGuiWindow* window, int32_t controlId,
                         CGuiSkin* buttonSkin) {
  const uint32_t type = buttonStyle & kBsTypeMask;
  // Refused before anything is made. Style 0x0003 fails, 0x1003 passes because of the push-like
  // bit, and type 7 fails with or without it.
  if (type == kBsGroupBox || (!(buttonStyle & kBsPushLike) && IsCheckOrRadio(type))) return 0;
  if (!buttonSkin) buttonSkin = GetInterfaceSkin(kAnimButtonSkin);
  if (!CGuiButton::Init(u"", buttonStyle, 0, r, window, controlId, buttonSkin)) return 0;
  overlay = new CGuiAnimOverlay(this);
  // Comes after the button's own Init so that the overlay is given the button's final rectangle.
  // The low word of the style is masked out, then the fixed overlay bits are added.
  overlay->CreateEmpty((buttonStyle & ~kNotOverlayBits) | kOverlayStyle, rect, GetInterfaceSkin(kAnimOverlaySkin));
  rates[0] = 0.125f;
  rates[1] = rates[2] = 0.0f;
  keyHigh = keyLow = 0;
  if (!(buttonStyle & kStyleStill)) state |= kAnimButtonAnimate;
  if (buttonStyle & kStyleNoDepth) state |= kAnimButtonNoDepth;
  return 1;
}

// A null array clears all nine slots.
void CGuiAnimButton::SetFrames(CObjectModel* const* newModels, uint32_t newKeyHigh, float newPlacementA,
                               float newOffsetX, float newOffsetY, float newPlacementB, float newPlacementC) {
  for (int i = 0; i < kAnimButtonModels; ++i) {
    CObjectModel* model = newModels ? newModels[i] : nullptr;
    // Taken before the old one is dropped: if the same model is set again and the button holds its
    // last reference, the other order would destroy it.
    TakeModel(model);
    DropModel(models[i]);
    models[i] = model;
  }
  SetTiming(newKeyHigh, newPlacementA, newOffsetX, newOffsetY, newPlacementB, newPlacementC);
}

void CGuiAnimButton::SetTiming(uint32_t newKeyHigh, float newPlacementA, float newOffsetX, float newOffsetY,
                               float newPlacementB, float newPlacementC) {
  keyHigh = newKeyHigh;
  placementA = newPlacementA;
  offsetX = newOffsetX;
  offsetY = newOffsetY;
  placementB = newPlacementB;
  placementC = newPlacementC;
  // A new high word starts again with a low word of 0; the rates are left as they are.
  keyLow = 0;
}

void CGuiAnimButton::SetRotation(float x, float y, float z) {
  const float values[3] = {x, y, z};
  // An input of 5 gives about 1.571, a quarter turn per frame while animated, or a fixed angle of
  // that size when still.
  for (int i = 0; i < 3; ++i) rates[i] = values[i] * kBelowPi * 0.1f;
}

// Stores the rates as given, without the scaling of SetRotation.
void CGuiAnimButton::SetValues3(float x, float y, float z) {
  rates[0] = x;
  rates[1] = y;
  rates[2] = z;
}

void CGuiAnimButton::GetValues3(float* x, float* y, float* z) {
  // Reads the game tick, whereas DrawModels multiplies by the frame counter, so these values need
  // not equal the angles drawn.
  const float t = (state & kAnimButtonAnimate) ? static_cast<float>(GetGuiGameFlow().GameTickCounter()) : 1.0f;
  *x = rates[0] * t;
  *y = rates[1] * t;
  *z = rates[2] * t;
}

void CGuiAnimButton::AddModel(uint32_t key, CObjectModel* model, float v1, float v2, float v3, float v4, float v5,
                              float v6) {
  auto* entry = new CPreviewModelEntry;
  TakeModel(model);
  entry->model = model;
  const float values[6] = {v1, v2, v3, v4, v5, v6};
  for (int i = 0; i < 6; ++i) entry->values[i] = values[i];
  auto* node = keyed.Insert(key);
  // An occupied key gives back its existing node, so the old entry is released before its pointer
  // is overwritten.
  if (node->value) node->value->Release();
  node->value = entry;
}

void CGuiAnimButton::RemoveModel(uint32_t key) {
  auto* node = keyed.Find(key);
  if (!node) return;
  // Read first, because the node is gone once the key is removed.
  CPreviewModelEntry* entry = node->value;
  keyed.Remove(key);
  entry->Release();
}

// Gives the result stored by the latest DrawModels; 0 stands both for an unknown key and for a
// model not hit.
int CGuiAnimButton::GetModelValue(uint32_t key) {
  auto* node = keyed.Find(key);
  return node ? node->value->lastResult : 0;
}

void CGuiAnimButton::SetModelValues(uint32_t key, float v1, float v2, float v3) {
  auto* node = keyed.Find(key);
  if (!node) return;
  node->value->values[0] = v1;
  node->value->values[1] = v2;
  node->value->values[2] = v3;
}

void CGuiAnimButton::DrawBackground() {
  CGuiRect inner;
  GetFrameInnerRect(&inner);
  const uint32_t colour = AnimButtonBackground(skin, GetVisualState());
  RendererOps.RenderSetTexture(0);
  RendererOps.RenderBlendAlpha();
  if (QuadsWithoutDepthTest) RendererOps.RenderSetDepthTest(0);
  const float nearOffset = RendererOps.adjustXYLeft, farOffset = RendererOps.adjustXYRight;
  // The depth lies just short of the far limit, so that models drawn later pass the depth test in
  // front of the quad.
  RendererOps.RenderQuadLit(static_cast<float>(inner.left) + nearOffset, static_cast<float>(inner.right) + farOffset,
                            static_cast<float>(inner.top) + nearOffset, static_cast<float>(inner.bottom) + farOffset,
                            0.0f, 1.0f, 0.0f, 1.0f, colour, RendererOps.depthFar - 0.001f);
  if (QuadsWithoutDepthTest) RendererOps.RenderSetDepthTest(1);
}

void CGuiAnimButton::DrawModels() {
  CGuiServices& services = GetGuiServices();
  // Pairs with EndModelPreview below; an early return between them would leave the preview open.
  services.SavePreviewCamera();
  // Words 2 to 4 are converted as unsigned numbers: 0x80000000 becomes 2147483648.0, not a
  // negative value.
  if (const int32_t* light = FindSkinPartChunk(skin, GetVisualState(), eChunkAnimatedButton))
    services.SetPreviewLight(static_cast<uint32_t>(light[0]), static_cast<uint32_t>(light[1]),
                             static_cast<float>(static_cast<uint32_t>(light[2])),
                             static_cast<float>(static_cast<uint32_t>(light[3])),
                             static_cast<float>(static_cast<uint32_t>(light[4])));
  const bool depthOff = (state & kAnimButtonNoDepth) != 0;
  if (depthOff) RendererOps.RenderSetDepthTest(0);
  // Slot 0 decides for the whole set: while it is null, the other eight are not drawn either.
  if (models[0]) {
    const float t = (state & kAnimButtonAnimate) ? static_cast<float>(FrameCounter()) : 1.0f;
    CGuiRect inner;
    GetFrameInnerRect(&inner);
    const int32_t area[4] = {inner.left, inner.top, inner.right, inner.bottom};
    services.DrawModelPreview(models, area, placementA, placementB, placementC, t * rates[0], t * rates[1],
                              t * rates[2], offsetX, offsetY, keyHigh, keyLow);
  }
  // Runs even without main models, and keeps each result for GetModelValue.
  keyed.ForEach([&services](auto& node) {
    CPreviewModelEntry* e = node.value;
    e->lastResult = services.DrawPreviewModel(e->model, e->values[0], e->values[1], e->values[2], e->values[3],
                                              e->values[4], e->values[5]);
  });
  services.EndModelPreview();
  if (depthOff) RendererOps.RenderSetDepthTest(1);
}

void CGuiAnimButton::Draw(int drawFlags) {
  // Works on a copy, so the shared interface values keep their own spin phase. The copy is sent
  // before the hidden test, hence a hidden button sends it too.
  CGuiPreviewFrameValues values = InterfacePreviewValues();
  values.spinPhase = InterfaceSpinCounter;
  GetGuiServices().SetPreviewFrameValues(values);
  if (IsHidden()) return;
  DrawDisplayList(drawFlags);
  DrawBackground();
  DrawModels();
  for (int i = 0;; ++i) {
    CGuiElement* child = GetChild(i);
    if (!child) break;
    child->Draw(drawFlags & kDrawFlagsForChildren);
  }
}
