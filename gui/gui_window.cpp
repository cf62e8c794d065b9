// The window's life cycle (create, open, show, close), its children and their texts, and the
// slots where it differs from the element base.
#include "gui/gui_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/str_convert.h"
#include "gui/gui_control.h"
#include "gui/gui_game_flow.h"
#include "gui/gui_skin.h"
#include "gui/ime_context.h"
#include "gui/text/gui_text_layout.h"
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/window_manager.h"

namespace {

// Runs a window from creation to close and manages its counted children. CreateEmpty builds it
// hidden, Open asks the owner's handler for consent and puts the window on the manager's list, and
// Close takes it off and reports the code. Show switches visibility, at once or through a slide
// for anchored windows. These steps share the style and windowFlags bits, so their order matters.
// The child methods find controls by id and pass text to and from them.
constexpr int kChildTextBytes = 260;
constexpr int kGameStateFrontEnd = 4;

}  // namespace

CGuiWindow::CGuiWindow() = default;

// The result is not reported here: after a failed creation style stays 0, and Open then returns 2.
CGuiWindow::CGuiWindow(uint32_t windowStyle, const CGuiRect& templateRect, CGuiSkin* windowSkin) {
  CreateEmpty(windowStyle, templateRect, windowSkin);
}

CGuiWindow::~CGuiWindow() {
  ReleaseCountedRef(imeContext);
  children.SetSize(0);
  ReleaseCountedRef(focusChild);
}

int CGuiWindow::SetClosed() {
  windowFlags &= ~kWindowOpen;
  return 1;
}

int CGuiWindow::IsOpen() { return (windowFlags & kWindowOpen) != 0; }
CGuiElement* CGuiWindow::GetChild(int index) {
  return index >= 0 && index < children.GetSize() ? children[index] : nullptr;
}
int CGuiWindow::HidesWorld() { return (windowFlags & kWindowHidesWorld) != 0; }
int CGuiWindow::GetVisualState() {
  return (windowFlags & kWindowHidden) ? -1 : static_cast<int>(windowFlags & kWindowStateMask);
}

CGuiElement* CGuiWindow::ElementAt(int x, int y) {
  // Searches from the last child back, so of two overlapping children the later one is found.
  for (int i = children.GetSize() - 1; i >= 0; --i)
    if (CGuiElement* found = children[i]->ElementAt(x, y)) return found;
  return nullptr;
}

CGuiElement* CGuiWindow::GetFocusChild(int* captured) {
  if (captured) *captured = (windowFlags & kWindowChildCapture) != 0;
  return focusChild;
}

int CGuiWindow::IsWindow() { return 1; }
int CGuiWindow::Reserved45() { return 0; }

int CGuiWindow::OnTimer(uint32_t frame) {
  SendToOwner(eGuiMsgTick, 0, static_cast<int32_t>(frame));
  return 0;
}

int32_t CGuiWindow::SendToOwner(uint32_t message, int32_t wParam, int32_t lParam) {
  return ownerHandler ? ownerHandler(this, message, wParam, lParam) : 0;
}

int32_t CGuiWindow::DefaultHandler(CGuiWindow* window, uint32_t message, int32_t, int32_t) {
  if (message == eGuiMsgTick) window->Animate(nullptr, 0, 0, 0);
  // The nonzero answer lets Open go on, since 0 to eGuiMsgOpen refuses the opening.
  return 1;
}

int CGuiWindow::CreateEmpty(uint32_t windowStyle, const CGuiRect& templateRect, CGuiSkin* windowSkin) {
  // A window that already has a style or children is not created again.
  if (style != 0 || children.GetSize() > 0) return 0;
  if (!windowSkin) windowSkin = GetInterfaceSkin(0);
  CGuiRect screen;
  TemplateToScreenRect(&screen, templateRect, windowSkin, windowStyle);
  if (!Create(screen, windowSkin)) return 0;
  style = windowStyle;
  FinishCreate(-1);
  return 1;
}

