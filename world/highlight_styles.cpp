// The highlight style table.
#include "world/highlight_styles.h"

uint32_t HighlightStyleTable[kHighlightStyles] = {};
