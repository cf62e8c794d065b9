// The Direct3D device on the layer's recorder: formats and presentation parameters by mode,
// failures that release everything, the capability settings and fixed states, the frame with
// its lost and not-reset paths, the close and the buffer holders.
#include "graphics/d3d8/d3d_device.h"

#include <gtest/gtest.h>

#include "graphics/d3d8/d3d_drawing.h"
#include "graphics/scene_state.h"
#include "tests/graphics/d3d8/d3d_fixture.h"

namespace {

using namespace pal::d3d;
using vt_test::D3DFixture;

using Direct3DDevice = D3DFixture;

// Each case narrows what the layer accepts and checks which format the open settles on. A 16-bit
// full-screen mode takes R5G6B5 and D16 while both are offered. With only X8R8G8B8 and D32 left it
// falls back to those instead of failing. A 32-bit mode with the full lists goes the other way, to
// X8R8G8B8 and D32.
TEST_F(Direct3DDevice, TriesTheFirstFormatsByTheModesDepth) {
  struct Case {
    const char* name;
    int bitDepth, fullScreen;
    // What the layer accepts in this case; the two fields below are what the open must pick from
    // it.
    std::vector<uint32_t> backBuffers, depths;
    uint32_t wantBackBuffer, wantDepth;
  } cases[] = {
      {"16-bit full screen",
       16,
       1,
       {kFormatX8R8G8B8, kFormatR5G6B5},
       {kFormatD16, kFormatD32},
       kFormatR5G6B5,
       kFormatD16},
      {"32-bit full screen",
       32,
       1,
       {kFormatX8R8G8B8, kFormatR5G6B5},
       {kFormatD16, kFormatD32},
       kFormatX8R8G8B8,
       kFormatD32},
      {"24-bit full screen", 24, 1, {kFormatR5G6B5}, {kFormatD16, kFormatD24X8}, kFormatR5G6B5, kFormatD24X8},
      {"16-bit full screen, next formats",
       16,
       1,
       {kFormatX8R8G8B8},
       {kFormatD32},
       kFormatX8R8G8B8,
       kFormatD32},
      // Windowed: the desktop's format, not checked against the back-buffer list.
      {"16-bit windowed", 16, 0, {kFormatX8R8G8B8}, {kFormatD16, kFormatD32}, kFormatX8R8G8B8, kFormatD16},
      {"32-bit windowed", 32, 0, {kFormatX8R8G8B8}, {kFormatD16, kFormatD32}, kFormatX8R8G8B8, kFormatD32},
  };
  for (const Case& c : cases) {
    hooks->knobs.backBufferFormats = c.backBuffers;
    hooks->knobs.depthFormats = c.depths;
    Record();
    ASSERT_EQ(Open(Mode(640, 480, c.bitDepth), c.fullScreen), 1) << c.name;
    // Only a full-screen open asks CheckDeviceType about back buffers, so the recorder must hold
    // no such call for a windowed case.
    EXPECT_EQ(CallsStartingWith("d3d CheckDeviceType").empty(), !c.fullScreen) << c.name;
    EXPECT_EQ(d3dBackBufferFormat, c.wantBackBuffer) << c.name;
    EXPECT_EQ(d3dDepthFormat, c.wantDepth) << c.name;
    EXPECT_EQ(d3dSavedParams.backBufferFormat, c.wantBackBuffer) << c.name;
    EXPECT_EQ(d3dSavedParams.autoDepthStencilFormat, c.wantDepth) << c.name;
    // The formats are chosen during the open, so the device must go before the next case changes
    // the lists.
    CloseDirect3DDevice(1);
  }
}

TEST_F(Direct3DDevice, FullScreenAndWindowedParametersAsListed) {
  ASSERT_EQ(Open(Mode(640, 480, 32, 60), 1), 1);
  // A reference to the global, not a copy: it follows later opens, so these checks have to come
  // before the next one.
  const PresentParams& full = d3dSavedParams;
  EXPECT_EQ(full.backBufferWidth, 640u);
  EXPECT_EQ(full.backBufferHeight, 480u);
  EXPECT_FALSE(full.windowed);
  EXPECT_EQ(full.fullScreenRefreshRate, 60u);
  EXPECT_EQ(full.fullScreenPresentationInterval, 0u);
  EXPECT_EQ(full.swapEffect, SwapEffect::kDiscard);
  EXPECT_TRUE(full.enableAutoDepthStencil);
  EXPECT_EQ(full.flags, kPresentLockableBackBuffer);
  EXPECT_EQ(full.deviceWindow, mainWindow.GetWindow());
  CloseDirect3DDevice(1);
  // A refresh of 0 leaves the adapter's default.
  ASSERT_EQ(Open(Mode(640, 480, 32, 0), 1), 1);
  EXPECT_EQ(d3dSavedParams.fullScreenRefreshRate, 0u);
  CloseDirect3DDevice(1);
  // Windowed: the back buffer takes the client size, the screen and viewport the mode's.
  Record();
  ASSERT_EQ(Open(Mode(800, 600, 16), 0), 1);
  EXPECT_TRUE(d3dSavedParams.windowed);
  EXPECT_EQ(d3dSavedParams.backBufferWidth, 0u);
  EXPECT_EQ(d3dSavedParams.backBufferHeight, 0u);
  EXPECT_EQ(RendererOps.screenWidth, 800);
  EXPECT_EQ(RendererOps.screenHeight, 600);
  Viewport viewport;
  ASSERT_EQ(d3dDevice->GetViewport(&viewport), Result::kOk);
  EXPECT_EQ(viewport.width, 800u);
  EXPECT_EQ(viewport.height, 600u);
  EXPECT_EQ(viewport.maxZ, 1.0f);
}

TEST_F(Direct3DDevice, OpensWithTheCreateFlagsBuffersStatesAndProjection) {
  Record();
  // Odd sizes show that the halves are whole numbers: 801 / 2 gives 400 and 601 / 2 gives 300, not
  // 400.5 and 300.5.
  ASSERT_EQ(Open(Mode(801, 601, 32), 0), 1);
  EXPECT_EQ(RendererOps.deviceOpen, 1);
  ASSERT_NE(d3dSharedVertices, nullptr);
  ASSERT_NE(d3dSharedIndices, nullptr);
  // 640000 bytes hold 20000 vertices of 32 bytes each.
  EXPECT_EQ(d3dSharedVertices->Length(), 640000u);
  EXPECT_EQ(d3dSharedVertices->Usage(), kUsageDynamic);
  // 120000 bytes hold 60000 indices of 16 bits, enough for 20000 triangles.
  EXPECT_EQ(d3dSharedIndices->Length(), 120000u);
  EXPECT_EQ(RendererOps.colourScale, 255.0f);
  EXPECT_EQ(RendererOps.screenYDown, 1);
  EXPECT_EQ(RendererOps.projScaleX, 400.0f);
  // The vertical scale comes from the width like the horizontal one, 400 and not 300, and is
  // negative because screen y runs down.
  EXPECT_EQ(RendererOps.projScaleY, -400.0f);
  EXPECT_EQ(RendererOps.screenCentreX, 400.0f);
  EXPECT_EQ(RendererOps.screenCentreY, 300.0f);
  EXPECT_EQ(RendererOps.bumpLightLength, 0.8f);
  EXPECT_EQ(d3dSpecularPreset, ChooseBumpSpecularStages);
  EXPECT_EQ(RendererOps.RenderBeginFrame, Direct3DBeginFrame);
  EXPECT_EQ(CallsStartingWith("d3d CreateDevice").size(), 1u) << Joined(hooks->Calls());
  // The calls are filtered into two groups and joined with the stage states first. The comparison
  // therefore fixes the order within each group and rejects an extra state, but says nothing about
  // how the two groups interleave.
  std::vector<std::string> states = CallsStartingWith("device SetRenderState");
  std::vector<std::string> stages = CallsStartingWith("device SetTextureStageState");
  EXPECT_EQ(Joined(stages) + Joined(states),
            "device SetTextureStageState 0 MinFilter Linear\n"
            "device SetTextureStageState 0 MagFilter Linear\n"
            "device SetTextureStageState 0 MipFilter Linear\n"
            "device SetRenderState CullMode None\n"
            "device SetRenderState ZFunc LessEqual\n"
            "device SetRenderState FogEnable 1\n"
            "device SetRenderState FogColor 0x00FFFFFF\n"
            "device SetRenderState DitherEnable 1\n"
            "device SetRenderState SpecularEnable 1\n"
            "device SetRenderState Lighting 0\n");
}

// Starting from a default Caps, each case takes away one capability and expects just the matching
// setting to drop. The windowed case keeps every capability and still loses gamma.
TEST_F(Direct3DDevice, CapabilitiesChooseBlendsDepthTestFogBumpsAndGamma) {
  struct Case {
    const char* name;
    void (*change)(Caps&);
    int fullScreen;
    int additive, depthTestOff, vertexFog, dot3, gamma;
  } cases[] = {
      {"everything", [](Caps&) {}, 1, 1, 1, 1, 1, 1},
      {"no ONE destination", [](Caps& c) { c.destBlendCaps &= ~kBlendCapsOne; }, 1, 0, 1, 1, 1, 1},
      {"no ALWAYS compare", [](Caps& c) { c.zCmpCaps &= ~kCmpCapsAlways; }, 1, 1, 0, 1, 1, 1},
      {"no vertex fog", [](Caps& c) { c.rasterCaps = 0; }, 1, 1, 1, 0, 1, 1},
      {"no dot product", [](Caps& c) { c.textureOpCaps &= ~kTexOpCapsDotProduct3; }, 1, 1, 1, 1, 0, 1},
      {"no full-screen gamma", [](Caps& c) { c.caps2 = 0; }, 1, 1, 1, 1, 1, 0},
      {"windowed", [](Caps&) {}, 0, 1, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    Caps caps;
    c.change(caps);
    hooks->knobs.caps[0] = caps;
    // These start at the opposite of what the open may have to write: it must clear the first two
    // when the capability is absent and set the dot-product one when it is present.
    QuadsWithoutDepthTest = 1;
    RendererOps.additiveBlendAvailable = 1;
    RendererOps.dot3Available = 0;
    ASSERT_EQ(Open(Mode(640, 480, 32), c.fullScreen), 1) << c.name;
    EXPECT_EQ(RendererOps.additiveBlendAvailable, c.additive) << c.name;
    // Without a ONE destination blend the additive slot holds the alpha function, so callers can
    // still call it.
    if (!c.additive) EXPECT_EQ(RendererOps.RenderBlendAdditive, RendererOps.RenderBlendAlpha) << c.name;
    EXPECT_EQ(static_cast<int>(QuadsWithoutDepthTest), c.depthTestOff) << c.name;
    EXPECT_EQ(RendererOps.RenderSupportsVertexFog(), c.vertexFog) << c.name;
    EXPECT_EQ(RendererOps.dot3Available, c.dot3) << c.name;
    EXPECT_EQ(RendererOps.gammaAvailable, c.gamma) << c.name;
    // The slot holds the Direct3D gamma function exactly when gamma is available, which takes both
    // the capability and full screen.
    EXPECT_EQ(RendererOps.RenderSetGamma == Direct3DSetGamma, c.gamma == 1) << c.name;
    CloseDirect3DDevice(1);
  }
  // The open can clear this global, and it outlives the fixture, so it is put back to 1 for the
  // tests that follow.
  QuadsWithoutDepthTest = 1;
}

TEST_F(Direct3DDevice, FailuresReleaseEverything) {
  struct Case {
    const char* name;
    void (*knob)(Knobs&);
    // The empty back-buffer list needs full screen: a windowed open takes the desktop's format and
    // would not notice it.
    int fullScreen;
  } cases[] = {
      {"no back-buffer format", [](Knobs& k) { k.backBufferFormats.clear(); }, 1},
      {"no depth format", [](Knobs& k) { k.depthFormats.clear(); }, 0},
      {"device refused", [](Knobs& k) { k.failingCalls = {"CreateDevice"}; }, 0},
      // The buffers' capability query fails: the open fails too rather than leave a null device.
      {"capabilities refused", [](Knobs& k) { k.capsFail[0] = true; }, 0},
  };
  for (const Case& c : cases) {
    // Fresh knobs keep one case's failure out of the next. This also discards the adapter the
    // fixture set up, so one is listed again with an empty mode list.
    hooks->knobs = Knobs();
    hooks->knobs.systemAdapters = false;
    hooks->knobs.adapters = {pal::d3d::AdapterSetup{"Test adapter", {1024, 768, 60, kFormatX8R8G8B8}, {}, 1}};
    c.knob(hooks->knobs);
    EXPECT_EQ(Open(Mode(640, 480, 32), c.fullScreen), 0) << c.name;
    EXPECT_EQ(d3dDevice, nullptr) << c.name;
    EXPECT_EQ(d3dSharedVertices, nullptr) << c.name;
    // A failed open drops the Direct3D object as well, as CloseDirect3DDevice(1) does.
    EXPECT_EQ(Direct3DObject, nullptr) << c.name;
    EXPECT_EQ(RendererOps.deviceOpen, 0) << c.name;
    const float black[4] = {0, 0, 0, 255};
    // The slot may be unset if no open got far enough to fill it; when it is set, beginning a
    // frame without a device must return 0.
    if (RendererOps.RenderBeginFrame) EXPECT_EQ(RendererOps.RenderBeginFrame(black, 1), 0) << c.name;
  }
}

TEST_F(Direct3DDevice, ClearColourFromTruncatedBytesAndEndWithoutPresent) {
  ASSERT_EQ(Open(Mode(640, 480, 32), 0), 1);
  Record();
  // 255.9 must become 255 and 0.5 must become 0. Rounding would turn the green into 1 and the
  // clear colour into 0xFFFF0100.
  const float red[4] = {255.9f, 0.5f, 0.0f, 255.0f};
  ASSERT_EQ(RendererOps.RenderBeginFrame(red, 1), 1);
  // One rectangle covering the viewport; 0x3 is the target and depth flags together, followed by
  // the colour as ARGB, depth 1 and stencil 0.
  EXPECT_EQ(Joined(CallsStartingWith("device Clear")), "device Clear 1 {0 0 640 480} 0x3 0xFFFF0000 1 0\n");
  EXPECT_EQ(RendererOps.RenderEndFrame(0), 1);
  EXPECT_EQ(keeper.frames, 0);
  // With 0 as the second argument the frame begins without clearing, so the count at the end is
  // still one Clear over both frames.
  ASSERT_EQ(RendererOps.RenderBeginFrame(red, 0), 1);
  EXPECT_EQ(RendererOps.RenderEndFrame(1), 1);
  EXPECT_EQ(keeper.frames, 1);
  EXPECT_EQ(CallsStartingWith("device Clear").size(), 1u);
}

TEST_F(Direct3DDevice, ALostDeviceDrawsNothingAndANotResetOneContinuesTheSameFrame) {
  ASSERT_EQ(Open(Mode(640, 480, 32), 0), 1);
  // Only the count is set and no buffer is created, so any buffer found later was made by the
  // rebuild after the reset.
  auto* holder = new CD3DVertexBufferHolder;
  holder->count = 64;
  d3dVertexBuffers.Add(holder);
  const float black[4] = {0, 0, 0, 255};
  // Stands for a device that is lost and cannot be reset yet: the frame is refused and no scene is
  // begun.
  hooks->knobs.cooperativeLevel = Result::kDeviceLost;
  Record();
  EXPECT_EQ(RendererOps.RenderBeginFrame(black, 1), 0);
  EXPECT_TRUE(CallsStartingWith("device BeginScene").empty());
  // Not reset: everything of the default pool goes, Reset, the buffers and states come back,
  // then the scene begins.
  hooks->knobs.cooperativeLevel = Result::kDeviceNotReset;
  // A nonzero value, so that the check below proves the reset path sets it back to 0.
  RendererOps.depthNear = 0.25f;
  Record();
  EXPECT_EQ(RendererOps.RenderBeginFrame(black, 1), 1);
  EXPECT_EQ(RendererOps.depthNear, 0.0f);
  ASSERT_NE(holder->buffer, nullptr);
  // The rebuild sizes the buffer from the holder's count: 64 vertices of 32 bytes, 2048 in all.
  EXPECT_EQ(holder->buffer->Length(), 64u * 32);
  EXPECT_EQ(holder->buffer->Usage(), kUsageWriteOnly);
  ASSERT_NE(d3dSharedVertices, nullptr);
  std::vector<std::string> calls = hooks->Calls();
  // Gives the index of the first recorded call with this prefix, or -1 when there is none.
  auto at = [&](const std::string& prefix) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].starts_with(prefix)) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(at("device Reset"), at("device SetViewport")) << Joined(calls);
  EXPECT_LT(at("device SetViewport"), at("device BeginScene"));
  // A missing Reset would give -1 and still pass the first comparison. With it known to be at 0 or
  // later, the two comparisons also prove that the other calls were made.
  EXPECT_GE(at("device Reset"), 0);
  EXPECT_EQ(RendererOps.RenderEndFrame(1), 1);
  // The destructor takes the holder out of the list. A holder left there would be visited by later
  // rebuilds through a dangling pointer.
  delete holder;
  EXPECT_EQ(d3dVertexBuffers.GetSize(), 0);
}

