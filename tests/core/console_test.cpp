// The console: registration, every form of command line with its echo, scripts and timed lines.
#include "core/console.h"

#include <gtest/gtest.h>

#include <string>

#include "core/translation_hook.h"
#include "platform/code_page.h"
#include "tests/core/file_system_fixture.h"

namespace {

// Drives a CConsole with text lines and checks up to three traces of each: the result code, the
// printed echo gathered in g_output and the calls gathered in g_calls. The small functions below
// note their argument or compute a value, so the effect of a line can be seen without a game.
// These globals are shared across tests, which is why the fixtures clear them in SetUp. Timed
// lines are checked by stepping the console forward, scripts by mounting files and running them
// with @.
std::string g_output;  // everything printed, as UTF-8
std::string g_calls;   // what the entries' functions were called with

void Record(const char16_t* text) {
  for (; *text; ++text) pal::AppendUtf8(g_output, *text);
}

void Quit() { g_calls += "Quit;"; }
void Give(int32_t n) { g_calls += "Give " + std::to_string(n) + ";"; }
void Say(const char* text) { g_calls += std::string("Say '") + text + "';"; }
int32_t Answer() { return 42; }
int32_t Twice(int32_t n) { return 2 * n; }
int32_t Length(const char* text) { return static_cast<int32_t>(std::string(text).size()); }

// Variable entries are registered with the addresses of these, so a line such as Display.Show 1
// writes straight into them.
int32_t g_show = 0;
int32_t g_number = 0;
float g_density = 0.25f;

// Takes what was printed.
std::string TakeOutput() {
  std::string out;
  out.swap(g_output);
  return out;
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_output.clear();
    g_calls.clear();
    g_show = g_number = 0;
    g_density = 0.25f;
    console.SetOutput(Record, nullptr);
  }

  // The entries of most tests.
  void RegisterEntries() {
    // One descriptor is refilled and registered again and again, so the console must not go on
    // using e itself after Register.
    CConsoleEntry e;
    ASSERT_EQ(console.Register(e.InitIntVariable("Display.%s", &g_show, "Show").SetRange(0, 1)), 1);
    ASSERT_EQ(console.Register(e.InitIntVariable("Test.Number", &g_number)), 1);
    ASSERT_EQ(console.Register(e.InitFloatVariable("Graph.Fog.Density", &g_density)), 1);
    ASSERT_EQ(console.Register(e.InitCommand("Quit", Quit)), 1);
    ASSERT_EQ(console.Register(e.InitCommandInt("Give", Give).SetRange(0, 10)), 1);
    ASSERT_EQ(console.Register(e.InitCommandInt("Give.Default", Give).SetDefaultArgument(7)), 1);
    ASSERT_EQ(console.Register(e.InitCommandString("Say", Say)), 1);
    ASSERT_EQ(console.Register(e.InitCommandString("Say.Default", Say).SetDefaultArgument("hi")), 1);
    ASSERT_EQ(console.Register(e.InitQuery("Answer", Answer)), 1);
    ASSERT_EQ(console.Register(e.InitFunctionInt("Twice", Twice)), 1);
    ASSERT_EQ(console.Register(e.InitFunctionString("Length", Length)), 1);
  }

  CConsole console;
};

TEST_F(ConsoleTest, RegistrationRefusesANameTakenWhateverItsCase) {
  CConsoleEntry e;
  EXPECT_EQ(console.Register(e.InitIntVariable("Display.Show", &g_show)), 1);
  EXPECT_EQ(console.Register(e.InitCommand("display.SHOW", Quit)), 0);
  EXPECT_EQ(console.Register(e.InitCommand("Display.Show2", Quit)), 1);  // the whole name counts
  EXPECT_EQ(console.Register(e.InitCommand("Display", Quit)), 1);
  EXPECT_EQ(console.GetEntryCount(), 3);
  // The refused entry left the first in place.
  EXPECT_EQ(console.Execute("DISPLAY.show 1"), 1);
  EXPECT_EQ(TakeOutput(), "Display.Show = 1\n");
  EXPECT_EQ(g_calls, "");
}

