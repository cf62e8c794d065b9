// Glide texture memory: blocks by top width, the level skip, the search over multiples that never
// crosses the 2 MB line, exact frees, the range from the settings, the formats and texel
// conversions, and the set-up for one and two texture units.
#include "graphics/glide/glide_texture_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/glide/glide_device.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture_image.h"
#include "core/alloc.h"
#include "platform/glide_hooks.h"
#include "tests/support/graphics_fixture.h"

namespace {

using namespace pal::glide;

// Owners are compared by address only.
const CTextureImage* Owner(int n) {
  // The eight bytes only supply distinct addresses, so n must stay within 0 .. 7 and the returned
  // pointer must not be dereferenced: no image lies behind it.
  static char owners[8];
  return reinterpret_cast<const CTextureImage*>(&owners[n]);
}

// Quality counts down from 4096, and each step below it asks for one top level fewer. 4095 turns
// 256 x 256 into 128 x 128, while 4000 asks for 96 steps but stops at 32, leaving out 65536 +
// 16384 + 4096 texels. Levels above 256 go even at 4096, as 512 x 512 shows.
TEST(GlideTextureLevels, QualitySkipsLevelsDownToThirtyTwoAndAlwaysTo256) {
  struct Case {
    uint32_t width, height, levels, quality;
    int ok;
    uint32_t wantWidth, wantHeight, wantLevels, wantFirst;
    int blocks;
  };
  const Case cases[] = {
      {256, 256, 9, 4095, 1, 128, 128, 8, 256 * 256, 16},
      {256, 256, 9, 4096, 1, 256, 256, 9, 0, 64},
      {32, 32, 6, 4095, 1, 32, 32, 6, 0, 1},        // nothing below 32 is skipped
      {256, 256, 9, 4000, 1, 32, 32, 6, 65536 + 16384 + 4096, 1},
      {256, 256, 1, 4000, 1, 256, 256, 1, 0, 64},   // one level: nothing to skip
      {512, 512, 10, 4096, 1, 256, 256, 9, 512 * 512, 64},
      {1024, 1024, 1, 4096, 0, 0, 0, 0, 0, 0},      // nothing of 256 or less
      {16, 16, 5, 4096, 1, 16, 16, 5, 0, 1},
      {256, 64, 9, 4095, 1, 128, 32, 8, 256 * 64, 16},  // blocks by the larger side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " q" << c.quality);
    uint32_t texels = 0;
    // Each side halves on its own and stays at 1, so an oblong chain keeps counting: 256 x 64
    // reaches 4 x 1, then 2 x 1 and 1 x 1 for its nine levels. Without the floor the short side
    // would become 0 and those levels would add nothing.
    for (uint32_t w = c.width, h = c.height, l = 0; l < c.levels; ++l, w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1)
      texels += w * h;
    CGlideLevels levels{};
    ASSERT_EQ(GlideLevelsToUpload(c.width, c.height, c.levels, texels, c.quality, &levels), c.ok);
    // For a refused image only the return value is checked; the zeros in its row are fillers.
    if (!c.ok) continue;
    EXPECT_EQ(levels.width, c.wantWidth);
    EXPECT_EQ(levels.height, c.wantHeight);
    EXPECT_EQ(levels.levels, c.wantLevels);
    EXPECT_EQ(levels.firstTexel, c.wantFirst);
    // The remaining count plus the skipped one must give back the full chain, so firstTexel serves
    // both as the offset of the first kept level and as the number of texels left out.
    EXPECT_EQ(levels.texels, texels - c.wantFirst);
    EXPECT_EQ(GlideBlocksForSide(std::max(levels.width, levels.height)), c.blocks);
  }
}

// Takes runs of n blocks until FindRun answers with a negative number, and returns their starts in
// order. Each run must be taken before the next search, or FindRun would offer the same start
// again and the loop would not end. The owners cycle through the eight addresses, so neighbouring
// runs belong to different ones.
std::vector<int> FillWithRuns(CGlideTextureMemory& memory, int n) {
  std::vector<int> starts;
  for (int first; (first = memory.FindRun(n)) >= 0;) {
    starts.push_back(first);
    memory.Take(first, n, Owner(starts.size() % 8));
  }
  return starts;
}

// 0x200000 bytes hold 766 whole blocks of 2736 bytes. Runs of 64 start at multiples of 64, so the
// eleventh covers 640 .. 703 and a twelfth at 704 would need blocks up to 767, two more than the
// last one, 765.
TEST(GlideTextureMemoryBlocks, TwoMegabytesHoldElevenLargeTexturesAndNeverThe704th) {
  CGlideTextureMemory memory;
  memory.SetRange(0, 0x200000, GR_TMU0);
  ASSERT_EQ(memory.GetBlockCount(), 766);
  std::vector<int> starts = FillWithRuns(memory, 64);
  std::vector<int> expected;
  for (int i = 0; i <= 640; i += 64) expected.push_back(i);
  EXPECT_EQ(starts, expected);
  EXPECT_EQ(memory.used, 11 * 64);
  // The blocks after 704 stay free, too few for another start.
  EXPECT_EQ(memory.GetOwner(704), nullptr);
}

TEST(GlideTextureMemoryBlocks, NoRunCrossesTheTwoMegabyteLine) {
  CGlideTextureMemory memory;
  // The odd start puts the 2 MB line inside a block: block 765 begins at 0x1000 + 765 * 2736 =
  // 2097136, 16 bytes below the line, and ends beyond it. The line is thus a matter of addresses,
  // not of block numbers.
  memory.SetRange(0x1000, 0x1000 + 0x400000, GR_TMU0);
  ASSERT_EQ(memory.GetBlockCount(), 1533);
  // Filling 0 .. 751 leaves 752, itself a multiple of 16, as the first candidate. It is free, so
  // only the line can make the search move on to 768.
  memory.Take(0, 752, Owner(0));
  EXPECT_EQ(memory.FindRun(16), 768);  // 752 .. 767 would cross it
  // Take returns a board address, not a block index: the range's start plus the block number times
  // the block size.
  EXPECT_EQ(memory.Take(768, 16, Owner(1)), 0x1000u + 768 * kGlideBlockBytes);
  // A manager no larger than the run has no room.
  CGlideTextureMemory small;
  small.SetRange(0, 64 * kGlideBlockBytes, GR_TMU0);
  EXPECT_EQ(small.FindRun(64), -1);
  EXPECT_EQ(small.FindRun(16), 0);
}

// A run is known by its address and its owner together. Free starts at the block of that address
// and stops where the owner changes, so owner 1's first run ends at block 16 and its later run at
// 64 survives until it is freed by its own address.
TEST(GlideTextureMemoryBlocks, FreeReleasesExactlyTheOwnersBlocks) {
  CGlideTextureMemory memory;
  memory.SetRange(0, 0x200000, GR_TMU0);
  uint32_t a = memory.Take(0, 16, Owner(1));
  memory.Take(16, 16, Owner(2));
  // The same owner a second time further on is a separate run.
  uint32_t later = memory.Take(64, 4, Owner(1));
  EXPECT_EQ(memory.used, 36);
  EXPECT_EQ(memory.Free(a, Owner(3)), 0);  // not its blocks
  EXPECT_EQ(memory.Free(a, Owner(1)), 16);
  EXPECT_EQ(memory.used, 20);
  EXPECT_EQ(memory.GetOwner(15), nullptr);
  EXPECT_EQ(memory.GetOwner(16), Owner(2));
  EXPECT_EQ(memory.GetOwner(64), Owner(1));
  EXPECT_EQ(memory.Free(later, Owner(1)), 4);
  EXPECT_EQ(memory.Free(a, Owner(1)), 0);  // a second free finds nothing
  EXPECT_EQ(memory.used, 16);
}

class GlideTextureSetUp : public vt_test::GraphicsFixture {
 protected:
  // The device closes while the library still has the state it was opened with; only then are the
  // managers cleared and the library reset, so that knobs and recorded calls don't reach the next
  // test.
  void TearDown() override {
    CloseGlideDevice(0);
    ClearGlideTextureMemory();
    SetRecording(false);
    ResetLibrary();
    GraphicsFixture::TearDown();
  }
};

TEST_F(GlideTextureSetUp, TheRangeComesFromTheBoardOrIsFixedAtTwoMegabytes) {
  Knobs knobs;
  knobs.textureUnitBytes = 8 * kMegabyte;
  ResetLibrary(knobs);
  ASSERT_EQ(InitGlideDevice("glide3x.dll", nullptr, 1, 640, 480, 0), 1);
  EXPECT_EQ(GlideMainMemory.GetBlockCount(), static_cast<int>((GlideMainMemory.end - GlideMainMemory.start) / 2736));
  // 8 MB make 3066 blocks, so the bound leaves room for a range that begins a little above address
  // 0, yet fails if the size were fixed at 2 MB, which gives 766.
  EXPECT_GT(GlideMainMemory.GetBlockCount(), 3000);
  CloseGlideDevice(0);
  // The range is worked out when the device opens, so the setting has to be written between the
  // close and the next open. The board still reports 8 MB here, which shows that the setting
  // overrides it.
  UserKey(kGlideSettings).SetDword("MemoryFixed2Megs", 1);
  ResetLibrary(knobs);
  ASSERT_EQ(InitGlideDevice("glide3x.dll", nullptr, 1, 640, 480, 0), 1);
  EXPECT_EQ(GlideMainMemory.start, 0u);
  EXPECT_EQ(GlideMainMemory.GetBlockCount(), 766);
  // With a single texture unit the second manager gets an empty range, so it has no block to give.
  EXPECT_EQ(GlideSecondMemory.GetBlockCount(), 0);
  EXPECT_EQ(GlideSecondMemory.end, 0u);
}

TEST_F(GlideTextureSetUp, TwoUnitsEndDrawingFromUnitZeroAlone) {
  Knobs knobs;
  knobs.textureUnits = 2;
  ResetLibrary(knobs);
  // Recording has to start before the open, since the combine calls under test are made during it.
  SetRecording(true);
  ASSERT_EQ(InitGlideDevice("glide3x.dll", nullptr, 1, 640, 480, 0), 1);
  EXPECT_EQ(glideTmuCount, 2);
  std::vector<std::string> combines;
  for (const std::string& line : Calls())
    if (line.starts_with("grTexCombine") || line.starts_with("grTexMipMapMode")) combines.push_back(line);
  const std::string local = " GR_COMBINE_FUNCTION_LOCAL GR_COMBINE_FACTOR_NONE GR_COMBINE_FUNCTION_LOCAL "
                            "GR_COMBINE_FACTOR_NONE FXFALSE FXFALSE";
  // The whole list is compared, so the order counts. Unit 0 is first set to scale the other unit's
  // texel and last set to its local texel alone; the later call holds, and unit 1 no longer
  // contributes to the drawing.
  EXPECT_EQ(combines, (std::vector<std::string>{
                          "grTexCombine GR_TMU0 GR_COMBINE_FUNCTION_SCALE_OTHER GR_COMBINE_FACTOR_LOCAL "
                          "GR_COMBINE_FUNCTION_SCALE_OTHER GR_COMBINE_FACTOR_LOCAL FXFALSE FXFALSE",
                          "grTexCombine GR_TMU1" + local, "grTexCombine GR_TMU0" + local,
                          "grTexMipMapMode GR_TMU0 GR_MIPMAP_NEAREST_DITHER FXFALSE"}));
  EXPECT_EQ(GlideMainMemory.unit, GR_TMU0);
  // Both managers hand out addresses in unit 0, even with two units present; the second one is a
  // further range and not the memory of unit 1.
  EXPECT_EQ(GlideSecondMemory.unit, GR_TMU0);
  EXPECT_EQ(GlideSecondMemory.GetBlockCount(), GlideMainMemory.GetBlockCount());
  EXPECT_EQ(RendererOps.RenderAllocTextureMemory, &GlideAllocTextureMemory);
  EXPECT_EQ(RendererOps.RenderFreeTextureMemory, &GlideFreeTextureMemory);
  EXPECT_EQ(RendererOps.RenderSelectTextureMemory, &GlideSelectTextureMemory);
}

TEST_F(GlideTextureSetUp, SetTextureSwitchesTheColourCombine) {
  ResetLibrary();
  ASSERT_EQ(InitGlideDevice("glide3x.dll", nullptr, 1, 640, 480, 0), 1);
  // 0 is the state right after the open and differs from both states that RenderSetTexture
  // selects, 2 without a texture and 1 with one, so each of the two calls below is a change.
  EXPECT_EQ(glideCombineState, 0);
  SetRecording(true);
  RendererOps.RenderSetTexture(0);
  EXPECT_EQ(glideCombineState, 2);
  RendererOps.RenderSetTexture(1);
  EXPECT_EQ(glideCombineState, 1);
  std::vector<std::string> calls = Calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[2], "grColorCombine GR_COMBINE_FUNCTION_SCALE_OTHER GR_COMBINE_FACTOR_LOCAL "
                      "GR_COMBINE_LOCAL_ITERATED GR_COMBINE_OTHER_TEXTURE FXFALSE");
  EXPECT_EQ(calls[3], "grTexClampMode GR_TMU0 GR_TEXTURECLAMP_WRAP GR_TEXTURECLAMP_WRAP");
}

