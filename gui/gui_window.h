// The top-level window: title, style, owner handler, children and focused child, its life
// cycle (create, open, show, close) and the input it passes to its children or its owner.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/array.h"
#include "core/str.h"
#include "gui/gui_element.h"

class CGuiControl;
class CGuiImeContext;
class CGuiWindow;

// (window, message, wParam, lParam) -> result.
using GuiOwnerHandler = int32_t (*)(CGuiWindow* window, uint32_t message, int32_t wParam, int32_t lParam);

// Window style bits with a meaning here.
constexpr uint32_t kStyleOpened = 0x20;
constexpr uint32_t kStyleAnchorable = 0x100;
constexpr uint32_t kStyleVisible = 0x10000000;

// Window flags.
constexpr uint32_t kWindowStateMask = 0x1FFF;
constexpr uint32_t kWindowSlideStarted = 0x2000;
constexpr uint32_t kWindowHidden = 0x4000;
constexpr uint32_t kWindowOpen = 0x8000;
constexpr uint32_t kWindowModal = 0x10000;
constexpr uint32_t kWindowPausedGame = 0x20000;
constexpr uint32_t kWindowAnchored = 0x40000;
constexpr uint32_t kWindowSlidesVertically = 0x80000;
constexpr uint32_t kWindowHidesWorld = 0x200000;
constexpr uint32_t kWindowChildCapture = 0x400000;
constexpr uint32_t kWindowHoldsFocus = 0x800000;
constexpr uint32_t kWindowSlideStepMask = 0xFF000000;
constexpr int kWindowSlideStepShift = 24;

// Messages to owner handlers.
enum : uint32_t {
  eGuiMsgOpen = 1,
  eGuiMsgClosed = 2,
  eGuiMsgSettled = 0x14,
  eGuiMsgKeyDown = 0x100,
  eGuiMsgKeyUp = 0x101,
  eGuiMsgTick = 0x113,
  eGuiMsgMouseMove = 0x200,
  eGuiMsgLeftDown = 0x201,
  eGuiMsgLeftUp = 0x202,
  eGuiMsgLeftDoubleClick = 0x203,
  eGuiMsgRightDown = 0x204,
  eGuiMsgRightUp = 0x205,
  eGuiMsgRightDoubleClick = 0x206,
  eGuiMsgMiddleDown = 0x207,
  eGuiMsgMiddleUp = 0x208,
  eGuiMsgMiddleDoubleClick = 0x209,
  eGuiMsgWheel = 0x20A,
  eGuiMsgLeftClick = 0x210,
  eGuiMsgRightClick = 0x211,
  eGuiMsgMiddleClick = 0x212,
};

// x in the low 16 bits, y in the high 16 bits.
inline int32_t PackGuiPoint(int x, int y) {
  return static_cast<int32_t>((static_cast<uint32_t>(x) & 0xFFFF) | static_cast<uint32_t>(y) << 16);
}

class CGuiWindow : public CGuiElement {
 public:
  CGuiWindow();
  // Constructs and creates the window with CreateEmpty.
  CGuiWindow(uint32_t windowStyle, const CGuiRect& templateRect, CGuiSkin* windowSkin);
  ~CGuiWindow() override;

  int SetClosed() override;
  int IsOpen() override;
  CGuiElement* GetChild(int index) override;
  int HidesWorld() override;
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
  int OnFocus(int gained) override;
  int OnTimer(uint32_t frame) override;
  CGuiElement* GetFocusChild(int* captured) override;
  void SetFocusChild(CGuiElement* child, int capture) override;
  int IsWindow() override;

  virtual int ProcessMnemonic(int character);                                    // 44
  virtual int Reserved45();                                                      // 45
  virtual int Show(int show);                                                    // 46
  virtual CGuiControl* FindChildById(int32_t childId);                           // 47
  virtual int32_t SendToOwner(uint32_t message, int32_t wParam, int32_t lParam);  // 48
  virtual int Animate(CGuiElement* other, int simple, int dx, int dy);           // 49

  // Answers 1 to every message; on a tick it first slides the window one step.
  static int32_t DefaultHandler(CGuiWindow* window, uint32_t message, int32_t wParam, int32_t lParam);
  // A rectangle in template units to the window's screen rectangle for the skin and style.
  static void TemplateToScreenRect(CGuiRect* out, const CGuiRect& templateRect, const CGuiSkin* windowSkin,
                                   uint32_t windowStyle);

