// One caption line into quads: glyphs at the pen, tags, tab stop columns, reveal and
// paragraphs.
#include "gui/text/text_line_layout.h"

#include <algorithm>

#include "core/str_convert.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "gui/gui_element.h"
#include "gui/gui_services.h"
#include "gui/text/gui_font.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_flags.h"
#include "gui/text/text_images.h"
#include "gui/text/text_measure.h"
#include "gui/text/text_styles.h"

namespace {

// Turns one caption line into quads appended to the layout's shared text quads. Run measures the
// line to find its baseline, Walk sends each code unit or tag to a handler, Place enters each new
// quad in the lists that later steps use, and EndLine shifts the aligned columns and packs the
// line word. Font, colour, blinking, reveal, tab stops and the paragraph live in the caller's tag
// state, held by reference, so lines must be laid out in text order with the same state. While a
// paragraph is active, its own pen and currentY replace the line's pen and baseline.
constexpr char16_t kSpace = 32;
constexpr uint32_t kImageColour = 0xFFFFFFFF;
// The line word holds three ten-bit fields: quad count in bits 0-9, first character in 10-19, last
// character in 20-29. Bits 30 and 31 are left for the two flags below.
constexpr int kLineFieldMax = 0x3FF;
constexpr uint32_t kLineWholeFirstGlyph = 1u << 30;
constexpr uint32_t kLineWithoutGlyphs = 0x80000000u;

// Saturates instead of masking, so a value of 1500 is stored as 1023 and can't spill into the next
// field.
int LineField(int value) { return std::clamp(value, 0, kLineFieldMax); }

// Registers a list with the quads from first up to, but not including, end. Equal bounds give an
// empty list, which the caller keeps and fills as quads are placed.
CGuiLineQuads* AddLineList(CGuiTextLayout* layout, int first, int end) {
  auto* list = new CGuiLineQuads;
  for (int q = first; q < end; ++q) list->Add(q);
  layout->lineQuads.Add(list);
  return list;
}

// The image's texture coordinates of its source rectangle.
CGuiUVRect SourceUV(const CTextImage& image) {
  const CTextureImage* first = GetTextureImage(image.texture, 0);
  // A missing image or a zero size divides by 1 instead of by zero.
  float w = first && first->width ? static_cast<float>(first->width) : 1.0f;
  float h = first && first->height ? static_cast<float>(first->height) : 1.0f;
  return {static_cast<float>(image.source.left) / w, static_cast<float>(image.source.right) / w,
          static_cast<float>(image.source.top) / h, static_cast<float>(image.source.bottom) / h};
}

// Cuts the rectangle and its texture coordinates to the clip; false when nothing is left.
bool ClipImage(const CGuiRect& clip, CGuiRect* rect, CGuiUVRect* uv) {
  CGuiRect cut{std::max(rect->left, clip.left), std::max(rect->top, clip.top), std::min(rect->right, clip.right),
               std::min(rect->bottom, clip.bottom)};
  // Leaving here also protects the divisions below: a rectangle without width or height can't
  // produce a non-empty cut.
  if (cut.left >= cut.right || cut.top >= cut.bottom) return false;
  // Texture units per pixel, taken from the uncut rectangle, which is why *rect is replaced last.
  // A rectangle from 0 to 100 with u from 0 to 1, clipped at 25, gets du = 0.01 and a new left u
  // of 0.25.
  float du = (uv->uRight - uv->uLeft) / static_cast<float>(rect->right - rect->left);
  float dv = (uv->vBottom - uv->vTop) / static_cast<float>(rect->bottom - rect->top);
  *uv = {uv->uLeft + du * static_cast<float>(cut.left - rect->left),
         uv->uRight - du * static_cast<float>(rect->right - cut.right),
         uv->vTop + dv * static_cast<float>(cut.top - rect->top),
         uv->vBottom - dv * static_cast<float>(rect->bottom - cut.bottom)};
  *rect = cut;
  return true;
}

class CLineLayouter {
 public:
  CLineLayouter(CGuiElement* element, CGuiTextLayout* layout, const CCaptionLine& line, int32_t* y,
                CCaptionTagState* state)
      : m_element(element), m_layout(layout), m_line(line), m_y(y), m_state(*state), m_paragraph(state->paragraph) {
    // The qualified name calls CGuiElement's own version even where a derived class overrides it.
    m_element->CGuiElement::GetFrameInnerRect(&m_inner);
  }

