// The texture registry over files made by the texture compiler: names, layout and selection,
// binding, releases of shared names, reloads, the purge, the device close and the debug screen.
#include "graphics/texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/debug_screen.h"
#include "core/screen_graphics.h"
#include "graphics/device_open.h"
#include "graphics/renderer_ops.h"
#include "tests/graphics/texture_fixture.h"

namespace {

using Calls = std::vector<std::string>;
using vt_test::PtrText;
using vt_test::SingleImage;

// The console lives just for the one command: what the command sets has to outlast DestroyConsole,
// since the drawing comes later.
void ShowDebugScreen(int on) {
  CreateConsole();
  RegisterDebugScreenConsoleEntries();
  GetConsole()->Execute(on ? "Display.Show 1" : "Display.Show 0");
  DestroyConsole();
}

class TextureTest : public vt_test::TextureFixture {
 protected:
  void SetUp() override {
    TextureFixture::SetUp();
    recorder.FillTable();
  }
  void TearDown() override {
    // Both lists are emptied before the count, because a reference left in either keeps its
    // texture in the registry.
    RetainedTextures.SetSize(0, -1, 1);
    for (CTexture* texture : held) ReleaseTexture(texture);
    EXPECT_EQ(TextureRegistry.GetSize(), 0) << "every texture released";
    // The lock is a global. TearDown runs even after a failed ASSERT, so a test that stops with
    // the lock set does not spoil the next one.
    TextureBindLock = 0;
    TextureFixture::TearDown();
  }

  // A one-image texture file of the colour.
  void Put(const std::string& name, uint32_t colour, uint32_t flags = 0) {
    // All four pixels get the same colour, so Colour can tell the files apart by the first pixel.
    CTexFileSource file = SingleImage(2, 2, std::vector<uint32_t>(4, colour));
    file.images[0].flags |= flags;
    WriteTex(name, file);
  }
  // Notes one reference for TearDown to give back and adds none itself. Null passes through, for
  // the caller to test.
  CTexture* Hold(CTexture* texture) {
    if (texture) held.push_back(texture);
    return texture;
  }
  // The names come in registry order, so a comparison checks the sorting as well.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < TextureRegistry.GetSize(); ++i) names.push_back(TextureRegistry[i]->name.c_str());
    return names;
  }
  // Reads the pixels in memory, not the device's copy, and without a null check: the image must
  // have its pixels.
  static uint32_t Colour(const CTexture* texture, int image = 0) {
    return static_cast<const uint32_t*>(texture->images[image]->pixels)[0];
  }

  vt_test::RecordingRenderer recorder{eDeviceOpenGL};
  std::vector<CTexture*> held;
};

TEST_F(TextureTest, NamesLoadOnceInAnyCaseAndFallBackToTheDefault) {
  Put("Textures\\Default.tex", 0xFF0000FF);
  Put("Textures\\Hp.tex", 0xFF00FF00, 0x10);
  Mount();
  // Both loads are held although they return one pointer: a count of 2 needs two releases.
  CTexture* a = Hold(LoadTexture("Textures\\Hp.tex", 1));
  CTexture* b = Hold(LoadTexture("TEXTURES\\hp.TEX", 1));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->refCount, 2);
  // The image flag 0x10 in the file shows up as 0x80 in the texture's draw flags.
  EXPECT_EQ(a->drawFlags, 0x80u);
  EXPECT_EQ(Colour(a), 0xFF00FF00u);

  // With 1 a failed load gives the default texture, registered under its own name; with 0 it gives
  // null. The missing name gets no registry entry either way.
  CTexture* fallback = Hold(LoadTexture("Textures\\Missing.tex", 1));
  ASSERT_NE(fallback, nullptr);
  EXPECT_STREQ(fallback->name.c_str(), "Textures\\Default.tex");
  EXPECT_EQ(LoadTexture("Textures\\Missing.tex", 0), nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Textures\\Default.tex", "Textures\\Hp.tex"}));
}

