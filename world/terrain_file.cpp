// Terrain files read into a tile library built aside, and tile lookups by corner kinds.
#include "world/terrain_file.h"

#include "core/file_services.h"
#include "core/file_system.h"
#include "core/refused_file.h"
#include "core/stream_forms.h"
#include "core/vfs_file.h"
#include "world/object_services.h"

// The static form starts small; a loaded terrain's 113-bucket table is swapped in.
CTerrainTileLibrary TerrainTileLibrary(17);

namespace {

// What a terrain file holds, read whole before any of it is used.
struct CTerrainContents {
  CTerrainTileLibrary library;
  CNarrowStr title;
  uint8_t surfaceType = 0;
  CNarrowStr textureSet;
};

// The tile entries up to the end value. Entries past the 512th are passed over without a tile,
// so the texture set name after the list is still found.
void ReadTileEntries(CStream& file, CTerrainTileLibrary* library) {
  // The entry number n goes into bits 0-8 of the variant and the transform that made its key
  // canonical into bits 9-11, so entry 5 with transform 6 is kept as 0xC05. A read error also ends
  // the loop; the caller looks at the stream's error afterwards.
  for (int n = 0; file.GetError() == eStreamOk; ++n) {
    uint16_t key = 0;
    if (!ReadWord(file, key) || key == kTileListEnd) return;
    // Numbers from 512 up would spill into the turn bits, so they are read and dropped.
    if (n >= kMaxTerrainTiles) continue;
    int transform = CanonicalTileKey(&key);
    library->Add(key, static_cast<uint16_t>(n | transform << 9));
  }
}

int ReadTerrainContents(const pal::Guid& identity, CTerrainContents* contents) {
  CFileSystem* files = GetFileSystem();
  if (!files) return 0;
  CNarrowStr name = files->NameFromIdentity(identity);
  CVfsFile file;
  if (name.IsEmpty()) return 0;
  if (!file.Open(name.c_str(), eStreamRead)) return RefuseFile(name.c_str(), "cannot be opened");
  CFileLocation location;
  files->Lookup(name.c_str(), &location, nullptr);
  // With the common header the title comes from the directory lookup; the older form carries its
  // kind and title at the start of the data, ahead of the surface type.
  if (location.kind == kTerrainFileKind) {
    contents->title = location.name;
  } else {
    uint32_t kind = 0;
    file.ReadDword(kind);
    if (file.GetError() != eStreamOk || kind != kOldTerrainFileKind)
      return RefuseFile(name.c_str(), "not a terrain file (kind %08X)", kind);
    CNarrowStr::ReadFrom(file, contents->title);
  }
  ReadByte(file, contents->surfaceType);
  if (file.GetError() != eStreamOk) return RefuseFile(name.c_str(), "cut short before its surface type");
  if (contents->surfaceType >= kSurfaceTypeCount)
    return RefuseFile(name.c_str(), "surface type %u is above 7", contents->surfaceType);
  ReadTileEntries(file, &contents->library);
  CNarrowStr::ReadFrom(file, contents->textureSet);
  // One test covers both the tile list and the name, because ReadTileEntries reports nothing
  // itself.
  if (file.GetError() != eStreamOk)
    return RefuseFile(name.c_str(), "cut short in its tiles or texture set name");
  return 1;
}

}  // namespace

void CTerrainTileLibrary::Add(uint16_t canonicalKey, uint16_t variant) {
  // The reference is to the table's own slot, so the list made for a new key is stored there at
  // once. The table then owns it until Clear.
  CTileVariantList*& list = m_table.Insert(canonicalKey)->value;
  if (!list) list = new CTileVariantList;
  list->Add(variant);
}

const CTileVariantList* CTerrainTileLibrary::Find(uint16_t canonicalKey) const {
  auto* node = m_table.Find(canonicalKey);
  return node ? node->value : nullptr;
}

void CTerrainTileLibrary::Clear() {
  // The table holds bare pointers, so the lists have to be deleted before the nodes that lead to
  // them go.
  m_table.ForEach([](auto& node) { delete node.value; });
  m_table.RemoveAll();
}

