// The range control's track, thumb and mouse handling; the scroll bar's and the track bar's
// positions and notifications.
#include "gui/controls/range_control.h"

#include <algorithm>
#include <cstdint>

#include "gui/gui_skin.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_text_layout.h"

namespace {

constexpr uint32_t kWsGroup = 0x20000;
constexpr uint32_t kWsDisabled = 0x08000000;
constexpr uint32_t kWsVisible = 0x10000000;
constexpr uint32_t kStylePixels = 0x80000000;
constexpr uint32_t kSbsVert = 0x1;
constexpr uint32_t kSbsLeading = 0x2;   // top or left of the template rectangle
constexpr uint32_t kSbsTrailing = 0x4;  // bottom or right
// FitRectToSkin alignments.
constexpr uint32_t kFitTop = 0x1, kFitBottom = 0x2, kFitLeft = 0x4, kFitRight = 0x8;

// An empty denominator gives 0, never a division by zero.
float Ratio(float numerator, float denominator) { return denominator != 0.0f ? numerator / denominator : 0.0f; }

// The leading bit is tested first, so it wins when both placement bits are set. Neither bit gives
// 0, no alignment. The result is combined with the placement flags given to Create.
uint32_t ScrollBarFit(uint32_t barStyle) {
  const bool vertical = barStyle & kSbsVert;
  if (barStyle & kSbsLeading) return vertical ? kFitTop : kFitLeft;
  if (barStyle & kSbsTrailing) return vertical ? kFitBottom : kFitRight;
  return 0;
}

}  // namespace

// Visibility is inverted: the window style has a bit for shown, the control state one for hidden.
// A style of 0 therefore makes a hidden control, and 0x18000000 a shown but disabled one.
uint32_t ControlStateOfStyle(uint32_t windowStyle) {
  uint32_t out = 0;
  if (!(windowStyle & kWsVisible)) out |= kControlHidden;
  if (windowStyle & kWsDisabled) out |= kControlDisabled;
  if (windowStyle & kWsGroup) out |= kControlGroupStart;
  return out;
}

uint32_t PlacementOfStyle(uint32_t windowStyle) { return (windowStyle & kStylePixels) ? kPlacePixels : 0; }

// The differences are taken in 64 bits because limits far apart would overflow 32. Position 30 in
// 10 to 50 gives 20 / 40 = 0.5. The result is not clamped: a position outside the limits gives a
// fraction below 0 or above 1.
float PositionFraction(int32_t position, int32_t minimum, int32_t maximum) {
  return Ratio(static_cast<float>(int64_t{position} - minimum), static_cast<float>(int64_t{maximum} - minimum));
}

