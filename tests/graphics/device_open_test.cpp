// The graphics device open and close against the recording back end, the mesh lighting
// selection and the console entries of the graphics options.
#include "graphics/device_open.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "graphics/device_list.h"
#include "graphics/frame_statistics.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "tests/support/graphics_fixture.h"
#include "tests/support/recording_renderer.h"

namespace {

using Calls = std::vector<std::string>;
using vt_test::MakeDeviceEntry;
using vt_test::PtrText;

// Builds distinct non-null handles, 0x100 for 1 and 0x200 for 2, that serve as identities in the
// log and in comparisons. There is no texture behind them, so nothing a test calls may read
// through one.
CTexture* FakeTexture(uintptr_t n) { return reinterpret_cast<CTexture*>(n * 0x100); }

// Entry 0 of the device list is the Direct3D one added in SetUp, so entries a test adds itself
// start at index 1. Textures and renderer write to one shared log, which lets a test check the
// order of texture releases against the opening and closing of the device.
class DeviceOpenTest : public vt_test::GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    AddEntry("D3D", eDeviceDirect3D);
  }
  static void AddEntry(const char* name, int type) {
    CDeviceEntry* entry = MakeDeviceEntry(name, type, {{640, 480, 32, 0}, {800, 600, 16, 0}});
    // The second mode is chosen on purpose: a size of 800x600 after an open shows that chosenMode
    // was followed and not the head of the mode list, 640x480.
    entry->chosenMode = entry->modes->next;
    entry->fullScreen = 1;
    AppendDeviceEntry(entry);
    // The list keeps the entry for later opens by index; the local pointer is not to be used after
    // this.
    entry->Release();
  }
  // The result of the query is ignored: a value that does not exist leaves the variable at
  // `missing`, so 0xDEAD in an expectation means that nothing was stored under that name.
  static uint32_t UserDword(const char* subKey, const char* name, uint32_t missing = 0xDEAD) {
    uint32_t value = missing;
    UserKey(subKey).QueryDword(name, &value);
    return value;
  }
  pal::Window* Window() { return reinterpret_cast<pal::Window*>(&windowStandIn); }

  // Declared before the two recorders because both take it while they are constructed; members are
  // built in this order and destroyed in reverse, so the log also outlives them.
  pal::CallLog log;
  vt_test::RecordingTextureService textures{log};
  vt_test::RecordingRenderer d3d{eDeviceDirect3D, &log};
  int windowStandIn = 0;
};

