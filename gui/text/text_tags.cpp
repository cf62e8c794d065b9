// The tag reader: each form of the tag language checked exactly, numbers with overflow checks.
#include "gui/text/text_tags.h"

#include <cstdint>

namespace {

// Turns the tag at a less-than sign into a CTextTag. ReadTextTag finds the closing sign, records
// the length and hands the characters between to ReadBody, which picks a reader by the first
// character. Apart from the hex colour, the readers share a CTagCursor that moves forward through
// the body, and they succeed by way of Finish. A reader that fails may have filled some fields
// already, so parsing works on a local tag that replaces the caller's on success.
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsWhiteSpace(char16_t c) { return c == u' ' || (c >= 9 && c <= 13); }
char16_t LowerCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

int HexDigit(char16_t c) {
  if (IsDigit(c)) return c - u'0';
  c = LowerCase(c);
  return c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
}

// Walks the characters between the tag's less-than and greater-than signs.
class CTagCursor {
 public:
  explicit CTagCursor(std::u16string_view s) : m_s(s) {}

  bool AtEnd() const { return m_i >= m_s.size(); }
  // Zero stands for the end of the body, so readers need no bounds test: zero is no digit, letter
  // or quote and fails those checks.
  char16_t Peek() const { return AtEnd() ? 0 : m_s[m_i]; }
  char16_t Next() { return AtEnd() ? 0 : m_s[m_i++]; }
  bool Eat(char16_t c) {
    if (Peek() != c) return false;
    ++m_i;
    return true;
  }
  // m_i stays at or below the body's size, so substr cannot throw; near the end it gives a shorter
  // piece, which does not match.
  bool Eat(std::u16string_view word) {
    if (m_s.substr(m_i, word.size()) != word) return false;
    m_i += word.size();
    return true;
  }
  // A decimal number, with a sign when allowed; false when there are no digits or it does
  // not fit 32 bits.
  bool Number(int32_t* out, bool allowSign) {
    bool negative = false;
    if (allowSign && (Peek() == u'-' || Peek() == u'+')) negative = Next() == u'-';
    if (!IsDigit(Peek())) return false;
    int64_t value = 0;
    while (IsDigit(Peek())) {
      value = value * 10 + (Next() - u'0');
      // Tested after each digit, so the 64-bit value cannot overflow however long the run is. The
      // limit is one above INT32_MAX to let 2147483648 through for a minus sign; the test after
      // the loop refuses it without one.
      if (value > static_cast<int64_t>(INT32_MAX) + 1) return false;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return false;
    *out = static_cast<int32_t>(value);
    return true;
  }
  // A quoted name that ends the tag: 1 to 255 characters without white space.
  bool NameAtEnd(std::u16string_view* out) {
    if (!Eat(u'\'')) return false;
    size_t close = m_s.find(u'\'', m_i);
    // The first quote after the opening one must be the body's last character, so a name cannot
    // hold a quote. The result is a view into the caller's text and lives no longer than that
    // text.
    if (close == std::u16string_view::npos || close + 1 != m_s.size()) return false;
    std::u16string_view name = m_s.substr(m_i, close - m_i);
    if (name.empty() || name.size() > kMaxTagNameLength) return false;
    for (char16_t c : name)
      if (IsWhiteSpace(c)) return false;
    *out = name;
    m_i = m_s.size();
    return true;
  }

 private:
  std::u16string_view m_s;
  size_t m_i = 0;
};

using Cursor = CTagCursor;

// Sets the kind last, once the whole body is used up: br followed by an x is refused rather than
// read as a line break.
bool Finish(Cursor& c, CTextTag* tag, ETextTagKind kind) {
  if (!c.AtEnd()) return false;
  tag->kind = kind;
  return true;
}

bool ReadHexColour(std::u16string_view body, CTextTag* tag) {
  if (body.size() != 10 || body[1] != u'x') return false;
  uint32_t colour = 0;
  for (size_t i = 2; i < body.size(); ++i) {
    int digit = HexDigit(body[i]);
    if (digit < 0) return false;
    colour = colour << 4 | static_cast<uint32_t>(digit);
  }
  tag->value = colour;
  tag->kind = eTagColour;
  return true;
}

bool ReadReveal(Cursor& c, CTextTag* tag) {
  ETextTagKind kind = c.Eat(u'c') ? eTagRevealCharacter : c.Eat(u'w') ? eTagRevealWord : eTagDropped;
  int32_t interval = 0;
  if (kind == eTagDropped || !c.Number(&interval, false)) return false;
  // The name is optional, but a comma demands one: ac5 gives interval 5 and no name, ac5,'tick'
  // adds the name tick, and ac5 with a bare comma is refused.
  if (c.Eat(u',') && !c.NameAtEnd(&tag->name)) return false;
  tag->value = static_cast<uint32_t>(interval);
  return Finish(c, tag, kind);
}

bool ReadA(Cursor& c, CTextTag* tag) {
  // A letter here means a reveal tag and a number a literal: a65 yields the code unit for A. Zero
  // is refused; it is where TextUpToZero ends a text.
  if (c.Peek() == u'c' || c.Peek() == u'w') return ReadReveal(c, tag);
  int32_t unit = 0;
  if (!c.Number(&unit, true) || unit < 1 || unit > 0xFFFF) return false;
  tag->value = static_cast<uint32_t>(unit);
  return Finish(c, tag, eTagLiteral);
}

bool ReadColourByte(Cursor& c, int shift, CTextTag* tag) {
  int32_t byte = 0;
  if (!c.Number(&byte, true) || byte < 0 || byte > 255) return false;
  tag->value = static_cast<uint32_t>(byte);
  tag->shift = shift;
  return Finish(c, tag, eTagColourByte);
}

bool ReadStyle(Cursor& c, CTextTag* tag) {
  if (c.AtEnd()) return false;  // `<f>` has no effect
  if (c.Eat(u'-')) return Finish(c, tag, eTagElementStyle);
  int32_t style = 0;
  if (!c.Number(&style, false)) return false;
  tag->value = static_cast<uint32_t>(style);
  return Finish(c, tag, eTagStyle);
}

bool ReadBlink(Cursor& c, CTextTag* tag) {
  if (c.AtEnd()) return Finish(c, tag, eTagBlinkOff);
  int32_t n = 0, m = 0, k = 0;
  if (!c.Number(&n, true) || n < 1 || n > 0xFFFF) return false;
  int64_t start = (n / 2) % n, length = n;
  if (c.Eat(u',')) {
    if (!c.Number(&m, true) || m < 0 || m > n) return false;
    start = m % n;
    if (c.Eat(u',')) {
      if (!c.Number(&k, true) || k < 0) return false;
      // The length wraps at twice n, in 64 bits because doubling k can pass 32, and a result of 0
      // becomes n. For l30,10,35 it is 70 % 60 = 10, so blinkPhase is 10 << 16 | 10.
      length = (2 * static_cast<int64_t>(k)) % (2 * static_cast<int64_t>(n));
      if (length == 0) length = n;
    }
  }
  tag->blinkPeriod = n;
  // Start is below n and so fits the upper 16 bits; length can reach 2n - 2 and is capped to keep
  // it out of them.
  tag->blinkPhase = static_cast<uint32_t>(start) << 16 | static_cast<uint32_t>(length > 0xFFFF ? 0xFFFF : length);
  return Finish(c, tag, eTagBlink);
}

bool ReadImage(Cursor& c, CTextTag* tag) {
  CTextImageTag& image = tag->image;
  if (!c.Eat(u"co")) return false;
  bool sized = IsDigit(c.Peek());
  if (sized && !c.Number(&image.size, false)) return false;
  image.placement = c.Next();
  if (image.placement != u'b' && image.placement != u'j' && image.placement != u't') return false;
  if (!c.Number(&image.framesPerStep, false)) return false;
  image.animation = c.Next();
  if (!IsLetter(image.animation) || !c.Eat(u',')) return false;
  // A tag with a size may give a source rectangle before the name, as in ico32b4l,0,0,16,16,'x'.
  // Without a size the name must follow at once.
  if (sized && c.Peek() != u'\'') {
    CGuiRect& s = image.source;
    if (!c.Number(&s.left, true) || !c.Eat(u',') || !c.Number(&s.top, true) || !c.Eat(u',') ||
        !c.Number(&s.right, true) || !c.Eat(u',') || !c.Number(&s.bottom, true) || !c.Eat(u','))
      return false;
    if (s.right <= s.left || s.bottom <= s.top) return false;  // no aspect ratio to keep
    image.hasSource = true;
  }
  if (!c.NameAtEnd(&tag->name)) return false;
  return Finish(c, tag, eTagImage);
}

bool ReadParagraph(Cursor& c, CTextTag* tag) {
  if (c.Eat(u'/')) return Finish(c, tag, eTagParagraphClose);
  CTextParagraphTag& p = tag->paragraph;
  p.alignment = c.Next();
  if (p.alignment != u'l' && p.alignment != u'r' && p.alignment != u'c' && p.alignment != u'a') return false;
  // The three settings are required, in this order: pl,f=10,r=0,i=100.
  if (!c.Eat(u",f=") || !c.Number(&p.firstIndent, true) || !c.Eat(u",r=") || !c.Number(&p.margin, true) ||
      !c.Eat(u",i=") || !c.Number(&p.spacingPercent, true))
    return false;
  return Finish(c, tag, eTagParagraphOpen);
}

bool ReadTab(Cursor& c, CTextTag* tag) {
  if (c.Eat(u'+')) return Finish(c, tag, eTagTabNext);
  if (c.Eat(u'-')) return Finish(c, tag, eTagTabPrevious);
  int32_t stop = 0;
  if (!c.Number(&stop, false) || stop < 1) return false;
  tag->value = static_cast<uint32_t>(stop);
  if (!c.Eat(u',')) return Finish(c, tag, eTagTabGo);
  CTextTabTag& tab = tag->tab;
  if (!c.Number(&tab.x, false)) return false;
  tab.percent = c.Eat(u'%');
  // t2,150%r is stored as 50 percent with alignment r, and t2,100% as 0.
  if (tab.percent) tab.x %= 100;
  if (c.Peek() == u'l' || c.Peek() == u'r' || c.Peek() == u'c') tab.alignment = c.Next();
  return Finish(c, tag, eTagTabDefine);
}

bool ReadBody(std::u16string_view body, CTextTag* tag) {
  if (body.empty()) return false;
  if (body == u"<") {
    tag->value = u'<';
    tag->kind = eTagLiteral;
    return true;
  }
  if (body[0] == u'0') return ReadHexColour(body, tag);
  Cursor c(body.substr(1));
  // The first letter alone ignores case: BR fails, because the line break is tested with a small
  // r.
  switch (LowerCase(body[0])) {
    case u'a': return ReadA(c, tag);
    case u'r': return ReadColourByte(c, 0, tag);
    case u'g': return ReadColourByte(c, 8, tag);
    case u'b': return c.Eat(u'r') ? Finish(c, tag, eTagLineBreak) : ReadColourByte(c, 16, tag);
    case u'*': return Finish(c, tag, eTagStyleColour);
    case u'f': return ReadStyle(c, tag);
    case u'l': return ReadBlink(c, tag);
    case u'i': return ReadImage(c, tag);
    case u'p': return ReadParagraph(c, tag);
    case u's': return c.Eat(u'h') && Finish(c, tag, eTagShiftPen);
    case u't': return ReadTab(c, tag);
    default: return false;
  }
}

}  // namespace

std::u16string_view TextUpToZero(std::u16string_view text) {
  size_t zero = text.find(u'\0');
  return zero == std::u16string_view::npos ? text : text.substr(0, zero);
}

void ReadTextTag(std::u16string_view text, int pos, CTextTag* tag) {
  *tag = CTextTag{};
  size_t close = text.find(u'>', static_cast<size_t>(pos) + 1);
  if (close == std::u16string_view::npos) {
    tag->length = static_cast<int32_t>(text.size()) - pos;
    return;
  }
  // Both signs count, so the length is at least 2 and a caller stepping by it moves on even past a
  // dropped tag. With signs at 2 and 5 it is 4.
  tag->length = static_cast<int32_t>(close) - pos + 1;
  CTextTag parsed;
  parsed.length = tag->length;
  if (ReadBody(text.substr(static_cast<size_t>(pos) + 1, close - static_cast<size_t>(pos) - 1), &parsed)) *tag = parsed;
}
