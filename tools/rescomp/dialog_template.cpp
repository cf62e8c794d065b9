// Writing dialog templates field by field.
#include "tools/rescomp/dialog_template.h"

#include "platform/resource_bytes.h"

namespace rescomp {
namespace {

// Builds a dialog template by appending fields to one byte string, low byte first. The header
// comes first, then the font block if the style asks for it, then the items in their given order.
// The extended and plain layouts differ in field order and widths, so the header and each item
// branch on the same flag. Alignment is measured from the start of the string, which must
// therefore hold the template and nothing before it.
void U16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void U8(std::string& out, uint32_t v) { out.push_back(static_cast<char>(v & 0xFF)); }

// Writes the UTF-16 units and a closing zero, so an empty text is two zero bytes.
void WideText(std::string& out, const std::u16string& text) {
  for (char16_t c : text) U16(out, c);
  U16(out, 0);
}

// The word 0xFFFF in place of the first character marks an ordinal: class atom 0x80 is written as
// FF FF 80 00.
void TextOrOrdinal(std::string& out, bool isOrdinal, uint16_t ordinal, const std::u16string& text) {
  if (isOrdinal) {
    U16(out, 0xFFFF);
    U16(out, ordinal);
  } else {
    WideText(out, text);
  }
}

void Align4(std::string& out) {
  while (out.size() % 4) out.push_back('\0');
}

void Rect(std::string& out, int16_t x, int16_t y, int16_t cx, int16_t cy) {
  U16(out, static_cast<uint16_t>(x));
  U16(out, static_cast<uint16_t>(y));
  U16(out, static_cast<uint16_t>(cx));
  U16(out, static_cast<uint16_t>(cy));
}

void Item(std::string& out, const DialogItem& item, bool extended) {
  // Padding goes before an item and not after it, so the last item has no trailing zeros. A plain
  // header with the title "A" and no font takes 26 bytes, and its first item starts at 28.
  Align4(out);
  if (extended) {
    pal::AppendU32(out, 0);  // help id
    pal::AppendU32(out, item.exStyle);
    pal::AppendU32(out, item.style);
  } else {
    // The plain layout has the style first; the extended one has the extended style first.
    pal::AppendU32(out, item.style);
    pal::AppendU32(out, item.exStyle);
  }
  Rect(out, item.x, item.y, item.cx, item.cy);
  if (extended)
    pal::AppendU32(out, item.id);
  else
    U16(out, item.id & 0xFFFF);
  TextOrOrdinal(out, item.classIsAtom, item.classAtom, item.className);
  TextOrOrdinal(out, item.titleIsOrdinal, item.titleOrdinal, item.title);
  U16(out, 0);  // no creation data
}

}  // namespace

std::string EncodeDialogTemplate(const DialogTemplate& dialog) {
  std::string out;
  if (dialog.extended) {
    // These two words tell a reader that the extended layout follows.
    U16(out, 1);
    U16(out, 0xFFFF);
    pal::AppendU32(out, 0);  // help id
    pal::AppendU32(out, dialog.exStyle);
    pal::AppendU32(out, dialog.style);
  } else {
    pal::AppendU32(out, dialog.style);
    pal::AppendU32(out, dialog.exStyle);
  }
  // The count field has 16 bits, so the caller must keep the list within 65535 items.
  U16(out, static_cast<uint32_t>(dialog.items.size()));
  Rect(out, dialog.x, dialog.y, dialog.cx, dialog.cy);
  U16(out, 0);  // menu
  U16(out, 0);  // class
  WideText(out, dialog.title);
  // The style bit alone decides whether the block is present, as readers rely on the same bit to
  // find the items after it.
  if (dialog.style & kDialogSetFont) {
    U16(out, dialog.pointSize);
    if (dialog.extended) {
      U16(out, dialog.weight);
      U8(out, dialog.italic);
      U8(out, dialog.charset);
    }
    WideText(out, dialog.face);
  }
  for (const DialogItem& item : dialog.items) Item(out, item, dialog.extended);
  return out;
}

}  // namespace rescomp
