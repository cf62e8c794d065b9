// The graphics layer's clock and wait sources.
#include "graphics/graphics_clock.h"

#include "core/clock.h"
#include "platform/sync.h"

namespace {

// Gives the program's rate the exact signature that the replaceable pointer needs.
uint32_t ProgramClockRate() { return ClockRate(); }
void ProgramSleep(uint32_t milliseconds) { pal::Sleep(milliseconds); }

// The pointers start on the program's functions, so reading and waiting work before any setter has
// run.
uint64_t (*g_readClock)() = ReadClock;
uint32_t (*g_clockRate)() = ProgramClockRate;
void (*g_sleep)(uint32_t) = ProgramSleep;

}  // namespace

uint64_t ReadGraphicsClock() { return g_readClock(); }
uint32_t GraphicsClockRate() { return g_clockRate(); }
void GraphicsSleep(uint32_t milliseconds) { g_sleep(milliseconds); }

void SetGraphicsClock(uint64_t (*readClock)(), uint32_t (*ticksPerMillisecond)()) {
  // Null is replaced here, so the callers need no test. The two sources are replaced independently
  // of each other.
  g_readClock = readClock ? readClock : ReadClock;
  g_clockRate = ticksPerMillisecond ? ticksPerMillisecond : ProgramClockRate;
}

void SetGraphicsSleep(void (*sleep)(uint32_t)) { g_sleep = sleep ? sleep : ProgramSleep; }
