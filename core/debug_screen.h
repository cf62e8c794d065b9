// The debug text screen: a grid of 256 x 192 code-page characters that diagnostics print into,
// drawn over the game with a font made at start-up while "Display.Show" is 1.
#pragma once

#include <cstdint>

constexpr int kDebugColumns = 256;
constexpr int kDebugRows = 192;
constexpr int kDebugCellWidth = 8;
constexpr int kDebugCellHeight = 16;
// Each font texture holds 8 rows of 16 cells: codes 0..127, and 128..255.
constexpr int kDebugFontTextureSize = 128;
constexpr int kDebugTextLength = 4095;  // characters of one print at most

// Empties the grid, switches the screen off, puts the cursor at 0, and draws the font into two
// new textures; returns 1 (the glyphs stay blank when no font can be had).
int CreateDebugFont();
// Releases both font textures.
void ReleaseDebugFont();

// Prints at the cursor: a line feed goes to the next row's start, a tab to the next multiple of
// 8; at the last visible row's end the grid scrolls up one row. Returns the new cursor.
int DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Copies the text into the grid from the cell on, cut at the grid's end; the cursor stays. A
// cell off the grid prints nothing.
void DebugPrintAt(int column, int row, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Empties every cell (the cursor stays); returns 0.
int ClearDebugScreen();
// Draws the grid's visible cells while the screen is shown; once per frame, inside it.
void DrawDebugScreen();

// Registers "Display.Show", "Display.Clear" and "Graph.Textures"; 1 when all three were.
int RegisterDebugScreenConsoleEntries();

// The rows printing keeps in view: the screen height / 16 of the open device (at least 1), the
// whole grid while no device is open.
int GetDebugVisibleRows();
// The cell's code, 0 for an empty cell.
uint8_t GetDebugCell(int column, int row);
// Where the next print goes: row x 256 + column.
int GetDebugCursor();
int GetDebugScreenShown();
