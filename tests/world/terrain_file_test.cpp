// Terrain files: canonical corner keys, tile variants by corners, and loading a terrain file
// whole or not at all.
#include "world/terrain_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <numeric>

#include "tests/support/le_bytes.h"
#include "tests/world/terrain_fixture.h"

namespace {

using vt_test::Corners;
using vt_test::TerrainTest;

TEST(CanonicalTileKey, SmallestTurnOrMirrorImageWinsAndEarlierCandidatesWinTies) {
  struct Case {
    uint16_t key;
    uint16_t canonical;
    int transform;
  };
  const Case cases[] = {
      // Corners 5 2 7 4: the candidates are 5274 4527 7452 2745, mirrored 4725 5472 2547 7254
      // (octal); the third turn of the mirror image is the smallest.
      {0x1ABC, 0x1000 | 02547, 6},
      {Corners(1, 1, 1, 1), Corners(1, 1, 1, 1), 0},  // all eight candidates are the same
      {Corners(0, 1, 2, 3), Corners(0, 1, 2, 3), 0},
      {Corners(3, 0, 1, 2), Corners(0, 1, 2, 3), 3},
      {Corners(3, 2, 1, 0), Corners(0, 1, 2, 3), 4},
      // 2111 turns into 1112 (turn 3) before its mirror image 1112 (mirror, turn 0) is met.
      {Corners(2, 1, 1, 1), Corners(1, 1, 1, 2), 3},
      {static_cast<uint16_t>(0xF000 | Corners(1, 2, 1, 2)),
       static_cast<uint16_t>(0xF000 | Corners(1, 2, 1, 2)), 0},
  };
  for (const Case& c : cases) {
    uint16_t key = c.key;
    EXPECT_EQ(CanonicalTileKey(&key), c.transform) << std::hex << c.key;
    EXPECT_EQ(key, c.canonical) << std::hex << c.key;
  }
}

TEST_F(TerrainTest, VariantsAreTurnedAndMirroredToTheCornersAsked) {
  MountTerrains({Terrain(1, "Teren1",
                         {Corners(0, 1, 2, 3),                            // tile 0
                          Corners(3, 2, 1, 0),                            // tile 1: the mirror image
                          Corners(2, 2, 2, 2), Corners(2, 2, 2, 2),       // tiles 2, 3
                          kTileKeyAlternative | Corners(0, 1, 2, 3)})});  // tile 4
  ASSERT_EQ(LoadTerrainFile(Identity(1)), 1);
  struct Case {
    int c[4];
    int alternative;
    std::vector<uint16_t> variants;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, 0, {0x000, 0x801}},  // as stored; the mirrored tile mirrored back
      {{3, 0, 1, 2}, 0, {0x200, 0xE01}},  // one corner on: turned once
      {{3, 2, 1, 0}, 0, {0x800, 0x001}},  // the mirror image
      {{2, 1, 0, 3}, 0, {0xA00, 0x601}},  // a turn of the mirror image
      {{0, 1, 2, 3}, 1, {0x004}},         // the alternative set has its own list
      {{0, 1, 3, 2}, 0, {}},              // not in the library
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Variants(c.c[0], c.c[1], c.c[2], c.c[3], c.alternative), c.variants)
        << c.c[0] << c.c[1] << c.c[2] << c.c[3];
  }
  // Four equal corners: every variant with the forced turn and never a mirror.
  EXPECT_EQ(Variants(2, 2, 2, 2, 0, 3), (std::vector<uint16_t>{0x602, 0x603}));
}

TEST_F(TerrainTest, BothFormsLoadOnceWithTitleSurfaceAndTextureSet) {
  CTerrainSource current = Terrain(1, "Teren1", {Corners(0, 1, 2, 3)}, 4);
  CTerrainSource old = Terrain(2, "Older", {Corners(1, 1, 1, 1), Corners(2, 1, 1, 1)}, 7);
  old.version = 4;
  MountTerrains({current, old});
  for (const CTerrainSource* t : {&current, &old}) {
    SCOPED_TRACE(t->title);
    scene.log.clear();
    flow.log.clear();
    ASSERT_EQ(LoadTerrainFile(t->identity), 1);
    EXPECT_EQ(TerrainTitle, CNarrowStr(t->title.c_str()));
    EXPECT_EQ(TerrainSurfaceType, t->surfaceType);
    EXPECT_EQ(LoadedTerrainIdentity.bytes, t->identity.bytes);
    EXPECT_EQ(TerrainTileLibrary.GetKeyCount(), static_cast<int>(t->keys.size()));
    EXPECT_EQ(scene.log, std::vector<std::string>{"environment Terrains\\" + t->title + "Tex.tex"});
    EXPECT_EQ(flow.log, (std::vector<std::string>{"refresh all", "phase 1"}));
    ASSERT_EQ(LoadTerrainFile(t->identity), 1);  // already loaded: the file is not read again
    EXPECT_EQ(scene.log.size(), 1u);
  }
  EXPECT_EQ(Variants(1, 1, 1, 2), std::vector<uint16_t>{0x601});  // tile 1 of the older file
  // The texture set's reading gives the result; the terrain is loaded all the same.
  scene.result = 0;
  EXPECT_EQ(LoadTerrainFile(current.identity), 0);
  EXPECT_EQ(LoadedTerrainIdentity.bytes, current.identity.bytes);
  EXPECT_EQ(LoadTerrainFile(current.identity), 1);
}

