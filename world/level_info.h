// The level record of a world: its name, the level file's identity, size and the start points
// of the 16 player slots.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "platform/guid.h"

class CStream;

constexpr int kStartPoints = 16;
// Start point flag bits: set, the slot's player owns objects in the level, its race (bits 2-5).
constexpr uint32_t kStartPointSet = 0x1;
constexpr uint32_t kStartPointOwnsObjects = 0x2;
constexpr uint32_t kStartPointRaceBits = 0x3C;
constexpr int kStartPointRaceShift = 2;

class CLevelInfo {
 public:
  struct StartPoint {
    uint8_t x = 0;  // from the area's left
    uint8_t y = 0;  // from the area's top
    // Bit 0 set, bit 1 the slot's player owns objects in the level, bits 2-5 its race.
    uint32_t flags = 0;
  };

  // Versions 0x0600xxxx name the level (its file's identity is looked up), 0x0700xxxx give its
  // identity; any other version reads nothing. 1 when the stream has no error; the record is
  // replaced only then.
  int Load(CStream& stream, uint32_t version);
  // Always the 0x0700xxxx form.
  int Save(CStream& stream) const;

  CNarrowStr name;
  pal::Guid levelIdentity;
  uint8_t landKind = 0;  // 0 normal, 1 with shipyards, 2 lava
  int32_t resourceTotal = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint32_t flags = 0;  // bit 0: width, height and identity must match the level file
  StartPoint startPoints[kStartPoints];
};

// The level editor's record: the level record with the level's name, its terrain and the
// terrain's surface type.
class CLevelInfoEx : public CLevelInfo {
 public:
  CNarrowStr levelName;
  pal::Guid terrainIdentity;
  CNarrowStr terrainFileName;
  uint8_t surfaceType = 0;
};