TEST_F(ConsoleTest, DescriptorsCarryTheirKindsRangesAndFormattedNames) {
  CConsoleEntry e;
  EXPECT_EQ(e.InitIntVariable("Private.%s%d", &g_number, "Join", 2).name, "Private.Join2");
  EXPECT_EQ(e.kind, 2u);
  // Without SetRange the limits are those of the type: all of int32_t here, the largest finite
  // float either way below.
  EXPECT_EQ(e.minimum.i, INT32_MIN);
  EXPECT_EQ(e.maximum.i, INT32_MAX);
  EXPECT_EQ(e.InitFloatVariable("f", &g_density).kind, 4u);
  EXPECT_EQ(e.maximum.f, 3.4028235e38f);
  EXPECT_EQ(e.minimum.f, -3.4028235e38f);
  EXPECT_EQ(e.InitCommand("c", Quit).kind, 0x811u);
  EXPECT_EQ(e.InitCommandInt("c", Give).kind, 0x812u);
  EXPECT_EQ(e.InitCommandString("c", Say).kind, 0x815u);
  EXPECT_EQ(e.InitQuery("c", Answer).kind, 0x821u);
  EXPECT_EQ(e.InitFunctionInt("c", Twice).SetDefaultArgument(3).kind, 0x822u | eConsoleHasDefault);
  EXPECT_EQ(e.defaultArgument.i, 3);
  EXPECT_EQ(e.InitFunctionString("c", Length).kind, 0x825u);  // a new Init forgets the default
  EXPECT_EQ(e.SetRange(-5, 5).minimum.i, -5);

  EXPECT_EQ(e.InitCommand("%s", Quit, "").name, "");  // formats to nothing: unnamed
  EXPECT_EQ(e.InitCommand("%s", Quit, std::string(400, 'n').c_str()).name.GetLength(), 259);
}

// Every line form on variables: the echo shows the name as registered and the value held after.
TEST_F(ConsoleTest, VariableLines) {
  RegisterEntries();
  // Numbers follow the C prefixes: 0x1 is hexadecimal and a leading 0 means octal, so 01 is 1,
  // while the 8 in 08 is no octal digit and makes the argument bad. A number that parses but
  // breaks the range gets a message of its own. Lines with nothing but blanks succeed silently.
  struct Case {
    const char* line;
    int result;
    const char* output;
    int32_t show;
  } cases[] = {
      {"display.show 1", 1, "Display.Show = 1\n", 1},
      {"Display.Show", 1, "Display.Show = 0\n", 0},  // the name alone reads the value
      {"  \tDisplay.Show=1", 1, "Display.Show = 1\n", 1},
      {"Display.Show =  1 \t", 1, "Display.Show = 1\n", 1},
      {"Display.Show 0x1", 1, "Display.Show = 1\n", 1},
      {"Display.Show 01", 1, "Display.Show = 1\n", 1},
      {"Display.Show = 2", 0, "Value not in range\n", 0},
      {"Display.Show -1", 0, "Value not in range\n", 0},
      {"Display.Show 1x", 0, "Bad arguments\n", 0},
      {"Display.Show 08", 0, "Bad arguments\n", 0},
      {"Display.Show (1)", 0, "Bad arguments\n", 0},           // parentheses belong to commands
      {"Display.Show\t1", 0, "translateUnknownCommand\n", 0},  // a tab does not end a name
      {"Display.ShowMore 1", 0, "translateUnknownCommand\n", 0},
      {"Display.Sho", 0, "translateUnknownCommand\n", 0},
      {"", 1, "", 0},
      {" \t ", 1, "", 0},
  };
  for (const Case& c : cases) {
    // Starting from 0 shows that a refused line stored nothing, and makes the bare name read 0.
    g_show = 0;
    EXPECT_EQ(console.Execute(c.line), c.result) << c.line;
    EXPECT_EQ(TakeOutput(), c.output) << c.line;
    EXPECT_EQ(g_show, c.show) << c.line;
  }
}

TEST_F(ConsoleTest, NumbersOutsideTheTypeAreOutOfRange) {
  RegisterEntries();
  // 2147483647 is the largest int32_t, so 2147483648 is one too many, though the same digits with
  // a minus sign fit. 1e39 exceeds the largest float, about 3.4e38, and nan lies in no range.
  struct Case {
    const char* line;
    const char* output;
  } cases[] = {
      {"Test.Number -2147483648", "Test.Number = -2147483648\n"},
      {"Test.Number 2147483648", "Value not in range\n"},
      {"Test.Number 99999999999999999999", "Value not in range\n"},
      {"Test.Number -0x10", "Test.Number = -16\n"},
      {"Graph.Fog.Density 0.5", "Graph.Fog.Density = 0.500000\n"},
      {"Graph.Fog.Density=-1e3", "Graph.Fog.Density = -1000.000000\n"},
      {"Graph.Fog.Density 1e39", "Value not in range\n"},
      {"Graph.Fog.Density nan", "Value not in range\n"},
      {"Graph.Fog.Density 0.5f", "Bad arguments\n"},
  };
  for (const Case& c : cases) {
    console.Execute(c.line);
    EXPECT_EQ(TakeOutput(), c.output) << c.line;
  }
  // The values of the last accepted lines, -0x10 and -1e3, remain; the three refused density lines
  // at the end stored nothing.
  EXPECT_EQ(g_number, -16);
  EXPECT_EQ(g_density, -1000.0f);
}

