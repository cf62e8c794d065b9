// The picture control: a texture, or a grid of its tiles, shown over the control rectangle.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "gui/gui_control.h"
#include "gui/gui_skin_quads.h"

class CGuiWindow;
class CTexture;

// State bit of pictures: point filtering (no linear filter, no tile borders).
constexpr uint32_t kPicturePointFilter = 0x10000;

class CGuiTexControl : public CGuiControl {
 public:
  ~CGuiTexControl() override;
  CGuiElement* ElementAt(int x, int y) override;
  virtual int LayOutPicture();  // 53

  // name (a texture file, or a bare name under the interface folder; empty: no texture), style
  // (grid in bits 0-11, point filtering from 0x80000, WS_ bits), rectangle code (the visible
  // part in bytes), rectangle (template units; pixels with style bit 0x80000000), window, id.
  // With a texture the result of the lay-out, else 1.
  int Init(const char16_t* name, uint32_t style, uint32_t rectCode, const CGuiRect& r, CGuiWindow* window,
           int32_t controlId);
  int InitFromString(const CNarrowStr& name, uint32_t style, uint32_t rectCode, const CGuiRect& r,
                     CGuiWindow* window, int32_t controlId);
  int InitA(const char* name, uint32_t style, uint32_t rectCode, const CGuiRect& r, CGuiWindow* window,
            int32_t controlId);
  // Shows the texture (none: nothing happens) with the visible part and grid when given; a
  // texture of one image keeps the grid, one of more images takes the given grid or 1 x 1 x 1.
  void SetTexture(CTexture* newTexture, const CGuiPictureView* newView, const CGuiPictureGrid* newGrid);

  CGuiPictureView view;
  CGuiPictureGrid grid;
  CTexture* texture = nullptr;  // counted
};

// The texture's logical file name for a picture name: a name without "\" and "." is a file of
// the interface folder, any other is the file name itself.
CNarrowStr PictureTextureName(const char* name);
// The grid of a picture style; counts of 0 are 1.
CGuiPictureGrid PictureGridOfStyle(uint32_t style);
// The visible part of a rectangle code, in 255ths or (`sixteenths`) in 16ths.
CGuiPictureView PictureViewOfCode(uint32_t rectCode, int sixteenths);
