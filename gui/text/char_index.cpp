// Hit testing of laid-out edit texts over their line words and glyph quads.
#include "gui/text/char_index.h"

#include <algorithm>

#include "gui/gui_element.h"
#include "gui/gui_skin.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_font.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_flags.h"

namespace {

// Finds the line by dividing the distance below textTop by the line height, then takes the line's
// first quad whose right edge lies beyond x. It relies on the line words of an edit text, the same
// that BuildCaret reads.
constexpr uint32_t kLineQuadCountMask = 0x3FF;

int LineFirstCharacter(int32_t word) { return (word >> 10) & 0x3FF; }
int LineLastCharacter(int32_t word) { return (word >> 20) & 0x3FF; }
int LineQuadEnd(int32_t word) { return static_cast<int>(static_cast<uint32_t>(word) & kLineQuadCountMask); }

}  // namespace

int CharIndexAtPoint(CGuiElement* element, int x, int y) {
  CGuiTextLayout* layout = element ? element->CurrentLayout() : nullptr;
  if (!layout || !(layout->textFlags & kTextEditMode) || layout->lineWords.GetSize() == 0) return -1;
  const CGuiRect& r = element->rect;
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return -1;
  const CGuiFont* font = GetPartFont(FindSkinPart(element->skin, element->GetVisualState()));
  if (!font || font->lineHeight <= 0 || y < layout->textTop) return -1;
  int line = (y - layout->textTop) / font->lineHeight;
  if (line >= layout->lineWords.GetSize()) return -1;
  int32_t word = layout->lineWords[line];
  if (word < 0) return -1;
  int quads = layout->textQuads.GetSize();
  int first = line > 0 ? std::min(LineQuadEnd(layout->lineWords[line - 1]), quads) : 0;
  int end = std::min(LineQuadEnd(word), quads);
  // With first character 10 and first quad 12, a hit on quad 14 gives 12. A point right of all
  // quads gives the line's last character.
  for (int q = first; q < end; ++q)
    if (x < layout->textQuads[q].rect.right) return LineFirstCharacter(word) + (q - first);
  return LineLastCharacter(word);
}
