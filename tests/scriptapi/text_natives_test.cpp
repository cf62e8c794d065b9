// The formatted-text natives: their numbering, every member of every family called from generated
// code with its arguments in order, the formatting of ints and strings, and each family's action
// on the goals, the briefing and the console texts.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "script/native_list.h"
#include "script/native_table.h"
#include "scriptapi/mission_host.h"
#include "scriptapi/script_neighbours.h"
#include "tests/script/script_fixture.h"
#include "tests/scriptapi/script_interface_fixture.h"
#include "tests/scriptapi/tracing_program.h"
#include "tests/support/recording_script_neighbours.h"
#include "world/world.h"
#include "world/world_slots.h"

namespace {

using Log = std::vector<std::string>;
using vt_test::TakeScreenText;
using vt_test::Word;
// Checks four families of natives that format a key with one to six arguments and pass the text
// on. Call lays out the words and picks the member's number from the argument count and a bit mask
// of the argument kinds. The text is then read where the family puts it: goals and briefing lines
// in the mission host of the world in slot 1, console texts in the log of the recording game flow.
// Errors appear on the debug screen, which TakeScreenText reads and clears, so an empty answer
// means nothing was reported since the last take.
constexpr auto CallWords = vt_test::CallNativeWords;

// base is the lowest number of the family, which belongs to the member with six strings; the
// member with a single int has the highest, base + 125.
struct FamilyCase {
  int32_t base;
  const char* name;
  int fixed;  // the words between the host and the key
};
// Each family has 2 + 4 + 8 + 16 + 32 + 64 = 126 members, so the bases lie 126 apart and the four
// ranges join without a gap from 209 to 712.
const FamilyCase kColour{209, "SetConsoleTextCol2", 2};
const FamilyCase kConsole{335, "SetConsoleText2", 1};
const FamilyCase kBriefing{461, "AddBriefing2", 0};
const FamilyCase kGoal{587, "RegisterGoal2", 1};

// Numbers fall as n and c rise; n runs from 1 to 6 and c from 0 to (1 << n) - 1. For AddBriefing2
// with string, int, int, n is 3 and c is 0b100, which gives 461 + 127 - 8 - 4 = 576.
int32_t MemberNumber(const FamilyCase& family, int n, int c) { return family.base + 127 - (1 << n) - c; }
// The first argument owns the highest of the n bits: with n = 3 and c = 0b100, k = 0 shifts by 2
// and gives a string, while k = 1 and k = 2 give ints.
bool IsString(int n, int c, int k) { return (c >> (n - 1 - k)) & 1; }

// Keeps one char of each 16-bit unit, which is enough for the ASCII texts used here; a null
// pointer gives an empty string.
std::string Narrow(const char16_t* text) {
  std::string narrow;
  for (; text && *text; ++text) narrow += static_cast<char>(*text);
  return narrow;
}


class TextNativesTest : public vt_test::ScriptInterfaceTest {
 protected:
  void SetUp() override {
    ScriptInterfaceTest::SetUp();
    SetScriptGameFlow(&flow);
    world = new CWorld;
    // The console natives log the slot of the host's world, so the expected texts with "slot 1"
    // depend on this index.
    WorldSlots.slots[1] = world;
    host = dynamic_cast<CMissionHost*>(world->GetMissionHost());
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use host without
    // checking it.
    ASSERT_NE(host, nullptr);
  }
  void TearDown() override {
    // The slots are emptied before the world is deleted, so none is left pointing at a freed
    // world. The host came from the world and is not deleted separately.
    WorldSlots = CWorldSlots();
    delete world;
    SetScriptGameFlow(nullptr);
    ScriptInterfaceTest::TearDown();
  }
  // The member called with the host (or null), the fixed words, the key and the arguments.
  void Call(const FamilyCase& family, int n, int c, const void* callHost, std::vector<uint32_t> fixed,
            const char* key, const std::vector<uint32_t>& arguments) {
    // The order is that of the native's parameters: host, fixed words, key, format arguments. The
    // vectors carry bare words, so c alone tells which of them are string pointers.
    std::vector<uint32_t> words{Word(callHost)};
    words.insert(words.end(), fixed.begin(), fixed.end());
    words.push_back(Word(key));
    words.insert(words.end(), arguments.begin(), arguments.end());
    CallWords(MemberNumber(family, n, c), words);
  }
  // The briefing line AddBriefing2 makes of the key and int arguments.
  std::string Briefed(const char* key, const std::vector<uint32_t>& arguments, int c = 0) {
    // The number of arguments selects the member, so the list must hold one to six. The last
    // briefing line is the one just added.
    Call(kBriefing, static_cast<int>(arguments.size()), c, host, {}, key, arguments);
    return host->briefing.GetSize() ? Narrow(host->briefing[host->briefing.GetSize() - 1].c_str()) : "(none)";
  }

