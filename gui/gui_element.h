// The base of every interface element: its cached layouts, skin, rectangle, flags and text
// scrolling state, and its operations in slot order.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object_base.h"
#include "core/ref_ptr.h"
#include "core/str.h"
#include "gui/gui_quad.h"

class CGuiSkin;
class CGuiTextLayout;

// Element flags.
constexpr uint32_t kElementCreated = 0x01;
constexpr uint32_t kElementNeedsLayout = 0x40;
constexpr uint32_t kElementHidden = 0x80;

constexpr int kMaxElementLayouts = 4;

// Scroll states of ScrollTextStep.
enum : int32_t { eTextScrollIdle = 0, eTextScrollRequested = 1, eTextScrollRunning = 2 };

class CGuiElement : public CRefCounted {
 public:
  // Moves a scrolling text: (element, time since the scroll started, offset) -> new offset.
  using ScrollFunction = int32_t (*)(CGuiElement* element, int32_t elapsed, int32_t offset);

  CGuiElement() = default;
  ~CGuiElement() override;                                                   // 0
  virtual int Create(const CGuiRect& rect, CGuiSkin* skin);                  // 1
  virtual int SetClosed();                                                   // 2
  virtual int IsOpen();                                                      // 3
  virtual void UpdateAppearance();                                           // 4
  virtual void Draw(int flags);                                              // 5
  virtual CGuiElement* GetParent();                                          // 6
  virtual CGuiElement* GetChild(int index);                                  // 7
  virtual int GetLayer();                                                    // 8
  virtual int HidesWorld();                                                  // 9
  virtual int GetVisualState();                                              // 10
  virtual const CWideStr* GetTextPtr();                                      // 11
  virtual int32_t GetTextFlags();                                            // 12
  virtual int32_t GetSelection();                                            // 13
  virtual int HitTest(int x, int y);                                         // 14
  virtual CGuiElement* ElementAt(int x, int y);                              // 15
  virtual void BuildFrame(CGuiTextLayout* layout, CGuiTextLayout* model);    // 16
  virtual void BuildCaption(CGuiTextLayout* layout, CGuiTextLayout* model);  // 17
  virtual int Reserved18();                                                  // 18
  virtual int32_t IsTextScrolling();                                         // 19
  virtual int OnMouseMove(int x, int y, uint32_t keys);                      // 20
  virtual int OnMouseWheel(int x, int y, int32_t a, int32_t b);              // 21
  virtual int OnLeftDown(int x, int y, uint32_t keys);                       // 22
  virtual int OnLeftUp(int x, int y, uint32_t keys);                         // 23
  virtual int OnRightDown(int x, int y, uint32_t keys);                      // 24
  virtual int OnRightUp(int x, int y, uint32_t keys);                        // 25
  virtual int OnMiddleDown(int x, int y, uint32_t keys);                     // 26
  virtual int OnMiddleUp(int x, int y, uint32_t keys);                       // 27
  virtual int OnLeftClick(int x, int y, uint32_t keys);                      // 28
  virtual int OnLeftDoubleClick(int x, int y, uint32_t keys);                // 29
  virtual int OnRightClick(int x, int y, uint32_t keys);                     // 30
  virtual int OnRightDoubleClick(int x, int y, uint32_t keys);               // 31
  virtual int OnMiddleClick(int x, int y, uint32_t keys);                    // 32
  virtual int OnMiddleDoubleClick(int x, int y, uint32_t keys);              // 33
  virtual int OnKeyDown(uint32_t key, uint32_t flags);                       // 34
  virtual int OnKeyUp(uint32_t key, uint32_t flags);                         // 35
  virtual void OnMoved(int dx, int dy);                                      // 36
  virtual int OnFocus(int gained);                                           // 37
  virtual int OnTimer(uint32_t frame);                                       // 38
  virtual CGuiElement* GetFocusChild(int* captured);                         // 39
  virtual void SetFocusChild(CGuiElement* child, int capture);               // 40
  virtual void GetFrameInnerRect(CGuiRect* out);                             // 41
  virtual void GetClientRect(CGuiRect* out);                                 // 42
  virtual int IsWindow();                                                    // 43

  // The scroll offsets that start a vertical text scroll: the text's last line just above the
  // frame-inner rectangle, or its first line just below it. Nothing without such a line.
  void PlaceTextAbove();
  void PlaceTextBelow();

  // Fills the selection word, selection quads and caret quad of an edit text's layout, or
  // copies them from a model layout of the same selection word.
  void BuildCaret(CGuiTextLayout* layout, CGuiTextLayout* model);
  // Sets the rectangle, marks the element as needing a layout and drops the cached layouts.
  int SetRect(const CGuiRect& rect);

  // Draws the current layout: frame and selection (mipmapped), the text, the caret.
  void DrawDisplayList(int mode);
  // The visible lines of a scrolling text and the cuts of their quads at the frame-inner edges.
  void ClipScrolledLines();
  // The text quad after quad n of the line's list, continuing with the next lines; null after
  // the last.
  CGuiQuad* NextLineItem(int line, int quadNumber);
  // Scrolls the text up until the quad's bottom is inside the frame; 1 when it was below it.
  int ScrollItemIntoView(CGuiQuad* quad);

  // Moves the element, its quads in place and then its children; returns 1.
  int OffsetBy(int dx, int dy);
  // The client (GetInnerSize) or frame-inner rectangle (GetInnerSizeRect) moved to the origin.
  void GetInnerSize(CGuiRect* out);
  void GetInnerSizeRect(CGuiRect* out);

  // The newest layout, or null.
  CGuiTextLayout* CurrentLayout();

  CRefArray<CGuiTextLayout> layouts;  // newest first
  CGuiSkin* skin = nullptr;           // not counted
  CGuiRect rect;
  uint32_t flags = 0;
  int32_t textScrolling = 0;
  int32_t textChanged = 0;
  int32_t scrollState = eTextScrollIdle;
  int32_t scrollKind = 0;
  int32_t firstVisibleLine = -1;
  int32_t visibleLinesEnd = -1;
  int32_t textOffset = 0;
  int32_t scrollStartTime = 0;
  ScrollFunction scrollFunction = nullptr;

 private:
  void DrawScrolledLines(CGuiTextLayout& layout, int mode);
};

// A reference of one's own for the length of a call that may release the caller's.
template <class T>
CRefPtr<T> HoldRef(T* object) {
  if (object) object->AddRef();
  return CRefPtr<T>(object);
}

// Gives the rectangle the skin's fixed width and height where it has them, placed inside the
// old one by the alignment bits (0xC: 0 centred, 4 left kept, else right kept; 0x3: 0 centred,
// 1 top kept, else bottom kept). 1 when the rectangle did not change.
int FitRectToSkin(CGuiRect* rect, const CGuiSkin* skin, uint32_t align);

// The shared buffer of the toolkit's narrow-to-wide conversions: kept while it holds n
// characters, else made anew zero-filled; n = 0 gives the present buffer (null before any).
char16_t* GetTempWideBuffer(int n);
// Frees the shared buffer (a new interface definition is loaded).
void FreeTempWideBuffer();

// The element's rectangle less the edge pieces of its skin's part for the key.
CGuiRect SkinPartInnerRect(const CGuiElement& element, int key);

// The top of the first line that holds text quads and the bottom of the last one; 0 when the
// layout has no such line.
int FindTextLineSpan(const CGuiTextLayout* layout, int32_t* firstTop, int32_t* lastBottom);
