// Anchored windows: their slide edge and positions, the start of a slide, and its steps along
// the skin's slide table or, without one, an ease towards the target.
#include <cstdlib>

#include "graphics/renderer_ops.h"
#include "gui/gui_game_flow.h"
#include "gui/gui_services.h"
#include "gui/gui_skin.h"
#include "gui/gui_window.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_text_layout.h"

namespace {

// Moves an anchored window along one axis between shownPosition and hiddenPosition. StartSlide
// sets a step counter kept in windowFlags, and Animate calls then move the window on until
// FinishSlide resets the counter to 0 and tells the owner. The caller has to set kStyleVisible to
// match StartSlide's argument, because Animate takes the direction from the style. Positions come
// from the skin's table of percentages, from easing, or from another element's far edge.
constexpr int kEdgeTop = 0, kEdgeBottom = 1, kEdgeLeft = 2, kEdgeRight = 3;
constexpr int kLastEditingState = 3;  // game states up to this one run a mission or the editor
constexpr uint32_t kExcludedEdgeMask = 0x3;
constexpr int kEaseDivisor = 10;
constexpr int kMaxSlideSteps = 252;

}  // namespace

const int32_t* CGuiWindow::SlideTable(int* steps) const {
  int length = 0;
  // The table holds N and then N + 1 percentages, hence a length of at least N + 2. When null is
  // returned steps is left alone, so callers set it to 0 first.
  const int32_t* table = FindSkinPartChunk(skin, 0, eChunkSlideTable, &length);
  // The step counter is 8 bits and runs to N + 3.
  if (!table || table[0] < 0 || table[0] > kMaxSlideSteps || length < table[0] + 2) return nullptr;
  *steps = table[0];
  return table;
}

int CGuiWindow::SlideStep() const { return static_cast<int>(windowFlags >> kWindowSlideStepShift); }

void CGuiWindow::SetSlideStep(int step) {
  windowFlags = (windowFlags & ~kWindowSlideStepMask) | static_cast<uint32_t>(step & 0xFF) << kWindowSlideStepShift;
}

int CGuiWindow::SlidesVertically() const { return (windowFlags & kWindowSlidesVertically) != 0; }
int CGuiWindow::AxisPosition() const { return SlidesVertically() ? rect.top : rect.left; }

void CGuiWindow::MoveAlongAxis(int position) {
  const int d = position - AxisPosition();
  if (d) OffsetBy(SlidesVertically() ? 0 : d, SlidesVertically() ? d : 0);
}

int CGuiWindow::ComputeHiddenPosition(const CGuiRect& r, int* edge) {
  const int requested = *edge;
  CGuiGameFlow& flow = GetGuiGameFlow();
  // In the lower game states two flag bits name an edge that may not be used; -1 rules out none.
  const int excluded = flow.GameState() <= kLastEditingState ? static_cast<int>(flow.GameFlags() & kExcludedEdgeMask) : -1;
  // Distances that take the window just past each edge, indexed by edge number. On an 800 by 600
  // screen, left 10, top 100, right 110, bottom 200 gives 200, 500, 110 and 790. With every edge
  // allowed the left one is picked and the result is 10 - 110 = -100.
  const int distances[4] = {r.bottom, static_cast<int>(RendererOps.screenHeightF) - r.top, r.right,
                            static_cast<int>(RendererOps.screenWidthF) - r.left};
  auto pick = [&](bool anyEdge) {
    int best = -1;
    for (int e = kEdgeTop; e <= kEdgeRight; ++e)
      if ((anyEdge || requested == -1 || requested == e) && e != excluded && (best < 0 || distances[e] < distances[best]))
        best = e;
    return best;
  };
  int chosen = pick(false);
  if (chosen < 0) chosen = pick(true);  // the requested edge is the excluded one: the nearest other
  const int d = distances[chosen];
  *edge = chosen == kEdgeTop || chosen == kEdgeBottom;
  switch (chosen) {
    case kEdgeTop: return r.top - d;
    case kEdgeBottom: return r.top + d;
    case kEdgeLeft: return r.left - d;
    default: return r.left + d;
  }
}

void CGuiWindow::MoveTo(int x, int y, int edge) {
  if (!IsAnchored()) {
    OffsetBy(x - rect.left, y - rect.top);
    return;
  }
  const CGuiRect placed{x, y, x + rect.right - rect.left, y + rect.bottom - rect.top};
  // Goes in as the requested edge, -1 for the nearest, and comes back as 1 for a vertical slide or
  // 0.
  int vertical = edge;
  hiddenPosition = ComputeHiddenPosition(placed, &vertical);
  if (vertical)
    windowFlags |= kWindowSlidesVertically;
  else
    windowFlags &= ~kWindowSlidesVertically;
  shownPosition = vertical ? y : x;
  OffsetBy(x - rect.left, y - rect.top);
  int steps = 0;
  if ((windowFlags & kWindowHidden) && SlideTable(&steps)) StepPosition(0, 0, 0);
}

void CGuiWindow::SetAnchor(int vertical, int shownPos, int hiddenPos) {
  if (shownPos == hiddenPos) {
    windowFlags &= ~kWindowAnchored;
    return;
  }
  windowFlags |= kWindowAnchored;
  if (vertical)
    windowFlags |= kWindowSlidesVertically;
  else
    windowFlags &= ~kWindowSlidesVertically;
  shownPosition = shownPos;
  hiddenPosition = hiddenPos;
}

