// Quads from skin pictures and picture textures, and the steps of a scrolling text.
#pragma once

#include <cstdint>

#include "gui/gui_quad.h"

class CGuiElement;
class CGuiSkin;
class CTexture;

// Placement flags per axis: bits 0-1 (x) and 4-5 (y) start, centred, random, end-aligned; 0x04
// and 0x40 stretch.
constexpr uint32_t kPlaceCentredX = 0x01;
constexpr uint32_t kPlaceRandomX = 0x02;
constexpr uint32_t kPlaceEndX = 0x03;
constexpr uint32_t kPlaceStretchX = 0x04;
constexpr uint32_t kPlaceCentredY = 0x10;
constexpr uint32_t kPlaceRandomY = 0x20;
constexpr uint32_t kPlaceEndY = 0x30;
constexpr uint32_t kPlaceStretchY = 0x40;

// Appends one quad showing the source (texture pixels) in the destination; 0 and nothing
// appended when the source or the image has no size.
int AddSkinQuad(CGuiQuadList& list, const CGuiRect& destination, const CGuiRect& source, CTexture* texture,
                int frame, uint32_t placement);
// A three-part picture along y (or x): the first cap, the middle repeated, the last cap.
void AddSkinQuadsTiledY(CGuiQuadList& list, const CGuiRect& destination, const CGuiRect& source,
                        CTexture* texture, int frame, int firstCap, int lastCap, uint32_t placement);
void AddSkinQuadsTiledX(CGuiQuadList& list, const CGuiRect& destination, const CGuiRect& source,
                        CTexture* texture, int frame, int firstCap, int lastCap, uint32_t placement);
// Repeated along both axes: rows along y as AddSkinQuadsTiledY cuts them (caps top and bottom),
// each row tiled along x (caps left and right).
void AddSkinQuadsTiledXY(CGuiQuadList& list, const CGuiRect& destination, const CGuiRect& source,
                         CTexture* texture, int frame, const CGuiRect& caps, uint32_t placement);
// One of the nine pieces of the skin's part for the key; a piece without picture adds nothing.
int AddSkinPartQuad(CGuiQuadList& list, const CGuiRect& destination, const CGuiSkin* skin, int key,
                    int piece);

// Fractions of the whole picture: left, right, top, bottom.
struct CGuiPictureView {
  float left = 0.0f, right = 1.0f, top = 0.0f, bottom = 1.0f;
};
struct CGuiPictureGrid {
  int columns = 1, rows = 1, pictures = 1;
};
// Replaces the element's layouts by one layout of the picture's tiles that shows the view in
// the element's rectangle; 0 and nothing changed when the tiles have no size.
int BuildTiledPicture(CGuiElement* element, CTexture* texture, const CGuiPictureView& view,
                      const CGuiPictureGrid& grid, int linear, int blend);

// One step of the element's text scroll at the time, starting the scroll by its kind.
void ScrollTextStep(CGuiElement* element, int32_t time, int kind);
