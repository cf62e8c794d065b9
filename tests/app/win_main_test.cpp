// The entry point run in the test process on recording services and a recording OpenGL back
// end: the order of its steps and of the shutdown, its exits (no MMX, no configured device, a
// device that does not open), the settings a first start writes, the full-screen choice, the
// intro movies, the charts server name and the command line.
#include "app/win_main.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/startup_services.h"
#include "core/console.h"
#include "core/file_system.h"
#include "core/processor.h"
#include "core/settings.h"
#include "core/translation_hook.h"
#include "graphics/device_list.h"
#include "platform/input_backend.h"
#include "platform/input_scripted.h"
#include "platform/message_box.h"
#include "platform/path.h"
#include "tests/app/install_fixture.h"
#include "tests/app/startup_recorder.h"
#include "tests/support/recording_renderer.h"

namespace {

using vt_test::InstallFixture;
using vt_test::RecordingRenderer;
using vt_test::StartupRecorder;
using Lines = std::vector<std::string>;

// The configured device and the enumerated entry carry this same name, so start-up can match the
// stored choice to a listed device; it also shows up in the "Open(Recorded GL)" line.
constexpr char kDevice[] = "Recorded GL";

// The lines of `all` that begin with one of the prefixes, in their order.
Lines Only(const Lines& all, const Lines& prefixes) {
  Lines kept;
  for (const std::string& line : all) {
    for (const std::string& prefix : prefixes) {
      // Searching backwards from position 0 can match only at the start of the line, so this is a
      // starts-with test. The break below keeps a line once even when two prefixes fit it.
      if (line.rfind(prefix, 0) == 0) {
        kept.push_back(line);
        break;
      }
    }
  }
  return kept;
}

// Compares whole lines, arguments included: "ShutdownWorldRenderer(0)" does not answer for
// "ShutdownWorldRenderer(1)".
bool Has(const Lines& all, const std::string& line) {
  for (const std::string& l : all) {
    if (l == line) return true;
  }
  return false;
}

// An installation that starts without trouble: a movie in the archive, a configured OpenGL device
// that the renderer also lists, and the intro switched off. A test changes one of these and then
// calls Run, since the settings roots and the file system are opened there.
class EntryPoint : public InstallFixture {
 protected:
  void SetUp() override {
    UseSettingsFiles();
    Install({{"Interface.wd", MakeMember("video\\background.twv", "a movie")}});
    ConfigureDevice(kDevice, eDeviceOpenGL, 800, 600, 32);
    SetShipped("Network", "SerwerName", "charts.example");
    // With the intro off, the call lists hold no movie steps; IntroMovies stores 1 over this.
    SetShipped("Intro", "ShowOnStart", 0u);
    vt_test::ResetGraphicsGlobals();
    // The second mode equals the configured 800x600 at 32 bits, so the stored mode is found. A
    // test that wants the search to fail configures a mode outside these two.
    renderer.enumeration.emplace_back(
        vt_test::MakeDeviceEntry(kDevice, eDeviceOpenGL, {{640, 480, 16, 0}, {800, 600, 32, 0}}));
    DetectCpu();
  }
  void TearDown() override {
    // The window outlives WinMain, as the start-up test checks, so it has to be destroyed here.
    DestroyMainWindow();
    DestroyConsole();
    DestroyFileSystem();
    CloseSettingsRoots();
    // The callback and the graphics globals are process-wide and would otherwise reach the next
    // test.
    SetTranslationCallback(nullptr);
    vt_test::ResetGraphicsGlobals();
    InstallFixture::TearDown();
  }

  // The settings roots, the file system and the console, as the static start-up leaves them,
  // then the entry point; the recorded calls.
  Lines Run(const char* commandLine = "") {
    OpenSettingsRoots();
    CreateFileSystem();
    CreateConsole();
    // Recording covers WinMain alone, so calls made while the roots, file system and console are
    // created stay out of the compared lists.
    log.SetRecording(true);
    // The exit code is 0 on the early exits too, so tests tell the exits apart by the recorded
    // calls.
    EXPECT_EQ(WinMain(commandLine, pal::ShowCommand::kNormal), 0);
    log.SetRecording(false);
    return log.Calls();
  }

