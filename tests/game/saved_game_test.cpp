// The game flow's mission loads, world removal and saved games: a compiled mission read into a
// slot with its host and players, a missing one refused, worlds removed with the free players,
// and a running game saved, loaded in place and saved again the same; damaged saves refused with
// the game kept; the state checksum across a load; the demo mission with the real unit classes.
#include "game/mission_loading.h"
#include "game/saved_game.h"
#include "game/state_checksum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "core/file_system.h"
#include "core/object_stream.h"
#include "core/vfs_file.h"
#include "game/game_flow.h"
#include "game/script_game_flow.h"
#include "objects/movement/route_search.h"
#include "platform/path.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/mission_host.h"
#include "scriptapi/mission_lists.h"
#include "scriptapi/script_neighbours.h"
#include "tests/core/stream_fixture.h"
#include "tests/support/idle_scripts.h"
#include "world/player_group.h"
#include "world/param_database.h"
#include "world/object_services.h"
#include "world/class_registry.h"
#include "tools/ecobuilder/eco_builder.h"
#include "tests/support/plain_models.h"
#include "tests/support/world_fakes.h"
#include "tests/support/le_bytes.h"
#include "script/script_instance.h"
#include "script/script_program.h"
#include "objects/objects_setup.h"
#include "tests/scriptapi/script_interface_fixture.h"
#include "tests/scriptapi/tracing_program.h"
#include "tools/missionc/mission_source.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/player.h"
#include "world/unit_base.h"
#include "world/world.h"
#include "world/world_hooks.h"
#include "world/world_services.h"
#include "world/world_setup.h"
#include "world/world_slots.h"

namespace {

std::vector<std::string> g_log;

// A host that says whether its world had a level when it was made.
class CLoggingHost : public CMissionHostBase {
 public:
  // An area of no width means that no level has been read yet. The constructor logs this itself
  // because the order of making the host and reading the level is what the test checks.
  explicit CLoggingHost(CWorld* world) {
    g_log.push_back(world->area.right == world->area.left ? "host before the level" : "host after the level");
  }
};

std::u16string g_printed;
void KeepOutput(const char16_t* text) { g_printed += text; }

// State 0 counts its steps, and function 1 stores the count.
std::string CampaignProgram() {
  vt_test::CTracingProgram p;
  p.CountingState();
  p.SerializingFunction1();
  return p.Bytes();
}

// The fixture builds what a mission load needs: the world classes and hooks, a campaign script,
// the demo level's archives and a console whose output is kept. TearDown undoes it in the global
// tables, since the next test uses the same ones.
class SavedGameTest : public vt_test::ScriptInterfaceTest {
 protected:
  void SetUp() override {
    ScriptInterfaceTest::SetUp();
    RegisterWorldClasses();
    InstallWorldHooks();
    ResetRouteSearchBudget();  // as the game data's start-up does
    SetMissionHostFactory([](CWorld* world, CScriptInstance*) -> CMissionHostBase* { return new CLoggingHost(world); });
    Mount({Member("Scripts\\Campaigns\\Demo.eco", 1, CampaignProgram())});
    for (const char* archive : {"LevelsDemo.wd", "Terrains.wd"})
      GetFileSystem()->MountFile(pal::ToEnginePath(DEMO_DATA "/WDFiles").c_str(), archive);
    CreateConsole();
    GetConsole()->SetOutput(KeepOutput, nullptr);
    g_printed.clear();
    g_log.clear();
  }
  void TearDown() override {
    // Worlds go first, while the slots still name them and the hooks are still installed;
    // resetting WorldSlots earlier would lose the only pointers to them.
    RemoveAllWorlds();
    RemovePlayers();
    ClearLevelGrid();
    WorldSlots = CWorldSlots();
    SetMissionHostFactory(nullptr);
    WorldHooks() = CWorldHooks();
    MapHooks() = CMapHooks();
    GameState = kGameStateNothingLoaded;
    GameTick = DayClock = 0;
    DestroyConsole();
    ScriptInterfaceTest::TearDown();
  }

