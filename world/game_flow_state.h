// The game flow's counters that world objects read; the game flow advances them.
#pragma once

#include <cstdint>

// Raised by one per game step; objects time their sound requests with it.
extern uint32_t GameTick;