TEST_F(Direct3DDevice, AFailedResetTriesAgainAndAFailedRebuildLeavesNoDevice) {
  ASSERT_EQ(Open(Mode(640, 480, 32), 0), 1);
  const float black[4] = {0, 0, 0, 255};
  hooks->knobs.cooperativeLevel = Result::kDeviceNotReset;
  // The level still reads not reset after this failure, so the next RenderBeginFrame goes through
  // the reset again.
  hooks->knobs.failingCalls = {"Reset"};
  EXPECT_EQ(RendererOps.RenderBeginFrame(black, 1), 0);
  // The shared buffers are released ahead of Reset, which Direct3D 8 refuses while resources of
  // the default pool remain, so they are gone even though it failed.
  EXPECT_EQ(d3dSharedVertices, nullptr);
  hooks->knobs.failingCalls.clear();
  EXPECT_EQ(RendererOps.RenderBeginFrame(black, 1), 1);
  EXPECT_EQ(RendererOps.RenderEndFrame(0), 1);
  // The rebuild after a reset cannot read the capabilities: no device, and no frame after.
  hooks->knobs.cooperativeLevel = Result::kDeviceNotReset;
  // Here Reset itself succeeds and the failure comes afterwards, when the buffers are created
  // again. The device is then given up rather than left without them.
  hooks->knobs.failingCalls = {"GetDeviceCaps"};
  EXPECT_EQ(RendererOps.RenderBeginFrame(black, 1), 0);
  EXPECT_EQ(d3dDevice, nullptr);
  EXPECT_EQ(RendererOps.RenderBeginFrame(black, 1), 0);
  EXPECT_EQ(RendererOps.RenderEndFrame(1), 0);
}