  int32_t Run() {
    m_lineStart = m_x = m_line.x;
    // Recorded before anything is placed, so that ListEarlierLines can tell where this line's
    // quads begin.
    m_state.lineQuadStarts.push_back(m_layout->textQuads.GetSize());
    std::vector<CTabStop>& stops = m_state.tabStops;
    // The stops carry over from earlier lines, but their columns hold quad indices of one line
    // only.
    for (CTabStop& stop : stops) stop.column.clear();
    // Without stops the text starts half a space in, the same lead that CLineMeasure gives a line.
    if (stops.empty()) m_x += m_state.font->Advance(kSpace) / 2;
    else MoveToStop(0);
    // Measuring first lowers this seed to the starting font's ascent, then raises it for larger
    // fonts and for images.
    int ascent = 255;
    // A copy takes the font changes made while measuring. m_state.font must still be the line's
    // starting font when Walk applies the same tags again.
    CGuiFont* font = m_state.font;
    CTextSize size = MeasureTextLine(m_line.text, m_line.flags, m_line.elementFont, nullptr, &ascent, &font);
    *m_y += ascent;
    // During Walk *m_y is the baseline, and EndLine adds this remainder. With y 100, height 20 and
    // ascent 15, the baseline is 115 and the next line starts at 120.
    m_below = size.height - ascent;
    m_scrolling = m_element->IsTextScrolling() != 0;
    // Scrolling text needs a quad list per line. An open paragraph gets its lists from
    // CloseParagraph instead.
    if (m_scrolling && !m_paragraph.active) m_lineList = AddLineList(m_layout, 0, 0);
    Walk();
    return EndLine();
  }

 private:
  void Walk() {
    const std::u16string_view text = m_line.text;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n;) {
      char16_t c = text[i];
      if (c == u'<' && TextTagsOn(m_line.flags)) {
        CTextTag tag;
        ReadTextTag(text, i, &tag);
        Tag(tag, i);
        i += tag.length;
      } else if (c == u'&' && TextMnemonicsOn(m_line.flags)) {
        // "&" at the end of the text marks nothing.
        if (i + 1 < n && !(m_line.closingSpace && i + 2 == n)) Glyph(text[i + 1], i + 1, true);
        // Skips the marked character too, since it was handled together with its "&". In "&File"
        // the F is drawn underscored under index 1.
        i += 2;
      } else if (StepTabPen(c, m_line.flags, *m_state.font, &m_x)) {
        ++i;
      } else {
        Glyph(c, i, false);
        ++i;
      }
    }
  }

  void Tag(const CTextTag& tag, int i) {
    switch (tag.kind) {
      case eTagLiteral: Glyph(static_cast<char16_t>(tag.value), i, false); break;
      case eTagBlink:
        m_state.blinkPeriod = tag.blinkPeriod;
        m_state.blinkPhase = tag.blinkPhase;
        break;
      case eTagBlinkOff:
        m_state.blinkPeriod = 0;
        m_state.blinkPhase = 0;
        break;
      case eTagImage: Image(tag, i); break;
      case eTagParagraphOpen: OpenParagraph(tag); break;
      case eTagParagraphClose:
        // A closing tag without an open paragraph does nothing.
        if (!m_paragraph.active) break;
        CloseParagraph(m_element, m_layout, &m_state);
        *m_y = m_paragraph.currentY;
        m_x = m_lineStart;
        // OpenParagraph dropped the line's list, so text after the paragraph needs a new one.
        if (m_scrolling) m_lineList = AddLineList(m_layout, 0, 0);
        break;
      case eTagLineBreak:
        if (m_paragraph.active) m_paragraph.BreakLine();
        break;
      case eTagShiftPen:
        if (m_paragraph.active) m_paragraph.pen = m_paragraph.firstLineStart;
        break;
      case eTagRevealCharacter:
      case eTagRevealWord: Reveal(tag); break;
      case eTagTabNext:
      case eTagTabPrevious:
      case eTagTabGo:
      case eTagTabDefine:
        if (!m_paragraph.active) Tab(tag);
        break;
      default:
        // Kinds that ApplyFontColourTag doesn't handle leave font and colour as they are.
        ApplyFontColourTag(tag, m_line.elementFont, m_line.elementColour, &m_state.font, &m_state.colour);
        break;
    }
  }

