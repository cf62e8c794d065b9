// The styles the scene draws the cells' highlight codes with, written by the placement cursor
// and the level editor.
#pragma once

#include <cstdint>

// Entry n: the style of highlight code n. The scene's terrain drawing reads it, and clears it
// when it loads the terrain textures.
constexpr int kHighlightStyles = 32;
extern uint32_t HighlightStyleTable[kHighlightStyles];
