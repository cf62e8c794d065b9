// Where the graphics layer reads the time and waits: the program's clock and pal::Sleep, or a
// test's stand-ins.
#pragma once

#include <cstdint>

// Time-stamp ticks, and ticks per millisecond.
uint64_t ReadGraphicsClock();
uint32_t GraphicsClockRate();
void GraphicsSleep(uint32_t milliseconds);

// Null puts the program's own back.
void SetGraphicsClock(uint64_t (*readClock)(), uint32_t (*ticksPerMillisecond)());
void SetGraphicsSleep(void (*sleep)(uint32_t milliseconds));