// An image of `levels` square levels from `width` down, every texel `texel`.
CTextureImage* MakeImage(uint32_t width, uint32_t levels, uint32_t flags, uint32_t quality, uint32_t texel = 0) {
  // The pixels hold all levels back to back, one 32-bit word per texel, with the largest first: 32
  // with six levels takes 1024 + 256 + 64 + 16 + 4 + 1 = 1365 words. The caller owns the image and
  // gives it up through Drop or ReleaseTextureImageRef.
  CTextureImage* image = CreateTextureImage();
  image->format = eTexelRgba;
  image->width = image->height = width;
  image->mipLevels = levels;
  image->flags = flags;
  uint32_t count = 0;
  for (uint32_t l = 0, w = width; l < levels; ++l, w = w > 1 ? w / 2 : 1) count += w * w;
  image->pixelCount = count;
  image->pixels = AllocZeroedArray(count, 4);
  for (uint32_t i = 0; i < count; ++i) static_cast<uint32_t*>(image->pixels)[i] = texel;
  image->requestedQuality = quality;
  return image;
}

// Frees the image's blocks first, so that its release needs no open device.
void Drop(CTextureImage* image) {
  // A residentQuality of 0 means that the image holds no blocks, either because its upload was
  // refused or because it was already freed; then only the reference is released.
  if (image->residentQuality) GlideDestroyTexture(image);
  ReleaseTextureImageRef(image);
}