TEST_F(DeviceOpenTest, OpenPreparesTheTableTheArraysAndTheOptions) {
  // Stale values go into the statistics, the swap interval, the rectangle and the gamma first, so
  // the expectations below hold only if the open itself writes these fields.
  for (FrameStatRecord& record : FrameStatistics.records) record.timeStamp = 77;
  FrameStatistics.writeIndex = 5;
  FrameStatistics.oldestIndex = 3;
  swapInterval = 0;
  VisibleRect = {1, 2, 3, 4};
  RendererOps.gammaRed = 0.5f;

  ASSERT_EQ(OpenGraphicsDevice(0, Window()), 1);
  // The order counts: vertices are reserved on a back end that is already open, and the gamma is
  // set last. The gamma call appears because GammaCorrection is missing here and its default is 1.
  EXPECT_EQ(log.Calls(),
            (Calls{"Open(D3D)", "RenderReserveVertices(50000,150000)", "RenderSetGamma(1,1,1)"}));
  EXPECT_EQ(d3d.openedOn, Window());
  EXPECT_EQ(RendererOps.deviceType, eDeviceDirect3D);
  EXPECT_EQ(RendererOps.deviceOpen, 1);
  EXPECT_EQ(RendererOps.fullScreen, 1);
  EXPECT_EQ(RendererOps.screenWidth, 800);
  EXPECT_EQ(RendererOps.screenHeight, 600);
  EXPECT_EQ(RendererOps.screenWidthF, 800.0f);
  EXPECT_EQ(RendererOps.screenHeightF, 600.0f);
  EXPECT_EQ(RendererOps.projScaleX, 400.0f);  // the back end saw the size already
  EXPECT_EQ(DeferredTriangles.GetSize(), kDeferredTriangleEntries);
  EXPECT_EQ(ClipRecords.GetSize(), kClipRecordCount);
  EXPECT_EQ(RendererOps.gammaRed, 1.0f);
  EXPECT_EQ(RendererOps.gammaBlue, 1.0f);

  for (const FrameStatRecord& record : FrameStatistics.records) EXPECT_EQ(record.timeStamp, 0u);
  EXPECT_EQ(FrameStatistics.writeIndex, 0);
  EXPECT_EQ(FrameStatistics.oldestIndex, 0);
  EXPECT_EQ(swapInterval, 1);

  // The registry defaults, written where missing; the adjustments are left alone.
  EXPECT_EQ(RendererOps.katmai, 1);
  EXPECT_EQ(UserDword("Processor", "Katmai"), 1u);
  EXPECT_EQ(UserDword("Graphics", "GammaCorrection"), 1u);
  // A missing ManualAdjust is written as 0, and with 0 the adjustment values are neither read nor
  // created, which is why AdjustXYLeft still gives the 0xDEAD fallback and the automatic
  // adjustment stays pending.
  EXPECT_EQ(UserDword("Graphics\\Textures", "ManualAdjust"), 0u);
  EXPECT_EQ(UserDword("Graphics\\Textures", "AdjustXYLeft"), 0xDEADu);
  EXPECT_EQ(autoAdjustPending, 1);

  // The end lies before the start on both axes, so the rectangle is empty: counted inclusively, -2
  // - (-1) + 1 gives 0 columns and 0 rows.
  EXPECT_EQ(VisibleRect.x0, -1);
  EXPECT_EQ(VisibleRect.y0, -1);
  EXPECT_EQ(VisibleRect.x1, -2);
  EXPECT_EQ(VisibleRect.y1, -2);
  EXPECT_EQ(RendererOps.RenderTransformMesh, RendererOps.RenderTransformMeshWorld);
  const float* lights[] = {RendererOps.ambientColour, RendererOps.environmentAmbient, RendererOps.sunColour,
                           RendererOps.sunDirection};
  const float want[][3] = {
      {0.25f, 0.25f, 0.25f}, {0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}, {0.707f, 0.707f, 1.7f}};
  // The triples are compared as vectors so that one expectation covers three floats and prints
  // them together; the index tells which light differed.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::vector<float>(lights[i], lights[i] + 3), std::vector<float>(want[i], want[i] + 3)) << i;
  }
}

TEST_F(DeviceOpenTest, StoredProcessorSwitchIsCopied) {
  UserKey("Processor").SetDword("Katmai", 0);
  // 5 is neither the stored 0 nor the default 1, so a 0 afterwards must have come from the
  // registry.
  RendererOps.katmai = 5;
  ASSERT_EQ(OpenGraphicsDevice(0, Window()), 1);
  EXPECT_EQ(RendererOps.katmai, 0);
}

TEST_F(DeviceOpenTest, GammaIsResetOnTheDeviceOnlyWhenAskedAndAvailable) {
  // The device call needs both conditions: a switch that is nonzero, or missing and thus defaulted
  // to 1, and a back end that offers gamma. The three table factors return to 1 in all five cases,
  // whether or not the device is told.
  struct Case {
    int stored;  // -1: no value
    int available;
    bool setOnDevice;
  } cases[] = {{-1, 1, true}, {1, 1, true}, {0, 1, false}, {1, 0, false}, {-1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored << " available " << c.available);
    pal::RegKey graphics = UserKey("Graphics");
    // The previous pass leaves a value behind, at the least the written default, so it is removed
    // before a case that wants none.
    graphics.DeleteValue("GammaCorrection");
    if (c.stored >= 0) graphics.SetDword("GammaCorrection", c.stored);
    d3d.gammaAvailable = c.available;
    RendererOps.gammaRed = RendererOps.gammaGreen = RendererOps.gammaBlue = 2.0f;
    log.ClearCalls();

    ASSERT_EQ(OpenGraphicsDevice(0, Window()), 1);
    Calls calls = log.Calls();
    // From the second case on, the open first closes the device of the case before, so the log
    // begins with closing calls. Comparing the last entry avoids depending on them: without a
    // gamma call it is the vertex reservation.
    EXPECT_EQ(calls.back() == "RenderSetGamma(1,1,1)", c.setOnDevice);
    EXPECT_EQ(RendererOps.gammaRed, 1.0f);
    EXPECT_EQ(RendererOps.gammaGreen, 1.0f);
    EXPECT_EQ(RendererOps.gammaBlue, 1.0f);
    EXPECT_EQ(UserDword("Graphics", "GammaCorrection"), c.stored < 0 ? 1u : static_cast<uint32_t>(c.stored));
  }
}

