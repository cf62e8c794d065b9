// The Glide device on the board library: the entries and their modes, the open with its
// resolutions, operation set and defaults, the frame operations, the pass-through switch and
// its console command, and the close.
#include "graphics/glide/glide_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/console.h"
#include "graphics/back_end.h"
#include "graphics/glide/glide_back_end.h"
#include "graphics/glide/glide_texture_memory.h"
#include "graphics/renderer_ops.h"
#include "platform/glide_hooks.h"
#include "platform/glide_library.h"
#include "tests/support/graphics_fixture.h"

namespace {

using namespace pal::glide;

// Runs the device against the board library with adjustable knobs and a call log. TearDown closes
// the device even when a test has already done so, so a second close has to be harmless, and it
// resets the library last so that no knob reaches the next test.
class GlideDevice : public vt_test::GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    ResetLibrary();
  }
  void TearDown() override {
    CloseGlideDevice(0);
    ClearGlideTextureMemory();
    SetRecording(false);
    ResetLibrary();
    GraphicsFixture::TearDown();
  }

  // Opens 640 x 480 on board 0 with the calls recorded.
  int Open(int fullScreen = 1, int width = 640, int height = 480, int board = 0) {
    SetRecording(true);
    ClearCalls();
    return InitGlideDevice("glide3x.dll", nullptr, fullScreen, width, height, board);
  }

  // Compares whole log lines, including arguments and any result; use CallsStartingWith when the
  // result may vary or calls are to be counted.
  static bool Called(const std::string& line) {
    std::vector<std::string> calls = Calls();
    return std::find(calls.begin(), calls.end(), line) != calls.end();
  }
  static std::vector<std::string> CallsStartingWith(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : Calls())
      if (line.starts_with(prefix)) found.push_back(line);
    return found;
  }
  uint32_t GlideSetting(const char* name) {
    uint32_t value = 0;
    // A missing value fails the test here instead of passing for a stored 0.
    EXPECT_TRUE(UserKey(kGlideSettings).QueryDword(name, &value)) << name;
    return value;
  }
};

// The defaulted comparison lets whole mode lists be compared in one expectation.
struct ModeLine {
  int width, height, code;
  bool operator==(const ModeLine&) const = default;
};

// Follows the entry's linked list in order, so the result also shows the order of the modes. The
// static_cast relies on the entry being a Glide one, whose modes are all CGlideDisplayMode.
std::vector<ModeLine> ModesOf(const CDeviceEntry* entry) {
  std::vector<ModeLine> modes;
  for (CDisplayMode* m = entry->modes.GetHeldObject(); m; m = m->next.GetHeldObject()) {
    EXPECT_EQ(m->bitDepth, 16);
    EXPECT_EQ(m->refreshRate, 0);
    modes.push_back({m->width, m->height, static_cast<CGlideDisplayMode*>(m)->resolutionCode});
  }
  return modes;
}

TEST_F(GlideDevice, EnumerationListsUsableModesOfEveryBoard) {
  Knobs knobs;
  knobs.boards = 2;
  // A usable mode has a listed size, 60 Hz, at least two colour buffers and at least one depth
  // buffer. Of the seven rows three pass; the 1600 x 1200 row with 3 and 2 shows that the counts
  // are minimums.
  knobs.resolutions = {
      {GR_RESOLUTION_640x480, GR_REFRESH_60Hz, 2, 1},   {GR_RESOLUTION_640x480, GR_REFRESH_60Hz, 1, 1},  // one buffer
      {GR_RESOLUTION_800x600, GR_REFRESH_60Hz, 2, 0},   // no depth buffer
      {GR_RESOLUTION_1024x768, 3, 2, 1},                // not 60 Hz
      {GR_RESOLUTION_512x384, GR_REFRESH_60Hz, 2, 1},   // not a listed size
      {GR_RESOLUTION_1600x1200, GR_REFRESH_60Hz, 3, 2}, {GR_RESOLUTION_640x480, GR_REFRESH_60Hz, 2, 1},
  };
  ResetLibrary(knobs);
  EnumerateGlideDevices();
  ASSERT_EQ(DeviceList.GetSize(), 2);
  for (int board = 0; board < 2; ++board) {
    auto* entry = dynamic_cast<CGlideDeviceEntry*>(DeviceList[board]);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name.c_str(), "Glide " + std::to_string(board));
    EXPECT_EQ(entry->type, eDeviceGlide);
    EXPECT_EQ(entry->boardIndex, board);
    EXPECT_EQ(entry->glideVersion, 3);
    // Duplicates are kept: 640 x 480 appears twice with the same resolution code 7.
    EXPECT_EQ(ModesOf(entry), (std::vector<ModeLine>{{640, 480, 7}, {1600, 1200, 14}, {640, 480, 7}}));
    // The second 640 x 480 is the chosen mode.
    CDisplayMode* third = entry->modes->next->next.GetHeldObject();
    // The first and third modes have equal fields, so comparing the pointers is what tells them
    // apart: the later match wins.
    EXPECT_EQ(entry->chosenMode.GetHeldObject(), third);
  }
  // Enumeration loads the library for its queries and has to let it go again, found boards or not.
  EXPECT_EQ(OpenLibraryCount(), 0);
  uint32_t listed = 0;
  EXPECT_TRUE(UserKey("Graphics\\Enumeration").QueryDword("Glide", &listed));
  EXPECT_EQ(listed, 1u);
}

