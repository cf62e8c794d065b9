// The debug text screen's grid, its printing, its font and its drawing.
#include "core/debug_screen.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/console.h"
#include "core/screen_graphics.h"
#include "platform/code_page.h"
#include "platform/font.h"

namespace {

constexpr int kCellCount = kDebugColumns * kDebugRows;
constexpr int kCodesPerTexture = 128;
constexpr int kTextureColumns = 16;
constexpr int kTextureRows = 8;
// The quad adjustments are measured on a 32-texel texture.
constexpr float kUvAdjustScale = 32.0f / kDebugFontTextureSize;

uint8_t g_cells[kCellCount];
int g_cursor = 0;
int32_t g_shown = 0;
CTexture* g_font[2] = {nullptr, nullptr};

int g_showEntryRegistered = 0;
int g_clearEntryRegistered = 0;
int g_texturesEntryRegistered = 0;

// The printed text, at most kDebugTextLength characters; 0 for an empty or failed format.
int FormatDebugText(char (&text)[kDebugTextLength + 1], const char* format, va_list args) {
  int length = vsnprintf(text, sizeof text, format ? format : "", args);
  return std::clamp(length, 0, kDebugTextLength);
}

void ScrollUp() { memmove(g_cells, g_cells + kDebugColumns, kCellCount - kDebugColumns); }

// How many whole cells of `size` pixels fit in `pixels`, at most `most`.
int CellsIn(float pixels, int size, int most) {
  if (!(pixels >= size)) return 0;
  if (pixels >= static_cast<float>(size) * most) return most;
  return static_cast<int>(pixels) / size;
}

// The font's bitmap: 16 columns of 8 pixels by 16 rows of 16 pixels, code c at column c mod 16
// and row c div 16, each drawn as its character in the code page.
pal::MonoBitmap DrawFontBitmap() {
  pal::MonoBitmap bitmap(kTextureColumns * kDebugCellWidth, 2 * kTextureRows * kDebugCellHeight);
  std::unique_ptr<pal::Font> font = pal::Font::OpenToFit("monospace", kDebugCellWidth, kDebugCellHeight);
  if (!font) return bitmap;
  for (int code = 0; code < 256; ++code) {
    font->DrawChar(bitmap, (code % kTextureColumns) * kDebugCellWidth,
                   (code / kTextureColumns) * kDebugCellHeight,
                   pal::CodePageToUnicode(static_cast<uint8_t>(code)));
  }
  return bitmap;
}

// A texture of the bitmap's rows from `firstRow` on, a set pixel becoming 0xFFFFFFFF.
CTexture* MakeFontTexture(const pal::MonoBitmap& bitmap, int firstRow) {
  CScreenGraphics& graphics = GetScreenGraphics();
  CTexture* texture =
      graphics.CreateBlankTexture(kDebugFontTextureSize, kDebugFontTextureSize, kTextureFormat32);
  uint32_t* texels = texture ? graphics.GetTexels(texture) : nullptr;
  if (!texels) return texture;
  for (int y = 0; y < kDebugFontTextureSize; ++y) {
    for (int x = 0; x < kDebugFontTextureSize; ++x)
      texels[y * kDebugFontTextureSize + x] = bitmap.Get(x, firstRow + y) ? 0xFFFFFFFFu : 0;
  }
  return texture;
}

// One pass over the visible cells whose codes lie in the texture.
void DrawCells(CScreenGraphics& graphics, CTexture* texture, int firstCode, int columns, int rows) {
  if (!texture) return;
  const CQuadAdjustments adjust = graphics.GetQuadAdjustments();
  const float uvLeft = adjust.uvLeft * kUvAdjustScale, uvRight = adjust.uvRight * kUvAdjustScale;
  graphics.BindTexture(texture);
  graphics.Begin2D();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      int code = g_cells[row * kDebugColumns + column];
      if (code == 0 || code < firstCode || code >= firstCode + kCodesPerTexture) continue;
      const float x = static_cast<float>(column * kDebugCellWidth),
                  y = static_cast<float>(row * kDebugCellHeight);
      const float u = static_cast<float>(code % kTextureColumns) / kTextureColumns;
      const float v = static_cast<float>((code / kTextureColumns) % kTextureRows) / kTextureRows;
      graphics.DrawTexturedRect(x + adjust.xyLeft, x + kDebugCellWidth + adjust.xyRight, y + adjust.xyLeft,
                                y + kDebugCellHeight + adjust.xyRight, u + uvLeft,
                                u + 1.0f / kTextureColumns + uvRight, v + uvLeft,
                                v + 1.0f / kTextureRows + uvRight);
    }
  }
  graphics.End2D();
}

