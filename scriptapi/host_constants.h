// What the campaign and mission hosts share: the period of a timer that never fires and the
// frame word 1 they give their instances.
#pragma once

#include <cstdint>

constexpr uint32_t kTimerNever = 0x7FFFFFFF;
constexpr uint32_t kHostFrameWord1 = 0x10000;
