// Dialog templates in the two binary layouts programs read them in (the extended and the plain
// one): the header, the optional font block and the items, little-endian, each item aligned to
// 4 bytes from the template's start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

constexpr uint32_t kDialogSetFont = 0x40;  // the template carries a font block

struct DialogItem {
  uint32_t style = 0, exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t id = 0;  // the plain layout keeps its low 16 bits
  bool classIsAtom = false;
  uint16_t classAtom = 0;
  std::u16string className;
  bool titleIsOrdinal = false;
  uint16_t titleOrdinal = 0;
  std::u16string title;
};

struct DialogTemplate {
  bool extended = true;
  uint32_t style = 0, exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::u16string title;
  // Written when the style has kDialogSetFont; weight, italic and charset only when extended.
  uint16_t pointSize = 0, weight = 0;
  uint8_t italic = 0, charset = 0;
  std::u16string face;
  std::vector<DialogItem> items;
};

// The template's bytes; the menu and class words are written empty.
std::string EncodeDialogTemplate(const DialogTemplate& dialog);

}  // namespace rescomp