  void Reveal(const CTextTag& tag) {
    m_state.revealMode = tag.kind;
    m_state.revealInterval = static_cast<int32_t>(tag.value);
    // The zero fill terminates the copied name, provided it has at most kMaxTagNameLength units.
    char16_t wide[kMaxTagNameLength + 1] = {};
    std::copy(tag.name.begin(), tag.name.end(), wide);
    char name[2 * (kMaxTagNameLength + 1)];
    WideToAnsi(name, wide, sizeof name);
    m_state.revealSampleName = name;
  }

  void Glyph(char16_t c, int i, bool underscore) {
    CGuiFont* font = m_state.font;
    int advance = font->Advance(c);
    bool paragraph = m_paragraph.active;
    // Leaves before the reveal clock moves, so characters dropped from a full column take up no
    // reveal time.
    if (!paragraph && ColumnFull(advance)) return;
    bool space = c == kSpace;
    // The clock moves before the quad is placed, so even the first item waits one interval. From
    // clock 0 with interval 5, "ab cd" by word starts a and b at 5, c and d at 10; by character, a
    // starts at 5, b at 10 and c at 20, because the space counts too.
    if (m_state.revealMode == eTagRevealCharacter ||
        (m_state.revealMode == eTagRevealWord && !space && m_state.revealAfterSpace))
      m_state.revealClock += static_cast<uint32_t>(m_state.revealInterval);
    m_state.revealAfterSpace = space;
    int x = paragraph ? m_paragraph.pen : m_x;
    // Quads are placed by their top. Subtracting each font's own ascent keeps mixed fonts on one
    // baseline.
    int y = (paragraph ? m_paragraph.currentY : *m_y) - font->ascent;
    if (underscore) Place(MakeGlyph(u'_', x, y), i, false, x);
    // In a paragraph a space makes no quad and only reaches Advance, as a space.
    if (!(paragraph && space)) Place(MakeGlyph(c, x, y), i, space, x);
    if (paragraph) m_paragraph.Advance(advance, space);
    else m_x += advance;
  }

  CGuiQuad* MakeGlyph(char16_t c, int x, int y) {
    return m_state.font->AddGlyphQuad(m_layout->textQuads, c, x, y, m_line.clip, m_state.colour, m_state.blinkPeriod, m_state.blinkPhase,
                                      0, m_scrolling);
  }

  // Enters the text quad just appended in the lists it belongs to.
  void Place(CGuiQuad* quad, int i, bool space, int x) {
    // No quad was added, so the last index would belong to an earlier glyph.
    if (!quad) return;
    if (m_state.revealMode != eTagDropped && !space) {
      quad->startFrame = m_state.revealClock;
      if (!m_state.revealSampleName.IsEmpty())
        quad->SetSample(GetGuiServices().GetSoundSample(m_state.revealSampleName.c_str()));
    }
    // Valid only directly after the append, so each quad must be placed before the next one is
    // made.
    int index = m_layout->textQuads.GetSize() - 1;
    if (m_paragraph.active) m_paragraph.AddQuad(index);
    else if (m_lineList) m_lineList->Add(index);
    // Left-aligned columns are never shifted, so their quads aren't recorded.
    if (!m_paragraph.active && m_stop >= 0 && m_state.tabStops[m_stop].alignment != u'l')
      m_state.tabStops[m_stop].column.push_back(index);
    if (m_firstChar < 0) {
      m_firstChar = m_line.firstIndex + i;
      // Whole means that the left edge is where an uncut glyph would start. A shadow to the left
      // moves that edge: x 10 with shadowX -2 expects 8.
      m_firstWhole = quad->rect.left == x + std::min<int>(m_state.font->shadowX, 0);
    }
    m_lastChar = m_line.firstIndex + i;
  }

