// Paragraphs of a laid-out caption: their lines of words (lists of quad indexes), wrapping at
// the right edge, alignment and line stacking.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/gui_quad.h"

struct CTextParagraphTag;

struct CParagraphWord {
  std::vector<int32_t> quads;
  int32_t startPen = 0;  // the pen where the word began
};

struct CParagraphLine {
  std::vector<CParagraphWord> words;
};

// Line indexes in 17 buckets.
class CLineIndexSet {
 public:
  void Insert(int line);
  bool Contains(int line) const;
  void Clear();

 private:
  static constexpr int kBuckets = 17;
  std::vector<int> m_buckets[kBuckets];
};

class CParagraphLayout {
 public:
  virtual ~CParagraphLayout() = default;

  // Opens a paragraph at the line start with the clip's right edge, the element font's line
  // height and the paragraph's first baseline, over the layout's text quads.
  void Open(const CTextParagraphTag& tag, int lineStart, int clipRight, int lineHeight, int baseline,
            CGuiQuadList* textQuads);
  // Adds a quad placed at the pen to the current word (a new word after a space).
  void AddQuad(int32_t index);
  // Advances the pen after a character; a space ends the word. Past the right edge a new line
  // begins.
  void Advance(int advance, bool space);
  // A new line with the pen at left + width; the last word of the previous line comes along
  // unless a space caused the wrap.
  void NewLine(int width);
  // `<br>`: the pen back at the left edge, the line (when it holds words) ended unjustified.
  void BreakLine();
  void AlignLines();
  void StackLines();
  // Aligns and stacks the lines and closes the paragraph.
  void Close();

  int32_t left = 0, right = 0, firstLineStart = 0, pen = 0, currentY = 0, gap = 0;
  bool active = false;
  char16_t alignment = u'l';
  bool lastWasSpace = true;
  CGuiQuadList* quads = nullptr;
  int currentLine = 0;
  std::vector<CParagraphLine> lines;
  CLineIndexSet breakLines;

 private:
  void MoveWord(const CParagraphWord& word, int dx, int dy);
  void AlignLine(int index, int x0);
  void Justify(int index, int x0);
  const CGuiRect& QuadRect(int32_t index) const { return (*quads)[index].rect; }
};

// Moves a quad and its visible span.
void MoveGuiQuad(CGuiQuad* quad, int dx, int dy);