// Stored in 1/256 pixel; the division drops the remainder toward zero.
TEST_F(DeviceOpenTest, ManualAdjustmentsComeFromTheRegistry) {
  // The quotients show the truncation: 384 / 256 is 1.5 and gives 1, -384 gives -1, 255 gives 0
  // and -511 gives -1. An arithmetic shift by 8 would round down instead and turn -384 and -511
  // into -2.
  struct Case {
    const char* value;
    int32_t stored;  // 0x7FFFFFFF: not stored
    float CRendererFields::*field;
    float want;
  } cases[] = {
      {"AdjustXYLeft", 384, &CRendererFields::adjustXYLeft, 1.0f},
      {"AdjustXYRight", -384, &CRendererFields::adjustXYRight, -1.0f},
      {"AdjustUVLeft", 255, &CRendererFields::adjustUVLeft, 0.0f},
      {"AdjustUVRight", -511, &CRendererFields::adjustUVRight, -1.0f},
      {"AdjustBluredXYLeft", 769, &CRendererFields::adjustBluredXYLeft, 3.0f},
      {"AdjustBluredXYRight", 0x7FFFFFFF, &CRendererFields::adjustBluredXYRight, 0.0f},
      {"AdjustBluredUVLeft", -256, &CRendererFields::adjustBluredUVLeft, -1.0f},
      {"AdjustBluredUVRight", 2560, &CRendererFields::adjustBluredUVRight, 10.0f},
  };
  pal::RegKey textures = UserKey("Graphics\\Textures");
  textures.SetDword("ManualAdjust", 1);
  for (const Case& c : cases) {
    // Negative values are stored as their unsigned bit pattern, -384 as 0xFFFFFE80, so the reader
    // has to take the dword back as signed before dividing.
    if (c.stored != 0x7FFFFFFF) textures.SetDword(c.value, static_cast<uint32_t>(c.stored));
    // 99 is not among the wanted results, so a field the open skipped would show up.
    RendererOps.*c.field = 99.0f;
  }
  ASSERT_EQ(OpenGraphicsDevice(0, Window()), 1);
  for (const Case& c : cases) EXPECT_EQ(RendererOps.*c.field, c.want) << c.value;
  EXPECT_EQ(UserDword("Graphics\\Textures", "AdjustBluredXYRight"), 0u);  // the missing one, written
  EXPECT_EQ(autoAdjustPending, 0);
}

TEST_F(DeviceOpenTest, WithoutManualAdjustTheAdjustmentsKeepTheirValues) {
  // Would give 2.0 if it were read; with ManualAdjust missing, the 0.5 set below has to survive.
  UserKey("Graphics\\Textures").SetDword("AdjustXYLeft", 512);
  RendererOps.adjustXYLeft = 0.5f;
  ASSERT_EQ(OpenGraphicsDevice(0, Window()), 1);
  EXPECT_EQ(RendererOps.adjustXYLeft, 0.5f);
  EXPECT_EQ(autoAdjustPending, 1);
}