// Every line form on commands: "name(argument) -> result", the function called only on success.
TEST_F(ConsoleTest, CommandLines) {
  RegisterEntries();
  // A string argument is trimmed at both ends and keeps its inner blanks. One outer pair of
  // parentheses is taken off only when both are there: (a)(b) loses its first and last and leaves
  // a)(b, while (a stays as it is. Numbers are echoed as parsed, so 0x0A shows as 10.
  struct Case {
    const char* line;
    int result;
    const char* output;
    const char* calls;
  } cases[] = {
      {"Quit", 1, "Quit() -> \n", "Quit;"},
      {"quit()", 1, "Quit() -> \n", "Quit;"},
      {"Quit (ignored)", 1, "Quit() -> \n", "Quit;"},
      {"Quit\n", 1, "Quit() -> \n", "Quit;"},
      {"Give 5", 1, "Give(5) -> \n", "Give 5;"},
      {"Give( 0x0A )", 1, "Give(10) -> \n", "Give 10;"},
      {"Give", 0, "Not enough arguments\n", ""},
      {"Give()", 0, "Not enough arguments\n", ""},
      {"Give 11", 0, "Value not in range\n", ""},
      {"Give five", 0, "Bad arguments\n", ""},
      {"Give=5", 0, "Bad arguments\n", ""},  // "=" belongs to variables
      {"Give.Default", 1, "Give.Default(7) -> \n", "Give 7;"},
      {"Give.Default 2", 1, "Give.Default(2) -> \n", "Give 2;"},
      {"Say hello  world ", 1, "Say(\"hello  world\") -> \n", "Say 'hello  world';"},
      {"Say( a b )", 1, "Say(\"a b\") -> \n", "Say 'a b';"},
      {"Say (a)(b)", 1, "Say(\"a)(b\") -> \n", "Say 'a)(b';"},
      {"Say (a", 1, "Say(\"(a\") -> \n", "Say '(a';"},
      {"Say=x", 1, "Say(\"=x\") -> \n", "Say '=x';"},
      {"Say", 0, "Not enough arguments\n", ""},
      {"Say.Default", 1, "Say.Default(\"hi\") -> \n", "Say 'hi';"},
      {"Answer", 1, "Answer() -> 42\n", ""},
      {"Twice -4", 1, "Twice(-4) -> -8\n", ""},
      {"Length(abcd)", 1, "Length(\"abcd\") -> 4\n", ""},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    EXPECT_EQ(console.Execute(c.line), c.result) << c.line;
    EXPECT_EQ(TakeOutput(), c.output) << c.line;
    EXPECT_EQ(g_calls, c.calls) << c.line;
  }
}

// The newest entry is tried first, so a later, longer name is found before its prefix.
TEST_F(ConsoleTest, NewestEntryIsTriedFirst) {
  CConsoleEntry e;
  console.Register(e.InitCommandString("Say", Say));
  // If Say were tried first, it would match "say loud 3" and receive "loud 3" as its text.
  console.Register(e.InitCommandInt("Say loud", Give));
  console.Execute("say loud 3");
  EXPECT_EQ(g_calls, "Give 3;");
  console.Execute("say quietly");
  EXPECT_EQ(g_calls, "Give 3;Say 'quietly';");
}

TEST_F(ConsoleTest, LongLinesAreCutToTheWorkingBuffer) {
  RegisterEntries();
  // The two leading blanks are skipped before the limit of 260 characters applies: Say and its
  // space take 4, leaving 256 of the 300 x.
  std::string line = "  Say " + std::string(300, 'x');
  console.Execute(line.c_str());
  EXPECT_EQ(g_calls, "Say '" + std::string(256, 'x') + "';");  // 260 characters from the name on
  // Say(" takes 5 of the 259 characters, so 254 x fit and the closing quote, arrow and line end
  // are lost.
  EXPECT_EQ(TakeOutput(), "Say(\"" + std::string(254, 'x'));   // the echo cut to 259
  console.Print("%s", std::string(400, 'p').c_str());
  EXPECT_EQ(TakeOutput(), std::string(259, 'p'));
}

