// The Direct3D textures, stage presets and enumeration on the layer's knobs: formats chosen by
// alpha kind, level skips by quality, the ten conversions, rows at the lock's pitch, fill
// callbacks per level, lock failures, the presets' states and validation, and the entries.
#include "graphics/d3d8/d3d_textures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/d3d8/d3d_drawing.h"
#include "graphics/d3d8/d3d_enumeration.h"
#include "graphics/texture_image.h"
#include "tests/graphics/d3d8/d3d_fixture.h"
#include "tests/support/test_textures.h"

namespace {

using namespace pal::d3d;
using vt_test::D3DFixture;
using vt_test::TestTexture;
using vt_test::TexturePattern;

// The fixture opens a 640x480, 32-bit device before each test, because opening is what chooses the
// entries of d3dTextureFormats that the uploads depend on. Tests steer the layer through
// hooks->knobs, upload one image with Upload, and read the result back through LevelBytes or the
// recorded calls. A knob that affects the choice of formats has to be set while the device is
// closed, since the table is filled again only by the next Open.
class Direct3DTextures : public D3DFixture {
 protected:
  void SetUp() override {
    D3DFixture::SetUp();
    ASSERT_EQ(Open(Mode(640, 480, 32), 0), 1);
  }
  // Uploads frame 0 at the quality; the caller destroys it.
  static int Upload(CTextureImage* image, uint32_t quality) {
    // The quality travels in the image itself, so it has to be set before the call. The result is
    // 1 when the texture is resident and 0 when the upload was refused or failed.
    image->requestedQuality = quality;
    return RendererOps.RenderCreateTexture(image);
  }
  // Level `level` of the image's texture, row by row at the format's texel size.
  static std::vector<uint8_t> LevelBytes(CTextureImage* image, uint32_t level) {
    Texture* t = image->d3dTexture;
    LockedRect locked;
    EXPECT_EQ(t->LockRect(level, &locked, nullptr, kLockReadOnly), Result::kOk);
    // Only the texels of a row are copied, not the lock's pitch, so padding never reaches the
    // comparison. A 16-texel row of a 4-byte format gives 64 bytes even when the pitch is larger.
    size_t row = static_cast<size_t>(t->Width(level)) * ColorFormatBytes(t->Format());
    std::vector<uint8_t> out;
    for (uint32_t y = 0; y < t->Height(level); ++y)
      out.insert(out.end(), locked.bits + y * locked.pitch, locked.bits + y * locked.pitch + row);
    t->UnlockRect(level);
    return out;
  }
};

TEST_F(Direct3DTextures, FormatsAreChosenInTheirListsOrderAndKindsByFlags) {
  EXPECT_EQ(d3dTextureFormats[eTextureOpaque], kFormatX8R8G8B8);
  EXPECT_EQ(d3dTextureFormats[eTextureOneBitAlpha], kFormatA8R8G8B8);
  EXPECT_EQ(d3dTextureFormats[eTextureFullAlpha], kFormatA8R8G8B8);
  EXPECT_EQ(d3dTextureFormats[eTextureOpaque16], kFormatR5G6B5);
  // Starting at 1 makes sure that the 0 expected below was really read from the key.
  uint32_t value = 1;
  EXPECT_TRUE(UserKey(kDirect3DSettingsKey).QueryDword(kTrueColorTexturesValue, &value));
  EXPECT_EQ(value, 0u);
  // The flags have a precedence: 0x50 holds both 0x40 and 0x10 and still counts as full alpha, and
  // in 0x8010 the one-bit alpha flag wins over 0x8000, which gives the 16-bit opaque kind only
  // when no alpha flag is set.
  struct Case {
    uint32_t flags;
    ED3DTextureKind kind;
  } kinds[] = {{0, eTextureOpaque},       {0x10, eTextureOneBitAlpha}, {0x20, eTextureFullAlpha},
               {0x50, eTextureFullAlpha}, {0x8000, eTextureOpaque16},  {0x8010, eTextureOneBitAlpha}};
  for (const Case& c : kinds) EXPECT_EQ(TextureKindOf(c.flags), c.kind) << c.flags;
  // Without the 32-bit alpha formats the alpha kinds fall back along their lists.
  CloseDirect3DDevice(1);
  // With A8R8G8B8 gone, the two alpha kinds that shared it part ways: one-bit alpha takes A1R5G5B5
  // and full alpha takes A4R4G4B4.
  hooks->knobs.textureFormats = {kFormatX8R8G8B8, kFormatR5G6B5, kFormatA1R5G5B5, kFormatA4R4G4B4};
  ASSERT_EQ(Open(Mode(640, 480, 32), 0), 1);
  EXPECT_EQ(d3dTextureFormats[eTextureOneBitAlpha], kFormatA1R5G5B5);
  EXPECT_EQ(d3dTextureFormats[eTextureFullAlpha], kFormatA4R4G4B4);
  // A device that supports no texture format still opens. The table then holds 0 for the kind, and
  // the upload reports 0 instead of creating a texture.
  hooks->knobs.textureFormats.clear();
  CloseDirect3DDevice(1);
  ASSERT_EQ(Open(Mode(640, 480, 32), 0), 1);
  EXPECT_EQ(d3dTextureFormats[eTextureOpaque], 0u);
  TestTexture texture(1, 32, TexturePattern::kFlat);
  EXPECT_EQ(Upload(texture.Image(0), 4096), 0);
}

TEST_F(Direct3DTextures, QualitySkipsTopLevelsDownToWidth32) {
  // Each step below 4096 drops one top level, but never below a width of 32. For 256 at 4094 two
  // levels go, 256 to 128 to 64, which leaves the 7 levels from 64 down to 1. For 64 at 4094 the
  // second skip would give 16, so it stops at 32 with 6 levels. At 4000 a 32-texel image loses
  // nothing.
  struct Case {
    int size;
    uint32_t quality, width, levels;
  } cases[] = {{256, 4094, 64, 7}, {64, 4094, 32, 6}, {256, 4096, 256, 9}, {32, 4000, 32, 6}};
  for (const Case& c : cases) {
    TestTexture texture(1, c.size, TexturePattern::kFlat);
    CTextureImage* image = texture.Image(0);
    ASSERT_EQ(Upload(image, c.quality), 1) << c.size;
    ASSERT_NE(image->d3dTexture, nullptr);
    EXPECT_EQ(image->d3dTexture->Width(0), c.width) << c.size;
    EXPECT_EQ(image->d3dTexture->LevelCount(), c.levels) << c.size;
    // The image remembers the quality that was asked for, even when the width limit skipped fewer
    // levels. Destroying the texture sets it back to 0.
    EXPECT_EQ(image->residentQuality, c.quality);
    RendererOps.RenderDestroyTexture(image);
    EXPECT_EQ(image->d3dTexture, nullptr);
    EXPECT_EQ(image->residentQuality, 0u);
  }
}

TEST_F(Direct3DTextures, EachFormatTakesTheTopBitsOfItsChannels) {
  // Red 0xFF, green 0x80, blue 0x00, and alpha 0xFF or 0x40 (the X fields take it too).
  struct Case {
    // The source texel keeps red in its lowest byte and alpha in its highest, so 0xFF0080FF is red
    // 0xFF, green 0x80, blue 0. For R5G6B5 the top five bits of red give 31 << 11 = 0xF800 and the
    // top six of green give 32 << 5 = 0x400, together 0xFC00. With alpha 0x40, X1R5G5B5 keeps a 0
    // in its top bit and X4R4G4B4 keeps a 4.
    uint32_t format, texel, want;
  } cases[] = {
      {kFormatA8R8G8B8, 0xFF0080FFu, 0xFFFF8000u}, {kFormatX8R8G8B8, 0x400080FFu, 0x40FF8000u},
      {kFormatR8G8B8, 0xFF0080FFu, 0xFF8000u},     {kFormatR5G6B5, 0xFF0080FFu, 0xFC00u},
      {kFormatA1R5G5B5, 0xFF0080FFu, 0xFE00u},     {kFormatX1R5G5B5, 0x400080FFu, 0x7E00u},
      {kFormatA4R4G4B4, 0xFF0080FFu, 0xFF80u},     {kFormatX4R4G4B4, 0x400080FFu, 0x4F80u},
      {kFormatA8R3G3B2, 0xFF0080FFu, 0xFFF0u},     {kFormatR3G3B2, 0xFF0080FFu, 0xF0u},
  };
  for (const Case& c : cases) {
    // The 0xAA filling acts as a guard: the byte right after the texel must still hold it, which
    // catches a converter that writes a wider value than its format has.
    uint8_t out[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    ASSERT_EQ(ConvertTexels(c.format, &c.texel, 1, out), 1) << FormatName(c.format);
    int bytes = ColorFormatBytes(c.format);
    uint32_t got = 0;
    // The texel is put together from its lowest byte up, so formats of 1, 2, 3 and 4 bytes can all
    // be compared with one 32-bit number.
    for (int b = 0; b < bytes; ++b) got |= static_cast<uint32_t>(out[b]) << (8 * b);
    EXPECT_EQ(got, c.want) << FormatName(c.format);
    EXPECT_EQ(out[bytes], 0xAA) << FormatName(c.format) << ": wrote past its texel";
  }
  // A depth format has no conversion, so the answer is 0. The count of 0 goes with the null
  // pointers.
  EXPECT_EQ(ConvertTexels(kFormatD16, nullptr, 0, nullptr), 0);
  // The texel codes of the fill callback.
  for (auto [format, code] : std::vector<std::pair<uint32_t, int>>{{kFormatR8G8B8, 1},
                                                                   {kFormatX8R8G8B8, 1},
                                                                   {kFormatA1R5G5B5, 2},
                                                                   {kFormatR5G6B5, 3},
                                                                   {kFormatX4R4G4B4, 4},
                                                                   {kFormatA8R3G3B2, 0}})
    EXPECT_EQ(TexelCodeOf(format), code) << FormatName(format);
}

// Rows follow the lock's pitch: with extra bytes per row every level still holds the image.
TEST_F(Direct3DTextures, RowsAdvanceByTheLocksPitch) {
  hooks->knobs.extraTexturePitch = 12;
  TestTexture texture(1, 16, TexturePattern::kAlphaRamp);
  CTextureImage* image = texture.Image(0);
  ASSERT_EQ(Upload(image, 4096), 1);
  // The image's pixels hold all levels one after another, the largest first: 256 texels for 16x16,
  // then 64, 16, 4 and 1. This is why the source moves on by w * w after each level.
  const uint32_t* source = static_cast<const uint32_t*>(image->pixels);
  for (uint32_t level = 0, w = 16; level < 5; ++level, w /= 2) {
    std::vector<uint8_t> want(static_cast<size_t>(w) * w * 4);
    // The expected bytes are packed without padding, as LevelBytes returns them. Converting to
    // A8R8G8B8 also ties the test to the format chosen for an image with an alpha ramp.
    ConvertTexels(kFormatA8R8G8B8, source, static_cast<int>(w * w), want.data());
    EXPECT_EQ(LevelBytes(image, level), want) << "level " << level;
    source += w * w;
  }
  RendererOps.RenderDestroyTexture(image);
}

// The callback is a plain function that can capture nothing, so it reports its sizes through this
// global. Each round has to clear it before uploading.
std::vector<std::pair<int, int>> g_filled;

// Stands in for an image's own filler. It writes its rows back to back and knows nothing of a
// pitch, and it puts the texel code into the low byte so that the test can see which code it was
// given.
void FillLevel(const void*, int32_t width, int32_t height, int32_t code, void* destination) {
  g_filled.push_back({width, height});
  // Every texel of the level it was told of: past the level if the size were the top's.
  for (int32_t i = 0; i < width * height; ++i)
    static_cast<uint32_t*>(destination)[i] = 0xFF000000u | static_cast<uint32_t>(code);
}

TEST_F(Direct3DTextures, TheFillCallbackGetsEachLevelsOwnSize) {
  // The second round shows that packed output is spread over padded rows. Level 1 is 4x4 with 16
  // bytes per row, so the callback writes 64 bytes in one run, while with 8 extra bytes the last
  // row starts at byte 72, beyond everything it wrote.
  for (uint32_t pitch : {0u, 8u}) {
    hooks->knobs.extraTexturePitch = pitch;
    TestTexture texture(1, 8, TexturePattern::kFlat);
    CTextureImage* image = texture.Image(0);
    image->flags |= eImageFilled;
    image->fillCallback = FillLevel;
    g_filled.clear();
    ASSERT_EQ(Upload(image, 4096), 1);
    EXPECT_EQ(g_filled, (std::vector<std::pair<int, int>>{{8, 8}, {4, 4}, {2, 2}, {1, 1}}));
    std::vector<uint8_t> level1 = LevelBytes(image, 1);
    ASSERT_EQ(level1.size(), 64u);
    // Steps by whole texels and looks at the lowest byte of each, where the callback left the
    // code. LevelBytes has already removed the padding, so 16 texels make exactly 64 bytes.
    for (size_t i = 0; i < level1.size(); i += 4)
      EXPECT_EQ(level1[i], 1) << "texel code of X8R8G8B8 at " << i;
    RendererOps.RenderDestroyTexture(image);
  }
}

TEST_F(Direct3DTextures, AFailedLockReleasesTheNewTextureAndAResidentOneIsWrittenAgain) {
  TestTexture texture(1, 32, TexturePattern::kFlat);
  CTextureImage* image = texture.Image(0);
  // The texture itself can still be created here and only the lock fails, so the upload has to
  // give up what it made and leave the image as if nothing had been tried.
  hooks->knobs.failingCalls = {"LockRect"};
  EXPECT_EQ(Upload(image, 4096), 0);
  EXPECT_EQ(image->d3dTexture, nullptr);
  EXPECT_EQ(image->residentQuality, 0u);
  hooks->knobs.failingCalls.clear();
  ASSERT_EQ(Upload(image, 4096), 1);
  Texture* first = image->d3dTexture;
  // Recording restarts here so that the log covers only the second upload, which must reuse the
  // resident texture rather than create another.
  Record();
  ASSERT_EQ(Upload(image, 4096), 1);
  EXPECT_EQ(image->d3dTexture, first);
  EXPECT_TRUE(CallsStartingWith("device CreateTexture").empty()) << Joined(hooks->Calls());
  // A short image is refused before anything is made.
  image->pixelCount = 100;
  image->residentQuality = 0;
  EXPECT_EQ(Upload(image, 4096), 0);
  // The top level of a 32x32 image alone needs 1024 texels, so 100 is refused. The refusal leaves
  // the resident texture in place, and it still has to be destroyed below.
  EXPECT_EQ(image->d3dTexture, first);
  RendererOps.RenderDestroyTexture(image);
}

TEST_F(Direct3DTextures, PresetsSetTheirStatesAndTheSpecularChoiceFallsBack) {
  // The sun's channels run from 0 to 1 and are scaled by 255: 0.5 gives 127.5, cut to 0x7F, and
  // 0.25 gives 63.75, cut to 0x3F. The fog colour is already on a 0 to 255 scale, so 200.7 simply
  // becomes 200, or 0xC8.
  RendererOps.sunColour[0] = 1.0f;
  RendererOps.sunColour[1] = 0.5f;
  RendererOps.sunColour[2] = 0.25f;
  const float fog[3] = {200.7f, 100.2f, 50.9f};
  RendererOps.RenderSetFogColor(fog);
  Record();
  // The whole log is compared, so a missing, extra or reordered state fails too. Stage 0 takes the
  // dot product of the texture and the incoming colour, stage 1 multiplies it by the sun colour in
  // the texture factor, and stage 2 ends the chain.
  SetBumpDiffuseStages();
  EXPECT_EQ(Joined(hooks->Calls()),
            "device SetRenderState SpecularEnable 0\n"
            "device SetRenderState FogEnable 0\n"
            "device SetRenderState TextureFactor 0x00FF7F3F\n"  // the sun colour, truncated
            "device SetTextureStageState 0 ColorOp DotProduct3\n"
            "device SetTextureStageState 0 ColorArg1 Texture\n"
            "device SetTextureStageState 0 ColorArg2 Current\n"
            "device SetTextureStageState 0 AlphaOp DotProduct3\n"
            "device SetTextureStageState 0 AlphaArg1 Texture\n"
            "device SetTextureStageState 0 AlphaArg2 Current\n"
            "device SetTextureStageState 1 ColorOp Modulate\n"
            "device SetTextureStageState 1 ColorArg1 Current\n"
            "device SetTextureStageState 1 ColorArg2 TextureFactor\n"
            "device SetTextureStageState 1 AlphaOp Modulate\n"
            "device SetTextureStageState 1 AlphaArg1 Current\n"
            "device SetTextureStageState 1 AlphaArg2 TextureFactor\n"
            "device SetTextureStageState 2 ColorOp Disable\n"
            "device SetTextureStageState 2 AlphaOp Disable\n"
            "device SetRenderState AlphaBlendEnable 0\n");
  Record();
  // Stage 1 multiplies the current value by itself, and the SrcColor source blend multiplies it by
  // itself once more before it is added to the frame. A dot product of 0.5 thus becomes 0.25 and
  // adds 0.0625, which narrows the highlight without a power function.
  SetBumpSpecularStages2();
  EXPECT_EQ(Joined(hooks->Calls()),
            "device SetRenderState FogColor 0x00C86432\n"  // the fog colour, truncated
            "device SetRenderState FogEnable 0\n"
            "device SetTextureStageState 0 ColorOp DotProduct3\n"
            "device SetTextureStageState 0 ColorArg1 Texture\n"
            "device SetTextureStageState 0 ColorArg2 Specular\n"
            "device SetTextureStageState 0 AlphaOp DotProduct3\n"
            "device SetTextureStageState 0 AlphaArg1 Texture\n"
            "device SetTextureStageState 0 AlphaArg2 Specular\n"
            "device SetTextureStageState 1 ColorOp Modulate\n"
            "device SetTextureStageState 1 ColorArg1 Current\n"
            "device SetTextureStageState 1 ColorArg2 Current\n"
            "device SetTextureStageState 1 AlphaOp Modulate\n"
            "device SetTextureStageState 1 AlphaArg1 Current\n"
            "device SetTextureStageState 1 AlphaArg2 Current\n"
            "device SetTextureStageState 2 ColorOp Disable\n"
            "device SetTextureStageState 2 AlphaOp Disable\n"
            "device SetRenderState AlphaBlendEnable 1\n"
            "device SetRenderState SrcBlend SrcColor\n"
            "device SetRenderState DestBlend One\n");
  // The other presets by their distinguishing states.
  RendererOps.ambientColour[0] = 1.0f;
  // The ambient preset scales by 102 rather than 255, so 1.0 becomes 0x66 and 0.5 becomes 0x33 in
  // the expected texture factor.
  RendererOps.ambientColour[1] = 0.5f;
  RendererOps.ambientColour[2] = 0.0f;
  // Only the listed lines are looked for, in any order. The base preset's DestColor and SrcColor
  // blend yields twice the product of source and frame. The fog preset's factor is the fog colour
  // set at the top of this test, so that call has to stay ahead of this loop.
  struct Preset {
    void (*run)();
    std::vector<std::string> lines;
  } presets[] = {
      {ResetTextureStages,
       {"device SetRenderState FogEnable 1", "device SetTextureStageState 0 ColorOp Modulate",
        "device SetTextureStageState 1 ColorOp Disable", "device SetRenderState AlphaBlendEnable 0"}},
      {SetBumpAmbientStages,
       {"device SetRenderState TextureFactor 0x00663300", "device SetTextureStageState 0 ColorOp SelectArg1",
        "device SetTextureStageState 0 AlphaArg1 TextureFactor", "device SetRenderState SrcBlend One",
        "device SetRenderState DestBlend One"}},
      {SetBumpBaseStages,
       {"device SetRenderState FogColor 0x00000000", "device SetRenderState TextureFactor 0xFFFFFFFF",
        "device SetTextureStageState 0 ColorArg2 TextureFactor", "device SetRenderState SrcBlend DestColor",
        "device SetRenderState DestBlend SrcColor"}},
      {SetBumpSpecularStages3, {"device SetTextureStageState 2 ColorOp Modulate"}},
      {SetBumpFogStages,
       {"device SetRenderState TextureFactor 0x00C86432", "device SetTextureStageState 0 AlphaArg1 Current",
        "device SetRenderState SrcBlend InvSrcAlpha", "device SetRenderState DestBlend SrcAlpha"}},
  };
  for (const Preset& p : presets) {
    Record();
    p.run();
    for (const std::string& line : p.lines)
      EXPECT_TRUE(Called(line)) << line << "\n" << Joined(hooks->Calls());
  }
  struct Case {
    const char* name;
    Result three, two;
    void (*want)();
  } cases[] = {{"three stages", Result::kOk, Result::kOk, SetBumpSpecularStages3},
               {"two stages", Result::kValidationFailed, Result::kOk, SetBumpSpecularStages2},
               {"neither", Result::kValidationFailed, Result::kValidationFailed, ChooseBumpSpecularStages}};
  for (const Case& c : cases) {
    hooks->knobs.validation[3] = c.three;
    hooks->knobs.validation[2] = c.two;
    // A successful choice replaces this pointer, so each case has to start from the chooser again.
    // Otherwise the last case would find the two-stage preset of the case before it instead of the
    // chooser, which stays in place when neither variant validates.
    d3dSpecularPreset = ChooseBumpSpecularStages;
    ChooseBumpSpecularStages();
    EXPECT_EQ(d3dSpecularPreset, c.want) << c.name;
  }
}

using Direct3DEnumeration = D3DFixture;

TEST_F(Direct3DEnumeration, ListsSoftwareBeforeHardwareWithTheirAcceptableModes) {
  AdapterSetup a = hooks->knobs.adapters[0];
  // Three modes survive: both copies of 640x480 at 16 bits and 1024x768 at 32. The 512x384 mode is
  // too small, 640x400 fails by its height alone, and 800x600 has a 24-bit format.
  a.modes = {{512, 384, 60, kFormatX8R8G8B8}, {640, 480, 60, kFormatR5G6B5},
             {800, 600, 85, kFormatR8G8B8},   {640, 480, 60, kFormatR5G6B5},
             {1024, 768, 0, kFormatX8R8G8B8}, {640, 400, 0, kFormatX8R8G8B8}};
  AdapterSetup none = a;
  none.description = "Second";
  // The second adapter's only mode is too small, which shows that an adapter without usable modes
  // is still listed, with an empty chain.
  none.modes = {{320, 240, 60, kFormatX8R8G8B8}};
  hooks->knobs.adapters = {a, none};
  UserKey(kGraphicsEnumerationKey).SetDword(kDirect3DSoftwareSwitch, 1);
  ASSERT_EQ(CreateDirect3D(), 1);
  EnumerateDirect3DDevices();
  ASSERT_EQ(DeviceList.GetSize(), 4);
  const char* names[] = {"Test adapter(Software)", "Test adapter", "Second(Software)", "Second"};
  for (int i = 0; i < 4; ++i) {
    auto* e = dynamic_cast<CD3DDeviceEntry*>(DeviceList[i]);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name.c_str(), names[i]);
    EXPECT_EQ(e->type, eDeviceDirect3D);
    // Each adapter adds two neighbouring entries, software then hardware, so i / 2 is the adapter
    // and the odd indices are hardware.
    EXPECT_EQ(e->adapterIndex, i / 2);
    EXPECT_EQ(e->deviceKind, i % 2 ? kDeviceHal : kDeviceRef);
  }
  CDeviceEntry* first = DeviceList[1];
  EXPECT_EQ(first->monitor, 0x51u);
  ASSERT_EQ(first->GetModeCount(), 3);  // duplicates kept, in the adapter's order
  const CDisplayMode* m = first->modes.GetHeldObject();
  // Packs a mode into one number: 640x480 at 16 bits is 6400000 + 4800 + 1 = 6404801, and 1024x768
  // at 32 bits is 10240000 + 7680 + 2 = 10247682.
  EXPECT_EQ(m->width * 10000 + m->height * 10 + m->bitDepth / 16, 6404801);
  m = m->next.GetHeldObject();
  EXPECT_EQ(m->width * 10000 + m->height * 10 + m->bitDepth / 16, 6404801);
  m = m->next.GetHeldObject();
  EXPECT_EQ(m->width * 10000 + m->height * 10 + m->bitDepth / 16, 10247682);
  // The first mode of the chain is chosen until settings say otherwise. An entry without modes has
  // none chosen, so its users must allow for null.
  EXPECT_EQ(first->chosenMode.GetHeldObject(), first->modes.GetHeldObject());
  EXPECT_EQ(DeviceList[3]->GetModeCount(), 0);
  EXPECT_EQ(DeviceList[3]->chosenMode.GetHeldObject(), nullptr);
}

TEST_F(Direct3DEnumeration, SwitchesAndRefusedKindsLeaveEntriesOut) {
  ASSERT_EQ(CreateDirect3D(), 1);
  EnumerateDirect3DDevices();  // the defaults: hardware only
  ASSERT_EQ(DeviceList.GetSize(), 1);
  EXPECT_STREQ(DeviceList[0]->name.c_str(), "Test adapter");
  // Enumeration appends to the list, so it is emptied before each further run to keep the counts
  // apart.
  DeviceList.SetSize(0);
  UserKey(kGraphicsEnumerationKey).SetDword(kDirect3DSoftwareSwitch, 1);
  // Both kinds are switched on now, but one refuses its capabilities. Only that one is left out,
  // and the other is still listed.
  hooks->knobs.capsFail[1] = true;
  EnumerateDirect3DDevices();
  EXPECT_EQ(DeviceList.GetSize(), 1);
  DeviceList.SetSize(0);
  // The software switch is still 1 here, so the empty list shows that this switch turns off both
  // kinds.
  UserKey(kGraphicsEnumerationKey).SetDword(kDirect3DSwitch, 0);
  EnumerateDirect3DDevices();
  EXPECT_EQ(DeviceList.GetSize(), 0);
  EXPECT_EQ(FormatBitDepth(kFormatR8G8B8), 24);
  // The stencil bits count as well: 24 + 8 = 32.
  EXPECT_EQ(FormatBitDepth(kFormatD24S8), 32);
  EXPECT_EQ(FormatBitDepth(0x31545844), 0);  // a four-character code
}

}  // namespace