// A failed open skips the arrays, the gamma and the adjustments but still leaves the defaults.
TEST_F(DeviceOpenTest, AFailedOpenStillLeavesTheDefaults) {
  d3d.openResult = 0;
  // Manual adjustment is switched on with a usable value, so that the untouched field and the
  // pending flag below are due to the failed open and not to the switch.
  UserKey("Graphics\\Textures").SetDword("ManualAdjust", 1);
  UserKey("Graphics\\Textures").SetDword("AdjustXYLeft", 512);
  VisibleRect = {1, 2, 3, 4};

  EXPECT_EQ(OpenGraphicsDevice(0, Window()), 0);
  EXPECT_EQ(log.Calls(), Calls{"Open(D3D)"});
  EXPECT_EQ(RendererOps.deviceType, eDeviceNone);
  EXPECT_EQ(RendererOps.deviceOpen, 0);
  EXPECT_EQ(DeferredTriangles.GetSize(), 0);
  EXPECT_EQ(ClipRecords.GetSize(), 0);
  EXPECT_EQ(RendererOps.adjustXYLeft, 0.0f);
  EXPECT_EQ(autoAdjustPending, 1);
  // The gamma step is skipped as a whole, so not even its registry default gets written.
  EXPECT_EQ(UserDword("Graphics", "GammaCorrection"), 0xDEADu);
  EXPECT_EQ(VisibleRect.x0, -1);
  EXPECT_EQ(RendererOps.sunColour[0], 0.5f);
  // The back end filled its slots before it failed: the mesh transform is its world one.
  ASSERT_NE(RendererOps.RenderTransformMeshWorld, nullptr);
  EXPECT_EQ(RendererOps.RenderTransformMesh, RendererOps.RenderTransformMeshWorld);

  // Second half: the table is emptied and the failing back end fills no slot, so the copy taken
  // from the world transform is null. After a failed open the mesh transform may therefore be
  // null.
  ResetRendererOps();
  d3d.fillOnFailedOpen = false;
  EXPECT_EQ(OpenGraphicsDevice(0, Window()), 0);
  EXPECT_EQ(RendererOps.RenderTransformMesh, nullptr);
}

TEST_F(DeviceOpenTest, EntriesThatCannotOpenAreRefusedAtOnce) {
  AddEntry("Strange", 5);
  auto* bare = new CDeviceEntry;  // no mode
  bare->type = eDeviceDirect3D;
  AppendDeviceEntry(bare);
  bare->Release();
  // Index 1 has type 5, 2 has no mode, 3 lies past the end of the list and -1 before its start.
  // All of them are refused before any back end call, so the rectangle keeps its planted values.
  for (int index : {1, 2, 3, -1}) {
    SCOPED_TRACE(index);
    VisibleRect = {1, 2, 3, 4};
    EXPECT_EQ(OpenGraphicsDevice(index, Window()), 0);
    EXPECT_TRUE(log.Calls().empty());
    EXPECT_EQ(VisibleRect.x0, 1);  // the defaults of an open are not set
    EXPECT_EQ(RendererOps.RenderTransformMesh, nullptr);
  }
  // The screen size of the strange entry was taken before its type was looked at.
  EXPECT_EQ(OpenGraphicsDevice(1, Window()), 0);
  EXPECT_EQ(RendererOps.screenWidth, 800);
  // A type without a back end opens nothing but counts as a failed open.
  AddEntry("Board", eDeviceGlide);
  // Index 3 was out of range in the loop above and is now the new entry. It also returns 0, but it
  // gets far enough for the defaults to be set, which the reset rectangle shows.
  EXPECT_EQ(OpenGraphicsDevice(3, Window()), 0);
  EXPECT_EQ(VisibleRect.x0, -1);
}

// Opening another device closes the open one, with its window restored, after every device
// texture went.
TEST_F(DeviceOpenTest, ReopeningClosesThePreviousBackEndFirst) {
  // Records into the same log as the Direct3D one, so the close of the first and the open of the
  // second can be checked as a single sequence.
  vt_test::RecordingRenderer gl(eDeviceOpenGL, &log);
  AddEntry("GL", eDeviceOpenGL);
  ASSERT_EQ(OpenGraphicsDevice(0, Window()), 1);
  // The textures sit at 0 and 49999, so both releases are logged only if the walk covers the list
  // up to its far end.
  SetDeferredTriangle(DeferredTriangles[0], FakeTexture(1), 5);
  SetDeferredTriangle(DeferredTriangles[49999], FakeTexture(2), 6);
  log.ClearCalls();

  ASSERT_EQ(OpenGraphicsDevice(1, Window()), 1);
  // The textures go while their device is still open, and the old back end is closed before the
  // new one opens. Close gets 1 here, where the direct call CloseGraphicsDevice(0) passes 0 on.
  EXPECT_EQ(log.Calls(), (Calls{"ReleaseTexture(" + PtrText(FakeTexture(1)) + ")",
                                "ReleaseTexture(" + PtrText(FakeTexture(2)) + ")", "ReleaseAllTextureImages",
                                "Close(1)", "Open(GL)", "RenderReserveVertices(50000,150000)"}));
  EXPECT_EQ(RendererOps.deviceType, eDeviceOpenGL);
  EXPECT_EQ(DeferredTriangles[0].texture, nullptr);
  EXPECT_EQ(RendererOps.screenYDown, 0);
}