  // "Levels\Skirmish.mis" on the demo level: players 1 and 2 with their start points, a map point.
  CFileLocation CompiledMission() {
    CMissionSource source;
    std::string error;
    EXPECT_TRUE(ParseMissionText("level \"Demo\"\nplayer 1 1\nplayer 2 1\nstart 1 10 10\nstart 2 50 50\npoint 7 9\n",
                                 &source, &error))
        << error;
    {
      // The world used for making the mission lives only in this block, so it is gone before the
      // level grid is cleared and before a test loads the mission.
      CWorld maker;
      EXPECT_TRUE(MakeMissionFile(source, &maker, "Skirmish", &error)) << error;
    }
    // The grid is global and not part of the maker's world, so it has to be emptied separately.
    ClearLevelGrid();
    g_log.clear();  // the maker's host
    // The compiled file is read from its place under "out" and mounted under the engine's name
    // with backslashes, the name that Lookup is given below.
    CWdMember member;
    EXPECT_TRUE(MemberFromFile(dir.Native("out/Levels/Skirmish.mis"), "Levels\\Skirmish.mis", false, &member, &error))
        << error;
    // The campaign script is listed again beside the mission, so this mount holds both.
    Mount({Member("Scripts\\Campaigns\\Demo.eco", 1, CampaignProgram()), member});
    CFileLocation location;
    EXPECT_EQ(GetFileSystem()->Lookup("Levels\\Skirmish.mis", &location, nullptr), 1);
    return location;
  }
  // The game's state without a file header. Two results can be compared byte for byte, and the
  // damaged save test uses one as the body of the files it writes.
  static std::string StoredGame() {
    return vt_test::WrittenObjectBytes([](CObjectStream& out) { EXPECT_EQ(WriteGameState(out), 1); });
  }
};

TEST_F(SavedGameTest, AMissionLoadsIntoItsSlotWithItsHostAndPlayersOrIsRefused) {
  const CFileLocation mission = CompiledMission();
  EXPECT_EQ(GetTablePlayer(1), nullptr);
  ASSERT_EQ(LoadMissionIntoWorld(mission, nullptr, 15, 1, 0), 1);
  EXPECT_EQ(g_printed, u"Mission Skirmish loaded into slot 1");
  CWorld* world = WorldSlots.slots[1];
  ASSERT_NE(world, nullptr);
  // One entry means one host, and it was made while the world's area was still empty. A mission
  // host therefore cannot count on the level when it is constructed.
  EXPECT_EQ(g_log, std::vector<std::string>{"host before the level"});
  EXPECT_EQ(world->area, (CGridRect{0, 0, 64, 64}));
  ASSERT_NE(GetTablePlayer(1), nullptr);
  ASSERT_NE(GetTablePlayer(2), nullptr);
  EXPECT_EQ(GetTablePlayer(3), nullptr);
  EXPECT_NE(GetTablePlayer(1)->GetPart(1), nullptr) << "a part in the mission's world";
  // The answer for the mission's point at 7, 9 is -1 and not 1, so a comparison with 1 would fail.
  EXPECT_EQ(world->HasMapPoints(), -1);

  // Set to a mission in play, so the check below can see that the refused load moves the game to
  // the front end.
  GameState = kGameStateMission;
  EXPECT_EQ(LoadMissionIntoWorld(mission, nullptr, 15, 1, 0), 0) << "the slot is taken";
  EXPECT_NE(g_printed.find(u"Mission Levels\\Skirmish.mis could not be loaded"), std::u16string::npos);
  EXPECT_EQ(GameState, kGameStateFrontEnd);
  EXPECT_EQ(WorldSlots.slots[1], world) << "the world in the slot stays";
  g_printed.clear();
  // A default location names no mission, and slot 2 is free, so this refusal has another cause
  // than the one above.
  EXPECT_EQ(LoadMissionIntoWorld(CFileLocation(), nullptr, 15, 2, 0), 0);
  EXPECT_NE(g_printed.find(u"could not be loaded"), std::u16string::npos);
  EXPECT_EQ(WorldSlots.slots[2], nullptr);
}

TEST_F(SavedGameTest, RemovingWorldsKeepsTheAttachedPlayersOnly) {
  ASSERT_EQ(LoadMissionIntoWorld(CompiledMission(), nullptr, 15, 0, 0), 1);
  // This value is what attaches player 2. Player 1 keeps the default and goes away with the world.
  GetTablePlayer(2)->SetCreatorValue(1);
  RemoveWorlds(WorldSlots.slots[0], 0);
  EXPECT_EQ(WorldSlots.slots[0], nullptr);
  EXPECT_EQ(GetTablePlayer(1), nullptr);
  EXPECT_NE(GetTablePlayer(2), nullptr);
  // With a null world and the slots already empty, the attached player must still be kept.
  RemoveWorlds(nullptr, 0);
  EXPECT_NE(GetTablePlayer(2), nullptr);
}

TEST_F(SavedGameTest, ARunningGameSavesLoadsInPlaceAndSavesAgainTheSame) {
  ASSERT_EQ(StartCampaign("Demo", 0), 1);
  GameState = kGameStateMission;
  ASSERT_EQ(LoadMissionIntoWorld(CompiledMission(), nullptr, 15, 0, 0), 1);
  // The tick, the seed and the world's tick count get values that a fresh game would not have by
  // chance, so finding them after the load shows that they came from the save.
  GameTick = 0x1234;
  EffectsGenerator.SetSeed(77);
  WorldSlots.slots[0]->tickCount = 40;
  const std::string before = StoredGame();
  const uint64_t checksum = ComputeStateChecksum();
  ASSERT_EQ(SaveGame(1), 1);
  EXPECT_TRUE(dir.Exists("out/Players/default/Saves/Save001.sav"));
  // Moved away from the saved values; without this, a load that restored nothing would pass the
  // checks of the tick and the seed.
  GameTick = 1;
  EffectsGenerator.SetSeed(1);
  ASSERT_EQ(LoadGame(1), 1);
  EXPECT_EQ(GameTick, 0x1234u);
  EXPECT_EQ(EffectsGenerator.GetSeed(), 77u);
  ASSERT_NE(WorldSlots.slots[0], nullptr);
  EXPECT_EQ(WorldSlots.slots[0]->tickCount, 40);
  const std::string after = StoredGame();
  // Counts the bytes that agree, so a failure below can name the offset of the first difference.
  size_t at = 0;
  while (at < after.size() && at < before.size() && after[at] == before[at]) ++at;
  EXPECT_EQ(ComputeStateChecksum(), checksum) << "the state checksum of the loaded game";
  EXPECT_TRUE(after == before) << "saved again byte for byte; sizes " << before.size() << " " << after.size() << " first difference at " << at;
  // The next 300 steps from the loaded game and from the same game loaded again come out the same.
  auto stepped = [] {
    for (int step = 0; step < 300; ++step) GameStep(0);
    return StoredGame();
  };
  // The first run leaves the game 300 steps on. The second starts from another load of the same
  // save, so state that the save misses and the steps depend on would show as a difference.
  const std::string once = stepped();
  const uint64_t onceChecksum = ComputeStateChecksum();
  ASSERT_EQ(LoadGame(1), 1);
  EXPECT_TRUE(stepped() == once) << "300 steps after the load";
  EXPECT_EQ(ComputeStateChecksum(), onceChecksum);
  // Cell 5, 5 lies inside the 64 by 64 area. Each change from here on is undone after its check,
  // so onceChecksum stays the value to compare with.
  TerrainHeights[5][5] += 1;
  EXPECT_NE(ComputeStateChecksum(), onceChecksum) << "a height in the world's area counts";
  TerrainHeights[5][5] -= 1;
  ++DayClock;
  EXPECT_NE(ComputeStateChecksum(), onceChecksum) << "the day clock counts";
  --DayClock;
  // The campaign's and the host's script state count; a frame word counts an object by its place.
  uint32_t* frame = Campaign().instance->Frame();
  ++frame[2];
  EXPECT_NE(ComputeStateChecksum(), onceChecksum) << "the campaign's frame counts";
  --frame[2];
  // A frame word has 32 bits, so an address is cut to its low half on a 64-bit build.
  auto addressOf = [](const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); };
  frame[3] = addressOf(GetTablePlayer(1));
  const uint64_t naming1 = ComputeStateChecksum();
  frame[3] = addressOf(GetTablePlayer(2));
  EXPECT_NE(ComputeStateChecksum(), naming1) << "another player is another place";
  // Two neighbouring elements give two different addresses that belong to no game object. Equal
  // checksums show that the raw value of such an address is left out, as it would differ from run
  // to run.
  std::vector<int32_t> elsewhere(2);
  frame[3] = addressOf(&elsewhere[0]);
  const uint64_t anAddress = ComputeStateChecksum();
  frame[3] = addressOf(&elsewhere[1]);
  EXPECT_EQ(ComputeStateChecksum(), anAddress) << "an address of nothing known is just an address";
  // The checksum returns to onceChecksum, so the word was 0 before and no trace of the test's
  // changes is left.
  frame[3] = 0;
  EXPECT_EQ(ComputeStateChecksum(), onceChecksum);
  // 0x1234 is 4660, and the 300 steps bring it to 4960, one tick for each.
  EXPECT_EQ(GameTick, 0x1234u + 300);
  // The campaign's pending autosave goes through the installed game flow.
  InstallScriptGameFlow();
  // The order matters: the event has to be pending before CampaignTick hands it to the script, and
  // only then is there a mission action to run.
  SetPendingCampaignEvent(3);
  CampaignTick();
  RunPendingMissionAction();
  SetScriptGameFlow(nullptr);
  // The autosave uses number 999999. Numbers are filled up to three digits, so 1 gives Save001,
  // while longer ones are written in full.
  EXPECT_EQ(SavedGamePath(999999), "Players\\default\\Saves\\Save999999.sav");
  EXPECT_TRUE(dir.Exists("out/Players/default/Saves/Save999999.sav"));
}

