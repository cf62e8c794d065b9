// The tab control, its tab elements and its tool-window pages: inserting, removing and
// selecting tabs, clicks asked of the owner, and the input passed to the selected page.
#include "gui/controls/tab_control.h"

#include "gui/controls/range_control.h"
#include "gui/gui_services.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_measure.h"
#include "gui/window_styles.h"

// Keeps two parallel arrays, one of tabs and one of pages, in which the same index names a tab and
// its page, with one selected index or -1 for none. Inserting, removing and selecting all end in
// ApplySelection when the shown page has to change. Input that is not a click on a tab goes to the
// selected page through ToPage. In the other direction, a tool-window page reports focus and owner
// messages through its host pointer, which must be cleared whenever the page leaves the control or
// the control dies.
int CGuiTabElement::GetVisualState() {
  return tabControl && tabControl->selected >= 0 && tabControl->tabs[tabControl->selected] == this ? 1 : 0;
}

const CWideStr* CGuiTabElement::GetTextPtr() { return &caption; }

int CGuiTabElement::TestMnemonic(int character) {
  // The -1 test comes first so that a tab without a mnemonic cannot match a character of -1.
  if (mnemonic == -1 || mnemonic != character || !tabControl) return 0;
  // Going through OnLeftDown rather than SelectTab keeps the question to the owner and the sound.
  // A tab from 40 to 100 is clicked at x = 70.
  return tabControl->OnLeftDown((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 0);
}

CGuiElement* CGuiToolWindow::GetParent() { return host; }

int32_t CGuiToolWindow::SendToOwner(uint32_t message, int32_t wParam, int32_t lParam) {
  // The message climbs from the host to the top element. A page without a host, or one whose top
  // element is not a window, answers 0.
  auto* top = host ? dynamic_cast<CGuiWindow*>(host->GetTopElement()) : nullptr;
  return top ? top->SendToOwner(message, wParam, lParam) : 0;
}

void CGuiToolWindow::SetFocusChild(CGuiElement* child, int capture) {
  // The focus callbacks below may drop the last outside reference to this page, so it holds itself
  // until the end.
  CRefPtr<CGuiToolWindow> hold = HoldRef(this);
  auto setCapture = [this](int on) {
    windowFlags = on ? windowFlags | kWindowChildCapture : windowFlags & ~kWindowChildCapture;
  };
  // The same child again changes only the capture, and it gets no second OnFocus call.
  if (child && child == focusChild) {
    setCapture(capture);
    if (host) host->SetFocusChild(this, capture);
    return;
  }
  if (CRefPtr<CGuiElement> old = HoldRef(focusChild)) old->OnFocus(0);
  if (!child) {
    windowFlags &= ~kWindowHoldsFocus;
    if (host) host->SetFocusChild(nullptr, 0);
    // The member is cleared before the reference is given up, so code run by the release cannot
    // find the old child through it.
    CGuiElement* old = focusChild;
    focusChild = nullptr;
    ReleaseCountedRef(old);
    return;
  }
  setCapture(capture);
  // The new child is counted before it is stored, and the old one is released only after the
  // member points to its successor.
  child->AddRef();
  CGuiElement* old = focusChild;
  focusChild = child;
  ReleaseCountedRef(old);
  // The host chain is told first, so the focus path up to the parent is already set when the child
  // hears that it gained focus.
  if (host) host->SetFocusChild(this, capture);
  child->OnFocus(1);
}

// A page can outlive the control when someone else holds a reference, so its uncounted host
// pointer must not be left behind.
CGuiTabControl::~CGuiTabControl() {
  for (int i = 0; i < pages.GetSize(); ++i)
    if (auto* tool = dynamic_cast<CGuiToolWindow*>(pages[i])) tool->host = nullptr;
}

CGuiSkin* CGuiTabControl::TabSkin() { return GetChunkSkin(FindSkinPart(skin, 0), eChunkSubSkins, 0, -1); }

int CGuiTabControl::TopBorderHeight() { return PieceHeight(GetSkinPiece(FindSkinPart(skin, 0), ePieceTop)); }

void CGuiTabControl::Init(uint32_t tabStyle, const CGuiRect& r, CGuiWindow* window, int32_t controlId,
                          CGuiSkin* controlSkin) {
  // The skin is set before Create because TabSkin and TopBorderHeight read it.
  skin = controlSkin ? controlSkin : GetInterfaceSkin(kTabControlSkin);
  CGuiRect placed = PlaceControlRect(r, window, (tabStyle & kWsPopup) ? kPlacePixels : 0);
  const CGuiSkin* tabSkin = TabSkin();
  // Leaves room for the tabs above the control's rectangle, overlapping its top border. With a
  // placed top of 100, tabs 20 high and a border of 3, the top becomes 117; InsertTab then puts a
  // tab's bottom at 120 and its top at 100.
  placed.top += (tabSkin ? tabSkin->height : 0) - TopBorderHeight();
  // The rectangle was already converted by PlaceControlRect, so Create is told to take it as
  // pixels.
  Create(ControlStateOfStyle(tabStyle), placed, skin, window, controlId, kPlacePixels);
}

int CGuiTabControl::InsertTab(int index, CGuiWindow* page, const char16_t* caption, CGuiSkin* tabSkin) {
  const int count = tabs.GetSize();
  if (index < 0 || index > count || !page) return 0;
  if (!tabSkin) tabSkin = TabSkin();
  if (!tabSkin) return 0;
  const CWideStr text = caption ? CWideStr(caption) : page->title;
  const CGuiSkinPart* tabPart = FindSkinPart(tabSkin, 0);
  const int borders = PieceWidth(GetSkinPiece(tabPart, ePieceLeft)) + PieceWidth(GetSkinPiece(tabPart, ePieceRight));
  int width = tabSkin->width;
  // Only an explicit caption is measured: borders of 8 and text 40 wide give 48. A page title used
  // in its place keeps the skin's width, and so does an empty caption if the skin is wider than
  // its borders.
  if (caption && !(text.IsEmpty() && tabSkin->width > borders))
    width = borders + MeasureGuiTextW(text.c_str(), 0, GetPartFont(tabPart), 0, nullptr).width;
  CGuiRect inner;
  GetFrameInnerRect(&inner);
  CGuiRect place;
  place.bottom = rect.top + TopBorderHeight();
  place.top = place.bottom - tabSkin->height;
  // The new tab takes the place of the one it pushes aside, or follows the last one, or starts at
  // the inner left edge when it is the first.
  place.left = index < count ? tabs[index]->rect.left : count > 0 ? tabs[count - 1]->rect.right : inner.left;
  place.right = place.left + width;
  auto* tab = new CGuiTabElement;
  tab->tabControl = this;
  tab->caption = text;
  tab->mnemonic = FindMnemonic(text.c_str());
  // Nothing has been inserted yet, so on failure releasing the tab is all the undoing needed.
  if (!tab->Create(place, tabSkin)) {
    tab->Release();
    return 0;
  }
  tabs.InsertAt(index, tab);
  // The tab's first reference passes to its array, while the page needs an added one because the
  // caller keeps its own.
  page->AddRef();
  pages.InsertAt(index, page);
  if (auto* tool = dynamic_cast<CGuiToolWindow*>(page)) tool->host = this;
  // Moves the page's top left corner to the inner corner of the frame; its size is left as it was.
  page->OffsetBy(inner.left - page->rect.left, inner.top - page->rect.top);
  for (int i = index + 1; i < tabs.GetSize(); ++i) tabs[i]->OffsetBy(width, 0);
  // The old selection has moved up by one and must be renumbered before ApplySelection hides its
  // page. With tab 0 selected and an insert at 0, it would otherwise equal the new index and its
  // page would stay shown.
  if (selected >= index) ++selected;
  ApplySelection(index);
  return 1;
}

int CGuiTabControl::RemoveTab(int index) {
  if (index < 0 || index >= tabs.GetSize()) return 0;
  CRefPtr<CGuiTabControl> hold = HoldRef(this);
  // Measured before the removal, while both tabs are still in the array. The last tab has nothing
  // to its right, so the shift is 0.
  const int shift = index + 1 < tabs.GetSize() ? tabs[index + 1]->rect.left - tabs[index]->rect.left : 0;
  const bool wasSelected = index == selected;
  // Cleared while the array still holds the page, since RemoveAt may release the last reference.
  if (auto* tool = dynamic_cast<CGuiToolWindow*>(pages[index])) tool->host = nullptr;
  pages.RemoveAt(index);
  tabs.RemoveAt(index);
  for (int i = index; i < tabs.GetSize(); ++i) tabs[i]->OffsetBy(-shift, 0);
  if (!wasSelected) {
    // Keeps the index on the same tab: with 3 selected, removing 1 makes it 2.
    if (selected > index) --selected;
    return 1;
  }
  // The old index now names a different tab or none, so it is forgotten before choosing the left
  // neighbour, the new first tab, or -1 when no tabs remain.
  selected = -1;
  ApplySelection(tabs.GetSize() == 0 ? -1 : index > 0 ? index - 1 : 0);
  return 1;
}

// Takes an index that is valid or -1; the callers check it. The selection is stored before the
// tabs update because GetVisualState compares against it.
void CGuiTabControl::ApplySelection(int index) {
  const int old = selected;
  selected = index;
  if (old >= 0 && old < tabs.GetSize() && old != index) {
    tabs[old]->UpdateAppearance();
    pages[old]->Show(0);
  }
  if (index >= 0) {
    tabs[index]->UpdateAppearance();
    pages[index]->Show(1);
  }
}

int CGuiTabControl::SelectTab(int index) {
  const int old = selected;
  if (index < 0 || index >= tabs.GetSize()) return old;
  ApplySelection(index);
  return old;
}

// Tabs and pages alternate: 0 is tab 0, 1 is page 0, and 5 is page 2.
CGuiElement* CGuiTabControl::GetChild(int index) {
  if (index < 0 || index / 2 >= tabs.GetSize()) return nullptr;
  return index % 2 == 0 ? static_cast<CGuiElement*>(tabs[index / 2]) : pages[index / 2];
}

CGuiElement* CGuiTabControl::ElementAt(int x, int y) {
  if (IsHidden()) return nullptr;
  // Inside the control's rectangle the page's answer is final, even when it is null. Over a tab
  // outside it the control names itself, so that the click arrives at OnLeftDown.
  if (selected >= 0 && CGuiElement::HitTest(x, y)) return pages[selected]->ElementAt(x, y);
  for (int i = 0; i < tabs.GetSize(); ++i)
    if (tabs[i]->HitTest(x, y)) return this;
  return nullptr;
}

template <class Call>
int CGuiTabControl::ToPage(int none, Call call) {
  // The page is held during the call because its handler may remove its own tab. Without a
  // selected page the caller's own "none" value is returned.
  CRefPtr<CGuiWindow> page = HoldRef(SelectedPage());
  return page ? call(page.GetHeldObject()) : none;
}

int CGuiTabControl::OnMouseMove(int x, int y, uint32_t k) {
  // Mouse moves answer with a cursor number, so the empty answer is -1 here and 0 in the other
  // handlers.
  return ToPage(-1, [&](CGuiWindow* p) { return p->OnMouseMove(x, y, k); });
}
int CGuiTabControl::OnMouseWheel(int x, int y, int32_t a, int32_t b) {
  return ToPage(0, [&](CGuiWindow* p) { return p->OnMouseWheel(x, y, a, b); });
}
int CGuiTabControl::OnLeftUp(int x, int y, uint32_t k) {
  return ToPage(0, [&](CGuiWindow* p) { return p->OnLeftUp(x, y, k); });
}
int CGuiTabControl::OnRightDown(int x, int y, uint32_t k) {
  return ToPage(0, [&](CGuiWindow* p) { return p->OnRightDown(x, y, k); });
}
int CGuiTabControl::OnRightUp(int x, int y, uint32_t k) {
  return ToPage(0, [&](CGuiWindow* p) { return p->OnRightUp(x, y, k); });
}
int CGuiTabControl::OnMiddleDown(int x, int y, uint32_t k) {
  return ToPage(0, [&](CGuiWindow* p) { return p->OnMiddleDown(x, y, k); });
}
int CGuiTabControl::OnMiddleUp(int x, int y, uint32_t k) {
  return ToPage(0, [&](CGuiWindow* p) { return p->OnMiddleUp(x, y, k); });
}
int CGuiTabControl::OnLeftClick(int x, int y, uint32_t k) {
  return ToPage(0, [&](CGuiWindow* p) { return p->OnLeftClick(x, y, k); });
}
int CGuiTabControl::OnLeftDoubleClick(int x, int y, uint32_t k) {
  return ToPage(0, [&](CGuiWindow* p) { return p->OnLeftDoubleClick(x, y, k); });
}
int CGuiTabControl::OnRightClick(int x, int y, uint32_t k) {
  return ToPage(0, [&](CGuiWindow* p) { return p->OnRightClick(x, y, k); });
}
int CGuiTabControl::OnRightDoubleClick(int x, int y, uint32_t k) {
  return ToPage(0, [&](CGuiWindow* p) { return p->OnRightDoubleClick(x, y, k); });
}
int CGuiTabControl::OnMiddleClick(int x, int y, uint32_t k) {
  return ToPage(0, [&](CGuiWindow* p) { return p->OnMiddleClick(x, y, k); });
}
int CGuiTabControl::OnMiddleDoubleClick(int x, int y, uint32_t k) {
  return ToPage(0, [&](CGuiWindow* p) { return p->OnMiddleDoubleClick(x, y, k); });
}
int CGuiTabControl::OnKeyDown(uint32_t key, uint32_t f) {
  return ToPage(0, [&](CGuiWindow* p) { return p->OnKeyDown(key, f); });
}
int CGuiTabControl::OnKeyUp(uint32_t key, uint32_t f) {
  return ToPage(0, [&](CGuiWindow* p) { return p->OnKeyUp(key, f); });
}

int CGuiTabControl::OnLeftDown(int x, int y, uint32_t keys) {
  // The owner's answer to the notification may involve releasing this control, so it is held until
  // the selection is done.
  CRefPtr<CGuiTabControl> hold = HoldRef(this);
  // Goes from the last tab to the first, so where two tabs overlap the later one is asked first.
  for (int i = tabs.GetSize() - 1; i >= 0; --i) {
    if (!tabs[i]->HitTest(x, y)) continue;
    if (!NotifyOwner(kGuiMsgTabChanging, id, i)) continue;
    // A click on the tab already selected still asks the owner and counts as handled, but plays no
    // sound.
    if (i != selected)
      if (CSoundSample* sound = GetPartSound(FindSkinPart(tabs[i]->skin, 1))) GetGuiServices().PlayInterfaceSound(sound);
    SelectTab(i);
    return 1;
  }
  return ToPage(0, [&](CGuiWindow* p) { return p->OnLeftDown(x, y, keys); });
}

void CGuiTabControl::SetFocusChild(CGuiElement* child, int capture) {
  // The parent is given this control and not the page, so each level of the focus chain knows only
  // its direct part.
  if (parent) parent->SetFocusChild(child ? this : nullptr, capture);
}

CGuiControl* CGuiTabControl::MatchId(int32_t wanted) {
  if (wanted == id) return this;
  // Hidden pages are searched too, in tab order, and the first match wins.
  for (int i = 0; i < pages.GetSize(); ++i)
    if (CGuiControl* found = pages[i]->FindChildById(wanted)) return found;
  return nullptr;
}

int CGuiTabControl::OnMnemonic(int character) {
  CRefPtr<CGuiTabControl> hold = HoldRef(this);
  // The visible page gets the character first, so its controls win over a tab with the same
  // mnemonic.
  if (selected >= 0 && !IsHidden() && pages[selected]->ProcessMnemonic(character)) return 1;
  for (int i = 0; i < tabs.GetSize(); ++i)
    if (tabs[i]->TestMnemonic(character)) return 1;
  return 0;
}
