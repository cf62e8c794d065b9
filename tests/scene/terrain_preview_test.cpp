// The terrain preview over a synthetic world: the fixed light's shading, water against shore and
// lava, the frame chosen by the tile word and its average colour, the area offset, and the
// texture the world makes and redraws through the scene's services.
#include "scene/terrain_preview.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "scene/scene_services.h"
#include "scene/terrain_light.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/synthetic_level.h"
#include "world/game_flow_state.h"
#include "world/world.h"

namespace {

// Red is the lowest byte of a pixel and alpha the highest, so the colours read from right to left
// in hexadecimal.
constexpr uint32_t kWater = 0xFF604020;       // red 0x20, green 0x40, blue 0x60
constexpr uint32_t kLand = 0xFFC8C8C8;        // 200 in every channel
constexpr uint32_t kCheckerA = 0xFF0000F0;    // the checker frame averages to 0x78 red, 0x10 blue
constexpr uint32_t kCheckerB = 0xFF200000;
// Six levels hold 1024 + 256 + 64 + 16 + 4 + 1 = 1,365 texels, which is why FrameSource asks for
// six.
constexpr uint32_t kFrameSide = 32;           // full chains of 1,365 texels: texel 5,460 lies far past
// Its alpha is 0x12 while drawn pixels have 0xFF, so a drawn pixel can never be mistaken for an
// untouched one.
constexpr uint32_t kGuard = 0x12345678;

// Channel 0 is red, 1 green, 2 blue and 3 alpha; the cast drops the higher bytes. Channel(kWater,
// 2) is 0x60.
uint8_t Channel(uint32_t pixel, int c) { return static_cast<uint8_t>(pixel >> (8 * c)); }

class TerrainPreviewTest : public vt_test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    CTexFileSource ground;
    SetTexCount(ground, 0, 5);  // frame mask 7: keys 5 to 7 select no frame
    for (uint32_t i = 0; i < 5; ++i) {
      CTexImageSource image = FrameSource();
      // The plain frames differ only in red, from 200 to 204, enough to tell which one was read.
      // Frame 2 alternates two colours, so its average differs from each of its texels.
      image.picture = i == 2 ? CheckerPicture(kFrameSide, kFrameSide, kCheckerA, kCheckerB, 1)
                             : SolidPicture(kFrameSide, kFrameSide, kLand + i);
      ground.images.push_back(image);
    }
    WriteTex("Terrains\\Ground.tex", ground);
    CTexFileSource water;
    CTexImageSource image = FrameSource();
    image.picture = SolidPicture(kFrameSide, kFrameSide, kWater);
    water.images.push_back(image);
    WriteTex("Terrains\\Water.tex", water);
    // The files have to be written before the mount and the textures loaded after it.
    Mount();
    TerrainLayerTextures.ground = LoadTexture("Terrains\\Ground.tex", 0);
    TerrainLayerTextures.water = LoadTexture("Terrains\\Water.tex", 0);
    ASSERT_TRUE(TerrainLayerTextures.ground && TerrainLayerTextures.water);
    WorldSlots.current = &world;
    pixels.assign(kTerrainPreviewSize * kTerrainPreviewSize, kGuard);
  }
  void TearDown() override {
    // The world's own texture is released here as well, so a test that lets the world make one
    // need not clean it up.
    for (CTexture** slot : {&TerrainLayerTextures.ground, &TerrainLayerTextures.water, &world.terrainTexture}) {
      if (*slot) ReleaseTexture(*slot);
      *slot = nullptr;
    }
    WorldSlots.current = nullptr;
    vt_test::CSyntheticLevel clear(nullptr);
    SceneFixture::TearDown();
  }

  static CTexImageSource FrameSource() {
    CTexImageSource image;
    image.width = image.height = kFrameSide;
    image.flags |= 0x3000004;
    image.levels = 6;
    return image;
  }
  // The whole area drawn after its slope factors were computed.
  void Draw() {
    const CGridRect& a = world.area;
    RecomputeSlopeFactors(a, 0);
    DrawTerrainToTexture(&world, a.left, a.top, a.right, a.bottom, pixels.data());
  }
  // Pixel 0 is the area's corner, not the world's, and a row is as wide as the whole texture, not
  // the area. Vertex (40, 40) is at 32 * 256 + 24 = 8216.
  uint32_t At(int x, int y) const {
    return pixels[(y - world.area.top) * kTerrainPreviewSize + (x - world.area.left)];
  }

  CWorld world;
  // The area starts at a different x and y, so a missing offset or a swap of the two shows up in
  // the results.
  vt_test::CSyntheticLevel level{&world, {16, 8, 80, 72}};
  std::vector<uint32_t> pixels;
};

