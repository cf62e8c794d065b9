// Fonts found through fontconfig and drawn with FreeType: fitting a cell, glyphs inside their
// line, clipping at the image's edges, characters a face lacks.
#include "platform/font.h"

#include <gtest/gtest.h>

namespace {

// Failure messages need a plain number here, because C++20 deletes the narrow stream operator for
// char32_t.
uint32_t Code(char32_t c) { return static_cast<uint32_t>(c); }

int CountSet(const pal::MonoBitmap& bitmap) {
  int set = 0;
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) set += bitmap.Get(x, y);
  }
  return set;
}

class Font : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so the tests can use font without
  // checking it for null.
  void SetUp() override {
    font = pal::Font::OpenToFit("monospace", 8, 16);
    ASSERT_NE(font, nullptr) << "no monospace face: install fonts-dejavu-core";
  }
  std::unique_ptr<pal::Font> font;
};

TEST_F(Font, AMonospaceFaceFitsTheCell) {
  EXPECT_LE(font->GetHeight(), 16);
  EXPECT_GT(font->GetPixelSize(), 8) << "the largest size that fits, not any";
  for (char32_t c = 0x20; c < 0x7F; ++c) EXPECT_EQ(font->GetAdvance(c), font->GetAdvance(U'M')) << Code(c);
  EXPECT_LE(font->GetAdvance(U'M'), 8);
  // One pixel size more must overflow the 8 x 16 cell in height or advance, which proves that
  // OpenToFit stopped at the largest fit.
  std::unique_ptr<pal::Font> larger = pal::Font::Open("monospace", font->GetPixelSize() + 1);
  ASSERT_NE(larger, nullptr);
  EXPECT_TRUE(larger->GetHeight() > 16 || larger->GetAdvance(U'M') > 8);
  EXPECT_EQ(pal::Font::OpenToFit("monospace", 0, 16), nullptr);
}

TEST_F(Font, GlyphsStayInsideTheirLine) {
  for (char32_t c : {U'A', U'g', U'|', U'\u010C', U'\u0141', U'\u02D9', U'\u20AC'}) {
    // The cell at 16,16 has a margin of 16 pixels on every side (40 - 16 - 8 and 48 - 16 - 16), so
    // ink that strays from the cell still lands in the image and is caught.
    pal::MonoBitmap big(40, 48);
    ASSERT_TRUE(font->DrawChar(big, 16, 16, c)) << Code(c);
    EXPECT_GT(CountSet(big), 0) << Code(c);
    for (int y = 0; y < big.height; ++y) {
      for (int x = 0; x < big.width; ++x) {
        if (big.Get(x, y)) {
          EXPECT_TRUE(x >= 16 && x < 24 && y >= 16 && y < 32) << Code(c) << " at " << x << "," << y;
        }
      }
    }
  }
  pal::MonoBitmap blank(8, 16);
  // A space counts as drawn although it sets no pixel; false is kept for characters the face
  // lacks.
  EXPECT_TRUE(font->DrawChar(blank, 0, 0, U' '));
  EXPECT_EQ(CountSet(blank), 0);
}

TEST_F(Font, DrawingIsClippedToTheImage) {
  pal::MonoBitmap whole(8, 16);
  font->DrawChar(whole, 0, 0, U'W');
  struct Case {
    int x, y;
  } cases[] = {{-3, -5}, {5, 9}, {-7, 14}, {7, -15}, {100, 0}, {0, -100}};
  for (const Case& c : cases) {
    pal::MonoBitmap part(8, 16);
    font->DrawChar(part, c.x, c.y, U'W');
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        // A pixel of the shifted copy comes from the unshifted one: with offset 5,9, pixel 6,10 is
        // source 1,1. Contains must come first, as the source point can lie outside the image.
        // Offsets 100,0 and 0,-100 leave nothing to draw.
        bool expected = whole.Contains(x - c.x, y - c.y) && whole.Get(x - c.x, y - c.y);
        EXPECT_EQ(part.Get(x, y), expected) << c.x << "," << c.y << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(Font, MissingCharactersDrawNothing) {
  pal::MonoBitmap bitmap(8, 16);
  // All three characters go to one bitmap, so the single count after the loop covers every
  // attempt.
  for (char32_t c : {U'\u0001', U'\u0081', U'\U0010FFFD'}) {
    EXPECT_FALSE(font->HasGlyph(c)) << Code(c);
    EXPECT_FALSE(font->DrawChar(bitmap, 0, 0, c)) << Code(c);
    EXPECT_EQ(font->GetAdvance(c), 0) << Code(c);
  }
  EXPECT_EQ(CountSet(bitmap), 0);
  EXPECT_TRUE(font->HasGlyph(U'A'));
}

}  // namespace
