// The height slots of the hovering units: the 15 slots of a cell's height mask and the pure set
// operations the hover planner and the slot route stepping use on them.
#pragma once

#include <cstdint>

constexpr int kHeightSlotCount = 15;
constexpr uint16_t kHeightSlotBits = 0x7FFF;  // bit 15 is no slot

// The slots that what stands on the cell blocks from the ground up (0 off the grid).
int ObstacleSlots(int cellX, int cellY);
// Whether hovering units keep out of the cell: all of bits 12-15 of its ground word set, or off
// the grid.
bool IsBarredToHovering(int cellX, int cellY);

// The bits from min(from, to) - clearance to max(from, to) + clearance, clipped to 0..14.
uint16_t HeightSlotSpan(int from, int to, int clearance);
// Sets (set 1) or clears that span in the cell's height mask; cells off the grid are left alone.
void WriteHeightSlots(int set, int cellX, int cellY, int from, int to, int clearance);
// Spreads `reach` up, then down, through the slots whose clearance around them is free of
// `blocked`; each slot added sets bit 0 of `changed`.
uint16_t SpreadReachableSlots(uint16_t reach, uint16_t blocked, int* changed, int clearance);
// The slots of the next cell (its `blocked` mask) that a slot of `reach`, shifted by `offset`,
// reaches within `climb` slots.
uint16_t ReachSlotsInNextSquare(uint16_t reach, uint16_t blocked, int offset, int clearance, int climb);
// The shortest run of free slots joining a slot of `from` to a slot of `target`, ends included;
// 0 when none joins them.
uint16_t PickSlotInterval(uint16_t from, uint16_t free, uint16_t target);