TEST_F(TerrainPreviewTest, ShadeFollowsTheFixedLight) {
  struct Case {
    const char* name;
    int riseX, riseY;  // height step per vertex, 1/256 units
    float shade;
  };
  // A step of 32 is a slope of 1/8 and 128 is 1/2. On land of 200 the flat shade gives 200 *
  // 0.7774 = 155.48, so 155, and the last case leaves the full 200.
  const Case cases[] = {
      {"flat", 0, 0, 0.7774f},
      {"rising to larger x", 32, 0, 0.9001f},
      {"falling to larger x", -32, 0, 0.6201f},
      {"rising to larger y", 0, 32, 0.9001f},
      {"steep towards the light's far side", 128, 128, 1.0f},
  };
  for (const Case& c : cases) {
    // The base of 8192 keeps the heights inside 16 unsigned bits in every case: the lowest is 8192
    // - 32 * 79 = 5664 and the highest 8192 + 128 * 79 + 128 * 71 = 27392.
    for (int y = 8; y < 72; ++y)
      for (int x = 16; x < 80; ++x) TerrainHeights[y][x] = static_cast<uint16_t>(8192 + c.riseX * x + c.riseY * y);
    Draw();
    uint32_t pixel = At(40, 40);
    EXPECT_EQ(pixel >> 24, 0xFFu) << c.name;
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(Channel(pixel, k), static_cast<int>(200 * c.shade), 1) << c.name << " channel " << k;
  }
}

TEST_F(TerrainPreviewTest, TheAreaBorderHasOnlyTheAmbientLight) {
  Draw();
  // Column 17 is the second of the area and row 71 the last, so the strip without slope factors is
  // checked on two sides.
  EXPECT_EQ(Channel(At(17, 40), 0), 40) << "no slope factor on the border: 0.2 of 200";
  EXPECT_EQ(Channel(At(40, 71), 0), 40);
  EXPECT_EQ(Channel(At(40, 40), 0), 155);
}

TEST_F(TerrainPreviewTest, WaterOnlyWhereAllFourCornersLieUnderLiquid) {
  // Vertices 30 to 39 are under liquid, as the right and bottom ends are excluded.
  level.Liquid({30, 30, 40, 40}, 1000);
  for (uint8_t kind : {0, 2}) {
    level.LiquidKind(kind);
    Draw();
    struct Case {
      int x, y;
      bool water;
    };
    // A cell has its corners at x, x + 1, y and y + 1. Cell (38, 38) ends at 39 and is covered;
    // (39, 35) needs the dry column 40, (35, 39) the dry row 40, and (29, 35) starts on a dry
    // column.
    const Case cases[] = {{30, 30, true}, {38, 38, true}, {39, 35, false}, {35, 39, false}, {29, 35, false}};
    for (const Case& c : cases) {
      uint32_t pixel = At(c.x, c.y);
      // Water must match the whole word, alpha included, as no shade is applied. The kind is
      // widened to int because an 8-bit value would be printed as a character.
      if (c.water)
        EXPECT_EQ(pixel, kWater) << "unshaded water colour, liquid kind " << int{kind} << " at " << c.x;
      else
        EXPECT_EQ(Channel(pixel, 0), 155) << "a shore vertex shows land, kind " << int{kind} << " at " << c.x;
    }
  }
}

TEST_F(TerrainPreviewTest, TheTileWordsLowBitsPickTheFrameAndItsAverage) {
  struct Case {
    uint32_t tile;
    uint32_t colour;  // before the flat shade
  };
  // 0x7E03 has 3 in its low 9 bits. 0x1FF masked with 7 gives key 7, which selects no frame. The
  // checker's red average 0x78 is 120 and gives 93 when shaded, while its first texel would give
  // 186.
  const Case cases[] = {
      {0, kLand},
      {1, kLand + 1},
      {0x7E00 | 3, kLand + 3},  // bits above the low 9 are not the frame's
      {2, 0xFF100078},          // the checker's 1 x 1 level, not its first texel
      {0x1FF, 0},               // a frame the texture does not have reads as black
  };
  for (const Case& c : cases) {
    TerrainTileMap[40][40] = c.tile;
    Draw();
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(Channel(At(40, 40), k), static_cast<int>(Channel(c.colour, k) * 0.7774f)) << c.tile << " channel " << k;
    // Even the black of a frame that does not exist is opaque.
    EXPECT_EQ(At(40, 40) >> 24, 0xFFu);
  }
  EXPECT_EQ(TerrainLayerTextures.ground->refCount, 1) << "each read's reference is dropped";
}

TEST_F(TerrainPreviewTest, EachCellOfOneDrawingGetsItsOwnFramesAverage) {
  struct Case {
    int x;
    uint32_t tile;
    uint32_t colour;  // before the flat shade
  };
  // Known, repeated and unavailable frames share one row, so an average remembered from one cell
  // must not leak into the next: land at x = 50 follows black at x = 48.
  const Case cases[] = {
      {40, 1, kLand + 1}, {42, 3, kLand + 3}, {44, 1, kLand + 1},  // a frame met again
      {46, 2, 0xFF100078}, {48, 0x1FF, 0}, {50, 0, kLand},
  };
  for (const Case& c : cases) TerrainTileMap[40][c.x] = c.tile;
  Draw();
  for (const Case& c : cases) {
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(Channel(At(c.x, 40), k), static_cast<int>(Channel(c.colour, k) * 0.7774f)) << c.x << " channel " << k;
  }
  EXPECT_EQ(TerrainLayerTextures.ground->refCount, 1) << "each read's reference is dropped";
}

