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

// Empties the tables: skins, sounds, textures, then the fonts last to first.
void FreeInterfaceResources();
// Opens the "Interface" key under both settings roots (creating it under the write root) and
// closes it again.
void CloseInterfaceRegistry();
