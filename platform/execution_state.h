// Requests that keep the machine and its display awake while the program runs.
#pragma once

#include <cstdint>

namespace pal {

// The flags of a request, numbered as the engine passes them.
enum ExecutionStateFlags : uint32_t {
  kEsSystemRequired = 0x00000001,
  kEsDisplayRequired = 0x00000002,
  kEsContinuous = 0x80000000,
};

// A continuous request is kept until the next one. With kEsDisplayRequired the screen saver
// and display blanking stay off, in SDL video running now and started later (the program's
// windows keep them off in any case). Keeping the machine itself from sleeping is not possible
// here: that flag is only kept. Returns the flags of the continuous request before the call.
uint32_t SetExecutionState(uint32_t flags);
// The flags of the continuous request in force.
uint32_t ExecutionState();

}  // namespace pal