  void Image(const CTextTag& tag, int i) {
    CTextImage image;
    if (!LoadTextImage(tag, &image)) return;
    bool paragraph = m_paragraph.active;
    int x = paragraph ? m_paragraph.pen : m_x;
    if (paragraph && x + image.width > m_paragraph.right) x = m_paragraph.pen = m_paragraph.left;
    int base = paragraph ? m_paragraph.currentY : *m_y;
    // With baseline 100 and height 30, placement b puts the top at 70, and j at 80, leaving a
    // third below the baseline. Otherwise the top lines up with the top of the font.
    int top = tag.image.placement == u'b'   ? base - image.height
              : tag.image.placement == u'j' ? base - static_cast<int>(static_cast<float>(image.height) * 2.0f / 3.0f + 0.5f)
                                            : base - m_state.font->ascent;
    CGuiRect rect{x, top, x + image.width, top + image.height};
    CGuiUVRect uv = SourceUV(image);
    // Scrolling text keeps its full rectangles; only fixed text is cut here.
    if (!m_scrolling && !ClipImage(m_line.clip, &rect, &uv)) {
      // LoadTextImage returned a counted reference. It is given back here, while on the path below
      // it passes to the layout's texture list.
      ReleaseTexture(image.texture);
      return;
    }
    CGuiQuad* quad = &m_layout->textQuads.Add(rect);
    quad->Set(uv, image.texture, 0, kImageColour, 0, 1, 0, 0, 0, 0);
    if (tag.image.animation == u'b' || tag.image.animation == u'l')
      quad->SetAnimation(static_cast<uint32_t>(tag.image.framesPerStep),
                         tag.image.animation == u'b' ? kQuadAnimBounce : kQuadAnimLoop);
    // Records how much hangs below the inner frame. For a rectangle from 80 to 120 and an inner
    // bottom of 110, bottomCut is a quarter of the v range and visibleBottom is 110.
    if (rect.bottom > m_inner.bottom && rect.bottom > rect.top) {
      int visible = std::max(m_inner.bottom, rect.top);
      quad->bottomCut = static_cast<float>(rect.bottom - visible) / static_cast<float>(rect.bottom - rect.top) *
                        (quad->uv.vBottom - quad->uv.vTop);
      quad->visibleBottom = visible;
    }
    m_layout->textures.Add(image.texture);  // the layout's reference
    Place(quad, i, false, x);
    if (paragraph) m_paragraph.Advance(image.width, false);
    else m_x += image.width;
  }

  void OpenParagraph(const CTextTag& tag) {
    // Paragraphs don't nest: opening a second one closes the first.
    if (m_paragraph.active) CloseParagraph(m_element, m_layout, &m_state);
    if (!m_element->IsTextScrolling()) {
      m_element->textScrolling = 1;
      m_element->textOffset = 0;
      m_scrolling = true;
      ListEarlierLines();
    }
    // Keeps paragraph quads out of the line's list; CloseParagraph lists them by paragraph line.
    m_lineList = nullptr;
    m_paragraph.Open(tag.paragraph, m_lineStart, m_line.clip.right, m_line.elementFont->lineHeight, *m_y + m_below,
                     &m_layout->textQuads);
  }

  // Text that starts scrolling part-way: the lines laid out so far get their quad lists.
  void ListEarlierLines() {
    // The current line's start is already included. Starts 0 and 12 with 20 quads give the lists
    // 0-11 and 12-19.
    const std::vector<int>& starts = m_state.lineQuadStarts;
    for (size_t k = 0; k < starts.size(); ++k) {
      int end = k + 1 < starts.size() ? starts[k + 1] : m_layout->textQuads.GetSize();
      AddLineList(m_layout, starts[k], end);
    }
  }

  bool ColumnFull(int advance) {
    if (m_stop < 0) return false;
    // Stays set until MoveToStop, so a narrow character can't slip in after a wider one was
    // dropped. With a limit of 110 and the pen at 105, an advance of 8 is refused, and so is a
    // following advance of 3.
    if (m_columnFull) return true;
    if (m_x + advance > ColumnLimit(m_stop) || m_x < m_state.tabStops[m_stop].x + m_lineStart) m_columnFull = true;
    return m_columnFull;
  }

  // The next stop's x, or the inner width after the last stop, from the line start.
  int ColumnLimit(int stop) const {
    const std::vector<CTabStop>& stops = m_state.tabStops;
    int limit = stop + 1 < static_cast<int>(stops.size()) ? stops[stop + 1].x : m_inner.right - m_inner.left;
    return limit + m_lineStart;
  }

  void MoveToStop(int stop) {
    m_stop = stop;
    m_x = m_state.tabStops[stop].x + m_lineStart;
    m_columnFull = false;
  }

  void Tab(const CTextTag& tag) {
    std::vector<CTabStop>& stops = m_state.tabStops;
    const int count = static_cast<int>(stops.size());
    switch (tag.kind) {
      case eTagTabGo:
        if (tag.value <= static_cast<uint32_t>(count)) MoveToStop(static_cast<int>(tag.value) - 1);
        break;
      case eTagTabNext:
        if (m_stop + 1 < count) MoveToStop(m_stop + 1);
        break;
      case eTagTabPrevious:
        if (count > 0) MoveToStop(std::max(m_stop - 1, 0));  // at the first stop: stays there
        break;
      default: DefineStop(tag); break;
    }
  }

