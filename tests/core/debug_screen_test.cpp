// The debug text screen: printing, tabs, scrolling and clearing, its console entries, its font
// textures and its drawing through the screen services.
#include "core/debug_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/console.h"
#include "platform/code_page.h"
#include "platform/font.h"
#include "tests/core/screen_graphics_fake.h"

namespace {

using vt_test::RecordingScreenGraphics;

// The row's cells up to its last non-empty one, empty cells shown as ".".
std::string Row(int row) {
  std::string text;
  for (int column = 0; column < kDebugColumns; ++column) {
    // Cell code 0 means nothing was written there. A printed "." looks the same in the result, and
    // at the end of a row it is trimmed away with the empty cells.
    uint8_t code = GetDebugCell(column, row);
    text += code ? static_cast<char>(code) : '.';
  }
  // For a row of dots alone find_last_not_of gives npos, and npos + 1 wraps to 0, so an empty row
  // comes out as "".
  return text.substr(0, text.find_last_not_of('.') + 1);
}

bool GridIsEmpty() {
  for (int row = 0; row < kDebugRows; ++row) {
    if (!Row(row).empty()) return false;
  }
  return true;
}

class DebugScreen : public ::testing::Test {
 protected:
  void SetUp() override { CreateDebugFont(); }
  void TearDown() override { ReleaseDebugFont(); }

