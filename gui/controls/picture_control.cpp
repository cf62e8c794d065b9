// The picture control: texture name, grid and visible part from the template, the lay-out of
// its tiles and the texture exchange.
#include "gui/controls/picture_control.h"

#include <cstring>

#include "core/file_services.h"
#include "core/str_convert.h"
#include "graphics/texture.h"
#include "gui/controls/range_control.h"
#include "gui/gui_window.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_text_layout.h"

namespace {

constexpr uint32_t kTexturePattern = 5640;  // "Interface" and "%s.tex"
constexpr uint32_t kStylePointFilter = 0x80000;
constexpr uint32_t kWsDisabled = 0x08000000;

// A count left at zero in the style means one.
int AtLeastOne(uint32_t count) { return count ? static_cast<int>(count) : 1; }

float Fraction(uint32_t code, int shift, float divisor) {
  return static_cast<float>((code >> shift) & 0xFF) / divisor;
}

}  // namespace

// A name with a backslash or a dot is taken as a path already; a bare name goes through the
// resource pattern.
CNarrowStr PictureTextureName(const char* name) {
  if (strchr(name, '\\') || strchr(name, '.')) return CNarrowStr(name);
  return FormatResourcePath(kTexturePattern, nullptr, name);
}

// Four bits for each count: 0x243 gives 4 columns, 3 rows and 2 pictures.
CGuiPictureGrid PictureGridOfStyle(uint32_t style) {
  return {AtLeastOne((style >> 4) & 0xF), AtLeastOne(style & 0xF), AtLeastOne((style >> 8) & 0xF)};
}

// The bytes are taken in the order 3, 1, 2, 0. In sixteenths a byte of 0x10 is 1.0, so 0x00100010
// gives 0, 0, 1, 1; otherwise 0xFF is 1.0.
CGuiPictureView PictureViewOfCode(uint32_t rectCode, int sixteenths) {
  const float divisor = sixteenths ? 16.0f : 255.0f;
  return {Fraction(rectCode, 24, divisor), Fraction(rectCode, 8, divisor), Fraction(rectCode, 16, divisor),
          Fraction(rectCode, 0, divisor)};
}

CGuiTexControl::~CGuiTexControl() {
  if (texture) ReleaseTexture(texture);
}

// The picture never offers itself as the element under a point.
CGuiElement* CGuiTexControl::ElementAt(int, int) { return nullptr; }

int CGuiTexControl::LayOutPicture() {
  return BuildTiledPicture(this, texture, view, grid, !(state & kPicturePointFilter), 0);
}

// A missing name or a texture that fails to load still makes the control, just without a picture.
int CGuiTexControl::Init(const char16_t* name, uint32_t style, uint32_t rectCode, const CGuiRect& r,
                         CGuiWindow* window, int32_t controlId) {
  const CNarrowStr narrow = WideToNarrow(CWideStr(name ? name : u""));
  if (!narrow.IsEmpty()) {
    texture = LoadTexture(PictureTextureName(narrow.c_str()).c_str(), 1);
    if (texture) KeepInterfaceTexture(texture);
  }
  // The grid bits count only for a texture with several images.
  grid = texture && texture->images.GetSize() > 1 ? PictureGridOfStyle(style) : CGuiPictureGrid{};
  // The disabled style bit also chooses sixteenths for the view.
  view = PictureViewOfCode(rectCode, (style & kWsDisabled) != 0);
  uint32_t bits = ControlStateOfStyle(style);
  if (style & kStylePointFilter) bits |= kPicturePointFilter;
  if (!Create(bits, r, nullptr, window, controlId, PlacementOfStyle(style))) return 0;
  // The tiles are built after Create, which sets the state that LayOutPicture reads for the
  // filter.
  return texture ? LayOutPicture() : 1;
}

int CGuiTexControl::InitFromString(const CNarrowStr& name, uint32_t style, uint32_t rectCode, const CGuiRect& r,
                                   CGuiWindow* window, int32_t controlId) {
  return InitA(name.c_str(), style, rectCode, r, window, controlId);
}

int CGuiTexControl::InitA(const char* name, uint32_t style, uint32_t rectCode, const CGuiRect& r,
                          CGuiWindow* window, int32_t controlId) {
  const CWideStr wide = NarrowToWide(CNarrowStr(name ? name : ""));
  return Init(wide.c_str(), style, rectCode, r, window, controlId);
}

// A null texture changes nothing. A null view keeps the present one, while a null grid resets it
// for a texture with several images.
void CGuiTexControl::SetTexture(CTexture* newTexture, const CGuiPictureView* newView,
                                const CGuiPictureGrid* newGrid) {
  if (!newTexture) return;
  // Referenced before the old one is released, so passing the texture already shown cannot free
  // it.
  AddTextureRef(newTexture);
  if (texture) ReleaseTexture(texture);
  texture = newTexture;
  if (newView) view = *newView;
  if (texture->images.GetSize() > 1) {
    grid = newGrid ? *newGrid : CGuiPictureGrid{};
    // Counts below one are raised to one before the tiles are built.
    grid = {grid.columns < 1 ? 1 : grid.columns, grid.rows < 1 ? 1 : grid.rows,
            grid.pictures < 1 ? 1 : grid.pictures};
  }
  LayOutPicture();
}