// Walks the whole block table instead of trusting the used counter, so it also finds blocks that
// lie outside the image's run.
int BlocksOwnedBy(const CGlideTextureMemory& memory, const CTextureImage* image) {
  int n = 0;
  for (int b = 0; b < memory.GetBlockCount(); ++b) n += memory.GetOwner(b) == image;
  return n;
}

TEST_F(GlideTextureSetUp, UploadsTakeTheBlocksOfTheirTopLevelAndFreeExactlyThem) {
  ResetLibrary();
  ASSERT_EQ(InitGlideDevice("glide3x.dll", nullptr, 1, 640, 480, 0), 1);
  SetRecording(true);
  CTextureImage* large = MakeImage(256, 9, 0, 4095);
  ASSERT_EQ(RendererOps.RenderCreateTexture(large), 1);
  EXPECT_EQ(large->residentQuality, 4095u);
  EXPECT_EQ(BlocksOwnedBy(GlideMainMemory, large), 16);
  // The two values are base-2 logarithms of the level sides, so 7 down to 0 stands for the eight
  // levels from 128 to 1.
  EXPECT_EQ(large->glideInfo.info.largeLodLog2, 7);  // from the 128 level
  EXPECT_EQ(large->glideInfo.info.smallLodLog2, 0);
  EXPECT_EQ(large->glideInfo.info.format, GR_TEXFMT_RGB_565);
  EXPECT_EQ(large->glideInfo.info.data, nullptr);
  CTextureImage* small = MakeImage(32, 6, 0x20, 4095);
  ASSERT_EQ(RendererOps.RenderCreateTexture(small), 1);
  EXPECT_EQ(small->glideInfo.info.largeLodLog2, 5);  // nothing below 32 is skipped
  EXPECT_EQ(BlocksOwnedBy(GlideMainMemory, small), 1);
  EXPECT_EQ(GlideMainMemory.used, 17);
  for (const std::string& line : Calls())
    if (line.starts_with("grTexDownloadMipMap")) EXPECT_FALSE(line.ends_with("refused")) << line;
  // Already resident at its quality: downloaded again where it is.
  uint32_t address = large->glideAddress;
  ClearCalls();
  ASSERT_EQ(RendererOps.RenderCreateTexture(large), 1);
  EXPECT_EQ(large->glideAddress, address);
  EXPECT_EQ(GlideMainMemory.used, 17);
  // The full chain of eight levels goes down in one call, and no other call goes with it.
  ASSERT_EQ(Calls().size(), 1u);
  // A higher quality gives up the old blocks before taking the new ones.
  large->requestedQuality = 4096;
  ASSERT_EQ(RendererOps.RenderCreateTexture(large), 1);
  EXPECT_EQ(BlocksOwnedBy(GlideMainMemory, large), 64);
  EXPECT_EQ(GlideMainMemory.used, 65);
  // The free releases what the upload took, whatever the quality says now.
  large->requestedQuality = 4000;
  RendererOps.RenderDestroyTexture(large);
  EXPECT_EQ(large->residentQuality, 0u);
  EXPECT_EQ(BlocksOwnedBy(GlideMainMemory, large), 0);
  EXPECT_EQ(GlideMainMemory.used, 1);
  EXPECT_EQ(BlocksOwnedBy(GlideMainMemory, small), 1);
  Drop(large);
  Drop(small);
  EXPECT_EQ(GlideMainMemory.used, 0);
}

