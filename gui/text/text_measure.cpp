// Line measuring with tags, line breaking and the measuring entry points.
#include "gui/text/text_measure.h"

#include <algorithm>

#include "core/str_convert.h"
#include "graphics/texture.h"
#include "gui/text/gui_font.h"
#include "gui/text/text_flags.h"
#include "gui/text/text_images.h"
#include "gui/text/text_styles.h"
#include "gui/text/text_tags.h"

namespace {

// Measures text with the same tag, tab and mnemonic handling that layout uses, and cuts it into
// line records. CLineMeasure walks one line, adding advances and following font changes;
// CLineBreaker splits at line feeds and paragraphs, asks FindBreak where a wide line wraps, and
// measures each piece through MeasureTextLine. The font in effect passes from piece to piece, so
// they must be measured in order. MeasureGuiTextW breaks the text first and then measures the line
// holding the caret a second time.
constexpr char16_t kTab = 9;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kFormFeed = 12;
constexpr char16_t kSpace = 32;
constexpr int kSpacesPerTab = 8;

// Walks one line, adding up its advances and what its tags do to the font and the line.
class CLineMeasure {
 public:
  // Sets the pen to half a space and takes height and ascent from the starting font. Run and
  // FindBreak both move this pen and don't reset it, so one object serves one call.
  CLineMeasure(std::u16string_view text, uint32_t flags, CGuiFont* elementFont, CGuiFont* font, int* ascent)
      : m_text(text), m_flags(flags), m_elementFont(elementFont), m_font(font), m_ascent(ascent) {
    m_space = font->Advance(kSpace);
    m_x = m_space / 2;
    m_height = font->lineHeight;
    // Lowers the caller's seed to the font's ascent: 255 with an ascent of 15 becomes 15. Tags can
    // then raise it.
    if (ascent) *ascent = std::min<int>(*ascent, font->ascent);
  }

  CTextSize Run(uint32_t* caret) {
    int caretIndex = caret ? static_cast<int>(*caret) : -1;
    int left = m_x, right = -1;
    const int n = static_cast<int>(m_text.size());
    for (int i = 0; i < n;) {
      int start = i;
      i = Step(i);
      // left follows the pen past each item that starts before the caret; the first item after
      // that sets right. With "abc", advances of 10, a space of 4 and caret 1, the pen starts at
      // 2, left is 12, right is 22, and 12 and 26 are packed.
      if (start < caretIndex) left = m_x;
      else if (right < 0) right = m_x;
    }
    if (caret) *caret = PackCaretPair(left, (right < 0 ? m_x : right) + m_space);
    return {m_x + EndSpace(), m_height};
  }
  CGuiFont* Font() const { return m_font; }

  // Where a line wider than the limit breaks: the last space whose prefix fits, else the first
  // space; -1 when the line fits or has no space after its first code unit. Widths only grow
  // along the line, so the walk ends at the first space whose prefix is too wide.
  int FindBreak(int limit) {
    const int end = EndSpace();
    const int n = static_cast<int>(m_text.size());
    int best = -1;
    for (int i = 0; i < n; i = Step(i)) {
      // Breaking at index 0 would give an empty line. Spaces inside a tag don't come up here,
      // because Step jumps over the whole tag.
      if (m_text[i] != kSpace || i == 0) continue;
      if (m_x + end > limit) return best >= 0 ? best : i;
      best = i;
    }
    return m_x + end > limit ? best : -1;
  }

 private:
  // A full space after the text in edit mode, otherwise half a space to match the lead.
  int EndSpace() const { return m_flags & kTextEditMode ? m_space : m_space / 2; }

  // Measures the item at i (a code unit, a tag, or "&" with its character); returns the index after it.
  int Step(int i) {
    char16_t c = m_text[i];
    if (c == u'<' && TextTagsOn(m_flags)) {
      CTextTag tag;
      ReadTextTag(m_text, i, &tag);
      Tag(tag);
      return i + tag.length;
    }
    if (c == u'&' && TextMnemonicsOn(m_flags)) {
      // The marked character shares its place with an underscore, so the wider of the two counts.
      if (i + 1 < static_cast<int>(m_text.size()))
        m_x += std::max(m_font->Advance(m_text[i + 1]), m_font->Advance(u'_'));
      // May lie one past the end when "&" comes last; the callers' loops test for less than the
      // length.
      return i + 2;
    }
    if (!StepTabPen(c, m_flags, *m_font, &m_x)) m_x += m_font->Advance(c);
    return i + 1;
  }