// Each part of a mission host's state changes the checksum.
TEST_F(SavedGameTest, TheChecksumCountsTheMissionHostsGoalsBriefingResultAndTimers) {
  // Replaces the logging host of SetUp, as the cast below needs a real CMissionHost with goals,
  // timers and a briefing.
  SetMissionHostFactory(NewScriptMissionHost);
  ASSERT_EQ(AddWorldToSlot(new CWorld, 0), 0);
  auto* host = dynamic_cast<CMissionHost*>(WorldSlots.slots[0]->GetMissionHost());
  ASSERT_NE(host, nullptr);
  const uint64_t before = ComputeStateChecksum();
  struct Case {
    const char* part;
    void (*change)(CMissionHost& host);
  } cases[] = {
      {"result", [](CMissionHost& h) { h.result = 0; }},
      {"timer", [](CMissionHost& h) { h.timerPeriods[1] = 30; }},
      {"goal", [](CMissionHost& h) { GrowGoalsTo(h, 0); }},
      {"goal state", [](CMissionHost& h) { h.goals[0].state = 1; }},
      {"briefing", [](CMissionHost& h) { h.briefing.Add(CWideStr(u"line")); }},
  };
  uint64_t last = before;
  // The changes add up, and each checksum is compared with the one before it, so a case answers
  // only for its own part. The order counts: "goal state" writes to goals[0], which exists only
  // once the "goal" case has grown the list.
  for (const Case& c : cases) {
    c.change(*host);
    const uint64_t now = ComputeStateChecksum();
    EXPECT_NE(now, last) << c.part;
    last = now;
  }
}