// Eleven runs of 64 fill blocks 0 .. 703, and the 62 that remain are too few for a twelfth. A lone
// 256 level takes the full 64 as well, because the count goes by the side and not by the number of
// levels. The refusal must leave residentQuality at 0, on which Drop relies.
TEST_F(GlideTextureSetUp, AFullMemoryRefusesAndChangesNothing) {
  UserKey(kGlideSettings).SetDword("MemoryFixed2Megs", 1);
  ResetLibrary();
  ASSERT_EQ(InitGlideDevice("glide3x.dll", nullptr, 1, 640, 480, 0), 1);
  std::vector<CTextureImage*> images;
  for (int i = 0; i < 11; ++i) {
    images.push_back(MakeImage(256, 1, 0, 4096));
    ASSERT_EQ(GlideCreateTexture(images.back()), 1) << i;
  }
  CTextureImage* extra = MakeImage(256, 1, 0, 4096);
  EXPECT_EQ(GlideCreateTexture(extra), 0);
  EXPECT_EQ(extra->residentQuality, 0u);
  EXPECT_EQ(GlideMainMemory.used, 11 * 64);
  // An image too large for any level of 256 or less is refused too.
  CTextureImage* huge = MakeImage(512, 1, 0, 4096);
  EXPECT_EQ(GlideCreateTexture(huge), 0);
  for (CTextureImage* image : images) Drop(image);
  Drop(extra);
  Drop(huge);
}

