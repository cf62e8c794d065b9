// Campaigns played in process over the program's start-up rows, traced: a small campaign of the
// test's own on the demo mission (its mission loads with event 14, the goal and briefing lines,
// its timers, the units), two runs alike, and a save in the middle loaded into a fresh game that
// continues the same trace and saves again the same.
#include "tests/game/campaign_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "core/file_system.h"
#include "game/saved_game.h"
#include "game/state_checksum.h"
#include "platform/path.h"
#include "script/native_list.h"
#include "tests/support/script_archive_fixture.h"
#include "tools/ecobuilder/eco_builder.h"
#include "world/game_flow_state.h"
#include "world/object_creation.h"

namespace {

using Lines = std::vector<std::string>;
using Op = CX86Operand;

// Native calls from generated code: the arguments pushed last to first, a host native's host
// (frame - 12) in front of them.
class CProgramWriter {
 public:
  using Argument = std::variant<int32_t, std::string>;
  CProgramWriter() { b.SetFrameSize(16); }

  void Call(int32_t native, std::initializer_list<Argument> arguments, bool onHost = false) {
    std::vector<Argument> words(arguments);
    for (auto at = words.rbegin(); at != words.rend(); ++at) {
      if (const auto* text = std::get_if<std::string>(&*at)) {
        b.PushDataAddress(b.AddString(*text));
      } else {
        b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Addr(std::get<int32_t>(*at)));
        b.Emit(kX86Push, Op::Reg(kX86Eax));
      }
    }
    if (onHost) {
      b.Emit(kX86Mov, Op::Reg(kX86Ecx), Op::Mem(kX86Esp, 4 + 4 * static_cast<int32_t>(words.size())));
      b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Ecx, -12));
      b.Emit(kX86Push, Op::Reg(kX86Eax));
    }
    b.CallNative(native, static_cast<int32_t>(words.size()) + (onHost ? 1 : 0));
  }
  void Trace(const std::string& text) { Call(9, {text}); }
  // An entry taking only its frame ends, answering `value` (a state's wait).
  void Return(int32_t value = 0) {
    b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Addr(value));
    b.Ret(4);
  }
  std::string Bytes() {
    std::string bytes;
    EXPECT_TRUE(b.Build(&bytes)) << b.error();
    return bytes;
  }

  CEcoBuilder b{GetNativeWords};
};

constexpr int32_t kWaitLong = 1000000;

// Function 3 adds the demo mission with the test's mission script; state 0 loads it into slot 0
// and waits; the mission's notice is traced.
std::string TraceCampaign() {
  CProgramWriter p;
  p.b.BeginFunction(3);
  p.Call(801, {0, "Demo", "TraceMission", "translateTraceMission", 1, 0, 0, 0, 0, 0});
  p.Return();
  p.b.BeginState(0);
  p.Call(786, {0, 0});
  p.Return(kWaitLong);
  p.b.BeginEvent(3);
  p.Trace("notified");
  p.b.Ret(16);
  return p.Bytes();
}

// Event 14 adds a briefing line and a goal, sets timers 0 (every 40 steps) and 1 (every 100) and
// asks for a timer that does not exist;
// timer 0 prints, timer 1 sets the goal done and tells the campaign.
std::string TraceMission() {
  CProgramWriter p;
  p.b.BeginEvent(14);
  p.Call(727, {"translateTraceBriefing"}, true);
  p.Call(728, {0, "translateTraceGoal"}, true);
  p.Call(760, {0, 1}, true);
  p.Call(764, {0, 40}, true);
  p.Call(764, {1, 100}, true);
  p.Call(764, {-1, 5}, true);  // refused with an error line naming the host
  p.Return();
  p.b.BeginEvent(0);
  p.Trace("timer 0");
  p.Return();
  p.b.BeginEvent(1);
  p.Call(759, {0, 1}, true);
  p.Call(765, {7, 8});
  p.Return();
  p.b.BeginState(0);
  p.Return(kWaitLong);
  return p.Bytes();
}

