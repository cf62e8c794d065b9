// Menus drawn with the game's renderer: a bar (or a free-standing popup) of items whose popups
// drop down and cascade, built from a menu resource, laid out on the window stack and tracked by
// the mouse; chosen commands go to the root's owner handler.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/str.h"
#include "gui/gui_element.h"

namespace pal {
struct MenuTree;
}

class CGuiMenu;
class CGuiSkin;

// Item flags; the low 14 bits are the item's visual state.
constexpr uint32_t kMenuItemDisabled = 0x1;
constexpr uint32_t kMenuItemHighlighted = 0x2;
constexpr uint32_t kMenuItemCheckable = 0x4;
constexpr uint32_t kMenuItemChecked = 0x8;  // on an item with a popup: the popup cascades
constexpr uint32_t kMenuItemGroupFirst = 0x10;
constexpr uint32_t kMenuItemGroupLast = 0x20;
constexpr uint32_t kMenuItemStateMask = 0x3FFF;
constexpr uint32_t kMenuItemHidden = 0x4000;
constexpr uint32_t kMenuItemOpen = 0x8000;
constexpr uint32_t kMenuItemOpensPopup = 0x10000;  // on the root: the root is a popup, not a bar
constexpr uint32_t kMenuItemSeparator = 0x20000;

// Flags of InsertItem, as a menu resource gives them.
constexpr uint32_t kMenuFlagDisabled = 0x2;
constexpr uint32_t kMenuFlagChecked = 0x8;
constexpr uint32_t kMenuFlagPopup = 0x10;
constexpr uint32_t kMenuFlagCheckable = 0x20;
constexpr uint32_t kMenuFlagSeparator = 0x800;

// Layout flags (with the item flags 0x8, 0x10, 0x20 and hidden).
constexpr uint32_t kMenuLayoutFromRight = 0x1;  // bars from the right end; popup columns to the left
constexpr uint32_t kMenuLayoutBottom = 0x2;     // bars at the bottom; popups grow upward
constexpr uint32_t kMenuLayoutColumns = 0x4;    // the popup spreads over columns
constexpr uint32_t kMenuOpenAsPopup = 0x8;      // Open: the root is a popup

// Notifications to the root's owner handler.
enum : uint32_t { eMenuMsgOpened = 1, eMenuMsgFocusLost = 0x10, eMenuMsgCommand = 0x111 };

using GuiMenuHandler = int32_t (*)(CGuiMenu* menu, uint32_t message, int32_t wParam, int32_t lParam);

class CGuiMenuItem : public CGuiElement {
 public:
  ~CGuiMenuItem() override;
  int SetClosed() override;
  void Draw(int flags) override;
  int GetVisualState() override;
  const CWideStr* GetTextPtr() override;
  int OnMouseMove(int x, int y, uint32_t keys) override;
  int OnLeftDown(int x, int y, uint32_t keys) override;
  int OnLeftUp(int x, int y, uint32_t keys) override;
  int OnFocus(int gained) override;

  // Takes the item off the window stack when open and releases the caller's reference.
  virtual void Destroy();                                                     // 44
  // Opens the item in the rectangle (skin 1 by default); 0 when the skin's fixed size does not fit.
  virtual int OpenAt(CGuiRect* r, uint32_t layoutFlags, CGuiSkin* itemSkin);  // 45
  virtual void Highlight(CGuiMenuItem* stop);                                 // 46
  virtual void Unhighlight(CGuiMenuItem* stop);                               // 47

  // Parent, id and caption (a text key, through the code page and the translation hook), and
  // the item flags mapped from the menu flags.
  void Init(CGuiMenu* parent, uint32_t menuFlags, int32_t id, const char16_t* caption);
  // The menu without parent.
  CGuiMenu* Root();
  virtual CGuiMenu* AsMenu() { return nullptr; }

  uint32_t itemFlags = 0;
  CWideStr text;
  int32_t commandId = 0;
  CGuiMenu* parentMenu = nullptr;  // not counted: the parent holds its items
};

class CGuiMenu : public CGuiMenuItem {
 public:
  CGuiMenu() = default;
  // A root menu loaded from the tree.
  explicit CGuiMenu(const pal::MenuTree& menu);
  ~CGuiMenu() override;

  int LoadFromHmenu(const pal::MenuTree& menu);
  // -1 appends; an index past the count gives 0. With kMenuFlagPopup the popup (whose reference
  // the menu takes) becomes the item, else a new command item.
  int InsertItem(int index, uint32_t menuFlags, CGuiMenu* popup, int32_t id, const char16_t* caption);
  // Destroys every item and takes the menu off the stack; releases the caller's reference.
  void Clear();
  // Opens a root in the rectangle; 1 when laid out (the handler gets message 1 with lParam).
  int Open(CGuiRect* r, GuiMenuHandler handler, uint32_t flags, int32_t lParam);

  void Destroy() override;
  int OpenAt(CGuiRect* r, uint32_t layoutFlags, CGuiSkin* itemSkin) override;
  CGuiMenu* AsMenu() override { return this; }

  // The first open, shown item with a layout at the point, popups searched depth first.
  CGuiMenuItem* ItemAt(int x, int y);
  // Hides the items of every popup (the bar's own items stay).
  void HidePopups();
  // Shows this popup's own items.
  void ShowItems();
  void SetActive(CGuiMenuItem* item);
  int32_t Notify(uint32_t message, int32_t wParam, int32_t lParam);
  // Ends tracking: popups hidden, the active chain unhighlighted, no active item.
  void EndTracking();

  CRefArray<CGuiMenuItem> items;
  GuiMenuHandler ownerHandler = nullptr;
  CGuiMenuItem* active = nullptr;  // counted; the root itself while tracking with nothing lit

 private:
  void DestroyItems();
  void HideItems();
  int BarLayout(CGuiRect* r, uint32_t f, CGuiSkin* itemSkin);
  int PopupLayout(CGuiRect* r, uint32_t f, CGuiSkin* itemSkin);
};

// Answers 1.
int32_t DefaultMenuHandler(CGuiMenu* menu, uint32_t message, int32_t wParam, int32_t lParam);