TEST_F(ConsoleTest, OutputGoesThroughTheCallbackAndTheTranslationHook) {
  RegisterEntries();
  // Byte 0xA3 must arrive as U+0141; widening the byte unconverted would give U+00A3.
  console.Print("\xA3");  // code page text becomes wide
  EXPECT_EQ(TakeOutput(), "\u0141");
  // The hook gets the message key, fills out and returns 1. With no hook set, the key itself is
  // printed, which is why other tests expect translateUnknownCommand.
  SetTranslationCallback([](CWideStr& out, const char* key) {
    out = u"Unbekannter Befehl";
    return 1;
  });
  EXPECT_EQ(console.Execute("Nothing"), 0);
  // The hook is not tied to this console, so leaving it set would change the messages other tests
  // expect.
  SetTranslationCallback(nullptr);
  EXPECT_EQ(TakeOutput(), "Unbekannter Befehl\n");

  CConsole silent;
  CConsoleEntry e;
  silent.Register(e.InitCommand("Quit", Quit));
  EXPECT_EQ(silent.Print("x"), 0);
  EXPECT_EQ(silent.Execute("Quit"), 0);  // the result is the echo's, and nothing shows it
  EXPECT_EQ(g_calls, "Quit;");
  EXPECT_EQ(silent.SetOutput(nullptr, "Quit"), 0);
  EXPECT_EQ(g_calls, "Quit;");
  EXPECT_EQ(silent.SetOutput(Record, "Quit"), 1);  // runs its start command
  EXPECT_EQ(g_calls, "Quit;Quit;");
  EXPECT_EQ(TakeOutput(), "Quit() -> \n");
}

TEST(ProgramConsole, ExistsBetweenCreateAndDestroy) {
  CConsoleEntry e;
  e.InitCommand("Quit", Quit);
  EXPECT_EQ(GetConsole(), nullptr);
  EXPECT_EQ(RegisterConsoleEntry(e), 0);
  CreateConsole();
  ASSERT_NE(GetConsole(), nullptr);
  EXPECT_EQ(RegisterConsoleEntry(e), 1);
  EXPECT_EQ(RegisterConsoleEntry(e), 0);
  DestroyConsole();
  EXPECT_EQ(GetConsole(), nullptr);
}

// ---- timed lines

// Advances step by step to `last` and lists the steps at which each mark was said.
std::string StepTo(CConsole& console, uint32_t last) {
  std::string fired;
  while (console.GetCurrentStep() < last) {
    // Clearing before each step leaves only that step's calls, which are then listed under the
    // step reached. Advance(-1) moves on by one, so no step is jumped over.
    g_calls.clear();
    console.Advance(-1);
    if (!g_calls.empty()) fired += std::to_string(console.GetCurrentStep()) + ":" + g_calls + " ";
  }
  return fired;
}

class TimedLines : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    CConsoleEntry e;
    console.Register(e.InitCommandString("Mark", Say));
  }
  std::string RunTo(uint32_t last) { return StepTo(console, last); }
};

TEST_F(TimedLines, FireAtTheirSteps) {
  // The numbers before the colon are start, period and count. 4,3,2 runs at 4 and at 4 + 3 = 7,
  // and then its count is used up. With the period missing or 0 the line runs once, whatever the
  // count.
  struct Case {
    const char* line;
    uint32_t runTo;
    const char* fired;
  } cases[] = {
      {"+30:Mark a", 40, "30:Say 'a'; "},
      {"10,5,3:Mark a", 40, "10:Say 'a'; 15:Say 'a'; 20:Say 'a'; "},
      {" 4 , 3 , 2 : Mark a", 40, "4:Say 'a'; 7:Say 'a'; "},
      {"5,2:Mark a", 12, "5:Say 'a'; 7:Say 'a'; 9:Say 'a'; 11:Say 'a'; "},  // count 0: no end
      {"3,0,5:Mark a", 10, "3:Say 'a'; "},                                  // no period: once
      {"2,,2:Mark a", 10, "2:Say 'a'; "},
      {"+:Mark a", 10, ""},  // due now: dropped at the next step
  };
  for (const Case& c : cases) {
    // Each case needs its own console, because the current step and lines still queued would carry
    // over into the next.
    CConsole fresh;
    fresh.SetOutput(Record, nullptr);
    CConsoleEntry e;
    fresh.Register(e.InitCommandString("Mark", Say));
    EXPECT_EQ(fresh.Execute(c.line), 1) << c.line;
    EXPECT_EQ(StepTo(fresh, c.runTo), c.fired) << c.line;
  }
}