void CGuiWindow::FinishCreate(int edge) {
  const bool anchored = (style & kStyleAnchorable) && FindSkinPartChunk(skin, 0, eChunkSlideTable);
  windowFlags |= (anchored ? kWindowAnchored : 0) | kWindowOpen | kWindowHidden;
  if (style & kStyleVisible) {
    // Show returns early when the style bit already matches, so the bit is cleared first.
    // Otherwise Show(1) would do nothing and the window would stay hidden.
    style &= ~kStyleVisible;
    if (anchored) MoveTo(rect.left, rect.top, edge);
    Show(1);
  }
  imeContext = CreateImeContext(this);
}

int CGuiWindow::DefaultSkinCreate(uint32_t windowStyle, const CGuiRect& templateRect, CGuiSkin* windowSkin) {
  constexpr int kPageSkin = 21;
  return CreateEmpty(windowStyle, templateRect, windowSkin ? windowSkin : GetInterfaceSkin(kPageSkin));
}

void CGuiWindow::UpdateWorldViews() {
  // The world views are hidden only while the window is fully shown, neither hidden nor part-way
  // through a slide.
  GetGuiGameFlow().HideWorldViews((windowFlags & (kWindowSlideStepMask | kWindowHidden)) == 0 ? 1 : 0);
}

int CGuiWindow::Open(GuiOwnerHandler handler, int32_t lParam, int modal, int hidesWorld) {
  if (style == 0) return 2;
  ownerHandler = handler ? handler : &CGuiWindow::DefaultHandler;
  if (modal) GetGuiGameFlow().CloseHelpWindow();
  // The handler is installed before this message so that it can refuse. A refusal returns before
  // the window takes focus or joins the list.
  if (SendToOwner(eGuiMsgOpen, 0, lParam) == 0) return 2;
  if (modal) {
    windowFlags |= kWindowModal | kWindowHoldsFocus;
    SetFocusWindow(this, 1);
  }
  if (hidesWorld) windowFlags |= kWindowHidesWorld;
  PushWindow(this);
  UpdateAppearance();
  if (HidesWorld() && GetGuiGameFlow().GameState() < kGameStateFrontEnd) UpdateWorldViews();
  style |= kStyleOpened;
  // IsOpen is asked again because a call made above may have closed the window.
  if (!IsAnchored() && IsOpen()) SendToOwner(eGuiMsgSettled, userWord, 0);
  return 1;
}

int CGuiWindow::Close(int32_t code) {
  if (imeContext) imeContext->Deactivate();
  if (!IsOpen()) return 0;
  // An anchored window that is showing needs two calls. The first starts the slide while the
  // anchored bit is still set, since Show tests it, then keeps the code and clears the bit. The
  // next call skips this branch and really closes.
  if (IsAnchored() && !(windowFlags & kWindowHidden)) {
    // Slides out first; the end of the slide closes the window with the kept code.
    Show(0);
    userWord = code;
    windowFlags &= ~kWindowAnchored;
    return 0;
  }
  // Cleared before any callback, so a nested Close returns 0 at the IsOpen test.
  windowFlags &= ~kWindowOpen;
  SetFocusChild(nullptr, 0);
  // The manager's list may hold the last reference; this one keeps the window alive through the
  // closed message and the world view update.
  CRefPtr<CGuiWindow> hold = HoldRef(this);
  RemoveWindow(this);
  if (ownerHandler) SendToOwner(eGuiMsgClosed, 0, code);
  if (HidesWorld()) GetGuiGameFlow().HideWorldViews(0);
  return 1;
}

int CGuiWindow::Show(int show) {
  const bool wasShown = (style & kStyleVisible) != 0;
  if ((show != 0) == wasShown) return wasShown;
  if (show)
    style |= kStyleVisible;
  else
    style &= ~kStyleVisible;
  // Once a slide has started, the hidden bit is left alone here. Without one it changes at once,
  // except that hiding during a running slide does not set it.
  if (!IsAnchored() || !StartSlide(show)) {
    if (show)
      windowFlags &= ~kWindowHidden;
    else if (!IsSliding())
      windowFlags |= kWindowHidden;
  }
  if (HidesWorld()) UpdateWorldViews();
  UpdateAppearance();
  return wasShown;
}

