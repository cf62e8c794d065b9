// Text styles from skin 99 and the font and colour tags.
#include "gui/text/text_styles.h"

#include "gui/gui_skin.h"
#include "gui/interface_definition.h"
#include "gui/text/text_tags.h"

namespace {

const CGuiSkin* TextStyleSkin() { return GetInterfaceSkin(kTextStyleSkin); }

// The part with the smallest key whose font is the font, or null.
const CGuiSkinPart* FirstStyleOfFont(const CGuiFont* font) {
  const CGuiSkin* skin = TextStyleSkin();
  if (!skin || !font) return nullptr;
  const CGuiSkinPart* found = nullptr;
  for (const CGuiSkinPart* head : skin->buckets)
    for (const CGuiSkinPart* part = head; part; part = part->nextInBucket)
      if (GetPartFont(part) == font && (!found || part->key < found->key)) found = part;
  return found;
}

}  // namespace

uint32_t GetPartTextColour(const CGuiSkinPart* part) {
  int length = 0;
  const int32_t* colours = FindTaggedChunk(part, eChunkTextColours, &length);
  return colours && length > 0 ? static_cast<uint32_t>(colours[0]) : kNoStyleColour;
}

int CountTextStyles() {
  const CGuiSkin* skin = TextStyleSkin();
  if (!skin) return 0;
  int count = 0;
  for (const CGuiSkinPart* head : skin->buckets)
    for (const CGuiSkinPart* part = head; part; part = part->nextInBucket) ++count;
  return count;
}

int ApplyFontColourTag(const CTextTag& tag, CGuiFont* elementFont, uint32_t elementColour, CGuiFont** font,
                       uint32_t* colour) {
  switch (tag.kind) {
    case eTagColour: *colour = tag.value; return 1;
    case eTagColourByte:
      *colour = (*colour & ~(0xFFu << tag.shift)) | tag.value << tag.shift;
      return 1;
    case eTagStyleColour: {
      const CGuiSkinPart* style = FirstStyleOfFont(*font);
      *colour = style ? GetPartTextColour(style) : kNoStyleColour;
      return 1;
    }
    case eTagStyle: {
      int count = CountTextStyles();
      if (count == 0) return 0;  // no styles: nothing to reduce the number by
      // Only the font's style number is reduced; the colour's must exist as written.
      const CGuiSkin* skin = TextStyleSkin();
      CGuiFont* styleFont = GetPartFont(FindSkinPart(skin, static_cast<int>(tag.value % static_cast<uint32_t>(count))));
      if (styleFont) *font = styleFont;
      const CGuiSkinPart* style = tag.value <= 0xFFFF ? FindSkinPart(skin, static_cast<int>(tag.value)) : nullptr;
      *colour = GetPartTextColour(style);
      return 1;
    }
    case eTagElementStyle:
      *font = elementFont;
      *colour = elementColour;
      return 1;
    default: return 0;
  }
}
