// Paragraph lines: words, wrapping, the four alignments and stacking with the line gap.
#include "gui/text/paragraph_layout.h"

#include <algorithm>

#include "gui/text/text_tags.h"

// Collects the quads of a paragraph into words and lines while a pen moves along, then shifts them
// into their final places. Open sets the edges and the pen, AddQuad and Advance follow for the
// characters, with wraps and breaks starting new lines, and Close aligns and stacks the result.
// Words hold indexes into the text quad list given to Open, so that list must stay alive until
// Close has moved its quads. The index set here remembers which lines ended in a forced break and
// ignores duplicates.
void CLineIndexSet::Insert(int line) {
  if (!Contains(line)) m_buckets[line % kBuckets].push_back(line);
}

bool CLineIndexSet::Contains(int line) const {
  const std::vector<int>& bucket = m_buckets[line % kBuckets];
  return std::find(bucket.begin(), bucket.end(), line) != bucket.end();
}

void CLineIndexSet::Clear() {
  for (std::vector<int>& bucket : m_buckets) bucket.clear();
}

void MoveGuiQuad(CGuiQuad* quad, int dx, int dy) {
  quad->rect.left += dx;
  quad->rect.right += dx;
  quad->rect.top += dy;
  quad->rect.bottom += dy;
  quad->visibleTop += dy;
  quad->visibleBottom += dy;
}

void CParagraphLayout::Open(const CTextParagraphTag& tag, int lineStart, int clipRight, int lineHeight,
                            int baseline, CGuiQuadList* textQuads) {
  left = lineStart + tag.margin;
  right = clipRight - tag.margin;
  firstLineStart = pen = left + tag.firstIndent;
  // A line height of 20 with 50 percent spacing gives a gap of 10; the product is taken in 64
  // bits.
  gap = static_cast<int32_t>(static_cast<int64_t>(lineHeight) * tag.spacingPercent / 100);
  currentY = baseline;
  active = true;
  alignment = tag.alignment;
  // Makes the first quad open a word, while the single empty line below gives AddQuad a line to
  // write to.
  lastWasSpace = true;
  quads = textQuads;
  currentLine = 0;
  lines.assign(1, CParagraphLine{});
  breakLines.Clear();
}

void CParagraphLayout::AddQuad(int32_t index) {
  CParagraphLine& line = lines[currentLine];
  // The empty test matters after a wrap inside a lone long word: no space was seen, yet the new
  // line has no word to extend.
  if (lastWasSpace || line.words.empty()) line.words.push_back({{}, pen});
  line.words.back().quads.push_back(index);
  lastWasSpace = false;
}

void CParagraphLayout::Advance(int advance, bool space) {
  // Set before the wrap test, because NewLine must know whether a space caused the overflow.
  if (space) lastWasSpace = true;
  pen += advance;
  if (pen > right) NewLine(0);
}

void CParagraphLayout::NewLine(int width) {
  int oldPen = pen;
  pen = left + width;
  // A line without words is reused, so only the pen moves.
  if (lines[currentLine].words.empty()) return;
  lines.emplace_back();
  ++currentLine;
  // Taken after emplace_back, which may move the lines to new storage.
  CParagraphLine& previous = lines[currentLine - 1];
  // A lone word stays where it is even if it is too long; carrying it over would only empty its
  // line.
  if (lastWasSpace || previous.words.size() <= 1) return;
  CParagraphWord word = std::move(previous.words.back());
  previous.words.pop_back();
  // The unfinished word moves to the left edge and the pen with it: with left 10, a word begun at
  // 90 and the pen at 130, dx is -80 and the pen becomes 50. The width argument has no effect
  // here.
  int dx = left - word.startPen;
  MoveWord(word, dx, 0);
  word.startPen = left;
  pen = oldPen + dx;
  lines[currentLine].words.push_back(std::move(word));
}

void CParagraphLayout::BreakLine() {
  pen = left;
  lastWasSpace = true;
  // Repeated breaks therefore add no blank lines.
  if (lines[currentLine].words.empty()) return;
  breakLines.Insert(currentLine);
  lines.emplace_back();
  ++currentLine;
}

