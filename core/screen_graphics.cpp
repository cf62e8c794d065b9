// The screen services' stand-in for a program without a graphics layer, and the texture switch.
#include "core/screen_graphics.h"

namespace {

// No device is ever open and no texture can be made.
class CNoScreenGraphics : public CScreenGraphics {
 public:
  CTexture* CreateBlankTexture(int, int, int) override { return nullptr; }
  uint32_t* GetTexels(CTexture*) override { return nullptr; }
  void ReleaseTexture(CTexture*) override {}
  int IsDeviceOpen() override { return 0; }
  float GetScreenWidth() override { return 0; }
  float GetScreenHeight() override { return 0; }
  CQuadAdjustments GetQuadAdjustments() override { return {}; }
  void BindTexture(CTexture*) override {}
  void Begin2D() override {}
  void End2D() override {}
  void DrawTexturedRect(float, float, float, float, float, float, float, float) override {}
};

CScreenGraphics* g_graphics = nullptr;  // the stand-in

}  // namespace

int32_t TextureSwitch = 1;

CScreenGraphics& GetScreenGraphics() {
  static CNoScreenGraphics none;
  return g_graphics ? *g_graphics : none;
}

void SetScreenGraphics(CScreenGraphics* graphics) { g_graphics = graphics; }