// Maps a fraction back to a position. For results above zero, the added 0.5 turns truncation into
// rounding: 0.256 of 0 to 100 is 26.1 after the addition and gives 26. The lower test is written
// as a negated comparison so that a NaN also lands there.
int32_t FractionPosition(float value, int32_t minimum, int32_t maximum) {
  const float exact =
      value * static_cast<float>(int64_t{maximum} - minimum) + static_cast<float>(minimum) + 0.5f;
  // Saturated: a float past the 32-bit range has no integer.
  if (!(exact > -2147483648.0f)) return INT32_MIN;
  // The bound is 2 to the 31st, which a float holds exactly; INT32_MAX itself has no exact float.
  if (exact >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(exact);
}

// Rounds to a whole position first and steps from there, stopping at the limits. In 0 to 4,
// fraction 0.3 becomes position 1 and returns 0.25; with the end arrow it becomes position 2 and
// returns 0.5.
float SnapToPosition(float value, int step, int32_t minimum, int32_t maximum) {
  int32_t position = FractionPosition(value, minimum, maximum);
  if (step == eRangeStartArrow && position > minimum) --position;
  if (step == eRangeEndArrow && position < maximum) ++position;
  return PositionFraction(position, minimum, maximum);
}

CGuiRangeControl::~CGuiRangeControl() { ReleaseCountedRef(thumb); }

CGuiElement* CGuiRangeControl::GetChild(int index) { return index == 0 ? thumb : nullptr; }

// The base works in plain fractions. The scroll bar and the track bar override this and
// PositionChanged to work in whole positions.
float CGuiRangeControl::Snap(float value, int) { return value; }
void CGuiRangeControl::PositionChanged(float, int) {}

void CGuiRangeControl::NotifyPosition(int32_t value, int final) {
  if (id == -1) return;
  NotifyOwner(final ? eGuiMsgPositionFinal : eGuiMsgPositionMoving, id, value);
}

// trackStart is kept in the same coordinates as rect, so it has to shift with the control.
// Otherwise hit tests and thumb targets would still refer to the old place.
void CGuiRangeControl::OnMoved(int dx, int dy) { trackStart += IsVertical() ? dy : dx; }

// Without a thumb this is the track's start and ThumbSize is 0, so HitPart finds neither a thumb
// nor a track before it.
int CGuiRangeControl::ThumbLow() const {
  if (!thumb) return trackStart;
  return IsVertical() ? thumb->rect.top : thumb->rect.left;
}

int CGuiRangeControl::ThumbSize() const {
  if (!thumb) return 0;
  return IsVertical() ? thumb->rect.bottom - thumb->rect.top : thumb->rect.right - thumb->rect.left;
}

int CGuiRangeControl::Thickness() const { return IsVertical() ? rect.right - rect.left : rect.bottom - rect.top; }

// Moves the thumb without touching the stored fraction, which lets a drag show a place that is not
// yet settled. With trackStart 16 and trackLength 148, value 0.5 puts the leading edge at 90.
void CGuiRangeControl::MoveThumbTo(float value) {
  if (!thumb) return;
  // A position outside the range (the track bar stores any) keeps the thumb on its track.
  value = std::clamp(value, 0.0f, 1.0f);
  const int target = trackStart + static_cast<int>(value * static_cast<float>(trackLength));
  const int d = target - ThumbLow();
  if (d) thumb->OffsetBy(IsVertical() ? 0 : d, IsVertical() ? d : 0);
}

// The fraction is stored as given, even outside 0 to 1; MoveThumbTo clamps just the thumb's place.
void CGuiRangeControl::SetFraction(float value) {
  if (value == fraction) return;
  fraction = value;
  MoveThumbTo(value);
}

// Needs rect, skin and the vertical bit, so it runs after Create. trackLength is the travel of the
// thumb's leading edge, hence the thumb's own size is subtracted: a bar from 0 to 200 with edge
// pieces of 16 and a thumb of 20 has trackStart 16 and trackLength 148.
void CGuiRangeControl::MakeThumb() {
  const CGuiSkinPart* frame = FindSkinPart(skin, 0);
  CGuiSkin* thumbSkin = GetChunkSkin(frame, eChunkSubSkins, 0, -1);
  const CGuiSkinPiece& centre = GetSkinPiece(FindSkinPart(thumbSkin, 0), ePieceCentre);
  CGuiRect r = rect;
  if (IsVertical()) {
    trackStart = rect.top + PieceHeight(GetSkinPiece(frame, ePieceTop));
    trackLength = rect.bottom - PieceHeight(GetSkinPiece(frame, ePieceBottom)) - trackStart - PieceHeight(centre);
    r.top = trackStart;
    r.bottom = trackStart + PieceHeight(centre);
  } else {
    trackStart = rect.left + PieceWidth(GetSkinPiece(frame, ePieceLeft));
    trackLength = rect.right - PieceWidth(GetSkinPiece(frame, ePieceRight)) - trackStart - PieceWidth(centre);
    r.left = trackStart;
    r.right = trackStart + PieceWidth(centre);
  }
  // A track shorter than the thumb has no room to travel.
  trackLength = std::max(trackLength, 0);
  // The track is already set here, so a bar without a thumb skin still has its hit parts and
  // fractions.
  if (!thumbSkin) return;
  FitRectToSkin(&r, thumbSkin, 0);
  auto* made = new CGuiPartElement(this);
  if (!made->Create(r, thumbSkin)) {
    made->Release();
    return;
  }
  // Keeps the reference from creation, which the destructor releases. The slot is overwritten
  // without a release, so it must be empty on entry.
  thumb = made;
  if (!IsHidden()) thumb->UpdateAppearance();
}

// The limits are tested in rising order, so each test relies on the ones before. With trackStart
// 16, trackLength 148 and a thumb at 50 to 70, coordinate 10 is the start arrow, 30 the track
// before, 60 the thumb, 100 the track after, and 184 or more the end arrow.
int CGuiRangeControl::HitPart(int c) {
  int part;
  if (c < trackStart)
    part = eRangeStartArrow;
  else if (c < ThumbLow())
    part = eRangeTrackBefore;
  else if (c < ThumbLow() + ThumbSize())
    part = eRangeThumb;
  else if (c < trackStart + trackLength + ThumbSize())
    part = eRangeTrackAfter;
  else
    part = eRangeEndArrow;
  // Runs after the tests so that track clicks take the arrow path in OnLeftDown and OnMouseMove
  // instead of jumping.
  if (state & kRangeTrackSteps) {
    if (part == eRangeTrackBefore) part = eRangeStartArrow;
    if (part == eRangeTrackAfter) part = eRangeEndArrow;
  }
  return part;
}

// Capture is recorded by the parent, not here: the control must be its focus child and the capture
// flag must be set.
int CGuiRangeControl::IsCapturing() {
  int captured = 0;
  return parent && parent->GetFocusChild(&captured) == this && captured;
}

int CGuiRangeControl::OnLeftDown(int x, int y, uint32_t) {
  if (state & kControlDisabled) return 0;
  // The calls below reach the owner and the parent, which may release this control; the hold keeps
  // it alive until the method returns.
  CRefPtr<CGuiRangeControl> hold = HoldRef(this);
  const int c = Along(x, y);
  dragMode = HitPart(c);
  // A track click jumps at once and reports a final position, without capture. The thumb and the
  // arrows take the capture instead, and OnMouseMove and OnLeftUp carry on from dragMode.
  if (dragMode == eRangeTrackBefore || dragMode == eRangeTrackAfter) {
    // Centres the thumb on the click. With trackStart 16, trackLength 148 and a thumb of 20, a
    // click at 100 gives offset 74, fraction 0.5.
    const int offset = std::clamp(c - ThumbSize() / 2 - trackStart, 0, trackLength);
    const float snapped = Snap(Ratio(static_cast<float>(offset), static_cast<float>(trackLength)), 0);
    SetFraction(snapped);
    PositionChanged(fraction, 1);
  } else if (parent) {
    parent->SetFocusChild(this, 1);
  }
  return 1;
}

// Past either end the thumb is pinned to that end. The position is reported as moving, while
// fraction keeps its value from before the drag until OnLeftUp settles it.
void CGuiRangeControl::Drag(int c) {
  const int offset = c - Thickness() / 2 - trackStart;
  if (offset < 0) {
    MoveThumbTo(0.0f);
    PositionChanged(0.0f, 0);
  } else if (offset > trackLength) {
    // A track without length stays at fraction 0.
    const float end = trackLength > 0 ? 1.0f : 0.0f;
    MoveThumbTo(end);
    PositionChanged(end, 0);
  } else {
    const float snapped = Snap(Ratio(static_cast<float>(offset), static_cast<float>(trackLength)), 0);
    MoveThumbTo(snapped);
    PositionChanged(snapped, 0);
  }
}

// Steps while the pointer is on the part that was pressed. When track clicks step, this also stops
// the thumb once it reaches the pointer, as the hit part changes. The arrow values of dragMode
// serve directly as the step for Snap. At a limit the unchanged position is still reported.
void CGuiRangeControl::StepArrow(int c) {
  if (HitPart(c) != dragMode) return;
  const float stepped = Snap(fraction, dragMode);
  if (stepped != fraction) {
    fraction = stepped;
    MoveThumbTo(stepped);
  }
  PositionChanged(fraction, 0);
}

int CGuiRangeControl::OnMouseMove(int x, int y, uint32_t) {
  if (!IsCapturing()) return -1;
  CRefPtr<CGuiRangeControl> hold = HoldRef(this);
  if (dragMode == eRangeThumb)
    Drag(Along(x, y));
  else if (dragMode == eRangeStartArrow || dragMode == eRangeEndArrow)
    StepArrow(Along(x, y));
  return -1;
}

int CGuiRangeControl::OnLeftUp(int, int, uint32_t) {
  if (!IsCapturing()) return 0;
  CRefPtr<CGuiRangeControl> hold = HoldRef(this);
  // A drag left fraction untouched, so it is read back from the thumb's pixel place and snapped;
  // the thumb then moves to the snapped place.
  if (dragMode == eRangeThumb) {
    const float placed = Ratio(static_cast<float>(ThumbLow() - trackStart), static_cast<float>(trackLength));
    fraction = Snap(placed, 0);
    MoveThumbTo(fraction);
  }
  // The final report goes out while the control still has the capture, which is given up
  // afterwards.
  PositionChanged(fraction, 1);
  if (parent) parent->SetFocusChild(nullptr, 0);
  return 1;
}

// The vertical bit must be in the initial state because MakeThumb lays out the track by it.
int CGuiScrollBar::Init(uint32_t barStyle, const CGuiRect& r, CGuiElement* parentElement, int32_t controlId,
                        CGuiSkin* barSkin) {
  uint32_t initial = ControlStateOfStyle(barStyle);
  if (barStyle & kSbsVert) initial |= kRangeVertical;
  if (!barSkin)
    barSkin = GetInterfaceSkin((barStyle & kSbsVert) ? kVerticalScrollBarSkin : kHorizontalScrollBarSkin);
  position = 0;
  minimum = 0;
  maximum = 100;
  if (!Create(initial, r, barSkin, parentElement, controlId, PlacementOfStyle(barStyle) | ScrollBarFit(barStyle)))
    return 0;
  MakeThumb();
  return 1;
}

// A position outside the range changes nothing, so a caller moving both has to set the range
// first.
int CGuiScrollBar::SetPosition(int32_t value, int redraw) {
  if (value < minimum || value > maximum) return 0;
  position = value;
  SetFraction(PositionFraction(position, minimum, maximum));
  if (redraw) UpdateAppearance();
  return 1;
}

void CGuiScrollBar::SetRange(int32_t low, int32_t high, int redraw) {
  minimum = low;
  maximum = high;
  // Both limits are stored even for an empty range, but the position and the thumb then stay as
  // they were.
  if (minimum < maximum) {
    position = std::clamp(position, minimum, maximum);
    SetFraction(PositionFraction(position, minimum, maximum));
    if (redraw) UpdateAppearance();
  } else if (!(state & (kControlDisabled | kControlHidden))) {
    // A disabled bar is left shown; the scroll area relies on this for bars that stay visible
    // without a range.
    SetStateBits(kControlHidden, 1);
  }
}

float CGuiScrollBar::Snap(float value, int step) { return SnapToPosition(value, step, minimum, maximum); }

// The position is updated before the owner is told, so a handler that reads it sees the new value.
void CGuiScrollBar::PositionChanged(float value, int final) {
  position = FractionPosition(value, minimum, maximum);
  NotifyPosition(position, final);
}

// Unlike the scroll bar, no vertical bit is passed to Create, whatever the style says.
int CGuiTrackBar::Init(uint32_t barStyle, const CGuiRect& r, CGuiElement* parentElement, int32_t controlId,
                       CGuiSkin* barSkin) {
  if (!barSkin) barSkin = GetInterfaceSkin(kTrackBarSkin);
  minimum = 0;
  maximum = 100;
  position = 0;
  if (!Create(ControlStateOfStyle(barStyle), r, barSkin, parentElement, controlId, PlacementOfStyle(barStyle)))
    return 0;
  MakeThumb();
  return 1;
}

// With low above high this order of min and max yields high, where std::clamp would be undefined.
// Without moveThumb the position is clamped, but fraction and thumb wait for a later call.
void CGuiTrackBar::SetRangeLimits(int32_t low, int32_t high, int moveThumb) {
  position = std::min(std::max(position, low), high);
  minimum = low;
  maximum = high;
  if (moveThumb) SetFraction(PositionFraction(position, minimum, maximum));
}

void CGuiTrackBar::SetPosition(int32_t value) {
  position = value;
  SetFraction(PositionFraction(position, minimum, maximum));
}

float CGuiTrackBar::Snap(float value, int step) { return SnapToPosition(value, step, minimum, maximum); }

void CGuiTrackBar::OnThumbMoved(float value, int final) {
  position = FractionPosition(value, minimum, maximum);
  NotifyPosition(position, final);
}
