// Template rectangles to screen rectangles: full screen, system frames, interface scale, the
// skin frame around the client area, and centring.
#include "graphics/renderer_ops.h"
#include "gui/gui_skin.h"
#include "gui/gui_window.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/system_metrics.h"

namespace {

// Converts a template rectangle in one of four ways, chosen by the first style bit that matches:
// maximize box, thick frame, dialog frame, else the plain case. System insets are taken in design
// units before scaling, while the skin's frame is added in pixels after it. Centring comes last,
// because it needs the final size and replaces the position.
constexpr uint32_t kStyleAbsoluteAlign = 0x1;   // DS_ABSALIGN: no scaling
constexpr uint32_t kStyleControl = 0x400;       // DS_CONTROL
constexpr uint32_t kStyleCentre = 0x800;        // DS_CENTER
constexpr uint32_t kStyleMaximizeBox = 0x10000;
constexpr uint32_t kStyleThickFrame = 0x40000;
constexpr uint32_t kStyleDialogFrame = 0x400000;
constexpr uint32_t kStyleBorder = 0x800000;

void Inset(CGuiRect* r, int x, int y) { *r = {r->left + x, r->top + y, r->right - x, r->bottom - y}; }

// Each edge is scaled and cut toward zero by itself, so the width can differ from the scaled
// width: at 1.5, edges 1 and 4 become 1 and 6, a width of 5 rather than 4.
void Scale(CGuiRect* r, uint32_t style) {
  if (style & kStyleAbsoluteAlign) return;
  *r = {static_cast<int32_t>(static_cast<float>(r->left) * InterfaceScaleX),
        static_cast<int32_t>(static_cast<float>(r->top) * InterfaceScaleY),
        static_cast<int32_t>(static_cast<float>(r->right) * InterfaceScaleX),
        static_cast<int32_t>(static_cast<float>(r->bottom) * InterfaceScaleY)};
}

}  // namespace

void CGuiWindow::TemplateToScreenRect(CGuiRect* out, const CGuiRect& templateRect, const CGuiSkin* windowSkin,
                                      uint32_t windowStyle) {
  const int screenWidth = static_cast<int>(RendererOps.screenWidthF);
  const int screenHeight = static_cast<int>(RendererOps.screenHeightF);
  CGuiRect r = templateRect;
  // The template's own rectangle is ignored here, and the centring below leaves a full-screen
  // rectangle where it is.
  if (windowStyle & kStyleMaximizeBox) {
    r = {0, 0, screenWidth, screenHeight};
  } else if (windowStyle & kStyleThickFrame) {
    Inset(&r, kSystemFrameX, kSystemFrameY);
    Scale(&r, windowStyle);
  } else if (windowStyle & kStyleDialogFrame) {
    Scale(&r, windowStyle);
  } else {
    if (windowStyle & kStyleBorder) Inset(&r, kSystemBorderX, kSystemBorderY);
    Scale(&r, windowStyle);
    // The template gives the client area: the skin's frame goes around it.
    const CGuiSkinPart* frame = FindSkinPart(windowSkin, 0);
    r.left -= PieceWidth(GetSkinPiece(frame, ePieceLeft));
    r.right += PieceWidth(GetSkinPiece(frame, ePieceRight));
    r.top -= PieceHeight(GetSkinPiece(frame, ePieceTop));
    r.bottom += PieceHeight(GetSkinPiece(frame, ePieceBottom));
  }
  if (windowStyle & (kStyleCentre | kStyleControl)) {
    // A width of 300 on a screen of 1024 gives left 362; one of 1100 gives -38, so an oversized
    // window hangs out equally on both sides.
    const int w = r.right - r.left, h = r.bottom - r.top;
    r.left = (screenWidth - w) / 2;
    r.top = (screenHeight - h) / 2;
    r.right = r.left + w;
    r.bottom = r.top + h;
  }
  *out = r;
}
