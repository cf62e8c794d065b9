// The static text label: a caption control aligned by its SS_ style, optionally clickable.
#pragma once

#include <cstdint>

#include "gui/gui_control.h"

class CGuiWindow;

// State bits of statics.
constexpr uint32_t kStaticClickable = 0x400000;  // takes mouse hits, shows kStaticCursor
constexpr uint32_t kStaticPlainAmpersand = 0x800000;

constexpr int kStaticSkin = 2;
constexpr int kStaticCursor = 271;

class CGuiStatic : public CGuiCaptionControl {
 public:
  int32_t GetTextFlags() override;
  CGuiElement* ElementAt(int x, int y) override;
  int OnMouseMove(int x, int y, uint32_t keys) override;

  // text, style (SS_ and WS_ bits), rectangle (template units; pixels with style bit
  // 0x80000000), window, id, skin (null: skin 2). 0 for an SS_ type other than left, centre,
  // right and left-without-wrap.
  int InitW(const char16_t* text, uint32_t style, const CGuiRect& r, CGuiWindow* window, int32_t controlId,
            CGuiSkin* staticSkin);
  int InitA(const char* text, uint32_t style, const CGuiRect& r, CGuiWindow* window, int32_t controlId,
            CGuiSkin* staticSkin);
};