TEST_F(TextureTest, AMissingDefaultGivesNull) {
  Mount();
  EXPECT_EQ(LoadTexture("Textures\\Missing.tex", 1), nullptr);
  // The default itself has nothing further to fall back to, so this must end in null too.
  EXPECT_EQ(LoadTexture("Textures\\Default.tex", 1), nullptr);
}

TEST_F(TextureTest, LayoutsSelectTheirImages) {
  // The key packs the frame in its low bits, the variant from bit 12, the layer from bit 16 and
  // the set in a field whose top bit is 27. Frames vary fastest: in the third case frame 1, plus
  // variant 3 times 2 frames, plus layer 1 times 8 images, gives 15. The frame count rounds up to
  // a power of two and the mask is one less, so 5 frames give 8 and mask 7.
  struct Case {
    const char* what;
    uint32_t frames, variants, sets, layers, key, image, frameMask;
  } cases[] = {
      {"3 frames, frame 2", 3, 1, 1, 1, 2, 2, 3},
      {"3 frames, frame 1", 3, 1, 1, 1, 1, 1, 3},
      {"frames 2, variants 4, layers 2", 2, 4, 1, 2, 1 | 3 << 12 | 1 << 16, 15, 1},
      {"sets 2 of 2 frames: set 1 frame 1", 2, 1, 2, 1, 1 | 8u << 24, 3, 1},  // the set field's top bit
      {"5 frames round up to 8", 5, 1, 1, 1, 4, 4, 7},
      {"variants 3 round down to 2", 1, 3, 1, 1, 1 << 12, 1, 0},
  };
  for (const Case& c : cases) {
    // This texture has no images: selection is arithmetic on the layout and does not check the
    // index against the image array.
    CTexture texture;
    SetTextureLayout(&texture, c.frames, c.variants, c.sets, c.layers);
    EXPECT_EQ(SelectTextureImage(&texture, c.key), c.image) << c.what;
    EXPECT_EQ(texture.frameMask, c.frameMask) << c.what;
  }
}

TEST_F(TextureTest, BlankTexturesTakeNamesAndFlags) {
  // Draw flag 0x80 reaches the image as 0x20, while 0x40 sets no image flag. With 0 as the last
  // argument the image gets no pixels; textures made with -1 have them.
  CTexture* alpha = Hold(CreateBlankTexture(4, 4, 2, 0x80, "Textures\\Banner.tex", -1));
  CTexture* other = Hold(CreateBlankTexture(4, 4, 1, 0x40, nullptr, 0));
  EXPECT_EQ(alpha->images[1]->flags, 0x20u);
  EXPECT_EQ(alpha->drawFlags, 0x80u);
  EXPECT_EQ(alpha->frameCount, 2u);
  EXPECT_EQ(other->images[0]->flags, 0u);
  EXPECT_EQ(other->images[0]->pixels, nullptr);
  int first = 0;
  // Unnamed textures are numbered by a running counter that other tests advance too, so the test
  // reads the first number and expects the next two to follow. sscanf does not report a missing
  // closing #; the full string comparisons below do.
  ASSERT_EQ(sscanf(other->name.c_str(), "#%d#", &first), 1);
  CTexture* second = Hold(CreateBlankTexture(1, 1, 1, 0, nullptr, -1));
  CTexture* third = Hold(CreateBlankTexture(1, 1, 1, 0, nullptr, -1));
  EXPECT_EQ(std::string(second->name.c_str()), "#" + std::to_string(first + 1) + "#");
  EXPECT_EQ(std::string(third->name.c_str()), "#" + std::to_string(first + 2) + "#");
  EXPECT_EQ(CreateBlankTexture(1, 1, 0, 0, nullptr, -1), nullptr);
}

