// The music controller and the race music against a recording music layer over a test file
// system: the day and night lists, the fight repeat, the 20-step check, the race music's
// restarts, saved controllers (hostile ones too), the "PlayTrack" switch by game state, and the
// demo data's tracks.
#include "sound/music_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/memory_stream.h"
#include "core/sound/mp2_stream.h"
#include "core/sound/sound_neighbours.h"
#include "tests/core/stream_fixture.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/neighbour_recorders.h"
#include "tools/parc/par_source.h"
#include "world/game_flow_state.h"
#include "world/param_database.h"
#include "world/race_table.h"

namespace {

// Takes the place of the output side of music. PlayTrack notes the name and sets playing, which
// nothing here clears again, so a test ends a track by writing playing = 0 itself. FadeOut only
// counts; a faded track still reads as playing.
class CRecordingMusic : public CMusicTrackLayer {
 public:
  void PlayTrack(const char* name) override {
    tracks.push_back(name);
    playing = 1;
  }
  void SetRepeat(int flag) override { repeating = flag; }
  int IsRepeating() override { return repeating; }
  void FadeOut() override { ++fades; }
  int IsPlaying() override { return playing; }
  int IsFading() override { return fading; }

  std::vector<std::string> tracks;
  int playing = 0, fading = 0, repeating = 0, fades = 0;
};

// Race 2 has every list; race 3's day and night patterns match nothing. Handles are written out:
// type 0 holds the music packs.
constexpr char kParams[] =
    "identity 6a7e2c10-3b41-4f0e-9d2a-b7a0c5e1f00d\n"
    "type 8\n"
    "record MUSIC\n"
    "  cell 0 \"default\" \"menu_*\" \"near\" \"end\" \"day_*\" \"\" \"day_c\"\n"
    "  cell 12 \"night_*\"\n"
    "  cell 20 \"fight_*\"\n"
    "record SILENT_DAYS\n"
    "  cell 0 \"\" \"menu_a\" \"\" \"\" \"none_*\"\n"
    "  cell 12 \"none\"\n"
    "type 10 race 2\n"
    "record TWO\n"
    "  cell 4 \"MUSIC\" 0\n"
    "type 10 race 3\n"
    "record THREE\n"
    "  cell 4 \"SILENT_DAYS\" 1\n";

// Takes the text through the same encoded form and stream reader as a parameter file, then builds
// the race table on the records read. An ASSERT in here leaves only this helper: the test is
// marked failed, but the caller carries on after the call.
void LoadParams(const std::string& text) {
  CParFile file;
  std::string error;
  ASSERT_TRUE(ParseParText(text, &file, &error)) << error;
  vt_test::MemoryBlock block(EncodePar(file));
  CMemoryStream stream;
  stream.Open(&block.data, &block.count, eStreamRead);
  ASSERT_EQ(ReadParamStream(stream), 1);
  BuildRaceTable();
}

std::string Saved(CMusicController& controller) {
  return vt_test::WrittenBytes([&](CStream& stream) { EXPECT_EQ(controller.Save(stream), 1); });
}

// The result starts at -1, so a callback that did not run cannot be taken for a refusal (0) or a
// success (1).
int LoadFrom(CMusicController& controller, const std::string& bytes) {
  int result = -1;
  vt_test::ReadBytes(bytes, [&](CStream& stream) { result = controller.Load(stream); });
  return result;
}

// Lays each word out low byte first, as the saved stream has it: 2 becomes 02 00 00 00 and -1
// becomes four FF bytes. The cast to unsigned keeps the shift of a negative word free of sign
// bits.
std::string Words(std::vector<int32_t> words) {
  std::string bytes;
  for (int32_t word : words)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(static_cast<uint32_t>(word) >> (8 * i)));
  return bytes;
}

// Copies the strings out, so a test can still compare against the list after the controller has
// changed or gone.
std::vector<std::string> Names(const CNarrowStrArray& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetSize(); ++i) names.push_back(list[i].c_str());
  return names;
}

