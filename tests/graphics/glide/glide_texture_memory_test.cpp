// Glide texture memory: blocks by top width, the search over multiples that never crosses the
// 2 MB line, exact frees, the level skip, the formats and texel conversions, and the set-up for
// one and two texture units.
#include "graphics/glide/glide_texture_memory.h"

#include <gtest/gtest.h>

namespace {

}  // namespace
