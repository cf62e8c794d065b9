// Input inside a window: mouse calls to the capturing or hit child, or to the owner handler;
// keys to the focused child, the mnemonics or the owner; the focused child and the focus.
#include "gui/gui_control.h"
#include "gui/gui_window.h"
#include "gui/window_manager.h"
#include "gui/text/gui_text_layout.h"

namespace {

// Routes a window's input and keeps its focus child. Button, OnMouseMove and OnMouseWheel ask
// MouseTarget for the child that takes the event and turn to the owner handler when there is none;
// the key methods go by focusChild. SetFocusChild keeps focusChild, the child capture flag and the
// window manager's focus in step, and its call to SetFocusWindow may come back into this window's
// OnFocus. While the window slides, its mouse and key events pass the children by.
constexpr uint32_t kKeyBypassesChild = 0x1000000 | 0x2000000;
constexpr int kKeyCharacterShift = 8;
constexpr uint32_t kKeyCharacterMask = 0xFFFF;
constexpr uint32_t kButtonStateMask = 0xFF;

}  // namespace

CGuiElement* CGuiWindow::MouseTarget(int x, int y) {
  // Null sends the event to the owner. With the capture, the focus child gets it wherever the
  // point lies.
  if (IsSliding()) return nullptr;
  return (windowFlags & kWindowChildCapture) ? focusChild : ElementAt(x, y);
}

int CGuiWindow::Button(ButtonSlot slot, uint32_t message, eButtonCall call, int x, int y, uint32_t keys) {
  // The reference keeps the child alive until its handler returns, even if the handler drops it
  // from the window.
  if (CRefPtr<CGuiElement> child = HoldRef(MouseTarget(x, y))) return (child.GetHeldObject()->*slot)(x, y, keys);
  int32_t answer = SendToOwner(message, 0, PackGuiPoint(x, y));
  if (answer) return 1;
  // An event the owner leaves unanswered clears the child focus: on a press at once, on a release
  // when the low byte of keys is 0, on a click not at all.
  if (call == eButtonCall::eDown) {
    windowFlags |= kWindowHoldsFocus;
    SetFocusChild(nullptr, 0);
  } else if (call == eButtonCall::eUp && (keys & kButtonStateMask) == 0) {
    SetFocusChild(nullptr, 0);
  }
  return 0;
}

int CGuiWindow::OnMouseMove(int x, int y, uint32_t keys) {
  if (CRefPtr<CGuiElement> child = HoldRef(MouseTarget(x, y))) return child->OnMouseMove(x, y, keys);
  SendToOwner(eGuiMsgMouseMove, 0, PackGuiPoint(x, y));
  // DispatchMouseMove turns -1 into an unchanged cursor; the owner's answer is not used.
  return -1;
}

int CGuiWindow::OnMouseWheel(int x, int y, int32_t a, int32_t b) {
  if (CRefPtr<CGuiElement> child = HoldRef(MouseTarget(x, y))) return child->OnMouseWheel(x, y, a, b);
  SendToOwner(eGuiMsgWheel, a, PackGuiPoint(x, y));
  return 0;
}

int CGuiWindow::OnLeftDown(int x, int y, uint32_t k) {
  return Button(&CGuiElement::OnLeftDown, eGuiMsgLeftDown, eButtonCall::eDown, x, y, k);
}
int CGuiWindow::OnLeftUp(int x, int y, uint32_t k) {
  return Button(&CGuiElement::OnLeftUp, eGuiMsgLeftUp, eButtonCall::eUp, x, y, k);
}
int CGuiWindow::OnRightDown(int x, int y, uint32_t k) {
  return Button(&CGuiElement::OnRightDown, eGuiMsgRightDown, eButtonCall::eDown, x, y, k);
}
int CGuiWindow::OnRightUp(int x, int y, uint32_t k) {
  return Button(&CGuiElement::OnRightUp, eGuiMsgRightUp, eButtonCall::eUp, x, y, k);
}
int CGuiWindow::OnMiddleDown(int x, int y, uint32_t k) {
  return Button(&CGuiElement::OnMiddleDown, eGuiMsgMiddleDown, eButtonCall::eDown, x, y, k);
}
int CGuiWindow::OnMiddleUp(int x, int y, uint32_t k) {
  return Button(&CGuiElement::OnMiddleUp, eGuiMsgMiddleUp, eButtonCall::eUp, x, y, k);
}
int CGuiWindow::OnLeftClick(int x, int y, uint32_t k) {
  return Button(&CGuiElement::OnLeftClick, eGuiMsgLeftClick, eButtonCall::eClick, x, y, k);
}
int CGuiWindow::OnLeftDoubleClick(int x, int y, uint32_t k) {
  return Button(&CGuiElement::OnLeftDoubleClick, eGuiMsgLeftDoubleClick, eButtonCall::eClick, x, y, k);
}
int CGuiWindow::OnRightClick(int x, int y, uint32_t k) {
  return Button(&CGuiElement::OnRightClick, eGuiMsgRightClick, eButtonCall::eClick, x, y, k);
}
int CGuiWindow::OnRightDoubleClick(int x, int y, uint32_t k) {
  return Button(&CGuiElement::OnRightDoubleClick, eGuiMsgRightDoubleClick, eButtonCall::eClick, x, y, k);
}
int CGuiWindow::OnMiddleClick(int x, int y, uint32_t k) {
  return Button(&CGuiElement::OnMiddleClick, eGuiMsgMiddleClick, eButtonCall::eClick, x, y, k);
}
int CGuiWindow::OnMiddleDoubleClick(int x, int y, uint32_t k) {
  return Button(&CGuiElement::OnMiddleDoubleClick, eGuiMsgMiddleDoubleClick, eButtonCall::eClick, x, y, k);
}

