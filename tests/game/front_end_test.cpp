// The least front end: entering it from the session state (its refusals, entered once), the
// interface step's cursor and window ticks, the input layer's messages on the window stack, and
// the escape of outside texts.
#include "game/front_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/language_file.h"
#include "core/refused_file.h"
#include "core/translation_hook.h"
#include "game/game_flow_stand_ins.h"
#include "graphics/renderer_ops.h"
#include "gui/gui_skin.h"
#include "gui/gui_window.h"
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/window_manager.h"
#include "media/keyboard_mouse.h"
#include "media/media_neighbours.h"
#include "platform/path.h"
#include "scene/scene_neighbours.h"
#include "tests/core/file_system_fixture.h"
#include "tests/support/gui_bench.h"
#include "tests/support/gui_recorders.h"
#include "tools/guidef/gui_definition.h"
#include "tools/wdpack/wd_pack.h"
#include "world/game_flow_state.h"

namespace {

// The front end as the program installs it, over a file system of the test's own interface files.
class FrontEndTest : public vt_test::FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    InstallGameFlowStandIns();
    RendererOps.screenWidthF = 640.0f;
    RendererOps.screenHeightF = 480.0f;
    ResetRefusedFiles();
    GameState = kGameStateNothingLoaded;
  }
  void TearDown() override {
    CloseFrontEnd();
    FreeInterfaceResources();
    GameState = kGameStateNothingLoaded;
    ResetRendererOps();
    FileSystemTest::TearDown();
  }
  // Mounts the members in one archive; a text starting with "design" is an interface definition's
  // description, compiled.
  void Mount(const std::vector<std::pair<std::string, std::string>>& files) {
    CWdArchive archive;
    archive.identity = FindKnownArchive("Spare3.wd")->identity;
    for (const auto& [name, text] : files) {
      CWdMember member;
      std::string error;
      if (text.rfind("design", 0) == 0) {
        CGuiDefinition definition;
        ASSERT_TRUE(ParseGuiDefinition(text, &definition, &error)) << error;
        dir.WriteFile("member.dat", BuildGuiDefinitionFile(definition));
        ASSERT_TRUE(MemberFromFile(dir.Native("member.dat"), name, false, &member, &error)) << error;
      } else {
        member = MakeMember(name, text);
      }
      archive.members.push_back(member);
    }
    std::string packed, error;
    ASSERT_TRUE(BuildArchive(archive, &packed, &error)) << error;
    dir.WriteFile("d/a.wd", packed);
    Start("", Path("out"));
    GetFileSystem()->MountFile(Path("d").c_str(), "a.wd");
  }
  // The session state as the world frame sets it, and what it printed.
  std::string EnterFrontEnd() {
    testing::internal::CaptureStderr();
    GetSceneNeighbours().gameFlow->SetSessionState(kGameStateFrontEnd);
    return testing::internal::GetCapturedStderr();
  }

  vt_test::RecordingGuiServices services;
};

constexpr const char* kLeastDefinition = "design 640 480 1.0 1.0\nskin 0\npart 0\n";

// Each failure names what failed in one line; the game state is the front end's all the same, and
// the front end stays empty.
TEST_F(FrontEndTest, AFailedLoadNamesTheFileInOneLineAndLeavesTheFrontEndEmpty) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    const char* named;
  } cases[] = {
      {"no index", {}, "Interface\\Default.int"},
      {"an empty index", {{"Interface\\Default.int", "\n// nothing\n"}}, "Interface\\Default.int"},
      {"a missing definition", {{"Interface\\Default.int", "Missing\n"}}, "Interface\\Missing.dat"},
      {"a definition that is not one", {{"Interface\\Default.int", "Other\n"}, {"Interface\\Other.dat", "text"}},
       "Interface\\Other.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mount(c.files);
    std::string printed = EnterFrontEnd();
    EXPECT_EQ(GameState, kGameStateFrontEnd);
    EXPECT_NE(printed.find(c.named), std::string::npos) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_EQ(GuiWindowStack().GetSize(), 0);
    CloseFrontEnd();
    ResetRefusedFiles();
    DestroyFileSystem();
    CloseSettingsRoots();
  }
}

TEST_F(FrontEndTest, TheFirstTokenOfTheIndexNamesTheDefinitionAndTheFrontEndIsEnteredOnce) {
  Mount({{"Interface\\Default.int", "Least // the definition\nOther\n"}, {"Interface\\Least.dat", kLeastDefinition}});
  EnterFrontEnd();
  EXPECT_EQ(GameState, kGameStateFrontEnd);
  EXPECT_EQ(InterfaceSkins.GetSize(), 1) << "Interface\\Least.dat is loaded";
  // Entered: neither a second request nor another state loads again (which drops every window).
  auto* window = new CGuiWindow(0x400001 | kStyleVisible, {300, 200, 400, 300}, GetInterfaceSkin(0));
  ASSERT_EQ(window->Open(nullptr, 0, 0, 0), 1);
  window->Release();
  const int windows = GuiWindowStack().GetSize();
  EXPECT_EQ(EnterFrontEnd(), "");
  GetSceneNeighbours().gameFlow->SetSessionState(kGameStateMission);
  EXPECT_EQ(GameState, kGameStateFrontEnd);
  EXPECT_EQ(GuiWindowStack().GetSize(), windows);
}

