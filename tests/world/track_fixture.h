// Track networks on a cleared level grid: recording fakes of the arcade HUD, the race music and
// the mission host's track events, units that log their activation, and segment builders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/math_tables.h"
#include "world/level_grid.h"
#include "world/object_services.h"
#include "world/track_network.h"
#include "world/unit_base.h"
#include "world/world.h"
#include "world/world_services.h"

namespace vt_test {

using TrackLog = std::vector<std::string>;

class CTrackArcade : public CArcadeServices {
 public:
  explicit CTrackArcade(TrackLog* log) : m_log(log) {}
  void PreloadArcadeHudResources() override {}
  void ShowJunctionArrows(int show) override { m_log->push_back("arrows " + std::to_string(show)); }
  void SelectJunctionArrow(int32_t steer) override { m_log->push_back("select " + std::to_string(steer)); }
  void ArcadeTrackEndReached(int value) override { m_log->push_back("end near " + std::to_string(value)); }
  void ArcadeTrackFinished() override { m_log->push_back("finished"); }
  int32_t GetGameModePlayerRace() override { return 3; }

 private:
  TrackLog* m_log;
};

class CTrackSounds : public CSoundServices {
 public:
  explicit CTrackSounds(TrackLog* log) : m_log(log) {}
  CSoundBank* GetSoundBank(int32_t) override { return nullptr; }
  void ReleaseSoundBank(CSoundBank*) override {}
  CSoundPack* GetSoundPack(const char*) override { return nullptr; }
  void ReleaseSoundPack(CSoundPack*) override {}
  void PlayObjectBankSound(CGameObject*, CSoundBank*, int, int) override {}
  void PlayRaceSpecialTrack(int32_t race, int which) override {
    m_log->push_back("music " + std::to_string(race) + " " + std::to_string(which));
  }

 private:
  TrackLog* m_log;
};

class CTrackHost : public CMissionHostBase {
 public:
  explicit CTrackHost(TrackLog* log) : m_log(log) {}
  void OnTrackEvent(int segment) override { m_log->push_back("event " + std::to_string(segment)); }

 private:
  TrackLog* m_log;
};

// A unit that logs the activation calls it gets under its name.
class CTrackUnit : public CUnitBase {
 public:
  uint32_t GetClassId() const override { return classId; }
  void SetActivationBits(int bits) override { log->push_back(name + " " + std::to_string(bits)); }

  uint32_t classId = kClassIdUnitBase;
  std::string name;
  TrackLog* log = nullptr;
};

inline CArrayPoint Pt(int x, int y, int z = 0) {
  return {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(z)};
}

// A world whose mission host logs the track events, with the HUD and music fakes installed.
class TrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildMathTables();
    ClearLevelGrid();
    SetArcadeServices(&arcade);
    SetSoundServices(&sounds);
    world = new CWorld;
    ReleaseSharedRef(world->missionHost);
    world->missionHost = new CTrackHost(&log);
  }
  void TearDown() override {
    delete world;
    ClearLevelGrid();
    SetArcadeServices(nullptr);
    SetSoundServices(nullptr);
  }

  // A straight segment with its inner points at a third and two thirds.
  static int AddStraight(CTrackNetwork& net, int x0, int y0, int x1, int y1, int32_t flags = 0) {
    const CArrayPoint p[4] = {Pt(x0, y0), Pt(x0 + (x1 - x0) / 3, y0 + (y1 - y0) / 3),
                              Pt(x0 + 2 * (x1 - x0) / 3, y0 + 2 * (y1 - y0) / 3), Pt(x1, y1)};
    return net.AddSegment(0, p, 0, flags);
  }

  // A unit of the class at the position, listed in its square; the list holds it.
  CTrackUnit* PlaceUnit(const std::string& name, int x, int y, uint32_t classId = kClassIdUnitBase) {
    auto* unit = new CTrackUnit;
    unit->name = name;
    unit->log = &log;
    unit->classId = classId;
    unit->x = static_cast<uint16_t>(x);
    unit->y = static_cast<uint16_t>(y);
    unit->SetFlags(unit->GetFlags() | kObjectActive);
    AddToCellList(unit, x >> 10, y >> 10);
    ReleasePersistentRef(unit);
    return unit;
  }

  TrackLog log;
  CTrackArcade arcade{&log};
  CTrackSounds sounds{&log};
  CWorld* world = nullptr;
};

}  // namespace vt_test