  // Must stay the first of the three members: the renderer and the recorder are initialised with
  // it, and members are built in declaration order and destroyed in reverse.
  pal::CallLog log;
  RecordingRenderer renderer{eDeviceOpenGL, &log};
  StartupRecorder recorder{log};
};

// The game flow's default profile is missing, so it is created and loaded again.
TEST_F(EntryPoint, StartsAndShutsDownInOrder) {
  // The first LoadProfile answers 0, which leads to CreateProfile and a second LoadProfile that
  // answers 1. With a first answer of 1 the two extra lines below would not appear.
  recorder.loadAnswers = {0, 1};
  Lines expected = {
      "BindJpegLibrary(ijl10.dll)",
      "CreateGameHashTables",
      "LoadFixedTextures",
      "InitGameData",
      "ResetSessionState",
      "EnumerateDevices",
      "SetScoreServerName(charts.example)",
      "SetFrameSize(800,600)",
      "CloseInterfaceRegistry",
      "InitWorldRenderer(0,window)",
      "Open(Recorded GL)",
      "RenderReserveVertices(50000,150000)",  // the device open sizes the shared arrays
      "LoadDefaultPlayerSettings",
      "LoadProfile(default)",
      "CreateProfile(default)",
      "LoadProfile(default)",
      "InitPlayerInput",
      "SetSoundTuning(20,8,32,1024)",
      "ProbeSound3D(window,2,22050)",
      "EnableMusic(1)",
      "StartSoundSystem(22050,1)",
      "SetSoundFactors(1.5,4)",
      "SetBackgroundMovieAvailable(1)",
      "SetDragRectCorners(-1,-1,-2,-2)",
      "ResetCameras",
      "RenderActivateDisplay()",  // the shown window's activation, dispatched before the input starts
      "InitInput",
      "CreateInterfaceRoot",
      "InitInterface(800,600,0,0)",
      "DestroyInterfaceRoot",
      "ShutdownInput",
      "CloseSoundSystemIfOpen",
      "DrawBackgroundVideo(1)",
      "ShutdownWorldRenderer(1)",
      "Close(1)",
      "ReleaseDirect3D",
      "ReleaseCameraTargets",
      "ShutdownGameData",
      "SaveProfile",
      "ReleaseFixedTextures",
      "ReleaseAllObjectModels",
      "PurgeTextures",
      "FreeInterfaceResources",
      "UnbindJpegLibrary",
  };
  // The whole list is compared, so an added, missing or moved step fails here. A change to the
  // order in WinMain needs the same change in this list.
  EXPECT_EQ(Run(), expected);
  ASSERT_NE(GetMainWindow(), nullptr);
  EXPECT_EQ(renderer.openedOn, GetMainWindow());
}

TEST_F(EntryPoint, ConsoleOutputGoesToTheOutputLines) {
  Run();
  ASSERT_NE(GetConsole(), nullptr);
  // Printed after WinMain has returned, so the output function it set must still be in place. The
  // comparison is with the whole output, so the run itself may not have printed anything there.
  GetConsole()->Print("seen %d\n", 7);
  EXPECT_EQ(recorder.output, std::vector<std::u16string>{u"seen 7\n"});
}

TEST_F(EntryPoint, WithoutMmxShowsTheMessageAndEndsBeforeTheWindow) {
  std::vector<pal::MessageBoxRecord> boxes;
  // The recorder is given a pointer to a local vector, so it is taken away again before the test
  // ends.
  pal::SetMessageBoxRecorder(&boxes);
  OpenSettingsRoots();
  // Set after the detection in SetUp and straight before the call, so WinMain has to use the value
  // as it finds it. DetectCpu afterwards puts the real value back for later tests.
  ProcessorInfo.mmx = 0;
  log.SetRecording(true);
  EXPECT_EQ(WinMain("", pal::ShowCommand::kNormal), 0);
  pal::SetMessageBoxRecorder(nullptr);
  DetectCpu();
  // Just the two steps ahead of the processor check are recorded; this exit runs none of the
  // shutdown steps.
  EXPECT_EQ(log.Calls(), (Lines{"BindJpegLibrary(ijl10.dll)", "CreateGameHashTables"}));
  ASSERT_EQ(boxes.size(), 1u);
  // No language file holds the keys, so they show as themselves.
  EXPECT_EQ(boxes[0].text, "translateMMXProcessorRequired");
  EXPECT_EQ(boxes[0].caption, "translateMainWndTitle");
  EXPECT_EQ(boxes[0].flags, pal::kMbOk);
  EXPECT_EQ(GetMainWindow(), nullptr);
}

TEST_F(EntryPoint, WithoutAConfiguredDeviceEndsAfterStartingSetup) {
  for (const char* name :
       {"Renderer", "Width", "Height", "BitDepth", "RefreshRate", "RendererType", "FullScreen"})
    Key(pal::RegRoot::kMachine, "Graphics\\Default").DeleteValue(name);
  Lines calls = Run();
  // EnumerateDevices is absent, so the missing configuration is noticed before devices are listed.
  // The shutdown is the short one: camera targets and game data, with no profile saved.
  Lines expected = {"BindJpegLibrary(ijl10.dll)", "CreateGameHashTables", "LoadFixedTextures", "InitGameData",
                    "ResetSessionState",          "ReleaseCameraTargets",  "ShutdownGameData"};
  EXPECT_EQ(calls, expected);
  // Starts as true so that the check passes only if the lookup itself clears it.
  bool found = true;
  UserDword("Sound", "Frequency", &found);
  EXPECT_FALSE(found) << "the start ended before the sound settings";
}

TEST_F(EntryPoint, AStoredModeNoDeviceListsStartsSetupToo) {
  // The entry lists 640x480x16 and 800x600x32, so this mode matches neither. Devices are
  // enumerated first, the search then fails, and the run ends without opening a renderer or saving
  // a profile.
  ConfigureDevice(kDevice, eDeviceOpenGL, 1024, 768, 32);
  Lines calls = Run();
  EXPECT_EQ(Only(calls, {"EnumerateDevices", "InitWorldRenderer", "ShutdownGameData", "SaveProfile"}),
            (Lines{"EnumerateDevices", "ShutdownGameData"}));
}

TEST_F(EntryPoint, ADeviceThatDoesNotOpenGoesStraightToTheShutdown) {
  // Open is still recorded, but it reports failure.
  renderer.openResult = 0;
  Lines calls = Run();
  // No "Close(1)" follows, as the device never opened, while the sound, profile and texture steps
  // of the full shutdown still run.
  Lines expected = {"InitWorldRenderer(0,window)", "Open(Recorded GL)",        "CloseSoundSystemIfOpen",
                    "DrawBackgroundVideo(1)",      "ShutdownWorldRenderer(1)", "ReleaseDirect3D",
                    "ReleaseCameraTargets",         "ShutdownGameData",         "SaveProfile",
                    "ReleaseFixedTextures",        "ReleaseAllObjectModels",   "PurgeTextures",
                    "FreeInterfaceResources",      "UnbindJpegLibrary"};
  ASSERT_TRUE(Has(calls, "InitWorldRenderer(0,window)"));
  // Compares the last 14 calls. As they begin with InitWorldRenderer, nothing else may happen
  // between the failed open and the shutdown.
  EXPECT_EQ(Lines(calls.end() - static_cast<long>(expected.size()), calls.end()), expected);
  bool found = true;
  UserDword("Intro", "ShowOnStart", &found);
  EXPECT_FALSE(found) << "the intro settings are read only after the device opened";
}

TEST_F(EntryPoint, FirstStartWritesTheSoundAndIntroDefaults) {
  // SetUp ships both values, so they are removed to make this a first start.
  Key(pal::RegRoot::kMachine, "Intro").DeleteValue("ShowOnStart");
  Key(pal::RegRoot::kMachine, "Network").DeleteValue("SerwerName");
  Run();
  struct Default {
    const char* key;
    const char* name;
    uint32_t value;
  };
  // The lookup reads the user's settings, so a default must have been written there; using it in
  // memory without storing it would leave found at false.
  for (const Default& d : {Default{"Sound", "Frequency", 22050}, Default{"Sound", "SoundType", 2},
                           Default{"Sound", "HardwareChannels", 16}, Default{"Sound", "SoftwareChannels", 16},
                           Default{"Intro", "ShowOnStart", 1}}) {
    bool found = false;
    EXPECT_EQ(UserDword(d.key, d.name, &found), d.value) << d.name;
    EXPECT_TRUE(found) << d.name;
  }
  // The starting text differs from the expected one, so a lookup that leaves the string alone
  // cannot pass.
  std::string server = "unset";
  EXPECT_TRUE(UserString("Network", "SerwerName", &server));
  EXPECT_EQ(server, "");
}

TEST_F(EntryPoint, SoundTypeZeroNeverStartsOrClosesTheSoundButStillProbes) {
  SetShipped("Sound", "SoundType", 0u);
  SetShipped("Sound", "Frequency", 44100u);
  Lines calls = Only(Run(), {"ProbeSound3D", "StartSoundSystem", "CloseSoundSystemIfOpen"});
  // The shipped 44100 replaces the default 22050 in the probe, while the 2 before it is the same
  // as in the ordinary start, so it does not come from SoundType.
  EXPECT_EQ(calls, Lines{"ProbeSound3D(window,2,44100)"});
}

TEST_F(EntryPoint, WithoutTheBackgroundMovieItIsNotAvailable) {
  Install();  // the archives again, now without the movie
  Lines calls = Run();
  // The call is left out altogether, not made with 0.
  EXPECT_TRUE(Only(calls, {"SetBackgroundMovieAvailable"}).empty());
}

// Full screen only for an OpenGL entry on the primary monitor or on none; otherwise the renderer
// closes as windowed.
TEST_F(EntryPoint, FullScreenFollowsTheEntryAndItsMonitor) {
  EnumerateMonitors();
  // These stop the test before element 0 is read from an empty list, or a secondary monitor is
  // taken for the primary one.
  ASSERT_FALSE(MonitorList.GetSize() == 0);
  ASSERT_TRUE(MonitorList[0].flags & kMonitorPrimary);
  pal::DisplayHandle primary = MonitorList[0].handle;
  // The last field is the argument expected in ShutdownWorldRenderer. For instance, a stored 1
  // with OpenGL on monitor 0xBAD00 gives 1, windowed, because that handle is not the primary
  // monitor's.
  struct Case {
    uint32_t stored;
    int type;
    pal::DisplayHandle monitor;
    int windowed;
  } cases[] = {
      {0, eDeviceOpenGL, 0, 1},       {1, eDeviceOpenGL, 0, 0},   {1, eDeviceOpenGL, primary, 0},
      {1, eDeviceOpenGL, 0xBAD00, 1}, {1, eDeviceDirect3D, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " " << c.type << " " << c.monitor);
    vt_test::ResetGraphicsGlobals();
    renderer.enumeration.clear();
    CDeviceEntry* entry = vt_test::MakeDeviceEntry(kDevice, c.type, {{800, 600, 32, 0}});
    entry->monitor = c.monitor;
    renderer.enumeration.emplace_back(entry);
    SetShipped("Graphics\\Default", "FullScreen", c.stored);
    // Without this, a line recorded for an earlier case could satisfy the check for the present
    // one.
    log.ClearCalls();
    Lines calls = Run();
    EXPECT_TRUE(Has(calls, "ShutdownWorldRenderer(" + std::to_string(c.windowed) + ")"));
    // Run creates both anew on the next pass, so this pass's are destroyed first.
    DestroyConsole();
    DestroyFileSystem();
  }
}

class IntroMovies : public EntryPoint {
 protected:
  void SetUp() override {
    EntryPoint::SetUp();
    SetShipped("Intro", "ShowOnStart", 1u);
    // Movies 0 and 2 open and the others do not. With two pictures, an opened movie takes three
    // StepMovie calls: two that show a picture and one that finds the end.
    recorder.movieOpens = {1, 0, 1};
    recorder.pictures = 2;
  }
  Lines MovieCalls() {
    return Only(Run(), {"StartMusicBuffer", "RequestMusicRelease", "StopMusic", "StartMovie", "StepMovie",
                        "StopMovie", "SetDragRectCorners"});
  }
  static std::string Start(int n) {
    return "StartMovie(video\\intro" + std::to_string(n) + ".twv,video\\intro" + std::to_string(n) + ".tws)";
  }
  // The music's preparation, then each of the eight movies with `steps` pictures when it opens.
  static Lines Expected(int steps) {
    // Expected(3) has 26 lines: 3 for the music, 8 starts, 6 steps, 8 stops and the corner reset.
    // StopMovie is there even for a movie that did not open.
    Lines lines = {"StartMusicBuffer", "RequestMusicRelease", "StopMusic"};
    for (int n = 0; n < 8; ++n) {
      lines.push_back(Start(n));
      if (n == 0 || n == 2) lines.insert(lines.end(), steps, "StepMovie");
      lines.push_back("StopMovie");
    }
    lines.push_back("SetDragRectCorners(-1,-1,-2,-2)");
    return lines;
  }
};

TEST_F(IntroMovies, EachMoviePlaysToItsEndAndAMissingOneIsSkipped) { EXPECT_EQ(MovieCalls(), Expected(3)); }

TEST_F(IntroMovies, HoldingEscapeStopsEachMovieAfterItsFirstPicture) {
  pal::ScriptedInputBackend keyboard;
  // One entry for every SDL scancode, so a lookup of another key stays inside the array and reads
  // as not held.
  keyboard.heldScancodes.assign(SDL_NUM_SCANCODES, 0);
  keyboard.heldScancodes[SDL_SCANCODE_ESCAPE] = 1;
  pal::SetInputBackend(&keyboard);
  Lines calls = MovieCalls();
  // The backend is a local object, so the global pointer to it is cleared before it goes away.
  pal::SetInputBackend(nullptr);
  // One step per opened movie remains, so the key is looked at after a step, and all eight starts
  // remain, so Escape ends one movie and not the whole intro.
  EXPECT_EQ(calls, Expected(1));
}

TEST_F(IntroMovies, ShowOnStartZeroOpensNoMovie) {
  SetShipped("Intro", "ShowOnStart", 0u);
  // The music calls are absent too; the corner reset does not depend on the intro.
  EXPECT_EQ(MovieCalls(), Lines{"SetDragRectCorners(-1,-1,-2,-2)"});
}

// "SerwerName" is looked for by position over both roots, a write-root value hiding the read
// root's at the same position; when it is not met, an empty one goes to the write root, which
// is then read first.
TEST_F(InstallFixture, ScoreServerNameByPositionOverBothRoots) {
  using Values = std::vector<std::pair<std::string, std::string>>;
  // Positions follow the order of the lists. In the hidden case the user's "Other" at position 0
  // covers the shipped "SerwerName" at position 0, so the name is not met and the user root gains
  // it. "serwername" at position 1 shows that case is ignored.
  struct Case {
    const char* what;
    Values user;
    Values shipped;
    std::string expected;
    bool userHasItAfter;
  } cases[] = {
      {"neither root has it", {}, {}, "", true},
      {"the shipped one", {}, {{"SerwerName", "charts.example"}}, "charts.example", false},
      {"the user's wins", {{"SerwerName", "mine"}}, {{"SerwerName", "charts.example"}}, "mine", true},
      {"a later shipped position", {}, {{"Other", "x"}, {"serwername", "late"}}, "late", false},
      {"hidden by a user value", {{"Other", "x"}}, {{"SerwerName", "charts.example"}}, "", true},
      {"cut to 259 characters", {}, {{"SerwerName", std::string(300, 'a')}}, std::string(259, 'a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case keeps values written by one case out of the next.
    vt_test::TempFolder settings;
    pal::SetRegistryFiles(settings.Native("user.reg"), settings.Native("machine.reg"));
    for (const auto& [name, value] : c.user) SetUser("Network", name, value);
    for (const auto& [name, value] : c.shipped) SetShipped("Network", name, value);
    OpenSettingsRoots();
    CSettingsKey network("Network");
    EXPECT_EQ(std::string(ReadScoreServerName(network).c_str()), c.expected);
    std::string text;
    EXPECT_EQ(UserString("Network", "SerwerName", &text), c.userHasItAfter);
    CloseSettingsRoots();
  }
}

TEST(CommandLine, PlayerLoadsOrCreatesTheProfile) {
  // The loads are the answers LoadProfile gives in turn. For Cy both are 0, so the profile is
  // created, loading fails again and the start screen is not reset. The word after "-player" is
  // the name whatever it is, even "-player"; without a following word nothing happens, and
  // "-players" is not the option.
  struct Case {
    const char* line;
    std::vector<int> loads;
    Lines expected;
  } cases[] = {
      {"-player Anna", {1}, {"LoadProfile(Anna)", "ResetStartScreen"}},
      {"  -PLAYER   Bob ",
       {0, 1},
       {"LoadProfile(Bob)", "CreateProfile(Bob)", "LoadProfile(Bob)", "ResetStartScreen"}},
      {"-player Cy", {0, 0}, {"LoadProfile(Cy)", "CreateProfile(Cy)", "LoadProfile(Cy)"}},
      {"-player a x -player b",
       {1, 1},
       {"LoadProfile(a)", "ResetStartScreen", "LoadProfile(b)", "ResetStartScreen"}},
      {"-player -player", {1}, {"LoadProfile(-player)", "ResetStartScreen"}},
      {"x -player", {}, {}},
      {"-players a", {}, {}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    pal::CallLog log;
    log.SetRecording(true);
    StartupRecorder recorder(log);
    recorder.loadAnswers = c.loads;
    ParseCommandLine(c.line);
    EXPECT_EQ(log.Calls(), c.expected);
  }
}

TEST(SetupProgram, IsNamedBesideTheProgram) {
  std::string program = pal::ProgramFilePath();
  // Adding 1 keeps the backslash: "C:\Game\Play.exe" gives "C:\Game\". Without a backslash, npos +
  // 1 wraps to 0 and the folder is empty.
  std::string folder = program.substr(0, program.rfind('\\') + 1);
  EXPECT_EQ(StartSetupProgram(), folder + "Setup.exe");
}

}  // namespace
