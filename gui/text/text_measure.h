// Measuring GUI texts: one line's width and height, breaking a text into line records, and
// the measuring entry points that controls call.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/array.h"

class CGuiFont;

struct CTextSize {
  int32_t width = 0, height = 0;
};

// One line of a broken text: consumed counts the line's text and its break character (the
// space or line feed it was broken at, or the terminating zero).
struct CTextLine {
  int32_t width = 0, start = 0, consumed = 0, height = 0;
};
using CTextLines = CGrowableArray<CTextLine>;

// Packs a caret pair: (right + space) in bits 12-21, left in bits 0-11, each saturated.
uint32_t PackCaretPair(int left, int rightPlusSpace);

// Moves the pen over a tab (one tab width of eight spaces on) or a form feed (to the next
// multiple of the tab width, kept when that width is 0); false, with the pen untouched, for
// any other code unit or in edit mode.
bool StepTabPen(char16_t c, uint32_t flags, const CGuiFont& font, int* x);

// Width and height of one line in the font state's font (else the font). Optional: caret
// (index in, packed caret pair out), ascent (in/out: the line's largest ascent) and font
// state (in/out: the font in effect, carried to the next line).
CTextSize MeasureTextLine(std::u16string_view text, uint32_t flags, CGuiFont* font, uint32_t* caret, int* ascent,
                          CGuiFont** fontState);
// Appends the text's line records, wrapping at the width with the word-wrap flag; returns the
// widest line and the sum of heights, each with the font's shadow offset added.
CTextSize BreakTextLines(std::u16string_view text, uint32_t flags, CGuiFont* font, int width, CTextLines* lines);
// The size of a text broken at the width (no wrapping for a width of 0 or less). In edit mode
// a character index at *position becomes the caret word (line index in bits 22-31); left
// unchanged when no line holds the index.
CTextSize MeasureGuiTextW(const char16_t* text, uint32_t flags, CGuiFont* font, int width, uint32_t* position);
// The same for text in the program's code page.
CTextSize MeasureGuiTextA(const char* text, uint32_t flags, CGuiFont* font, int width, uint32_t* position);