TEST_F(TerrainPreviewTest, AverageOfTheSmallestLevel) {
  // The three levels take 16 + 4 + 1 = 21 texels, and the last word is the 1 x 1 level.
  std::vector<uint32_t> words(4 * 4 + 2 * 2 + 1, 0xFF000000);
  CTextureImage image{};
  image.format = eTexelRgba;
  image.width = image.height = 4;
  image.pixels = words.data();
  image.pixelCount = static_cast<uint32_t>(words.size());
  words.back() = 0xFF112233;
  image.mipLevels = 3;
  EXPECT_EQ(AverageImageColour(&image), 0xFF112233u);
  image.mipLevels = 1;
  words[0] = 0x04080C10;  // one of 16 texels of the only level
  // Each channel is averaged separately and rounded down: alpha (15 * 255 + 4) / 16 = 239, or
  // 0xEF, red 16 / 16 = 1, and green 12 / 16 and blue 8 / 16 both become 0.
  EXPECT_EQ(AverageImageColour(&image), 0xEF000001u) << "the mean of the top level without mips";
  // The 4 x 4 level needs 16 texels, so 8 are too few.
  image.pixelCount = 8;
  EXPECT_EQ(AverageImageColour(&image), 0u) << "a level past the pixels is not read";
  EXPECT_EQ(AverageImageColour(nullptr), 0u);
}

TEST_F(TerrainPreviewTest, OnlyTheAreaPartOfTheRectangleIsWritten) {
  RecomputeSlopeFactors(world.area, 0);
  DrawTerrainToTexture(&world, 0, 0, 256, 256, pixels.data());
  EXPECT_NE(pixels[0], kGuard) << "vertex (16, 8) is pixel 0";
  EXPECT_NE(pixels[63 * 256 + 63], kGuard);
  EXPECT_EQ(pixels[63 * 256 + 64], kGuard);
  EXPECT_EQ(pixels[64 * 256], kGuard);
  std::fill(pixels.begin(), pixels.end(), kGuard);
  // The right and bottom ends are excluded, so only (20, 10) and (21, 10) are drawn. They keep
  // their place in the area: (21, 10) goes to 2 * 256 + 5 = 517, not to the start of the buffer.
  DrawTerrainToTexture(&world, 20, 10, 22, 11, pixels.data());
  int written = 0;
  for (uint32_t p : pixels) written += p != kGuard;
  EXPECT_EQ(written, 2);
  EXPECT_NE(At(21, 10), kGuard);
}

TEST_F(TerrainPreviewTest, TheWorldsTextureIsMadeAndItsChangedAreasRedrawn) {
  CTexture* old = CreateBlankTexture(1, 1, 1, 0, nullptr, -1);
  // The second reference belongs to the test. Without it the world's release would drop the last
  // one, and reading the count below would touch a freed texture.
  AddTextureRef(old);
  world.terrainTexture = old;
  RecomputeSlopeFactors(world.area, 0);
  RenderTerrainPreview(&world, &world.terrainTexture);
  CTexture* made = world.terrainTexture;
  ASSERT_NE(made, old);
  EXPECT_EQ(old->refCount, 1) << "the world's reference to the old texture is released";
  ReleaseTexture(old);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->refCount, 1);
  EXPECT_EQ(made->lockCount, 0);
  CTextureImage* image = GetTextureImage(made, 0);
  ASSERT_TRUE(image && image->pixels);
  ASSERT_EQ(image->width, 256u);
  // This pointer is used again after the redraw, so the later checks also show that the redraw
  // writes into the same pixels.
  const auto* shown = static_cast<const uint32_t*>(image->pixels);
  DrawTerrainToTexture(&world, 16, 8, 80, 72, pixels.data());
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(shown[y * 256 + x], pixels[y * 256 + x]) << x << "," << y;
  EXPECT_EQ(shown[64], 0u) << "outside the area the blank texture stays";

  InstallSceneServices();
  world.worldFlags |= kWorldShown;
  // Liquid now covers the whole area but only a part is redrawn, so old land outside that part
  // shows that the rectangle was respected.
  level.Liquid({16, 8, 80, 72}, 4000);
  world.RedrawArea({20, 10, 30, 20}, 0);
  // Vertex (25, 15) lies inside the rectangle, at pixel 7 * 256 + 9 = 1801; (25, 25) below is past
  // its bottom end of 20.
  EXPECT_EQ(shown[(15 - 8) * 256 + 25 - 16], kWater);
  EXPECT_NE(shown[(25 - 8) * 256 + 25 - 16], kWater) << "outside the redrawn rectangle";
  EXPECT_EQ(made->lockCount, 0);
  RemoveSceneServices();
}

}  // namespace