TEST_F(SavedGameTest, ADamagedOrMissingSaveIsRefusedAndTheGameKept) {
  ASSERT_EQ(StartCampaign("Demo", 0), 1);
  GameState = kGameStateMission;
  ASSERT_EQ(LoadMissionIntoWorld(CompiledMission(), nullptr, 15, 0, 0), 1);
  ASSERT_EQ(SaveGame(1), 1);
  const std::string body = StoredGame();
  // Number 5 was never written, so the file is missing and the message says that it cannot be
  // read, unlike the message for a damaged one.
  EXPECT_EQ(LoadGame(5), 0);
  EXPECT_NE(g_printed.find(u"Saved game Players\\default\\Saves\\Save005.sav cannot be read"), std::u16string::npos);
  // With the tick still equal to the saved one, a load that had replaced part of the game might go
  // unnoticed.
  GameTick = 99;  // the running game moved on from the save
  const std::string running = StoredGame();
  // The body is cut after 3 bytes, at a third, at a half and one byte short of the end. The last
  // is the hardest case: nearly everything reads well before the damage shows.
  for (size_t cut : {size_t{3}, body.size() / 3, body.size() / 2, body.size() - 1}) {
    CVfsFile file;
    ASSERT_EQ(file.Open(SavedGamePath(7).c_str(), eStreamWrite), 1);
    // The header is complete and of the right kind, so the refusal has to come from reading the
    // body.
    file.WriteFileHeader(nullptr, "Save007.sav", kSavedGameKind, 1);
    file.Write(body.data(), static_cast<int32_t>(cut));
    ASSERT_EQ(file.Close(), 1);
    g_printed.clear();
    EXPECT_EQ(LoadGame(7), 0) << cut;
    EXPECT_NE(g_printed.find(u"is damaged and was not loaded"), std::u16string::npos) << cut;
    // The whole state is compared and not just the tick, so a refused load may not leave any
    // stored part changed, even when it fails on the last byte.
    EXPECT_TRUE(StoredGame() == running) << "the running game kept, cut at " << cut;
  }
}