int CGuiWindow::AddChild(CGuiElement* child) {
  if (!child) return 0;
  for (int i = 0; i < children.GetSize(); ++i)
    if (children[i] == child) return 0;
  // Shifts the child to match the window's present slide position; RemoveChild shifts it back.
  OffsetChildAlongAxis(child, ChildSlideOffset());
  child->AddRef();
  children.Add(child);
  return 1;
}

int CGuiWindow::RemoveChild(CGuiElement* child) {
  int index = -1;
  for (int i = 0; i < children.GetSize() && index < 0; ++i)
    if (children[i] == child) index = i;
  if (index < 0) return 0;
  OffsetChildAlongAxis(child, -ChildSlideOffset());
  // The focus is dropped while the array still holds its reference to the child.
  if (focusChild == child) ReplaceFocusChild(nullptr);
  children.RemoveAt(index);
  return 1;
}

int CGuiWindow::CopyChildren(CGuiWindow* other) {
  if (!other || other == this) return 1;
  for (int i = 0; i < other->children.GetSize(); ++i) {
    CGuiElement* child = other->children[i];
    if (!child) continue;
    // The children move rather than being duplicated: this reference is taken before the other
    // window's array is emptied.
    child->AddRef();
    children.Add(child);
    if (auto* control = dynamic_cast<CGuiControl*>(child)) control->parent = this;
  }
  other->children.SetSize(0);
  return 1;
}

CGuiElement* CGuiWindow::FindGroupStart(CGuiElement* child, int* index) {
  int at = -1;
  for (int i = 0; i < children.GetSize() && at < 0; ++i)
    if (children[i] == child) at = i;
  // Walks back to the nearest group start: with starts at 0 and 3, child 4 gives index 3. An
  // unknown child skips the loop and gets the first child with index 0.
  for (int i = at; i >= 0; --i) {
    auto* control = dynamic_cast<CGuiControl*>(children[i]);
    if (control && (control->state & kControlGroupStart)) {
      *index = i;
      return control;
    }
  }
  *index = 0;
  return children.GetSize() > 0 ? children[0] : nullptr;
}

CGuiControl* CGuiWindow::FindChildById(int32_t childId) {
  for (int i = 0; i < children.GetSize(); ++i) {
    auto* control = dynamic_cast<CGuiControl*>(children[i]);
    if (!control) continue;
    if (CGuiControl* found = control->MatchId(childId)) return found;
  }
  return nullptr;
}

int CGuiWindow::GetChildText(int32_t childId, CNarrowStr* out) {
  CGuiControl* child = FindChildById(childId);
  if (!child) {
    *out = "";
    return 0;
  }
  const CWideStr& text = child->GetText();
  // Leaves room for the terminator, so a text of 300 characters is cut to 259. The return value
  // counts wide characters, not converted bytes.
  int taken = std::min(text.GetLength(), kChildTextBytes - 1);
  CWideStr cut(text.c_str(), taken);
  char narrow[kChildTextBytes];
  WideToAnsi(narrow, cut.c_str(), kChildTextBytes);
  *out = narrow;
  return taken;
}

void CGuiWindow::SetChildTextA(int32_t childId, const char* text) {
  CGuiControl* child = FindChildById(childId);
  if (!child) return;
  // The size includes the terminator; text must not be null.
  int size = static_cast<int>(strlen(text)) + 1;
  char16_t* wide = GetTempWideBuffer(size);
  AnsiToWide(wide, text, size);
  child->SetText(wide);
}

void CGuiWindow::SetChildTextFromString(int32_t childId, const CNarrowStr& text) {
  SetChildTextA(childId, text.c_str());
}

void CGuiWindow::SetChildTextW(int32_t childId, const char16_t* text) {
  if (CGuiControl* child = FindChildById(childId)) child->SetText(text);
}

void CGuiWindow::SetChildTextFromStringW(int32_t childId, const CWideStr& text) {
  SetChildTextW(childId, text.c_str());
}

int CGuiWindow::ProcessMnemonic(int character) {
  // Asks from the last child back and stops at the first control that takes the character.
  for (int i = children.GetSize() - 1; i >= 0; --i) {
    auto* control = dynamic_cast<CGuiControl*>(children[i]);
    if (control && control->OnMnemonic(character)) return 1;
  }
  return 0;
}
