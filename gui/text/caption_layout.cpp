// The element's caption and caret layouts: the text block placed in the frame-inner rectangle
// line by line, or copied from a template layout, and the caret and selection of edit texts.
#include <algorithm>
#include <cstdlib>

#include "core/frame_state.h"
#include "gui/gui_element.h"
#include "gui/gui_skin.h"
#include "gui/gui_skin_quads.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_font.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_flags.h"
#include "gui/text/text_line_layout.h"
#include "gui/text/text_measure.h"
#include "gui/text/text_styles.h"

namespace {

// Fills an element's layout in two steps, the caption and then the caret, each either copied from
// a model layout and shifted or worked out afresh. The fresh caret step reads the quads, line
// words and textTop that the caption step left, so the caption must come first. A line word packs
// the end of the line's quads in its low ten bits, then the first and last character index in ten
// bits each; bit 30 and the sign bit are flags. The selection packs caret, start and end the same
// way, with 0x3FF for none.
constexpr char16_t kCaretUnit = u'|';
constexpr int kCaretBlink = 10;  // visible 10 of every 20 frames
constexpr uint32_t kNoIndex = 0x3FF;

struct CTemplateShift {
  int dx = 0, dy = 0;
};

// Each rectangle is taken at its own layout's visual state, as the frames of two states may
// differ: inner corners (110, 52) now and (10, 50) then give a shift of (100, 2).
CTemplateShift ShiftFrom(const CGuiElement& element, const CGuiTextLayout& model, int state) {
  CGuiRect now = SkinPartInnerRect(element, state), then = SkinPartInnerRect(element, model.visualState);
  return {now.left - then.left, now.top - then.top};
}

void CopyQuads(const CGuiQuadList& from, CGuiQuadList* to, const CTemplateShift& shift, const uint32_t* colour) {
  // The index of the first copy limits the shift to the new quads; those already in the list stay
  // put.
  const int first = to->AddCopies(from, colour);
  if (shift.dx == 0 && shift.dy == 0) return;
  for (int i = first; i < to->GetSize(); ++i) MoveGuiQuad(&(*to)[i], shift.dx, shift.dy);
}

void CopyCaption(const CGuiTextLayout& model, CGuiTextLayout* layout, const CTemplateShift& shift, uint32_t colour) {
  CopyQuads(model.textQuads, &layout->textQuads, shift, &colour);
  // Line words hold indexes, not positions, so they need no shift. Their quad ends count from 0,
  // which holds only if the layout had no text quads before the copy.
  layout->lineWords.SetSize(model.lineWords.GetSize());
  for (int i = 0; i < model.lineWords.GetSize(); ++i) layout->lineWords[i] = model.lineWords[i];
  // The line lists and image references come along, so a scrolling copy draws as the original.
  for (int i = 0; i < model.lineQuads.GetSize(); ++i) {
    // A line without a list in the model still gets an empty one, which keeps the list index equal
    // to the line number.
    auto* list = new CGuiLineQuads;
    if (const CGuiLineQuads* source = model.lineQuads[i]) {
      list->SetSize(source->GetSize());
      for (int q = 0; q < source->GetSize(); ++q) (*list)[q] = (*source)[q];
    }
    layout->lineQuads.Add(list);
  }
  for (int i = 0; i < model.textures.GetSize(); ++i) {
    AddTextureRef(model.textures[i]);
    layout->textures.Add(model.textures[i]);
  }
  // BuildCaret and CharIndexAtPoint count lines down from textTop, so it has to move with the
  // quads.
  if (layout->textFlags & kTextEditMode) layout->textTop = model.textTop + shift.dy;
}

// A scroll offset overrides the alignment, and an offset of 0 counts as none. Top alignment leaves
// room for a shadow that rises above the text (shadowY -2 starts 2 lower), bottom alignment for
// one that falls below it. Centring a block of 40 in 0 to 100 with shadowY 2 gives (100 - 2 - 40)
// / 2 = 29.
int BlockTop(uint32_t flags, const CGuiRect& inner, const CGuiFont& font, int lines, int blockHeight) {
  int shadowY = font.shadowY;
  if (TextScrollY(flags)) return inner.top - TextScrollY(flags);
  if (flags & kTextTop) return inner.top + std::max(-shadowY, 0);
  if (flags & kTextBottom) return inner.bottom - font.lineHeight * lines - std::max(shadowY, 0);
  return inner.top + (inner.bottom - std::abs(shadowY) - inner.top - blockHeight) / 2;
}

// Follows the same order as BlockTop. A centred line wider than the rectangle starts left of it:
// width 120 in 0 to 100 gives -10.
int LineLeft(uint32_t flags, const CGuiRect& inner, int width) {
  if (TextScrollX(flags)) return inner.left - TextScrollX(flags);
  if (flags & kTextLeft) return inner.left;
  if (flags & kTextRight) return inner.right - width;
  return inner.left + (inner.right - width - inner.left) / 2;
}

void LayOutLines(CGuiElement* element, CGuiTextLayout* layout, CGuiFont* font, uint32_t colour,
                 const CGuiRect& inner) {
  const uint32_t flags = static_cast<uint32_t>(layout->textFlags);
  std::u16string_view text(layout->text.c_str(), static_cast<size_t>(layout->text.GetLength()));
  text = TextUpToZero(text);
  int width = inner.right - inner.left;
  CTextLines lines;
  // Without a positive width there is nothing to wrap to, so word wrap is switched off and the
  // other flags stay.
  CTextSize block = BreakTextLines(text, width > 0 ? flags : flags & ~kTextWordWrap, font, width, &lines);
  int32_t y = BlockTop(flags, inner, *font, lines.GetSize(), block.height);
  if (flags & kTextEditMode) layout->textTop = y;
  // One state serves all lines and the closing call, so what a tag changes on one line can carry
  // over to the next.
  CCaptionTagState state;
  state.font = font;
  state.colour = colour;
  state.revealClock = FrameCounter();
  CCaptionLine line;
  line.flags = flags;
  line.clip = inner;
  line.elementFont = font;
  line.elementColour = colour;
  std::u16string lineText;
  for (int i = 0; i < lines.GetSize(); ++i) {
    const CTextLine& record = lines[i];
    lineText.assign(text.substr(record.start, record.consumed));
    // Text "abc" with a record of start 0 and consumed 4 has 4 > 3: substr yields the three
    // characters, and the added space makes the fourth.
    line.closingSpace = record.start + record.consumed > static_cast<int>(text.size());
    if (line.closingSpace) lineText += u' ';  // for the terminating zero
    line.text = lineText;
    // Character indexes count from the start of the whole text, not of the line, as the
    // selection's do.
    line.firstIndex = record.start;
    line.x = LineLeft(flags, inner, record.width);
    int32_t word = 0;
    LayoutTextLine(element, layout, line, &y, &word, &state);
    // One word is added per line, so BuildCaret can use a word's index as its line number.
    if (flags & kTextEditMode) layout->lineWords.Add(word);
  }
  CloseParagraph(element, layout, &state);
}

}  // namespace