// "Game.LoadGame N" on the console waits for the next interface step (a start-up script runs
// before the program is set up); a missing save is named there.
TEST_F(SavedGameTest, TheConsoleLoadWaitsForTheInterfaceStep) {
  ASSERT_EQ(StartCampaign("Demo", 0), 1);
  GameState = kGameStateMission;
  ASSERT_EQ(LoadMissionIntoWorld(CompiledMission(), nullptr, 15, 0, 0), 1);
  GameTick = 0x1234;
  ASSERT_EQ(SaveGame(1), 1);
  // The command exists only after this call; SetUp creates the console without it.
  RegisterSavedGameConsoleEntries();
  GameTick = 99;
  EXPECT_EQ(GetConsole()->Execute("Game.LoadGame 1"), 1);
  EXPECT_EQ(GameTick, 99u) << "nothing before the step";
  InterfaceStep(0);
  EXPECT_EQ(GameTick, 0x1234u);
  // A request that was still stored would bring back 0x1234 in the next step.
  GameTick = 99;
  InterfaceStep(0);
  EXPECT_EQ(GameTick, 99u) << "the load ran once";
  EXPECT_EQ(GetConsole()->Execute("Game.LoadGame 5"), 1);
  // The command does not look for the file, so the missing save is not named before the step.
  EXPECT_EQ(g_printed.find(u"Save005.sav"), std::u16string::npos);
  InterfaceStep(0);
  EXPECT_NE(g_printed.find(u"Saved game Players\\default\\Saves\\Save005.sav cannot be read"),
            std::u16string::npos);
  EXPECT_EQ(GameTick, 99u);
}

using vt_test::CIdleScripts;