void CGuiWindow::GetAnchoredRect(CGuiRect* out) {
  *out = rect;
  if (!IsAnchored()) return;
  const int d = shownPosition - AxisPosition();
  if (SlidesVertically())
    *out = {rect.left, rect.top + d, rect.right, rect.bottom + d};
  else
    *out = {rect.left + d, rect.top, rect.right + d, rect.bottom};
}

int CGuiWindow::ChildSlideOffset() const {
  return IsAnchored() && (style & kStyleAnchorable) ? AxisPosition() - shownPosition : 0;
}

void CGuiWindow::OffsetChildAlongAxis(CGuiElement* child, int d) {
  if (d) child->OffsetBy(SlidesVertically() ? 0 : d, SlidesVertically() ? d : 0);
}

void CGuiWindow::StepPosition(int index, int dx, int dy) {
  int steps = 0;
  const int32_t* table = SlideTable(&steps);
  if (!table) return;
  index = index < 0 ? 0 : index > steps ? steps : index;
  const int offset = SlidesVertically() ? dy : dx;
  const int32_t percent = table[1 + index];
  const int from = hiddenPosition + offset;
  // The extra offset moves the hidden end alone. From -100 to 20 at 50 percent: -100 + 120 * 50 /
  // 100 = -40. The product is 64-bit so that it cannot overflow.
  const int position = percent == 0     ? from
                       : percent == 100 ? shownPosition
                                        : from + static_cast<int>(static_cast<int64_t>(shownPosition - from) * percent / 100);
  MoveAlongAxis(position);
}

int CGuiWindow::EaseStep(int dx, int dy) {
  const int target = (style & kStyleVisible) ? shownPosition : hiddenPosition + (SlidesVertically() ? dy : dx);
  const int d = target - AxisPosition();
  if (d == 0) return 0;
  // A tenth of the distance plus one pixel: 50 moves 6, 5 moves 1, -25 moves -3. The extra pixel
  // lets short distances finish and does not overshoot, as 1 moves 1.
  MoveAlongAxis(AxisPosition() + d / kEaseDivisor + (d > 0 ? 1 : -1));
  return 1;
}

// A slide starting from its rest or from one of its ends; 0 when one is under way (the window is
// then handled as one that is not anchored).
int CGuiWindow::StartSlide(int show) {
  int steps = 0;
  SlideTable(&steps);
  const int step = SlideStep();
  // Without a table steps is 0, so the start values 3 and 1 both pass and an ease can be turned
  // round midway.
  if (step != 0 && step != 1 && step != steps + 3) return 0;
  // With N = 10, showing runs from 3 to 12, percentages 1 to 10, and ends at 13; hiding runs from
  // 11 down to 2, percentages 9 to 0, and ends at 1.
  SetSlideStep(show ? 3 : steps + 1);
  windowFlags &= ~kWindowHidden;  // drawn while it slides out
  if (CSoundSample* sound = GetPartSound(FindSkinPart(skin, show ? 0 : 1))) GetGuiServices().PlayInterfaceSound(sound);
  return 1;
}

void CGuiWindow::ArriveHidden() {
  windowFlags |= kWindowHidden;
  // An anchored window stays open while hidden; another one is closed.
  if (!IsAnchored())
    Close(userWord);
  else
    UpdateAppearance();
}

void CGuiWindow::FinishSlide() {
  // Reset before the message, so that the owner's handler finds the window at rest and can start a
  // new slide. ArriveHidden may have closed the window, hence the IsOpen test.
  SetSlideStep(0);
  windowFlags &= ~kWindowSlideStarted;
  if (IsOpen()) SendToOwner(eGuiMsgSettled, userWord, 0);
}

int CGuiWindow::Animate(CGuiElement* other, int simple, int dx, int dy) {
  const int step = SlideStep();
  if (step == 0) return 0;
  CRefPtr<CGuiWindow> hold = HoldRef(this);  // closing at the end releases the stack's reference
  const bool shown = (style & kStyleVisible) != 0;
  if (other) {
    const int mine = SlidesVertically() ? rect.bottom : rect.right;
    const int theirs = SlidesVertically() ? other->rect.bottom : other->rect.right;
    // A call that has to align the edges does just that; the slide finishes on a later call that
    // finds them equal.
    if (mine != theirs) {
      MoveAlongAxis(AxisPosition() + theirs - mine);
      return 1;
    }
    if (!shown) {
      MoveAlongAxis(hiddenPosition);
      ArriveHidden();
    }
    FinishSlide();
    return 1;
  }
  int steps = 0;
  if (SlideTable(&steps) && !simple) {
    if (step <= 1 && !shown) {
      ArriveHidden();
      FinishSlide();
    } else if (step >= steps + 3 && shown) {
      FinishSlide();
    } else {
      StepPosition(step - 2, dx, dy);
      SetSlideStep(shown ? step + 1 : step - 1);
    }
    return 1;
  }
  if (!EaseStep(dx, dy)) {
    if (!shown) ArriveHidden();
    FinishSlide();
  }
  return 1;
}