TEST_F(TextureTest, BindingFollowsTheLockAndTheImageCount) {
  CTexture* a = Hold(CreateBlankTexture(2, 2, 1, 0, "A", -1));
  CTexture* b = Hold(CreateBlankTexture(2, 2, 1, 0, "B", -1));
  BindTexture(a, 0, 0x1000);
  TextureBindLock = 1;
  // Cleared after A's own bind, so the empty list speaks for the locked call alone.
  recorder.ClearCalls();
  BindTexture(b, 0, 0x1000);
  EXPECT_EQ(recorder.Calls(), Calls{}) << "the lock keeps A bound";
  TextureBindLock = 0;
  BindTexture(b, 0, 0x1000);
  // Just the last call is compared, as a first bind may create the device texture before it.
  EXPECT_EQ(recorder.Calls().back(), "RenderBindTextureStates(" + PtrText(b->images[0]) + ")");
  // Three frames round up to a mask of 3: frame 3 is past the images and binds nothing.
  CTexture* frames = Hold(CreateBlankTexture(2, 2, 3, 0, "F", -1));
  recorder.ClearCalls();
  BindTexture(frames, 3, 0x1000);
  EXPECT_EQ(recorder.Calls(), Calls{"RenderSetTexture(0)"});
  // The selection still answers 3, because 3 & 3 is 3; it is the image lookup that turns an index
  // past images 0 to 2 into null.
  EXPECT_EQ(GetTextureImage(frames, SelectTextureImage(frames, 3)), nullptr);
}

// Blank and replaced textures can share a name: each release removes its own entry.
TEST_F(TextureTest, TexturesOfOneNameReleaseInEitherOrder) {
  for (int order = 0; order < 2; ++order) {
    CTexture* first = CreateBlankTexture(1, 1, 1, 0, "Same", -1);
    CTexture* second = CreateBlankTexture(1, 1, 1, 0, "same", -1);
    CTexture* other = Hold(CreateBlankTexture(1, 1, 1, 0, "Other", -1));
    ASSERT_EQ(Names(), (std::vector<std::string>{"Other", "same", "Same"}));  // new before equal
    // Round 0 releases the newer entry, which stands in front; round 1 releases the older one
    // behind it, where a removal by name alone could take the wrong entry.
    ReleaseTexture(order ? first : second);
    EXPECT_EQ(TextureRegistry.GetSize(), 2);
    CTexture* kept = order ? second : first;
    // The lookup adds no reference: the single release below is enough to remove the texture.
    EXPECT_EQ(FindTexture("SAME"), kept);
    ReleaseTexture(kept);
    EXPECT_EQ(Names(), std::vector<std::string>{"Other"});
    // Released by hand so that the second round starts with an empty registry; held is cleared so
    // that TearDown does not release it again.
    ReleaseTexture(other);
    held.clear();
  }
}

TEST_F(TextureTest, ReplacingAFileRenamesAndKeepsTheHolders) {
  Put("Textures\\A.tex", 0xFF000001, 0x10);
  Put("Textures\\B.tex", 0xFF000002);
  Mount();
  CTexture* texture = Hold(LoadTexture("Textures\\A.tex", 0));
  ASSERT_NE(texture, nullptr);
  // Binding puts the old image on the device, which gives the replacement a resident copy to drop.
  BindTexture(texture, 0, 0x1000);
  ASSERT_EQ(ReplaceTextureFile(texture, "Textures\\B.tex"), 1);
  EXPECT_EQ(Colour(texture), 0xFF000002u);
  EXPECT_EQ(texture->drawFlags, 0x80u) << "not derived again";
  EXPECT_EQ(Names(), std::vector<std::string>{"Textures\\B.tex"});
  EXPECT_EQ(ResidentImages.GetSize(), 0);
  // A failed replacement reports 0 and leaves the registered name as it was.
  EXPECT_EQ(ReplaceTextureFile(texture, "Textures\\Missing.tex"), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"Textures\\B.tex"});
}