TEST_F(TimedLines, RelativeFormsCountFromNowAndFromTheLastScheduled) {
  // + counts from the current step, 10, and ++ from the step of the line scheduled last, which may
  // lie earlier than others in the queue.
  console.Advance(10);
  EXPECT_EQ(console.Execute("+5:Mark a"), 1);   // 15
  EXPECT_EQ(console.Execute("++3:Mark b"), 1);  // 18
  EXPECT_EQ(console.Execute("12:Mark c"), 1);
  EXPECT_EQ(console.Execute("++1:Mark d"), 1);  // 13, from the absolute line before it
  EXPECT_EQ(console.GetLastScheduledStep(), 13u);
  EXPECT_EQ(RunTo(20), "12:Say 'c'; 13:Say 'd'; 15:Say 'a'; 18:Say 'b'; ");
}

TEST_F(TimedLines, LinesOfOneStepKeepTheirOrder) {
  for (const char* line : {"5:Mark 1", "3:Mark 0", "5:Mark 2", "7:Mark 4", "5:Mark 3"})
    ASSERT_EQ(console.Execute(line), 1);
  EXPECT_EQ(RunTo(8), "3:Say '0'; 5:Say '1';Say '2';Say '3'; 7:Say '4'; ");
}

TEST_F(TimedLines, RefusedLines) {
  console.Advance(10);
  // A step already passed gives a message, while a malformed time is refused without output:
  // letters, a sign after +, a value beyond int32_t, a fourth number or a blank between digits.
  // The last two lines lack a digit or + in front, or the colon, and so go to the name lookup.
  struct Case {
    const char* line;
    int result;
    const char* output;
  } cases[] = {
      {"9:Mark a", 0, "It's too late\n"},
      {"++0:Mark a", 0, "It's too late\n"},  // nothing scheduled yet: step 0
      {"1x:Mark a", 0, ""},
      {"+-1:Mark a", 0, ""},
      {"+2147483648:Mark a", 0, ""},
      {"1,2,3,4:Mark a", 0, ""},
      {"1 2:Mark a", 0, ""},
      {"-1:Mark a", 0, "translateUnknownCommand\n"},  // not a timed line at all
      {"12 Mark a", 0, "translateUnknownCommand\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console.Execute(c.line), c.result) << c.line;
    EXPECT_EQ(TakeOutput(), c.output) << c.line;
  }
  EXPECT_EQ(console.GetQueuedCount(), 0);
}

TEST_F(TimedLines, AdvanceDropsWhatItJumpsOver) {
  console.Execute("3:Mark skipped");
  console.Execute("6:Mark due");
  console.Execute("9:Mark later");
  EXPECT_EQ(console.Advance(2), 0);
  // The jump from 2 to 6 drops the line of step 3 and runs the one of step 6. The result is 1
  // though two lines left the queue, and 1 again below when a line is only dropped, so it does not
  // count the lines run.
  EXPECT_EQ(console.Advance(6), 1);
  EXPECT_EQ(g_calls, "Say 'due';");
  EXPECT_EQ(console.GetQueuedCount(), 1);
  EXPECT_EQ(console.Advance(-1), 0);
  EXPECT_EQ(console.GetCurrentStep(), 7u);
  EXPECT_EQ(console.Advance(20), 1);  // step 9 passed unrun
  EXPECT_EQ(g_calls, "Say 'due';");
  EXPECT_EQ(console.GetQueuedCount(), 0);
}

CConsole* g_looping = nullptr;
int g_loops = 0;

// A line that queues itself again for the step it runs at.
void Requeue() {
  ++g_loops;
  g_looping->Execute("+0:Again");
}

TEST_F(TimedLines, ALineQueuedForTheRunningStepWaitsAndIsDropped) {
  CConsoleEntry e;
  console.Register(e.InitCommand("Again", Requeue));
  g_looping = &console;
  g_loops = 0;
  console.Execute("1:Again");
  EXPECT_EQ(console.Advance(-1), 1);
  // Were the requeued line run within the same step, Advance would never return. It leaves the
  // queue without running: one loop, nothing queued, and the next step finds nothing to do.
  EXPECT_EQ(g_loops, 1);
  EXPECT_EQ(console.GetQueuedCount(), 0);
  EXPECT_EQ(console.Advance(-1), 0);
  EXPECT_EQ(g_loops, 1);
  g_looping = nullptr;
}

// ---- scripts

class ConsoleScripts : public vt_test::FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    g_output.clear();
    g_calls.clear();
    console.SetOutput(Record, nullptr);
    CConsoleEntry e;
    console.Register(e.InitCommandString("Mark", Say));
  }

  // Mounts every file written below "data" (loose files are admitted under Players).
  void Mount() { Start(Path("data") + "/>", ""); }

  CConsole console;
};

