// The texture registry: loading, blank textures, layout and selection, binding, releases, the
// pixel-write protocol, the purge of the retained list and the reload commands.
#include "graphics/texture.h"

#include "core/console.h"
#include "core/name_hash.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture_service.h"
#include "platform/str_printf.h"

// Keeps the loaded and blank textures in one array sorted by name without regard to case, so
// lookups are binary searches. LoadTexture shares an entry by raising its count, and the release
// that brings the count to 0 unregisters and deletes the texture; the registry itself holds no
// counted reference. A registered texture's name is its search key, so it must be taken out before
// the name changes. Binding picks one image of a texture by key and hands it to the renderer.
CGrowableArray<CTexture*> TextureRegistry;
CTextureRefArray RetainedTextures;
// While nonzero BindTexture returns at once, so the texture bound before stays bound.
int32_t TextureBindLock = 0;

namespace {

// Numbers the names of blank textures made without one: "#0#", "#1#" and so on.
int g_unnamedCounter = 0;

// The first entry whose name is not less than the name.
int LowerBound(const char* name) {
  int low = 0, high = TextureRegistry.GetSize();
  while (low < high) {
    int middle = (low + high) / 2;
    if (CompareNoCase(TextureRegistry[middle]->name.c_str(), name) < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

// The new entry goes in front of others of the same name, so FindTexture returns the one
// registered last.
void Register(CTexture* texture) { TextureRegistry.InsertAt(LowerBound(texture->name.c_str()), texture); }

// Removes the entry of this texture, searched within the run of its name; nothing when absent.
void Unregister(CTexture* texture) {
  // Several entries may share a name, so the pointer decides which one is removed.
  const char* name = texture->name.c_str();
  for (int i = LowerBound(name); i < TextureRegistry.GetSize(); ++i) {
    if (CompareNoCase(TextureRegistry[i]->name.c_str(), name) != 0) return;
    if (TextureRegistry[i] != texture) continue;
    TextureRegistry.RemoveAt(i);
    if (TextureRegistry.GetSize() == 0) TextureRegistry.SetSize(0, -1, 1);
    return;
  }
}

// Only the first image decides; without one the draw flags keep their value. Image flags 0x410
// give 0x80 | 0x40 = 0xC0.
void DeriveDrawFlags(CTexture* texture) {
  if (texture->images.GetSize() == 0 || !texture->images[0]) return;
  uint32_t flags = texture->images[0]->flags;
  uint32_t draw = 0;
  if (flags & 0x70) draw |= 0x80;
  if (flags & 0x400) draw |= 0x40;
  if (flags & 0x200) draw |= 0x08;
  if (flags & 0x100) draw |= 0x20;
  if (flags & 0x100000) draw |= 0x02;
  texture->drawFlags = draw;
}

// Reads the file into the texture's images and lays them out; 0 when it cannot be read.
int ReadTextureImages(CTexture* texture, const char* fileName) {
  uint32_t frames = 1, variants = 1, sets = 1, layers = 1;
  if (!ReadTexFile(texture->images, fileName, &frames, &variants, &sets, &layers)) return 0;
  SetTextureLayout(texture, frames, variants, sets, layers);
  return 1;
}

// Sets the next mask bit while the count is above 1, halving the count; returns the bits used.
uint32_t MaskBits(uint32_t count, uint32_t* mask, uint32_t firstBit) {
  uint32_t bits = 0;
  // Halving rounds down: a count of 4 takes two bits, and a count of 3 only one.
  for (; count > 1; count /= 2, ++bits) *mask |= firstBit << bits;
  return bits;
}

// Names between # signs are those CreateBlankTexture generates, with no file to read again. With
// objectsOnly set, names that begin with "Teren" in any case are skipped too.
bool IsSkippedOnReload(const CNarrowStr& name, int objectsOnly) {
  int length = name.GetLength();
  if (length >= 1 && name[0] == '#' && name[length - 1] == '#') return true;
  if (StrEqualsNoCase(name, "Textures\\Banner.tex")) return true;
  return objectsOnly && length >= 5 && StrEqualsNoCase(CNarrowStr(name.c_str(), 5), "Teren");
}

int32_t ReloadAllCommand() { return ReloadTextures(0); }
int32_t ReloadObjectsCommand() { return ReloadTextures(1); }

class CRegistryTextureService : public CTextureService {
 public:
  // The :: picks the free function; without it the method would call itself.
  void AddTextureRef(CTexture* texture) override { ::AddTextureRef(texture); }
  void ReleaseTexture(CTexture* texture) override { ::ReleaseTexture(texture); }
  void ReleaseAllTextureImages() override { ReleaseAllRegisteredImages(); }
};

CRegistryTextureService g_registryService;
CTextureService* g_service = nullptr;

}  // namespace

// Null in g_service means the registry's own service, so passing null to SetTextureService
// restores it.
CTextureService& GetTextureService() { return g_service ? *g_service : g_registryService; }
void SetTextureService(CTextureService* service) { g_service = service; }

CTexture::~CTexture() { ClearTextureImages(images); }

// Each slot is emptied before its reference is dropped, as the last release deletes the texture.
void CTextureElements::Release(CTexture** entries, int n) {
  for (int i = 0; i < n; ++i) {
    CTexture* texture = entries[i];
    entries[i] = nullptr;
    if (texture) ReleaseTexture(texture);
  }
}

CTexture* FindTexture(const char* name) {
  int at = LowerBound(name);
  if (at < TextureRegistry.GetSize() && CompareNoCase(TextureRegistry[at]->name.c_str(), name) == 0)
    return TextureRegistry[at];
  return nullptr;
}

// The caller owns one reference to the result, whether it was found, read or is the default. The
// default stays registered under its own name, so a missing file is tried again at each request.
CTexture* LoadTexture(const char* fileName, int useDefault) {
  if (CTexture* found = FindTexture(fileName)) {
    ++found->refCount;
    return found;
  }
  auto* texture = new CTexture;
  texture->refCount = 1;
  if (!ReadTextureImages(texture, fileName)) {
    // Not registered yet, so a plain delete is enough.
    delete texture;
    // The default itself missing gives null rather than a retry without end.
    if (!useDefault || CompareNoCase(fileName, kDefaultTextureName) == 0) return nullptr;
    return LoadTexture(kDefaultTextureName, 0);
  }
  texture->name = fileName;
  DeriveDrawFlags(texture);
  Register(texture);
  return texture;
}

CTexture* CreateBlankTexture(uint32_t width, uint32_t height, int imageCount, uint32_t drawFlags, const char* name,
                             int words) {
  if (imageCount < 1) return nullptr;
  auto* texture = new CTexture;
  texture->refCount = 1;
  // Image flag 0x20 is one of the 0x70 bits that DeriveDrawFlags turns into draw flag 0x80, so the
  // images agree with the texture.
  CreateBlankImages(texture->images, imageCount, width, height, drawFlags == 0x80 ? 0x20 : 0, words);
  texture->drawFlags = drawFlags;
  texture->name = name ? CNarrowStr(name) : CNarrowStr(pal::StrPrintf("#%d#", g_unnamedCounter++).c_str());
  // Counts of 0 leave the variant, set and layer masks empty, so the frame shift is 0.
  SetTextureLayout(texture, static_cast<uint32_t>(imageCount), 0, 0, 0);
  Register(texture);
  return texture;
}

// Packs the index fields from the lowest bit up: variant, layer, set, frame. With 3 frames, 4
// variants, 2 sets and 2 layers the variant mask is 3, the layer shift 2 and mask 1, the set shift
// 3 and mask 2, and the frame shift 4 and mask 3.
void SetTextureLayout(CTexture* texture, uint32_t frames, uint32_t variants, uint32_t sets, uint32_t layers) {
  texture->frameCount = frames;
  texture->variantCount = variants;
  texture->setCount = sets;
  texture->frameMask = texture->variantMask = texture->setMask = texture->layerMask = 0;
  texture->variantShift = 0;
  uint32_t bits = MaskBits(variants, &texture->variantMask, 1);
  texture->layerShift = static_cast<uint8_t>(bits);
  uint32_t layerBits = MaskBits(layers, &texture->layerMask, 1);
  bits += layerBits;
  texture->setShift = static_cast<uint8_t>(bits);
  // The set mask starts above the layer's bits, so the two masks do not overlap.
  uint32_t setBits = MaskBits(sets, &texture->setMask, 1u << layerBits);
  bits += setBits;
  texture->setDrop = static_cast<uint8_t>(4 - (setBits > 4 ? 4 : setBits));
  texture->frameShift = static_cast<uint8_t>(bits);
  for (uint32_t bit = 1; frames > 1; bit <<= 1) {
    texture->frameMask |= bit;
    // Rounds odd counts up so that the last frame can be reached: 5 goes 5, 3, 2, 1 and gives mask
    // 7, where plain halving would stop at mask 3.
    if (frames > 2 && (frames & 1)) ++frames;
    frames /= 2;
  }
}

CTextureImage* GetTextureImage(const CTexture* texture, uint32_t index) {
  return index < static_cast<uint32_t>(texture->images.GetSize()) ? texture->images[index] : nullptr;
}

// A missing texture or image binds 0 rather than leaving the previous texture in place.
void BindTexture(CTexture* texture, uint32_t key, uint32_t quality) {
  if (TextureBindLock) return;
  CTextureImage* image = texture ? GetTextureImage(texture, SelectTextureImage(texture, key)) : nullptr;
  if (image)
    BindTextureImage(image, quality);
  else
    RendererOps.RenderSetTexture(0);
}

void AddTextureRef(CTexture* texture) {
  if (texture) ++texture->refCount;
}

// Returns the references left. The texture must not be null, unlike in AddTextureRef.
int ReleaseTexture(CTexture* texture) {
  int left = --texture->refCount;
  if (left > 0) return left;
  // Must come before the delete, since the search reads the texture's name.
  Unregister(texture);
  delete texture;
  return 0;
}

void ReleaseTextureImages(CTexture* texture) {
  for (int i = 0; i < texture->images.GetSize(); ++i)
    if (texture->images[i]) ReleaseTextureImage(texture->images[i]);
}

void ReleaseAllRegisteredImages() {
  for (int i = 0; i < TextureRegistry.GetSize(); ++i) ReleaseTextureImages(TextureRegistry[i]);
}

// The texture object stays, so its holders see the new file. A failed read returns 0 with the old
// name and registry place kept but the old images already released.
int ReplaceTextureFile(CTexture* texture, const char* fileName) {
  ReleaseTextureImages(texture);
  if (!ReadTextureImages(texture, fileName)) return 0;
  // The entry is found by its old name and must be sorted in again under the new one.
  Unregister(texture);
  texture->name = fileName;
  Register(texture);
  return 1;
}

void LockTexturePixels(CTexture* texture) { ++texture->lockCount; }

// Locks nest: after two locks the first unlock releases nothing, and the second releases the image
// it is given.
void UnlockTexturePixels(CTexture* texture, CTextureImage* image) {
  if (--texture->lockCount == 0 && image) ReleaseTextureImage(image);
}

// A count of 1 means that only this list still holds the texture. The last entry fills the gap, so
// the index stays put to examine it: purging A from A, B, C leaves C, B and looks at C next.
void PurgeTextures() {
  for (int i = 0; i < RetainedTextures.GetSize();) {
    CTexture* texture = RetainedTextures[i];
    if (!texture || texture->refCount != 1) {
      ++i;
      continue;
    }
    int last = RetainedTextures.GetSize() - 1;
    RetainedTextures[i] = RetainedTextures[last];
    // Nulled before the array shrinks, so that the list's reference is dropped once, by the
    // ReleaseTexture below.
    RetainedTextures[last] = nullptr;
    RetainedTextures.SetSize(last);
    ReleaseTexture(texture);
  }
}

// Reads the files into the existing texture objects, so pointers and counts stay valid. Skipped
// textures also have their images released, and the first file that cannot be read ends the run
// with 0, leaving later entries untouched.
int ReloadTextures(int objectsOnly) {
  for (int i = 0; i < TextureRegistry.GetSize(); ++i) {
    CTexture* texture = TextureRegistry[i];
    ReleaseTextureImages(texture);
    if (IsSkippedOnReload(texture->name, objectsOnly)) continue;
    CNarrowStr name = texture->name;  // the reader must not see its own buffer change
    if (!ReadTextureImages(texture, name.c_str())) return 0;
    DeriveDrawFlags(texture);
  }
  return 1;
}

void RegisterTextureConsoleEntries() {
  CConsoleEntry entry;
  RegisterConsoleEntry(entry.InitQuery("Graph.Texture.Reload.All", ReloadAllCommand));
  RegisterConsoleEntry(entry.InitQuery("Graph.Texture.Reload.Objects", ReloadObjectsCommand));
}