TEST_F(TextureTest, ReloadsReadEveryFileAgainAndStopAtAnUnreadableOne) {
  Put("Textures\\A.tex", 0xFF000001);
  Put("Terrains\\Teren1.tex", 0xFF000002);
  // This name begins with the skipped word in other letter case, while Terrains\Teren1 has it
  // further on and is still reloaded: the rule looks at the start of the name.
  Put("TERENs\\x.tex", 0xFF000003);
  Put("Textures\\Z.tex", 0xFF000004);
  Mount();
  CTexture* a = Hold(LoadTexture("Textures\\A.tex", 0));
  CTexture* terrain = Hold(LoadTexture("Terrains\\Teren1.tex", 0));
  CTexture* teren = Hold(LoadTexture("TERENs\\x.tex", 0));
  CTexture* z = Hold(LoadTexture("Textures\\Z.tex", 0));
  CTexture* blank = Hold(CreateBlankTexture(1, 1, 1, 0, nullptr, -1));
  for (CTexture* texture : {a, terrain, teren, z, blank}) BindTexture(texture, 0, 0x1000);
  ASSERT_EQ(ResidentImages.GetSize(), 5);

  // The loaded textures keep their first colours until a reload reads these new files.
  Put("Textures\\A.tex", 0xFF000011);
  Put("Terrains\\Teren1.tex", 0xFF000012);
  Put("TERENs\\x.tex", 0xFF000013);
  Put("Textures\\Z.tex", 0xFF000014);
  Mount();
  CreateConsole();
  RegisterTextureConsoleEntries();
  GetConsole()->Execute("graph.texture.reload.objects");
  DestroyConsole();
  EXPECT_EQ(ResidentImages.GetSize(), 0) << "every image released, skipped ones too";
  EXPECT_EQ(Colour(a), 0xFF000011u);
  EXPECT_EQ(Colour(terrain), 0xFF000012u);
  EXPECT_EQ(Colour(teren), 0xFF000003u) << "\"Teren\" in any case is skipped";
  // Called with 0, the reload skips no terrain names, so the file left out above is read now.
  EXPECT_EQ(ReloadTextures(0), 1);
  EXPECT_EQ(Colour(teren), 0xFF000013u);

  // Registry order: Terrains\..., TERENs\..., Textures\A, Textures\Z, then "#n#" first of all.
  WriteData("Textures\\A.tex", "not a texture");
  Put("Textures\\Z.tex", 0xFF000024);
  Put("Terrains\\Teren1.tex", 0xFF000022);
  Mount();
  EXPECT_EQ(ReloadTextures(0), 0);
  EXPECT_EQ(Colour(terrain), 0xFF000022u) << "reloaded before the failure";
  EXPECT_EQ(Colour(z), 0xFF000014u) << "not reached";
  // The failed read still leaves A with its one image entry.
  ASSERT_EQ(a->images.GetSize(), 1);
}

TEST_F(TextureTest, PurgeReleasesTheRetainedTexturesNobodyElseHolds) {
  CTexture* a = CreateBlankTexture(1, 1, 1, 0, "A", -1);
  CTexture* b = CreateBlankTexture(1, 1, 1, 0, "B", -1);
  CTexture* c = CreateBlankTexture(1, 1, 1, 0, "C", -1);
  Hold(b);
  // B needs two references, one for held and one for the retained list. A and C have just the one
  // from their creation, which the list takes over, so the purge may let them go.
  AddTextureRef(b);
  for (CTexture* texture : {a, b, c}) RetainedTextures.Add(texture);
  PurgeTextures();
  ASSERT_EQ(RetainedTextures.GetSize(), 1);
  EXPECT_EQ(RetainedTextures[0], b);
  EXPECT_EQ(Names(), std::vector<std::string>{"B"});
}

TEST_F(TextureTest, ReferenceArraysReleaseWhatTheyDrop) {
  CTextureRefArray array;
  CTexture* a = Hold(CreateBlankTexture(1, 1, 1, 0, "A", -1));
  array.SetSize(3, 16);
  EXPECT_EQ(array.GetGrowStep(), 16);
  for (int i = 0; i < 3; ++i) {
    // A slot takes over a reference and adds none on assignment. The count goes from 1 to 4, then
    // to 2 as two slots are dropped, then back to 1.
    AddTextureRef(a);
    array[i] = a;
  }
  array.SetSize(1);
  EXPECT_EQ(a->refCount, 2);
  array.SetSize(0, -1, 1);
  EXPECT_EQ(a->refCount, 1);
  EXPECT_EQ(array.GetData(), nullptr);
}