TEST_F(TerrainTest, TheLibraryHoldsTheFirst512TilesOfALongerList) {
  std::vector<int> allKinds(8);
  std::iota(allKinds.begin(), allKinds.end(), 0);
  std::vector<uint16_t> keys = CanonicalKeysOfKinds(allKinds, false);
  ASSERT_EQ(keys.size(), 666u);  // arrangements of eight kinds, counted once over turns and mirrors
  std::vector<uint16_t> same(600, Corners(1, 1, 1, 1));
  MountTerrains({Terrain(1, "All", keys), Terrain(2, "Same", same)});

  ASSERT_EQ(LoadTerrainFile(Identity(1)), 1);
  EXPECT_EQ(scene.log, std::vector<std::string>{"environment Terrains\\AllTex.tex"});  // read past the rest
  std::vector<int> seen(kMaxTerrainTiles);
  for (uint16_t key : keys) {
    for (uint16_t v : Variants(key >> 9, key >> 6 & 7, key >> 3 & 7, key & 7)) ++seen[v & 0x1FF];
  }
  EXPECT_EQ(seen, std::vector<int>(kMaxTerrainTiles, 1));  // tiles 0 to 511, each once

  ASSERT_EQ(LoadTerrainFile(Identity(2)), 1);
  std::vector<uint16_t> variants = Variants(1, 1, 1, 1);
  ASSERT_EQ(variants.size(), 512u);
  EXPECT_EQ(variants.back(), 511);
}

TEST_F(TerrainTest, AFileNotReadWholeLeavesTheLoadedTerrainAsItWas) {
  CTerrainSource good = Terrain(1, "Teren1", {Corners(0, 1, 2, 3), Corners(2, 2, 2, 2)});
  std::vector<CWdMember> members = {TerrainMember("Terrains\\Teren1.dat", good)};
  std::vector<std::pair<std::string, pal::Guid>> bad;
  uint8_t id = 100;
  auto add = [&](const std::string& why, CTerrainSource t, const std::string* bytes) {
    t.identity = Identity(++id);
    std::string name = "Terrains\\bad" + std::to_string(id) + ".dat";
    members.push_back(TerrainMember(name, t, bytes));
    bad.emplace_back(why, t.identity);
  };
  CTerrainSource cut = Terrain(0, "Cut", {Corners(0, 1, 2, 3), Corners(1, 1, 1, 1)});
  std::string body = TerrainBody(cut);
  for (size_t n = 0; n < body.size(); ++n) {
    std::string part = body.substr(0, n);
    add("version 5 cut to " + std::to_string(n), cut, &part);
  }
  CTerrainSource oldCut = cut;
  oldCut.version = 4;
  std::string oldFile = BuildTerrainFile(oldCut);
  for (size_t n = 0; n < oldFile.size(); ++n) {
    std::string part = oldFile.substr(0, n);
    add("version 4 cut to " + std::to_string(n), oldCut, &part);
  }
  std::string wrongKind = oldFile;
  wrongKind[0] = 0x55;
  add("version 4 of another kind", oldCut, &wrongKind);
  CTerrainSource otherSurface = cut;
  otherSurface.surfaceType = 8;
  add("surface type 8", otherSurface, nullptr);
  std::string lying = body.substr(0, body.size() - 10) + vt_test::Dword(0x7FFFFFF0) + "CutTex";
  add("a texture set longer than the file", cut, &lying);
  Mount("terrains.wd", 2, members);
  // A header of another kind: the file must then start as the older form does.
  CWdMember otherHeader = TerrainMember("Terrains\\other.dat", Terrain(99, "Other", {}));
  otherHeader.kind = 0x06004454;
  Mount("other.wd", 3, {otherHeader});
  bad.emplace_back("a header of another kind", Identity(99));
  bad.emplace_back("an identity the file system does not know", Identity(200));
  bad.emplace_back("the zero identity", pal::Guid());

  ASSERT_EQ(LoadTerrainFile(good.identity), 1);
  for (const auto& [why, identity] : bad) {
    SCOPED_TRACE(why);
    EXPECT_EQ(LoadTerrainFile(identity), 0);
    EXPECT_EQ(LoadedTerrainIdentity.bytes, good.identity.bytes);
    EXPECT_EQ(TerrainTitle, CNarrowStr("Teren1"));
    EXPECT_EQ(Variants(3, 0, 1, 2), std::vector<uint16_t>{0x200});
    EXPECT_EQ(TerrainTileLibrary.GetKeyCount(), 2);
  }
  EXPECT_EQ(scene.log.size(), 1u);
  EXPECT_EQ(LoadTerrainFile(good.identity), 1);  // still loaded, with its tiles
  EXPECT_EQ(Variants(2, 2, 2, 2), std::vector<uint16_t>{0x001});
}

// The demo data's terrain, as the demo build packs it, has one tile for each arrangement of its
// corner kinds, the kind of a new flat level among them.
TEST_F(TerrainTest, TheDemoTerrainHasATileForEveryArrangementOfItsKinds) {
  std::ifstream in(DEMO_TERRAIN);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CTerrainSource demo;
  std::string error;
  ASSERT_TRUE(ParseTerrainText(text, &demo, &error)) << error;
  Mount("Terrains.wd", 2, {TerrainMember(kDefaultTerrainFile, demo)});
  pal::Guid identity = flow.FindResourceFile(kTerrainPatternText, nullptr, kNewLevelTerrain);
  ASSERT_EQ(identity.bytes, demo.identity.bytes);
  ASSERT_EQ(LoadTerrainFile(identity), 1);
  EXPECT_EQ(TerrainTitle, CNarrowStr("Teren1"));
  const int kinds[] = {0, 1, 2, 3, 5};
  for (int a : kinds)
    for (int b : kinds)
      for (int c : kinds)
        for (int d : kinds) EXPECT_EQ(Variants(a, b, c, d).size(), 1u) << a << b << c << d;
  EXPECT_EQ(Variants(3, 3, 3, 4).size(), 0u);
}

}  // namespace
