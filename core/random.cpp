// The game's shared generator and the per-thread state of the runtime library's one.
#include "core/random.h"

constinit CRandom GameRandom{1};

void ResetGameRandom() { GameRandom.SetSeed(1); }

namespace {

thread_local constinit CRandom t_runtimeRandom{1};

}  // namespace

int RuntimeRand() { return t_runtimeRandom.Next(); }
void RuntimeSrand(uint32_t seed) { t_runtimeRandom.SetSeed(seed); }
