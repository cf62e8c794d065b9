// Worlds: their slots, the tick of their objects and queues in order, activation flags, the
// calls on other worlds' objects and deactivation.
#include "world/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/world_fixture.h"
#include "world/marker_object.h"

namespace {

using vt_test::CallLog;
using vt_test::CRecordingObject;
using vt_test::WorldTest;

class World : public WorldTest {
 protected:
  // The log lines that start with the prefix.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : fakes->log) {
      // Searching backwards from position 0 can only match at the start of the line, so a prefix
      // further inside a line does not count.
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(World, ANewWorldHasTheInitialValuesAndItsOwnHost) {
  CLevelInfo level;
  level.name = "Isle";
  level.width = 64;
  level.startPoints[3] = {5, 6, 1};
  // A made-up address that is only compared, never followed. Both pointers are static so that the
  // factory lambda can work without captures.
  static CScriptInstance* const kInstance = reinterpret_cast<CScriptInstance*>(0x70);
  static CScriptInstance* handed = nullptr;
  SetMissionHostFactory([](CWorld*, CScriptInstance* instance) -> CMissionHostBase* {
    handed = instance;
    return new CMissionHostBase;
  });
  CWorld made(&level, kInstance);
  // The factory is global, so it is taken out before the checks; worlds made later must not write
  // to handed.
  SetMissionHostFactory(nullptr);
  EXPECT_EQ(handed, kInstance) << "the factory gets the mission instance";
  EXPECT_EQ(made.worldFlags, 0x804F1F3Au);
  // The level's width of 64 is copied into levelInfo but gives the world no area; the area stays
  // empty after construction.
  EXPECT_EQ(made.area, CGridRect());
  EXPECT_EQ(made.margin, 16);
  EXPECT_EQ(made.baseLevel, 2048);
  EXPECT_EQ(made.settings[1], -1);
  EXPECT_EQ(made.moreSettings[0], 20);
  EXPECT_EQ(made.levelInfo.name, "Isle");
  EXPECT_EQ(made.levelInfo.width, 64);
  EXPECT_EQ(made.levelInfo.startPoints[3].y, 6);
  ASSERT_NE(made.GetMissionHost(), nullptr);
  // The world holds the one reference to its host.
  EXPECT_EQ(made.GetMissionHost()->GetRefCount(), 1);
  EXPECT_EQ(made.GetClassId(), kClassIdWorld);
}

TEST_F(World, SlotsTakeWorldsInOrderAndRefuseAFifthOrTheSameTwice) {
  // Starting from 0 makes the flags checked below the work of the slot alone: 0x200000 from the
  // game mode, and bit 1 because a display bit is set.
  world->worldFlags = 0;
  services.hasGameMode = 1;
  services.gameModeFlags = 0x200000;
  CWorld* worlds[5] = {world, NewWorld({}), NewWorld({}), NewWorld({}), NewWorld({})};
  world = nullptr;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(AddWorldToSlot(worlds[i]), i);
  // A refusal answers -1 and leaves the world with its caller: worlds[4] is offered again further
  // down, once a slot is free. Refused calls refresh no host, hence four refreshes and not more.
  EXPECT_EQ(AddWorldToSlot(worlds[4]), -1);
  EXPECT_EQ(AddWorldToSlot(worlds[1]), -1);
  EXPECT_EQ(AddWorldToSlot(nullptr), -1);
  // Each world put into a slot took the game mode's display bits and refreshed its host.
  EXPECT_EQ(worlds[0]->worldFlags, 0x200002u);
  EXPECT_EQ(Lines("host refresh").size(), 4u);

  ASSERT_EQ(RemoveWorldFromSlot(1), 1);
  EXPECT_EQ(WorldSlots.slots[1], nullptr);
  // An empty slot and an index past the four slots both answer 0.
  EXPECT_EQ(RemoveWorldFromSlot(1), 0);
  EXPECT_EQ(RemoveWorldFromSlot(4), 0);
  // The freed slot 1 is filled again; the worlds in the other slots keep their numbers.
  EXPECT_EQ(AddWorldToSlot(worlds[4]), 1);
  EXPECT_EQ(FindWorldSlot(worlds[4]), 1);
  EXPECT_EQ(FindWorldSlot(nullptr), -1);
}

TEST_F(World, ALeavingWorldEndsItsMissionAsCurrentAndTheOtherWorldsDropIt) {
  // The second area starts at x 96, right of the fixture's, which ends at 80, so each object
  // belongs to exactly one of the worlds.
  CWorld* other = NewWorld({96, 16, 160, 80});
  CWorld* leaving = world;
  world = nullptr;
  ASSERT_EQ(AddWorldToSlot(leaving), 0);
  ASSERT_EQ(AddWorldToSlot(other), 1);
  Place("mine", 20, 20);
  Place("theirs", 100, 20);
  Place("their tank", 101, 20, kClassIdUnit);
  // The world that leaves is deliberately not the current one; the log must still show its mission
  // ending with it as current.
  WorldSlots.current = other;
  fakes->log.clear();

  ASSERT_EQ(RemoveWorldFromSlot(0), 1);
  // The other world's objects drop the leaving world before its own objects are released and its
  // host deleted, while it still exists. The tank has no line because units are passed over.
  // Afterwards the former current world is current again.
  EXPECT_EQ(fakes->log, (CallLog{"host end (current)", "drop theirs", "release mine 0", "host deleted"}));
  EXPECT_EQ(WorldSlots.current, other);

  // The current world leaving leaves none current.
  ASSERT_EQ(RemoveWorldFromSlot(1), 1);
  EXPECT_EQ(WorldSlots.current, nullptr);
}

TEST_F(World, TheTickRunsTheHostTheObjectsByRowsThenTheQueues) {
  CWorldHooks& hooks = WorldHooks();
  // Another made-up address: a non-null weather is enough for the tick to call the hook, and the
  // hook does not look at it.
  world->weather = reinterpret_cast<CWeather*>(0x10);
  hooks.tickWeather = [](CWeather*, int step) { CRecordingObject::Log("weather " + std::to_string(step)); };
  hooks.createArtefactAt = [](int32_t type, int x, int y, int level, int32_t, int32_t) {
    CRecordingObject::Log("artefact " + std::to_string(x) + "," + std::to_string(y));
  };
  // An answer of 1 keeps the entry in its list, 0 takes it out. The rail hook below follows the
  // same rule.
  hooks.tickAreaEffect = [](CPersistentObject*, CWorld*) {
    CRecordingObject::Log("effect");
    return 1;
  };
  hooks.followRail = [](CGameObject*, CWorld*) {
    CRecordingObject::Log("train");
    return 1;
  };
  // Placed out of order: square (6, 5), then two in square (4, 5), then square (5, 4).
  Place("c", 24, 20);
  Place("b1", 16, 20);
  Place("b2", 17, 21);
  Place("a", 20, 16);
  CRecordingObject* carried = Place("carried", 21, 17);
  // A non-null parent is enough for the tick to pass the object over, so pointing it at itself
  // will do. It is set back to null before the world is emptied.
  carried->parent = carried;  // any carrier; it ticks its parts itself
  Place("outside", 8, 8);     // a square of the grid but not of the area
  // This object lives on the stack and gains a reference from each of the two lists on top of its
  // own, three in all. Both lists must let go of it before the test returns: Deactivate empties
  // the trains, and the SetSize call empties the area effects.
  CGameObject effect;
  effect.Init(-1);
  world->AddAreaEffect(&effect);
  world->AddTrain(&effect);
  // A countdown of 0 comes due in the very next tick.
  world->AddRespawn(-1, 30, 31, 0, 0, 0, 0);
  fakes->log.clear();

  EXPECT_EQ(world->Tick(5), 0);
  // Squares run row by row, and by column within a row: a in square (5, 4) comes first, then b1
  // and b2 in (4, 5) in the order they were placed, then c in (6, 5). The objects are followed by
  // the weather, the respawns, the area effects and the trains.
  EXPECT_EQ(fakes->log, (CallLog{"host tick 5", "tick a 5", "tick b1 5", "tick b2 5", "tick c 5", "weather 5",
                                 "artefact 30,31", "effect", "train"}));
  EXPECT_EQ(world->tickCount, 1);
  carried->parent = nullptr;
  world->Deactivate();
  EXPECT_EQ(effect.GetRefCount(), 2);  // the area effects still hold theirs
  world->areaEffects.SetSize(0);
  EXPECT_EQ(effect.GetRefCount(), 1);
}

TEST_F(World, AnEmptyWorldTicksItsOwnMembersOnly) {
  // With an empty area there are no squares to walk, so the placed object gets no tick while the
  // host still does.
  world->area = CGridRect();
  Place("a", 20, 16);
  EXPECT_EQ(world->Tick(1), 0);
  EXPECT_EQ(fakes->log, (CallLog{"host tick 1"}));
}

TEST_F(World, AnObjectThatLeavesDuringItsTickIsDeletedAndTheNextOneStillTicks) {
  CRecordingObject* first = Place("first", 20, 20);
  Place("second", 21, 20);
  Place("third", 22, 21);
  first->onTick = [](CRecordingObject* self) { self->RemoveFromWorld(1); };
  // The list holds the only other reference.
  std::erase(made, first);
  ReleasePersistentRef(first);
  int alive = 0;
  // The callback counts and then answers false, which lets the walk go on to the next object; the
  // count of 3 shows that it reached the end.
  WalkSquareList(5, 5, [&](CGameObject*) { return ++alive, false; });
  ASSERT_EQ(alive, 3);

  world->Tick(0);
  // Taking the first object out moves the others forward in the list. A loop that simply went on
  // to the next index would miss "second".
  EXPECT_EQ(Lines("tick"), (std::vector<std::string>{"tick first 0", "tick second 0", "tick third 0"}));
  EXPECT_EQ(ListSize(5, 5), 2);
}

TEST_F(World, EndedAreaEffectsAndFinishedTrainsLeaveInTheSameStepAndTheRestKeepOrder) {
  // The hooks take lambdas without captures, so what they share with the test is static and has to
  // be emptied at the start.
  static std::vector<CPersistentObject*> ending;
  static CallLog order;
  ending.clear();
  order.clear();
  WorldHooks().tickAreaEffect = [](CPersistentObject* effect, CWorld*) {
    order.push_back("effect " + std::to_string(effect->GetFlags()));
    return std::find(ending.begin(), ending.end(), effect) == ending.end() ? 1 : 0;
  };
  WorldHooks().followRail = [](CGameObject* train, CWorld*) {
    order.push_back("train " + std::to_string(train->GetFlags()));
    return std::find(ending.begin(), ending.end(), train) == ending.end() ? 1 : 0;
  };
  CGameObject objects[4];
  for (int i = 0; i < 4; ++i) {
    // The index in bits 8 and up also names the object in the log: 0, 256, 512 and 768.
    objects[i].SetFlags(static_cast<uint32_t>(i) << 8);  // inactive: no deletion at the last release
    world->AddAreaEffect(&objects[i]);
    world->AddTrain(&objects[i]);
  }
  // Entries 0 and 2 end, so each removal has a survivor right behind it. All four must still be
  // called once, and the survivors 1 and 3 must close up in their old order.
  ending = {&objects[0], &objects[2]};
  world->Tick(0);
  EXPECT_EQ(order, (CallLog{"effect 0", "effect 256", "effect 512", "effect 768", "train 0", "train 256",
                            "train 512", "train 768"}));
  ASSERT_EQ(world->areaEffects.GetSize(), 2);
  EXPECT_EQ(world->areaEffects[0], &objects[1]);
  EXPECT_EQ(world->areaEffects[1], &objects[3]);
  ASSERT_EQ(world->trains.GetSize(), 2);
  EXPECT_EQ(world->trains[1], &objects[3]);
  EXPECT_EQ(objects[0].GetRefCount(), 1);
  // A survivor has its own reference and one from each list; an ended object is back to its own.
  EXPECT_EQ(objects[1].GetRefCount(), 3);
  // The lists must be empty before the local objects they refer to go out of scope.
  world->areaEffects.SetSize(0);
  world->trains.SetSize(0);
}

TEST_F(World, RespawnsComeDueAfterTheirCountdown) {
  WorldHooks().createArtefactAt = [](int32_t type, int x, int y, int level, int32_t a, int32_t b) {
    CRecordingObject::Log("artefact " + std::to_string(type) + " " + std::to_string(x) + " " +
                          std::to_string(level) + " " + std::to_string(a) + " " + std::to_string(b));
  };
  // A countdown of n comes due in tick n + 1: the 2 given here is used up by two ticks and the
  // artefact appears in the third, while the 0 below appears in the first. An entry leaves the
  // list once it is due.
  world->AddRespawn(7, 30, 31, 1, 4, 5, 2);
  world->AddRespawn(8, 40, 41, 0, 0, 0, 0);
  world->Tick(0);
  EXPECT_EQ(Lines("artefact"), (std::vector<std::string>{"artefact 8 40 0 0 0"}));
  world->Tick(0);
  EXPECT_EQ(Lines("artefact").size(), 1u);
  world->Tick(0);
  EXPECT_EQ(Lines("artefact"), (std::vector<std::string>{"artefact 8 40 0 0 0", "artefact 7 30 1 4 5"}));
  EXPECT_EQ(world->respawns.GetSize(), 0);
}

TEST_F(World, CallOnObjectsSkipsUnitsBuildingsAndCarriedObjects) {
  Place("plain", 20, 20);
  Place("unit", 21, 20, kClassIdUnit);
  Place("building", 22, 20, kClassIdBuilding);
  Place("passive", 23, 20, kClassIdPassiveObject);
  CRecordingObject* carried = Place("carried", 24, 20);
  // made[0] is the object placed first, "plain". A carried object is left to its carrier and gets
  // no call of its own.
  carried->parent = made[0];
  world->CallOnObjects(nullptr);
  EXPECT_EQ(fakes->log, (CallLog{"drop plain", "drop passive"}));
  carried->parent = nullptr;
}

// One row: what the game mode offers, and the world's flags before and after the call.
struct FlagCase {
  int hasGameMode;
  uint32_t modeFlags;
  uint32_t before;
  uint32_t after;
};

// With a game mode, bits 0x200000 and 0x400000 are replaced by its own; without one the world
// keeps what it had. If either is then set and 0x40 is clear, bit 1 is set and bit 2 cleared.
// Otherwise bit 1 is cleared and bit 2 stays. So 0x400004 with mode 0x200000 first becomes
// 0x200004 and then 0x200002.
TEST_F(World, SyncFlagsTakesTheGameModesDisplayBitsAndAdjustsTheLowBits) {
  const FlagCase cases[] = {
      {0, 0x600000, 0x000004, 0x000004},  // no game mode: bit 1 stays clear
      {0, 0, 0x200006, 0x200002},         // shown by the game mode's bit, 0x40 clear
      {1, 0x200000, 0x400004, 0x200002},
      {1, 0x600000, 0x000046, 0x600044},  // 0x40 set: bit 1 cleared, bit 2 kept
      {1, 0x000000, 0x600002, 0x000000},
      {1, 0x1FFFFF, 0x000002, 0x000000},  // only the two display bits come over
  };
  for (const FlagCase& c : cases) {
    services.hasGameMode = c.hasGameMode;
    services.gameModeFlags = c.modeFlags;
    world->worldFlags = c.before;
    world->SyncFlagsFromGameMode();
    EXPECT_EQ(world->worldFlags, c.after) << std::hex << c.before << " " << c.modeFlags;
  }
}

TEST_F(World, DeactivationEmptiesTheAreaClosesTheLowerLevelAndReleasesTheTrainsAndCars) {
  CWorldHooks& hooks = WorldHooks();
  static CallLog blocks;
  blocks.clear();
  // Records each call as level:column,row of the block.
  hooks.clearBlockRegions = [](int bx, int by, int level) {
    blocks.push_back(std::to_string(level) + ":" + std::to_string(bx) + "," + std::to_string(by));
  };
  CRecordingObject* owner = Place("owner", 20, 20);
  auto* marker = new CMarkerObject;
  ASSERT_EQ(marker->SetOwner(owner), 1);
  marker->PlaceAtCell(24, 20, 0, 0, 1);
  Place("outside", 90, 20);
  // The open bit goes together with other bits, so the check for 5 afterwards shows that closing
  // the lower level clears that bit alone.
  CellWordTable[30][30] = kLowerLevelOpen | 5;
  LevelHeights[1][30][30] = 2048;
  CellWordTable[30][90] = kLowerLevelOpen;  // outside the area
  // One mark inside the area and one to the right of it, on different planes: the first must be
  // cleared and the second kept.
  RegionPlanes[2][40][40] = RegionPlanes[0][40][90] = 3;
  services.panelWorld = world;

  // A train with two cars behind it by their previous-car links, and a lone train.
  CRecordingObject* train = Place("train", 40, 40);
  CRecordingObject* car1 = Place("car1", 41, 40);
  CRecordingObject* car2 = Place("car2", 42, 40);
  CRecordingObject* lone = Place("lone", 60, 40);
  // links[0] holds the two cars, links[1] the two trains. The hook leads from train to car1 and on
  // to car2, and answers null for car2 and for the lone train, which ends the chain.
  static CGameObject* links[2][2];
  links[0][0] = car1;
  links[0][1] = car2;
  links[1][0] = train;
  links[1][1] = lone;
  hooks.previousCar = [](CGameObject* car) -> CGameObject* {
    return car == links[1][0] ? links[0][0] : car == links[0][0] ? links[0][1] : nullptr;
  };
  world->AddTrain(train);
  world->AddTrain(lone);
  fakes->log.clear();

  world->Deactivate();
  // The vehicles are released twice: first as objects of the area's squares, row by row, then
  // through the trains list, where each train is followed by its cars. The lower level is closed
  // between the two, which gives the one panel cell line. The marker is not a recording object and
  // leaves no line.
  EXPECT_EQ(fakes->log, (CallLog{"release owner 0", "release train 0", "release car1 0", "release car2 0",
                                 "release lone 0", "panel cell 30,30", "release train 0", "release car1 0",
                                 "release car2 0", "release lone 0"}));
  // Being taken out of the world ends the marker but not its owner, which is still active.
  EXPECT_FALSE(marker->IsActive());
  EXPECT_TRUE(owner->IsActive());
  for (int sy = 4; sy < 20; ++sy) {
    for (int sx = 4; sx < 20; ++sx) EXPECT_EQ(SquareObjectLists[sy][sx], nullptr) << sx << "," << sy;
  }
  // The object at x 90 is in square 90 / 4 = 22, outside the area's squares 4 to 19, and stays in
  // its list.
  EXPECT_EQ(ListSize(22, 5), 1);
  EXPECT_EQ(CellWordTable[30][30], 5u);
  // Closing raises the lower level's height by 512, from 2048 to 2560.
  EXPECT_EQ(LevelHeights[1][30][30], 2048 + 512);
  EXPECT_EQ(CellWordTable[30][90], kLowerLevelOpen);
  EXPECT_EQ(RegionPlanes[2][40][40], 0);
  EXPECT_EQ(RegionPlanes[0][40][90], 3);
  EXPECT_EQ(world->trains.GetSize(), 0);
  // Blocks are 16 cells wide, so the area from 16 to 80 covers blocks 1 to 4 each way: sixteen
  // calls for level 0, then sixteen for level 1.
  EXPECT_EQ(blocks, (CallLog{"0:1,1", "0:2,1", "0:3,1", "0:4,1", "0:1,2", "0:2,2", "0:3,2", "0:4,2",
                             "0:1,3", "0:2,3", "0:3,3", "0:4,3", "0:1,4", "0:2,4", "0:3,4", "0:4,4",
                             "1:1,1", "1:2,1", "1:3,1", "1:4,1", "1:1,2", "1:2,2", "1:3,2", "1:4,2",
                             "1:1,3", "1:2,3", "1:3,3", "1:4,3", "1:1,4", "1:2,4", "1:3,4", "1:4,4"}));
  EXPECT_EQ(owner->GetRefCount(), 1);  // the test's own

  // A second time there is nothing left to do.
  fakes->log.clear();
  blocks.clear();
  // The height is raised just where the open bit is set. The first call cleared that bit, so the
  // height stays at 2560 instead of growing by another 512.
  world->Deactivate();
  EXPECT_EQ(fakes->log, CallLog{});
  EXPECT_EQ(LevelHeights[1][30][30], 2048 + 512);
  ReleasePersistentRef(marker);
}

}  // namespace
