// A parameter database of object types with recording fakes of every service objects call and
// probe classes for every class id they make; each test starts with the cache pass done.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/translation_hook.h"
#include "tests/support/world_fakes.h"
#include "tests/world/param_fixture.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/param_database.h"
#include "world/resource_cache.h"

namespace vt_test {

// Units (kind 1), weapons and parts (kind 3), a plain part (kind 2), explosions and remains
// (kind 4) and a sound data record (kind 8). A name cell is followed by its handle cell.
inline const char kObjectTypes[] = R"(
type 1
record TANK
  cell 0 0x1100101
  cell 1 "tank" "tank_lod"
  cell 4 7
  cell 8 "" -1 "" -1 "BLAST" -1 "WRECK" -1
  cell 34 0x08
record GUNSHIP
  cell 0 0x1100101
  cell 1 "gunship" ""
  cell 8 "SND_ROTOR" -1 "" -1 "" -1 "" -1
  cell 34 0x20
record HAWK
  cell 0 0x11100101
  cell 1 "gunship"
  cell 8 "" -1 "" -1 "" -1 "" -1
record DEPOT
  cell 0 0x10101
  cell 1 "depot"
  cell 8 "" -1 "" -1 "FIRE" -1 "" -1
record TRUCK
  cell 0 0x100101
  cell 1 "truck"
  cell 8 "" -1 "" -1 "" -1 "" -1
record GHOST
  cell 0 0x1100101
  cell 1 "no_such_model"
  cell 8 "" -1 "" -1 "" -1 "" -1
record ODD
  cell 0 0x3
  cell 1 "tank"
type 3
record CANNON
  cell 0 0x102
  cell 1 "cannon"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 29 1
record FLAK
  cell 0 0x102
  cell 1 "cannon"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 29 5
record SCOPE
  cell 0 0x2
  cell 1 "scope"
  cell 8 "" -1 "" -1 "" -1 "" -1
type 2
record PLATING
  cell 0 0x2
  cell 1 "scope"
  cell 8 "" -1 "" -1 "" -1 "" -1
type 4
record BLAST
  cell 0 0x20401
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
record FIRE
  cell 0 0x10004
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
record WRECK
  cell 0 0x201
  cell 1 "wreck"
  cell 8 "" -1 "" -1 "" -1 "" -1
record CRATE
  cell 0 0x1020201
  cell 1 "wreck"
  cell 8 "" -1 "" -1 "" -1 "" -1
record SHARDS
  cell 0 0x40401
  cell 1 "wreck"
  cell 8 "" -1 "" -1 "" -1 "" -1
record HULK
  cell 0 0x10101
  cell 1 "wreck"
  cell 8 "" -1 "" -1 "" -1 "" -1
type 8
record SND_ROTOR
)";

class ObjectTest : public ParamTest {
 protected:
  void SetUp() override {
    ParamTest::SetUp();
    fakes = std::make_unique<CWorldFakes>();
    CProbeObject::s_alive = 0;  // what an earlier failed test left does not count here
    RegisterProbeClasses();
    for (const char* name :
         {"tank", "tank_lod", "gunship", "depot", "truck", "cannon", "scope", "blast", "wreck"})
      fakes->models.Add(name);
    GameTick = 0;
    VariantGenerator.SetSeed(1);
    ClearResourceCacheFlag();
    RunResourceCacheOnce(nullptr);  // over an empty database: the tests start past it
    LoadTypes(kObjectTypes);
    fakes->log.clear();
  }
  void TearDown() override {
    ReleaseHeldSoundPacks();
    fakes->ReleasePlaced();
    EXPECT_EQ(CProbeObject::s_alive, 0);
    EXPECT_EQ(fakes->models.LiveRefs(), 0);
    EXPECT_EQ(fakes->sounds.LiveRefs(), 0);
    EXPECT_EQ(fakes->scripts.LiveRefs(), 0);
    fakes.reset();
    CProbeObject::s_refusePlayer = CProbeObject::s_refuseMount = 0xFFFFFFFF;
    ClearClassRegistry();
    ClearResourceCacheFlag();
    SetTranslationCallback(nullptr);
    ParamTest::TearDown();
  }

  // Loads the types in place of those loaded, from a file of their own (the identity `id`).
  void LoadTypes(const std::string& text, int id = 1) {
    std::string name = "objects" + std::to_string(id);
    Mount(name + ".wd", id, {Member("Parameters\\" + name + ".par", Par(static_cast<uint8_t>(id), text))});
    ASSERT_EQ(LoadNames({"Parameters\\" + name + ".par"}), 1);
  }

  // Mounts an archive whose directory carries a time, so its members have one.
  void MountTimed(const std::string& archive, int spare, const std::vector<CWdMember>& members) {
    CWdArchive wd;
    wd.identity = FindKnownArchive(("Spare" + std::to_string(spare) + ".wd").c_str())->identity;
    wd.time = FileTime(1000000000);
    wd.members = members;
    std::string bytes, error;
    ASSERT_TRUE(BuildArchive(wd, &bytes, &error)) << error;
    dir.WriteFile("d/" + archive, bytes);
    GetFileSystem()->MountFile(Path("d").c_str(), archive.c_str());
  }

  static int32_t Type(const char* name) {
    int32_t type = FindParamType(name);
    EXPECT_NE(type, -1) << name;
    return type;
  }

  // A probe of the type's class bound to it.
  CProbeObject* Make(const char* name) {
    auto* probe = dynamic_cast<CProbeObject*>(CreateObjectById(GetParamRecord(Type(name))->GetClassId()));
    EXPECT_NE(probe, nullptr) << name;
    if (probe) {
      EXPECT_EQ(probe->Init(Type(name)), 1) << name;
    }
    return probe;
  }

  // The log lines that start with one of the prefixes.
  std::vector<std::string> Logged(std::initializer_list<const char*> prefixes) const {
    std::vector<std::string> lines;
    for (const std::string& line : fakes->log) {
      for (const char* prefix : prefixes) {
        if (line.rfind(prefix, 0) == 0) {
          lines.push_back(line);
          break;
        }
      }
    }
    return lines;
  }

  std::unique_ptr<CWorldFakes> fakes;
};

}  // namespace vt_test
