// The progress bar's fill: its place inside the bar, its length from the position, and the
// revealing quad of a fixed-size fill picture.
#include "gui/controls/progress_bar.h"

#include <algorithm>

#include "gui/controls/range_control.h"
#include "gui/gui_skin.h"
#include "gui/gui_skin_quads.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_text_layout.h"

namespace {

// Chooses between the two ways of drawing a fill. A skin of at least 1 x 1 is a fixed picture that
// is cut to length; a null skin or one with a zero side goes through the CGuiElement code instead.
bool HasFixedSize(const CGuiSkin* skin) { return skin && skin->width >= 1 && skin->height >= 1; }

}  // namespace

// A fixed-size skin skips CGuiElement::Create, so the rectangle stays exactly as computed. The
// fields are then set by hand, with the needs-layout flag in place of a finished layout.
int CGuiProgressFill::Create(const CGuiRect& r, CGuiSkin* fillSkin) {
  if (!HasFixedSize(fillSkin)) return CGuiElement::Create(r, fillSkin);
  skin = fillSkin;
  rect = r;
  flags = kElementCreated | kElementNeedsLayout;
  layouts.SetSize(0);
  return 1;
}

// Cuts the source picture by the same fraction that set the rectangle's length, so picture and
// rectangle grow together. A centre piece 80 wide at fraction 0.25 gives a source 20 wide.
void CGuiProgressFill::BuildFrame(CGuiTextLayout* layout, CGuiTextLayout* model) {
  if (model || !HasFixedSize(skin)) {
    CGuiElement::BuildFrame(layout, model);
    return;
  }
  const int state = GetVisualState();
  layout->visualState = state;
  CTexture* texture = GetSkinPieceTexture(skin, state, ePieceCentre);
  if (!texture) return;
  CGuiRect source = GetSkinPartItem(skin, state, ePieceCentre);
  if (horizontal)
    source.right = source.left + static_cast<int>(static_cast<float>(source.right - source.left) * currentFraction);
  else
    source.bottom = source.top + static_cast<int>(static_cast<float>(source.bottom - source.top) * currentFraction);
  AddSkinQuad(layout->frameQuads, rect, source, texture, GetSkinPieceFrame(skin, state, ePieceCentre), 0);
}

CGuiProgressBar::~CGuiProgressBar() { ReleaseCountedRef(fill); }

CGuiElement* CGuiProgressBar::GetChild(int index) { return index == 0 ? fill : nullptr; }

// The fraction and direction are set before Create and UpdateAppearance because BuildFrame reads
// them. The old fill is released last: SetFill passes in that fill's own skin pointer, and the
// slot already holds the new fill by then.
void CGuiProgressBar::MakeFill(const CGuiRect& r, CGuiSkin* fillSkin, float value, int horizontal) {
  CGuiRect placed = r;
  if (!HasFixedSize(fillSkin)) FitRectToSkin(&placed, fillSkin, 0);
  auto* made = new CGuiProgressFill(this);
  made->currentFraction = value;
  made->horizontal = horizontal;
  // An empty fill has no layout and draws nothing.
  made->Create(placed, fillSkin);
  if (!IsHidden()) made->UpdateAppearance();
  CGuiProgressFill* old = fill;
  fill = made;
  ReleaseCountedRef(old);
}

// The fill starts with no length at the edge it grows from: the left of a bar wider than tall,
// otherwise the bottom, so a square bar fills upwards. fillLength keeps the full inner length,
// which the empty rectangle no longer shows.
int CGuiProgressBar::Init(uint32_t barStyle, const CGuiRect& r, CGuiElement* parentElement, int32_t controlId,
                          CGuiSkin* barSkin) {
  if (!barSkin) barSkin = GetInterfaceSkin(kProgressBarSkin);
  minimum = 0;
  maximum = 100;
  position = 0;
  if (!Create(ControlStateOfStyle(barStyle), r, barSkin, parentElement, controlId, PlacementOfStyle(barStyle)))
    return 0;
  const CGuiSkinPart* frame = FindSkinPart(skin, 0);
  CGuiSkin* fillSkin = GetChunkSkin(frame, eChunkSubSkins, 0, -1);
  CGuiRect f = SkinPartInnerRect(*this, 0);
  const int horizontal = rect.right - rect.left > rect.bottom - rect.top;
  if (horizontal) {
    fillLength = f.right - f.left;
    f.right = f.left;
  } else {
    fillLength = f.bottom - f.top;
    f.top = f.bottom;
  }
  fillLength = std::max(fillLength, 0);
  MakeFill(f, fillSkin, 0.0f, horizontal);
  return 1;
}

// Keeps the anchored edge and computes the other one. With fillLength 200 and value 0.5, a left
// edge of 10 gives right 110, and a bottom of 300 gives top 200.
void CGuiProgressBar::SetFill(float value) {
  if (!fill) return;
  // A position outside the range fills no more than the bar.
  value = std::clamp(value, 0.0f, 1.0f);
  CGuiRect r = fill->rect;
  if (fill->horizontal)
    r.right = static_cast<int>(static_cast<float>(r.left) + static_cast<float>(fillLength) * value);
  else
    r.top = static_cast<int>(static_cast<float>(r.bottom) - static_cast<float>(fillLength) * value);
  MakeFill(r, fill->skin, value, fill->horizontal);
}

// Rebuilds the fill even when the limits are unchanged. Equal limits give fraction 0 and so an
// empty fill.
void CGuiProgressBar::SetRangeLimits(int32_t low, int32_t high) {
  minimum = low;
  maximum = high;
  // The position itself, not its distance from the minimum: every user starts at 0.
  SetFill(PositionFraction(position, 0, static_cast<int32_t>(int64_t{maximum} - minimum)));
}

// An equal value returns early and saves making a new fill; a new range reaches the fill through
// SetRangeLimits.
void CGuiProgressBar::SetPosition(int32_t value) {
  if (value == position) return;
  position = value;
  SetFill(PositionFraction(position, 0, static_cast<int32_t>(int64_t{maximum} - minimum)));
}