int CGuiWindow::OnKeyDown(uint32_t key, uint32_t keyFlags) {
  if (!IsSliding() && !(key & kKeyBypassesChild) && focusChild) {
    CRefPtr<CGuiElement> child = HoldRef(focusChild);
    return child->OnKeyDown(key, keyFlags);
  }
  // The character sits in bits 8 to 23 of key: 0x4100 gives 0x41. A key with a bypass bit gets
  // here even when there is a focus child.
  if (!IsSliding() &&
      ProcessMnemonic(LowerGuiCharacter(static_cast<int>(key >> kKeyCharacterShift & kKeyCharacterMask))))
    return 1;
  if (SendToOwner(eGuiMsgKeyDown, 0, static_cast<int32_t>(key))) return 1;
  windowFlags |= kWindowHoldsFocus;
  SetFocusWindow(nullptr, 0);
  return 0;
}

int CGuiWindow::OnKeyUp(uint32_t key, uint32_t keyFlags) {
  if (!IsSliding() && focusChild) {
    CRefPtr<CGuiElement> child = HoldRef(focusChild);
    return child->OnKeyUp(key, keyFlags);
  }
  if (SendToOwner(eGuiMsgKeyUp, 0, static_cast<int32_t>(key))) return 1;
  // Matters for a sliding window that has a focus child; without one SetFocusChild changes
  // nothing.
  if ((keyFlags & kButtonStateMask) == 0) SetFocusChild(nullptr, 0);
  return 0;
}

void CGuiWindow::ReplaceFocusChild(CGuiElement* child) { ReplaceCountedRef(focusChild, child); }

void CGuiWindow::SetFocusChild(CGuiElement* child, int capture) {
  const bool modal = (windowFlags & kWindowModal) != 0;
  // The same child again gets no OnFocus from here; the capture is what may change.
  if (child && child == focusChild) {
    if (capture)
      windowFlags |= kWindowChildCapture;
    else
      windowFlags &= ~kWindowChildCapture;
    if (modal || capture) SetFocusWindow(this, 1);
    return;
  }
  CRefPtr<CGuiWindow> hold = HoldRef(this);
  if (focusChild) focusChild->OnFocus(0);
  if (!child) {
    // OnFocus above may have cleared the focus child through a nested call, so the pointer is
    // tested again before the flags change.
    if (!focusChild) return;
    // No child holds the capture any more.
    windowFlags &= ~kWindowChildCapture;
    ReplaceFocusChild(nullptr);
    // A modal window keeps the focus and its capture even without a child; another window gives
    // them up.
    if (modal) {
      windowFlags |= kWindowHoldsFocus;
      SetFocusWindow(this, 1);
    } else {
      windowFlags &= ~kWindowHoldsFocus;
      if (GetFocusWindow() == this) SetFocusWindow(nullptr, 0);  // another window's focus stays
    }
    return;
  }
  if (capture)
    windowFlags |= kWindowChildCapture;
  else
    windowFlags &= ~kWindowChildCapture;
  // The child must be in place before SetFocusWindow, which sends OnFocus (1) to a window new to
  // the focus, and that is forwarded to focusChild. A window that already had the focus gets no
  // such call, hence the direct one below.
  ReplaceFocusChild(child);
  SetFocusWindow(this, modal || capture);
  child->OnFocus(1);
}

int CGuiWindow::OnFocus(int gained) {
  if (focusChild) focusChild->OnFocus(gained);
  return 1;
}
