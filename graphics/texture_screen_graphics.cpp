// The debug screen's graphics over the texture registry and the open device, and the start-up
// step that installs the registry's services.
#include "core/screen_graphics.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"

namespace {

// Lets the debug screen draw through the texture registry and the renderer table without depending
// on either. Text drawing creates a blank texture, fills its texels, binds it, and draws
// rectangles between Begin2D and End2D. The class adds no state of its own; its single instance is
// put in place by InstallTextureRegistry and withdrawn by RemoveTextureRegistry.
class CTextureScreenGraphics : public CScreenGraphics {
 public:
  // Format 128 texels carry alpha: the texture draws blended.
  CTexture* CreateBlankTexture(int width, int height, int format) override {
    // Tested while still signed: cast to unsigned, a width of -1 would become 4294967295.
    if (width < 1 || height < 1) return nullptr;
    uint32_t drawFlags = format == kTextureFormat32 ? 0x80 : 0;
    return ::CreateBlankTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, drawFlags, nullptr,
                                -1);
  }
  uint32_t* GetTexels(CTexture* texture) override {
    CTextureImage* image = GetTextureImage(texture, 0);
    return image ? static_cast<uint32_t*>(image->pixels) : nullptr;
  }
  void ReleaseTexture(CTexture* texture) override { ::ReleaseTexture(texture); }
  int IsDeviceOpen() override { return RendererOps.deviceOpen; }
  float GetScreenWidth() override { return RendererOps.screenWidthF; }
  float GetScreenHeight() override { return RendererOps.screenHeightF; }
  CQuadAdjustments GetQuadAdjustments() override {
    return {RendererOps.adjustXYLeft, RendererOps.adjustXYRight, RendererOps.adjustUVLeft,
            RendererOps.adjustUVRight};
  }
  // Key 0 selects image index 0 whatever the texture's masks and shifts.
  void BindTexture(CTexture* texture) override { ::BindTexture(texture, 0, 0x1000); }
  // Screen text blends over everything drawn before it.
  void Begin2D() override {
    RendererOps.RenderSetDepthTest(0);
    RendererOps.RenderBlendAlpha();
  }
  void End2D() override {
    // Sets fixed states and does not restore those in force before Begin2D.
    RendererOps.RenderBlendOff();
    RendererOps.RenderSetDepthTest(1);
  }
  void DrawTexturedRect(float xA, float xB, float yA, float yB, float uA, float uB, float vA, float vB) override {
    RendererOps.RenderQuad(xA, xB, yA, yB, uA, uB, vA, vB, 0xFFFFFFFFu, RendererOps.depthNear);
  }
};

CTextureScreenGraphics g_screenGraphics;

}  // namespace

void InstallTextureRegistry() {
  SetScreenGraphics(&g_screenGraphics);
  RegisterTextureConsoleEntries();
}

void RemoveTextureRegistry() {
  // Must precede the registry: dropping a last reference removes that texture from
  // TextureRegistry, which therefore still has to hold its entries.
  RetainedTextures.SetSize(0, -1, 1);
  TextureRegistry.SetSize(0, -1, 1);
  SetScreenGraphics(nullptr);
}
