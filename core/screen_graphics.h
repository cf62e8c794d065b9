// What the debug text screen needs of the graphics layer: blank textures, the open device's
// screen and its quad adjustments, texture binding and textured screen rectangles. The graphics
// layer installs its own services; until then there is no device and no texture.
#pragma once

#include <cstdint>

class CTexture;  // the graphics layer's texture

// 32-bit texels, 0xAARRGGBB, one row every width texels.
constexpr int kTextureFormat32 = 128;

// Edge corrections of screen quads: XY on the left and top edges and on the right and bottom
// edges, UV on the texture coordinates at those edges, measured on a 32-texel texture.
struct CQuadAdjustments {
  float xyLeft = 0;
  float xyRight = 0;
  float uvLeft = 0;
  float uvRight = 0;
};

class CScreenGraphics {
 public:
  virtual ~CScreenGraphics() = default;

  // A new unnamed texture with one reference, or null when none can be made.
  virtual CTexture* CreateBlankTexture(int width, int height, int format) = 0;
  // The texture's first image for the caller to fill: width x height texels, top row first.
  virtual uint32_t* GetTexels(CTexture* texture) = 0;
  // Drops one reference; the last destroys the texture.
  virtual void ReleaseTexture(CTexture* texture) = 0;

  virtual int IsDeviceOpen() = 0;
  // The open device's screen in pixels.
  virtual float GetScreenWidth() = 0;
  virtual float GetScreenHeight() = 0;
  virtual CQuadAdjustments GetQuadAdjustments() = 0;

  virtual void BindTexture(CTexture* texture) = 0;
  virtual void Begin2D() = 0;
  virtual void End2D() = 0;
  // A white rectangle in front of everything, in screen pixels with y down: corner (xA, yA)
  // samples (uA, vA), (xB, yB) samples (uB, vB).
  virtual void DrawTexturedRect(float xA, float xB, float yA, float yB, float uA, float uB, float vA,
                                float vB) = 0;
};

// The installed services, never null; null puts back the stand-in without a device.
CScreenGraphics& GetScreenGraphics();
void SetScreenGraphics(CScreenGraphics* graphics);

// The switch of "Graph.Textures": while 0 the graphics layer binds no texture. Starts at 1.
extern int32_t TextureSwitch;
