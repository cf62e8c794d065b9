// The Direct3D texture formats chosen at each open and the upload of texture images into
// Direct3D textures: level skipping by quality, format by alpha kind, conversion or the fill
// callback.
#pragma once

#include <cstdint>

class CTextureImage;

// The chosen formats (0 when none was accepted), by kind.
enum ED3DTextureKind {
  eTextureOpaque,
  eTextureOneBitAlpha,
  eTextureFullAlpha,
  eTextureOpaque16,
  eTextureKindCount
};
extern uint32_t d3dTextureFormats[eTextureKindCount];

// The settings key read (and created) whenever the formats are chosen.
constexpr char kDirect3DSettingsKey[] = "Graphics\\Direct3D";
constexpr char kTrueColorTexturesValue[] = "UseTrueColorTextures";

void ChooseTextureFormats();
// The kind of an image by its flags.
ED3DTextureKind TextureKindOf(uint32_t flags);
// The fill callback's code of a format: 1 for 32- and 24-bit, 2 for the 1-5-5-5 ones, 3 for
// R5G6B5, 4 for the 4-4-4-4 ones, 0 for the others.
int TexelCodeOf(uint32_t format);
// Converts `count` source texels (red in the low byte) into the format's texels at `out`; 0 for
// a format it does not know.
int ConvertTexels(uint32_t format, const uint32_t* source, int count, uint8_t* out);

int Direct3DCreateTexture(CTextureImage* image);
void Direct3DDestroyTexture(CTextureImage* image);