// A default unit script that waits.
std::string WaitingUnitScript() {
  CProgramWriter p;
  p.b.BeginState(0);
  p.Return(kWaitLong);
  return p.Bytes();
}

class CampaignRunTest : public vt_test::ScriptArchiveTest {
 protected:
  void SetUp() override {
    ScriptArchiveTest::SetUp();
    for (const char* archive : {"LevelsDemo.wd", "Terrains.wd", "Parameters.wd", "Language.wd", "ScriptsDemo.wd"})
      GetFileSystem()->MountFile(pal::ToEnginePath(DEMO_DATA "/WDFiles").c_str(), archive);
  }

  // The test's campaign, its mission and the five default unit scripts of the file kinds their
  // units' classes ask for.
  void MountTraceCampaign() {
    std::vector<CWdMember> members = {Member("Scripts\\Campaigns\\Trace.eco", 1, TraceCampaign()),
                                      Member("Scripts\\Campaigns\\TraceMission.eco", 2, TraceMission())};
    const uint32_t kinds[] = {2, 5, 3, 4, 3};
    for (int n = 0; n < 5; ++n) {
      CWdMember unit = Member("Scripts\\Units\\Trace" + std::to_string(n) + ".eco", 0, WaitingUnitScript());
      unit.identity = DefaultScriptIdentity(n);
      unit.kind = kinds[n];
      members.push_back(unit);
    }
    Mount(members);
  }

  // The campaign begun in a fresh game and played for the frames.
  static Lines Play(const char* campaign, int frames) {
    vt_test::CCampaignTrace trace;
    {
      vt_test::CCampaignRun run(&trace);
      EXPECT_TRUE(run.Ready());
      EXPECT_TRUE(run.Begin(campaign, 1));
      for (int i = 0; i < frames; ++i) run.Frame();
    }
    return trace.Lines();
  }
};

