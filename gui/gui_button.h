// Push buttons, default push buttons, check boxes, radio buttons and group boxes: one caption
// control drawn by its skin in the state it is in, with a caption label beside check boxes and
// radio buttons.
#pragma once

#include <cstdint>

#include "gui/gui_control.h"

class CGuiWindow;

// Button state bits.
constexpr uint32_t kButtonPressed = 0x4;
constexpr uint32_t kButtonChecked = 0x8;
constexpr uint32_t kButtonKindMask = 0x70000;
constexpr uint32_t kButtonAutomatic = 0x80000;
constexpr uint32_t kButtonExtra10 = 0x100000;  // extra flag 0x10, read by animated buttons

enum : uint32_t {
  eButtonGroupBox = 0,
  eButtonPush = 0x10000,
  eButtonDefaultPush = 0x20000,
  eButtonCheckBox = 0x30000,
  eButtonRadio = 0x40000,
};

// Default skin indexes of the interface definition.
constexpr int kPushButtonSkin = 3;
constexpr int kCheckBoxSkin = 4;
constexpr int kRadioButtonSkin = 5;
constexpr int kGroupBoxSkin = 7;

// Frame pieces of a group box, in stored order.
enum : int { eGroupTopLeft = 0, eGroupTopRight, eGroupTopEdgeLeft, eGroupTopEdgeRight, kGroupPieceCount };

class CGuiButton : public CGuiCaptionControl {
 public:
  ~CGuiButton() override;
  CGuiElement* GetChild(int index) override;
  int HitTest(int x, int y) override;
  int OnMouseMove(int x, int y, uint32_t keys) override;
  int OnLeftDown(int x, int y, uint32_t keys) override;
  int OnLeftUp(int x, int y, uint32_t keys) override;
  int OnKeyDown(uint32_t key, uint32_t keyFlags) override;
  int OnKeyUp(uint32_t key, uint32_t keyFlags) override;
  void Destroy() override;
  int OnMnemonic(int key) override;
  const CWideStr& GetText() override;
  int SetText(const char16_t* text) override;
  int ShowControl(int show) override;
  int GetRadioGroup() override;
  int EnableControl(int enable) override;
  virtual int32_t Notify(uint32_t code, int32_t value);

  // caption, Win32 button style, extra flags, rectangle (template units; pixels with style bit
  // 0x80000000), window, id, skin or null for the kind's default. 0 when creation fails.
  int Init(const char16_t* text, uint32_t buttonStyle, uint32_t extraFlags, const CGuiRect& r,
           CGuiWindow* window, int32_t controlId, CGuiSkin* buttonSkin);
  int InitA(const char* text, uint32_t buttonStyle, const CGuiRect& r, CGuiWindow* window, int32_t controlId,
            CGuiSkin* buttonSkin);
  int InitW(const char16_t* text, uint32_t buttonStyle, const CGuiRect& r, CGuiWindow* window,
            int32_t controlId, CGuiSkin* buttonSkin);

  int IsChecked() const { return (state & kButtonChecked) != 0; }
  // Checks or unchecks the button and its label; no notification, the group is left alone.
  void SetChecked(int on);
  uint32_t Kind() const { return state & kButtonKindMask; }

  CGuiCaptionControl* label = nullptr;             // counted
  CGuiPartElement* pieces[kGroupPieceCount] = {};  // counted
  int32_t mnemonic = -1;

 private:
  // The skin the style names or the kind's default, and for a default framed kind its label skin.
  static CGuiSkin* ChooseSkin(const char16_t* text, uint32_t buttonStyle, uint32_t kind, CGuiSkin* given,
                              CGuiSkin** labelSkin);
  // Sets or clears bits on the button and its label.
  void SetBits(uint32_t bits, int set);
  void Press();
  void PlayStateSound();
  int IsCapturing();
  void CheckInGroup();
  void MakeLabel(const char16_t* text, uint32_t buttonStyle, CGuiRect templateRect, uint32_t placement,
                 CGuiSkin* labelSkin);
  void MakeGroupBox(const char16_t* text, uint32_t buttonStyle, CGuiRect templateRect, uint32_t placement,
                    CGuiSkin* boxSkin, CGuiSkin* labelSkin);
  // Makes the label a child of the window for its placement, then the button's alone.
  void AdoptLabel(const char16_t* text, uint32_t alignment, const CGuiRect& r, CGuiSkin* labelSkin);
  void AddPiece(int index, const CGuiRect& r, CGuiSkin* pieceSkin);
};

// The drop-down arrow of a combo box: a button whose parent and notifications are the combo
// box's.
class CGuiComboButton : public CGuiButton {
 public:
  CGuiElement* GetParent() override;
  int32_t Notify(uint32_t code, int32_t value) override;

  // The combo box's (code, value) receiver.
  using NotifyFunction = int32_t (*)(CGuiElement* combo, uint32_t code, int32_t value);
  CGuiElement* combo = nullptr;  // not counted: the combo box holds the button
  NotifyFunction comboNotify = nullptr;
};

// A caption read as a skin index: decimal, 0x hexadecimal or leading-0 octal; -1 when it is
// not a number.
int ParseSkinIndex(const char16_t* text);