class MusicControllerTest : public vt_test::SoundFixture {
 protected:
  // The order matters: Mount packs the files put so far, so every PutIn comes before it, and the
  // recording layer is in place before the playback state is reset. The three world globals are
  // saved last, since tests overwrite them and TearDown has to give them back.
  void SetUp() override {
    SoundFixture::SetUp();
    for (const char* name : {"default", "menu_a", "menu_b", "near", "end", "day_a", "day_b", "day_c", "night_a",
                             "fight_a", "fight_b"})
      PutIn(std::string("Music\\") + name + ".tws", "x");
    PutIn("Music\\other\\day_z.tws", "x");  // "*" stays within the folder
    Mount();
    LoadParams(kParams);
    SetMusicTrackLayer(&music);
    ResetMusicPlayback();
    savedState = GameState;
    savedClock = DayClock;
    savedTick = GameTick;
    GameState = kGameStateMission;
  }
  // The layer is a member of this fixture, so the global pointer to it is taken away before the
  // fixture is destroyed. The playback reset still runs with the layer in place.
  void TearDown() override {
    GameState = savedState;
    DayClock = savedClock;
    GameTick = savedTick;
    ResetMusicPlayback();
    SetMusicTrackLayer(nullptr);
    FreeParameterDatabase();
    SoundFixture::TearDown();
  }
  // Game steps until the controller's next check has run.
  void StepsToNextCheck(CMusicController& controller) {
    // One call more than kMusicCheckSteps: that many calls use up the countdown and the check runs
    // on the call after it. The helper therefore ends exactly on a check, with a full countdown
    // ahead.
    for (int i = 0; i <= kMusicCheckSteps; ++i) controller.Update();
  }
  // The clock counts 64 units to an hour, so hour 100 is a clock of 6400.
  static void SetHour(int hour) { DayClock = static_cast<uint32_t>(hour) << 6; }

  CRecordingMusic music;
  int savedState = 0;
  uint32_t savedClock = 0, savedTick = 0;
};

TEST_F(MusicControllerTest, TheListsHoldTheMatchingFilesOfEachPatternInTurn) {
  CMusicController controller;
  controller.SetRace(2);
  std::vector<std::string> days = Names(controller.dayList);
  // A file that two patterns match is listed twice, so day_c takes two turns in each round of the
  // list.
  ASSERT_EQ(days.size(), 4u) << "day_* finds three, day_c once more";
  EXPECT_EQ(days.back(), "Music\\day_c.tws");
  // The entry of the later pattern is last by the order of the patterns and is checked on its own.
  // The order within one wildcard is not relied on, so the rest is sorted before comparing.
  days.pop_back();
  std::sort(days.begin(), days.end());
  EXPECT_EQ(days, (std::vector<std::string>{"Music\\day_a.tws", "Music\\day_b.tws", "Music\\day_c.tws"}));
  EXPECT_EQ(Names(controller.nightList), std::vector<std::string>{"Music\\night_a.tws"});
  EXPECT_EQ(controller.fightList.GetSize(), 2);
  CNarrowStrArray list;
  // An empty pattern, a null one and a plain name without a file each leave the list as it was.
  AddTrackFiles("", &list);
  AddTrackFiles(nullptr, &list);
  AddTrackFiles("missing", &list);
  EXPECT_EQ(list.GetSize(), 0);
}

TEST_F(MusicControllerTest, HoursFrom64To202AreDayAndTheOthersNight) {
  // Both edges are tested from either side: 63 and 64 are clocks 4032 and 4096, 202 and 203 are
  // 12928 and 12992.
  const struct {
    int hour;
    const char* list;
  } cases[] = {{63, "night"}, {64, "day"}, {128, "day"}, {202, "day"}, {203, "night"}, {0, "night"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hour);
    music.tracks.clear();
    // Each case needs a new controller. The recording layer still reports the track of the case
    // before as playing, and the first Update has to start one all the same, because the new
    // controller has not chosen a mood yet.
    CMusicController controller;
    controller.SetRace(2);
    SetHour(c.hour);
    controller.Update();
    ASSERT_EQ(music.tracks.size(), 1u);
    // rfind with position 0 can match only at the start, so a result of 0 means the name begins
    // with this prefix. Which file of the list came first is left open.
    EXPECT_EQ(music.tracks[0].rfind(std::string("Music\\") + c.list + "_", 0), 0u) << music.tracks[0];
    EXPECT_EQ(controller.mood, std::string(c.list) == "day" ? eMusicDay : eMusicNight);
  }
}

