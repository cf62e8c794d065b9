// The game options by name, the frame's console entries, the session reset and the camera query.
#include "core/frame_options.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/console.h"
#include "core/option_sinks.h"
#include "core/stored_options.h"
#include "platform/code_page.h"
#include "platform/messages.h"
#include "platform/str_printf.h"

namespace {

using pal::StrPrintf;

// Every sink at once, writing each call into one log.
class OptionRecorder : public CGraphicsOptionSink,
                       public CSceneOptionSink,
                       public CSoundOptionSink,
                       public CGameFlowOptionSink,
                       public CWorldOptionSink {
 public:
  void SetHighDetail(int on) override { Log(StrPrintf("HighDetail(%d)", on)); }
  void SetGammaChannel(int channel, float value) override { Log(StrPrintf("Gamma(%d,%g)", channel, value)); }
  void SetMaxZoom(float zoom) override { Log(StrPrintf("MaxZoom(%g)", zoom)); }
  void SetAutoZoom(int on, float a, float b, float c) override {
    Log(StrPrintf("AutoZoom(%d,%g,%g,%g)", on, a, b, c));
  }
  void SwapStereoOn() override { Log("StereoOn"); }
  void SwapStereoOff() override { Log("StereoOff"); }

  void SetFogMode(int mode) override {
    // Kept as well as logged, because the session reset reads the mode back to decide whether to
    // set it.
    fogMode = mode;
    Log(StrPrintf("Fog(%d)", mode));
  }
  int GetFogMode() const override { return fogMode; }
  void SetRenderFlag(int kind) override { Log(StrPrintf("Set(%d)", kind)); }
  void ClearRenderFlag(int kind) override { Log(StrPrintf("Clear(%d)", kind)); }
  void SetMeshShadows(int on) override { Log(StrPrintf("MeshShadows(%d)", on)); }
  void SetMeshSpots(int on) override { Log(StrPrintf("MeshSpots(%d)", on)); }
  void SetDynamicSelection(int on) override { Log(StrPrintf("DynamicSelection(%d)", on)); }
  void SetShinningSideColor(int on) override { Log(StrPrintf("SideColor(%d)", on)); }
  void SetTunnelAmbientLight(float r, float g, float b) override {
    Log(StrPrintf("Ambient(%g,%g,%g)", r, g, b));
  }
  void SetMinDrawDistance(float d, float f) override { Log(StrPrintf("MinDraw(%g,%g)", d, f)); }
  void ClearCampaignSwitches() override { Log("SceneSwitches"); }

  void SetSoundVolume(int category, int volume) override {
    Log(StrPrintf("Volume(%d,%d)", category, volume));
  }
  void EnableMusicPlayback(int on) override { Log(StrPrintf("Music(%d)", on)); }
  void SetMouseSensitivity(float s) override { Log(StrPrintf("Sensitivity(%g)", s)); }
  void SetMouseButtonSwap(int on) override { Log(StrPrintf("ButtonSwap(%d)", on)); }

  void SetPanelOptions(int a, int b, int c) override { Log(StrPrintf("Panel(%d,%d,%d)", a, b, c)); }
  void SetOutputLineCount(int n) override { Log(StrPrintf("Lines(%d)", n)); }
  void SetOutputLineTime(int t) override { Log(StrPrintf("LineTime(%d)", t)); }
  void SetShowCompass(int on) override { Log(StrPrintf("Compass(%d)", on)); }
  void SetMouseScrollSpeed(float s) override { Log(StrPrintf("MouseScroll(%g)", s)); }
  void SetKeyboardScrollSpeed(float s) override { Log(StrPrintf("KbdScroll(%g)", s)); }
  void SetKeyBinding(int i, int a, int b) override { Log(StrPrintf("Key(%d,%d,%d)", i, a, b)); }
  void AddEnabledCampaign(const char* name) override { Log(std::string("Enable(") + name + ")"); }
  void AddDisabledCampaign(const char* name) override { Log(std::string("Disable(") + name + ")"); }
  int SetGameSpeed(int steps) override {
    Log(StrPrintf("Speed(%d)", steps));
    // Handing the steps back unchanged means the speed was taken as asked.
    return steps;
  }
  int FindWorldCameraFlag(int slot, uint32_t* flag) override {
    // Logged before the search, so a test can tell an empty slot, which is asked for, from a slot
    // number refused earlier, which leaves no call.
    Log(StrPrintf("Camera(%d)", slot));
    auto found = cameraFlags.find(slot);
    if (found == cameraFlags.end()) return 0;
    *flag = found->second;
    return 1;
  }

  void ClearCampaignSwitch() override { Log("WorldSwitch"); }

  // One object fills all five places, so calls to different sinks land in one log in the order
  // they were made.
  void Install() { GetOptionSinks() = {this, this, this, this, this}; }
  std::string Take() {
    std::string out;
    // The swap empties the log, so each check sees just the calls made since the one before.
    out.swap(log);
    return out;
  }

  int fogMode = 0;
  std::map<int, uint32_t> cameraFlags;  // slots that hold a world, with their camera flag

 private:
  // One space goes between calls and none in front of the first, which is the form the expected
  // strings use.
  void Log(const std::string& call) { log += (log.empty() ? "" : " ") + call; }
  std::string log;
};

class FrameOptions : public ::testing::Test {
 protected:
  void SetUp() override { recorder.Install(); }
  // The sinks point into this fixture's recorder, so they must be put back before it is destroyed.
  void TearDown() override { ResetOptionSinks(); }