TEST_F(DeviceOpenTest, TheDeferredListIsSizedToExactlyItsEntries) {
  DeferredTriangles.SetSize(60000);
  SetDeferredTriangle(DeferredTriangles[10], FakeTexture(1), 0);
  SetDeferredTriangle(DeferredTriangles[55000], FakeTexture(2), 0);
  log.ClearCalls();
  ASSERT_EQ(OpenGraphicsDevice(0, Window()), 1);
  // An oversized list shrinks to the constant: entry 55000 is cut off and its texture released,
  // while entry 10 lies inside the kept range and holds on to its own.
  EXPECT_EQ(DeferredTriangles.GetSize(), kDeferredTriangleEntries);
  EXPECT_EQ(log.Calls().front(), "Open(D3D)");  // nothing open, so no frame textures released
  EXPECT_EQ(log.Calls()[1], "ReleaseTexture(" + PtrText(FakeTexture(2)) + ")");
  EXPECT_EQ(DeferredTriangles[10].texture, FakeTexture(1));
}

TEST_F(DeviceOpenTest, CloseReleasesTexturesThenClosesTheBackEnd) {
  ASSERT_EQ(OpenGraphicsDevice(0, Window()), 1);
  SetDeferredTriangle(DeferredTriangles[3], FakeTexture(3), 1);
  // An arbitrary number that shows the back end's result being handed through to the caller.
  d3d.closeResult = 7;
  log.ClearCalls();

  EXPECT_EQ(CloseGraphicsDevice(0), 7);
  EXPECT_EQ(log.Calls(), (Calls{"ReleaseTexture(" + PtrText(FakeTexture(3)) + ")", "ReleaseAllTextureImages",
                                "Close(0)"}));
  EXPECT_EQ(RendererOps.deviceType, eDeviceNone);
  // The Direct3D close leaves deviceOpen set; its slots point into a released device.
  EXPECT_EQ(RendererOps.deviceOpen, 0);

  log.ClearCalls();
  // Without an open device the result is 0 and not the back end's 7. The texture of entry 3 is not
  // released a second time, so the first close must have cleared the entry.
  EXPECT_EQ(CloseGraphicsDevice(1), 0);  // nothing open: nothing closed
  EXPECT_EQ(log.Calls(), Calls{"ReleaseAllTextureImages"});
}

TEST_F(DeviceOpenTest, AFailedReopenAfterADirect3DCloseLeavesNoDeviceOpen) {
  ASSERT_EQ(OpenGraphicsDevice(0, Window()), 1);
  d3d.openResult = 0;
  // The failing back end writes nothing into the table, so a flag left over from the first open
  // would still read 1 here.
  d3d.fillOnFailedOpen = false;
  EXPECT_EQ(OpenGraphicsDevice(0, Window()), 0);
  EXPECT_EQ(RendererOps.deviceOpen, 0);
  EXPECT_EQ(RendererOps.deviceType, eDeviceNone);
}

// Told apart by their results; the argument is ignored, so they can be called with null.
int WorldTransform(CMeshPart*) { return 11; }
int PlainTransform(CMeshPart*) { return 22; }
int OtherTransform(CMeshPart*) { return 33; }

TEST_F(DeviceOpenTest, MeshLightingModeCopiesATransform) {
  // 1 selects the world transform, 0 and 2 the plain one; other modes, negative ones included,
  // leave the slot as it is.
  struct Case {
    int mode;
    int (*want)(CMeshPart*);
  } cases[] = {{1, WorldTransform}, {0, PlainTransform},  {2, PlainTransform},
               {5, OtherTransform}, {-1, OtherTransform}, {3, OtherTransform}};
  RendererOps.RenderTransformMeshWorld = WorldTransform;
  RendererOps.RenderTransformMeshPlain = PlainTransform;
  for (const Case& c : cases) {
    // Put back before every case: otherwise mode 5, which follows mode 2, would find the plain
    // transform and an unchanged slot could not be recognised.
    RendererOps.RenderTransformMesh = OtherTransform;
    SetMeshLightingMode(c.mode);
    EXPECT_EQ(RendererOps.RenderTransformMesh, c.want) << c.mode;
  }
  // A copy, not a forwarder: a later change of the world transform is not seen.
  SetMeshLightingMode(1);
  RendererOps.RenderTransformMeshWorld = OtherTransform;
  EXPECT_EQ(RendererOps.RenderTransformMesh(nullptr), 11);
}

