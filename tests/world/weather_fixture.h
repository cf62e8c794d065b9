// A world with a weather of its own, the lightning and meteor categories linked from the special
// updates, and a launch hook that records each strike as a line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/world/world_fixture.h"
#include "world/game_object.h"
#include "world/weather.h"

namespace vt_test {

// Special-update records 3 and 4 name the first record of each category.
inline std::string SpecialUpdateTypes(const char* lightning, const char* meteor) {
  return std::string("type 9\nrecord __SPECIAL_UPDATES_FIRST__\n  cell 0 \"\" -1\n") +
         "record SU_1\n  cell 0 \"\" -1\nrecord SU_2\n  cell 0 \"\" -1\n" + "record SU_3\n  cell 0 \"" + lightning +
         "\" -1\nrecord SU_4\n  cell 0 \"" + meteor + "\" -1\n";
}

// Four lightning records and two meteor records.
inline const char kStrikeTypes[] = R"(
type 3
record BOLT_0
  cell 0 0x10401
record BOLT_1
  cell 0 0x10401
record BOLT_2
  cell 0 0x10401
record BOLT_3
  cell 0 0x10401
type 4
record METEOR_0
  cell 0 0x10401
record METEOR_1
  cell 0 0x10401
)";

class WeatherTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LoadWeatherTypes(std::string(kStrikeTypes) + SpecialUpdateTypes("BOLT_0", "METEOR_0"));
    strikes.clear();
    WorldHooks().launchWeatherProjectile = RecordStrike;
  }
  void TearDown() override {
    weather.reset();
    strikes.clear();
    DayClock = 0;
    WorldTest::TearDown();
  }

  // The types with the map types, from a file of the identity, and a new weather that reads its
  // categories from them.
  void LoadWeatherTypes(const std::string& types, int id = 5) {
    LoadTypes(std::string(kMapTypes) + types, id);
    Renew();
  }
  // A new weather in place of the one held.
  void Renew() {
    weather = std::make_unique<CWeather>();
    weather->SetWorld(world);
  }

  // One launch as the hook was asked for it.
  struct Strike {
    int32_t type;
    int32_t value;
    CPosition at;
    CAngles angles;
    CGameObject* target;
    CPosition point;
    CPlayer* owner;
  };
  static int RecordStrike(int32_t type, int32_t value, const CPosition& at, const CAngles& angles,
                          CGameObject* target, const CPosition& point, CPlayer* owner) {
    strikes.push_back({type, value, at, angles, target, point, owner});
    return 1;
  }

  void Tick(int steps) {
    for (int i = 0; i < steps; ++i) weather->Tick();
  }

  std::unique_ptr<CWeather> weather;
  static inline std::vector<Strike> strikes;
};

}  // namespace vt_test
