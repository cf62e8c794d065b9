// The tables the interface definition fills: scales, textures, sounds, fonts and skins, and
// their release at shutdown.
#pragma once

#include "core/array.h"
#include "graphics/texture.h"

class CGuiFont;
class CGuiSkin;
class CSoundSample;

// Design units to screen pixels.
extern float InterfaceScaleX;
extern float InterfaceScaleY;
// Counted texture references in file order; skin pieces index them.
extern CTextureRefArray InterfaceTextures;
// Counted samples (released through the GUI's services) or empty slots, in file order.
extern CGrowableArray<CSoundSample*> InterfaceSounds;
// Owned fonts in file order.
extern CArrayBase<CGuiFont*, COwnedElements> InterfaceFonts;
// Owned skins by skin index, with empty slots.
extern CArrayBase<CGuiSkin*, COwnedElements> InterfaceSkins;

// truncate(value x scale), saturated to +-2^24 (0 for a scale that is not finite): file values
// times file scales must not overflow the conversion.
int32_t ScaleToPixels(int32_t value, float scale);

// Empties the tables: skins, sounds, textures, then the fonts last to first.
void FreeInterfaceResources();
// Opens the "Interface" key under both settings roots (creating it under the write root) and
// closes it again.
void CloseInterfaceRegistry();
