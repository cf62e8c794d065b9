// The tab control: a row of tabs on its top edge and one page window per tab, the page of the
// selected tab shown and given the input that is not a click on a tab.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "gui/gui_control.h"
#include "gui/gui_window.h"

class CGuiTabControl;

constexpr int kTabControlSkin = 8;

// Asked of the owner before a click changes the selection (wParam the id, lParam the tab); 0
// refuses.
constexpr uint32_t kGuiMsgTabChanging = 0xFFFFFDD8;

// One tab: drawn in state 1 while selected, its caption as its text.
class CGuiTabElement : public CGuiElement {
 public:
  int GetVisualState() override;
  const CWideStr* GetTextPtr() override;
  // A click at the tab's centre when the character is its mnemonic; else 0.
  int TestMnemonic(int character);

  CGuiTabControl* tabControl = nullptr;  // not counted: the control holds the tab
  CWideStr caption;
  int32_t mnemonic = -1;
};

// A page of a tab control: drawn, hit and moved as the control's child, reporting to the
// window that holds the control.
class CGuiToolWindow : public CGuiWindow {
 public:
  CGuiElement* GetParent() override;
  void SetFocusChild(CGuiElement* child, int capture) override;
  int32_t SendToOwner(uint32_t message, int32_t wParam, int32_t lParam) override;

  CGuiTabControl* host = nullptr;  // not counted: the control holds its pages
};

class CGuiTabControl : public CGuiControl {
 public:
  ~CGuiTabControl() override;
  CGuiElement* GetChild(int index) override;
  CGuiElement* ElementAt(int x, int y) override;
  int OnMouseMove(int x, int y, uint32_t keys) override;
  int OnMouseWheel(int x, int y, int32_t a, int32_t b) override;
  int OnLeftDown(int x, int y, uint32_t keys) override;
  int OnLeftUp(int x, int y, uint32_t keys) override;
  int OnRightDown(int x, int y, uint32_t keys) override;
  int OnRightUp(int x, int y, uint32_t keys) override;
  int OnMiddleDown(int x, int y, uint32_t keys) override;
  int OnMiddleUp(int x, int y, uint32_t keys) override;
  int OnLeftClick(int x, int y, uint32_t keys) override;
  int OnLeftDoubleClick(int x, int y, uint32_t keys) override;
  int OnRightClick(int x, int y, uint32_t keys) override;
  int OnRightDoubleClick(int x, int y, uint32_t keys) override;
  int OnMiddleClick(int x, int y, uint32_t keys) override;
  int OnMiddleDoubleClick(int x, int y, uint32_t keys) override;
  int OnKeyDown(uint32_t key, uint32_t keyFlags) override;
  int OnKeyUp(uint32_t key, uint32_t keyFlags) override;
  void SetFocusChild(CGuiElement* child, int capture) override;
  CGuiControl* MatchId(int32_t wanted) override;
  int OnMnemonic(int character) override;

  // Win32 style (pixels with bit 0x80000000), template rectangle, window, id, skin or null
  // for skin 8.
  void Init(uint32_t tabStyle, const CGuiRect& r, CGuiWindow* window, int32_t controlId, CGuiSkin* controlSkin);
  // Inserts the page with its tab at the index (caption null: the page's title; skin null:
  // the control's tab skin) and selects it; 0 for an index outside 0..count.
  int InsertTab(int index, CGuiWindow* page, const char16_t* caption, CGuiSkin* tabSkin);
  // 0 for an index outside the tabs.
  int RemoveTab(int index);
  // Selects without notification or sound; the previous selection. An index outside the tabs
  // changes nothing.
  int SelectTab(int index);

  int TabCount() const { return tabs.GetSize(); }
  CGuiWindow* SelectedPage() { return selected >= 0 ? pages[selected] : nullptr; }

  CRefArray<CGuiWindow> pages;
  CRefArray<CGuiTabElement> tabs;
  int32_t selected = -1;

 private:
  CGuiSkin* TabSkin();
  int TopBorderHeight();
  void ApplySelection(int index);
  template <class Call>
  int ToPage(int none, Call call);
};