bool Has(const Lines& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::string Joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST_F(CampaignRunTest, ATracedCampaignLoadsItsMissionRunsItsTimersAndComesOutTheSameTwice) {
  MountTraceCampaign();
  const Lines first = Play("Trace", 220);
  const std::string text = Joined(first);
  for (const char* expected :
       {"0 campaign function 3", "0 campaign function 4 1", "6144 load Demo into slot 0 with its script",
        "6144 new mission event 14", "6144 print Error in script -> (host)->SetTimer(-1,5)", "6144 loaded", "6144 slot 0 holds a world",
        "6144 mission 0 briefing \"translateTraceBriefing\"",
        "6144 mission 0 goal 0 \"translateTraceGoal\" state 0 shown", "6144 unit HARROW_TANK of 1 at 17,35 appears",
        "6144 unit VARN_LANCER of 2 at 38,20 appears", "6184 mission 0 event 0", "6184 print timer 0",
        "6244 mission 0 event 1", "6244 campaign event 3 0,7,8", "6244 print notified",
        "6244 mission 0 goal 0 \"translateTraceGoal\" state 1 shown"})
    EXPECT_TRUE(Has(first, expected)) << expected;
  if (::testing::Test::HasFailure()) std::fprintf(stderr, "%s", text.c_str());
  const Lines second = Play("Trace", 220);
  EXPECT_EQ(Joined(second), text) << "a second run in the same process";
}

// Saved while the timers run, loaded into a fresh game: the trace goes on as the straight run's,
// and the loaded game saved again is the same file.
TEST_F(CampaignRunTest, ASaveInTheMiddleLoadedIntoAFreshGameContinuesTheTraceAndSavesAgainTheSame) {
  MountTraceCampaign();
  constexpr int kFrames = 260, kSaveAfter = 130;
  const Lines straight = Play("Trace", kFrames);
  uint32_t savedAt = 0;
  {
    vt_test::CCampaignTrace trace;
    vt_test::CCampaignRun run(&trace);
    ASSERT_TRUE(run.Begin("Trace", 1));
    for (int i = 0; i < kSaveAfter; ++i) run.Frame();
    savedAt = GameTick;
    ASSERT_EQ(SaveGame(1), 1);
  }
  vt_test::CCampaignTrace trace;
  {
    vt_test::CCampaignRun run(&trace);
    ASSERT_TRUE(run.Load(1));
    EXPECT_EQ(GameTick, savedAt);
    ASSERT_EQ(SaveGame(2), 1);
    std::string saved, again;
    ASSERT_TRUE(ReadSavedGameBody(1, &saved));
    ASSERT_TRUE(ReadSavedGameBody(2, &again));
    EXPECT_TRUE(saved == again) << "saved again after the load; sizes " << saved.size() << " " << again.size();
    for (int i = kSaveAfter; i < kFrames; ++i) run.Frame();
    EXPECT_TRUE(run.Running());
  }
  using vt_test::CCampaignTrace;
  EXPECT_EQ(Joined(CCampaignTrace::LinesAfter(trace.Lines(), savedAt)),
            Joined(CCampaignTrace::LinesAfter(straight, savedAt)));
}

// The first of the texts, in their order, that no line after the one before it holds; empty when
// every one is there.
std::string MissingInOrder(const Lines& lines, std::initializer_list<const char*> texts) {
  auto at = lines.begin();
  for (const char* text : texts) {
    at = std::find_if(at, lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    if (at == lines.end()) return text;
    ++at;
  }
  return "";
}

// Where two traces part: the first line that differs, with its counterpart; empty when alike.
std::string FirstDifference(const Lines& got, const Lines& expected) {
  for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
    const std::string a = i < got.size() ? got[i] : "(end)", b = i < expected.size() ? expected[i] : "(end)";
    if (a != b) return "line " + std::to_string(i) + ": \"" + a + "\" where \"" + b + "\" was expected";
  }
  return "";
}

constexpr const char* kLastMessage = "message \"";

// The demo campaign as the build packs it, begun as "Game.BeginCampaign Demo 1" and played until
// its last message (or the frames run out).
Lines PlayDemo(int most, uint64_t* checksum = nullptr) {
  vt_test::CCampaignTrace trace;
  {
    vt_test::CCampaignRun run(&trace);
    EXPECT_TRUE(run.Ready());
    EXPECT_TRUE(run.Begin("Demo", 1));
    run.RunUntil([&] { return Has(trace.Lines(), kLastMessage); }, most);
    if (checksum) *checksum = ComputeStateChecksum();
  }
  return trace.Lines();
}

constexpr int kDemoFrames = 8000;  // both missions run out their time well within it

// The nearest the units described by `who` ("HARROW_TANK of 0") came to the cell, in cells
// along the longer axis, over the lines before the first one holding `until`; -1 when none is
// described.
int ClosestApproach(const Lines& lines, const std::string& who, int x, int y, const std::string& until) {
  const std::string mark = who + " at ";
  int best = -1;
  for (const std::string& line : lines) {
    if (line.find(until) != std::string::npos) break;
    for (size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at + 1)) {
      int ux = 0, uy = 0;
      if (std::sscanf(line.c_str() + at + mark.size(), "%d,%d", &ux, &uy) != 2) continue;
      int distance = std::max(std::abs(ux - x), std::abs(uy - y));
      if (best < 0 || distance < best) best = distance;
    }
  }
  return best;
}

