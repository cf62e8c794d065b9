// Textures: named, counted sets of texture images with the rule that selects one image for a
// key; the registry sorted by name, the retained list, binding, reloads and the purge.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object_base.h"
#include "core/str.h"
#include "graphics/texture_image.h"

// Draw flags.
constexpr uint32_t kTextureSpecular = 0x02;
constexpr uint32_t kTextureQuarterStepU = 0x08;
constexpr uint32_t kTextureScrollU = 0x20;
constexpr uint32_t kTextureSelfLit = 0x40;
constexpr uint32_t kTextureHasAlpha = 0x80;
// Key bit of the second layer, a texture's bump map.
constexpr int32_t kBumpLayerKey = 0x10000;

class CTexture : public CSerializable {
 public:
  // Drops every image reference; the registry entry is gone by then.
  ~CTexture() override;

  int32_t refCount;
  int32_t lockCount;  // pixel-write nesting
  uint32_t frameMask, variantMask, setMask;
  uint32_t layerMask;  // nonzero: the texture has a bump layer
  uint8_t frameShift, variantShift, setShift, setDrop, layerShift;
  CTextureImageArray images;
  uint32_t drawFlags;  // 0x80 alpha, 0x40, 0x20, 0x08, 0x02 from image flags
  CNarrowStr name;
  uint32_t frameCount, variantCount, setCount;
};

// Every texture, sorted by name without case; holds no references.
extern CGrowableArray<CTexture*> TextureRegistry;

// Counted texture references: dropped entries are released.
struct CTextureElements {
  static void Release(CTexture** entries, int n);
};
using CTextureRefArray = CArrayBase<CTexture*, CTextureElements>;

// Textures the interface keeps loaded between windows.
extern CTextureRefArray RetainedTextures;

// While set, BindTexture does nothing: a caller binding for a model that binds its own textures.
extern int32_t TextureBindLock;

constexpr const char* kDefaultTextureName = "Textures\\Default.tex";

// The registered texture of the name (without case) with one more reference, else the file
// read into a new registered texture; when that fails the default texture if asked, else null.
CTexture* LoadTexture(const char* fileName, int useDefault);
// A registered texture of `imageCount` blank images (CreateBlankImages' words), named as given or
// "#n#"; null for an image count below 1.
CTexture* CreateBlankTexture(uint32_t width, uint32_t height, int imageCount, uint32_t drawFlags, const char* name,
                             int words);
// The registered texture of the name, or null; no reference is added.
CTexture* FindTexture(const char* name);

// Counts and the masks and shifts of the selection key.
void SetTextureLayout(CTexture* texture, uint32_t frames, uint32_t variants, uint32_t sets, uint32_t layers);
// The image index a key selects (frame bits 0-11, variant 12-15, layer 16-23, set 24-27).
inline uint32_t SelectTextureImage(const CTexture* t, uint32_t key) {
  return (key & t->frameMask) << t->frameShift | (((key >> 24) & 0xF) >> t->setDrop) << t->setShift |
         ((key >> 16) & t->layerMask) << t->layerShift | ((key >> 12) & t->variantMask) << t->variantShift;
}
// The image at the index, or null when the index is past the images.
CTextureImage* GetTextureImage(const CTexture* texture, uint32_t index);
// Binds the key's image at the quality (0x1000 full); no image unbinds.
void BindTexture(CTexture* texture, uint32_t key, uint32_t quality);

void AddTextureRef(CTexture* texture);
// Drops one reference; the last removes the texture from the registry and destroys it. Returns
// the references left.
int ReleaseTexture(CTexture* texture);
// Frees every image's video-memory copy; pixels and references stay.
void ReleaseTextureImages(CTexture* texture);
// ReleaseTextureImages for every registered texture.
void ReleaseAllRegisteredImages();
// Reads another file into the texture's images and renames it; 0 when the file cannot be read
// (the images read so far stay).
int ReplaceTextureFile(CTexture* texture, const char* fileName);

// The pixel-write protocol: lock, write the image's pixels, unlock; the last unlock frees the
// image's video-memory copy so that the next bind uploads the new pixels.
void LockTexturePixels(CTexture* texture);
void UnlockTexturePixels(CTexture* texture, CTextureImage* image);

// Releases the retained textures that nobody else holds.
void PurgeTextures();
// Reads every registered file again ("Graph.Texture.Reload.All"; with `objectsOnly` the
// "Teren..." textures are skipped too); 0 at the first file that cannot be read.
int ReloadTextures(int objectsOnly);

// "Graph.Texture.Reload.All" and "Graph.Texture.Reload.Objects".
void RegisterTextureConsoleEntries();

// The start-up step: the registry's services for the renderer table, the device open and the
// debug screen, and the two reload commands; its clean-up empties the retained list and frees
// the registry's storage.
void InstallTextureRegistry();
void RemoveTextureRegistry();
