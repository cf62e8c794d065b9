// Bar skins for the tests: frame parts with edges, fixed sizes and sub-skin words.
#include "tests/support/gui_bar_skins.h"

#include <cstdlib>
#include <vector>

#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/text/glyph_source.h"
#include "gui/text/gui_font.h"

namespace vt_test {

// Builds skins and fonts in memory for the bar controls. MakeBarSkin gives each edge piece a
// rectangle that carries only its thickness, packs the sub-skin indexes into the part's word data
// and wraps the part in a skin. SetInterfaceSkin hands such a skin to the interface table, where
// the sub-skin words of one bar name the slots of others, as 10 names 11. The font functions
// measure a face's characters before preparing the font.
CGuiSkin* MakeBarSkin(BarSkinEdges edges, int centreWidth, int centreHeight, int fixedWidth, int fixedHeight,
                      std::vector<int32_t> subSkins, int texture) {
  auto* part = new CGuiSkinPart;
  part->pieces[ePieceCentre] = {{0, 0, centreWidth, centreHeight}, texture};
  part->pieces[ePieceLeft].rect = {0, 0, edges.left, 1};
  part->pieces[ePieceRight].rect = {0, 0, edges.right, 1};
  part->pieces[ePieceTop].rect = {0, 0, 1, edges.top};
  part->pieces[ePieceBottom].rect = {0, 0, 1, edges.bottom};
  std::vector<int32_t> data{-1, -1};
  if (!subSkins.empty()) {
    // The chunk header holds the id in the upper 16 bits and the word count in the lower: chunk 2
    // with one word gives 0x00020001.
    data.push_back(eChunkSubSkins << 16 | static_cast<int32_t>(subSkins.size()));
    data.insert(data.end(), subSkins.begin(), subSkins.end());
  }
  // Counted before the closing -1 is added: one sub-skin gives a count of 4 in an array of 5
  // words.
  part->dataCount = static_cast<int32_t>(data.size());
  data.push_back(-1);
  part->data = static_cast<int32_t*>(calloc(data.size(), sizeof(int32_t)));
  for (size_t i = 0; i < data.size(); ++i) part->data[i] = data[i];
  auto* skin = new CGuiSkin;
  skin->AddPart(part);
  skin->width = fixedWidth;
  skin->height = fixedHeight;
  return skin;
}

void SetInterfaceSkin(int index, CGuiSkin* skin) {
  while (InterfaceSkins.GetSize() <= index) InterfaceSkins.Add(nullptr);
  // The table owns its skins, so pointers to the replaced one go stale; an empty slot deletes
  // null, which does nothing.
  delete InterfaceSkins[index];
  InterfaceSkins[index] = skin;
}

void MakeDefaultBarSkins() {
  SetInterfaceSkin(10, MakeBarSkin({0, 0, 10, 10}, 10, 10, 10, 0, {11}));
  SetInterfaceSkin(11, MakeBarSkin({}, 10, 10, 10, 10));
  SetInterfaceSkin(12, MakeBarSkin({}, 10, 10, 10, 10));
  SetInterfaceSkin(13, MakeBarSkin({10, 10, 0, 0}, 10, 10, 0, 10, {14}));
  SetInterfaceSkin(14, MakeBarSkin({}, 10, 10, 10, 10));
  SetInterfaceSkin(15, MakeBarSkin({10, 10, 0, 0}, 10, 10, 0, 10, {16}));
  SetInterfaceSkin(16, MakeBarSkin({}, 10, 10, 10, 10));
}

CGuiFont* MakeFaceFont(const char* face, int height) {
  CGlyphSource* source = OpenGlyphSource(face, height, 400, 0);
  std::vector<int32_t> widths(kCodeUnits);
  // The last code unit is not measured and keeps the width 0 from the vector.
  for (int c = 0; c < kCodeUnits - 1; ++c) widths[c] = source->MeasureWidth(static_cast<uint16_t>(c));
  auto* font = new CGuiFont;
  font->Prepare(source, widths.data(), 1, 1, 0xFFFFFFFF, 0xFF000000);
  return font;
}

CGuiFont* AddFaceFont(const char* face, int height) {
  CGuiFont* font = MakeFaceFont(face, height);
  InterfaceFonts.Add(font);
  return font;
}

}  // namespace vt_test