TEST_F(CampaignRunTest, TheDemoCampaignPlaysBothMissionsToItsLastMessageTheSameTwice) {
  const Lines first = PlayDemo(kDemoFrames);
  // What the demo's scripts do, not how they word their own prints.
  const std::string missing = MissingInOrder(
      first, {"load DemoM1 into slot 0 with its script", "new mission event 14",
              "console Mission DemoM1 loaded into slot 0", "slot 0 holds a world", "mission 0 goal 0 \"",
              "mission 0 briefing \"", "function 7 ", "function 8 HARROW_TANK of 0", "aiming at HARROW_TANK of 0",
              "mission 0 event 0", "campaign event 1 0,", "remove slot 0", "slot 0 emptied", "campaign event 2 0,",
              "console Mission ended: result", "load DemoM2 into slot 0 with its script",
              "console Mission DemoM2 loaded into slot 0", "campaign event 2 1,", kLastMessage});
  EXPECT_EQ(missing, "");
  if (!missing.empty()) std::fprintf(stderr, "%s", Joined(first).c_str());
  EXPECT_TRUE(Has(first, "console Mission ended: result 1") || Has(first, "console Mission ended: result 0"));
  EXPECT_EQ(MissingInOrder(first, {"remove slot 0", "HARROW_TANK of 0 at", " gone"}), "") << "mission 1's units go with it";
  // The mission's units are woken by its track: the tanks drive towards their order's cell (30,34)
  // from 4 and more cells away, aim at the nearest enemy by their own script, and both sides lose
  // units to the fire.
  EXPECT_EQ(MissingInOrder(first, {"unit HARROW_TANK of 0 at 26,41 appears moving, weapon 0 aiming at VARN_",
                                   "mission 0 event 11 VARN_", "mission 0 event 11 HARROW_TANK of 0",
                                   "console Mission ended"}),
            "");
  const int closest = ClosestApproach(first, "HARROW_TANK of 0", 30, 34, "console Mission ended");
  EXPECT_GE(closest, 0);
  EXPECT_LE(closest, 2) << "the tanks drove to their order's cell";
  const Lines second = PlayDemo(kDemoFrames);
  EXPECT_EQ(FirstDifference(second, first), "") << "a second run in the same process";
}

// Saved in the middle of mission 1 (its timers running, the tanks driving, both sides firing), loaded
// into a fresh game: the rest of the campaign traces as the straight run's, and the loaded game
// saved again is the same file.
TEST_F(CampaignRunTest, TheDemoCampaignSavedInMissionOneGoesOnTheSameFromAFreshGame) {
  uint64_t straightChecksum = 0, continuedChecksum = 0;
  const Lines straight = PlayDemo(kDemoFrames, &straightChecksum);
  ASSERT_TRUE(Has(straight, kLastMessage));
  constexpr int kSaveAfter = 600;
  uint32_t savedAt = 0;
  {
    vt_test::CCampaignTrace trace;
    vt_test::CCampaignRun run(&trace);
    ASSERT_TRUE(run.Begin("Demo", 1));
    for (int i = 0; i < kSaveAfter; ++i) run.Frame();
    ASSERT_TRUE(Has(trace.Lines(), "console Mission DemoM1 loaded into slot 0"));
    ASSERT_FALSE(Has(trace.Lines(), "Mission ended")) << "still in mission 1";
    savedAt = GameTick;
    ASSERT_EQ(SaveGame(1), 1);
  }
  vt_test::CCampaignTrace trace;
  {
    vt_test::CCampaignRun run(&trace);
    ASSERT_TRUE(run.Load(1));
    ASSERT_EQ(SaveGame(2), 1);
    std::string saved, again;
    ASSERT_TRUE(ReadSavedGameBody(1, &saved));
    ASSERT_TRUE(ReadSavedGameBody(2, &again));
    EXPECT_TRUE(saved == again) << "saved again after the load; sizes " << saved.size() << " " << again.size();
    run.RunUntil([&] { return Has(trace.Lines(), kLastMessage); }, kDemoFrames);
    continuedChecksum = ComputeStateChecksum();
  }
  EXPECT_EQ(continuedChecksum, straightChecksum) << "the game's state at the last message";
  using vt_test::CCampaignTrace;
  const Lines rest = CCampaignTrace::LinesAfter(straight, savedAt);
  EXPECT_EQ(MissingInOrder(rest, {"mission 0 event 1", "campaign event 2 0,", "load DemoM2", kLastMessage}), "");
  EXPECT_EQ(FirstDifference(CCampaignTrace::LinesAfter(trace.Lines(), savedAt), rest), "");
}

}  // namespace
