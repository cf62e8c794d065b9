// The base of controls whose content outgrows their rectangle: up to two scroll bars of its own
// inside it and the corner between them, made, resized and removed as the content's ranges
// change, with their position messages turned into scrolled calls.
#pragma once

#include <cstdint>

#include "gui/controls/range_control.h"

// Scroll area state bits set by the derived controls.
constexpr uint32_t kAreaAlwaysVertical = 0x10000;
constexpr uint32_t kAreaAlwaysHorizontal = 0x20000;
constexpr uint32_t kAreaNeverVertical = 0x40000;
constexpr uint32_t kAreaNeverHorizontal = 0x80000;

constexpr int kScrollCornerSkin = 12;

class CGuiScrollArea;

// A scroll bar of an area: its parent is the area, it is in no window's child list and its
// position messages go to the area.
class CGuiAreaScrollBar : public CGuiScrollBar {
 public:
  explicit CGuiAreaScrollBar(CGuiScrollArea* owningArea) : area(owningArea) {}
  CGuiElement* GetParent() override;
  void NotifyPosition(int32_t value, int final) override;

  CGuiScrollArea* area;  // not counted: the area holds the bar
};

class CGuiScrollArea : public CGuiControl {
 public:
  ~CGuiScrollArea() override;
  CGuiElement* GetChild(int index) override;
  CGuiElement* ElementAt(int x, int y) override;
  int OnMouseMove(int x, int y, uint32_t keys) override;
  int OnLeftUp(int x, int y, uint32_t keys) override;
  int OnFocus(int gained) override;
  CGuiElement* GetFocusChild(int* captured) override;
  void SetFocusChild(CGuiElement* part, int capture) override;
  void GetFrameInnerRect(CGuiRect* out) override;
  void GetClientRect(CGuiRect* out) override;

  virtual void OnBarNotify(CGuiScrollBar* bar, int32_t value, int final);
  virtual void HorizontalScrolled(int32_t value, int final);
  virtual void VerticalScrolled(int32_t value, int final);

  // Bring the bar in line with the content's range; 0 when a bar is needed but does not fit.
  int UpdateHorizontalBar(int32_t low, int32_t high);
  int UpdateVerticalBar(int32_t low, int32_t high);
  // Drops the focused part and gives the window's focus up.
  void DropFocus();

  CGuiAreaScrollBar* horizontalBar = nullptr;  // counted
  CGuiAreaScrollBar* verticalBar = nullptr;    // counted
  CGuiElement* corner = nullptr;               // counted
  CGuiElement* focusedPart = nullptr;          // counted

 private:
  // The skins of chunk 2's first three words (defaults for empty slots).
  CGuiSkin* BarSkin(int word, int defaultIndex);
  // Makes a bar over the pixel rectangle, keeping the range, position and disabled bit of the
  // bar it replaces (when there is one); null when it cannot be made.
  CGuiAreaScrollBar* MakeBar(int vertical, const CGuiRect& r, const CGuiAreaScrollBar* old);
  void ReplaceBar(CGuiAreaScrollBar** slot, CGuiAreaScrollBar* made);
  void MakeCorner();
  void RemoveCorner();
  // Gives the other bar the new end (the bottom of the vertical, the right of the horizontal).
  void ResizeVerticalBar(int bottom);
  void ResizeHorizontalBar(int right);
  int ApplyRange(CGuiAreaScrollBar** slot, int32_t low, int32_t high, int alwaysShown, int vertical);
};
