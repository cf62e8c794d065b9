// The Glide texture-memory managers, the level and format rules, the texel conversions, the
// set-up at open and the colour combine.
#include "graphics/glide/glide_texture_memory.h"

#include "core/settings.h"
#include "graphics/glide/glide_device.h"
#include "graphics/glide_binding.h"
#include "graphics/renderer_ops.h"

using namespace pal::glide;

// Shares out a unit's texture memory in blocks: FindRun looks for a free run, Take marks it with
// its image and gives the address, and Free releases it by address and owner. The owners table has
// one entry per block, null when free. SetUpGlideTextureMemory gives the managers their ranges and
// must come before uploads, which use the level, format and texel functions to prepare an image.
// GlideSetTexture switches between textured and plain colour and records which one is set.
CGlideTextureMemory GlideMainMemory;
CGlideTextureMemory GlideSecondMemory;
// 0 means neither combine has been set, 1 textured and 2 untextured. GlideBindTextureStates calls
// GlideSetTexture(1) only when this is not 1, so a wrong value leaves the wrong combine on the
// board.
int32_t glideCombineState = 0;

namespace {

constexpr uint32_t kTwoMegabytes = 0x200000;

}  // namespace

void CGlideTextureMemory::Init(GrChipID_t chip) {
  CSettingsKey key(kGlideSettings);
  uint32_t fixed = key.ReadDword("MemoryFixed2Megs", 0);
  uint32_t switchCard = key.ReadDword("SwitchCardIfNeeded", 1);
  key.Close();
  // With the setting at 0 the three display slots become null, so code that calls them has to test
  // them first.
  if (!switchCard) {
    RendererOps.RenderDeactivateDisplay = nullptr;
    RendererOps.RenderActivateDisplay = nullptr;
    RendererOps.RenderSetDisplayActive = nullptr;
  }
  if (fixed)
    SetRange(0, kTwoMegabytes, chip);
  else
    SetRange(::grTexMinAddress(chip), ::grTexMaxAddress(chip), chip);
}

void CGlideTextureMemory::SetRange(uint32_t first, uint32_t last, GrChipID_t chip) {
  start = first;
  end = last;
  // A remainder smaller than a block is left out, and a range that is empty or reversed gives no
  // blocks instead of a negative count.
  int count = last > first ? static_cast<int>((last - first) / kGlideBlockBytes) : 0;
  // Emptied first so that no owner from an earlier range is carried over.
  owners.SetSize(0);
  owners.SetSize(count, -1, 1);
  used = 0;
  unit = chip;
}

void CGlideTextureMemory::Disable() { start = end = 0, used = 0; }

// The range stays but the table has no blocks, so FindRun gives -1 until the range is set again.
void CGlideTextureMemory::Clear() {
  owners.SetSize(0, -1, 1);
  used = 0;
}

int CGlideTextureMemory::FindRun(int n) const {
  int count = owners.GetSize();
  if (n < 1 || count - n < 1) return -1;
  // Runs start at multiples of their own length: a run of 16 is tried at blocks 0, 16, 32 and so
  // on.
  for (int i = 0; i < count - n; i += n) {
    uint64_t from = static_cast<uint64_t>(i) * kGlideBlockBytes, to = static_cast<uint64_t>(i + n) * kGlideBlockBytes;
    // Passes over runs that touch or cross the two-megabyte mark, counted from the start of the
    // range, because a Glide texture may not straddle such a boundary. The 64-bit products keep
    // the comparison from overflowing.
    if (!(from > kTwoMegabytes || to < kTwoMegabytes)) continue;
    bool free = true;
    for (int b = i; b < i + n && free; ++b) free = owners[b] == nullptr;
    if (free) return i;
  }
  return -1;
}

// Does not check that the blocks are free: first must come from FindRun for the same n, with
// nothing taken in between.
uint32_t CGlideTextureMemory::Take(int first, int n, const CTextureImage* owner) {
  for (int b = first; b < first + n; ++b) owners[b] = owner;
  used += n;
  return start + static_cast<uint32_t>(first) * kGlideBlockBytes;
}

int CGlideTextureMemory::Free(uint32_t address, const CTextureImage* owner) {
  if (!owner || address < start) return 0;
  int freed = 0;
  // No length is needed, as the walk ends at the first block with another owner or none. An image
  // must therefore free its old run before taking a new one, or two adjoining runs would go
  // together. Freeing the same run twice gives 0 the second time.
  for (int b = static_cast<int>((address - start) / kGlideBlockBytes); b < owners.GetSize() && owners[b] == owner;
       ++b, ++freed)
    owners[b] = nullptr;
  used -= freed;
  return freed;
}

// Each doubling of the side takes four times the blocks: 32 needs 1, 64 needs 4, 128 needs 16 and
// anything larger 64.
int GlideBlocksForSide(uint32_t side) { return side <= 32 ? 1 : side <= 64 ? 4 : side <= 128 ? 16 : 64; }

int GlideLevelsToUpload(uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t pixelCount,
                        uint32_t requestedQuality, CGlideLevels* out) {
  CGlideLevels l{width, height, mipLevels, pixelCount, 0};
  // 4096 is full quality and each step below it asks for one top level less: 4094 skips two.
  uint32_t skip = requestedQuality < 4096 ? 4096 - requestedQuality : 0;
  auto side = [&l] { return l.width > l.height ? l.width : l.height; };
  // Levels also go while the side is over 256, whatever the quality: 512 by 512 with 10 levels at
  // 4096 becomes 256 by 256 with 9 levels, starting at texel 262144. The last level is never
  // dropped, nor one of side 32 or less, so 64 by 64 at 4094 loses one level, not two.
  while (l.levels > 1 && side() > 32 && (skip > 0 || side() > 256)) {
    uint32_t top = l.width * l.height;
    // Stops before the unsigned texel count could wrap below zero when the image has fewer texels
    // than its size implies.
    if (top > l.texels) break;
    l.texels -= top;
    l.firstTexel += top;
    l.width = l.width > 1 ? l.width / 2 : 1;
    l.height = l.height > 1 ? l.height / 2 : 1;
    l.levels -= 1;
    if (skip > 0) skip -= 1;
  }
  // A single level over 256 cannot be reduced, so it is refused here with the output left
  // unwritten.
  if (side() > 256 || l.width == 0 || l.height == 0) return 0;
  *out = l;
  return 1;
}