TEST_F(ConsoleScripts, LinesRunInTurnAndScriptsRunScripts) {
  dir.WriteFile("data/Players/start.con", "Mark 1\r\n\r\n  Mark 2\n@players\\INNER.con\nNothing\n2:Mark 4");
  dir.WriteFile("data/Players/inner.con", "Mark 3\n");
  Mount();
  EXPECT_EQ(console.Execute("@Players\\start.con"), 1);
  EXPECT_EQ(g_calls, "Say '1';Say '2';Say '3';");
  // A nested script reports itself as soon as it ends, ahead of the rest of the outer one, and
  // under the name as typed.
  EXPECT_EQ(TakeOutput(),
            "Mark(\"1\") -> \nMark(\"2\") -> \nMark(\"3\") -> \nFile players\\INNER.con successfully read\n"
            "translateUnknownCommand\nFile Players\\start.con successfully read\n");
  console.Advance(2);
  EXPECT_EQ(g_calls, "Say '1';Say '2';Say '3';Say '4';");
}

TEST_F(ConsoleScripts, MissingAndEmptyScripts) {
  dir.WriteFile("data/Players/empty.con", "\n \n\t\n\n");  // blank lines only
  dir.WriteFile("data/Players/calls.con", "@Players\\gone.con\nMark after\n");
  Mount();
  EXPECT_EQ(console.Execute("@Players\\gone.con"), 0);
  EXPECT_EQ(TakeOutput(), "Cannot open file Players\\gone.con\n");
  EXPECT_EQ(console.Execute("@"), 0);
  EXPECT_EQ(TakeOutput(), "Cannot open file \n");
  EXPECT_EQ(console.Execute("@Players\\empty.con"), 1);
  EXPECT_EQ(TakeOutput(), "File Players\\empty.con successfully read\n");
  EXPECT_EQ(console.Execute("@Players\\calls.con"), 1);  // a failing line does not end the script
  EXPECT_EQ(
      TakeOutput(),
      "Cannot open file Players\\gone.con\nMark(\"after\") -> \nFile Players\\calls.con successfully read\n");
}

TEST_F(ConsoleScripts, LongLinesAreReadInPieces) {
  dir.WriteFile("data/Players/long.con", "Mark " + std::string(300, 'x') + "\n");
  Mount();
  EXPECT_EQ(console.Execute("@Players\\long.con"), 1);
  // The first 260 characters are one line; the rest is a line of its own, unknown.
  EXPECT_EQ(g_calls, "Say '" + std::string(255, 'x') + "';");
  EXPECT_NE(g_output.find("translateUnknownCommand\n"), std::string::npos);
}

TEST_F(ConsoleScripts, SelfIncludingScriptEndsAtTheNestingLimit) {
  dir.WriteFile("data/Players/self.con", "Mark in\n@Players\\self.con\nMark out\n");
  dir.WriteFile("data/Players/two.con", "@Players\\one.con\n");
  dir.WriteFile("data/Players/one.con", "Mark one\n");
  Mount();
  EXPECT_EQ(console.Execute("@Players\\self.con"), 1);
  std::string calls;
  // Each level marks "in", runs the next and marks "out" only once that has returned, so the "in"
  // marks all come before the "out" marks. The level refused at the limit adds neither.
  for (int i = 0; i < CConsole::kMaxScriptDepth; ++i) calls += "Say 'in';";
  for (int i = 0; i < CConsole::kMaxScriptDepth; ++i) calls += "Say 'out';";
  EXPECT_EQ(g_calls, calls);
  EXPECT_NE(g_output.find("File Players\\self.con not run: scripts nest too deeply\n"), std::string::npos);
  // The console takes scripts again afterwards.
  g_calls.clear();
  // two.con runs one.con inside it, so this fails if the nesting depth was not counted back down
  // on the way out.
  EXPECT_EQ(console.Execute("@Players\\two.con"), 1);
  EXPECT_EQ(g_calls, "Say 'one';");
}

}  // namespace
