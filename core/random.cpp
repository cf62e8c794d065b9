// The per-thread state of the runtime library's generator.
#include "core/random.h"

namespace {

thread_local constinit CRandom t_runtimeRandom{1};

}  // namespace

int RuntimeRand() { return t_runtimeRandom.Next(); }
void RuntimeSrand(uint32_t seed) { t_runtimeRandom.SetSeed(seed); }
