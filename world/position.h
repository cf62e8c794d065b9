// Map positions and angles of world objects.
#pragma once

#include <cstdint>

// x and y hold the cell in their high byte and the place inside it in 1/256; z holds the level
// in bits 13-15 and the height in 1/256 of a cell below.
struct CPosition {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t z = 0;

  friend bool operator==(const CPosition&, const CPosition&) = default;
};

// The scene's accessors: x, y, and the height without the level bits.
inline uint16_t GetPositionX(const CPosition& p) { return p.x; }
inline uint16_t GetPositionY(const CPosition& p) { return p.y; }
inline uint16_t GetPositionHeight(const CPosition& p) { return static_cast<uint16_t>(p.z & 0x1FFF); }

// 256 steps per turn; heading 0 points up the map.
struct CAngles {
  uint8_t heading = 0;
  uint8_t pitch = 0;
  uint8_t roll = 0;

  friend bool operator==(const CAngles&, const CAngles&) = default;
};
