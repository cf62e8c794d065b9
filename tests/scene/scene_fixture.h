// A scene test over the texture registry on a test file system, with a recording OpenGL renderer,
// the scene's switches at their start values and a current camera whose underground flag tests
// set.
#pragma once

#include "graphics/camera.h"
#include "graphics/scene_state.h"
#include "scene/render_switches.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/texc/tex_compile.h"

namespace vt_test {

class SceneFixture : public TextureFixture {
 protected:
  void SetUp() override {
    TextureFixture::SetUp();
    recorder.FillTable();
    ResetRenderSwitches();
    MeshSnowLayer = 1;
    SetCameraCount(1);
    CameraPresetArray.SetSize(1);
    CameraPresetArray[0].cameraIndex = 0;
    currentPresetIndex = 0;
  }
  void TearDown() override {
    ResetRenderSwitches();
    MeshSnowLayer = 0;
    SetCameraCount(0);
    CameraPresetArray.SetSize(0, -1, 1);
    currentPresetIndex = 0;
    TextureFixture::TearDown();
  }

  void SetUnderground(int on) { CameraArray[0].underground = on; }

  // A texture file of `frames` flat 4 x 4 frames.
  void PutTexture(const std::string& name, uint32_t colour, uint32_t frames = 1) {
    CTexFileSource file;
    if (frames > 1) SetTexCount(file, 0, frames);
    for (uint32_t i = 0; i < frames; ++i) {
      CTexImageSource image;
      image.width = image.height = 4;
      image.flags |= 0x3000000;
      image.picture = SolidPicture(4, 4, colour + i);
      file.images.push_back(image);
    }
    WriteTex(name, file);
  }

  RecordingRenderer recorder{eDeviceOpenGL};
};

}  // namespace vt_test
