// The tag language of GUI texts: one reader that turns the tag at a less-than sign into what
// it asks for, shared by measuring and layout.
#pragma once

#include <cstdint>
#include <string_view>

#include "gui/gui_quad.h"

enum ETextTagKind : uint8_t {
  eTagDropped,            // does not parse, or a form without effect
  eTagLiteral,            // `<<>`, `<aN>`: value is the code unit
  eTagColour,             // value is the colour
  eTagColourByte,         // value replaces the colour's byte at `shift`
  eTagStyleColour,        // `<*>`
  eTagStyle,              // `<fN>`: value is N
  eTagElementStyle,       // `<f->`
  eTagBlink,              // blinkPeriod and blinkPhase
  eTagBlinkOff,           // `<l>`
  eTagImage,              // image
  eTagParagraphOpen,      // paragraph
  eTagParagraphClose,     // `<p/>`
  eTagLineBreak,          // `<br>`
  eTagShiftPen,           // `<sh>`
  eTagTabNext,            // `<t+>`
  eTagTabPrevious,        // `<t->`
  eTagTabGo,              // `<tN>`: value is N
  eTagTabDefine,          // `<tN,X...>`: value is N, and tab
  eTagRevealCharacter,    // `<acN>`: value is the interval, name the optional sample
  eTagRevealWord,         // `<awN>`
};

struct CTextImageTag {
  int32_t size = -1;  // design pixels; -1 for the image's height
  char16_t placement = 0;  // b, j or t
  int32_t framesPerStep = 0;
  char16_t animation = 0;  // b bounce, l loop, else none
  bool hasSource = false;
  CGuiRect source;  // only with hasSource
};

struct CTextParagraphTag {
  char16_t alignment = 0;  // l, r, c or a
  int32_t firstIndent = 0, margin = 0, spacingPercent = 0;
};

struct CTextTabTag {
  int32_t x = 0;
  bool percent = false;  // x is a percentage of the element's width, already taken modulo 100
  char16_t alignment = u'l';
};

struct CTextTag {
  ETextTagKind kind = eTagDropped;
  int32_t length = 0;  // code units from the less-than sign through the greater-than sign
  uint32_t value = 0;
  int32_t shift = 0;
  int32_t blinkPeriod = 0;  // half the period: the frames of one visible window at most
  uint32_t blinkPhase = 0;  // start << 16 | length
  CTextImageTag image;
  CTextParagraphTag paragraph;
  CTextTabTag tab;
  std::u16string_view name;  // image or sample name without its quotes; empty when none
};

constexpr int kMaxTagNameLength = 255;

// Reads the tag whose less-than sign is at `pos` (the view ends where the text does). Without
// a greater-than sign after it the tag takes the rest of the text and is dropped.
void ReadTextTag(std::u16string_view text, int pos, CTextTag* tag);
// The text up to its first zero.
std::u16string_view TextUpToZero(std::u16string_view text);