TEST_F(GlideTextureSetUp, TexelsLandConvertedAndBindsSetTheAlphaKindsBlend) {
  ResetLibrary();
  ASSERT_EQ(InitGlideDevice("glide3x.dll", nullptr, 1, 640, 480, 0), 1);
  struct Case {
    uint32_t flags;
    uint16_t texel;
    const char* blend;
  };
  const Case cases[] = {
      {0, 0x441F, "grAlphaBlendFunction GR_BLEND_ONE GR_BLEND_ZERO GR_BLEND_ONE GR_BLEND_ZERO"},
      {0x10, 0xA21F,
       "grAlphaBlendFunction GR_BLEND_SRC_ALPHA GR_BLEND_ONE_MINUS_SRC_ALPHA GR_BLEND_ONE GR_BLEND_ONE"},
      {0x40, 0x848F,
       "grAlphaBlendFunction GR_BLEND_SRC_ALPHA GR_BLEND_ONE_MINUS_SRC_ALPHA GR_BLEND_ONE GR_BLEND_ONE"},
  };
  for (const Case& c : cases) {
    // The word's bytes from the lowest are 0x40, 0x80, 0xFF and 0x80. As 5-6-5 they give 8 << 11 |
    // 32 << 5 | 31 = 0x441F; the other two rows pack the same bytes with one and four bits of
    // alpha.
    CTextureImage* image = MakeImage(32, 1, c.flags, 4096, 0x80FF8040u);
    ASSERT_EQ(GlideCreateTexture(image), 1);
    const uint8_t* memory = TextureMemory(GR_TMU0);
    ASSERT_NE(memory, nullptr);
    // The board's memory is read bytewise with the low byte first, at the address that the upload
    // stored in the image.
    uint16_t stored = static_cast<uint16_t>(memory[image->glideAddress] | memory[image->glideAddress + 1] << 8);
    EXPECT_EQ(stored, c.texel) << c.flags;
    SetRecording(true);
    ClearCalls();
    RendererOps.RenderBindTextureStates(image);
    std::vector<std::string> calls = Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), c.blend), calls.end()) << testing::PrintToString(calls);
    ASSERT_FALSE(calls.empty());
    // The source has to be the bind's last call, whereas the blend may stand anywhere before it.
    EXPECT_TRUE(calls.back().starts_with("grTexSource GR_TMU0")) << calls.back();
    EXPECT_FALSE(calls.back().ends_with("refused")) << calls.back();
    SetRecording(false);
    Drop(image);
  }
}

