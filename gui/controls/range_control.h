// Bars with a draggable thumb that work in fractions of their track: the range control base,
// the scroll bar and the track bar, which map fractions to positions and tell the owner.
#pragma once

#include <cstdint>

#include "gui/gui_control.h"

// Range control state bits.
constexpr uint32_t kRangeVertical = 0x10000;
constexpr uint32_t kRangeTrackSteps = 0x20000;  // track clicks step like the arrows

// Default skin indexes of the interface definition.
constexpr int kVerticalScrollBarSkin = 10;
constexpr int kHorizontalScrollBarSkin = 13;
constexpr int kTrackBarSkin = 15;

// Messages to the owner: the thumb moves, the move ended.
enum : uint32_t { eGuiMsgPositionMoving = 0x114, eGuiMsgPositionFinal = 0x115 };

// Hit parts along a bar.
enum : int {
  eRangeEndArrow = -1,
  eRangeTrackAfter = -2,
  eRangeThumb = 0,
  eRangeStartArrow = 1,
  eRangeTrackBefore = 2
};

class CGuiRangeControl : public CGuiControl {
 public:
  ~CGuiRangeControl() override;
  CGuiElement* GetChild(int index) override;
  int OnMouseMove(int x, int y, uint32_t keys) override;
  int OnLeftDown(int x, int y, uint32_t keys) override;
  int OnLeftUp(int x, int y, uint32_t keys) override;
  void OnMoved(int dx, int dy) override;

  virtual float Snap(float value, int step);
  virtual void PositionChanged(float value, int final);
  // Sends 0x114 (moving) or 0x115 (final) with the position to the top window's owner, unless
  // the id is -1.
  virtual void NotifyPosition(int32_t position, int final);

  // Stores the fraction and moves the thumb there when it differs; no notification.
  void SetFraction(float value);
  // The hit part at the coordinate along the bar.
  int HitPart(int c);
  int IsVertical() const { return (state & kRangeVertical) != 0; }

  CGuiPartElement* thumb = nullptr;  // counted
  float fraction = 0.0f;
  int32_t trackLength = 0;
  int32_t trackStart = 0;
  int32_t dragMode = 0;

 protected:
  // After creation: the track from the bar's edge pieces and the thumb from the thumb skin
  // named by chunk 2's first word.
  void MakeThumb();
  // Puts the thumb's leading edge at the fraction of the track.
  void MoveThumbTo(float value);

 private:
  int Along(int x, int y) const { return IsVertical() ? y : x; }
  int ThumbLow() const;
  int ThumbSize() const;
  int Thickness() const;
  int IsCapturing();
  void Drag(int c);
  void StepArrow(int c);
};

// The shared position arithmetic of the bars; an empty range gives fraction 0.
float PositionFraction(int32_t position, int32_t minimum, int32_t maximum);
int32_t FractionPosition(float value, int32_t minimum, int32_t maximum);
// Snaps the fraction to a position, stepped by +1 (down) or -1 (up) inside the range.
float SnapToPosition(float value, int step, int32_t minimum, int32_t maximum);

class CGuiScrollBar : public CGuiRangeControl {
 public:
  float Snap(float value, int step) override;
  void PositionChanged(float value, int final) override;

  // Win32 scroll-bar style (SBS_VERT 1, placement bits 2 and 4, WS_ bits, pixels with bit
  // 0x80000000), rectangle, parent, id, skin or null for the default.
  int Init(uint32_t barStyle, const CGuiRect& r, CGuiElement* parentElement, int32_t controlId,
           CGuiSkin* barSkin);
  // 0 when the position lies outside the range.
  int SetPosition(int32_t value, int redraw);
  // An empty range hides the bar (unless disabled or hidden); a valid one never shows it.
  void SetRange(int32_t low, int32_t high, int redraw);

  int32_t position = 0;
  int32_t minimum = 0;
  int32_t maximum = 100;
};

class CGuiTrackBar : public CGuiRangeControl {
 public:
  float Snap(float value, int step) override;
  void PositionChanged(float value, int final) override { OnThumbMoved(value, final); }

  int Init(uint32_t barStyle, const CGuiRect& r, CGuiElement* parentElement, int32_t controlId,
           CGuiSkin* barSkin);
  // Clamps the position into the limits; the thumb moves only when asked.
  void SetRangeLimits(int32_t low, int32_t high, int moveThumb);
  // Stores any position and moves the thumb; no notification.
  void SetPosition(int32_t value);
  void OnThumbMoved(float value, int final);

  int32_t minimum = 0;
  int32_t maximum = 100;
  int32_t position = 0;
};

// The control state bits of the Win32 window style bits (shown, disabled, group start).
uint32_t ControlStateOfStyle(uint32_t windowStyle);
// The placement bit of a template style: kPlacePixels when the rectangle is in pixels.
uint32_t PlacementOfStyle(uint32_t windowStyle);