  void Tag(const CTextTag& tag) {
    // Needed only to satisfy the call; colour has no effect on size.
    uint32_t colour = 0;
    switch (tag.kind) {
      case eTagLiteral: m_x += m_font->Advance(static_cast<uint16_t>(tag.value)); break;
      case eTagStyle:
      case eTagElementStyle:
        if (ApplyFontColourTag(tag, m_elementFont, 0, &m_font, &colour)) {
          // Height and ascent only grow, so returning to a smaller font doesn't shrink the line.
          m_height = std::max(m_height, m_font->lineHeight);
          if (m_ascent) *m_ascent = std::max<int>(*m_ascent, m_font->ascent);
        }
        break;
      case eTagImage: Image(tag); break;
      default: break;
    }
  }

  void Image(const CTextTag& tag) {
    CTextImage image;
    if (!LoadTextImage(tag, &image)) return;
    // Only the displayed size is used here, so the counted reference is returned at once.
    ReleaseTexture(image.texture);
    m_x += image.width;
    int ascent = m_ascent ? *m_ascent : 0;
    FitLineToImage(tag.image.placement, image.height, m_font->descent, &ascent, &m_height);
    if (m_ascent) *m_ascent = ascent;
  }

  std::u16string_view m_text;
  uint32_t m_flags;
  CGuiFont* m_elementFont;
  CGuiFont* m_font;
  int* m_ascent;
  int m_space = 0, m_x = 0, m_height = 0;
};

// Breaks a whole text into line records, keeping the font state from line to line.
class CLineBreaker {
 public:
  CLineBreaker(std::u16string_view text, uint32_t flags, CGuiFont* font, int width, CTextLines* lines)
      : m_text(text), m_flags(flags), m_font(font), m_state(font), m_width(width), m_lines(lines) {}

  CTextSize Run() {
    const int n = static_cast<int>(m_text.size());
    bool edit = m_flags & kTextEditMode;
    bool lastWasParagraph = false;
    int start = 0;
    for (int pos = 0; pos < n;) {
      char16_t c = m_text[pos];
      if (c == u'<' && !edit) {
        CTextTag tag;
        ReadTextTag(m_text, pos, &tag);
        // An opening tag counts as a paragraph only when a closing tag follows; otherwise it is
        // passed over like other tags.
        int close = tag.kind == eTagParagraphOpen ? ParagraphEnd(pos + tag.length) : -1;
        if (close >= 0) {
          // Text pending before the paragraph and the paragraph itself, closing tag included, form
          // one record that isn't wrapped here.
          Append(Measure(start, close, &m_state), start, close - start);
          start = pos = close;
          lastWasParagraph = true;
          continue;
        }
        if (TextTagsOn(m_flags)) {
          // Steps over the whole tag, so a line feed inside it doesn't split the line.
          pos += tag.length;
          continue;
        }
      }
      if (c == kLineFeed && !(m_flags & kTextLineFeedOrdinary)) {
        AppendPending(start, pos, 1);
        start = pos = pos + 1;
        lastWasParagraph = false;
        continue;
      }
      ++pos;
    }
    // Empty text, or text ending in a line feed, still gets a final empty line. Text ending with a
    // paragraph gets none.
    if (start < n || !lastWasParagraph) AppendPending(start, n, 1);
    return {m_widest + m_font->ShadowWidth(), m_total + std::abs(m_font->shadowY)};
  }

 private:
  CTextSize Measure(int start, int end, CGuiFont** state) {
    return MeasureTextLine(m_text.substr(start, end - start), m_flags, m_font, nullptr, nullptr, state);
  }

  void Append(const CTextSize& size, int start, int consumed) {
    m_lines->Add({size.width, start, consumed, size.height});
    m_widest = std::max(m_widest, size.width);
    m_total += size.height;
  }

  // The index after the first `<p/>` from `from`, or -1.
  int ParagraphEnd(int from) const {
    for (size_t i = m_text.find(u'<', from); i != std::u16string_view::npos; i = m_text.find(u'<', i + 1)) {
      std::u16string_view rest = m_text.substr(i);
      // Setting bit 0x20 makes both P and p match.
      if (rest.size() >= 4 && (rest[1] | 0x20) == u'p' && rest[2] == u'/' && rest[3] == u'>')
        return static_cast<int>(i) + 4;
    }
    return -1;
  }

