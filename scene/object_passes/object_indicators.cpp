// Object indicators: which objects show brackets, number and bar, and the screen quads of one
// object's indicators around its projected anchor.
#include "scene/object_passes/object_indicators.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/camera.h"
#include "graphics/mesh_object.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "scene/object_drawing.h"
#include "scene/object_passes/pass_context.h"
#include "scene/world_renderer.h"
#include "world/param_records.h"
#include "world/player_group.h"
#include "world/unit_base.h"

namespace object_passes {
namespace {

// Decides for each collected mesh whether brackets, group number and health bar appear, and draws
// them as screen quads. DrawObjectIndicators takes the first matching case from the type's flags
// and the object's state, then calls DrawObjectIndicator. That binds the selection texture,
// projects an anchor point of the model and builds a box whose size falls with distance, around
// which the helpers lay their quads. The mesh list must already be collected, and the model matrix
// is overwritten on the way.
constexpr uint32_t kStrongColour = 0xFFFFFFFFu;
constexpr uint32_t kFaintColour = 0x80FFFFFFu;
constexpr uint32_t kUnitSize = 0x1000100;  // 1.0 by 1.0
constexpr float kQuadDepth = 0.001f;
constexpr int kAnchorPoint = 49;
constexpr int kSecondAnchorPoint = 45;
constexpr float kPaletteV = 0.4453125f;
constexpr float kDigitV = 0.16129032f;

uint32_t TypeFlags(const CMapObject* object) {
  return object->record ? static_cast<uint32_t>(object->record->GetCell(kIndicatorFlagsCell)) : 0;
}

// An object without a player, or a game without a controller, counts as not hostile.
bool IsHostile(const CMapObject* object) {
  CPlayerGroup* player = object->GetPlayer();
  CGameController* controller = GameModeObject();
  return player && controller && (player->GetSideBit() & controller->viewingAllyMask) == 0;
}

bool RecentlyHit(const CMapObject* object) {
  return static_cast<uint32_t>(object->GetLastHitTick()) + kRecentHitTicks > GameTick;
}

struct CScreenBox {
  float left, right, top, bottom;
  // th is the line thickness in pixels, the same at any distance; b is the height of a digit and
  // shrinks with distance.
  float th, b;
  uint32_t colour;
};

void Quad(const CScreenBox& box, float x0, float x1, float y0, float y1, float u0, float u1, float v0, float v1) {
  RendererOps.RenderQuad(x0, x1, y0, y1, u0, u1, v0, v1, box.colour, kQuadDepth);
}

// The anchor in the object's frame, and the size code that goes with it.
uint32_t AnchorOf(const CObjectModel* model, float anchor[3]) {
  anchor[0] = anchor[1] = anchor[2] = 0;
  if (!model) return kUnitSize;
  int16_t p[3];
  uint32_t size = kUnitSize;
  // Point 49 supplies both position and size. Point 45 supplies only a position, and with neither
  // the anchor is the object's origin; both cases keep the unit size.
  if (RotateAttachPoint(model, kAnchorPoint, 0, p))
    size = static_cast<uint32_t>(model->attachPoints[kAnchorPoint].packedPair);
  else if (!RotateAttachPoint(model, kSecondAnchorPoint, 0, p))
    return size;
  // The swap undoes the quarter turn of the object transform: at heading 0 a point (256, 0, 0)
  // becomes (0, 1, 0), which the matrix takes to world +x.
  anchor[0] = -p[1] / 256.0f, anchor[1] = p[0] / 256.0f, anchor[2] = p[2] / 256.0f;
  return size;
}

// Largest + middle / 2 + smallest / 4 of the differences from the eye, in units.
float ApproximateEyeDistance(const CMapObject* object) {
  // The same estimate as the draw order uses, but with the level bits removed from the height.
  float eye[3];
  GetEyePosition(&eye[0], &eye[1], &eye[2]);
  float d[3] = {std::fabs(object->x / 256.0f - eye[0]), std::fabs(object->y / 256.0f - eye[1]),
                std::fabs((object->z & 0x1FFF) / 256.0f - eye[2])};
  std::sort(d, d + 3);
  return d[2] + d[1] / 2 + d[0] / 4;
}

bool ScreenBox(const CMapObject* object, CScreenBox* box) {
  SetObjectTransform(object->x, object->y, object->z, object->heading, object->pitch, object->roll);
  float a[3];
  uint32_t size = AnchorOf(object->model, a);
  const float(&m)[4][4] = modelMatrix;
  float w[3];
  for (int c = 0; c < 3; ++c) w[c] = a[0] * m[0][c] + a[1] * m[1][c] + a[2] * m[2][c] + m[3][c];
  CProjectedPoint p = ProjectWorldPoint(w);
  float sx = p.sx, sy = RendererOps.screenYDown ? p.sy : RendererOps.screenHeightF - p.sy;
  float d = ApproximateEyeDistance(object);
  // Stops a division by zero below, and also rejects a distance that is not a number.
  if (!(d > 0)) return false;
  float s = 14.0f / d, P = RendererOps.projScaleX;
  // The size code holds width in its low and height in its high 16 bits, in 1/256. For 0x1000100
  // at distance 14, s is 1 and the half width 0.1 * P; at distance 28 it is half that.
  float hx = (size & 0xFFFF) / 256.0f * s * 0.1f * P;
  float hy = (size >> 16) / 256.0f * s * 0.1f * std::fabs(P);
  box->left = std::ceil(sx - hx), box->right = std::floor(sx + hx);
  box->top = std::floor(sy - hy), box->bottom = std::ceil(sy + hy);
  box->th = std::ceil(0.0025f * std::fabs(RendererOps.projScaleY));
  box->b = 0.04f * s * P;
  return true;
}

void DrawBrackets(const CScreenBox& r, uint8_t colourIndex) {
  // Both corners of a quad get the same u and v, so it is filled from one spot of the texture:
  // index 3 samples u = 3.5 / 64.
  float u = (colourIndex + 0.5f) / 64.0f, v = kPaletteV;
  float W = r.right - r.left, H = r.bottom - r.top;
  float ax = std::ceil(W / 4), ay = std::floor(H / 4), th = r.th;
  // Two quads for each corner: the horizontal arm lies inside the box and the vertical one just
  // outside its side edge, so they do not overlap.
  const float quads[8][4] = {
      {r.left, r.left + ax, r.bottom - th, r.bottom},  {r.left - th, r.left, r.bottom - ay, r.bottom},
      {r.left, r.left + ax, r.top, r.top + th},        {r.left - th, r.left, r.top, r.top + ay},
      {r.right - ax, r.right, r.bottom - th, r.bottom}, {r.right, r.right + th, r.bottom - ay, r.bottom},
      {r.right - ax, r.right, r.top, r.top + th},      {r.right, r.right + th, r.top, r.top + ay},
  };
  for (const auto& q : quads) Quad(r, q[0], q[1], q[2], q[3], u, u, v, v);
}

void DrawGroupNumber(const CScreenBox& r, int number) {
  float b = r.b;
  for (int k = 0; k < 3; ++k) {
    // Digits run from right to left, units first: 42 draws 2, then 4, then stops. Above 999 only
    // the last three digits appear.
    if ((k == 1 && number <= 9) || (k == 2 && number <= 99)) return;
    int digit = (k == 0 ? number : k == 1 ? number / 10 : number / 100) % 10;
    float x1 = r.right - b / 4 - k * 0.6f * b, x0 = r.right - b / 4 - (k + 1) * 0.6f * b;
    Quad(r, x0, x1, r.bottom - 1.25f * b, r.bottom - 0.25f * b, (6 * digit + 0.5f) / 64.0f,
         (6 * digit + 6 + 0.5f) / 64.0f, 0, kDigitV);
  }
}

void DrawHealthBar(const CScreenBox& r, float health) {
  float W = r.right - r.left, H = r.bottom - r.top;
  // For a box 50 high, floor(12.5) = 12 and 12 / 4 = 3: the bar is 3 pixels high, with a gap of
  // the same size below it.
  float q = std::ceil(std::floor(H / 4) / 4);
  float y0 = r.top - r.th - 2 * q, y1 = r.top - r.th - q;
  Quad(r, r.left, r.right, y0, y1, 1 / 64.0f, 0.625f, 0.34375f, 0.390625f);
  // Laid over the full-length quad. Width and u shrink together, so the texture is cut off rather
  // than squeezed: half health ends at 20.5 / 64, full health at 40 / 64 = 0.625, like the quad
  // beneath.
  Quad(r, r.left, r.left + health * W, y0, y1, 1 / 64.0f, (health * 39 + 1) / 64.0f, 0.1875f, 0.234375f);
}

void DrawNumberAndBar(const CMapObject* object, const CScreenBox& r) {
  // The class test must come before the cast; a negative slot means no number.
  if ((object->GetClassId() & kClassIdUnitBase) == kClassIdUnitBase) {
    int number = static_cast<const CUnitBase*>(object)->editorSlot;
    if (number >= 0) DrawGroupNumber(r, number);
  }
  int maxHp = object->GetMaxHP();
  // The test also keeps a maximum of 0 out of the division.
  if (maxHp > 0) DrawHealthBar(r, static_cast<float>(object->GetHP()) / static_cast<float>(maxHp));
}

}  // namespace

void DrawObjectIndicator(const CMapObject* object, int strongLook, int hostile, int show, int brackets,
                         int numberAndBar) {
  // With show at 0 only hostile objects get their indicator.
  if ((!show && !hostile) || !RendererOps.RenderQuad) return;
  CScreenBox box;
  box.colour = strongLook ? kStrongColour : kFaintColour;
  BindTexture(WorldRendererResources.selection, 0, 4096);
  if (RendererOps.RenderSetTextureFilter) RendererOps.RenderSetTextureFilter(1, 0);
  if (!ScreenBox(object, &box)) return;
  if (brackets) DrawBrackets(box, object->GetSideColour());
  if (numberAndBar) DrawNumberAndBar(object, box);
}

void DrawObjectIndicators(const CMapObject* picked) {
  bool editor = GameState == kGameStateEditor;
  bool dynamic = PassOptions().dynamicSelection != 0;
  for (int i = 0; i < WorldDrawLists.meshes.GetSize(); ++i) {
    const CMapObject* object = WorldDrawLists.meshes[i];
    uint32_t flags = TypeFlags(object);
    int hostile = IsHostile(object);
    // In the editor brackets and number count as enabled whatever the type's flags say.
    int a = editor || (flags & kIndicatorBracketsPicked), b = editor || (flags & kIndicatorNumberPicked);
    int hitA = (flags & kIndicatorBracketsHit) != 0, hitB = (flags & kIndicatorNumberHit) != 0;
    int allA = (flags & kIndicatorBracketsAlways) != 0, allB = (flags & kIndicatorNumberAlways) != 0;
    // The first match wins, so a highlighted object that is also picked gets the strong look. If
    // its picked flags are both off, the hit and always cases are still tried. The always case
    // passes show as 0 and so appears on hostile objects alone.
    if (object->IsHighlighted() && (a || b))
      DrawObjectIndicator(object, 1, hostile, 1, a, b);
    else if (object == picked && dynamic && (a || b))
      DrawObjectIndicator(object, 0, hostile, 1, a, b);
    else if ((hitA || hitB) && RecentlyHit(object))
      DrawObjectIndicator(object, 1, hostile, 1, hitA, hitB);
    else if (allA || allB)
      DrawObjectIndicator(object, 1, hostile, 0, allA, allB);
  }
}

}  // namespace object_passes
