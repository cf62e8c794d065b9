// The combo box: an edit row, an optional drop-down button and a list of choices, owned as
// parts outside the window's child list, with the mouse and keys passed to the focused part.
#pragma once

#include <cstdint>

#include "gui/controls/edit_control.h"
#include "gui/controls/list_box.h"
#include "gui/gui_button.h"

class CGuiComboBox;
class CGuiWindow;

// Combo state bits.
constexpr uint32_t kComboKindMask = 0x30000;
constexpr uint32_t kComboSimple = 0x10000;
constexpr uint32_t kComboDropDown = 0x20000;
constexpr uint32_t kComboDropDownList = 0x30000;
constexpr uint32_t kComboPartCaptured = 0x40000;
constexpr uint32_t kComboTags = 0x80000;
// On the combo's list: the last selection came from the mouse.
constexpr uint32_t kComboListMouseSelected = 0x2000000;

constexpr int kComboBoxSkin = 54;
constexpr int kComboListSkin = 6;
constexpr int kComboButtonSkin = 47;
constexpr int kComboControlSkin = 2;

// Notification to the owner: an item was chosen, or the edit row changed.
enum : uint32_t { eGuiMsgComboChanged = 5 };

class CGuiComboEdit : public CGuiEdit {
 public:
  int32_t Notify(uint32_t code, int32_t value) override;
  CGuiComboBox* combo = nullptr;  // not counted: the combo box holds the part
};

class CGuiComboList : public CGuiListBox {
 public:
  int OnLeftDown(int x, int y, uint32_t keys) override;
  int OnKeyDown(uint32_t key, uint32_t keyFlags) override;
  int32_t Notify(uint32_t code, int32_t value) override;
  CGuiComboBox* combo = nullptr;  // not counted
};

class CGuiComboBox : public CGuiControl {
 public:
  ~CGuiComboBox() override;
  CGuiElement* GetChild(int index) override;
  int HitTest(int x, int y) override;
  CGuiElement* ElementAt(int x, int y) override;
  int OnMouseMove(int x, int y, uint32_t keys) override;
  int OnMouseWheel(int x, int y, int32_t a, int32_t b) override;
  int OnLeftDown(int x, int y, uint32_t keys) override;
  int OnLeftUp(int x, int y, uint32_t keys) override;
  int OnLeftClick(int x, int y, uint32_t keys) override;
  int OnKeyDown(uint32_t key, uint32_t keyFlags) override;
  int OnKeyUp(uint32_t key, uint32_t keyFlags) override;
  int OnFocus(int gained) override;
  CGuiElement* GetFocusChild(int* captured) override;
  void SetFocusChild(CGuiElement* part, int capture) override;
  int EnableControl(int enable) override;
  const CWideStr& GetText() override;
  int SetText(const char16_t* text) override;

  virtual int32_t ListHandler(uint32_t code, int32_t value);
  virtual int32_t EditHandler(uint32_t code, int32_t value);
  virtual int32_t ToggleList(uint32_t code, int32_t value);
  // Selects the list's item and copies it into the edit row; the index, or -1.
  virtual int SetCurSel(int index);

  // Win32 combo style (CBS_ and WS_ bits; pixels with bit 0x80000000), rectangle, window, id,
  // skin or null for skin 54.
  void Init(uint32_t comboStyle, const CGuiRect& r, CGuiWindow* window, int32_t controlId, CGuiSkin* comboSkin);

  uint32_t Kind() const { return state & kComboKindMask; }
  int IsDropDown() const { return Kind() == kComboDropDown || Kind() == kComboDropDownList; }

  CGuiComboEdit* edit = nullptr;      // counted
  CGuiComboList* list = nullptr;      // counted
  CGuiComboButton* button = nullptr;  // counted
  CGuiElement* focusedPart = nullptr;  // counted

 private:
  // Takes the part out of the window's children and makes the combo box its parent.
  void AdoptPart(CGuiControl* part, CGuiWindow* window);
  void HideList();
  void ReplaceFocusedPart(CGuiElement* part);
};
