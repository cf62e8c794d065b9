// A recording stand-in for the screen services: textures in memory, a device of a chosen size,
// and every bind, 2D mode change and rectangle in one log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/screen_graphics.h"
#include "platform/str_printf.h"

namespace vt_test {

class RecordingScreenGraphics : public CScreenGraphics {
 public:
  struct Texture {
    int width, height, format;
    std::vector<uint32_t> texels;
    int references = 1;
  };
  struct Rect {
    int texture;  // index in `textures`, -1 for none bound
    float xA, xB, yA, yB, uA, uB, vA, vB;
  };

  RecordingScreenGraphics() { SetScreenGraphics(this); }
  ~RecordingScreenGraphics() override { SetScreenGraphics(nullptr); }

  CTexture* CreateBlankTexture(int width, int height, int format) override {
    textures.push_back(std::make_unique<Texture>(Texture{
        width, height, format, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0xDEADBEEF)}));
    return reinterpret_cast<CTexture*>(textures.back().get());
  }
  uint32_t* GetTexels(CTexture* texture) override { return Find(texture)->texels.data(); }
  void ReleaseTexture(CTexture* texture) override {
    --Find(texture)->references;
    log += pal::StrPrintf("release %d; ", IndexOf(texture));
  }

  int IsDeviceOpen() override { return deviceOpen; }
  float GetScreenWidth() override { return deviceOpen ? width : 0; }
  float GetScreenHeight() override { return deviceOpen ? height : 0; }
  CQuadAdjustments GetQuadAdjustments() override { return adjust; }

  void BindTexture(CTexture* texture) override {
    bound = IndexOf(texture);
    log += pal::StrPrintf("bind %d; ", bound);
  }
  void Begin2D() override { log += "2d; "; }
  void End2D() override { log += "3d; "; }
  void DrawTexturedRect(float xA, float xB, float yA, float yB, float uA, float uB, float vA,
                        float vB) override {
    rects.push_back({bound, xA, xB, yA, yB, uA, uB, vA, vB});
    log += "rect; ";
  }

  int IndexOf(CTexture* texture) const {
    for (size_t i = 0; i < textures.size(); ++i) {
      if (reinterpret_cast<CTexture*>(textures[i].get()) == texture) return static_cast<int>(i);
    }
    return -1;
  }

  int deviceOpen = 1;
  float width = 640;
  float height = 480;
  CQuadAdjustments adjust;
  std::vector<std::unique_ptr<Texture>> textures;
  std::vector<Rect> rects;
  std::string log;
  int bound = -1;

 private:
  Texture* Find(CTexture* texture) { return reinterpret_cast<Texture*>(texture); }
};

}  // namespace vt_test
