// The particle blocks of rain and snow: one block of up to 40 particles for every cell of a
// view's weather rectangle, kept per camera preset and handed on as the rectangle moves.
#pragma once

#include <cstdint>

#include "core/array.h"

constexpr int kWeatherBlockParticles = 40;
constexpr uint16_t kFreeWeatherCell = 0xFFFF;
constexpr int kWeatherPresets = 3;

// The particles of one cell.
struct WeatherCellBlock {
  float particles[kWeatherBlockParticles][3];  // x, y, z in map units
  uint16_t cellX, cellY;                       // the owner; both kFreeWeatherCell while free
  int32_t count;                               // live particles, 0..40
};

// Cells x0 <= x < x1, y0 <= y < y1.
struct CWeatherRect {
  int32_t x0, y0, x1, y1;

  int Width() const { return x1 > x0 ? x1 - x0 : 0; }
  int Height() const { return y1 > y0 ? y1 - y0 : 0; }
  int Cells() const { return Width() * Height(); }
  bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  friend bool operator==(const CWeatherRect&, const CWeatherRect&) = default;
};

// One preset's blocks and the block of every cell of its last rectangle, row by row. Both
// arrays grow and never shrink.
struct CWeatherPresetCells {
  CGrowableArray<WeatherCellBlock> blocks;
  CGrowableArray<int32_t> cellBlocks;
};
extern CWeatherPresetCells WeatherPresetCells[kWeatherPresets];

// The current view's weather rectangle: the cells of the visible rectangle (its last column and
// row of vertices close it); empty while nothing is visible.
CWeatherRect CurrentWeatherRect();
// The current preset's blocks, or null for a preset outside the three or the preset records.
CWeatherPresetCells* CurrentWeatherCells();
// Gives every cell of the current weather rectangle a block of the current preset and stores
// the rectangle in the preset record: cells that stay keep their blocks, new cells take the
// free or left-behind blocks in index order, and blocks left outside become free.
void AssignWeatherCells();
// Frees every preset's arrays (at exit).
void FreeWeatherCells();
