// The demo front end on the OpenGL device: opened at 640 x 480 on Mesa with the built demo data,
// the main menu entered and stepped until it settled; a frame read back from the device shows
// what the same frame drawn through the quad rasteriser shows, within a small tolerance.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "game/front_end.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/renderer_ops.h"
#include "graphics/screen_capture.h"
#include "platform/window.h"
#include "scene/environment_file.h"
#include "tests/support/quad_raster.h"
#include "tests/support/recording_renderer.h"
#include "tools/front_end_check/front_end_probes.h"

namespace {

constexpr int kDifferent = 16;  // a channel this far off counts the pixel as different
constexpr int kMostDifferent = 64;  // a few filtered edge pixels; a missing word is more

class FrontEndFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    vt_test::ResetGraphicsGlobals();
    ASSERT_TRUE(data.Open(DEMO_DATA, &error)) << error;
    RegisterMainWindowClass();
    window = CreateMainWindow(kFrontEndWidth, kFrontEndHeight);
    ASSERT_NE(window, nullptr);
    EnumerateOpenGLDevices(window);
    ASSERT_EQ(DeviceList.GetSize(), 1);
    ASSERT_EQ(ReopenOpenGLDevice(dynamic_cast<COpenGLDeviceEntry*>(DeviceList[0]), window), 1);
    RendererOps.screenWidth = kFrontEndWidth;
    RendererOps.screenHeight = kFrontEndHeight;
    RendererOps.screenWidthF = kFrontEndWidth;
    RendererOps.screenHeightF = kFrontEndHeight;
    ReadLightsBlock(nullptr);  // the lights the program starts with, before any level
  }
  void TearDown() override {
    data.Close();
    if (window) {
      CloseOpenGLDevice(1);
      DestroyMainWindow();
    }
    vt_test::ResetGraphicsGlobals();
  }

  // One frame of the interface overlay on the device, its pixels read back before it is shown.
  static CFrameImage DeviceFrame() {
    const float black[4] = {0, 0, 0, 1};
    RendererOps.RenderBeginFrame(black, 1);
    DrawInterfaceOverlay();
    CFrameImage frame;
    frame.width = kFrontEndWidth;
    frame.height = kFrontEndHeight;
    frame.pixels.resize(static_cast<size_t>(kFrontEndWidth) * kFrontEndHeight);
    RendererOps.RenderReadPixels(0, 0, kFrontEndWidth - 1, kFrontEndHeight - 1, frame.pixels.data());
    for (uint32_t& p : frame.pixels) p &= 0xFFFFFFu;
    RendererOps.RenderEndFrame(1);
    return frame;
  }
  // The same windows through the rasteriser, the device's table put back afterwards.
  static CFrameImage RasterFrame() {
    const CRendererOps device = RendererOps;
    CFrameImage frame;
    {
      vt_test::RecordingRenderer recorder;
      vt_test::QuadRaster raster(kFrontEndWidth, kFrontEndHeight);
      InstallReferenceRenderer(&recorder, &raster);
      frame = DrawReferencePicture(&raster);
    }
    RendererOps = device;
    return frame;
  }
  static void Write(const std::string& name, const CFrameImage& image) {
    const std::vector<uint8_t> bytes = EncodeFrameBmp(image.pixels.data(), image.width, image.height);
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }

  CFrontEndData data;
  pal::Window* window = nullptr;
  std::string error;
};

TEST_F(FrontEndFrame, TheDevicesFrameShowsWhatTheQuadRasteriserDraws) {
  ASSERT_NE(EnterFrontEnd(&error, [] { DeviceFrame(); }), nullptr) << error;
  const CFrameImage device = DeviceFrame();
  const CFrameImage raster = RasterFrame();
  int different = 0;
  for (size_t i = 0; i < device.pixels.size(); ++i)
    different += ColourDistance(device.pixels[i], raster.pixels[i]) > kDifferent;
  EXPECT_LE(different, kMostDifferent);
  if (different > kMostDifferent) {
    Write("front_end_device.bmp", device);
    Write("front_end_raster.bmp", raster);
    ADD_FAILURE() << "front_end_device.bmp and front_end_raster.bmp written beside the test";
  }
}

}  // namespace
