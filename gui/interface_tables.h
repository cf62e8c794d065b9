// The tables the interface definition fills: scales and the interface textures.
#pragma once

#include "graphics/texture.h"

// Design units to screen pixels.
extern float InterfaceScaleX;
extern float InterfaceScaleY;
// Counted texture references in file order; skin pieces index them.
extern CTextureRefArray InterfaceTextures;
