// Terrain and level files for tests: terrain files from terrainc's writer packed into a mounted
// test archive, and recording fakes of the scene's and the game flow's loading services.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/str_convert.h"
#include "platform/str_printf.h"
#include "tests/support/str_print.h"
#include "tests/world/param_fixture.h"
#include "tools/terrainc/terrain_source.h"
#include "world/level_grid.h"
#include "world/object_services.h"
#include "world/terrain_file.h"

namespace vt_test {

// Records the texture sets read; answers `result`.
class CRecordingScene : public CSceneServices {
 public:
  int RecomputeSlopeFactors(const CGridRect& rect, int skip) override { return 1; }
  void RedrawTerrainTexture(CWorld* world, CTexture* texture, const CGridRect& rect) override {}
  int ReadEnvironmentFile(const char* path) override {
    log.push_back(std::string("environment ") + path);
    return result;
  }

  std::vector<std::string> log;
  int result = 1;
};

// Records the loading screen, the progress and the refreshes.
class CRecordingGameFlow : public CGameFlowServices {
 public:
  CWorld* GetMapPanelWorld() override { return nullptr; }
  void DrawMapSymbol(int, int, int, int, uint16_t, int, int) override {}
  void RedrawMapCells(int, int, int, int) override {}
  void RedrawMapRect(const CGridRect&, int, int) override {}
  uint16_t GetMapShownSides() override { return 0xFFFF; }
  void AdvanceLoadingPhase(int phase) override { log.push_back("phase " + std::to_string(phase)); }
  void RefreshWorlds(CWorld* world, int flags) override {
    log.push_back(std::string("refresh ") + (world ? "one" : "all"));
  }
  void DrawLoadingScreen(const CWideStr& text) override {
    log.push_back("loading screen " + std::string(WideToNarrow(text).c_str()));
  }
  void ComputeMissionLoadWeights(const pal::Guid& terrain, const CGridRect& rect, int argument) override {
    log.push_back(pal::StrPrintf("weights %s %d,%d,%d,%d %d", CFileSystem::IdentityToText(terrain).c_str(),
                                 rect.left, rect.top, rect.right, rect.bottom, argument));
  }

  std::vector<std::string> log;
};

class TerrainTest : public ParamTest {
 protected:
  void SetUp() override {
    ParamTest::SetUp();
    ResetLoadedTerrain();
    ClearLevelGrid();
    SetSceneServices(&scene);
    SetGameFlowServices(&flow);
  }
  void TearDown() override {
    SetSceneServices(nullptr);
    SetGameFlowServices(nullptr);
    ResetLoadedTerrain();
    ClearLevelGrid();
    ParamTest::TearDown();
  }

  // A terrain of the title with the tiles' keys, texture set "<title>Tex" and identity `id`.
  static CTerrainSource Terrain(uint8_t id, const std::string& title, std::vector<uint16_t> keys,
                                uint8_t surfaceType = 3) {
    CTerrainSource terrain;
    terrain.hasIdentity = true;
    terrain.identity = Identity(id);
    terrain.title = title;
    terrain.surfaceType = surfaceType;
    terrain.keys = std::move(keys);
    terrain.textureSet = title + "Tex";
    return terrain;
  }

  // The archive member of the terrain as the demo build packs terrainc's file: a version 5
  // header becomes the entry's name, kind and identity; a version 4 file gets the terrain's
  // identity. `bytes`, when given, replace the file's bytes after the header.
  CWdMember TerrainMember(const std::string& name, const CTerrainSource& terrain,
                          const std::string* bytes = nullptr) {
    std::string file = BuildTerrainFile(terrain);
    if (terrain.version == 4) return RawMember(name, terrain.identity, bytes ? *bytes : file);
    dir.WriteFile("terrain.dat", file);
    CWdMember member;
    std::string error;
    EXPECT_TRUE(MemberFromFile(dir.Native("terrain.dat"), name, false, &member, &error)) << error;
    if (bytes) member.stored = *bytes;
    return member;
  }

  // The bytes of a version 5 terrain file after its header.
  static std::string TerrainBody(const CTerrainSource& terrain) {
    CTerrainSource old = terrain;
    old.version = 4;
    std::string bytes = BuildTerrainFile(old);
    return bytes.substr(8 + terrain.title.size());  // the older start: kind and title
  }

  // Packs the terrains as Terrains\<title>.dat into one mounted archive.
  void MountTerrains(const std::vector<CTerrainSource>& terrains, int spare = 2) {
    std::vector<CWdMember> members;
    for (const CTerrainSource& t : terrains)
      members.push_back(TerrainMember("Terrains\\" + t.title + ".dat", t));
    Mount("terrains" + std::to_string(spare) + ".wd", spare, members);
  }

  // The variants GetTileVariants gives for the corners.
  static std::vector<uint16_t> Variants(int c0, int c1, int c2, int c3, int alternative = 0, int forced = 0) {
    const int corners[4] = {c0, c1, c2, c3};
    std::vector<uint16_t> out(kMaxTerrainTiles);
    out.resize(GetTileVariants(corners, alternative, out.data(), forced));
    return out;
  }

  CRecordingScene scene;
  CRecordingGameFlow flow;
};

// The 12-bit key of four corner kinds, corner 0 in the top bits.
constexpr uint16_t Corners(int c0, int c1, int c2, int c3) {
  return static_cast<uint16_t>(c0 << 9 | c1 << 6 | c2 << 3 | c3);
}

}  // namespace vt_test
