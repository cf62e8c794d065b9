// The text description of terrain files, and their bytes.
#include "tools/terrainc/terrain_source.h"

#include <cstdlib>
#include <set>

#include "core/file_system.h"
#include "core/memory_stream.h"
#include "platform/file.h"
#include "tools/sourcetext/source_text.h"
#include "world/terrain_file.h"

namespace {

// Reads a terrain description into a CTerrainSource and turns that into the bytes of a terrain
// file. ParseTerrainText runs the lines through CTerrainTextReader, which fills the source keyword
// by keyword and checks the whole in Finish. BuildTerrainFile then lays out the body and, for
// version 5, puts the common header before it through a memory stream. The Put helpers fix the
// byte order of the fields appended to the body.
void PutWord(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value));
  out.push_back(static_cast<char>(value >> 8));
}

// Low byte first: 0x01020304 is stored as 04 03 02 01.
void PutDword(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// The length in bytes comes first and no terminating zero follows.
void PutText(std::string& out, const std::string& text) {
  PutDword(out, static_cast<uint32_t>(text.size()));
  out += text;
}

// A quoted text does not count as a keyword, even with the same letters.
bool IsWord(const CSourceToken& token, const char* word) { return !token.quoted && token.text == word; }

// Holds the state that spans lines. Repeated lines for a single value overwrite it, while tile
// lines add to the key list.
class CTerrainTextReader {
 public:
  explicit CTerrainTextReader(CTerrainSource* terrain) : m_terrain(terrain) {}

  bool ReadLine(std::vector<CSourceToken>& words, std::string* why);
  bool Finish(std::string* why) const;

 private:
  // Kinds 0..7 from words[1] up to an optional trailing "alternative".
  static bool ReadKinds(const std::vector<CSourceToken>& words, std::vector<int>* kinds, bool* alternative);
  bool ReadQuoted(const std::vector<CSourceToken>& words, std::string* value, bool* seen, std::string* why);

  CTerrainSource* m_terrain;
  // Set by the line itself, so an empty title in quotes still counts as given.
  bool m_hasTitle = false;
  bool m_hasTextures = false;
};

bool CTerrainTextReader::ReadKinds(const std::vector<CSourceToken>& words, std::vector<int>* kinds,
                                   bool* alternative) {
  size_t end = words.size();
  *alternative = end > 1 && IsWord(words[end - 1], "alternative");
  // The trailing word is taken off before the numbers are read, as it would fail as a kind.
  if (*alternative) --end;
  for (size_t k = 1; k < end; ++k) {
    int32_t kind = 0;
    if (!ParseSourceNumber(words[k], &kind) || kind < 0 || kind > 7) return false;
    kinds->push_back(kind);
  }
  return !kinds->empty();
}

bool CTerrainTextReader::ReadQuoted(const std::vector<CSourceToken>& words, std::string* value, bool* seen,
                                    std::string* why) {
  if (words.size() != 2 || !words[1].quoted) {
    *why = "\"" + words[0].text + "\" takes one quoted text";
    return false;
  }
  *value = words[1].text;
  *seen = true;
  return true;
}

bool CTerrainTextReader::ReadLine(std::vector<CSourceToken>& words, std::string* why) {
  const std::string& key = words[0].text;
  size_t n = words.size();
  int32_t number = 0;
  if (words[0].quoted) {
    *why = "a line starts with a keyword";
    return false;
  }
  if (key == "version") {
    bool good = n == 2 && ParseSourceNumber(words[1], &number) && (number == 4 || number == 5);
    if (good) m_terrain->version = number;
    if (!good) *why = "\"version\" takes 4 or 5";
    return good;
  }
  if (key == "identity") {
    m_terrain->hasIdentity = ParseSourceIdentity(words, &m_terrain->identity, why);
    return m_terrain->hasIdentity;
  }
  if (key == "title") return ReadQuoted(words, &m_terrain->title, &m_hasTitle, why);
  if (key == "textures") return ReadQuoted(words, &m_terrain->textureSet, &m_hasTextures, why);
  if (key == "surface") {
    bool good = n == 2 && ParseSourceNumber(words[1], &number) && number >= 0 && number < kSurfaceTypeCount;
    if (good) m_terrain->surfaceType = static_cast<uint8_t>(number);
    if (!good) *why = "\"surface\" takes a type 0..7";
    return good;
  }
  if (key == "key") {
    // The end value is refused because BuildTerrainFile writes it after the keys to close the
    // list.
    bool good = n == 2 && ParseSourceNumber(words[1], &number) && number >= 0 && number < kTileListEnd;
    if (good) m_terrain->keys.push_back(static_cast<uint16_t>(number));
    if (!good) *why = "\"key\" takes a number 0..0xFFFE";
    return good;
  }
  std::vector<int> kinds;
  bool alternative = false;
  if (key == "tile") {
    if (!ReadKinds(words, &kinds, &alternative) || kinds.size() != 4) {
      *why = "\"tile\" takes four corner kinds 0..7 and optionally \"alternative\"";
      return false;
    }
    // Three bits per corner, corner 0 highest: kinds 1 2 3 4 give 512 + 128 + 24 + 4 = 668. The
    // arrangement is kept as written, whereas "tiles" goes through the canonical form.
    int k = kinds[0] << 9 | kinds[1] << 6 | kinds[2] << 3 | kinds[3];
    m_terrain->keys.push_back(static_cast<uint16_t>(k | (alternative ? kTileKeyAlternative : 0)));
    return true;
  }
  if (key == "tiles") {
    if (!ReadKinds(words, &kinds, &alternative)) {
      *why = "\"tiles\" takes corner kinds 0..7 and optionally \"alternative\"";
      return false;
    }
    std::vector<uint16_t> keys = CanonicalKeysOfKinds(kinds, alternative);
    // Appended in line order, which sets the tile numbers. Keys that an earlier line already gave
    // are added again.
    m_terrain->keys.insert(m_terrain->keys.end(), keys.begin(), keys.end());
    return true;
  }
  *why = "unknown keyword \"" + key + "\"";
  return false;
}

// Checks what no single line can tell, such as an identity in a version 4 file, since the two
// lines may come in either order. `why` must be empty on entry, because its being empty is the
// answer.
bool CTerrainTextReader::Finish(std::string* why) const {
  if (!m_hasTitle)
    *why = "no \"title\" line";
  else if (!m_hasTextures)
    *why = "no \"textures\" line";
  else if (m_terrain->keys.size() > static_cast<size_t>(kMaxTerrainTiles))
    *why = std::to_string(m_terrain->keys.size()) + " tiles, more than 512";
  else if (m_terrain->version == 4 && m_terrain->hasIdentity)
    *why = "a version 4 file has no header for an identity";
  return why->empty();
}

}  // namespace

