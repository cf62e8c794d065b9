// The demo data's flying unit and buildings made by placement lines with the real classes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "objects/buildings/building.h"
#include "objects/objects_setup.h"
#include "objects/units/flying_unit.h"
#include "script/script_program.h"
#include "tests/core/stream_fixture.h"
#include "tests/support/idle_scripts.h"
#include "tests/support/le_bytes.h"
#include "tools/ecobuilder/eco_builder.h"
#include "tests/world/placement_fixture.h"
#include "tools/parc/par_source.h"
#include "world/map_object.h"
#include "world/param_database.h"
#include "world/placement_hooks.h"
#include "world/object_services.h"
#include "world/player.h"

namespace {

using vt_test::CIdleScripts;

// Runs placement lines against the real classes and the demo's own parameters, while models,
// scripts and the rest stay with the base fixture. The parameters take the whole route: source
// text is parsed, written as a binary file, packed as an archive member, mounted and loaded. Each
// step needs the one before, and a fatal failure in SetUp skips the test body.
class DemoArcadeLine : public vt_test::PlacementLinesTest {
 protected:
  void SetUp() override {
    PlacementLinesTest::SetUp();
    // Emptied first, so the registry holds just what the next two calls put there.
    ClearClassRegistry();
    RegisterWorldClasses();
    ASSERT_EQ(RegisterObjectClasses(), 1);
    std::ifstream in(DEMO_PARAMETERS);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CParFile source;
    std::string error;
    ASSERT_TRUE(ParseParText(text, &source, &error)) << error;
    ASSERT_TRUE(WriteParFile(source, false, dir.Native("brannock.par")));
    CWdMember member;
    ASSERT_TRUE(MemberFromFile(dir.Native("brannock.par"), "Parameters\\brannock.par", true, &member, &error));
    Mount("Parameters.wd", 1, {member});
    ASSERT_EQ(LoadParameterDatabase(), 1);
    fakes->models.Add("kestrel");
    SetScriptServices(&scripts);  // the fixture's stand-in programs have no code to run
    three = CreateSessionPlayer(3, 3, 1, 16, 0, 0, 0);
    ASSERT_NE(three, nullptr);
  }
  void TearDown() override {
    // The hooks are global, so they go back to their defaults rather than carry over into the next
    // test.
    ObjectHooks() = CObjectHooks();
    PlacementLinesTest::TearDown();
    // The services point at a member of this fixture and must let go of it before the fixture is
    // destroyed.
    SetScriptServices(nullptr);
  }
  CIdleScripts scripts;
  CPlayer* three = nullptr;
};

TEST_F(DemoArcadeLine, MakesAFlyingUnitWithItsModeAndFlags) {
  // The line's cells are relative to an origin of 32, 32, so 8, 18 lands on cell 40, 50. The 4 and
  // 6 before the name become the behaviour mode and the flight flags.
  CGameObject* made = ParseWorldObjectLine("arcade 8, 18, 0, 64, 3, 100, 0, 0, -1, 4, 6 KESTREL_GUNSHIP", 0);
  auto* kestrel = dynamic_cast<CFlyingUnit*>(made);
  ASSERT_NE(kestrel, nullptr);
  EXPECT_EQ(kestrel->behaviourMode, eFlyAttackRun);
  EXPECT_EQ(kestrel->flightFlags, 0x6u);
  EXPECT_EQ(kestrel->x >> 8, 40);
  EXPECT_EQ(kestrel->y >> 8, 50);
  EXPECT_EQ(kestrel->GetPlayer(), three->GetPart(1));
  EXPECT_EQ(kestrel->GetFlags() & kUnitRegistered, kUnitRegistered);
  EXPECT_EQ(kestrel->m_awake, 0) << "asleep until the track wakes it";
  CNarrowStr line;
  // Exporting with the same origin takes the 32 off again, so the line has to begin with the 8, 18
  // it was read from.
  ASSERT_EQ(ExportObjectLine(kestrel, 32, 32, &line), 1);
  EXPECT_EQ(std::string(line.c_str()).rfind("arcade 8, 18, 0, 64, 3, 100", 0), 0u) << line.c_str();
  // Head and tail are compared separately, which leaves the fields between them unchecked.
  EXPECT_NE(std::string(line.c_str()).find(", 4, 6 KESTREL_GUNSHIP"), std::string::npos) << line.c_str();
}

TEST_F(DemoArcadeLine, TwoDemoBuildingLinesSideBySideOpenTheirConnectorsAtOnce) {
  vt_test::CFakeModels::Model& depot = fakes->models.Add("signal_depot");
  // Two cells by two in all the footprints, so depots at 40 and 42 cover columns 40 to 41 and 42
  // to 43 and touch without overlapping.
  for (uint32_t& footprint : depot.footprints) footprint = vt_test::FootprintWord({"##..", "##..", "....", "...."}, 0, 0);
  // Five frames make 4 the last one, the value a fully open connector shows below.
  depot.channelFrames[0] = depot.channelFrames[1] = 5;
  PlacementHooks().cameraTunnelFlag = [] { return 0; };  // the editor shows the surface
  ASSERT_EQ(ParsePlacementLine("40, 50 SIGNAL_DEPOT"), 1);
  ASSERT_EQ(ParsePlacementLine("42, 50 SIGNAL_DEPOT"), 1);
  CRefPtr<CMapObject> found;
  ASSERT_EQ(FindObjectExcept(40, 50, 0, nullptr, &found), 1);
  auto* west = dynamic_cast<CBuilding*>(found.GetHeldObject());
  ASSERT_EQ(FindObjectExcept(42, 50, 0, nullptr, &found), 1);
  auto* east = dynamic_cast<CBuilding*>(found.GetHeldObject());
  ASSERT_NE(west, nullptr);
  ASSERT_NE(east, nullptr);
  // Channel 1 is the east side and channel 0 the west, so the facing pair is the west depot's 1
  // and the east depot's 0. No tick has run, so they opened during placement.
  EXPECT_EQ(west->animFrames[1], 4) << "the side toward its neighbour open, last frame";
  EXPECT_EQ(east->animFrames[0], 4);
  EXPECT_EQ(west->animFrames[0] + east->animFrames[1], 0) << "the outer sides stay closed";
  EXPECT_EQ(west->connectorFlags | east->connectorFlags, 0);
}

TEST_F(DemoArcadeLine, TheDemoHoveringTypeHoversWithARotorAndAnAirTime) {
  int32_t type = FindParamType("HERON_HOVERCOPTER");
  // -1 means the name is not in the loaded database, and the unit could not be initialised from
  // it.
  ASSERT_NE(type, -1);
  CRefPtr<CUnit> heron(new CUnit);
  ASSERT_EQ(heron->Init(type), 1);
  EXPECT_EQ(heron->MovementClass(), 3);
  EXPECT_EQ(heron->MovementSubKind(), 2);
  EXPECT_NE(heron->GetTerrainTimeFactor(6, 40, 50, 0), 0u) << "word 33, the time in the air";
}

}  // namespace