// The callback is a plain function without a context argument, so it reports through these
// globals. They keep the last call only.
int g_fillWidth = 0, g_fillKind = 0;
const void* g_fillPixels = nullptr;
void RecordFill(const void* pixels, int32_t width, int32_t, int32_t kind, void* destination) {
  g_fillPixels = pixels;
  g_fillWidth = width;
  g_fillKind = kind;
  // The image's own texels are 0, so finding this word in the board's memory proves that the
  // callback's output was uploaded and not a conversion of the pixels.
  static_cast<uint16_t*>(destination)[0] = 0x1234;
}

TEST_F(GlideTextureSetUp, AFilledImageTakesItsTexelsFromTheCallback) {
  ResetLibrary();
  ASSERT_EQ(InitGlideDevice("glide3x.dll", nullptr, 1, 640, 480, 0), 1);
  // 4095 skips the 64 level, so the fill is asked for a width of 32 while still getting the
  // pointer to the 64 level. The kind of 2 comes from flag 0x10, the same as for an image without
  // a callback.
  CTextureImage* image = MakeImage(64, 7, 0x2000 | 0x10, 4095);
  image->fillCallback = RecordFill;
  ASSERT_EQ(GlideCreateTexture(image), 1);
  EXPECT_EQ(g_fillPixels, image->pixels);  // the top level's, also when levels were skipped
  EXPECT_EQ(g_fillWidth, 32);
  EXPECT_EQ(g_fillKind, 2);
  const uint8_t* memory = TextureMemory(GR_TMU0);
  EXPECT_EQ(memory[image->glideAddress] | memory[image->glideAddress + 1] << 8, 0x1234);
  Drop(image);
}