  // Creates a window without controls; 0 when already created or the rectangle is refused.
  int CreateEmpty(uint32_t windowStyle, const CGuiRect& templateRect, CGuiSkin* windowSkin);
  // Builds the window and one control per item from the dialog template of the program's
  // resources with that name (any case) or id; skin null: skin 0. The open flag when built, 0
  // otherwise (style 0: not created). The window is left created, not opened.
  int CreateFromTemplate(const char* name, CGuiSkin* windowSkin);
  int CreateFromTemplate(uint32_t resourceId, CGuiSkin* windowSkin);
  // The same from a template's bytes (either layout), read within `size`; `name` for reports.
  int CreateFromTemplateBytes(const uint8_t* data, size_t size, CGuiSkin* windowSkin, const char* name);
  // Creates the control of one template item as a child (class codes 0-5 and 0x80-0x85); 0 for
  // a code outside the table.
  int CreateControl(int code, const CGuiRect& templateRect, uint32_t controlStyle, uint32_t exStyle,
                    int32_t controlId, int32_t ordinal, const CWideStr& text);
  // CreateEmpty with skin 21 (the page skin) when none is given.
  int DefaultSkinCreate(uint32_t windowStyle, const CGuiRect& templateRect, CGuiSkin* windowSkin);
  // 1 when opened, 2 when refused (not created, or the handler answered 0 to message 1).
  int Open(GuiOwnerHandler handler, int32_t lParam, int modal, int hidesWorld);
  // 1 when closed now; 0 when not open or when the window starts sliding out.
  int Close(int32_t code);
  // Moves the top-left corner to (x, y); an anchored window also chooses its slide edge (-1 any,
  // 0 top, 1 bottom, 2 left, 3 right) and its shown and hidden positions.
  void MoveTo(int x, int y, int edge);
  // Anchors the window to slide between the positions; equal positions remove the anchor.
  void SetAnchor(int vertical, int shownPos, int hiddenPos);
  // The rectangle of the fully shown window.
  void GetAnchoredRect(CGuiRect* out);
  // The hidden position for the rectangle by the nearest edge that qualifies; edge in: the one
  // asked for (-1 any), out: 1 for a vertical slide, 0 for a horizontal one.
  int ComputeHiddenPosition(const CGuiRect& r, int* edge);
  // Moves to the position of step `index` of the slide table (dx or dy offsets the hidden end).
  void StepPosition(int index, int dx, int dy);
  // Moves a tenth of the way plus one pixel towards the target; 0 when it is there.
  int EaseStep(int dx, int dy);

  // Child list: 0 when already a child; RemoveChild of a stranger changes nothing and answers 0.
  int AddChild(CGuiElement* child);
  int RemoveChild(CGuiElement* child);
  // Moves every child of the other window to the end of this one's children.
  int CopyChildren(CGuiWindow* other);
  // The nearest child at or before the given one whose state starts a group, and its index;
  // the first child (index 0) when there is none or the child is not a child.
  CGuiElement* FindGroupStart(CGuiElement* child, int* index);
  // The text of the child with the id, cut to 259 characters, in the code page; the length taken
  // in wide characters, or 0 and an empty text without such a child.
  int GetChildText(int32_t childId, CNarrowStr* out);
  void SetChildTextA(int32_t childId, const char* text);
  void SetChildTextFromString(int32_t childId, const CNarrowStr& text);
  void SetChildTextW(int32_t childId, const char16_t* text);
  void SetChildTextFromStringW(int32_t childId, const CWideStr& text);

  int IsSliding() const { return (windowFlags & kWindowSlideStepMask) != 0; }
  int IsAnchored() const { return (windowFlags & kWindowAnchored) != 0; }

  CWideStr title;
  uint32_t style = 0;
  GuiOwnerHandler ownerHandler = nullptr;
  int32_t shownPosition = 0;
  int32_t hiddenPosition = 0;
  uint32_t windowFlags = kWindowHidden;
  int32_t userWord = 0;
  CGuiElement* focusChild = nullptr;  // counted
  CRefArray<CGuiElement> children;    // counted, creation order
  CGuiImeContext* imeContext = nullptr;  // counted

 private:
  enum class eButtonCall { eDown, eUp, eClick };
  using ButtonSlot = int (CGuiElement::*)(int, int, uint32_t);
  // The child that gets the mouse: the capturing focused child, else the one under the point.
  CGuiElement* MouseTarget(int x, int y);
  int Button(ButtonSlot slot, uint32_t message, eButtonCall call, int x, int y, uint32_t keys);
  void ReplaceFocusChild(CGuiElement* child);
  void UpdateWorldViews();
  // After Create: anchoring, open and hidden flags, the first show (sliding from `edge`), the
  // input-method context.
  void FinishCreate(int edge);
  int RefuseTemplate(const char* name, const char* reason);

  // The skin's slide table (N, then p0 .. pN) and N, or null.
  const int32_t* SlideTable(int* steps) const;
  int SlideStep() const;
  void SetSlideStep(int step);
  int SlidesVertically() const;
  int AxisPosition() const;
  void MoveAlongAxis(int position);
  // How far a child must move to stand where it belongs in the shown window.
  int ChildSlideOffset() const;
  void OffsetChildAlongAxis(CGuiElement* child, int d);
  int StartSlide(int show);
  void ArriveHidden();
  void FinishSlide();
};

