// The base of the controls a window holds (parent, partner, id, state word, input forwarded to
// the window's owner), the caption control and the part element that borrows its owner's state.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "gui/gui_element.h"

// Control state bits.
constexpr uint32_t kControlVisualMask = 0x3FFF;
constexpr uint32_t kControlDisabled = 0x1;
constexpr uint32_t kControlHidden = 0x4000;
constexpr uint32_t kControlAlive = 0x8000;
constexpr uint32_t kControlPartnerHidden = 0x10000;  // on the partner: hidden with its control
constexpr uint32_t kControlGroupStart = 0x80000000;
// Caption alignment bits of caption controls.
constexpr uint32_t kCaptionCentred = 0x40000000;
constexpr uint32_t kCaptionRight = 0x20000000;
constexpr uint32_t kCaptionBottom = 0x10000000;
constexpr uint32_t kCaptionVCentred = 0x08000000;
constexpr uint32_t kCaptionTop = 0x04000000;
constexpr uint32_t kCaptionWordWrap = 0x02000000;
constexpr uint32_t kCaptionTags = 0x01000000;

// Placement bit of Create: the rectangle is in screen pixels.
constexpr uint32_t kPlacePixels = 0x10;

class CGuiControl : public CGuiElement {
 public:
  ~CGuiControl() override;
  int SetClosed() override;
  int IsOpen() override;
  CGuiElement* GetParent() override;
  int GetVisualState() override;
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

  virtual void Destroy();                        // 44
  virtual CGuiControl* MatchId(int32_t wanted);  // 45
  virtual int OnMnemonic(int character);         // 46
  virtual const CWideStr& GetText();             // 47
  virtual int SetText(const char16_t* text);     // 48
  virtual int ShowControl(int show);             // 49
  virtual int GetRadioGroup();                   // 50
  virtual int EnableControl(int enable);         // 51
  virtual int SetFocus(int capture);             // 52

  // Joins the parent window: scales and places the rectangle, fits it to the skin, creates the
  // element (a refused rectangle leaves it without layout), sets alive. Returns 1.
  int Create(uint32_t initialState, CGuiRect r, CGuiSkin* controlSkin, CGuiElement* parentElement,
             int32_t controlId, uint32_t placement);
  using CGuiElement::Create;
  // Sets or clears state bits; a change refreshes the appearance.
  void SetStateBits(uint32_t bits, int set);
  // Makes the element the counted partner (null detaches).
  void AttachElement(CGuiElement* element);
  // The element at the top of the parent chain (the window).
  CGuiElement* GetTopElement();
  // Sends (code, control id, value) to the owner handler of the top window.
  int32_t NotifyOwner(uint32_t code, int32_t controlId, int32_t value);
  void GetTextW(CWideStr* out);
  // The text in the code page, at most 259 characters.
  void GetTextA(CNarrowStr* out);
  void SetTextW(const char16_t* text);
  void SetTextFromStringW(const CWideStr& text);
  void SetTextA(const CNarrowStr& text);
  int IsHidden() const { return (state & kControlHidden) != 0; }

  CGuiElement* parent = nullptr;   // not counted: the parent holds the child
  CGuiElement* partner = nullptr;  // counted
  int32_t id = 0;
  uint32_t state = 0;

 private:
  int32_t Forward(uint32_t message, int x, int y);
  void HidePartner();
};

// A control with a caption whose high state bits give its text flags.
class CGuiCaptionControl : public CGuiControl {
 public:
  const CWideStr* GetTextPtr() override;
  int32_t GetTextFlags() override;
  const CWideStr& GetText() override;
  int SetText(const char16_t* text) override;

  int Init(const char16_t* text, uint32_t initialState, const CGuiRect& r, CGuiSkin* controlSkin,
           CGuiElement* parentElement, int32_t controlId, uint32_t placement);

  CWideStr caption;
};

// A piece of a control without input of its own, drawn in its owner's visual state.
class CGuiPartElement : public CGuiElement {
 public:
  explicit CGuiPartElement(CGuiControl* ownerControl) : owner(ownerControl) {}
  int GetVisualState() override;

  CGuiControl* owner;  // not counted: the owner holds the piece
};

// A control rectangle in screen pixels: template units are scaled and moved by the parent's
// frame-inner origin, unless the placement has kPlacePixels.
CGuiRect PlaceControlRect(CGuiRect r, CGuiElement* parent, uint32_t placement);

// The lower-case character after the first "&" of the text (the last character is never taken
// as one), or -1.
int FindMnemonic(const char16_t* text);

// The lower-case form of a mnemonic character (Latin-1 and basic Cyrillic letters; others as
// they are).
int LowerGuiCharacter(int c);