  // Built before SetUp and destroyed after TearDown, so the font textures are made and released
  // while it exists. Its height holds 30 rows of 16 pixels, its width 80 characters of 8.
  RecordingScreenGraphics graphics;  // a 640 x 480 device
};

TEST_F(DebugScreen, TwoHundredLinesLeaveTheLastThirtyInView) {
  for (int line = 1; line <= 200; ++line) DebugPrintf("\nline %d", line);
  for (int row = 0; row < 30; ++row) EXPECT_EQ(Row(row), "line " + std::to_string(171 + row)) << row;
  EXPECT_EQ(GetDebugCursor(), 29 * kDebugColumns + 8);
  // A line feed at the end leaves its row empty, the cursor at its start.
  EXPECT_EQ(DebugPrintf("end\n"), 29 * kDebugColumns);
  // "end" went behind the text of row 29, then its line feed scrolled that row up to 28.
  EXPECT_EQ(Row(28), "line 200end");
  EXPECT_EQ(Row(29), "");
}

TEST_F(DebugScreen, TabsGoToTheNextMultipleOfEight) {
  struct Case {
    int column, after;
  } cases[] = {{0, 8}, {5, 8}, {7, 8}, {8, 16}, {250, 256}, {255, 256}};
  for (const Case& c : cases) {
    // Creating the font again empties the grid and puts the cursor back at 0. Otherwise the "b" of
    // an earlier case would still stand in a cell that a later case expects to be empty.
    CreateDebugFont();
    std::string text(c.column, 'a');
    // The return value is the cursor, row * 256 + column. From column 250 the tab moves to 256,
    // which is row 1, column 0, and the "b" leaves 257.
    EXPECT_EQ(DebugPrintf("%s\tb", text.c_str()), c.after + 1) << c.column;
    EXPECT_EQ(GetDebugCell(c.after % kDebugColumns, c.after / kDebugColumns), 'b') << c.column;
    EXPECT_EQ(GetDebugCell(c.column, 0), 0) << "a tab writes no cell";
  }
}

TEST_F(DebugScreen, LongLinesContinueAndLongTextsAreCut) {
  std::string line(300, 'x');
  EXPECT_EQ(DebugPrintf("%s", line.c_str()), 300);
  // The first 256 characters fill row 0 and the other 44 go on in row 1.
  EXPECT_EQ(Row(1), std::string(44, 'x'));
  CreateDebugFont();
  std::string text(5000, 'y');
  // Even 5000 characters would take just 20 of the 30 visible rows, so nothing scrolls and the
  // cursor equals the number of characters kept.
  EXPECT_EQ(DebugPrintf("%s", text.c_str()), kDebugTextLength);
  EXPECT_EQ(DebugPrintf("%s", ""), kDebugTextLength) << "an empty print changes nothing";
}

TEST_F(DebugScreen, ClearEmptiesTheGridButTheCursorStays) {
  DebugPrintf("abc\ndef");
  EXPECT_EQ(ClearDebugScreen(), 0);
  EXPECT_TRUE(GridIsEmpty());
  DebugPrintf("g");
  // The cursor stayed at row 1, column 3, behind the erased "def".
  EXPECT_EQ(Row(1), "...g");
}

TEST_F(DebugScreen, VisibleRowsFollowTheDevice) {
  struct Case {
    int open;
    float height;
    int rows;
  } cases[] = {{0, 0, kDebugRows}, {1, 480, 30}, {1, 495, 30},          {1, 16, 1},
               {1, 8, 1},          {1, 0, 1},    {1, 1e9f, kDebugRows}, {1, NAN, 1}};
  // Whole 16-pixel rows count, so 495 gives 30. The result is held between 1 and kDebugRows, NAN
  // gives 1, and without a device the full grid counts even at height 0.
  for (const Case& c : cases) {
    graphics.deviceOpen = c.open;
    graphics.height = c.height;
    EXPECT_EQ(GetDebugVisibleRows(), c.rows) << c.open << " " << c.height;
  }
}

TEST_F(DebugScreen, WithoutADeviceTheWholeGridFillsAndThenScrolls) {
  graphics.deviceOpen = 0;
  // Each text ends its own row, so rows 0 to 190 are filled and the cursor waits on row 191, the
  // last one.
  for (int i = 0; i < 191; ++i) DebugPrintf("%d\n", i);
  EXPECT_EQ(Row(0), "0");
  EXPECT_EQ(Row(190), "190");
  DebugPrintf("191\n");
  EXPECT_EQ(Row(0), "1");
  EXPECT_EQ(Row(190), "191");
  EXPECT_EQ(GetDebugCursor(), 191 * kDebugColumns);
}

TEST_F(DebugScreen, AScreenSmallerThanTheCursorScrollsItBackIntoView) {
  graphics.deviceOpen = 0;
  for (int i = 0; i < 100; ++i) DebugPrintf("\n");
  DebugPrintf("old");
  graphics.deviceOpen = 1;  // 30 rows from now on
  // The cursor stood on row 100 behind "old". The print scrolls by 71 rows, which brings that row
  // to 29, the last visible one, before "new" is appended.
  EXPECT_EQ(DebugPrintf("new"), 29 * kDebugColumns + 6);
  EXPECT_EQ(Row(29), "oldnew");
  graphics.height = 4;  // still one row
  DebugPrintf("\nlast");
  EXPECT_EQ(Row(0), "last");
  EXPECT_EQ(GetDebugCursor(), 4);
}

TEST_F(DebugScreen, PrintAtWritesInPlaceCutAtTheGridsEnd) {
  DebugPrintf("ab");
  DebugPrintAt(10, 3, "%s=%d", "n", 42);
  EXPECT_EQ(Row(3), "..........n=42");
  EXPECT_EQ(GetDebugCursor(), 2);
  // From column 250 six characters fit in row 190; the other four continue at the start of row
  // 191.
  DebugPrintAt(250, 190, "0123456789");
  EXPECT_EQ(Row(190).substr(250), "012345");
  EXPECT_EQ(Row(191), "6789");
  DebugPrintAt(252, 191, "0123456789");
  EXPECT_EQ(Row(191).substr(252), "0123");

  ClearDebugScreen();
  struct Cell {
    int column, row;
  } offGrid[] = {{-1, 0}, {256, 0}, {0, 192}, {0, -1}, {-300, 5}, {1000000, 1000000}};
  // Column and row must each be in range. Row 5, column -300 would come to cell 980 and row 0,
  // column 256 to cell 256, both inside the grid if the combined index alone were tested.
  for (const Cell& c : offGrid) DebugPrintAt(c.column, c.row, "off the grid");
  EXPECT_TRUE(GridIsEmpty());
}

TEST_F(DebugScreen, ConsoleEntriesShowClearAndSwitchTextures) {
  CreateConsole();
  EXPECT_EQ(RegisterDebugScreenConsoleEntries(), 1);
  EXPECT_EQ(RegisterDebugScreenConsoleEntries(), 0);
  CConsole& console = *GetConsole();
  EXPECT_EQ(GetDebugScreenShown(), 0);
  console.Execute("Display.Show 1");
  EXPECT_EQ(GetDebugScreenShown(), 1);
  console.Execute("display.show 2");
  EXPECT_EQ(GetDebugScreenShown(), 1) << "out of range";
  DebugPrintf("abc");
  console.Execute("Display.Clear");
  EXPECT_TRUE(GridIsEmpty());
  EXPECT_EQ(GetDebugCursor(), 3);
  EXPECT_EQ(TextureSwitch, 1);
  console.Execute("Graph.Textures 0");
  EXPECT_EQ(TextureSwitch, 0);
  // TextureSwitch lives outside the fixture, so it is put back to 1 for later tests, while the
  // console that runs the command still exists.
  console.Execute("Graph.Textures 1");
  DestroyConsole();
}

TEST_F(DebugScreen, FontCellsHoldTheCodePageCharacters) {
  ASSERT_EQ(graphics.textures.size(), 2u);
  for (const auto& texture : graphics.textures) {
    EXPECT_EQ(texture->width, 128);
    EXPECT_EQ(texture->height, 128);
    EXPECT_EQ(texture->format, kTextureFormat32);
    for (uint32_t texel : texture->texels) ASSERT_TRUE(texel == 0 || texel == 0xFFFFFFFF);
  }
  std::unique_ptr<pal::Font> font = pal::Font::OpenToFit("monospace", 8, 16);
  ASSERT_NE(font, nullptr) << "no monospace face: install fonts-dejavu-core";
  // Code 200 is a capital C with caron in the code page; 255 a dot above.
  for (int code : {0x20, 0x41, 0x67, 0x7E, 0xC8, 0xFF}) {
    // The expected glyph is drawn here with the same face and cell size, then compared with the
    // texture pixel by pixel.
    pal::MonoBitmap glyph(8, 16);
    font->DrawChar(glyph, 0, 0, pal::CodePageToUnicode(static_cast<uint8_t>(code)));
    const auto& texture = *graphics.textures[code / 128];
    // Each texture holds 128 codes in 8 rows of 16 cells. Code 200 is in texture 1 at column 8,
    // row 12 % 8 = 4, so its cell starts at x 64, y 64.
    int x0 = (code % 16) * 8, y0 = ((code / 16) % 8) * 16;
    int set = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        bool lit = texture.texels[(y0 + y) * 128 + x0 + x] != 0;
        EXPECT_EQ(lit, glyph.Get(x, y)) << code << " at " << x << "," << y;
        set += lit;
      }
    }
    // Two blank glyphs would also agree with each other, so every character but the space must
    // have some lit pixel.
    EXPECT_EQ(set > 0, code != ' ') << code;
  }
  ReleaseDebugFont();
  EXPECT_EQ(graphics.log, "release 0; release 1; ");
  EXPECT_EQ(graphics.textures[0]->references, 0);
}