TEST_F(MusicControllerTest, EveryTwentiethStepStartsTheNextDayTrackOnlyWhenNonePlays) {
  CMusicController controller;
  controller.SetRace(2);
  SetHour(100);
  const std::vector<std::string> days = Names(controller.dayList);
  // The first Update of a new controller checks at once, without waiting for a countdown.
  controller.Update();
  ASSERT_EQ(music.tracks, std::vector<std::string>{days[0]});
  StepsToNextCheck(controller);
  EXPECT_EQ(music.tracks.size(), 1u) << "the track still plays";
  std::vector<std::string> expected = {days[0]};
  // Each round ends the track, runs the whole countdown without a start, then takes the one step
  // that checks. With four names, rounds 1 to 3 give days[1] to days[3], and round 4 gives days[4
  // % 4], the first again.
  for (int i = 1; i <= 4; ++i) {
    music.playing = 0;
    for (int step = 0; step < kMusicCheckSteps; ++step) controller.Update();
    EXPECT_EQ(music.tracks.size(), expected.size()) << "no check before the twentieth step";
    controller.Update();
    expected.push_back(days[i % days.size()]);
  }
  EXPECT_EQ(music.tracks, expected) << "in order, then from the first again";
}

TEST_F(MusicControllerTest, ARaceWhosePatternsMatchNothingStartsNoTrack) {
  CMusicController controller;
  controller.SetRace(3);
  EXPECT_EQ(controller.dayList.GetSize(), 0);
  // Hour 100 asks for the day list and hour 10 for the night list. Both are empty, so neither
  // becomes the mood, and the controller is still free to choose at a later check.
  for (int hour : {100, 10}) {
    SetHour(hour);
    StepsToNextCheck(controller);
  }
  EXPECT_TRUE(music.tracks.empty());
  EXPECT_EQ(controller.mood, eMusicNone);
}

// A new fight track sets the count to 1, so only a count of 0 or less under list kind 3 (as a
// saved game may hold) hears the last track again.
TEST_F(MusicControllerTest, TheFightListRepeatsItsLastTrackOnlyWhileTheCountIsNotAboveZero) {
  CMusicController controller;
  controller.SetRace(2);
  const std::vector<std::string> fights = Names(controller.fightList);
  // With two fight tracks, three calls give the first, the second and the first again. Each is a
  // new track, so the count stands at 1 and the last index at 0.
  for (int i = 0; i < 3; ++i) controller.PlayNext(eMusicFight);
  EXPECT_EQ(controller.fightRepeatCount, 1);
  // A count of 0 makes the next call repeat index 0 and sets the count back to 1. The list
  // position does not move for a repeat, so the call after it goes on to fights[1].
  controller.fightRepeatCount = 0;
  controller.PlayNext(eMusicFight);
  EXPECT_EQ(controller.fightRepeatCount, 1);
  controller.PlayNext(eMusicFight);
  EXPECT_EQ(music.tracks, (std::vector<std::string>{fights[0], fights[1], fights[0], fights[0], fights[1]}));
  // Playing from another list clears the count and changes the list kind. The count of 0 alone
  // then causes no repeat: the fight list goes on from its own position, from index 1 round to 0.
  controller.PlayNext(eMusicDay);
  EXPECT_EQ(controller.fightRepeatCount, 0);
  controller.fightRepeatCount = 0;
  controller.PlayNext(eMusicFight);
  EXPECT_EQ(music.tracks.back(), fights[0]) << "after a day track the fight list moves on";
  // Index 5 lies outside the two names, so the repeat is passed over and the list moves from 0 to
  // 1.
  controller.lastIndex = 5;
  controller.fightRepeatCount = 0;
  controller.PlayNext(eMusicFight);
  EXPECT_EQ(music.tracks.back(), fights[1]) << "a last index beyond the list is not repeated";
  const size_t before = music.tracks.size();
  // Kinds outside 1 to 3 start nothing.
  for (int kind : {0, 4, -1}) controller.PlayNext(kind);
  EXPECT_EQ(music.tracks.size(), before);
}

TEST_F(MusicControllerTest, FightingSignalledUnderTwentySecondsAgoChoosesTheFightList) {
  // The ticks are built from the simulation rate, so the cases keep their meaning in seconds if
  // that rate changes.
  const int perSecond = GetSimulationStepsPerSecond();
  const struct {
    uint32_t tick;
    int32_t fightTick;
    const char* list;
  } cases[] = {
      {10000, static_cast<int32_t>(10000 - 5 * perSecond), "fight"},
      {10000, static_cast<int32_t>(10000 - 19 * perSecond), "fight"},
      {10000, static_cast<int32_t>(10000 - 20 * perSecond), "day"},
      {10000, 10000 - 1, "day"},  // under a second: 0
      {10000, 20000, "day"},      // ahead: the unsigned difference is huge
      {10000, -1, "day"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fightTick);
    music.tracks.clear();
    CMusicController controller;
    controller.SetRace(2);
    SetHour(100);
    GameTick = c.tick;
    controller.fightTick = c.fightTick;
    controller.Update();
    ASSERT_EQ(music.tracks.size(), 1u);
    EXPECT_EQ(music.tracks[0].rfind(std::string("Music\\") + c.list + "_", 0), 0u) << music.tracks[0];
  }
  CMusicController flagged;
  flagged.SetRace(2);
  // The flag chooses the fight list by itself, without a fight tick, and the Update that acts on
  // it clears it. One signal therefore counts for one choice.
  flagged.fightFlag = 1;
  music.tracks.clear();
  flagged.Update();
  EXPECT_EQ(music.tracks.size(), 1u);
  EXPECT_EQ(flagged.mood, eMusicFight);
  EXPECT_EQ(flagged.fightFlag, 0);
}