// Global because the console takes Echo as a plain function, which has no place for state of its
// own. Echo narrows character by character, which is enough for ASCII text.
std::string g_echo;
void Echo(const char16_t* text) {
  for (; *text; ++text) g_echo += static_cast<char>(*text);
}

// The console lives inside the base fixture's lifetime: created after its SetUp, destroyed before
// its TearDown. The echo text outlives a test, so SetUp empties it.
class GraphicsOptionsTest : public vt_test::GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    CreateConsole();
    GetConsole()->SetOutput(Echo, nullptr);
    g_echo.clear();
  }
  void TearDown() override {
    DestroyConsole();
    GraphicsFixture::TearDown();
  }
};

TEST_F(GraphicsOptionsTest, ConsoleEntriesSetTheTableFields) {
  ASSERT_EQ(RegisterGraphicsOptions(), 1);
  EXPECT_EQ(GetConsole()->GetEntryCount(), 9);
  // X names lead to the XY fields and S names to the UV ones, 1 is left, 2 is right, and a
  // trailing B picks the Blured set. The mixed spellings check that lookup ignores case.
  struct Case {
    const char* line;
    float CRendererFields::*field;
    float want;
  } cases[] = {
      {"Graph.X1 1.5", &CRendererFields::adjustXYLeft, 1.5f},
      {"Graph.X2 -0.5", &CRendererFields::adjustXYRight, -0.5f},
      {"graph.s1 0.25", &CRendererFields::adjustUVLeft, 0.25f},
      {"Graph.S2 2", &CRendererFields::adjustUVRight, 2.0f},
      {"Graph.X1B 3", &CRendererFields::adjustBluredXYLeft, 3.0f},
      {"Graph.X2B 4", &CRendererFields::adjustBluredXYRight, 4.0f},
      {"Graph.S1B 5", &CRendererFields::adjustBluredUVLeft, 5.0f},
      {"GRAPH.S2B -6", &CRendererFields::adjustBluredUVRight, -6.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetConsole()->Execute(c.line), 1) << c.line;
    EXPECT_EQ(RendererOps.*c.field, c.want) << c.line;
  }
  EXPECT_EQ(GetConsole()->Execute("Graph.Katmai -7"), 1);
  EXPECT_EQ(RendererOps.katmai, -7);
  g_echo.clear();
  // A name without a value prints the entry instead of setting it; the 4 was stored by the loop
  // above.
  GetConsole()->Execute("graph.x2b");
  EXPECT_EQ(g_echo, "Graph.X2B = 4.000000\n");  // the name as registered, the value read back

  EXPECT_EQ(RegisterGraphicsOptions(), 0);  // all taken
  EXPECT_EQ(GetConsole()->GetEntryCount(), 9);
}

TEST_F(GraphicsOptionsTest, RegistrationStopsAtTheFirstNameTaken) {
  float other = 0;
  CConsoleEntry taken;
  ASSERT_EQ(RegisterConsoleEntry(taken.InitFloatVariable("Graph.S1", &other)), 1);
  // Registration has no rollback: the count of 4 is the entry taken here plus the three added
  // before the clash, and Graph.X2 still works below although the call returned 0.
  EXPECT_EQ(RegisterGraphicsOptions(), 0);
  // "Graph.Katmai", "Graph.X1" and "Graph.X2" came before it; nothing after it was added.
  EXPECT_EQ(GetConsole()->GetEntryCount(), 4);
  EXPECT_EQ(GetConsole()->Execute("Graph.S2 1"), 0);
  EXPECT_EQ(GetConsole()->Execute("Graph.X2 1"), 1);
}

}  // namespace