uint32_t GlideFormatForFlags(uint32_t flags, int32_t* fillKind) {
  // This bit is tested first and wins when the 0x60 bits are set too. The comma stores the fill
  // kind before the format is returned; the upload passes that kind to the image's fill callback.
  if (flags & 0x10) return *fillKind = 2, GR_TEXFMT_ARGB_1555;
  if (flags & 0x60) return *fillKind = 4, GR_TEXFMT_ARGB_4444;
  return *fillKind = 3, GR_TEXFMT_RGB_565;
}

void ConvertGlideTexels(const uint32_t* source, uint32_t count, uint32_t format, uint16_t* out) {
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t v = source[i];
    // The lowest source byte is red and the highest alpha. Low bits are cut off, not rounded:
    // 0xFF0000FF, opaque red, becomes 0xFC00 in 1555, 0xFF00 in 4444 and 0xF800 in 565.
    uint32_t b0 = v & 0xFF, b1 = (v >> 8) & 0xFF, b2 = (v >> 16) & 0xFF, b3 = v >> 24;
    uint32_t texel;
    if (format == GR_TEXFMT_ARGB_1555)
      texel = (b3 >> 7) << 15 | (b0 >> 3) << 10 | (b1 >> 3) << 5 | b2 >> 3;
    else if (format == GR_TEXFMT_ARGB_4444)
      texel = (b3 >> 4) << 12 | (b0 >> 4) << 8 | (b1 >> 4) << 4 | b2 >> 4;
    else
      texel = (b0 >> 3) << 11 | (b1 >> 2) << 5 | b2 >> 3;
    out[i] = static_cast<uint16_t>(texel);
  }
}

namespace {

// Passes the unit's own texel on for colour and alpha, ignoring what comes from the other unit.
void CombineLocal(GrChipID_t chip) {
  ::grTexCombine(chip, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
               GR_COMBINE_FACTOR_NONE, FXFALSE, FXFALSE);
}

}  // namespace

void SetUpGlideTextureMemory(int tmuCount) {
  CRendererSlots& s = RendererOps;
  if (tmuCount >= 2) {
    GlideSecondMemory.Init(GR_TMU0);
    GlideMainMemory.Init(GR_TMU1);
    // The two-unit combine, replaced below with nothing drawn in between: the board then draws
    // from unit 0 alone and both managers cover its memory.
    ::grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_FUNCTION_SCALE_OTHER,
                 GR_COMBINE_FACTOR_LOCAL, FXFALSE, FXFALSE);
    CombineLocal(GR_TMU1);
    s.RenderSelectTextureMemory = GlideSelectTextureMemory;
    s.RenderAllocTextureMemory = GlideAllocTextureMemory;
    s.RenderFreeTextureMemory = GlideFreeTextureMemory;
    // This second call moves the manager's unit to GR_TMU0, where later downloads, binds, wrap and
    // filter calls then go.
    GlideMainMemory.Init(GR_TMU0);
  } else {
    GlideSecondMemory.Disable();
    GlideMainMemory.Init(GR_TMU0);
    FillEmpty(s.RenderSelectTextureMemory);
    FillEmpty(s.RenderFreeTextureMemory);
    FillReturnOne(s.RenderAllocTextureMemory);
  }
  // Needed in both branches; with two units it is what replaces the scaling combine set above.
  CombineLocal(GR_TMU0);
  ::grTexMipMapMode(GR_TMU0, GR_MIPMAP_NEAREST_DITHER, FXFALSE);
}

// The select, alloc and free slots of the second memory are not stored here, because
// SetUpGlideTextureMemory chooses them by the number of units.
void StoreGlideTextureSlots() {
  CRendererSlots& s = RendererOps;
  s.RenderSetTexture = GlideSetTexture;
  s.RenderBindTextureStates = GlideBindTextureStates;
  s.RenderCreateTexture = GlideCreateTexture;
  s.RenderDestroyTexture = GlideDestroyTexture;
}

// Changes the record alone and sends nothing to the board; any value but 1 makes the next bind set
// the textured combine again.
void SetGlideCombineState(int32_t state) { glideCombineState = state; }

void GlideSetTexture(int on) {
  if (on) {
    ::grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_LOCAL_ITERATED,
                   GR_COMBINE_OTHER_TEXTURE, FXFALSE);
    ::grTexClampMode(GlideMainMemory.unit, GR_TEXTURECLAMP_WRAP, GR_TEXTURECLAMP_WRAP);
    ::grTexFilterMode(GlideMainMemory.unit, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
    // The alpha combine is not set on this path: GlideBindTextureStates chooses it from the
    // image's flags.
    glideCombineState = 1;
    return;
  }
  ::grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_CONSTANT, FXFALSE);
  ::grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL_ALPHA, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_ITERATED, FXFALSE);
  glideCombineState = 2;
}

// Only the managers' tables are emptied; the address and resident quality kept in each image are
// not changed here.
void ClearGlideTextureMemory() {
  GlideMainMemory.Clear();
  GlideSecondMemory.Clear();
}