TEST_F(TextureTest, PixelWritesFreeTheDeviceCopyAtTheLastUnlock) {
  CTexture* texture = Hold(CreateBlankTexture(2, 2, 1, 0, nullptr, -1));
  BindTexture(texture, 0, 0x1000);
  LockTexturePixels(texture);
  // Locks nest: the first unlock keeps the device copy, and the second frees it because the pixels
  // may have changed.
  LockTexturePixels(texture);
  static_cast<uint32_t*>(texture->images[0]->pixels)[0] = 5;
  UnlockTexturePixels(texture, texture->images[0]);
  EXPECT_EQ(ResidentImages.GetSize(), 1);
  UnlockTexturePixels(texture, texture->images[0]);
  EXPECT_EQ(ResidentImages.GetSize(), 0);
}

TEST_F(TextureTest, ADeviceCloseLeavesNoImageResidentAndThePixelsWhole) {
  Put("Textures\\A.tex", 0xFF000001);
  Mount();
  CTexture* a = Hold(LoadTexture("Textures\\A.tex", 0));
  CTexture* blank = Hold(CreateBlankTexture(2, 2, 3, 0, nullptr, -1));
  BindTexture(a, 0, 0x1000);
  for (uint32_t k = 0; k < 3; ++k) BindTexture(blank, k, 0x1000);
  // One image of A and three frames of the blank texture make 4.
  ASSERT_EQ(ResidentImages.GetSize(), 4);
  // A frame of deferred triangles holds references and gives them back.
  DeferredTriangles.SetSize(2);
  SetDeferredTriangle(DeferredTriangles[0], a, 0);
  SetDeferredTriangle(DeferredTriangles[1], a, 0);
  EXPECT_EQ(a->refCount, 3);
  DeferredTriangles.SetSize(0);
  EXPECT_EQ(a->refCount, 1);

  // The device is marked open by hand, so the close has something to do without a real device.
  RendererOps.deviceType = eDeviceOpenGL;
  RendererOps.deviceOpen = 1;
  CloseGraphicsDevice(0);
  EXPECT_EQ(ResidentImages.GetSize(), 0);
  EXPECT_EQ(Colour(a), 0xFF000001u);
  EXPECT_NE(blank->images[2]->pixels, nullptr);
}

TEST_F(TextureTest, TheDebugScreenDrawsRegistryTexturesThroughQuads) {
  InstallTextureRegistry();
  ASSERT_EQ(CreateDebugFont(), 1);
  // The font is one of two textures made here, and the checks below rely on its being first in
  // registry order.
  ASSERT_EQ(TextureRegistry.GetSize(), 2);
  CTexture* font = TextureRegistry[0];
  EXPECT_EQ(font->drawFlags, 0x80u);
  EXPECT_EQ(font->images[0]->width, font->images[0]->height);
  RendererOps.deviceOpen = 1;
  RendererOps.screenWidthF = 640;
  RendererOps.screenHeightF = 480;
  DebugPrintf("A");
  ShowDebugScreen(1);
  // Whatever printing and showing called is dropped, so the counts cover one draw.
  recorder.ClearCalls();
  DrawDebugScreen();
  Calls calls = recorder.Calls();
  // The match is on the start of the call with its bracket, so RenderQuadLit does not count. One
  // printed letter must give one quad.
  auto quads = std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
    return call.rfind("RenderQuad(", 0) == 0;
  });
  EXPECT_EQ(quads, 1);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "RenderCreateTexture(" + PtrText(font->images[0]) + ")"),
            calls.end());
  // The screen's state is global, so it is hidden and emptied here, and the font's textures are
  // released before the registry is removed.
  ShowDebugScreen(0);
  ClearDebugScreen();
  ReleaseDebugFont();
  RemoveTextureRegistry();
}

}  // namespace