// The front end on the built demo data, drawn by the GUI bench's rasteriser at 640 x 480.
class FrontEndDemo : public vt_test::GuiBench {
 protected:
  void SetUp() override {
    GuiBench::SetUp();
    RendererOps.screenWidth = 640;
    RendererOps.screenHeight = 480;
    RendererOps.screenWidthF = 640.0f;
    RendererOps.screenHeightF = 480.0f;
    files.Open();
    ASSERT_EQ(LoadLanguage(), 1);
    InstallGameFlowStandIns();
    InitInterface(640, 480);
    GameState = kGameStateNothingLoaded;
  }
  void TearDown() override {
    CloseFrontEnd();
    FreeInterfaceResources();
    RetainedTextures.SetSize(0);
    SetTranslationCallback(nullptr);
    CurrentProfileName = CWideStr();
    files.Close();
    GuiBench::TearDown();
  }

  // The demo archives the front end reads, over a file system of the test's own.
  class CDemoFiles : public vt_test::FileSystemTest {
   public:
    void TestBody() override {}
    void Open() {
      SetUp();
      Start("", Path("out"));
      for (const char* archive : {"Interface.wd", "Language.wd"})
        GetFileSystem()->MountFile(pal::ToEnginePath(DEMO_DATA "/WDFiles").c_str(), archive);
    }
    void Close() { TearDown(); }
  } files;
};

TEST_F(FrontEndDemo, TheMainMenuShowsTheProfileNameAndSaysOnceThatItSettled) {
  CurrentProfileName = u"<b>Vera";
  testing::internal::CaptureStderr();
  GetSceneNeighbours().gameFlow->SetSessionState(kGameStateFrontEnd);
  ASSERT_EQ(GuiWindowStack().GetSize(), 1) << testing::internal::GetCapturedStderr();
  auto* menu = dynamic_cast<CGuiWindow*>(GuiWindowStack()[0]);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->IsAnchored()) << "the main menu slides in";
  CNarrowStr name;
  menu->GetChildText(kMainMenuProfileNameId, &name);
  EXPECT_STREQ(name.c_str(), "<<>b>Vera") << "shown as text, not read as a tag";
  for (int tick = 0; tick < 200; ++tick) StepInterfaceInput();
  GetSceneNeighbours().gameFlow->DrawInterfaceOverlay();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "vantorra: front end shown\n");
  EXPECT_GT(CountCalls("RenderQuadLit"), 0) << "the menu is drawn";
  CloseFrontEnd();
  EXPECT_EQ(GuiWindowStack().GetSize(), 0);
  EXPECT_EQ(GameState, kGameStateNothingLoaded);
}

TEST(FrontEndText, OutsideTextsShowTheirLessThanSignsAsText) {
  struct Case {
    std::u16string text, shown;
  } cases[] = {
      {u"", u""},
      {u"Vera", u"Vera"},
      {u"<b>", u"<<>b>"},
      {u"a<<c", u"a<<><<>c"},
      {u"<", u"<<>"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeShownText(c.text), c.shown);
}

TEST(FrontEndInterface, TheStartCentresTheCursorAndEachStepKeepsItOnTheScreen) {
  InstallGameFlowStandIns();
  vt_test::RecordingGuiServices services;
  InputCursor = {5, 5, 40};
  InitInterface(640, 480);
  EXPECT_EQ(InputCursor.x, 320 * 8);
  EXPECT_EQ(InputCursor.y, 240 * 8);
  EXPECT_EQ(InputCursor.wheel, 0);
  EXPECT_EQ(GetMediaNeighbours().gameFlow->GetCursorScale(), 1.0f);

  InputCursor.x = -3;
  InputCursor.y = 480 * 8;
  StepInterfaceInput();  // no input devices: the poll does nothing
  EXPECT_EQ(InputCursor.x, 0);
  EXPECT_EQ(InputCursor.y, 480 * 8 - 1);
}

std::vector<std::string> g_windowMessages;
int32_t LogMessage(CGuiWindow*, uint32_t message, int32_t wParam, int32_t lParam) {
  g_windowMessages.push_back(std::to_string(message) + "," + std::to_string(wParam) + "," + std::to_string(lParam));
  return 1;
}

// The interface step moves the mouse over the windows and ticks them; the input layer's
// messages reach the window stack's dispatchers, a click outside every window none.
TEST(FrontEndInterface, TheWindowStackGetsTheInputAndTheTicks) {
  InstallGameFlowStandIns();
  vt_test::RecordingGuiServices services;
  InitInterface(640, 480);
  CGuiSkin skin;
  skin.AddPart(new CGuiSkinPart);
  auto* window = new CGuiWindow(0x400001 | kStyleVisible, {300, 200, 400, 300}, &skin);
  ASSERT_EQ(window->Open(&LogMessage, 0, 0, 0), 1);
  g_windowMessages.clear();
  StepInterfaceInput();
  CMediaGameFlow& media = *GetMediaNeighbours().gameFlow;
  const int32_t down[3] = {310, 220, 0x80};
  media.MouseMessageToInterface(0x201, down, 0x05);
  const int32_t key[3] = {0x1E, 'a' << 8 | 0x41, 0};
  media.MouseMessageToInterface(0x100, key, 0);
  const int32_t outside[3] = {10, 10, 0x80};
  media.MouseMessageToInterface(0x201, outside, 1);
  EXPECT_EQ(g_windowMessages,
            (std::vector<std::string>{"512,0," + std::to_string(320 | 240 << 16), "275,0,0",
                                      "513,0," + std::to_string(310 | 220 << 16),
                                      "256,0," + std::to_string('a' << 8 | 0x41)}));
  GetSceneNeighbours().gameFlow->DrawInterfaceOverlay();  // no device: draws nothing
  window->Close(0);
  window->Release();
  EXPECT_EQ(GuiWindowStack().GetSize(), 0);
}

}  // namespace
