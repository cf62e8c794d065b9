// The GUI test bench: the recording renderer with its quad rasteriser, the real texture
// registry with blank test textures, a settable frame counter and the recording GUI services.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "gui/gui_quad.h"
#include "tests/support/gui_recorders.h"
#include "tests/support/quad_raster.h"
#include "tests/support/recording_renderer.h"

namespace vt_test {

constexpr uint32_t kBenchAlphaFormat = 0x80;  // format-128 textures: 32-bit RGBA in main memory

class GuiBench : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGraphicsGlobals();
    renderer.FillTable();
    SetScreenSize(raster.width, raster.height);
    RendererOps.depthFar = 1.0f;
    // Unlit, as in the front end.
    for (float& c : RendererOps.interfaceAmbient) c = 1.0f;
    TextureSwitch = 1;
    QuadsWithoutDepthTest = 1;
    GuiMipmapping = 0;
    renderer.raster = &raster;
    renderer.log.SetRecording(true);
  }
  void TearDown() override {
    for (CTexture* texture : held) ReleaseTexture(texture);
    renderer.raster = nullptr;
    QuadsWithoutDepthTest = 1;
    GuiMipmapping = 0;
    ResetGraphicsGlobals();
  }

  // The screen the GUI lays out for (the raster keeps its own size).
  static void SetScreenSize(int width, int height) {
    RendererOps.screenWidth = width;
    RendererOps.screenHeight = height;
    RendererOps.screenWidthF = static_cast<float>(width);
    RendererOps.screenHeightF = static_cast<float>(height);
  }

  // A registered blank texture of `frames` images, each filled with its colour (0xAABBGGRR);
  // the bench holds one reference until the test ends.
  CTexture* MakeTexture(const char* name, int width, int height, std::vector<uint32_t> colours) {
    CTexture* texture =
        CreateBlankTexture(width, height, static_cast<int>(colours.size()), kBenchAlphaFormat, name, -1);
    for (size_t i = 0; i < colours.size(); ++i) {
      uint32_t* pixels = static_cast<uint32_t*>(texture->images[static_cast<int>(i)]->pixels);
      for (int p = 0; p < width * height; ++p) pixels[p] = colours[i];
    }
    held.push_back(texture);
    return texture;
  }

  // The recorded calls whose names start with one of the prefixes (all when none is given).
  std::vector<std::string> Calls(std::vector<std::string> prefixes = {}) {
    std::vector<std::string> out;
    for (const std::string& call : renderer.Calls()) {
      bool keep = prefixes.empty();
      for (const std::string& prefix : prefixes) keep = keep || call.rfind(prefix, 0) == 0;
      if (keep) out.push_back(call);
    }
    return out;
  }
  int CountCalls(const std::string& prefix) { return static_cast<int>(Calls({prefix}).size()); }

  QuadRaster raster{64, 48};
  RecordingRenderer renderer;
  RecordingGuiServices services;
  ScopedFrameCounter frame;
  std::vector<CTexture*> held;
};

}  // namespace vt_test