TEST_F(MusicControllerTest, RaceMusicIsNotRestartedUntilASingleTrackPlayed) {
  // The race music comes from the race's menu pattern, is set to repeat and makes the race the
  // current one. The current race is what later keeps a second request from restarting it.
  PlayRaceMusic(2);
  ASSERT_EQ(music.tracks.size(), 1u);
  EXPECT_EQ(music.tracks[0].rfind("Music\\menu_", 0), 0u);
  EXPECT_EQ(music.repeating, 1);
  EXPECT_EQ(GetCurrentMusicRace(), 2);
  PlayRaceMusic(2);
  EXPECT_EQ(music.tracks.size(), 1u) << "that music already plays";
  // A second argument of 1 picks the "near" track and 0 the "end" track. A single track sets the
  // current race to -1, which is why the same race's music starts afresh afterwards.
  PlayRaceSpecialTrack(2, 1);
  EXPECT_EQ(music.tracks.back(), "Music\\near.tws");
  EXPECT_EQ(GetCurrentMusicRace(), -1);
  PlayRaceMusic(2);
  EXPECT_EQ(music.tracks.size(), 3u);
  PlayRaceSpecialTrack(2, 0);
  EXPECT_EQ(music.tracks.back(), "Music\\end.tws");
  // A race without a record: the default link of the first race record.
  PlayRaceMusic(9);
  EXPECT_EQ(music.tracks.back(), "Music\\default.tws");
  EXPECT_EQ(GetCurrentMusicRace(), 0);
  PlayRaceSpecialTrack(-1, 1);
  EXPECT_EQ(music.tracks.back(), "Music\\default.tws");
  EXPECT_EQ(GetCurrentMusicRace(), 0) << "an invalid race leaves the current race";
  // No race records at all: nothing plays.
  const size_t count = music.tracks.size();
  // With playing cleared, a running track cannot be the reason that the next two calls start
  // nothing; only the freed database can.
  music.playing = 0;
  FreeParameterDatabase();
  PlayRaceMusic(2);
  PlayRaceSpecialTrack(2, 1);
  EXPECT_EQ(music.tracks.size(), count);
}

TEST_F(MusicControllerTest, ASavedControllerGoesOnWithTheTrackAfterTheOneThatPlayed) {
  CMusicController controller;
  controller.SetRace(2);
  SetHour(100);
  const std::vector<std::string> days = Names(controller.dayList);
  // The first Update plays index 0 and the next check index 1, so the save holds 1 as the last
  // index and the loaded controller has to go on with index 2.
  controller.Update();
  music.playing = 0;
  StepsToNextCheck(controller);
  controller.countdown = 7;
  const std::string bytes = Saved(controller);
  // 4 bytes of flags and 10 words of 4 bytes make 44. The words at offset 4 are the race, the last
  // index and the list kind.
  ASSERT_EQ(bytes.size(), 44u) << "the flags and ten words";
  EXPECT_EQ(bytes.substr(4, 12), Words({2, 1, eMusicDay}));

  CMusicController loaded;
  // Set to 1 first, so the check below shows that Load itself turns the repeat off.
  music.repeating = 1;
  music.playing = 0;
  ASSERT_EQ(LoadFrom(loaded, bytes), 1);
  EXPECT_EQ(music.repeating, 0);
  EXPECT_EQ(Saved(loaded), bytes);
  // The mood is not among the saved words. The track lists are not either; they are built again
  // from the saved race.
  EXPECT_EQ(loaded.mood, eMusicNone);
  EXPECT_EQ(Names(loaded.dayList), days);
  // A countdown of 7 takes eight calls: seven to run it down and one that checks.
  for (int i = 0; i <= 7; ++i) loaded.Update();
  EXPECT_EQ(music.tracks.back(), days[2]);
}