// The demo data's mission with the real unit classes: both sides' units and depots and the crates.
TEST_F(SavedGameTest, TheDemoMissionGivesBothSidesAndTheCrates) {
  // The unit types come from this archive, which SetUp does not mount, so it has to be there
  // before the database is loaded.
  GetFileSystem()->MountFile(pal::ToEnginePath(DEMO_DATA "/WDFiles").c_str(), "Parameters.wd");
  ASSERT_EQ(LoadParameterDatabase(), 1);
  ASSERT_EQ(RegisterObjectClasses(), 1);
  // The models, scripts and sounds are locals whose addresses go into global services. They have
  // to stay installed for as long as the mission's objects exist.
  vt_test::CPlainModels models;
  CIdleScripts scripts;
  vt_test::CallLog played;
  vt_test::CFakeSounds sounds(&played);
  sounds.AddBank(FindParamType("HARROW_TANK_SOUNDS"));
  SetModelServices(&models);
  SetScriptServices(&scripts);
  SetSoundServices(&sounds);
  CFileLocation mission;
  ASSERT_EQ(GetFileSystem()->Lookup("Levels\\Demo.mis", &mission, nullptr), 1);
  ASSERT_EQ(LoadMissionIntoWorld(mission, nullptr, 15, 0, 0), 1);
  // The arrays are indexed by side: 0 for objects without a player, 1 and 2 for the two players.
  // Crates, cars and rails are counted whoever owns them.
  int units[3] = {}, armed[3] = {}, hovering[3] = {}, depots[3] = {}, crates = 0, cars = 0, rails = 0;
  const int32_t rail = FindParamType("RAIL_TRACK");
  const int32_t hoverer = FindParamType("HERON_HOVERCOPTER");
  ForEachWorldObject(WorldSlots.slots[0]->area, [&](CGameObject* object) {
    const CPlayerGroup* group = object->GetPlayer();
    const int side = group ? group->GetPlayerNumber() : 0;
    // Other player numbers would index past the three entries.
    if (side < 0 || side > 2) return;
    const uint32_t id = object->GetClassId();
    units[side] += IsKindOf(id, kClassIdUnit) ? 1 : 0;
    // The class is tested first, and && stops there for anything else, so the cast to CUnitBase is
    // made only for units.
    armed[side] += IsKindOf(id, kClassIdUnit) && static_cast<CUnitBase*>(object)->CountWeapons() ? 1 : 0;
    hovering[side] += IsKindOf(id, kClassIdUnit) && object->typeId == hoverer ? 1 : 0;
    depots[side] += IsKindOf(id, kClassIdBuilding) ? 1 : 0;
    crates += IsKindOf(id, kClassIdArtefact) ? 1 : 0;
    cars += IsKindOf(id, kClassIdTrain) ? 1 : 0;
    rails += object->typeId == rail ? 1 : 0;
  });
  // Both sides must come out alike: 22 units each, of which 2 are hovercopters and 10 carry
  // weapons.
  EXPECT_EQ(units[1], 22);
  EXPECT_EQ(units[2], 22);
  EXPECT_EQ(hovering[1], 2);
  EXPECT_EQ(hovering[2], 2);
  EXPECT_EQ(armed[1], 10) << "the tanks carry their cannon";
  EXPECT_EQ(armed[2], 10);
  EXPECT_EQ(depots[1], 5) << "four at the base and an outpost";
  EXPECT_EQ(depots[2], 5);
  EXPECT_EQ(crates, 2);
  EXPECT_EQ(cars, 3) << "the shuttle: locomotive, wagon, locomotive";
  EXPECT_EQ(rails, 25);
  // The worlds and players go here and not just in TearDown, because by then the local services
  // would already be destroyed. The database is freed last, after the objects made from its types.
  RemoveAllWorlds();
  RemovePlayers();
  SetSoundServices(nullptr);
  SetScriptServices(nullptr);
  SetModelServices(nullptr);
  FreeParameterDatabase();
}

}  // namespace
