// The text styles of the tag language (the parts of skin 99 by key) and the font and colour
// changes that tags make.
#pragma once

#include <cstdint>

class CGuiFont;
class CGuiSkinPart;
struct CTextTag;

constexpr int kTextStyleSkin = 99;
constexpr uint32_t kNoStyleColour = 0xFFFFFFFF;

// The part's default text colour (its first colour chunk), or 0xFFFFFFFF.
uint32_t GetPartTextColour(const CGuiSkinPart* part);
// The number of text styles (parts of skin 99).
int CountTextStyles();

// The font and colour a tag sets, for the element's font and colour. Returns 1 for a font or
// colour tag that applies, 0 otherwise (`<fN>` without text styles does not apply).
int ApplyFontColourTag(const CTextTag& tag, CGuiFont* elementFont, uint32_t elementColour, CGuiFont** font,
                       uint32_t* colour);
