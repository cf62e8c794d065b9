// Worlds on a cleared level grid with recording services: a mission host, the scene, the game
// flow and the world's hooks log their calls; recording map objects log what the world does to
// them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/format.h"
#include "tests/world/map_fixture.h"
#include "world/map_hooks.h"
#include "world/object_services.h"
#include "world/terrain_state.h"
#include "world/world.h"
#include "world/world_hooks.h"
#include "world/world_services.h"
#include "world/world_slots.h"

namespace vt_test {

inline std::string RectText(const CGridRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A map object that logs the world's calls under its name.
class CRecordingObject : public CTestMapObject {
 public:
  int Tick(int step) override {
    Log("tick " + name + " " + std::to_string(step));
    if (onTick) onTick(this);
    return 1;
  }
  void ReleaseLinks(int mode) override { Log("release " + name + " " + std::to_string(mode)); }
  void DropWorldReferences(CWorld* world) override { Log("drop " + name); }
  void RestoreAfterLoad() override { Log("restore " + name); }
  void AfterMissionLoad() override { Log("placed " + name); }
  void OnKilled() override { Log("killed " + name); }
  int IsHittable() const override { return hittable; }

  static void Log(const std::string& line) { CWorldFakes::Current()->log.push_back(line); }

  std::string name;
  int hittable = 1;
  void (*onTick)(CRecordingObject* self) = nullptr;
};

// A mission host that logs its calls, and whether its world was current then.
class CRecordingHost : public CMissionHostBase {
 public:
  explicit CRecordingHost(CWorld* world) : m_world(world) {}
  ~CRecordingHost() override { Log("host deleted"); }
  void Tick(int step) override { Log("host tick " + std::to_string(step)); }
  void OnWorldEnd() override { Log(WorldSlots.current == m_world ? "host end (current)" : "host end"); }
  void RefreshPlayerSlots() override { Log("host refresh"); }
  void OnObjectEvent11(CGameObject* unit) override { Log("host unit left"); }
  void OnObjectEvent12(CGameObject* building) override { Log("host building left"); }

 private:
  static void Log(const std::string& line) { CRecordingObject::Log(line); }
  CWorld* m_world;
};

// The recording host as the mission host factory makes it.
inline CMissionHostBase* NewRecordingHost(CWorld* world, CScriptInstance* instance) {
  return new CRecordingHost(world);
}

// The world's services of the scene and game flow in one recorder.
class CRecordingWorldServices : public CWorldServices, public CSceneServices, public CGameFlowServices {
 public:
  void RenderTerrainPreview(CWorld* world, CTexture** slot) override {
    Log(WorldSlots.current == world ? "preview (current)" : "preview");
    if (!*slot) *slot = previewTexture;
  }
  void ReleaseTexture(CTexture* texture) override { Log("release texture"); }
  int GetGameModeDisplayFlags(uint32_t* flags) override {
    *flags = gameModeFlags;
    return hasGameMode;
  }
  CTexture* GetMapPanelTexture() override { return panelTexture; }
  void RefreshMapPanelMasks() override { Log("panel masks"); }

  int RecomputeSlopeFactors(const CGridRect& rect, int skip) override {
    Log("slopes " + RectText(rect) + " " + std::to_string(skip));
    return lightResult;
  }
  void RedrawTerrainTexture(CWorld* world, CTexture* texture, const CGridRect& rect) override {
    Log("texture " + RectText(rect));
  }
  int ReadEnvironmentFile(const char*) override { return 1; }

  CWorld* GetMapPanelWorld() override { return panelWorld; }
  void DrawMapSymbol(int mode, int cellX, int cellY, int level, uint16_t sideBits, int colour,
                     int show) override {}
  void RedrawMapCells(int layers, int cellX, int cellY, int level) override {
    Log("panel cell " + std::to_string(cellX) + "," + std::to_string(cellY));
  }
  void RedrawMapRect(const CGridRect& rect, int level, int flag) override {
    Log("panel rect " + RectText(rect) + " " + std::to_string(level));
  }
  uint16_t GetMapShownSides() override { return 0xFFFF; }
  void AdvanceLoadingPhase(int phase) override {
    if (phase >= 0 && phase < 12) ++phases[phase];
    if (logPhases) Log("phase " + std::to_string(phase));
  }

  static void Log(const std::string& line) { CRecordingObject::Log(line); }

  uint32_t gameModeFlags = 0;
  int hasGameMode = 0;
  CWorld* panelWorld = nullptr;
  CTexture* panelTexture = nullptr;
  CTexture* previewTexture = reinterpret_cast<CTexture*>(0x100);
  int lightResult = 1;
  bool logPhases = false;
  int phases[12] = {};
};

// A world with the area (16, 16)-(80, 80) and a margin of 4, current, not in a slot.
class WorldTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    SetWorldServices(&services);
    SetSceneServices(&services);
    SetGameFlowServices(&services);
    SetMissionHostFactory(NewRecordingHost);
    MapHooks().worldArea = GetWorldArea;
    world = NewWorld({16, 16, 80, 80});
    WorldSlots.current = world;
    fakes->log.clear();
  }
  void TearDown() override {
    RemoveAllWorlds();
    delete world;
    ClearLevelGrid();
    WorldHooks() = CWorldHooks();
    LoadedTerrainIdentity = pal::Guid();
    SetWorldServices(nullptr);
    SetSceneServices(nullptr);
    SetGameFlowServices(nullptr);
    SetMissionHostFactory(nullptr);
    MapTest::TearDown();
  }

  static CWorld* NewWorld(const CGridRect& area) {
    auto* made = new CWorld;
    made->area = area;
    made->margin = 4;
    return made;
  }

  // A recording object on the cell, held by the test until it ends; what making it logs is left
  // out of the log.
  CRecordingObject* Place(const std::string& name, int cellX, int cellY, uint32_t classId = kClassIdMapObject,
                          int level = 0, int playerSlot = -1) {
    size_t logged = fakes->log.size();
    auto* object = new CRecordingObject;
    object->classId = classId;
    if (playerSlot >= 0) object->player = &groups[playerSlot];
    EXPECT_EQ(object->Init(Type("BLOCK")), 1);
    object->name = name;
    object->PlaceAtCell(cellX, cellY, level, 0, 1);
    made.push_back(object);
    fakes->log.resize(logged);
    return object;
  }

  CRecordingWorldServices services;
  CWorld* world = nullptr;  // owned by the test unless put into a slot
};

}  // namespace vt_test
