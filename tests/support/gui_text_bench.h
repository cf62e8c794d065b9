// The GUI test bench with interface fonts and text styles: two test fonts in the font table
// and a style skin whose parts name them, for measuring and laying out tagged texts.
#pragma once

#include <cstdlib>
#include <initializer_list>

#include "gui/gui_skin.h"
#include "gui/interface_tables.h"
#include "gui/text/text_styles.h"
#include "tests/support/gui_bench.h"
#include "tests/support/test_font.h"

namespace vt_test {

// A part of the key naming the font index, with a first colour chunk unless colour is
// kNoColourChunk.
constexpr uint64_t kNoColourChunk = 1ull << 32;
inline CGuiSkinPart* MakeTextPart(int key, int fontIndex, uint64_t colour) {
  auto* part = new CGuiSkinPart;
  part->key = static_cast<uint16_t>(key);
  int words[] = {fontIndex, -1, 1, static_cast<int32_t>(colour), -1};
  part->dataCount = colour == kNoColourChunk ? 2 : 4;
  part->data = static_cast<int32_t*>(calloc(5, sizeof(int32_t)));
  for (int i = 0; i < part->dataCount; ++i) part->data[i] = words[i];
  part->data[part->dataCount] = -1;
  return part;
}

class GuiTextBench : public GuiBench {
 protected:
  void SetUp() override {
    GuiBench::SetUp();
    // Font 0: space 2, "_" 8, "F" 4, "<" 3, the rest 6; line 10 (ascent 8, descent 2).
    auto* small = new TestGlyphSource;
    small->advances = {{32, 1}, {'_', 7}, {'F', 3}, {'<', 2}};
    InterfaceFonts.Add(MakeTestFont(small, shadowX, shadowY));
    // Font 1: space 4, the rest 10; line 16 (ascent 12, descent 4).
    auto* tall = new TestGlyphSource;
    tall->ascent = 12;
    tall->descent = 4;
    tall->defaultAdvance = 9;
    tall->advances = {{32, 3}};
    InterfaceFonts.Add(MakeTestFont(tall, shadowX, shadowY));
  }
  void TearDown() override {
    FreeInterfaceResources();
    GuiBench::TearDown();
  }

  // Installs the style skin with the parts.
  void InstallStyles(std::initializer_list<CGuiSkinPart*> parts) {
    if (InterfaceSkins.GetSize() <= kTextStyleSkin) InterfaceSkins.SetSize(kTextStyleSkin + 1);
    delete InterfaceSkins[kTextStyleSkin];
    InterfaceSkins[kTextStyleSkin] = new CGuiSkin;
    for (CGuiSkinPart* part : parts) InterfaceSkins[kTextStyleSkin]->AddPart(part);
  }

  CGuiFont* Small() { return InterfaceFonts[0]; }
  CGuiFont* Tall() { return InterfaceFonts[1]; }

  int8_t shadowX = -1, shadowY = 2;
};

}  // namespace vt_test