  void DefineStop(const CTextTag& tag) {
    std::vector<CTabStop>& stops = m_state.tabStops;
    int width = m_element->rect.right - m_element->rect.left;
    // The product is formed in 64 bits so that it can't overflow. 25 percent of a width of 400
    // gives 100.
    int x = tag.tab.percent ? static_cast<int>(static_cast<int64_t>(width) * tag.tab.x / 100) : tag.tab.x;
    if (x < 0 || x > width) return;
    // Stops are numbered from 1 and defined without gaps. With two stops, 3 adds one, 2 moves the
    // second but keeps its alignment, and 4 is ignored.
    if (tag.value == stops.size() + 1) stops.push_back({x, tag.tab.alignment, {}});
    else if (tag.value <= stops.size()) stops[tag.value - 1].x = x;
    else return;
    // The pen enters the stop while it is the only one; defining further stops leaves the pen
    // where it is.
    if (stops.size() == 1) MoveToStop(0);
  }

  // Right and centred columns moved to their stop's end.
  void ShiftColumns() {
    std::vector<CTabStop>& stops = m_state.tabStops;
    for (int k = 0; k < static_cast<int>(stops.size()); ++k) {
      CTabStop& stop = stops[k];
      if (stop.alignment == u'l' || stop.column.empty()) continue;
      // The last quad's right edge stands for the column's end. With a limit of 200 and an edge at
      // 160, a right-aligned column moves by 40 and a centred one by 20.
      int shift = ColumnLimit(k) - m_layout->textQuads[stop.column.back()].rect.right;
      if (stop.alignment == u'c') shift /= 2;
      for (int32_t q : stop.column) MoveGuiQuad(&m_layout->textQuads[q], shift, 0);
    }
  }

  int32_t EndLine() {
    // Needs the complete columns, so it runs after Walk and before they are cleared.
    ShiftColumns();
    for (CTabStop& stop : m_state.tabStops) stop.column.clear();
    *m_y += m_below;
    // Counts the quads of the whole layout so far, not just this line's.
    auto quads = static_cast<uint32_t>(LineField(m_layout->textQuads.GetSize()));
    if (m_firstChar < 0)
      return static_cast<int32_t>(kLineWithoutGlyphs | static_cast<uint32_t>(LineField(m_line.firstIndex)) << 10 | quads);
    // 12 quads with first character 3 and last character 9 pack to 12 + 3072 + 9437184 = 9440268,
    // before the whole-glyph flag.
    return static_cast<int32_t>(quads | static_cast<uint32_t>(LineField(m_firstChar)) << 10 |
                                static_cast<uint32_t>(LineField(m_lastChar)) << 20 |
                                (m_firstWhole ? kLineWholeFirstGlyph : 0));
  }

  CGuiElement* m_element;
  CGuiTextLayout* m_layout;
  const CCaptionLine& m_line;
  // The line's top on entry, the baseline during Walk, the next line's top after EndLine.
  int32_t* m_y;
  CCaptionTagState& m_state;
  CParagraphLayout& m_paragraph;
  CGuiRect m_inner;
  CGuiLineQuads* m_lineList = nullptr;
  int m_x = 0, m_lineStart = 0, m_below = 0;
  // Index of the current tab stop; -1 until one is entered, and then no column limit applies.
  int m_stop = -1;
  bool m_columnFull = false;
  bool m_scrolling = false;
  int m_firstChar = -1, m_lastChar = -1;
  bool m_firstWhole = false;
};

}  // namespace

void LayoutTextLine(CGuiElement* element, CGuiTextLayout* layout, const CCaptionLine& line, int32_t* y,
                    int32_t* lineWord, CCaptionTagState* state) {
  int32_t word = CLineLayouter(element, layout, line, y, state).Run();
  if (lineWord) *lineWord = word;
}

void CloseParagraph(CGuiElement* element, CGuiTextLayout* layout, CCaptionTagState* state) {
  CParagraphLayout& paragraph = state->paragraph;
  if (!paragraph.active) return;
  // Must come before the lines are read below, since closing aligns and stacks them.
  paragraph.Close();
  if (!element->IsTextScrolling()) return;
  for (const CParagraphLine& line : paragraph.lines) {
    auto* list = new CGuiLineQuads;
    for (const CParagraphWord& word : line.words)
      for (int32_t q : word.quads) list->Add(q);
    layout->lineQuads.Add(list);
  }
}
