// Menu items and menus: loading from a menu resource, the bar and popup layouts on the window
// stack, mouse tracking and the notifications to the root's owner handler.
#include "gui/gui_menu.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/str_convert.h"
#include "core/translation_hook.h"
#include "graphics/renderer_ops.h"
#include "gui/gui_skin.h"
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_measure.h"
#include "gui/window_manager.h"
#include "platform/menu_resource.h"

namespace {

// Builds a tree of items from a menu resource, lays out the whole tree when the root opens, and
// then steers it by mouse. Items of nested popups are created hidden; tracking only sets or clears
// their hidden bit. The root's active field is the shared state: null means no tracking, the root
// itself means tracking with nothing lit, otherwise it is the item last entered. A mouse event may
// reach another item than the one under the point, so the handlers search from the root and pass
// it on.
constexpr int kMenuSkin = 1;
constexpr int kSlotHeightUnits = 16;
constexpr int kSlotWidthUnits = 100;
constexpr int kSlotStepUnits = 200;
constexpr uint32_t kMeasureFlags = 5;  // top, left
constexpr uint32_t kFlagIgnored = 0x400;
constexpr int kCaptionBytes = pal::kMenuTextSize;

int Units(int units, float scale) { return static_cast<int>(std::lround(static_cast<float>(units) * scale)); }

// The right and bottom edges are outside, so of two items at y 0 to 16 and 16 to 32 only the
// second holds y = 16.
bool Contains(const CGuiRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The item flags of the menu flags.
uint32_t ItemFlagsOf(uint32_t f) {
  uint32_t out = 0;
  if (f & kMenuFlagDisabled) out |= kMenuItemDisabled;
  if (f & kMenuFlagCheckable) out |= kMenuItemCheckable;
  // A checked item is made checkable too, so OnLeftUp can toggle it: menu flag 0x8 gives 0xC.
  if (f & kMenuFlagChecked) out |= kMenuItemCheckable | kMenuItemChecked;
  if (f & kMenuFlagPopup) out |= kMenuItemOpensPopup;
  if (f & kMenuFlagSeparator) out |= kMenuItemSeparator;
  return out;
}

}  // namespace

int32_t DefaultMenuHandler(CGuiMenu*, uint32_t, int32_t, int32_t) { return 1; }

CGuiMenuItem::~CGuiMenuItem() = default;

int CGuiMenuItem::SetClosed() {
  layouts.SetSize(0);
  itemFlags &= ~kMenuItemOpen;
  return 0;
}

void CGuiMenuItem::Draw(int) { CGuiElement::Draw(0); }
int CGuiMenuItem::GetVisualState() {
  return (itemFlags & kMenuItemHidden) ? -1 : static_cast<int>(itemFlags & kMenuItemStateMask);
}
const CWideStr* CGuiMenuItem::GetTextPtr() { return &text; }

CGuiMenu* CGuiMenuItem::Root() {
  CGuiMenuItem* item = this;
  while (item->parentMenu) item = item->parentMenu;
  return item->AsMenu();
}

void CGuiMenuItem::Init(CGuiMenu* parent, uint32_t menuFlags, int32_t id, const char16_t* caption) {
  parentMenu = parent;
  commandId = id;
  char key[kCaptionBytes] = {};
  if (caption) WideToAnsi(key, caption, kCaptionBytes);
  text = CWideStr();
  if (key[0]) TranslateThroughHook(text, key);
  // This replaces the whole flag word, so bits that must survive, such as the 0x8 of InsertItem,
  // are set after Init.
  itemFlags = ItemFlagsOf(menuFlags);
}

void CGuiMenuItem::Destroy() {
  if (itemFlags & kMenuItemOpen) RemoveWindow(this);
  Release();  // the caller's reference
}

int CGuiMenuItem::OpenAt(CGuiRect* r, uint32_t layoutFlags, CGuiSkin* itemSkin) {
  if (itemFlags & kMenuItemOpen) RemoveWindow(this);
  // Layout bits 0x1, 0x2 and 0x4 give direction and columns, while in itemFlags the same values
  // mean disabled, highlighted and checkable, so they are not copied.
  uint32_t taken = layoutFlags & (kMenuItemGroupFirst | kMenuItemGroupLast | kMenuItemHidden);
  // On an item with a popup 0x8 says cascade. A bar passes 0x30 without it, so its popups drop
  // down; PopupLayout passes it on, so nested ones open beside their item.
  if (itemFlags & kMenuItemOpensPopup) taken |= layoutFlags & kMenuItemChecked;
  itemFlags = (itemFlags & ~(kMenuItemHidden | kMenuItemChecked | kMenuItemGroupFirst | kMenuItemGroupLast)) | taken;
  if (!itemSkin) itemSkin = GetInterfaceSkin(kMenuSkin);
  CGuiRect fitted = *r;
  if (!FitRectToSkin(&fitted, itemSkin, itemFlags & 0xF)) return 0;  // a fixed size that differs
  if (!Create(fitted, itemSkin)) return 0;
  PushWindow(this);
  itemFlags |= kMenuItemOpen;
  UpdateAppearance();
  return 1;
}

// Lights the item and its parents below the root, up to the first one already lit. It must run
// before SetActive, since it darkens the chain of the old active item. Moving from item A to item
// B of one popup lights B, stops at the lit popup and then darkens A alone.
void CGuiMenuItem::Highlight(CGuiMenuItem* stop) {
  CGuiMenu* root = Root();
  CGuiMenuItem* p = this;
  while (p && p != stop && p != root && !(p->itemFlags & kMenuItemHighlighted)) {
    p->itemFlags |= kMenuItemHighlighted;
    p->UpdateAppearance();
    p = p->parentMenu;
  }
  // Where the new chain meets the old one, the rest of the old one goes dark.
  if (root && root->active && root->active != this) root->active->Unhighlight(p);
}

void CGuiMenuItem::Unhighlight(CGuiMenuItem* stop) {
  for (CGuiMenuItem* p = this; p && p != stop; p = p->parentMenu) {
    if (!(p->itemFlags & kMenuItemHighlighted)) continue;
    p->itemFlags &= ~kMenuItemHighlighted;
    p->UpdateAppearance();
  }
}

int CGuiMenuItem::OnLeftDown(int x, int y, uint32_t keys) {
  CGuiMenu* root = Root();
  if (!root) return 0;
  CRefPtr<CGuiMenuItem> hold = HoldRef<CGuiMenuItem>(this);
  if (!root->active) {
    // Tracking starts: all mouse input comes here; the focus makes the root the active item.
    SetFocusWindow(this, 1);
    return 1;
  }
  CGuiMenuItem* hit = root->ItemAt(x, y);
  if (!hit) {
    root->EndTracking();
    root->Notify(eMenuMsgFocusLost, 0, 0);
    SetFocusWindow(nullptr, 0);
    return 1;
  }
  root->SetActive(hit);
  // The root has an active item by now, and the forwarded call finds the same hit at the same
  // point, so it goes only one level deep.
  if (hit != this) hit->OnLeftDown(x, y, keys);
  if (CGuiMenu* menu = hit->AsMenu(); menu && root->active == menu) menu->ShowItems();
  return 1;
}

int CGuiMenuItem::OnMouseMove(int x, int y, uint32_t keys) {
  CGuiMenu* root = Root();
  if (!root || !root->active) return -1;
  CGuiMenuItem* hit = root->ItemAt(x, y);
  if (!hit) {
    if (root->active != root) root->active->Unhighlight(nullptr);
    root->SetActive(root);
  } else if (hit != this) {
    return hit->OnMouseMove(x, y, keys);
  } else if (root->active != this) {
    // Highlight needs the old active item, so SetActive has to follow it.
    Highlight(nullptr);
    root->SetActive(this);
    if (CGuiMenu* menu = AsMenu(); menu && (itemFlags & kMenuItemOpensPopup)) menu->ShowItems();
  }
  return -1;
}

int CGuiMenuItem::OnLeftUp(int x, int y, uint32_t keys) {
  CGuiMenu* root = Root();
  if (!root || !root->active) return 0;
  CGuiMenuItem* hit = root->ItemAt(x, y);
  if (!hit) return 0;
  if (hit != this) return hit->OnLeftUp(x, y, keys);
  if (itemFlags & kMenuItemOpensPopup) return 0;  // the popup stays open
  // EndTracking lets go of the active item, and the owner may destroy the menu while handling the
  // command, so both are held until the return.
  CRefPtr<CGuiMenuItem> hold = HoldRef<CGuiMenuItem>(this);
  CRefPtr<CGuiMenu> holdRoot = HoldRef(root);
  root->EndTracking();
  SetFocusWindow(nullptr, 0);  // the focus holder tells the owner 0x10
  // The toggle comes before the notification, so the handler already sees the new state: 0xC
  // becomes 0x4.
  if (itemFlags & kMenuItemCheckable) {
    itemFlags ^= kMenuItemChecked;
    UpdateAppearance();
  }
  root->Notify(eMenuMsgCommand, commandId, 0);
  return 1;
}

int CGuiMenuItem::OnFocus(int gained) {
  CGuiMenu* root = Root();
  if (!root) return 0;
  if (gained) {
    // The root now holds a reference to itself, until EndTracking or another SetActive drops it.
    root->SetActive(root);
    return 1;
  }
  root->EndTracking();
  root->Notify(eMenuMsgFocusLost, 0, 0);
  return 1;
}

CGuiMenu::CGuiMenu(const pal::MenuTree& menu) {
  Init(nullptr, 0, 0, nullptr);
  LoadFromHmenu(menu);
}

CGuiMenu::~CGuiMenu() {
  ReleaseCountedRef(active);
  DestroyItems();
}

void CGuiMenu::DestroyItems() {
  // Each item's destroy releases the reference the list held.
  for (int i = items.GetSize() - 1; i >= 0; --i) {
    CGuiMenuItem* item = items[i];
    // The slot is emptied so that RemoveAt has no reference to drop; Destroy consumes it.
    items[i] = nullptr;
    items.RemoveAt(i);
    item->Destroy();
  }
}

int CGuiMenu::LoadFromHmenu(const pal::MenuTree& menu) {
  DestroyItems();
  itemFlags &= ~kMenuItemOpen;
  for (int i = 0; i < pal::GetMenuItemCount(menu); ++i) {
    pal::MenuItemInfo info;
    if (!pal::GetMenuItemInfo(menu, i, &info)) continue;
    uint32_t f = kFlagIgnored;
    if (info.type & pal::kMenuTypeSeparator) f |= kMenuFlagSeparator;
    if (info.submenu) f |= kMenuFlagPopup;
    if (info.state & pal::kMenuStateChecked) f |= kMenuFlagChecked;
    if (info.state & (pal::kMenuStateGrayed | pal::kMenuStateDisabled)) f |= 0x3;
    // A bar break does not start a new column here; it marks the item checkable, and PopupLayout
    // chooses columns by the room.
    if (info.type & pal::kMenuTypeBarBreak) f |= kMenuFlagCheckable;
    char16_t caption[kCaptionBytes];
    AnsiToWide(caption, info.text.c_str(), kCaptionBytes);
    CGuiMenu* popup = nullptr;
    if (info.submenu) {
      popup = new CGuiMenu;
      popup->LoadFromHmenu(*info.submenu);
    }
    InsertItem(-1, f, popup, static_cast<int32_t>(info.id), caption);
  }
  return 1;
}

int CGuiMenu::InsertItem(int index, uint32_t menuFlags, CGuiMenu* popup, int32_t id, const char16_t* caption) {
  if (index < -1 || index > items.GetSize()) {
    // The menu has taken over the popup's reference, so a refused index must drop it.
    ReleaseCountedRef(popup);
    return 0;
  }
  CGuiMenuItem* item = popup;
  if ((menuFlags & kMenuFlagPopup) && popup) {
    popup->Init(this, menuFlags, -1, caption);
    popup->itemFlags |= kMenuItemChecked;
  } else {
    ReleaseCountedRef(popup);
    item = new CGuiMenuItem;
    item->Init(this, menuFlags & ~kMenuFlagPopup, id, caption);
  }
  items.InsertAt(index < 0 ? items.GetSize() : index, item);
  return 1;
}

void CGuiMenu::Clear() {
  CRefPtr<CGuiMenu> caller(this);  // released at the end
  SetActive(nullptr);              // the root may hold itself while tracking
  DestroyItems();
  if (itemFlags & kMenuItemOpen) RemoveWindow(this);
}

void CGuiMenu::Destroy() { Clear(); }

int CGuiMenu::Open(CGuiRect* r, GuiMenuHandler handler, uint32_t flags, int32_t lParam) {
  if (parentMenu) return 0;
  ownerHandler = handler ? handler : &DefaultMenuHandler;
  SetActive(nullptr);
  if (flags & kMenuOpenAsPopup) itemFlags |= kMenuItemOpensPopup;
  if (!OpenAt(r, flags & ~kMenuOpenAsPopup, GetInterfaceSkin(kMenuSkin))) return 0;
  Notify(eMenuMsgOpened, 0, lParam);
  return 1;
}

int CGuiMenu::OpenAt(CGuiRect* r, uint32_t layoutFlags, CGuiSkin* itemSkin) {
  if (!parentMenu && !(itemFlags & kMenuItemOpensPopup)) return BarLayout(r, layoutFlags, itemSkin);
  return PopupLayout(r, layoutFlags, itemSkin);
}

// Opens the items in slots 100 wide, 16 high and 200 apart, scaled to the screen, then moves the
// far edges of r to the last slot. At scale 1 from left 0, three items take 0 to 100, 200 to 300
// and 400 to 500, and r ends at 500. The bar itself is not pushed as a window.
int CGuiMenu::BarLayout(CGuiRect* r, uint32_t f, CGuiSkin* itemSkin) {
  skin = itemSkin;
  rect = *r;
  const int height = Units(kSlotHeightUnits, InterfaceScaleY), width = Units(kSlotWidthUnits, InterfaceScaleX);
  const int step = Units(kSlotStepUnits, InterfaceScaleX);
  const bool fromRight = f & kMenuLayoutFromRight, bottom = f & kMenuLayoutBottom;
  CGuiRect slot{fromRight ? r->right - width : r->left, bottom ? r->bottom - height : r->top, 0, 0};
  slot.right = slot.left + width;
  slot.bottom = slot.top + height;
  CGuiRect last = slot;
  bool first = true;
  for (int k = 0; k < items.GetSize(); ++k) {
    // From the right the list runs backwards, so the last item sits at the right end and the
    // reading order stays.
    CGuiMenuItem* item = items[fromRight ? items.GetSize() - 1 - k : k];
    if (item->itemFlags & kMenuItemSeparator) continue;
    if (!first) {
      const int d = fromRight ? -step : step;
      slot = {slot.left + d, slot.top, slot.right + d, slot.bottom};
    }
    first = false;
    CGuiRect at = slot;
    if (!item->OpenAt(&at, kMenuItemGroupFirst | kMenuItemGroupLast, itemSkin)) return 0;
    last = slot;
  }
  if (bottom)
    r->top = last.top;
  else
    r->bottom = last.bottom;
  if (fromRight)
    r->left = last.left;
  else
    r->right = last.right;
  return 1;
}

int CGuiMenu::PopupLayout(CGuiRect* r, uint32_t f, CGuiSkin* itemSkin) {
  // Opening the item itself comes first, because its rect is the anchor of the popup.
  if (parentMenu && !CGuiMenuItem::OpenAt(r, f, itemSkin)) return 0;
  const CGuiRect anchor = parentMenu ? rect : *r;
  // Nested items start hidden and wait for ShowItems; a root popup's items are visible at once.
  // The flags go on to deeper popups, which therefore start with a flipped direction.
  uint32_t pf = f | kMenuItemChecked | (parentMenu ? kMenuItemHidden : 0);
  CGuiSkin* menuSkin = GetInterfaceSkin(kMenuSkin);
  CGuiFont* font = GetPartFont(FindSkinPart(menuSkin, 0));
  std::vector<int> order;  // the items that take a place (no separators)
  int widest = 0;
  for (int i = 0; i < items.GetSize(); ++i) {
    if (items[i]->itemFlags & kMenuItemSeparator) continue;
    order.push_back(i);
    if (font) widest = std::max(widest, MeasureGuiTextW(items[i]->text.c_str(), kMeasureFlags, font, 0, nullptr).width);
  }
  const int count = static_cast<int>(order.size());
  const int itemHeight = Units(kSlotHeightUnits, InterfaceScaleY);
  // An item of a bar (its 0x8 cleared by the bar) drops its popup under itself at its width;
  // the root popup and popups in popups open beside their anchor.
  const bool underAnchor = parentMenu && !(itemFlags & kMenuItemChecked);
  const int columnWidth = underAnchor ? anchor.right - anchor.left : widest - (menuSkin ? menuSkin->width : 0);
  const int screenWidth = static_cast<int>(RendererOps.screenWidthF);
  const int screenHeight = static_cast<int>(RendererOps.screenHeightF);
  auto startY = [&](bool up) { return underAnchor ? (up ? anchor.top : anchor.bottom) : (up ? anchor.bottom : anchor.top); };
  auto roomY = [&](bool up) { return up ? startY(true) : screenHeight - startY(false); };
  const int needed = count * itemHeight;
  bool up = pf & kMenuLayoutBottom;
  // Turns round only when the items overflow and the other side has more room. On a screen 480
  // high, 5 items of 16 under an anchor at 440 to 456 need 80 but have 24 below, so they go up.
  if (needed > roomY(up) && roomY(!up) > roomY(up)) {
    up = !up;
    pf ^= kMenuLayoutBottom;
  }
  int perColumn = count;
  // When even the better side is short, the items spread over columns: 40 items of 16 need 640, so
  // with 464 of room 29 go in a column, and rounding up gives 2 columns.
  if (needed > roomY(up)) {
    if (roomY(up) < itemHeight) return 0;  // not one item fits: no columns that hold nothing
    pf |= kMenuLayoutColumns;
    perColumn = roomY(up) / itemHeight;
  }
  // An empty popup has perColumn 0; the test avoids dividing by it, and the loop below does not
  // run.
  const int columns = perColumn > 0 ? (count + perColumn - 1) / perColumn : 0;
  auto startX = [&](bool left) { return underAnchor ? (left ? anchor.right : anchor.left) : (left ? anchor.left : anchor.right); };
  auto roomX = [&](bool left) { return left ? startX(true) : screenWidth - startX(false); };
  bool left = pf & kMenuLayoutFromRight;
  // Sideways the other side gets one try; if that is too narrow as well, the layout fails.
  if (columns * columnWidth > roomX(left)) {
    left = !left;
    pf ^= kMenuLayoutFromRight;
    if (columns * columnWidth > roomX(left)) return 0;
  }
  // Items column by column; a column grown upward starts with its last item at the anchor.
  const uint32_t passed = pf & ~(kMenuItemGroupFirst | kMenuItemGroupLast);
  auto separatorAt = [&](int i) { return i >= 0 && i < items.GetSize() && (items[i]->itemFlags & kMenuItemSeparator); };
  for (int n = 0; n < count; ++n) {
    const int column = n / perColumn, slot = n % perColumn;
    const int inColumn = std::min(perColumn, count - column * perColumn);
    const int index = order[static_cast<size_t>(n)];
    // The group bits of this popup's own item were masked off above. A separator takes no place
    // but still splits its neighbours into two groups.
    uint32_t group = 0;
    if (slot == 0 || separatorAt(index - 1)) group |= kMenuItemGroupFirst;
    if (slot == inColumn - 1 || separatorAt(index + 1)) group |= kMenuItemGroupLast;
    // With 40 items and 29 to a column, n = 30 is column 1, slot 1, and inColumn is 11; growing
    // upward, its top lies (11 - 1) * 16 = 160 above the start.
    const int x = left ? startX(true) - (column + 1) * columnWidth : startX(false) + column * columnWidth;
    const int y = up ? startY(true) - (inColumn - slot) * itemHeight : startY(false) + slot * itemHeight;
    CGuiRect at{x, y, x + columnWidth, y + itemHeight};
    if (!items[index]->OpenAt(&at, passed | group, itemSkin)) return 0;
  }
  return 1;
}

CGuiMenuItem* CGuiMenu::ItemAt(int x, int y) {
  for (int i = 0; i < items.GetSize(); ++i) {
    CGuiMenuItem* item = items[i];
    const bool counts = (item->itemFlags & kMenuItemOpen) && !(item->itemFlags & (kMenuItemSeparator | kMenuItemHidden)) &&
                        item->layouts.GetSize() > 0;
    if (counts && Contains(item->rect, x, y)) return item;
    if (CGuiMenu* menu = item->AsMenu()) {
      if (CGuiMenuItem* found = menu->ItemAt(x, y)) return found;
    }
  }
  return nullptr;
}

// Goes down through all levels, while ShowItems shows a single one, so a deeper popup stays hidden
// until its own item is entered or clicked.
void CGuiMenu::HideItems() {
  for (int i = 0; i < items.GetSize(); ++i) {
    CGuiMenuItem* item = items[i];
    if (item->itemFlags & kMenuItemSeparator) continue;
    item->itemFlags |= kMenuItemHidden;
    item->UpdateAppearance();
    if (CGuiMenu* menu = item->AsMenu()) menu->HideItems();
  }
}

void CGuiMenu::HidePopups() {
  if (!parentMenu && (itemFlags & kMenuItemOpensPopup)) {
    HideItems();
    return;
  }
  for (int i = 0; i < items.GetSize(); ++i)
    if (CGuiMenu* menu = items[i]->AsMenu()) menu->HideItems();
}

void CGuiMenu::ShowItems() {
  for (int i = 0; i < items.GetSize(); ++i) {
    CGuiMenuItem* item = items[i];
    if (item->itemFlags & kMenuItemSeparator) continue;
    item->itemFlags &= ~kMenuItemHidden;
    item->UpdateAppearance();
  }
}

void CGuiMenu::SetActive(CGuiMenuItem* item) { ReplaceCountedRef(active, item); }

int32_t CGuiMenu::Notify(uint32_t message, int32_t wParam, int32_t lParam) {
  return ownerHandler ? ownerHandler(this, message, wParam, lParam) : 1;
}

// The unhighlighting starts from active, so active is dropped last; a second call finds it null
// and only hides the popups again.
void CGuiMenu::EndTracking() {
  HidePopups();
  if (active) active->Unhighlight(nullptr);
  SetActive(nullptr);
}
