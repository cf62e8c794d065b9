// The built game program run headless: on the demo data until SIGTERM ends it through the whole
// shutdown, also on the Glide and Direct3D devices; a saved game written and loaded from the
// player's start-up script; a second copy; a copy without a configured device, which starts the
// set-up program beside it; and an incomplete installation.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/force_feedback.h"
#include "platform/path.h"
#include "platform/single_instance.h"
#include "tests/app/install_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"

namespace {

using vt_test::ChildProcess;

constexpr int kPatience = 60;  // seconds a run may take before it counts as hanging

class Program : public vt_test::InstallFixture {
 protected:
  std::vector<std::string> Environment() const {
    return {"VANTORRA_HOME=" + dir.Native("home"), "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
            "LIBGL_ALWAYS_SOFTWARE=1"};
  }

  // A copy of the program in game/ with its shipped settings beside it (game/settings).
  std::string CopyProgram() {
    std::filesystem::create_directories(dir.Native("game"));
    std::filesystem::copy_file(VANTORRA_PROGRAM, dir.Native("game/vantorra"));
    UseSettingsFiles("game/settings/machine.reg");
    SetShipped("FileSystem", "DataPath", pal::ToEnginePath(DEMO_DATA) + "/WDFiles\\*.wd");
    SetShipped("Network", "SerwerName", "");
    SetShipped("Intro", "ShowOnStart", 0u);
    return dir.Native("game/vantorra");
  }

  // Starts the program, lets it reach its main loop and ends it with SIGTERM; it must exit 0.
  void RunUntilSigterm(const std::string& program) {
    ChildProcess game;
    ASSERT_TRUE(game.Start(program, {}, Environment()));
    ASSERT_TRUE(game.WaitForLine("vantorra: running", kPatience)) << game.Stderr();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(kPatience), 0) << game.Stderr();
  }

  // Waits until the file exists and holds a line.
  std::string WaitForFile(const std::string& relative) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kPatience);
    while (std::chrono::steady_clock::now() < end) {
      std::string text = dir.Exists(relative) ? dir.ReadFile(relative) : "";
      if (text.find('\n') != std::string::npos) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
  }
};

TEST_F(Program, RunsOnTheDemoDataUntilSigtermEndsIt) {
  ChildProcess game;
  ASSERT_TRUE(game.Start(VANTORRA_PROGRAM, {}, Environment()));
  ASSERT_TRUE(game.WaitForLine("vantorra: running", kPatience)) << game.Stderr();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(kPatience), 0) << game.Stderr();
  // The player's start-up script of the demo data set its volumes.
  for (const char* line : {"interface.SetOption(\"TrackVolume 200\") -> 1",
                           "interface.SetOption(\"EnviromentVolume 180\") -> 1"})
    EXPECT_NE(game.Stderr().find(line), std::string::npos) << line << "\n" << game.Stderr();
  // The first start wrote its defaults, among them the user's output folder.
  UseSettingsFiles();
  std::string outputDir;
  EXPECT_TRUE(UserString("FileSystem", "OutputDir", &outputDir));
  EXPECT_EQ(outputDir, pal::ToEnginePath(dir.Native("home/data")) + "\\");
  bool found = false;
  EXPECT_EQ(UserDword("Sound", "Frequency", &found), 22050u);
}

// Settings that name the first Glide board: it is listed and opened, the game runs on it and
// ends cleanly.
TEST_F(Program, RunsOnTheGlideBoardWhenTheSettingsNameIt) {
  std::string program = CopyProgram();
  ConfigureDevice("Glide 0", 2, 640, 480, 16);
  RunUntilSigterm(program);
  // The board's open wrote its defaults.
  UseSettingsFiles("game/settings/machine.reg");
  bool found = false;
  EXPECT_EQ(UserDword("Graphics\\Glide", "SwitchCardIfNeeded", &found), 1u);
  EXPECT_TRUE(found);
  EXPECT_EQ(UserDword("Graphics\\Glide", "ForceRestartVoodoo", &found), 0u);
  EXPECT_TRUE(found);
}

// Settings that name the Direct3D device of the first display: it is listed and opened (its
// texture formats chosen), the game runs on it and ends cleanly.
TEST_F(Program, RunsOnTheDirect3DDeviceWhenTheSettingsNameIt) {
  std::string program = CopyProgram();
  ConfigureDevice("Software rasterizer", 3, 640, 480, 32);
  RunUntilSigterm(program);
  UseSettingsFiles("game/settings/machine.reg");
  bool found = false;
  EXPECT_EQ(UserDword("Graphics\\Direct3D", "UseTrueColorTextures", &found), 0u);
  EXPECT_TRUE(found);
}

