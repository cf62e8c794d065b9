// Drawing an element's current layout: frame and selection with mipmapping, the text whole or
// line by line with the scrolled lines cut at the frame-inner edges, then the caret.
#include <algorithm>

#include "graphics/graphics_clock.h"
#include "gui/gui_element.h"
#include "gui/gui_quad.h"
#include "gui/gui_skin_quads.h"
#include "gui/text/gui_text_layout.h"

namespace {

// The renderer's clock in milliseconds.
int32_t RendererTime() {
  // A rate of 0 is raised to 1, so the division below is always defined.
  uint32_t rate = std::max<uint32_t>(GraphicsClockRate(), 1);
  return static_cast<int32_t>(ReadGraphicsClock() / rate);
}

void DrawQuads(CGuiQuadList& quads, int mode) {
  for (CGuiQuad& quad : quads) quad.Draw(mode);
}

// The quads of a line list that index the layout's text quads; an entry past them ends the
// usable part of the list.
int UsableQuads(const CGuiTextLayout& layout, const CGuiLineQuads* list) {
  if (!list) return 0;
  // Scanning stops at the first bad index, so a list of 4, 5, 9 over eight text quads yields 2 and
  // the caller draws only the first two.
  for (int n = 0; n < list->GetSize(); ++n)
    if ((*list)[n] < 0 || (*list)[n] >= layout.textQuads.GetSize()) return n;
  return list->GetSize();
}

// Turns a cut in pixels into a distance in the quad's v coordinate. For a quad 20 high with v from
// 0.25 to 0.75, a cut of 5 gives 0.5 * 0.25 = 0.125. A cut of nothing, or of the full height or
// more, gives 0.
float CutFraction(int cut, const CGuiQuad& quad) {
  int height = quad.rect.bottom - quad.rect.top;
  float f = height > 0 ? static_cast<float>(cut) / static_cast<float>(height) : 0.0f;
  return f > 0.0f && f < 1.0f ? (quad.uv.vBottom - quad.uv.vTop) * f : 0.0f;
}

}  // namespace

void RenderSetMipmapping(int flag) { GuiMipmapping = flag ? 1 : 0; }

void CGuiElement::DrawDisplayList(int mode) {
  // The scroll step comes before the layout is fetched and drawn, so this frame already shows the
  // text where the step left it.
  if (scrollState != eTextScrollIdle) ScrollTextStep(this, RendererTime(), scrollKind);
  CGuiTextLayout* layout = CurrentLayout();
  if (!layout) return;
  RenderSetMipmapping(1);
  DrawQuads(layout->frameQuads, mode);
  DrawQuads(layout->selectionQuads, mode);
  // Text and caret are drawn with the global mipmapping flag off. It is set again at the end, so
  // whatever draws next finds it on.
  RenderSetMipmapping(0);
  if (IsTextScrolling()) DrawScrolledLines(*layout, mode);
  else DrawQuads(layout->textQuads, mode);
  if (layout->caretQuad) layout->caretQuad->Draw(mode);
  RenderSetMipmapping(1);
}

void CGuiElement::DrawScrolledLines(CGuiTextLayout& layout, int mode) {
  if (textChanged) ClipScrolledLines();
  // The stored line range may come from an earlier layout or still be -1, so both ends are clamped
  // to the present line list.
  int end = std::min(visibleLinesEnd, layout.lineQuads.GetSize());
  for (int line = std::max(firstVisibleLine, 0); line < end; ++line) {
    const CGuiLineQuads* list = layout.lineQuads[line];
    int usable = UsableQuads(layout, list);
    for (int n = 0; n < usable; ++n) {
      if (layout.textQuads[(*list)[n]].DrawScrolled(textOffset, mode)) continue;
      // Text being revealed: keep the next quad in view and look again next frame.
      if (CGuiQuad* next = NextLineItem(line, n)) ScrollItemIntoView(next);
      // The scroll above may have moved the text after its cuts were computed, so the next draw
      // has to compute them again.
      textChanged = 1;
      return;
    }
    if (list && usable < list->GetSize()) return;  // lists and quads disagree: stop here
  }
}

void CGuiElement::ClipScrolledLines() {
  CGuiTextLayout* layout = CurrentLayout();
  if (!layout || layout->lineQuads.GetSize() == 0) return;
  CGuiRect inner;
  // The qualified call bypasses overrides, so the cuts follow the skin's own frame.
  CGuiElement::GetFrameInnerRect(&inner);
  const int s = textOffset;
  const int lines = layout->lineQuads.GetSize();
  auto quadsOf = [&](int line) { return UsableQuads(*layout, layout->lineQuads[line]); };
  auto quad = [&](int line, int n) { return &layout->textQuads[(*layout->lineQuads[line])[n]]; };
  firstVisibleLine = 0;
  visibleLinesEnd = lines;
  for (int line = 0; line < lines; ++line) {
    int count = quadsOf(line);
    if (count == 0) continue;
    if (quad(line, 0)->rect.bottom + s < inner.top) {
      firstVisibleLine = line + 1;
      continue;
    }
    // Cuts left from an earlier offset are cleared here, because only the first and last visible
    // lines get new ones below.
    for (int n = 0; n < count; ++n) {
      CGuiQuad* q = quad(line, n);
      q->visibleTop = q->rect.top;
      q->visibleBottom = q->rect.bottom;
      q->topCut = q->bottomCut = 0.0f;
    }
    if (quad(line, 0)->rect.bottom + s > inner.bottom) {
      visibleLinesEnd = line + 1;
      break;
    }
  }
  while (firstVisibleLine < visibleLinesEnd && quadsOf(firstVisibleLine) == 0) ++firstVisibleLine;
  if (firstVisibleLine < visibleLinesEnd) {
    for (int n = 0; n < quadsOf(firstVisibleLine); ++n) {
      CGuiQuad* q = quad(firstVisibleLine, n);
      q->visibleTop = std::max(q->rect.top, inner.top - s);
      q->topCut = CutFraction(q->visibleTop - q->rect.top, *q);
      q->visibleBottom = q->rect.bottom;
    }
    int last = visibleLinesEnd - 1;
    for (int n = 0; n < quadsOf(last); ++n) {
      CGuiQuad* q = quad(last, n);
      // When one line is both first and last, this replaces the full bottom set above and keeps
      // the top cut.
      q->visibleBottom = std::min(q->rect.bottom, inner.bottom - s);
      q->bottomCut = CutFraction(q->rect.bottom - q->visibleBottom, *q);
    }
  }
  textChanged = 0;
}

CGuiQuad* CGuiElement::NextLineItem(int line, int quadNumber) {
  CGuiTextLayout* layout = CurrentLayout();
  if (!layout || line < 0) return nullptr;
  // After the rest of the starting line the search takes entry 0 of each later line, passing over
  // lines without usable quads.
  for (int n = quadNumber + 1; line < layout->lineQuads.GetSize(); ++line, n = 0) {
    const CGuiLineQuads* list = layout->lineQuads[line];
    if (n < UsableQuads(*layout, list)) return &layout->textQuads[(*list)[n]];
  }
  return nullptr;
}

int CGuiElement::ScrollItemIntoView(CGuiQuad* quad) {
  CGuiRect inner;
  CGuiElement::GetFrameInnerRect(&inner);
  if (!quad || inner.bottom >= textOffset + quad->rect.bottom) return 0;
  // With an inner bottom of 200 and a quad bottom of 230, the offset becomes -30. A quad that
  // already ends higher is left alone, so this never moves the text down.
  textOffset = inner.bottom - quad->rect.bottom;
  Reserved18();  // the element hears that its scrolling changed
  return 1;
}