void CParagraphLayout::MoveWord(const CParagraphWord& word, int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  for (int32_t index : word.quads) MoveGuiQuad(&(*quads)[index], dx, dy);
}

void CParagraphLayout::AlignLines() {
  // Empty lines go first; the break set follows the lines that stay.
  std::vector<CParagraphLine> kept;
  CLineIndexSet keptBreaks;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (lines[i].words.empty()) continue;
    if (breakLines.Contains(i)) keptBreaks.Insert(static_cast<int>(kept.size()));
    kept.push_back(std::move(lines[i]));
  }
  lines = std::move(kept);
  breakLines = keptBreaks;
  currentLine = std::max(static_cast<int>(lines.size()) - 1, 0);
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) AlignLine(i, i == 0 ? firstLineStart : left);
}

void CParagraphLayout::AlignLine(int index, int x0) {
  const CParagraphLine& line = lines[index];
  // Relies on AlignLines having dropped empty lines and on AddQuad giving each word at least one
  // quad.
  int first = QuadRect(line.words.front().quads.front()).left;
  int last = QuadRect(line.words.back().quads.back()).right;
  int dx = 0;
  // A justified line that ended in a forced break is set left instead of being stretched.
  char16_t mode = alignment == u'a' && breakLines.Contains(index) ? u'l' : alignment;
  switch (mode) {
    case u'r': dx = right - last; break;
    // Centres the line between the edges: for edges 0 and 100 and a line from 20 to 60, dx is 10
    // and the line spans 30 to 70.
    case u'c': dx = (right - first - last + left) / 2; break;
    case u'a': Justify(index, x0); return;
    default: dx = x0 - first; break;
  }
  for (const CParagraphWord& word : line.words) MoveWord(word, dx, 0);
}

void CParagraphLayout::Justify(int index, int x0) {
  const CParagraphLine& line = lines[index];
  auto wordLeft = [this](const CParagraphWord& w) { return QuadRect(w.quads.front()).left; };
  auto wordWidth = [this](const CParagraphWord& w) {
    return QuadRect(w.quads.back()).right - QuadRect(w.quads.front()).left;
  };
  int total = 0;
  for (const CParagraphWord& word : line.words) total += wordWidth(word);
  int count = static_cast<int>(line.words.size());
  // The free width is shared between the words: 200 pixels with words totalling 140 leave 60, or
  // 30 for each of two gaps. A single word gets 0 and so takes the branch below.
  float spacing = count > 1 ? static_cast<float>(right - x0 - total) / static_cast<float>(count - 1) : 0.0f;
  bool lastLine = index == static_cast<int>(lines.size()) - 1;
  if (lastLine || spacing < 1.0f) {
    MoveWord(line.words.front(), x0 - wordLeft(line.words.front()), 0);
    return;
  }
  // Kept as a float so that truncating each word's position does not add up across the line.
  float x = static_cast<float>(x0);
  for (const CParagraphWord& word : line.words) {
    int width = wordWidth(word);
    MoveWord(word, static_cast<int>(x) - wordLeft(word), 0);
    x += static_cast<float>(width) + spacing;
  }
}

void CParagraphLayout::StackLines() {
  if (lines.empty()) return;
  int shift = 0, previousBottom = 0;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    int top = INT32_MAX, bottom = INT32_MIN;
    for (const CParagraphWord& word : lines[i].words)
      for (int32_t q : word.quads) {
        top = std::min(top, QuadRect(q).top);
        bottom = std::max(bottom, QuadRect(q).bottom);
      }
    if (i > 0) {
      // Top and previousBottom are both positions before stacking, so the shift accumulates: three
      // lines spanning 0 to 20 with a gap of 4 move by 0, 24 and 48.
      shift += previousBottom + gap - top;
      for (const CParagraphWord& word : lines[i].words) MoveWord(word, 0, shift);
    }
    previousBottom = bottom;
  }
  currentY += lines.size() == 1 ? gap : shift;
}

void CParagraphLayout::Close() {
  // Must come before stacking, which needs lines without quads removed: their top would stay at
  // INT32_MAX.
  AlignLines();
  StackLines();
  active = false;
}
