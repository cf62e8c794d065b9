// The interface definition reader and the skin lookups.
#include "gui/interface_definition.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/file_services.h"
#include "core/file_system.h"
#include "core/refused_file.h"
#include "core/stream_forms.h"
#include "core/vfs_file.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "gui/gui_services.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_font.h"

namespace {

constexpr uint32_t kTexturePattern = 5640;  // "Interface" and "%s.tex"
constexpr uint32_t kSoundPattern = 5642;    // "Interface" and "%s.wav"
// Ends the font and skin lists; the texture and sound name lists end with a zero length instead.
constexpr uint8_t kListEnd = 0xFF;
// Words 0 and 1 of a part's data are its font and sound indexes, so the tagged chunks start at
// word 2.
constexpr int kFirstChunkWord = 2;
constexpr uint32_t kMaxChunkId = 0xFFFF;
constexpr int kIndexLineLength = 63;  // an index line's bytes read; the rest is not looked at

// Has static storage because GetSkinPartItem returns a reference to it.
const CGuiRect kEmptyRect{};

bool Readable(CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

// A counted name (1..255 bytes) into the buffer; 0 at the list's end (n = 0) or on an error.
int ReadListName(CStream& stream, char* name) {
  // The buffer must hold 256 bytes: a name of 255 puts its terminator in the last one.
  uint8_t n = 0;
  if (!ReadByte(stream, n) || n == 0) return 0;
  stream.Read(name, n);
  name[n] = 0;
  return Readable(stream);
}

int ReadTextures(CStream& stream, const char* fileName) {
  char name[256];
  while (ReadListName(stream, name)) {
    CNarrowStr path = FormatResourcePath(kTexturePattern, nullptr, name);
    CTexture* texture = LoadTexture(path.c_str(), 1);
    // Skin pieces refer to textures by position in InterfaceTextures, so skipping one that fails
    // would shift all later indexes.
    if (!texture) return RefuseFile(fileName, "texture %s does not load", path.c_str());
    KeepInterfaceTexture(texture);
    InterfaceTextures.Add(texture);
  }
  // The loop ends the same way at the list's end and on a stream error; this tells them apart.
  return Readable(stream);
}

int ReadSounds(CStream& stream) {
  char name[256];
  while (ReadListName(stream, name)) {
    CNarrowStr path = FormatResourcePath(kSoundPattern, nullptr, name);
    // The slot is added even when there is no sample, which keeps the indexes of later sounds
    // right.
    InterfaceSounds.Add(GetGuiServices().GetSoundSample(path.c_str()));  // none: an empty slot
  }
  return Readable(stream);
}

int ReadFonts(CStream& stream, const char* fileName) {
  uint8_t faceLength = 0;
  // The byte is both end mark and face length, so a face name has at most 254 bytes.
  while (ReadByte(stream, faceLength) && faceLength != kListEnd) {
    auto* font = new CGuiFont;
    if (!font->Load(stream, faceLength)) {
      delete font;
      return RefuseFile(fileName, "a font does not load");
    }
    InterfaceFonts.Add(font);
  }
  return Readable(stream);
}

int ReadSkins(CStream& stream) {
  uint8_t index = 0;
  while (ReadByte(stream, index)) {
    if (index == kListEnd) return Readable(stream);
    // Skins carry their own index and may come in any order: index 7 in a table of 3 grows it to
    // 8.
    if (InterfaceSkins.GetSize() <= index) InterfaceSkins.SetSize(index + 1);
    // A repeated index replaces the earlier skin, and pointers to that one become invalid.
    delete InterfaceSkins[index];
    InterfaceSkins[index] = new CGuiSkin;
    InterfaceSkins[index]->Read(stream);
  }
  // Reached when the data stops before the end mark, which counts as a failure.
  return 0;
}

float ReadFloat(CStream& stream) {
  uint32_t bits = 0;
  stream.ReadDword(bits);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

void KeepInterfaceTexture(CTexture* texture) {
  // Each texture is retained once, with one reference, however many times a definition names it.
  for (int i = 0; i < RetainedTextures.GetSize(); ++i)
    if (RetainedTextures[i] == texture) return;
  AddTextureRef(texture);
  RetainedTextures.Add(texture);
}

std::string InterfaceDefinitionNamedBy(const char* index, const char** why) {
  const char* ignored = nullptr;
  if (!why) why = &ignored;
  CVfsFile file(index, eStreamRead);
  if (!file.IsOpen()) {
    *why = "not found";
    return {};
  }
  char line[kIndexLineLength + 1];
  file.ReadToken(line, kIndexLineLength, eTokenCollapseBlanks | eTokenLineComments, nullptr);
  std::string word(line);
  // Without a blank, find gives npos and the whole line is kept. "main extra" gives
  // Interface\main.dat.
  word = word.substr(0, word.find(' '));
  if (word.empty()) {
    *why = "names no interface definition";
    return {};
  }
  return "Interface\\" + word + ".dat";
}

int FindInterfaceDefinition(const char* name) {
  CFileSystem* files = GetFileSystem();
  CFileLocation location;
  if (!files || !files->Lookup(name, &location, nullptr)) return RefuseFile(name, "not found");
  if (location.kind != kInterfaceFileKind) return RefuseFile(name, "not an interface definition");
  return 1;
}

int ReadInterfaceDefinition(const char* name) {
  if (!FindInterfaceDefinition(name)) return 0;
  CVfsFile file(name, eStreamRead);
  if (!file.IsOpen()) return RefuseFile(name, "cannot be opened");
  uint16_t width = 0, height = 0;
  ReadWord(file, width);
  ReadWord(file, height);
  // The declarators are evaluated left to right, so the X scale is read before the Y scale.
  float scaleX = ReadFloat(file), scaleY = ReadFloat(file);
  if (!Readable(file)) return RefuseFile(name, "cut short in its design size");
  // Read as signed: 0x8000 and above turn negative and are refused below, as is 0, which would
  // otherwise be a divisor.
  int designWidth = static_cast<int16_t>(width), designHeight = static_cast<int16_t>(height);
  if (designWidth <= 0 || designHeight <= 0) return RefuseFile(name, "design size not positive");
  if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX <= 0.0f || scaleY <= 0.0f)
    return RefuseFile(name, "scales not finite and positive");
  // Screen width over design width, times the file's own factor: 1280 / 640 * 1.0 = 2.0. Both
  // scales are already replaced if a later section fails.
  InterfaceScaleX = static_cast<float>(static_cast<int>(RendererOps.screenWidthF)) /
                    static_cast<float>(designWidth) * scaleX;
  InterfaceScaleY = static_cast<float>(static_cast<int>(RendererOps.screenHeightF)) /
                    static_cast<float>(designHeight) * scaleY;
  // The calls follow the order of the sections in the file; each one starts where the previous one
  // stopped reading.
  if (!ReadTextures(file, name) || !ReadSounds(file) || !ReadFonts(file, name)) return 0;
  if (!ReadSkins(file)) return RefuseFile(name, "cut short in its skins");
  return 1;
}

int FindSkinPart(const CGuiSkin* skin, int key, CGuiSkinPart** part) {
  CGuiSkinPart* found = FindSkinPart(skin, key);
  if (!found) return 0;
  // Taken before the old part is released, so that passing in the same part cannot destroy it in
  // between. The caller's pointer must be null or a counted part on entry, and the caller owns the
  // new reference.
  found->AddRef();
  if (*part) (*part)->Release();
  *part = found;
  return 1;
}

const CGuiRect& GetSkinPartItem(const CGuiSkin* skin, int key, int n) {
  const CGuiSkinPart* part = FindSkinPart(skin, key);
  return part ? GetSkinPiece(part, n).rect : kEmptyRect;
}

const int32_t* FindTaggedChunk(const CGuiSkinPart* part, int id, int* length) {
  if (!part || !part->data) return nullptr;
  int i = kFirstChunkWord;
  while (i < part->dataCount) {
    // The high half is the chunk id, the low half the number of payload words: 0x00030005 is chunk
    // 3 with 5 words, and the next header is 6 words further on.
    uint32_t header = static_cast<uint32_t>(part->data[i]);
    uint32_t chunkId = header >> 16;
    int words = static_cast<int>(header & 0xFFFF);
    // Chunks are expected in ascending id order, so a larger id means the wanted one is absent.
    if (chunkId > static_cast<uint32_t>(id) || chunkId == kMaxChunkId) return nullptr;
    if (i + 1 + words > part->dataCount) return nullptr;  // runs past the data
    if (chunkId == static_cast<uint32_t>(id)) {
      const int32_t* payload = part->data + i + 1;
      // A table of N steps holds N itself and p0 to pN, that is N + 2 words: N = 3 needs 5.
      // Callers can then index up to pN without checking.
      if (id == eChunkSlideTable && (words < 1 || payload[0] < 0 || payload[0] + 2 > words)) return nullptr;
      if (id == eChunkAnimatedButton && words < 5) return nullptr;
      // Written only on success; on a null result the caller's value stays as it was.
      if (length) *length = words;
      return payload;
    }
    i += 1 + words;
  }
  return nullptr;
}

const int32_t* FindSkinPartChunk(const CGuiSkin* skin, int key, int id, int* length) {
  return FindTaggedChunk(FindSkinPart(skin, key), id, length);
}

// Gives -1 when the part has no data; the index is not compared with the font table here, which
// GetPartFont does.
int GetFontIndex(const CGuiSkinPart* part) {
  return part && part->data && part->dataCount > 0 ? part->data[0] : -1;
}

CGuiFont* GetPartFont(const CGuiSkinPart* part) {
  int index = GetFontIndex(part);
  return index >= 0 && index < InterfaceFonts.GetSize() ? InterfaceFonts[index] : nullptr;
}

CSoundSample* GetPartSound(const CGuiSkinPart* part) {
  if (!part || !part->data || part->dataCount < 2) return nullptr;
  int index = part->data[1];
  return index >= 0 && index < InterfaceSounds.GetSize() ? InterfaceSounds[index] : nullptr;
}

CTexture* GetSkinPieceTexture(const CGuiSkin* skin, int key, int piece) {
  int attribute = GetSkinPiece(FindSkinPart(skin, key), piece).attribute;
  // The low byte is the texture index and the bits above it the frame: 0x0203 is texture 3, frame
  // 2. Negative values must go first, because -1 & 0xFF would pass as index 255.
  if (attribute < 0 || (attribute & 0xFF) >= InterfaceTextures.GetSize()) return nullptr;
  CTexture* texture = InterfaceTextures[attribute & 0xFF];
  // A frame count of 0 is treated as one frame, so frame 0 of such a texture is accepted.
  if (!texture || static_cast<uint32_t>(attribute >> 8) >= std::max<uint32_t>(texture->frameCount, 1))
    return nullptr;
  return texture;
}

int GetSkinPieceFrame(const CGuiSkin* skin, int key, int piece) {
  // Uses the texture lookup as the range check, so a frame other than -1 belongs to a loaded
  // texture.
  if (!GetSkinPieceTexture(skin, key, piece)) return -1;
  return GetSkinPiece(FindSkinPart(skin, key), piece).attribute >> 8;
}

CGuiSkin* GetInterfaceSkin(int index) {
  return index >= 0 && index < InterfaceSkins.GetSize() ? InterfaceSkins[index] : nullptr;
}

CGuiSkin* GetChunkSkin(const CGuiSkinPart* part, int id, int word, int defaultIndex) {
  int length = 0;
  const int32_t* chunk = FindTaggedChunk(part, id, &length);
  // A missing chunk, a word past its end or an index without a skin all lead to the default skin,
  // which can itself be null.
  CGuiSkin* skin = chunk && word < length ? GetInterfaceSkin(chunk[word]) : nullptr;
  return skin ? skin : GetInterfaceSkin(defaultIndex);
}