TEST_F(Direct3DDevice, CloseKeepsTheObjectUnlessTheWindowIsRestored) {
  ASSERT_EQ(Open(Mode(640, 480, 32), 0), 1);
  // With 0 the device and its buffers go but the Direct3D object stays; with 1, below, the object
  // goes too.
  CloseDirect3DDevice(0);
  EXPECT_EQ(d3dDevice, nullptr);
  EXPECT_EQ(d3dSharedVertices, nullptr);
  EXPECT_NE(Direct3DObject, nullptr);
  // Opening again while the object from the first open still exists must work.
  ASSERT_EQ(Open(Mode(640, 480, 32), 0), 1);
  CloseDirect3DDevice(1);
  EXPECT_EQ(Direct3DObject, nullptr);
}

TEST_F(Direct3DDevice, AHolderLeavesItsListInOrder) {
  CD3DIndexBufferHolder* h[3] = {new CD3DIndexBufferHolder, new CD3DIndexBufferHolder,
                                 new CD3DIndexBufferHolder};
  for (CD3DIndexBufferHolder* each : h) d3dIndexBuffers.Add(each);
  // Deleting the middle holder moves the last one down from index 2 to 1. No device is needed,
  // since these holders never had a buffer.
  delete h[1];
  ASSERT_EQ(d3dIndexBuffers.GetSize(), 2);
  EXPECT_EQ(d3dIndexBuffers[0], h[0]);
  EXPECT_EQ(d3dIndexBuffers[1], h[2]);
  delete h[0];
  delete h[2];
  EXPECT_EQ(d3dIndexBuffers.GetSize(), 0);
}

}  // namespace