  // log stands before flow because flow is built with its address and, being destroyed first, does
  // not outlive it.
  Log log;
  vt_test::CRecordingScriptGameFlow flow{&log};
  CWorld* world = nullptr;
  CMissionHost* host = nullptr;
};

TEST_F(TextNativesTest, MembersAreNumberedByFamilyArgumentCountAndKinds) {
  struct Numbered {
    int32_t number;
    const FamilyCase& family;
    const char* kinds;  // of the format arguments, i int, s string
  };
  const Numbered cases[] = {
      {586, kBriefing, "i"},   {585, kBriefing, "s"},       {584, kBriefing, "ii"},
      {583, kBriefing, "is"},  {576, kBriefing, "sii"},     {461, kBriefing, "ssssss"},
      {334, kColour, "i"},     {209, kColour, "ssssss"},    {712, kGoal, "i"},
      {460, kConsole, "i"},    {704, kGoal, "isi"},         {361, kConsole, "siisis"},
  };
  for (const Numbered& c : cases) {
    const CNativeEntry& entry = kNativeList[c.number];
    EXPECT_EQ(entry.GetName(), c.family.name) << c.number;
    std::string kinds;
    // The entry's argument list leaves out the host, so the key sits at index fixed and the format
    // arguments start one later.
    for (int k = c.family.fixed + 1; k < entry.argumentCount; ++k)
      kinds += entry.arguments[k] == kStringType ? 's' : 'i';
    EXPECT_EQ(kinds, c.kinds) << c.number;
  }
  std::vector<int32_t> placeholders;
  for (int32_t n = 209; n <= 712; ++n) {
    if (GetNativeTable()[n] == GetPlaceholderNative(n)) placeholders.push_back(n);
  }
  EXPECT_TRUE(placeholders.empty()) << "still placeholders: " << ::testing::PrintToString(placeholders);
}

// Every member of every family, from generated code: int k is 100 k - 250, string k is "s<k>";
// the key lists all six placeholders, so the text shows what arrived where.
TEST_F(TextNativesTest, EveryMemberGetsItsArgumentsInOrderAndKeepsTheStackWhole) {
  static const char kKey[] = "<%0>|<%1>|<%2>|<%3>|<%4>|<%5>";
  static const char* const kStrings[] = {"s0", "s1", "s2", "s3", "s4", "s5"};
  for (const FamilyCase* family : {&kColour, &kConsole, &kBriefing, &kGoal}) {
    for (int n = 1; n <= 6; ++n) {
      for (int c = 0; c < (1 << n); ++c) {
        std::vector<uint32_t> arguments;
        std::string expected;
        // Runs over all six placeholders, not just the n arguments, because those without an
        // argument read "<null>". With n = 2 and c = 0b01 the text is
        // "-250|s1|<null>|<null>|<null>|<null>".
        for (int k = 0; k < 6; ++k) {
          std::string text = "<null>";
          if (k < n) {
            bool isString = IsString(n, c, k);
            arguments.push_back(isString ? Word(kStrings[k]) : static_cast<uint32_t>(100 * k - 250));
            text = isString ? kStrings[k] : std::to_string(100 * k - 250);
          }
          expected += (k ? "|" : "") + text;
        }
        log.clear();
        std::vector<uint32_t> fixed = family == &kColour ? std::vector<uint32_t>{4, 9} : std::vector<uint32_t>{4};
        // Cuts the list to the family's count: the goal and console families keep the 4,
        // AddBriefing2 takes no fixed word and drops it.
        fixed.resize(family->fixed);
        Call(*family, n, c, host, fixed, kKey, arguments);
        std::string got;
        if (family == &kGoal) {
          got = Narrow(host->goals[4].text.c_str());
        } else if (family == &kBriefing) {
          got = Narrow(host->briefing[host->briefing.GetSize() - 1].c_str());
        } else {
          got = log.empty() ? "" : log.back();
          expected = std::string("console text slot 1 4 ") + (family == &kColour ? "player 9 " : "") + expected;
        }
        EXPECT_EQ(got, expected) << family->name << " n " << n << " c " << c;
      }
    }
  }
  // Goal 4 was written again and again, so the list stops at 5 entries, whereas each of the 126
  // briefing calls appended a line.
  EXPECT_EQ(host->goals.GetSize(), 5);
  EXPECT_EQ(host->briefing.GetSize(), 126);
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(TextNativesTest, IntsAndStringsAreFormattedIntoTheTranslatedKey) {
  struct Case {
    const char* key;
    std::vector<uint32_t> arguments;
    int c;  // the kinds
    const char* text;
  };
  static const char kWord[] = "word";
  // A zero word depends on its kind: as an int it prints "0", as a string it is null and also cuts
  // off the arguments after it. Placeholders count from 0, so "<%5>" is the sixth argument and
  // "<%6>" finds none.
  const Case cases[] = {
      {"no placeholders", {5}, 0, "no placeholders"},
      {"<%0> and <%0>", {7}, 0, "7 and 7"},
      {"<%0>", {static_cast<uint32_t>(-5)}, 0, "-5"},
      {"<%0>", {0}, 0, "0"},
      {"<%0>", {static_cast<uint32_t>(INT_MIN)}, 0, "-2147483648"},
      {"<%0>", {INT_MAX}, 0, "2147483647"},
      {"<%0>,<%1>,<%2>,<%3>", {1, 0, 3, 4}, 0b0100, "1,<null>,<null>,<null>"},  // a null string ends the list
      {"<%0>,<%1>", {Word(kWord), 5}, 0b10, "word,5"},
      {"<%0>,<%1>,<%2>", {1, Word(kWord), 2}, 0b010, "1,word,2"},
      {"<%5><%6>", {1, 2, 3, 4, 5, 6}, 0, "6<null>"},
      {"<%2>", {1, 2}, 0, "<null>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Briefed(c.key, c.arguments, c.c), c.text) << c.key;
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(TextNativesTest, RegisterGoal2GrowsTheListAndReplacesOnlyTheText) {
  Call(kGoal, 1, 0, host, {3}, "goal <%0>", {1});
  ASSERT_EQ(host->goals.GetSize(), 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(host->goals[i].text.IsEmpty()) << i;
    EXPECT_EQ(host->goals[i].state, 0);
    EXPECT_EQ(host->goals[i].enabled, 0);
  }
  EXPECT_EQ(Narrow(host->goals[3].text.c_str()), "goal 1");
  // Both fields get values a new goal does not have, so a call that rebuilt the entry instead of
  // changing its text would be noticed.
  host->goals[3].state = 2;
  host->goals[3].enabled = 1;
  Call(kGoal, 1, 0, host, {3}, "goal <%0>", {2});
  EXPECT_EQ(Narrow(host->goals[3].text.c_str()), "goal 2");
  EXPECT_EQ(host->goals[3].state, 2);
  EXPECT_EQ(host->goals[3].enabled, 1);
  // These would otherwise index before the list or grow it enormously; 1024 itself is already
  // refused.
  Call(kGoal, 1, 0, host, {static_cast<uint32_t>(-1)}, "x", {1});
  Call(kGoal, 1, 0, host, {1024}, "x", {1});
  Call(kGoal, 1, 0, host, {0x7FFFFFFF}, "x", {1});
  EXPECT_EQ(host->goals.GetSize(), 4) << "negative and too high goals are ignored";
  EXPECT_EQ(TakeScreenText(), "") << "silently";
}

TEST_F(TextNativesTest, AddBriefing2SwitchesTheActivePaneThenOpensOrRefreshesTheWindow) {
  Call(kBriefing, 1, 1, host, {}, "see <%0>", {Word("map")});
  EXPECT_EQ(Narrow(host->briefing[0].c_str()), "see map");
  // The whole log is compared, so the order of the steps counts and an extra step fails as well.
  EXPECT_EQ(log, (Log{"view -1", "camera of pane active slot -1", "show slot 1 in pane active",
                      "open briefing (null)"}));
  log.clear();
  flow.noActivePane = 1;
  Call(kBriefing, 1, 0, host, {}, "<%0>", {2});
  EXPECT_EQ(log, (Log{"view -1", "open briefing (null)"})) << "no pane is switched";
  log.clear();
  flow.noActivePane = 0;
  flow.paneCameraSet = 0;
  Call(kBriefing, 1, 0, host, {}, "<%0>", {3});
  EXPECT_EQ(log, (Log{"view -1", "camera of pane active slot -1", "open briefing (null)"}))
      << "a pane without a camera for its slot is left alone";
  EXPECT_EQ(host->briefing.GetSize(), 3);
}

TEST_F(TextNativesTest, ANullKeyDoesNothingAndANullHostOnlyReportsInTheConsoleFamilies) {
  // The null key is tried with a null host and with a valid one. Neither prints, so even the
  // console families stay silent about a null host when the key is null too.
  for (const FamilyCase* family : {&kColour, &kConsole, &kBriefing, &kGoal}) {
    std::vector<uint32_t> fixed(family->fixed, 1u);
    Call(*family, 2, 0b01, nullptr, fixed, nullptr, {1, Word("a")});
    Call(*family, 2, 0b01, host, fixed, nullptr, {1, Word("a")});
  }
  EXPECT_EQ(TakeScreenText(), "");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(host->goals.GetSize() + host->briefing.GetSize(), 0);

  const std::pair<const FamilyCase*, const char*> reports[] = {
      {&kColour, "Error in script -> (00000000)->SetConsoleTextCol2()"},
      {&kConsole, "Error in script -> (00000000)->SetConsoleText2()"},
      {&kBriefing, ""},
      {&kGoal, ""},
  };
  for (const auto& [family, line] : reports) {
    // With a real key the null host is what remains wrong; the report names the family but none of
    // the arguments.
    Call(*family, 1, 0, nullptr, std::vector<uint32_t>(family->fixed, 1u), "text", {1});
    EXPECT_EQ(TakeScreenText(), line) << family->name;
  }
  EXPECT_TRUE(log.empty());
}

}  // namespace
