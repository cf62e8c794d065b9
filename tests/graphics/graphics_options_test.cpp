// The graphics layer's option sink: the game options through the console reach the camera
// settings, the stereo sign and the renderer record.
#include "graphics/graphics_options.h"

#include <gtest/gtest.h>

#include "core/console.h"
#include "core/frame_options.h"
#include "core/option_sinks.h"
#include "graphics/camera.h"
#include "graphics/renderer_ops.h"

namespace {

// File-scope state, because the hook in the renderer record is a plain function pointer and can
// carry no object of its own.
float g_gamma[3];
int g_gammaCalls = 0;
void RecordGamma(float r, float g, float b) {
  g_gamma[0] = r, g_gamma[1] = g, g_gamma[2] = b;
  ++g_gammaCalls;
}

class GraphicsOptions : public testing::Test {
 protected:
  void SetUp() override {
    // The whole record is copied, since the tests change its flags, gamma values, device fields
    // and hook; TearDown puts it back in one assignment.
    m_saved = RendererOps;
    InstallGraphicsOptionSink();
    CreateConsole();
    RegisterFrameConsoleEntries();
  }
  void TearDown() override {
    DestroyConsole();
    ResetOptionSinks();
    // These camera globals are not part of the saved record, so they are reset by hand; otherwise
    // a MaxZoom of 45 would leak into later tests.
    maxDistance = 30.0f;
    earOffset = -15.0f;
    RendererOps = m_saved;
  }
  CRendererOps m_saved;
};

TEST_F(GraphicsOptions, ConsoleOptionsReachTheCamerasAndTheRenderer) {
  CConsole& console = *GetConsole();
  console.Execute("interface.SetOption MaxZoom 45");
  EXPECT_EQ(maxDistance, 45.0f);
  console.Execute("interface.SetOption SwapChannels 1");
  EXPECT_EQ(earOffset, 15.0f);
  console.Execute("interface.SetOption SwapChannels 0");
  EXPECT_EQ(earOffset, -15.0f);
  console.Execute("interface.SetOption DetailsLevel 2");
  // Only bit 0 is compared, so the other render flags may hold anything.
  EXPECT_EQ(RendererOps.renderFlags & 1, 1);
  console.Execute("interface.SetOption DetailsLevel 0");
  EXPECT_EQ(RendererOps.renderFlags & 1, 0);
}

TEST_F(GraphicsOptions, GammaGoesToAnOpenDeviceOnlyWhenItHasGamma) {
  RendererOps.RenderSetGamma = RecordGamma;
  g_gammaCalls = 0;
  // The value is stored in the record even when the hook is not called, which is what lets a later
  // call deliver it.
  GraphicsLayerOptions().SetGammaChannel(0, 1.25f);
  EXPECT_EQ(RendererOps.gammaRed, 1.25f);
  EXPECT_EQ(g_gammaCalls, 0);  // no device open
  RendererOps.deviceOpen = 1;
  GraphicsLayerOptions().SetGammaChannel(1, 1.5f);
  EXPECT_EQ(g_gammaCalls, 0);  // no gamma on it
  RendererOps.gammaAvailable = 1;
  GetConsole()->Execute("interface.SetOption GammaB 0.75");
  ASSERT_EQ(g_gammaCalls, 1);
  // One channel was set last, yet the hook gets all three: 1.25 and 1.5 from the earlier silent
  // calls and 0.75 from the console.
  EXPECT_EQ(g_gamma[0], 1.25f);
  EXPECT_EQ(g_gamma[1], 1.5f);
  EXPECT_EQ(g_gamma[2], 0.75f);
  GraphicsLayerOptions().SetGammaChannel(3, 9.0f);  // no such channel
  EXPECT_EQ(g_gammaCalls, 1);
}

}  // namespace
