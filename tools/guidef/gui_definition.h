// The interface definition writer: a text description of the design size, scales, texture,
// sound and font lists and skins compiled into the interface definition file the GUI reads.
//
// One statement a line ("#" starts a comment):
//   design WIDTH HEIGHT [SCALEX SCALEY]
//   texture NAME | sound NAME
//   font "FACE" HEIGHT WEIGHT ITALIC SHADOWX SHADOWY FACECOLOUR SHADOWCOLOUR
//   skin INDEX [FLAGS]                 a new skin (0..254)
//   part KEY [FONT SOUND]              a new part of the skin; no font and sound: no data
//   chunk ID WORD...                   a tagged chunk appended to the part's data
//   piece N ATTRIBUTE LEFT TOP RIGHT BOTTOM
//   frame ATTRIBUTE LEFT TOP RIGHT BOTTOM EDGE [INSET]   all nine pieces of one box, edges EDGE
//                                  wide (0: only the centre), the centre cut INSET inside its area
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t kGuiDefinitionKind = 0x01004449;

struct CGuiDefPiece {
  int16_t attribute = -1;
  int16_t left = 0, top = 0, right = 0, bottom = 0;
};

struct CGuiDefPart {
  int16_t key = 0;
  std::vector<uint32_t> data;  // font, sound, then the chunks' words
  CGuiDefPiece pieces[9];
};

struct CGuiDefSkin {
  uint8_t index = 0;
  uint32_t flags = 0;
  std::vector<CGuiDefPart> parts;
};

struct CGuiDefFont {
  std::string face;
  int16_t height = 0, weight = 400;
  uint8_t italic = 0;
  int8_t shadowX = 0, shadowY = 0;
  uint32_t faceColour = 0xFFFFFFFF, shadowColour = 0xFF000000;
};

struct CGuiDefinition {
  int16_t designWidth = 0, designHeight = 0;
  float scaleX = 1.0f, scaleY = 1.0f;
  std::vector<std::string> textures, sounds;
  std::vector<CGuiDefFont> fonts;
  std::vector<CGuiDefSkin> skins;
};

// False with "line N: what" on the first fault (or what the whole text lacks).
bool ParseGuiDefinition(std::string_view text, CGuiDefinition* definition, std::string* error);
// The file: the common header with the kind, then the fields in order, little-endian.
std::string BuildGuiDefinitionFile(const CGuiDefinition& definition);