// The player's start-up script asks for a campaign the demo data does not hold: the game says so
// on a line of its own and runs on.
TEST_F(Program, APlayerStartupScriptThatBeginsAMissingCampaignIsAnsweredAndTheGameRunsOn) {
  dir.WriteFile("home/data/Players/player_init.con", "Game.BeginCampaign Missing 1\n");
  ChildProcess game;
  ASSERT_TRUE(game.Start(VANTORRA_PROGRAM, {}, Environment()));
  ASSERT_TRUE(game.WaitForLine("vantorra: running", kPatience)) << game.Stderr();
  EXPECT_NE(game.Stderr().find("Game.BeginCampaign: no campaign Missing\n"), std::string::npos)
      << "a console line ends its line\n"
      << game.Stderr();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(kPatience), 0) << game.Stderr();
}

// The player's start-up script saves game 1 and loads it back: the file lands in the default
// profile's folder of the output folder and the game runs on.
TEST_F(Program, APlayerStartupScriptSavesAGameAndLoadsItBack) {
  dir.WriteFile("home/data/Players/player_init.con", "Game.SaveGame 1\nGame.LoadGame 1\n");
  ChildProcess game;
  ASSERT_TRUE(game.Start(VANTORRA_PROGRAM, {}, Environment()));
  ASSERT_TRUE(game.WaitForLine("vantorra: running", kPatience)) << game.Stderr();
  EXPECT_TRUE(dir.Exists("home/data/Players/default/Saves/Save001.sav"));
  // The load waits for the first frame's interface step.
  EXPECT_TRUE(game.WaitForLine("Saved game Players\\default\\Saves\\Save001.sav loaded", kPatience))
      << game.Stderr();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(kPatience), 0) << game.Stderr();
}

// The demo's archives in WDFiles/, but its parameter file cut short in the middle of its records.
TEST_F(Program, ADamagedParameterFileIsNamedOnStderrAndTheGameStillStarts) {
  std::string program = CopyProgram();
  for (const std::string& name : vt_test::InstalledArchiveNames()) {
    if (name == "Parameters.wd") continue;
    std::filesystem::create_directories(dir.Native("WDFiles"));
    std::filesystem::copy_file(std::string(DEMO_DATA) + "/WDFiles/" + name, dir.Native("WDFiles/" + name));
  }
  CWdMember parameters;
  std::string error;
  ASSERT_TRUE(MemberFromFile(std::string(DEMO_DATA) + "/Parameters/brannock.par", "Parameters\\brannock.par",
                             false, &parameters, &error))
      << error;
  ASSERT_GT(parameters.stored.size(), 64u);
  parameters.stored.resize(parameters.stored.size() / 2);
  CWdArchive archive;
  archive.identity = FindKnownArchive("Parameters.wd")->identity;
  archive.time = 133485408000000000ull;
  archive.members.push_back(parameters);
  ASSERT_TRUE(WriteArchive(archive, dir.Native("WDFiles/Parameters.wd"), &error)) << error;
  SetShipped("FileSystem", "DataPath", dir.engine() + "/WDFiles\\*.wd");
  ConfigureDevice("OpenGL Hardware", 1, 640, 480, 32);

  ChildProcess game;
  ASSERT_TRUE(game.Start(program, {}, Environment()));
  ASSERT_TRUE(game.WaitForLine("vantorra: running", kPatience)) << game.Stderr();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(kPatience), 0) << game.Stderr();
  const std::string& err = game.Stderr();
  size_t line = err.find("Parameters\\brannock.par: ");
  ASSERT_NE(line, std::string::npos) << err;
  std::string reason = err.substr(line, err.find('\n', line) - line);
  EXPECT_NE(reason.find("runs past the end of the file"), std::string::npos) << reason;
  EXPECT_EQ(err.find("brannock.par", line + reason.size()), std::string::npos)
      << "one line for the file: " << err;
}

TEST_F(Program, ASecondCopyEndsAtOnceWithCodeZero) {
  vt_test::ScopedEnv home("VANTORRA_HOME", dir.Native("home").c_str());
  std::filesystem::create_directories(dir.Native("home"));
  pal::SingleInstance first;
  ASSERT_TRUE(first.Acquire("Brannock attack"));
  ChildProcess second;
  ASSERT_TRUE(second.Start(VANTORRA_PROGRAM, {}, Environment()));
  EXPECT_EQ(second.Wait(kPatience), 0);
  EXPECT_EQ(second.Stderr(), "");
  EXPECT_FALSE(dir.Exists("home/user.reg")) << "it touched nothing";
}