TEST_F(DebugScreen, DrawsVisibleCellsFromTheirTexture) {
  // The first two values move the left/top and right/bottom edges on the screen, the last two do
  // the same for the texture coordinates.
  graphics.adjust = {0.5f, -0.5f, 0.0156402587890625f, -0.0156097412109375f};
  DebugPrintAt(0, 2, "A");
  DebugPrintAt(3, 4, "\xC8");    // code 200
  DebugPrintAt(79, 29, "\x7F");  // the last visible cell
  DebugPrintAt(80, 0, "x");      // one column too far right
  DebugPrintAt(0, 30, "y");      // one row too far down

  DrawDebugScreen();
  EXPECT_EQ(graphics.log, "") << "nothing while the screen is not shown";

  CreateConsole();
  RegisterDebugScreenConsoleEntries();
  GetConsole()->Execute("Display.Show 1");
  // The shown state is kept apart from the console, so drawing goes on after the console is
  // destroyed.
  DestroyConsole();
  DrawDebugScreen();
  // Cells are drawn texture by texture, not in grid order: both codes below 128 come first under
  // one bind, then code 200. "x" and "y" lie outside the 80 x 30 visible cells and give no
  // rectangle.
  EXPECT_EQ(graphics.log, "bind 0; 2d; rect; rect; 3d; bind 1; 2d; rect; 3d; ");
  ASSERT_EQ(graphics.rects.size(), 3u);
  const float uvLeft = 0.0156402587890625f / 4, uvRight = -0.0156097412109375f / 4;
  struct Expected {
    int texture;
    float x, y, u, v;
  } expected[] = {
      {0, 0, 32, 1 / 16.0f, 4 / 8.0f},      // 'A' = 65: column 1, row 4
      {0, 632, 464, 15 / 16.0f, 7 / 8.0f},  // 127: column 15, row 7
      {1, 24, 64, 8 / 16.0f, 4 / 8.0f},     // 200: column 8, row 12 - 8
  };
  for (int i = 0; i < 3; ++i) {
    const RecordingScreenGraphics::Rect& r = graphics.rects[i];
    const Expected& e = expected[i];
    EXPECT_EQ(r.texture, e.texture) << i;
    EXPECT_FLOAT_EQ(r.xA, e.x + 0.5f) << i;
    EXPECT_FLOAT_EQ(r.xB, e.x + 8 - 0.5f) << i;
    EXPECT_FLOAT_EQ(r.yA, e.y + 0.5f) << i;
    EXPECT_FLOAT_EQ(r.yB, e.y + 16 - 0.5f) << i;
    EXPECT_FLOAT_EQ(r.uA, e.u + uvLeft) << i;
    EXPECT_FLOAT_EQ(r.uB, e.u + 1 / 16.0f + uvRight) << i;
    EXPECT_FLOAT_EQ(r.vA, e.v + uvLeft) << i;
    EXPECT_FLOAT_EQ(r.vB, e.v + 1 / 8.0f + uvRight) << i;
  }

  graphics.log.clear();
  graphics.deviceOpen = 0;
  DrawDebugScreen();
  EXPECT_EQ(graphics.log, "") << "nothing without a device";
}

}  // namespace
