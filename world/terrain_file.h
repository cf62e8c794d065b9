// The loaded terrain: its surface type, title and library of tiles by corner kinds, read from a
// terrain file, and the lookup of tile variants by the corner kinds of a cell.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/hash_table.h"
#include "core/str.h"
#include "platform/guid.h"
#include "world/terrain_state.h"

// The kind of a terrain file with the common header (its name is the title), and the first
// dword of the older form without one.
constexpr uint32_t kTerrainFileKind = 0x05004454;
constexpr uint32_t kOldTerrainFileKind = 0x04004454;
// String-table texts of the terrain folder and its name patterns.
constexpr uint32_t kTerrainFolderText = 4352;
constexpr uint32_t kTextureSetPatternText = 4355;
constexpr uint32_t kTerrainPatternText = 4356;
// The terrain a level falls back to, and the one a new level takes.
constexpr char kDefaultTerrainFile[] = "Terrains\\Teren1.dat";
constexpr char kNewLevelTerrain[] = "TEREN1";

// Tile entries a terrain file contributes at most; no variant list is ever longer.
constexpr int kMaxTerrainTiles = 512;
constexpr uint16_t kTileListEnd = 0xFFFF;
// Key bit 12: the cell takes its tile from the alternative set.
constexpr uint16_t kTileKeyAlternative = 0x1000;
constexpr int kSurfaceTypeCount = 8;

// A variant: the tile number in bits 0-8, quarter turns in bits 9-10, mirrored in bit 11.
using CTileVariantList = CGrowableArray<uint16_t>;

struct CTileKeyTraits {
  using Arg = uint16_t;
  static uint32_t Hash(uint16_t key) { return key >> 4; }
  static bool Equal(uint16_t stored, uint16_t key) { return stored == key; }
  static uint16_t MakeKey(uint16_t key) { return key; }
};

// Variant lists by canonical corner key (the canonical 12 bits and the key's flag bits).
class CTerrainTileLibrary {
 public:
  static constexpr int kBucketCount = 113;

  explicit CTerrainTileLibrary(int bucketCount = kBucketCount) : m_table(bucketCount) {}
  ~CTerrainTileLibrary() { Clear(); }
  CTerrainTileLibrary(const CTerrainTileLibrary&) = delete;
  CTerrainTileLibrary& operator=(const CTerrainTileLibrary&) = delete;

  // Appends the variant to the key's list, made when the key is new.
  void Add(uint16_t canonicalKey, uint16_t variant);
  // The key's list, or null.
  const CTileVariantList* Find(uint16_t canonicalKey) const;
  int GetKeyCount() const { return m_table.GetCount(); }
  // Deletes every list and frees the table's buckets and node blocks.
  void Clear();
  void Swap(CTerrainTileLibrary& other) { m_table.Swap(other.m_table); }

 private:
  CHashTable<uint16_t, CTileVariantList*, CTileKeyTraits> m_table;
};

// The loaded terrain's tiles; its surface type, title and identity are in terrain_state.h.
extern CTerrainTileLibrary TerrainTileLibrary;

// Makes the terrain file of the identity the loaded terrain; 1 at once when it already is, 0 for
// the zero identity (no terrain file has it, so a level without a known terrain fails). The
// file is read whole before anything changes: a missing, cut short or damaged file (a wrong
// kind, a surface type above 7) gives 0 and the loaded terrain stays as it was. Otherwise the
// worlds are refreshed, the identity recorded, and the scene's reading of the texture set the
// file names gives the result.
int LoadTerrainFile(const pal::Guid& identity);

// Replaces the key's low 12 bits by the smallest of its four rotations by whole corners and the
// four rotations of its mirror image (bits 12-15 stay). The transform: bits 0-1 the rotation,
// bit 2 set for the mirror image.
int CanonicalTileKey(uint16_t* key);

// The variants of the library for the four corner kinds (0..7; corner 0 in key bits 9-11) and
// the alternative set when `alternative` is non-zero, turned to the corners' orientation. With
// four equal corners every variant gets `forcedRotation` and no mirror. `out` receives them
// (kMaxTerrainTiles is room for any list); the count, 0 when the library has none.
int GetTileVariants(const int corners[4], int alternative, uint16_t* out, int forcedRotation);

// No terrain loaded and an empty library, as at start (tests between cases).
void ResetLoadedTerrain();