  // The pending text [start, end) as lines, broken at spaces while it is too wide.
  void AppendPending(int start, int end, int breakLength) {
    for (;;) {
      int split = -1;
      if (m_flags & kTextWordWrap) {
        // The trial gets the font state by value, so tags met here don't change it. The Measure
        // call for the chosen piece then carries it forward.
        CLineMeasure measure(m_text.substr(start, end - start), m_flags, m_font, m_state, nullptr);
        split = measure.FindBreak(m_width);
      }
      if (split < 0) {
        Append(Measure(start, end, &m_state), start, end - start + breakLength);
        return;
      }
      // The space at the break is consumed but not measured. "aaa bbb ccc" split at 7 gives a
      // record of start 0 and consumed 8, and goes on at 8. A split is at least 1, so the loop
      // advances.
      Append(Measure(start, start + split, &m_state), start, split + 1);
      start += split + 1;
    }
  }

  std::u16string_view m_text;
  uint32_t m_flags;
  CGuiFont* m_font;
  // The font in effect at the current position, while m_font stays the element's own.
  CGuiFont* m_state;
  int m_width;
  CTextLines* m_lines;
  int m_widest = 0, m_total = 0;
};

}  // namespace

bool StepTabPen(char16_t c, uint32_t flags, const CGuiFont& font, int* x) {
  if ((c != kTab && c != kFormFeed) || (flags & kTextEditMode)) return false;
  // With a space of 4 the tab width is 32. From pen 40 a tab leads to 72 and a form feed to 64.
  int tabWidth = kSpacesPerTab * font.Advance(kSpace);
  if (c == kTab) *x += tabWidth;
  else if (tabWidth > 0) *x = (*x / tabWidth + 1) * tabWidth;
  return true;
}

uint32_t PackCaretPair(int left, int rightPlusSpace) {
  auto l = static_cast<uint32_t>(std::clamp(left, 0, 0xFFF));
  // Ten bits here keep bits 22-31 free for the line index that MeasureGuiTextW adds. A pair of 12
  // and 26 packs to 26 * 4096 + 12 = 106508.
  auto r = static_cast<uint32_t>(std::clamp(rightPlusSpace, 0, 0x3FF));
  return r << 12 | l;
}

CTextSize MeasureTextLine(std::u16string_view text, uint32_t flags, CGuiFont* font, uint32_t* caret, int* ascent,
                          CGuiFont** fontState) {
  CGuiFont* start = fontState && *fontState ? *fontState : font;
  if (!start) return {};
  // Without an element font the starting font stands in, so an element style tag still has a font
  // to return to.
  CLineMeasure measure(TextUpToZero(text), flags, font ? font : start, start, ascent);
  CTextSize size = measure.Run(caret);
  if (fontState) *fontState = measure.Font();
  return size;
}

CTextSize BreakTextLines(std::u16string_view text, uint32_t flags, CGuiFont* font, int width, CTextLines* lines) {
  if (!font) return {};
  return CLineBreaker(TextUpToZero(text), flags, font, width, lines).Run();
}

CTextSize MeasureGuiTextW(const char16_t* text, uint32_t flags, CGuiFont* font, int width, uint32_t* position) {
  if (width <= 0) flags &= ~kTextWordWrap;
  std::u16string_view view = text ? std::u16string_view(text) : std::u16string_view();
  CTextLines lines;
  CTextSize size = BreakTextLines(view, flags, font, width, &lines);
  if (!position || !(flags & kTextEditMode)) return size;
  // 64 bits keep a large unsigned index from turning negative in the comparisons.
  auto index = static_cast<int64_t>(*position);
  for (int j = lines.GetSize() - 1; j >= 0; --j) {
    const CTextLine& line = lines[j];
    if (index < line.start || index >= static_cast<int64_t>(line.start) + line.consumed) continue;
    auto caret = static_cast<uint32_t>(index - line.start);
    // The caret goes in relative to the line and comes back packed. The break character counts as
    // consumed but isn't measured.
    MeasureTextLine(view.substr(line.start, std::max(line.consumed - 1, 0)), flags, font, &caret, nullptr, nullptr);
    *position = caret | static_cast<uint32_t>(std::min(j, 0x3FF)) << 22;
    break;
  }
  return size;
}

CTextSize MeasureGuiTextA(const char* text, uint32_t flags, CGuiFont* font, int width, uint32_t* position) {
  // A null text is measured as an empty one. A caret position counts units of the converted text,
  // not bytes of the narrow one.
  CWideStr wide = NarrowToWide(CNarrowStr(text ? text : ""));
  return MeasureGuiTextW(wide.c_str(), flags, font, width, position);
}