void CGuiElement::BuildCaption(CGuiTextLayout* layout, CGuiTextLayout* model) {
  const CWideStr* text = GetTextPtr();
  int state = GetVisualState();
  const CGuiSkinPart* part = FindSkinPart(skin, state);
  // Text, flags and state are stored before the font check, so a layout without a font still
  // records them; ShiftFrom needs the state when this layout serves as a model.
  layout->text = text ? *text : CWideStr();
  layout->textFlags = GetTextFlags();
  layout->visualState = state;
  CGuiFont* font = GetPartFont(part);
  if (!font) return;  // no font: no text quads
  uint32_t colour = GetPartTextColour(part);
  if (model) {
    CopyCaption(*model, layout, ShiftFrom(*this, *model, state), colour);
    return;
  }
  CGuiRect inner;
  // The qualified name picks the base version even if a derived class overrides it.
  CGuiElement::GetFrameInnerRect(&inner);
  layout->lineWords.SetSize(0);
  LayOutLines(this, layout, font, colour, inner);
  textChanged = 1;
  textOffset = 0;
}

void CGuiElement::BuildCaret(CGuiTextLayout* layout, CGuiTextLayout* model) {
  const int32_t selection = GetSelection();
  const int state = GetVisualState();
  // The model's selection and caret quads fit only the same selection, so any other one is worked
  // out from this layout's own text.
  if (model && model->selection == selection) {
    CTemplateShift shift = ShiftFrom(*this, *model, state);
    layout->selection = selection;
    CopyQuads(model->selectionQuads, &layout->selectionQuads, shift, nullptr);
    if (model->caretQuad) {
      layout->caretQuad = new CGuiQuad(*model->caretQuad);
      MoveGuiQuad(layout->caretQuad, shift.dx, shift.dy);
    }
    return;
  }
  layout->selection = selection;
  layout->selectionQuads.Clear();
  delete layout->caretQuad;
  layout->caretQuad = nullptr;
  const CGuiSkinPart* part = FindSkinPart(skin, state);
  CGuiFont* font = GetPartFont(part);
  if (!font) return;
  CGuiRect inner;
  CGuiElement::GetFrameInnerRect(&inner);
  // Caret 5 with characters 2 to 4 selected is 5 | 2 << 10 | 5 << 20: the end is exclusive. A
  // selection of -1 gives 0x3FF three times, so neither caret nor selection is drawn.
  const uint32_t caret = static_cast<uint32_t>(selection) & kNoIndex;
  const uint32_t from = static_cast<uint32_t>(selection) >> 10 & kNoIndex;
  const uint32_t to = static_cast<uint32_t>(selection) >> 20 & kNoIndex;
  const bool selected = from != kNoIndex && to != kNoIndex && from < to;
  const CGuiSkin* selectionSkin = GetChunkSkin(FindSkinPart(skin, 0), eChunkSelectionSkin, 0, -1);
  const CGuiQuadList& quads = layout->textQuads;
  int lineStart = 0;
  for (int j = 0; j < layout->lineWords.GetSize(); ++j) {
    const auto word = static_cast<uint32_t>(layout->lineWords[j]);
    // A word stores only where its quads end, so a line starts at the end of the one before. This
    // is advanced before the skip below, and the end is capped at the quads that exist.
    const int end = std::min(static_cast<int>(word & kNoIndex), quads.GetSize());
    const int start = lineStart;
    lineStart = std::max(end, start);
    if (word & 0x80000000u) continue;
    const uint32_t first = word >> 10 & kNoIndex, last = word >> 20 & kNoIndex;
    // The quad of a character of this line, or null past the line's quads.
    auto quadOf = [&](uint32_t index) -> const CGuiQuad* {
      int q = start + static_cast<int>(index - first);
      return index >= first && q < end ? &quads[q] : nullptr;
    };
    // One index can be both the last of a line and the first of the next. With first 10 and last
    // 20, carets 11 to 20 belong here; caret 10 does so only when bit 30 is set, else it falls to
    // the line ending at 10.
    const bool onLine = (first < caret && caret <= last) || (caret == first && (word & (1u << 30)));
    if (caret != kNoIndex && onLine && !layout->caretQuad) {
      if (const CGuiQuad* at = quadOf(caret)) {
        // Takes a shadow to the left back out of the quad's edge: shadowX -2 puts the caret at
        // rect.left + 2.
        int x = at->rect.left - std::min<int>(font->shadowX, 0);
        int y = font->lineHeight * j + layout->textTop;
        layout->caretQuad = font->MakeGlyphQuad(kCaretUnit, x, y, inner, GetPartTextColour(part), kCaretBlink,
                                                kCaretBlink, 1, 0);
      }
    }
    // On a line of characters 10 to 20, a selection from 15 to 18 runs from the left edge of 15 to
    // the left edge of 18. One from 15 to 30 goes on to the right edge of 20.
    if (!selected || from > last || to <= first) continue;
    const CGuiQuad* left = quadOf(std::max(from, first));
    const CGuiQuad* after = to <= last ? quadOf(to) : nullptr;
    const CGuiQuad* lastQuad = quadOf(last);
    if (!left || (!after && !lastQuad)) continue;
    CGuiRect rect{left->rect.left, left->rect.top, after ? after->rect.left : lastQuad->rect.right, left->rect.bottom};
    if (rect.right > rect.left && rect.bottom > rect.top) AddSkinPartQuad(layout->selectionQuads, rect, selectionSkin, 0, 0);
  }
}

int CGuiElement::SetRect(const CGuiRect& r) {
  rect = r;
  // Assigns rather than adds, so every other element flag is dropped. The layouts go as well,
  // since their quads were placed for the old rectangle.
  flags = kElementCreated | kElementNeedsLayout;
  layouts.SetSize(0);
  return 1;
}