std::vector<uint16_t> CanonicalKeysOfKinds(const std::vector<int>& kinds, bool alternative) {
  // Drops repeated kinds and fixes the order of the loops.
  std::set<int> allowed(kinds.begin(), kinds.end());
  std::set<uint16_t> keys;
  for (int a : allowed) {
    for (int b : allowed) {
      for (int c : allowed) {
        for (int d : allowed) {
          auto key = static_cast<uint16_t>(a << 9 | b << 6 | c << 3 | d);
          // Arrangements that differ by a turn or mirror image meet in one key here, and the set
          // keeps it once. Kinds 0 and 1 have 16 arrangements but 6 keys.
          CanonicalTileKey(&key);
          keys.insert(static_cast<uint16_t>(key | (alternative ? kTileKeyAlternative : 0)));
        }
      }
    }
  }
  return {keys.begin(), keys.end()};
}

bool ParseTerrainText(std::string_view text, CTerrainSource* terrain, std::string* error) {
  // Parsed into a local, so the caller's terrain stays unchanged when a line is refused.
  CTerrainSource parsed;
  CTerrainTextReader reader(&parsed);
  if (!ReadSourceText(text, reader, error)) return false;
  *terrain = std::move(parsed);
  return true;
}

std::string BuildTerrainFile(const CTerrainSource& terrain) {
  std::string body;
  // The older form carries its kind and title in the body itself and returns below before a header
  // is made.
  if (terrain.version == 4) {
    PutDword(body, kOldTerrainFileKind);
    PutText(body, terrain.title);
  }
  body.push_back(static_cast<char>(terrain.surfaceType));
  for (uint16_t key : terrain.keys) PutWord(body, key);
  PutWord(body, kTileListEnd);
  PutText(body, terrain.textureSet);
  if (terrain.version == 4) return body;

  // Open gets the addresses of both, and they are read after Close. The block belongs to this
  // function from then on: it is copied into the string and freed.
  uint8_t* block = nullptr;
  int32_t count = 0;
  CMemoryStream out;
  out.Open(&block, &count, eStreamWrite);
  out.WriteFileHeader(terrain.hasIdentity ? &terrain.identity : nullptr, terrain.title.c_str(),
                      kTerrainFileKind, 0)
      .Write(body.data(), static_cast<int32_t>(body.size()));
  out.Close();
  std::string bytes(reinterpret_cast<const char*>(block), static_cast<size_t>(count));
  free(block);
  return bytes;
}

bool WriteTerrainFile(const CTerrainSource& terrain, const std::string& nativePath) {
  return pal::WriteFileAtomic(nativePath, BuildTerrainFile(terrain));
}