TEST_F(Program, WithoutAConfiguredDeviceStartsTheSetupBesideItWithItsOwnPath) {
  std::string program = CopyProgram();
  dir.WriteFile("game/Setup.exe",
                "#!/bin/sh\nprintf '%s\\n' \"$*\" > \"$(dirname \"$0\")/setup-args.txt\"\n");
  chmod(dir.Native("game/Setup.exe").c_str(), 0755);
  ChildProcess game;
  ASSERT_TRUE(game.Start(program, {}, Environment()));
  EXPECT_EQ(game.Wait(kPatience), 0) << game.Stderr();
  EXPECT_EQ(WaitForFile("game/setup-args.txt"), pal::ToEnginePath(program) + "\n");
  EXPECT_EQ(game.Stderr().find("vantorra: running"), std::string::npos);
}

TEST_F(Program, AnIncompleteInstallationShowsItsMessageAndEnds) {
  std::string program = CopyProgram();
  SetShipped("FileSystem", "DataPath", dir.engine() + "/nothing\\*.wd");
  ChildProcess game;
  ASSERT_TRUE(game.Start(program, {}, Environment()));
  EXPECT_EQ(game.Wait(kPatience), 0);
  EXPECT_NE(game.Stderr().find("Error: Game isn't properly installed.\nPlease reinstall program."),
            std::string::npos)
      << game.Stderr();
}

}  // namespace

namespace {

// Input events pushed through SDL reach the cursor while the window is active; deactivated, the
// input is given up, and activated again it is acquired again. The sound system is open all along.
TEST_F(Program, ScriptedInputEventsReachTheCursorWhileTheWindowIsActive) {
  dir.WriteFile("events.txt",
                "motion 10 0\nactivate 0\nmotion 100 0\nactivate 1\nmotion 0 7\nquit\n");
  std::vector<std::string> environment = Environment();
  environment.push_back("VANTORRA_EVENT_SCRIPT=" + dir.Native("events.txt"));
  ChildProcess game;
  ASSERT_TRUE(game.Start(VANTORRA_PROGRAM, {}, environment));
  ASSERT_TRUE(game.WaitForLine("input cursor:", kPatience)) << game.Stderr();
  EXPECT_EQ(game.Wait(kPatience), 0) << game.Stderr();
  // The screen's centre in eighths of a pixel, then 10 across and 7 down.
  EXPECT_NE(game.Stderr().find("input cursor: 2570 1927 0"), std::string::npos) << game.Stderr();
  // The demo settings ask for sound (type 2 by default) at 22,050 Hz; it stays open to the end.
  EXPECT_NE(game.Stderr().find("sound system: open at 22050 Hz"), std::string::npos) << game.Stderr();
  // No profile and no joystick: both players fly with keyboards.
  EXPECT_NE(game.Stderr().find("player devices: 19 19"), std::string::npos) << game.Stderr();
}

// The force-feedback effects a joystick loads lie beside the program: the six the game plays.
TEST(ProgramFiles, TheEffectFileBesideTheProgramHasTheSixEffects) {
  std::filesystem::path file = std::filesystem::path(VANTORRA_PROGRAM).parent_path() / "ffback" / "fedit1.ffe";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::stringstream text;
  text << in.rdbuf();
  std::vector<pal::EffectParams> effects;
  EXPECT_EQ(pal::ParseEffects(text.str(), &effects), pal::InputResult::kOk);
  EXPECT_EQ(effects.size(), 6u);
}

}  // namespace

namespace {

// "PlayTrack" 1 in the player's start-up script reaches the music through the installed option
// sink: outside a mission that is the race music, which asks for the demo race's default track.
TEST_F(Program, PlayTrackInThePlayersStartupScriptAsksForTheDemoRacesMusic) {
  dir.WriteFile("home/data/Players/player_init.con", "interface.SetOption PlayTrack 1\n");
  dir.WriteFile("events.txt", "quit\n");
  std::vector<std::string> environment = Environment();
  environment.push_back("VANTORRA_EVENT_SCRIPT=" + dir.Native("events.txt"));
  ChildProcess game;
  ASSERT_TRUE(game.Start(VANTORRA_PROGRAM, {}, environment));
  EXPECT_EQ(game.Wait(kPatience), 0) << game.Stderr();
  EXPECT_NE(game.Stderr().find("interface.SetOption(\"PlayTrack 1\") -> 1"), std::string::npos) << game.Stderr();
  EXPECT_NE(game.Stderr().find("music: last track asked for \"Music\\kalder_menu.tws\""), std::string::npos)
      << game.Stderr();
}

}  // namespace