TEST_F(GlideTextureSetUp, TheSecondMemoryHoldsOneIntensityLevelOnTwoUnits) {
  Knobs knobs;
  knobs.textureUnits = 2;
  ResetLibrary(knobs);
  ASSERT_EQ(InitGlideDevice("glide3x.dll", nullptr, 1, 640, 480, 0), 1);
  CTextureImage* image = MakeImage(64, 7, 0, 4096, 0x000000ABu);
  image->managedMemory = 1;
  SetRecording(true);
  ASSERT_EQ(RendererOps.RenderAllocTextureMemory(image), 1);
  EXPECT_EQ(image->glideInfo.info.format, GR_TEXFMT_INTENSITY_8);
  EXPECT_EQ(image->glideInfo.info.largeLodLog2, image->glideInfo.info.smallLodLog2);
  // The count follows the side of 64, as for a full chain of 16-bit texels, though one level of
  // 4096 single bytes would fit into two blocks.
  EXPECT_EQ(BlocksOwnedBy(GlideSecondMemory, image), 4);
  // One byte is stored per texel, and it is the low byte of the 32-bit word.
  EXPECT_EQ(TextureMemory(GR_TMU0)[image->glideAddress], 0xAB);
  ClearCalls();
  RendererOps.RenderSelectTextureMemory(image);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_TRUE(Calls()[0].starts_with("grTexSource GR_TMU0")) << Calls()[0];
  RendererOps.RenderFreeTextureMemory(image);
  EXPECT_EQ(GlideSecondMemory.used, 0);
  EXPECT_EQ(image->residentQuality, 0u);
  // The blocks were given back above, so the bare release is enough here.
  ReleaseTextureImageRef(image);
}

// Flag 0x10 decides for 1555 even together with 0x20, which alone gives 4444 as 0x40 does. 0x2000
// changes neither format nor kind.
TEST(GlideTexels, FormatsByAlphaKindAndTheirConversions) {
  struct FormatCase {
    uint32_t flags, format;
    int32_t kind;
  };
  const FormatCase formats[] = {
      {0, GR_TEXFMT_RGB_565, 3},      {0x10, GR_TEXFMT_ARGB_1555, 2}, {0x30, GR_TEXFMT_ARGB_1555, 2},
      {0x20, GR_TEXFMT_ARGB_4444, 4}, {0x40, GR_TEXFMT_ARGB_4444, 4}, {0x2000, GR_TEXFMT_RGB_565, 3},
  };
  for (const FormatCase& c : formats) {
    int32_t kind = 0;
    EXPECT_EQ(GlideFormatForFlags(c.flags, &kind), c.format) << c.flags;
    EXPECT_EQ(kind, c.kind);
  }
  // Bytes b0 .. b3 in memory order: the low byte of the word first.
  const uint32_t texels[] = {0x80FF8040u, 0x7F0810F8u, 0xFFFFFFFFu, 0};
  struct ConversionCase {
    uint32_t format;
    uint16_t want[4];
  };
  const ConversionCase conversions[] = {
      // 565: b0 >> 3 in the top five bits, b1 >> 2, b2 >> 3.
      {GR_TEXFMT_RGB_565, {0x441F, 0xF881, 0xFFFF, 0}},
      // 1555: b3's top bit, then b0, b1, b2 by five bits each.
      {GR_TEXFMT_ARGB_1555, {0xA21F, 0x7C41, 0xFFFF, 0}},
      // 4444: b3, b0, b1, b2 by four bits each.
      {GR_TEXFMT_ARGB_4444, {0x848F, 0x7F10, 0xFFFF, 0}},
  };
  for (const ConversionCase& c : conversions) {
    uint16_t out[4] = {};
    ConvertGlideTexels(texels, 4, c.format, out);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.want[i]) << c.format << " texel " << i;
  }
}

}  // namespace
