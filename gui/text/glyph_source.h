// Where a GUI font's metrics, advances and glyph pictures come from: an outline face of the
// platform, or a table injected by tests.
#pragma once

#include <cstdint>

#include "platform/font.h"

// What identifies the font files and back end the advances were measured with.
struct CFontStamp {
  uint32_t backEndVersion = 0;
  uint64_t fileSize = 0;
  int64_t fileTime = 0;

  bool operator==(const CFontStamp&) const = default;
};

class CGlyphSource {
 public:
  virtual ~CGlyphSource() = default;
  virtual int Ascent() = 0;
  virtual int Descent() = 0;
  int LineHeight() { return Ascent() + Descent(); }
  // Extra spacing added after each character; 0 here.
  virtual int CharacterExtra() { return 0; }
  // The advance of one UTF-16 code unit in pixels.
  virtual int MeasureWidth(uint16_t unit) = 0;
  // Draws the code unit into the cell, its line's top left at (0, 0).
  virtual void DrawGlyph(uint16_t unit, pal::MonoBitmap& cell) = 0;
  virtual CFontStamp Stamp() = 0;
};

// The platform face of the family at the pixel height, weight and slant; null when none opens.
CGlyphSource* OpenGlyphSource(const char* face, int height, int weight, int italic);