void ClearCommand() { ClearDebugScreen(); }

}  // namespace

int CreateDebugFont() {
  ClearDebugScreen();
  g_shown = 0;
  g_cursor = 0;
  ReleaseDebugFont();
  const pal::MonoBitmap bitmap = DrawFontBitmap();
  g_font[0] = MakeFontTexture(bitmap, 0);
  g_font[1] = MakeFontTexture(bitmap, kDebugFontTextureSize);
  return 1;
}

void ReleaseDebugFont() {
  for (CTexture*& texture : g_font) {
    if (texture) GetScreenGraphics().ReleaseTexture(texture);
    texture = nullptr;
  }
}

int GetDebugVisibleRows() {
  CScreenGraphics& graphics = GetScreenGraphics();
  // Before a device opens nothing is shown: keep the whole grid rather than no row at all.
  if (!graphics.IsDeviceOpen()) return kDebugRows;
  return std::max(CellsIn(graphics.GetScreenHeight(), kDebugCellHeight, kDebugRows), 1);
}

int DebugPrintf(const char* format, ...) {
  char text[kDebugTextLength + 1];
  va_list args;
  va_start(args, format);
  int length = FormatDebugText(text, format, args);
  va_end(args);
  if (length == 0) return g_cursor;
  const int limit = GetDebugVisibleRows() * kDebugColumns;
  for (int i = 0; i < length; ++i) {
    if (text[i] == '\n') {
      g_cursor = (g_cursor / kDebugColumns + 1) * kDebugColumns;
    } else if (text[i] == '\t') {
      g_cursor = (g_cursor / 8 + 1) * 8;
    } else {
      g_cells[g_cursor++] = static_cast<uint8_t>(text[i]);
    }
    // More than once only when the visible rows shrank since the last print.
    while (g_cursor >= limit) {
      ScrollUp();
      g_cursor -= kDebugColumns;
    }
  }
  return g_cursor;
}

void DebugPrintAt(int column, int row, const char* format, ...) {
  if (column < 0 || column >= kDebugColumns || row < 0 || row >= kDebugRows) return;
  char text[kDebugTextLength + 1];
  va_list args;
  va_start(args, format);
  int length = FormatDebugText(text, format, args);
  va_end(args);
  const int start = row * kDebugColumns + column;
  memcpy(g_cells + start, text, std::min(length, kCellCount - start));
}

int ClearDebugScreen() {
  memset(g_cells, 0, sizeof g_cells);
  return 0;
}

void DrawDebugScreen() {
  CScreenGraphics& graphics = GetScreenGraphics();
  if (!g_shown || !graphics.IsDeviceOpen()) return;
  const int columns = CellsIn(graphics.GetScreenWidth(), kDebugCellWidth, kDebugColumns);
  const int rows = CellsIn(graphics.GetScreenHeight(), kDebugCellHeight, kDebugRows);
  DrawCells(graphics, g_font[0], 0, columns, rows);
  DrawCells(graphics, g_font[1], kCodesPerTexture, columns, rows);
}

int RegisterDebugScreenConsoleEntries() {
  CConsoleEntry entry;
  g_showEntryRegistered =
      RegisterConsoleEntry(entry.InitIntVariable("Display.Show", &g_shown).SetRange(0, 1));
  g_clearEntryRegistered = RegisterConsoleEntry(entry.InitCommand("Display.Clear", ClearCommand));
  g_texturesEntryRegistered =
      RegisterConsoleEntry(entry.InitIntVariable("Graph.Textures", &TextureSwitch).SetRange(0, 1));
  return g_showEntryRegistered && g_clearEntryRegistered && g_texturesEntryRegistered;
}

uint8_t GetDebugCell(int column, int row) {
  if (column < 0 || column >= kDebugColumns || row < 0 || row >= kDebugRows) return 0;
  return g_cells[row * kDebugColumns + column];
}

int GetDebugCursor() { return g_cursor; }

int GetDebugScreenShown() { return g_shown; }
