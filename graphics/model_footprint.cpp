// The rotated footprint words and side maps of a model's collision cells.
#include "graphics/model_footprint.h"

#include <cstdint>

#include "graphics/object_model.h"

namespace {

// Where cell j (row x 4 + column) goes under rotation r.
int Destination(int r, int j) {
  int row = j / 4, column = j % 4;
  switch (r) {
    case 0: return 4 * (3 - column) + row;
    case 1: return j;
    case 2: return 4 * column + (3 - row);
    default: return 15 - j;
  }
}

// The side flags turned with the cell: for each new bit 3..0 the old bit it takes.
uint32_t TurnSides(int r, uint32_t flags) {
  static const int kFrom[4][4] = {{2, 3, 0, 1}, {1, 2, 3, 0}, {0, 1, 2, 3}, {3, 0, 1, 2}};
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) out |= ((flags >> kFrom[r][k]) & 1u) << (3 - k);
  return out;
}

// 4, 3, 2 or 1 for the highest of the four masks (tested from the first) that meets the word.
int Extent(uint32_t word, const uint32_t (&masks)[4]) {
  for (int k = 0; k < 4; ++k)
    if (word & masks[k]) return 4 - k;
  return 0;
}

// The empty lines before the first set one, from line 0.
int EmptyBefore(uint32_t word, const uint32_t (&lines)[4]) {
  int n = 0;
  while (n < 4 && !(word & lines[n])) ++n;
  return n;
}

uint32_t AnchorByte(int r, uint32_t word) {
  static const uint32_t kColumnsFromLast[4] = {0x1111, 0x2222, 0x4444, 0x8888};
  static const uint32_t kRowsFromLast[4] = {0x000F, 0x00F0, 0x0F00, 0xF000};
  static const uint32_t kRowsFromFirst[4] = {0xF000, 0x0F00, 0x00F0, 0x000F};
  static const uint32_t kColumnsFromFirst[4] = {0x8888, 0x4444, 0x2222, 0x1111};
  static const uint32_t kA[4] = {0, 0, 3, 3}, kB[4] = {3, 0, 0, 3};
  uint32_t x = 0, y = 0;
  if (word) {
    int emptyRows = EmptyBefore(word, kRowsFromFirst), emptyColumns = EmptyBefore(word, kColumnsFromFirst);
    x = static_cast<uint32_t>((Extent(word, kColumnsFromLast) - emptyRows) / 2 + emptyRows);
    y = static_cast<uint32_t>((Extent(word, kRowsFromLast) - emptyColumns) / 2 + emptyColumns);
  }
  return kA[r] << 6 | kB[r] << 4 | x << 2 | y;
}

}  // namespace

void BuildModelFootprints(CObjectModel* model) {
  for (int r = 0; r < 4; ++r) {
    uint32_t word = 0;
    uint64_t sides = 0;
    for (int j = 0; j < 16; ++j) {
      int d = Destination(r, j);
      uint64_t nibble = 15;
      if (model->collisionMask & (1u << (15 - j))) {
        word |= 1u << (15 - d);
        nibble = TurnSides(r, model->collisionFlags[j] & 15u);
      }
      sides |= nibble << (4 * (15 - d));
    }
    model->footprintWords[r] = static_cast<int32_t>((word & 0xFFFFu) | AnchorByte(r, word) << 24);
    model->footprintSides[r] = sides;
  }
}