int LoadTerrainFile(const pal::Guid& identity) {
  // The zero identity names no file, also while no terrain is loaded.
  if (identity.bytes == pal::Guid().bytes) return 0;
  if (identity.bytes == LoadedTerrainIdentity.bytes) return 1;
  CTerrainContents contents;
  if (!ReadTerrainContents(identity, &contents)) return 0;
  // After the swap the former library sits in contents, and its lists are deleted when this
  // function returns.
  TerrainTileLibrary.Swap(contents.library);
  TerrainTitle = contents.title;
  TerrainSurfaceType = contents.surfaceType;
  GameFlowServices().RefreshWorlds(nullptr, 0);
  LoadedTerrainIdentity = identity;
  CNarrowStr textures = FormatResourcePath(kTextureSetPatternText, nullptr, contents.textureSet.c_str());
  // The new terrain is already recorded as loaded here, so a 0 from this reading does not bring
  // the former one back.
  int result = SceneServices().ReadEnvironmentFile(textures.c_str());
  GameFlowServices().AdvanceLoadingPhase(1);
  return result;
}

int CanonicalTileKey(uint16_t* key) {
  uint32_t v = *key & 0xFFFu;
  // Reverses the order of the four 3-bit corners, which is the mirror image of the cell.
  uint32_t mirrored = (v & 7) << 9 | (v >> 3 & 7) << 6 | (v >> 6 & 7) << 3 | (v >> 9 & 7);
  uint32_t best = 0x1000;
  int transform = 0;
  for (int m = 0; m < 2; ++m) {
    // Two copies side by side turn a rotation into a plain shift. For corners 1,0,0,0 (0x200) the
    // shifts give 0x200, 0x040, 0x008 and 0x001, so the key becomes 0x001 with transform 3.
    uint32_t twice = m ? mirrored | mirrored << 12 : v | v << 12;
    for (int r = 0; r < 4; ++r) {
      uint32_t candidate = twice >> (3 * r) & 0xFFFu;
      // Strictly less: on a tie the unmirrored form and the smallest rotation win, so four equal
      // corners give transform 0.
      if (candidate < best) {
        best = candidate;
        transform = r | m << 2;
      }
    }
  }
  *key = static_cast<uint16_t>((*key & 0xF000u) | best);
  return transform;
}

int GetTileVariants(const int corners[4], int alternative, uint16_t* out, int forcedRotation) {
  uint16_t key = static_cast<uint16_t>(corners[0] << 9 | corners[1] << 6 | corners[2] << 3 | corners[3]);
  if (alternative) key |= kTileKeyAlternative;
  bool uniform = corners[1] == corners[0] && corners[2] == corners[0] && corners[3] == corners[0];
  int transform = CanonicalTileKey(&key);
  int queryTurns = transform & 3;
  int queryMirrored = transform & 4;
  const CTileVariantList* list = TerrainTileLibrary.Find(key);
  if (!list) return 0;
  for (int i = 0; i < list->GetSize(); ++i) {
    uint16_t e = (*list)[i];
    int storedTurns = e >> 9 & 3;
    int storedMirrored = e >> 9 & 4;
    // Both transforms lead to the same canonical key, so their difference turns the stored tile to
    // the cell. Stored 0 and asked 3 give 1 turn; a mirrored entry turns the other way, giving 3.
    int turns = (storedTurns - queryTurns + 4) & 3;
    if (storedMirrored) turns = (4 - turns) & 3;
    bool mirror = (queryMirrored != 0) != (storedMirrored != 0);
    if (uniform)
      out[i] = static_cast<uint16_t>((e & 0x1FF) | forcedRotation << 9);
    else
      out[i] = static_cast<uint16_t>((mirror ? 0x800 : 0) | (e & 0x1FF) | turns << 9);
  }
  return list->GetSize();
}

void ResetLoadedTerrain() {
  TerrainTileLibrary.Clear();
  TerrainSurfaceType = 0;
  // With the zero identity the next LoadTerrainFile reads its file even if it names the terrain
  // just dropped.
  LoadedTerrainIdentity = pal::Guid();
  TerrainTitle = CNarrowStr();
}
