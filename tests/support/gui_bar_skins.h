// Skins for the bar controls under test: framed parts with edge pieces, fixed sizes and the
// chunk-2 sub-skin words, put into the interface skin table at their default indexes; and the
// interface font of a system face for the benchmarks.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/gui_skin.h"

class CGuiFont;

namespace vt_test {

struct BarSkinEdges {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// A skin whose frame part (key 0) has the edges, a centre piece of the given size (its picture
// in interface texture `texture` when >= 0) and chunk 2 with the sub-skin words.
CGuiSkin* MakeBarSkin(BarSkinEdges edges, int centreWidth, int centreHeight, int fixedWidth, int fixedHeight,
                      std::vector<int32_t> subSkins = {}, int texture = -1);

// Puts the skin at the index of the interface skin table, growing it with empty slots.
void SetInterfaceSkin(int index, CGuiSkin* skin);

// The defaults of the bars: scroll bars 10 (vertical, 10 wide) and 13 (horizontal, 10 high)
// with edges of 10 and thumbs 11 and 14 of 10 x 10; corner 12; track bar 15 (edges 10, 10 high)
// with thumb 16.
void MakeDefaultBarSkins();

// The font of the face (fontconfig's match) at the height, white with a black shadow.
CGuiFont* MakeFaceFont(const char* face, int height);

// Appends MakeFaceFont's font to the interface fonts.
CGuiFont* AddFaceFont(const char* face, int height);

}  // namespace vt_test
