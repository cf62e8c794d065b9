// The weather blocks of the camera presets and their hand-over as the visible rectangle moves.
#include "scene/weather/weather_cells.h"

#include "graphics/camera.h"
#include "graphics/scene_state.h"

CWeatherPresetCells WeatherPresetCells[kWeatherPresets];

namespace {

// The last rectangle's block indices while the new one's are written.
CGrowableArray<int32_t> g_previous;

CWeatherRect StoredRect(const CCameraPreset& p) { return {p.weatherX0, p.weatherY0, p.weatherX1, p.weatherY1}; }

void StoreRect(CCameraPreset& p, const CWeatherRect& r) {
  p.weatherX0 = r.x0;
  p.weatherY0 = r.y0;
  p.weatherX1 = r.x1;
  p.weatherY1 = r.y1;
}

void Free(WeatherCellBlock& block) {
  block.cellX = block.cellY = kFreeWeatherCell;
  block.count = 0;
}

void GrowBlocks(CWeatherPresetCells& cells, int n) {
  int old = cells.blocks.GetSize();
  if (n <= old) return;
  cells.blocks.SetSize(n);
  for (int i = old; i < n; ++i) Free(cells.blocks[i]);
}

// The last rectangle's block indices, only where they still name a block of that very cell (a
// preset record reset since then names none).
void KeepPrevious(const CWeatherPresetCells& cells, const CWeatherRect& p) {
  int n = p.Cells() <= cells.cellBlocks.GetSize() ? p.Cells() : 0;
  g_previous.SetSize(n);
  for (int i = 0; i < n; ++i) {
    int index = cells.cellBlocks[i];
    int x = p.x0 + i % p.Width(), y = p.y0 + i / p.Width();
    bool owned = index >= 0 && index < cells.blocks.GetSize() && cells.blocks[index].cellX == x &&
                 cells.blocks[index].cellY == y;
    g_previous[i] = owned ? index : -1;
  }
}

bool Holds(const CWeatherRect& r, const WeatherCellBlock& block) { return r.Contains(block.cellX, block.cellY); }

// The next block from `next` on that no cell of both rectangles keeps.
int TakeBlock(CWeatherPresetCells& cells, const CWeatherRect& p, const CWeatherRect& r, int* next) {
  while (*next < cells.blocks.GetSize() && Holds(p, cells.blocks[*next]) && Holds(r, cells.blocks[*next])) ++*next;
  // Blocks of cells no longer indexed may stay behind; a further block serves then.
  if (*next == cells.blocks.GetSize()) GrowBlocks(cells, *next + 1);
  return (*next)++;
}

}  // namespace

CWeatherRect CurrentWeatherRect() {
  const CVisibleRect v = VisibleRect;
  if (v.x0 < 0 || v.y0 < 0 || v.x1 <= v.x0 || v.y1 <= v.y0 || v.x1 > 255 || v.y1 > 255) return {0, 0, 0, 0};
  return {v.x0, v.y0, v.x1, v.y1};
}

CWeatherPresetCells* CurrentWeatherCells() {
  int i = currentPresetIndex;
  if (i < 0 || i >= kWeatherPresets || i >= CameraPresetArray.GetSize()) return nullptr;
  return &WeatherPresetCells[i];
}

void AssignWeatherCells() {
  CWeatherPresetCells* cells = CurrentWeatherCells();
  if (!cells) return;
  CCameraPreset& preset = CameraPresetArray[currentPresetIndex];
  const CWeatherRect p = StoredRect(preset), r = CurrentWeatherRect();
  StoreRect(preset, r);
  StoreRect(currentPreset, r);
  int n = r.Cells();
  GrowBlocks(*cells, n);
  if (cells->cellBlocks.GetSize() < n) cells->cellBlocks.SetSize(n);
  if (r == p) return;
  KeepPrevious(*cells, p);
  int next = 0;
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      int index = -1;
      if (p.Contains(x, y) && g_previous.GetSize() > 0) index = g_previous[(y - p.y0) * p.Width() + x - p.x0];
      if (index < 0) {
        index = TakeBlock(*cells, p, r, &next);
        // The particles stay where they are: the drawing moves them into their new cell.
        cells->blocks[index].cellX = static_cast<uint16_t>(x);
        cells->blocks[index].cellY = static_cast<uint16_t>(y);
      }
      cells->cellBlocks[(y - r.y0) * r.Width() + x - r.x0] = index;
    }
  }
  for (int i = 0; i < cells->blocks.GetSize(); ++i)
    if (!Holds(r, cells->blocks[i])) Free(cells->blocks[i]);
}

void FreeWeatherCells() {
  for (CWeatherPresetCells& cells : WeatherPresetCells) {
    cells.blocks.SetSize(0, -1, 1);
    cells.cellBlocks.SetSize(0, -1, 1);
  }
  g_previous.SetSize(0, -1, 1);
}