  OptionRecorder recorder;
};

// Level 0 sets flag 13 and clears 0 and 1, the flags LowResTextures, DrawRain and DrawSnow use;
// level 1 does the reverse, and level 2 adds only high detail. Switches take any number but 0 as
// on, so "ShinningSideColor 3" arrives as 1. Volumes pass unchanged, even 300. The two autosave
// options are accepted without a sink call.
TEST_F(FrameOptions, EachOptionReachesItsSink) {
  struct Case {
    const char* text;
    // What SetGameOption returns: 1 for an option it took, whether or not a sink was called.
    int result;
    const char* calls;
  } cases[] = {
      {"DetailsLevel 0", 1, "MeshShadows(0) Set(13) Clear(0) Clear(1) Fog(1) MeshSpots(0) HighDetail(0)"},
      {"detailslevel 1", 1, "MeshShadows(1) Clear(13) Set(0) Set(1) Fog(2) MeshSpots(1) HighDetail(0)"},
      {"DETAILSLEVEL 2", 1, "MeshShadows(1) Clear(13) Set(0) Set(1) Fog(2) MeshSpots(1) HighDetail(1)"},
      {"WhiteFog 1", 1, "Fog(2)"},
      {"WhiteFog 0", 1, "Fog(1)"},
      {"WhiteFog yes", 1, "Fog(1)"},  // a word that is no number reads as 0
      {"DrawTunnels 1", 1, "Set(7)"},
      {"DrawTunnels 0", 1, "Clear(7)"},
      {"TransparentTunnels 5", 1, "Set(8)"},
      {"DrawRain 0", 1, "Clear(0)"},
      {"DrawSnow 1", 1, "Set(1)"},
      {"AtmosphericFog 1", 1, "Set(9)"},
      {"LowResTextures 0", 1, "Clear(13)"},
      {"ShinningSideColor 3", 1, "SideColor(1)"},
      {"TerrainShadows 1", 1, "Set(10)"},
      {"MeshShadows 0", 1, "MeshShadows(0)"},
      {"MeshSpots 2", 1, "MeshSpots(1)"},
      {"GammaR 1.5", 1, "Gamma(0,1.5)"},
      {"GammaG 0.75", 1, "Gamma(1,0.75)"},
      {"GammaB 2", 1, "Gamma(2,2)"},
      {"TunnelAmbientLevel 0.25", 1, "Ambient(0.25,0.25,0.25)"},
      {"MinDrawDistance 12.5", 1, "MinDraw(12.5,0.5)"},
      {"MaxZoom 3", 1, "MaxZoom(3)"},
      {"InterfaceScheme 1 2 3", 1, "Panel(1,2,3)"},
      {"OutputLines 6", 1, "Lines(6)"},
      {"OutputTime 200", 1, "LineTime(200)"},
      {"ShowCompass 1", 1, "Compass(1)"},
      {"SetAutoZoom 1 0.5 1.5 2.5", 1, "AutoZoom(1,0.5,1.5,2.5)"},
      {"DynamicSelection 1", 1, "DynamicSelection(1)"},
      {"UseAutosave 1", 1, ""},
      {"AutosaveTime 5", 1, ""},
      {"GameRate 40", 1, "Speed(40)"},
      {"MouseScroll 1.25", 1, "MouseScroll(1.25)"},
      {"KbdScroll 2", 1, "KbdScroll(2)"},
      {"Sensitive 0.5", 1, "Sensitivity(0.5)"},
      {"ReverseMouse 1", 1, "ButtonSwap(1)"},
      {"TrackVolume 10", 1, "Volume(0,10)"},
      {"MainVolume 11", 1, "Volume(1,11)"},
      {"IntroVolume 12", 1, "Volume(2,12)"},
      {"FXVolume 13", 1, "Volume(3,13)"},
      {"UnitsVolume 14", 1, "Volume(4,14)"},
      {"BuildingsVolume 15", 1, "Volume(5,15)"},
      {"InterfaceVolume 16", 1, "Volume(6,16)"},
      {"EnviromentVolume 300", 1, "Volume(7,300)"},
      {"PlayTrack 0", 1, "Music(0)"},
      {"SwapChannels 1", 1, "StereoOn"},
      {"SwapChannels 0", 1, "StereoOff"},
      {"KeyBinding 0 30 0", 1, "Key(0,30,0)"},
      {"KeyBinding 53 255 255", 1, "Key(53,255,255)"},
      {"EnableCampaign Training", 1, "Enable(Training)"},
      {"DisableCampaign Desert", 1, "Disable(Desert)"},
      {"  MaxZoom \t 4  extra", 1, "MaxZoom(4)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetGameOption(c.text), c.result) << c.text;
    EXPECT_EQ(recorder.Take(), c.calls) << c.text;
  }
}

// The result alone doesn't show whether anything happened: a DetailsLevel outside 0 to 2 returns 1
// and the other rows return 0, yet none of them may reach a sink. KeyBinding takes an index from 0
// to 53 and two keys from 0 to 255, and checks all three before it calls.
TEST_F(FrameOptions, RefusedOptionsChangeNothing) {
  struct Case {
    const char* text;
    int result;
  } cases[] = {
      {"DetailsLevel 3", 1},  // accepted, and nothing changes
      {"DetailsLevel -1", 1},
      {"DetailsLevel", 0},
      {"", 0},
      {nullptr, 0},
      {"Unknown 1", 0},
      {"EnvironmentVolume 5", 0},  // the names are spelled as settings scripts spell them
      {"ShiningSideColor 1", 0},
      {"InterfaceScheme 1 2", 0},
      {"InterfaceScheme 1 2 x", 0},
      {"SetAutoZoom 1 0.5 1.5", 0},
      {"KeyBinding 54 1 1", 0},
      {"KeyBinding -1 1 1", 0},
      {"KeyBinding 1 256 0", 0},
      {"KeyBinding 1 0 256", 0},
      {"KeyBinding 1 0 -1", 0},
      {"KeyBinding 1 2", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetGameOption(c.text), c.result) << (c.text ? c.text : "null");
    // An empty log also shows that no part of a bad option got through, such as the two good
    // numbers of "InterfaceScheme 1 2 x".
    EXPECT_EQ(recorder.Take(), "") << (c.text ? c.text : "null");
  }
}

TEST_F(FrameOptions, LongWordsAreCutToTheirBuffers) {
  std::string name(300, 'N');
  // A name too long for its buffer is cut and then simply matches no option.
  EXPECT_EQ(SetGameOption((name + " 1").c_str()), 0);
  EXPECT_EQ(SetGameOption(("EnableCampaign " + std::string(300, 'c')).c_str()), 1);
  // The campaign name is cut to 255 characters and still accepted, so the sink gets the shortened
  // name.
  EXPECT_EQ(recorder.Take(), "Enable(" + std::string(255, 'c') + ")");
  // Cutting must not make a long word match the option it begins with; the x characters that
  // remain keep it unknown.
  EXPECT_EQ(SetGameOption(("InterfaceScheme" + std::string(300, 'x') + " 1 2 3").c_str()), 0);
  EXPECT_EQ(recorder.Take(), "");
}

TEST_F(FrameOptions, SessionResetSetsFogOnlyWhenNeverSet) {
  // Mode 0 stands for never set, so the reset picks mode 1 and then clears the switches of the
  // scene and the world, in that order.
  recorder.fogMode = 0;
  ResetSessionGlobals();
  EXPECT_EQ(recorder.Take(), "Fog(1) SceneSwitches WorldSwitch");
  // A mode that was already chosen survives the reset, so no fog call appears.
  recorder.fogMode = 2;
  ResetSessionGlobals();
  EXPECT_EQ(recorder.Take(), "SceneSwitches WorldSwitch");
}

TEST_F(FrameOptions, CameraFlagOfAWorldSlot) {
  // Slots 0 and -1 hold a world with flag 0, slot 1 has 0x10, and slot 2 is left out to stand for
  // an empty one.
  recorder.cameraFlags = {{0, 0}, {1, 0x10}, {-1, 0}};
  struct Case {
    int slot;
    int result;
    const char* calls;
  } cases[] = {
      {0, 1, "Camera(0)"},   {1, 0, "Camera(1)"}, {2, 0, "Camera(2)"},  // slot 2 empty
      {-1, 1, "Camera(-1)"}, {3, 0, ""},          {-2, 0, ""},
  };
  // The answer is 1 only for a world whose flag is 0 in these cases. Slots -1 to 2 are passed to
  // the sink, while 3 and -2 are turned down without a call.
  for (const Case& c : cases) {
    EXPECT_EQ(CheckWorldCameraFlag(c.slot), c.result) << c.slot;
    EXPECT_EQ(recorder.Take(), c.calls) << c.slot;
  }
  recorder.cameraFlags.erase(-1);  // no current world
  // No world and a world with the flag set both answer 0, so a caller can't tell them apart by the
  // result.
  EXPECT_EQ(CheckWorldCameraFlag(-1), 0);
}

// Global because the console gets a plain function for its output, which has no fixture to write
// to.
std::string g_output;

// Adds the text as it comes, with no line break of its own, so the breaks in the expected strings
// are the console's.
void Record(const char16_t* text) {
  for (; *text; ++text) pal::AppendUtf8(g_output, *text);
}

class FrameEntries : public FrameOptions {
 protected:
  void SetUp() override {
    // The sinks are in place before a console exists that could run options through them. TearDown
    // goes the other way round.
    FrameOptions::SetUp();
    // The text outlives a single test, so whatever an earlier one printed must go first.
    g_output.clear();
    CreateConsole();
    GetConsole()->SetOutput(Record, nullptr);
  }
  void TearDown() override {
    DestroyConsole();
    FrameOptions::TearDown();
  }
};

TEST_F(FrameEntries, RegisteredOnceInOrder) {
  EXPECT_EQ(RegisterFrameConsoleEntries(), 1);
  EXPECT_EQ(GetConsole()->GetEntryCount(), 3);
  // A second call returns 0 and adds nothing, so registering again can't double the entries.
  EXPECT_EQ(RegisterFrameConsoleEntries(), 0);
  EXPECT_EQ(GetConsole()->GetEntryCount(), 3);
}

TEST_F(FrameEntries, OptionsAndTheHiddenCommandFromTheConsole) {
  RegisterFrameConsoleEntries();
  CConsole& console = *GetConsole();
  // Both call forms, with brackets and with a space, pass the rest of the line as one argument.
  // The echo shows the entry's registered spelling, whatever case was typed.
  console.Execute("interface.SetOption(DetailsLevel 0)");
  EXPECT_EQ(recorder.Take(), "MeshShadows(0) Set(13) Clear(0) Clear(1) Fog(1) MeshSpots(0) HighDetail(0)");
  console.Execute("Interface.setoption GammaR 1.5");
  console.Execute("interface.SetOption Unknown 1");
  // Without an argument the entry isn't run, so a message stands where the result would be.
  console.Execute("interface.SetOption");
  // Holds the output of all four commands, the first included, since nothing has cleared it in
  // between.
  EXPECT_EQ(g_output,
            "interface.SetOption(\"DetailsLevel 0\") -> 1\n"
            "interface.SetOption(\"GammaR 1.5\") -> 1\n"
            "interface.SetOption(\"Unknown 1\") -> 0\n"
            "Not enough arguments\n");
  g_output.clear();

  EXPECT_EQ(GetCheatModeFlag(), 0);
  console.Execute("Q_plenty_rush");
  EXPECT_EQ(g_output, "Q_plenty_rush() -> 1\n");
  EXPECT_EQ(GetCheatModeFlag(), 1);
  // The cheat mode belongs to the session, so the reset that starts a new one must switch it off.
  ResetSessionGlobals();
  EXPECT_EQ(GetCheatModeFlag(), 0);
}

TEST_F(FrameEntries, QuitPostsTheQuitToTheMessagePump) {
  RegisterFrameConsoleEntries();
  // A quit left over from elsewhere would make the checks below pass without the command.
  EXPECT_FALSE(pal::QuitPending());
  GetConsole()->Execute("quit");
  // The command has no result, so nothing but the line break follows the arrow.
  EXPECT_EQ(g_output, "Quit() -> \n");
  // Starts at -1 so that the 0 checked below must have come from the pump.
  int code = -1;
  // False means that the pump met the quit. It also takes the quit off the queue, so none is
  // pending afterwards.
  EXPECT_FALSE(pal::PumpMessages(&code));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(pal::QuitPending());
}

// Without subsystems of their own the options land in the stored stand-ins.
TEST(StoredOptions, KeepWhatTheOptionsSet) {
  // The stored objects take the calls only while no other sinks are installed.
  ResetOptionSinks();
  CStoredSceneOptions& scene = StoredSceneOptions();
  CStoredGameFlowOptions& flow = StoredGameFlowOptions();
  // The stored scene is shared by the whole program, so it goes back to its defaults here; the fog
  // mode must be 0 for the reset below to set it.
  scene = CStoredSceneOptions();
  EXPECT_EQ(scene.GetFogMode(), 0);
  ResetSessionGlobals();
  EXPECT_EQ(scene.GetFogMode(), 1);

  for (const char* text :
       {"DetailsLevel 2", "DrawTunnels 1", "ShinningSideColor 1", "GammaG 1.5", "KeyBinding 53 200 7",
        "EnableCampaign Training", "ShowCompass 1", "EnviromentVolume 80"})
    EXPECT_EQ(SetGameOption(text), 1) << text;
  EXPECT_EQ(scene.GetFogMode(), 2);
  // Bits 0 and 1 come from DetailsLevel 2 and bit 7 from DrawTunnels: 1 + 2 + 128 = 131. Level 2
  // also clears bit 13, so nothing else is left set.
  EXPECT_EQ(scene.renderFlags, 1u << 0 | 1u << 1 | 1u << 7);
  EXPECT_EQ(scene.stateFlags, 0x40u);
  EXPECT_EQ(scene.meshShadows, 1);
  EXPECT_EQ(StoredGraphicsOptions().highDetail, 1);
  // Channel 1 is the one GammaG sets, and 1.5 has an exact float value, so a plain comparison
  // holds.
  EXPECT_EQ(StoredGraphicsOptions().gamma[1], 1.5f);
  // The two keys are kept side by side under the binding's index; 53 is the highest index
  // accepted.
  EXPECT_EQ(flow.keyBindings[53][0], 200);
  EXPECT_EQ(flow.keyBindings[53][1], 7);
  // Only the scene was cleared above, so the list may hold older names. The check asks for at
  // least one and then looks at the last, where a new name is added.
  ASSERT_GE(flow.enabledCampaigns.GetSize(), 1);
  EXPECT_STREQ(flow.enabledCampaigns[flow.enabledCampaigns.GetSize() - 1].c_str(), "Training");
  EXPECT_EQ(flow.interfaceFlags, 0x80000u);
  EXPECT_EQ(StoredSoundOptions().volumes[7], 80);
  ResetSessionGlobals();
  EXPECT_EQ(scene.GetFogMode(), 2);       // set once, a new campaign keeps it
  EXPECT_EQ(CheckWorldCameraFlag(0), 0);  // no worlds yet
}

}  // namespace
