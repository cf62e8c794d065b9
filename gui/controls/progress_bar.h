// The progress bar: a fill inside the bar's frame, as long as the position's share of the range;
// a fixed-size fill picture is revealed, not stretched.
#pragma once

#include <cstdint>

#include "gui/gui_control.h"

constexpr int kProgressBarSkin = 17;

// The fill of a progress bar, drawn in the bar's visual state.
class CGuiProgressFill : public CGuiPartElement {
 public:
  explicit CGuiProgressFill(CGuiControl* ownerControl) : CGuiPartElement(ownerControl) {}
  // A fixed-size fill skin takes the computed rectangle as it is (the picture is cut to it).
  int Create(const CGuiRect& r, CGuiSkin* fillSkin) override;
  void BuildFrame(CGuiTextLayout* layout, CGuiTextLayout* model) override;

  float currentFraction = 0.0f;
  int32_t horizontal = 1;
};

class CGuiProgressBar : public CGuiControl {
 public:
  ~CGuiProgressBar() override;
  CGuiElement* GetChild(int index) override;

  // Window style (WS_ bits, pixels with bit 0x80000000), rectangle, parent, id, skin or null.
  int Init(uint32_t barStyle, const CGuiRect& r, CGuiElement* parentElement, int32_t controlId,
           CGuiSkin* barSkin);
  // The fill shows position / (maximum - minimum).
  void SetRangeLimits(int32_t low, int32_t high);
  void SetPosition(int32_t value);

  CGuiProgressFill* fill = nullptr;  // counted
  int32_t minimum = 0;
  int32_t maximum = 100;
  int32_t position = 0;
  int32_t one = 1;
  int32_t fillLength = 0;

 private:
  // Replaces the fill by one of the fraction's length.
  void SetFill(float value);
  void MakeFill(const CGuiRect& r, CGuiSkin* fillSkin, float value, int horizontal);
};