TEST_F(GlideDevice, EnumerationListsNothingWithoutBoardsModesLibraryOrSwitch) {
  // A lambda without captures converts to this plain function pointer, so each case can spoil one
  // knob of an otherwise default library.
  struct Case {
    const char* what;
    void (*change)(Knobs&);
  };
  const Case cases[] = {
      {"no board", [](Knobs& k) { k.boards = 0; }},
      {"no usable mode", [](Knobs& k) { k.resolutions = {{GR_RESOLUTION_640x480, GR_REFRESH_60Hz, 1, 0}}; }},
      {"no library", [](Knobs& k) { k.libraryPresent = false; }},
      {"board count unanswered", [](Knobs& k) { k.failingGetNames = {GR_NUM_BOARDS}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Knobs knobs;
    c.change(knobs);
    ResetLibrary(knobs);
    EnumerateGlideDevices();
    EXPECT_EQ(DeviceList.GetSize(), 0);
    EXPECT_EQ(OpenLibraryCount(), 0);
  }
  ResetLibrary();
  // Now the library is back to its defaults and the stored switch alone stops the enumeration. The
  // value is written and the key closed before the enumeration starts.
  CSettingsKey key = OpenEnumerationSettings();
  key.WriteDword("Glide", 0);
  key.Close();
  EnumerateGlideDevices();
  EXPECT_EQ(DeviceList.GetSize(), 0);
}

TEST_F(GlideDevice, OpensTheBoardWithItsFixedStateAndFields) {
  ASSERT_EQ(Open(), 1);
  EXPECT_NE(glideContext, 0u);
  EXPECT_EQ(RendererOps.deviceOpen, 1);
  EXPECT_EQ(glideDisplayActive, 1);
  EXPECT_EQ(glideTmuCount, 1);
  EXPECT_EQ(glideFogCoords, 1);
  EXPECT_EQ(glideFogTableLength, 64);
  EXPECT_NE(glideSavedState, nullptr);
  // The three checked entries fit 2 to the power (i - 255) / 16: entry 255 gives 1, entry 239
  // gives 2^-1 = 0.5, and entry 0 gives 2^-15.9375. Sixteen entries therefore make one doubling.
  EXPECT_FLOAT_EQ(glideFogCoordTable[255], 1.0f);
  EXPECT_FLOAT_EQ(glideFogCoordTable[0], exp2f(-15.9375f));
  EXPECT_FLOAT_EQ(glideFogCoordTable[239], 0.5f);
  EXPECT_TRUE(Called("grSstWinOpen null GR_RESOLUTION_640x480 GR_REFRESH_60Hz GR_COLORFORMAT_RGBA GR_ORIGIN_UPPER_LEFT 2 1 -> 1"));
  EXPECT_TRUE(Called("grDepthBufferFunction GR_CMP_GEQUAL"));
  EXPECT_TRUE(Called("grFogMode GR_FOG_WITH_TABLE_ON_FOGCOORD_EXT"));
  std::vector<std::string> layout = CallsStartingWith("grVertexLayout");
  // Twelve calls: the fog coordinate parameter is the last and is sent just when the board has
  // that extension.
  ASSERT_EQ(layout.size(), 12u);
  EXPECT_EQ(layout.front(), "grVertexLayout GR_PARAM_A 0 GR_PARAM_DISABLE");
  EXPECT_EQ(layout.back(), "grVertexLayout GR_PARAM_FOG_EXT 36 GR_PARAM_ENABLE");
  const CRendererFields& f = RendererOps;
  // Both projection scales equal half the width, 640 / 2, not half the height for Y. The Y scale
  // is negative because screen rows count downwards, as screenYDown says, while the centre uses
  // half of each side.
  EXPECT_EQ(f.projScaleX, 320);
  EXPECT_EQ(f.projScaleY, -320);
  EXPECT_EQ(f.screenCentreX, 320);
  EXPECT_EQ(f.screenCentreY, 240);
  EXPECT_EQ(f.colourScale, 255);
  EXPECT_EQ(f.texCoordScale, 256);
  EXPECT_EQ(f.screenYDown, 1);
  EXPECT_EQ(f.gammaAvailable, 1);
  EXPECT_EQ(RendererOps.RenderSupportsVertexFog(), 1);
  // The Glide set has no cursor function, so a caller must test this slot before using it.
  EXPECT_EQ(RendererOps.RenderSetCursorPosition, nullptr);
  // Every slot the Glide set stores is filled.
  EXPECT_NE(RendererOps.RenderTriangleRgbaFogCulled, nullptr);
  EXPECT_NE(RendererOps.RenderTerrainDecalEx, nullptr);
  EXPECT_NE(RendererOps.RenderAllocTextureMemory, nullptr);
  EXPECT_EQ(RendererOps.RenderAllocTextureMemory(nullptr), 1);
  // The defaults are written where the user's settings live.
  EXPECT_EQ(GlideSetting("ForceVooDoo1Fog"), 0u);
  EXPECT_EQ(GlideSetting("ForceRestartVoodoo"), 0u);
  EXPECT_EQ(GlideSetting("MemoryFixed2Megs"), 0u);
  EXPECT_EQ(GlideSetting("SwitchCardIfNeeded"), 1u);
}

TEST_F(GlideDevice, WindowedOpensAtTheWindowsSizeWithoutPassThrough) {
  struct Case {
    int passThrough, fullScreen;
    const char* line;
  };
  // Without pass-through, a windowed open passes no resolution and a full-screen one passes the
  // size but no refresh rate. With pass-through even a windowed open asks for the full mode at 60
  // Hz.
  const Case cases[] = {
      {0, 0, "grSstWinOpen null GR_RESOLUTION_NONE GR_REFRESH_NONE GR_COLORFORMAT_RGBA GR_ORIGIN_UPPER_LEFT 2 1"},
      {0, 1, "grSstWinOpen null GR_RESOLUTION_640x480 GR_REFRESH_NONE GR_COLORFORMAT_RGBA GR_ORIGIN_UPPER_LEFT 2 1"},
      {1, 0, "grSstWinOpen null GR_RESOLUTION_640x480 GR_REFRESH_60Hz GR_COLORFORMAT_RGBA GR_ORIGIN_UPPER_LEFT 2 1"},
  };
  for (const Case& c : cases) {
    Knobs knobs;
    knobs.passThrough = c.passThrough;
    ResetLibrary(knobs);
    // Without a window the library has no size for GR_RESOLUTION_NONE and refuses; the call is
    // what matters here.
    Open(c.fullScreen);
    std::vector<std::string> opens = CallsStartingWith("grSstWinOpen");
    ASSERT_EQ(opens.size(), 1u);
    // Compared as a prefix because the logged line ends with the result, which differs between the
    // refused and the accepted opens.
    EXPECT_TRUE(opens[0].starts_with(c.line)) << opens[0];
    CloseGlideDevice(0);
  }
}

TEST_F(GlideDevice, TheFogCoordinateSetNeedsTheWholeWordAndNoOverride) {
  struct Case {
    const char* extensions;
    uint32_t force;
    int fogCoords;
  };
  // The name must stand as a whole word between blanks, in either case and with repeated blanks
  // allowed. The last case has the extension but is overridden by the setting.
  const Case cases[] = {
      {"FOGCOORD", 0, 1},       {"TEXMIRROR fogcoord PALETTE6666", 0, 1}, {"FOGCOORDS", 0, 0},
      {"XFOGCOORD", 0, 0},      {"FOG COORD", 0, 0},                      {"", 0, 0},
      {"TEXFMT  FOGCOORD", 0, 1}, {"FOGCOORD", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extensions);
    Knobs knobs;
    knobs.extensions = c.extensions;
    ResetLibrary(knobs);
    // The open reads this setting, so it has to be written first.
    UserKey(kGlideSettings).SetDword("ForceVooDoo1Fog", c.force);
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(glideFogCoords, c.fogCoords);
    // Without fog coordinates the twelfth parameter is not laid out at all, rather than laid out
    // as disabled.
    EXPECT_EQ(CallsStartingWith("grVertexLayout").size(), c.fogCoords ? 12u : 11u);
    EXPECT_TRUE(Called(c.fogCoords ? "grFogMode GR_FOG_WITH_TABLE_ON_FOGCOORD_EXT" : "grFogMode GR_FOG_DISABLE"));
    CloseGlideDevice(0);
  }
}

TEST_F(GlideDevice, ForceRestartDefaultsOnOnlyForAVoodoo3) {
  for (const char* hardware : {"Voodoo3 (tm)", "voodoo3 (TM)", "Voodoo3", "Vantorra soft board"}) {
    SCOPED_TRACE(hardware);
    // Each open writes the default it chose back to the settings. Without the delete, the next
    // board would read the previous board's value instead of getting its own default.
    UserKey(kGlideSettings).DeleteValue("ForceRestartVoodoo");
    Knobs knobs;
    knobs.hardware = hardware;
    ResetLibrary(knobs);
    ASSERT_EQ(Open(), 1);
    // The two names that should switch it on are 12 characters long, the others 7 and 19. The
    // plain "Voodoo3" shows that the whole name has to match, and the second name that case does
    // not matter.
    uint32_t want = std::string(hardware).size() == 12 ? 1 : 0;
    EXPECT_EQ(glideForceRestart, static_cast<int32_t>(want));
    EXPECT_EQ(GlideSetting("ForceRestartVoodoo"), want);
    CloseGlideDevice(0);
  }
}

TEST_F(GlideDevice, FailedOpensReleaseEverything) {
  // A size without a resolution code fails before the library is loaded.
  EXPECT_EQ(Open(1, 800, 480), 0);
  // The empty log and the zero count together show that the size is rejected before any library
  // work is done.
  EXPECT_EQ(OpenLibraryCount(), 0);
  EXPECT_TRUE(Calls().empty());
  // The board refuses to open: the entry's open takes everything down again.
  Knobs knobs;
  knobs.failWinOpen = true;
  ResetLibrary(knobs);
  auto* entry = new CGlideDeviceEntry;
  entry->glideVersion = 3;
  auto* mode = new CGlideDisplayMode;
  mode->width = 640, mode->height = 480, mode->resolutionCode = 7;
  // The one mode object ends up held both by chosenMode and by the mode list, so a second
  // reference is added by hand.
  mode->AddRef();
  entry->chosenMode.Assign(mode);
  entry->AppendMode(mode);
  SetRecording(true);
  EXPECT_EQ(OpenGlideDevice(entry, nullptr), 0);
  EXPECT_EQ(RendererOps.deviceOpen, 0);
  // A refused open also has to empty the function slots, or callers would reach a device that is
  // not there.
  EXPECT_EQ(RendererOps.RenderActivateDisplay, nullptr);
  EXPECT_EQ(OpenLibraryCount(), 0);
  EXPECT_TRUE(Called("grGlideShutdown"));
  // An entry of another library version cannot bind.
  ResetLibrary();
  // The same entry is used again with a board that would now open, so the version alone makes this
  // open fail.
  entry->glideVersion = 2;
  EXPECT_EQ(OpenGlideDevice(entry, nullptr), 0);
  EXPECT_EQ(OpenLibraryCount(), 0);
  // This entry was never put in DeviceList, so the test has to release it itself.
  ReleaseRefCounted(entry);
}

TEST_F(GlideDevice, TheOpenSelectsTheEntrysBoard) {
  Knobs knobs;
  knobs.boards = 2;
  ResetLibrary(knobs);
  EnumerateGlideDevices();
  ASSERT_EQ(DeviceList.GetSize(), 2);
  InstallGlideBackEnd();
  // Recording starts after the enumeration, so the single grSstSelect in the log comes from the
  // open.
  SetRecording(true);
  ASSERT_EQ(GetGraphicsBackEnd(eDeviceGlide)->OpenDevice(DeviceList[1], nullptr), 1);
  EXPECT_EQ(CallsStartingWith("grSstSelect"), std::vector<std::string>{"grSstSelect 1"});
  EXPECT_EQ(GetGraphicsBackEnd(eDeviceGlide)->CloseDevice(0), 1);
  // The installed back end is global and would outlive this test.
  SetGraphicsBackEnd(eDeviceGlide, nullptr);
}

TEST_F(GlideDevice, BeginFrameClearsDepthOnlyWhenAskedAndNothingWhileInactive) {
  ASSERT_EQ(Open(), 1);
  // The colour packs as red, green, blue, alpha from the high byte down. 128.7 is cut to 128, not
  // rounded to 129, so the clear value is 0xFF800100.
  const float colour[4] = {255, 128.7f, 1, 0};
  ClearCalls();
  // With 0 as the second argument colour writes are masked off around the clear, so the depth
  // buffer alone is cleared. The mask has to be restored afterwards, or nothing drawn later would
  // show.
  EXPECT_EQ(RendererOps.RenderBeginFrame(colour, 0), 1);
  std::vector<std::string> calls = Calls();
  // Stops the test before the indexing below could run past the end of the log.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[1], "grColorMask FXFALSE FXFALSE");
  // The last 0 is the depth value. The open chose a greater-or-equal depth test, so 0 is the
  // farthest value and anything drawn afterwards passes against it.
  EXPECT_EQ(calls[2], "grBufferClear 0xFF800100 0 0") << testing::PrintToString(calls);
  EXPECT_EQ(calls[3], "grColorMask FXTRUE FXTRUE");
  EXPECT_EQ(glideDepthOffset, 49152.0f);
  EXPECT_EQ(glideDepthScale, -32768.0f);
  ClearCalls();
  EXPECT_EQ(RendererOps.RenderBeginFrame(colour, 1), 1);
  EXPECT_TRUE(CallsStartingWith("grColorMask FXFALSE").empty());
  // Flip wait: the pending swaps are polled until none is left.
  glideFlipWait = 1;
  // Two pending swaps take three polls, seeing 2, 1 and then 0.
  CurrentKnobs().pendingSwaps = 2;
  ClearCalls();
  EXPECT_EQ(RendererOps.RenderBeginFrame(colour, 1), 1);
  EXPECT_EQ(CallsStartingWith("grGet GR_PENDING_BUFFERSWAPS").size(), 3u);
  glideFlipWait = 0;
  // An inactive display: nothing is touched.
  RendererOps.RenderDeactivateDisplay();
  ClearCalls();
  // The 0 tells the caller that no frame was begun.
  EXPECT_EQ(RendererOps.RenderBeginFrame(colour, 1), 0);
  EXPECT_TRUE(Calls().empty());
  RendererOps.RenderSetDisplayActive(1);
  EXPECT_EQ(glideDisplayActive, 1);
  ClearCalls();
  // The argument decides whether the frame is shown: 1 swaps the buffers, 0 just finishes the
  // drawing without a swap.
  EXPECT_EQ(RendererOps.RenderEndFrame(1), 1);
  EXPECT_EQ(Calls(), std::vector<std::string>{"grBufferSwap 1"});
  ClearCalls();
  EXPECT_EQ(RendererOps.RenderEndFrame(0), 1);
  EXPECT_EQ(Calls(), std::vector<std::string>{"grFinish"});
}

TEST_F(GlideDevice, WithoutCardSwitchingTheWakeUpCommandStillSwitches) {
  // Read during the open; with 0 the three display slots below stay null, so callers must test
  // them first.
  UserKey(kGlideSettings).SetDword("SwitchCardIfNeeded", 0);
  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(RendererOps.RenderActivateDisplay, nullptr);
  EXPECT_EQ(RendererOps.RenderDeactivateDisplay, nullptr);
  EXPECT_EQ(RendererOps.RenderSetDisplayActive, nullptr);
  CreateConsole();
  EXPECT_EQ(RegisterGlideConsoleEntries(), 1);
  ClearCalls();
  // The command does not go through the null slots: it turns the board's pass-through off or on
  // itself and updates glideDisplayActive.
  GetConsole()->Execute("Glide.WakeUp 0");
  EXPECT_EQ(glideDisplayActive, 0);
  EXPECT_EQ(Calls(), std::vector<std::string>{"grDisable GR_PASSTHRU"});
  GetConsole()->Execute("Glide.WakeUp 1");
  EXPECT_EQ(glideDisplayActive, 1);
  // A negative value is stored as given, without clamping. It is set back to 0 below because the
  // variable is global and outlives the device.
  GetConsole()->Execute("Glide.FlipWait -7");
  EXPECT_EQ(glideFlipWait, -7);
  glideFlipWait = 0;
  // After the close the command touches no library.
  CloseGlideDevice(0);
  ClearCalls();
  GetConsole()->Execute("Glide.WakeUp 1");
  EXPECT_TRUE(Calls().empty());
  DestroyConsole();
}

TEST_F(GlideDevice, CloseClearsItsTwentySlotsAndKeepsTheOthers) {
  ASSERT_EQ(Open(), 1);
  // Taken before the close, so the test can show that these slots still hold the same functions
  // afterwards and not merely something other than null.
  auto quad = RendererOps.RenderQuad;
  auto fogColour = RendererOps.RenderSetFogColor;
  CloseGlideDevice(0);
  const CRendererSlots& s = RendererOps;
  // The slots have different function types, so they are cast to one pointer type to be checked in
  // a single loop.
  const void* cleared[] = {
      reinterpret_cast<const void*>(s.RenderBeginFrame),      reinterpret_cast<const void*>(s.RenderEndFrame),
      reinterpret_cast<const void*>(s.RenderMeshTriangles),   reinterpret_cast<const void*>(s.RenderSetTexture),
      reinterpret_cast<const void*>(s.RenderBindTextureStates), reinterpret_cast<const void*>(s.RenderCreateTexture),
      reinterpret_cast<const void*>(s.RenderDestroyTexture),  reinterpret_cast<const void*>(s.RenderTriangle),
      reinterpret_cast<const void*>(s.RenderTriangleRgba),    reinterpret_cast<const void*>(s.RenderTriangleFog),
      reinterpret_cast<const void*>(s.RenderTriangleRgbaFog), reinterpret_cast<const void*>(s.RenderBlendAdditive),
      reinterpret_cast<const void*>(s.RenderBlendOff),        reinterpret_cast<const void*>(s.RenderBlendAlpha),
      reinterpret_cast<const void*>(s.RenderTransformMesh),   reinterpret_cast<const void*>(s.RenderTransformEffect),
      reinterpret_cast<const void*>(s.RenderSetDisplayActive), reinterpret_cast<const void*>(s.RenderFlushTriangles),
      reinterpret_cast<const void*>(s.RenderDeactivateDisplay), reinterpret_cast<const void*>(s.RenderActivateDisplay),
  };
  for (const void* slot : cleared) EXPECT_EQ(slot, nullptr);
  // A slot that is not null therefore does not mean that a device is open; deviceOpen is what
  // tells.
  EXPECT_EQ(s.RenderQuad, quad);
  EXPECT_EQ(s.RenderSetFogColor, fogColour);
  EXPECT_EQ(RendererOps.deviceOpen, 0);
  EXPECT_EQ(glideSavedState, nullptr);
  EXPECT_EQ(OpenLibraryCount(), 0);
}

}  // namespace
