// The Glide back end's texture memory: managers that place images in fixed blocks, the texel
// conversions, the set-up for one or two texture units and the texture slots.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "platform/glide.h"

class CTextureImage;

// Bytes of one block: a 32 x 32 texture of 16-bit texels with its mip chain, rounded up to 8.
constexpr uint32_t kGlideBlockBytes = 2736;

// One texture unit's managed range, one owner per block (null: free).
class CGlideTextureMemory {
 public:
  // Reads "MemoryFixed2Megs" and "SwitchCardIfNeeded" and sizes the manager for the unit, every
  // block free.
  void Init(pal::glide::GrChipID_t unit);
  // The range given directly; the owners all free.
  void SetRange(uint32_t start, uint32_t end, pal::glide::GrChipID_t unit);
  // Start, end and used 0; the owners are kept.
  void Disable();
  // Every block free and the owner array released.
  void Clear();

  // The first free run of n blocks at a multiple of n that does not cross the 2 MB line of the
  // range, or -1.
  int FindRun(int n) const;
  // Gives blocks first .. first + n - 1 to the owner; its address.
  uint32_t Take(int first, int n, const CTextureImage* owner);
  // Frees the blocks from the address on that the owner holds, exactly those; their count.
  int Free(uint32_t address, const CTextureImage* owner);

  int GetBlockCount() const { return owners.GetSize(); }
  const CTextureImage* GetOwner(int block) const { return owners[block]; }

  uint32_t start = 0;
  uint32_t end = 0;
  int32_t used = 0;
  pal::glide::GrChipID_t unit = 0;
  CGrowableArray<const CTextureImage*> owners;
};

extern CGlideTextureMemory GlideMainMemory;
extern CGlideTextureMemory GlideSecondMemory;
// 0 after the open, 1 with the textured combine set, 2 with the untextured one.
extern int32_t glideCombineState;

// Blocks of a top level whose larger side is `side`: 1 up to 32, 4, 16, 64 up to 256.
int GlideBlocksForSide(uint32_t side);

// What an upload downloads: the levels left after the quality's skip.
struct CGlideLevels {
  uint32_t width, height;
  uint32_t levels;
  uint32_t texels;       // of the levels left
  uint32_t firstTexel;   // where they start in the image's pixels
};
// Skips one level per step below quality 4096 while the top is wider than 32 and more than one
// level is left, and always down to 256; 0 when no level of 256 or less is left.
int GlideLevelsToUpload(uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t pixelCount,
                        uint32_t requestedQuality, CGlideLevels* out);

// The 16-bit format for the image flags' alpha kind (0x10 before 0x60) and the kind its fill
// callback is given.
uint32_t GlideFormatForFlags(uint32_t flags, int32_t* fillKind);
// Converts 32-bit texels (bytes b0 .. b3 in memory order) into the format.
void ConvertGlideTexels(const uint32_t* source, uint32_t count, uint32_t format, uint16_t* out);

// Step 7 of the open: the managers and the combine units for the unit count, and the
// second-memory slots.
void SetUpGlideTextureMemory(int tmuCount);
// The main-memory texture slots of the open.
void StoreGlideTextureSlots();
void SetGlideCombineState(int32_t state);
// The colour combine: texture times vertex colour, or vertex colour only.
void GlideSetTexture(int on);
// Both managers emptied; at program end.
void ClearGlideTextureMemory();

// The image slots.
int GlideCreateTexture(CTextureImage* image);
int GlideAllocTextureMemory(CTextureImage* image);
void GlideDestroyTexture(CTextureImage* image);
void GlideFreeTextureMemory(CTextureImage* image);
void GlideBindTextureStates(CTextureImage* image);
void GlideSelectTextureMemory(CTextureImage* image);
