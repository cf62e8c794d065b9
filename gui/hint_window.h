// The hint: a tooltip on the window stack, shown beside the pointer the frame after it comes to
// rest in its trigger rectangle over its owner, hidden when the pointer leaves.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "gui/gui_element.h"

class CGuiControl;

// Hint flags.
constexpr uint32_t kHintHidden = 0x4000;
constexpr uint32_t kHintOpen = 0x8000;
constexpr uint32_t kHintDisabled = 0x10000;
constexpr uint32_t kHintTags = 0x1000000;
constexpr uint32_t kHintRight = 0x20000000;
constexpr uint32_t kHintCentred = 0x40000000;

constexpr int kHintSkin = 19;
constexpr int kHintLayer = 1;
constexpr uint32_t kNotHovering = 0xFFFFFFFF;

class CGuiHint : public CGuiElement {
 public:
  int SetClosed() override;
  int IsOpen() override;
  int GetLayer() override;
  int GetVisualState() override;
  const CWideStr* GetTextPtr() override;
  int32_t GetTextFlags() override;
  int HitTest(int x, int y) override;
  int OnTimer(uint32_t frame) override;
  virtual void Close();  // 44

  // text, trigger rectangle (screen), style (SS_ type and WS_BORDER), skin or null for skin 19,
  // position rectangle or null (the trigger's), owner or null. 0 when the element cannot be made.
  int Init(const char16_t* hintText, const CGuiRect& trigger, uint32_t style, CGuiSkin* hintSkin,
           const CGuiRect* position, CGuiElement* hintOwner);
  // The hint of the control, over its rectangle; 0 (the control's element kept) when it fails.
  int Attach(const char16_t* hintText, CGuiControl* control, uint32_t style, CGuiSkin* hintSkin,
             const CGuiRect* position);
  void Enable(int on);

  uint32_t hintFlags = kHintHidden | kHintOpen;
  CWideStr text;
  CGuiRect triggerRect;
  CGuiElement* owner = nullptr;  // not counted: the owner holds the hint
  int32_t lastX = 0, lastY = 0;
  uint32_t hoverStart = kNotHovering;

 private:
  void ShowAt(int x, int y);
  void SetHidden(int hidden);
};
