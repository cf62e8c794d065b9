// Terrain files described in memory or in text, and written as the .dat files the game reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/guid.h"

struct CTerrainSource {
  // 5: the common header (the identity, the title as its name, the kind); 4: the older form
  // that starts with its kind and the title.
  int version = 5;
  bool hasIdentity = false;  // none: the archive packer derives one from the logical name
  pal::Guid identity;
  std::string title;
  uint8_t surfaceType = 0;
  std::vector<uint16_t> keys;  // tile n has keys[n]
  std::string textureSet;
};

// Reads the text description (see data/demo/terrains/teren1.txt):
//   version 4|5                the form of the file (5 when not given)
//   identity TEXT              the file's identity, "%08x-%04x-..." (version 5 only)
//   title "TEXT"               the terrain's title
//   surface N                  the surface type, 0..7
//   textures "NAME"            the texture set, "Terrains\NAME.tex"
//   tile A B C D [alternative] a tile of corner kinds A..D (0..7; corner 0 first), from the
//                              alternative set with "alternative"
//   key N                      a tile of the raw 16-bit key N (not the list's end value)
//   tiles K... [alternative]   one tile for each arrangement of corners of the kinds K, counted
//                              once over turns and mirror images, in ascending key order
// "#" starts a comment outside quotes. False, with "line N: reason" in `error`, for anything
// else, for a title or texture set that is missing, and for more than 512 tiles.
bool ParseTerrainText(std::string_view text, CTerrainSource* terrain, std::string* error);

// The keys of every arrangement of four corners of the kinds, one per canonical key, ascending.
std::vector<uint16_t> CanonicalKeysOfKinds(const std::vector<int>& kinds, bool alternative);

// The file's bytes: the common header or the older start, the surface type, the keys, the list's
// end value and the texture set.
std::string BuildTerrainFile(const CTerrainSource& terrain);
// BuildTerrainFile written to a temporary name and renamed over the path.
bool WriteTerrainFile(const CTerrainSource& terrain, const std::string& nativePath);
