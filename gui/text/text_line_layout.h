// Laying out one line of a caption into glyph and image quads: tags, tab stops, reveal,
// blinking and paragraphs.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/str.h"
#include "gui/gui_quad.h"
#include "gui/text/paragraph_layout.h"
#include "gui/text/text_tags.h"

class CGuiElement;
class CGuiFont;
class CGuiTextLayout;

struct CTabStop {
  int32_t x = 0;  // from the line's start
  char16_t alignment = u'l';
  std::vector<int32_t> column;  // quads placed in the stop's column on the current line
};

// The tag state a caption carries from line to line.
struct CCaptionTagState {
  CGuiFont* font = nullptr;
  uint32_t colour = 0;
  int32_t blinkPeriod = 0;
  uint32_t blinkPhase = 0;
  uint32_t revealClock = 0;
  ETextTagKind revealMode = eTagDropped;  // eTagRevealCharacter, eTagRevealWord or none
  int32_t revealInterval = 0;
  bool revealAfterSpace = true;
  CNarrowStr revealSampleName;  // each revealed quad gets its own reference by this name
  std::vector<CTabStop> tabStops;
  CParagraphLayout paragraph;
  std::vector<int> lineQuadStarts;  // the first text quad of each line laid out
};

// One line to lay out: its text (the break character included), where it starts in the
// caption's text, and the element's values.
struct CCaptionLine {
  std::u16string_view text;
  bool closingSpace = false;  // the last unit stands for the text's terminating zero
  int32_t firstIndex = 0;
  uint32_t flags = 0;
  int32_t x = 0;
  CGuiRect clip;
  CGuiFont* elementFont = nullptr;
  uint32_t elementColour = 0;
};

// Lays out the line at y (the top in, the next line's top out) into the layout's text quads;
// in edit mode the line word is stored.
void LayoutTextLine(CGuiElement* element, CGuiTextLayout* layout, const CCaptionLine& line, int32_t* y,
                    int32_t* lineWord, CCaptionTagState* state);
// Closes an open paragraph: its lines aligned and stacked, each one a line quad list when the
// element's text scrolls.
void CloseParagraph(CGuiElement* element, CGuiTextLayout* layout, CCaptionTagState* state);