TEST_F(MusicControllerTest, HostileSavedWordsAreMadeSafeAndShortOnesRefused) {
  // Load corrects what it can judge alone: an unknown race becomes 0, an index below -1 becomes
  // -1, and a list kind outside the known ones becomes 0. Indices that are too large stay as saved
  // and are brought back by the next play.
  const struct {
    const char* name;
    std::vector<int32_t> words;  // race, last, kind, day, night, fight, repeat, flag, tick, countdown
    int32_t race, lastIndex, listKind, dayIndex;
  } cases[] = {
      {"no such race", {77, 0, 1, 0, 0, 0, 0, 0, -1, 0}, 0, 0, 1, 0},
      {"indices below -1", {2, -9, 3, INT_MIN, -2, -5, 0, 0, -1, 0}, 2, -1, 3, -1},
      {"list kind outside", {2, 1, 9, 0, 0, 0, 0, 0, -1, 0}, 2, 1, 0, 0},
      {"indices far beyond", {2, INT_MAX, 3, INT_MAX, INT_MAX, INT_MAX, -4, 1, 5, 0}, 2, INT_MAX, 3, INT_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMusicController controller;
    // The leading zero word is the flags, which come before the ten words of the table.
    ASSERT_EQ(LoadFrom(controller, Words({0}) + Words(c.words)), 1);
    EXPECT_EQ(controller.race, c.race);
    EXPECT_EQ(controller.lastIndex, c.lastIndex);
    EXPECT_EQ(controller.listKind, c.listKind);
    EXPECT_EQ(controller.dayIndex, c.dayIndex);
    // Plays from each list once, so that a position taken over as INT_MAX is used. Adding one to
    // it before the range check would overflow a signed int.
    for (int kind = eMusicDay; kind <= eMusicFight; ++kind) controller.PlayNext(kind);
    controller.Update();
    // Race 2's lists hold four, one and two names: every position stays inside them.
    for (int32_t index : {controller.dayIndex, controller.nightIndex, controller.fightIndex, controller.lastIndex}) {
      EXPECT_GE(index, -1);
      EXPECT_LT(index, 4);
    }
  }
  // A complete save of 44 bytes, cut to nothing, to part of the flags, to the flags alone and to
  // one byte short. The last cut shows that the words are taken over only once all have been read.
  const std::string whole = Words({0}) + Words({2, 0, 1, 0, 0, 0, 0, 0, -1, 0});
  for (size_t length : {size_t{0}, size_t{3}, size_t{4}, size_t{43}}) {
    CMusicController controller;
    EXPECT_EQ(LoadFrom(controller, whole.substr(0, length)), 0) << length;
    EXPECT_EQ(controller.race, 0) << "nothing taken from a short stream";
  }
}

TEST_F(MusicControllerTest, PlayTrackActsByGameState) {
  vt_test::CRecordingNeighbours fakes;
  CMusicController controller;
  controller.SetRace(2);
  SetHour(100);
  // EnableMusicPlayback gets the controller through the neighbour interface, which the fakes
  // answer while they exist.
  fakes.sound.musicController = &controller;

  // In a mission the controller chooses again at its next step, or the music fades.
  controller.countdown = 15;
  controller.mood = eMusicDay;
  // The call starts nothing itself. It clears the countdown and the mood, so the controller's next
  // Update checks at once and chooses as if for the first time.
  EnableMusicPlayback(1);
  EXPECT_EQ(controller.countdown, 0);
  EXPECT_EQ(controller.mood, eMusicNone);
  EXPECT_TRUE(music.tracks.empty());
  controller.mood = eMusicDay;
  EnableMusicPlayback(0);
  EXPECT_EQ(music.fades, 1);
  EXPECT_EQ(controller.mood, eMusicNone);
  EXPECT_EQ(IsMusicPlaybackEnabled(), 0);
  // A full countdown passes with playback off, so a check does fall due and still starts no track.
  StepsToNextCheck(controller);
  PlayRaceMusic(2);
  EXPECT_TRUE(music.tracks.empty()) << "playback off: no controller or race music";

  // The editor: nothing more than the flag.
  GameState = kGameStateEditor;
  EnableMusicPlayback(1);
  EnableMusicPlayback(0);
  EXPECT_EQ(music.fades, 1);
  EXPECT_TRUE(music.tracks.empty());

  // The front end: the current race's music (-1 at first, so the default), or a fade.
  GameState = kGameStateFrontEnd;
  EnableMusicPlayback(1);
  EXPECT_EQ(music.tracks, std::vector<std::string>{"Music\\default.tws"});
  EnableMusicPlayback(0);
  EXPECT_EQ(music.repeating, 0);
  EXPECT_EQ(music.fades, 2);

  // A mission without a game mode's controller is treated as the front end.
  GameState = kGameStateMission;
  fakes.sound.musicController = nullptr;
  // Race music that already plays is left alone, so the track has to be ended before a second
  // start can be seen.
  music.playing = 0;
  EnableMusicPlayback(1);
  EXPECT_EQ(music.tracks.size(), 2u);
}

TEST_F(MusicControllerTest, TheDestructorFadesTheMusicOut) {
  { CMusicController controller; }
  EXPECT_EQ(music.fades, 1);
}

// The demo race's patterns find the demo tracks, and each decodes at 44.1 kHz.
TEST_F(MusicControllerTest, TheDemoRacesTracksMatchItsPatternsAndDecode) {
  const std::vector<std::string> names = {"kalder_menu", "kalder_day1", "kalder_day2", "kalder_night1"};
  for (const std::string& name : names) {
    std::ifstream file(std::string(DEMO_DATA) + "/Sounds/Music/" + name + ".tws", std::ios::binary);
    ASSERT_TRUE(file) << name;
    std::stringstream bytes;
    bytes << file.rdbuf();
    PutIn("Music\\" + name + ".tws", bytes.str());
  }
  // The archive is built from the files at the time of mounting, so the demo tracks need a second
  // mount. The fixture's own records go next, to leave only the demo parameters in the database.
  Mount();
  FreeParameterDatabase();
  std::ifstream source(DEMO_PARAMETERS);
  std::stringstream text;
  text << source.rdbuf();
  CParFile file;
  std::string error;
  ASSERT_TRUE(ParseParText(text.str(), &file, &error)) << error;
  // The game resolves the race's link on load; here it is written in.
  int32_t packHandle = -1;
  CParRecord* race = nullptr;
  for (size_t t = 0; t < file.types.size(); ++t)
    for (size_t r = 0; r < file.types[t].records.size(); ++r) {
      CParRecord& record = file.types[t].records[r];
      // A handle holds the type's index in the upper 16 bits and the record's index in the lower
      // 16: type 2, record 1 would be 0x20001.
      if (record.name == "KALDER_MUSIC") packHandle = static_cast<int32_t>(t << 16 | r);
      if (record.name == "KALDER") race = &record;
    }
  ASSERT_TRUE(race && packHandle != -1);
  // Cell 5 is the handle that follows the link's name in cell 4, as in the fixture's own race
  // records. The race pointer goes into the records vector, so no record may be added between the
  // search and this write.
  race->cells[5] = NumberCell(packHandle);
  vt_test::MemoryBlock block(EncodePar(file));
  CMemoryStream stream;
  stream.Open(&block.data, &block.count, eStreamRead);
  ASSERT_EQ(ReadParamStream(stream), 1);
  BuildRaceTable();

  CMusicController controller;
  controller.SetRace(1);
  std::vector<std::string> days = Names(controller.dayList);
  std::sort(days.begin(), days.end());
  EXPECT_EQ(days, (std::vector<std::string>{"Music\\kalder_day1.tws", "Music\\kalder_day2.tws"}));
  EXPECT_EQ(Names(controller.nightList), std::vector<std::string>{"Music\\kalder_night1.tws"});
  PlayRaceMusic(1);
  // An invalid race plays the default track, which in the demo data is the menu track too; hence
  // the same name twice.
  PlayRaceSpecialTrack(-1, 1);
  EXPECT_EQ(music.tracks, (std::vector<std::string>{"Music\\kalder_menu.tws", "Music\\kalder_menu.tws"}));
  for (const std::string& name : names) {
    // Opens each track directly, past the recording layer, so that the real decoder reads the demo
    // file. Each opened stream is released at the end of its round.
    CMp2Stream* track = OpenMp2FileStream(("Music\\" + name + ".tws").c_str());
    ASSERT_NE(track, nullptr) << name;
    EXPECT_EQ(track->Load(), 1) << name;
    EXPECT_EQ(track->rate, 44100u) << name;
    EXPECT_GT(track->sampleCount, 0u) << name;
    track->Release();
  }
}

}  // namespace
