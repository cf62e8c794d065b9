// The graphics layer's option sink.
#include "graphics/graphics_options.h"

#include "graphics/camera.h"
#include "graphics/renderer_ops.h"

// Only bit 0 of the render flags changes; the other bits are kept.
void CGraphicsLayerOptions::SetHighDetail(int on) {
  if (on)
    RendererOps.renderFlags |= 1;
  else
    RendererOps.renderFlags &= ~1;
}

void CGraphicsLayerOptions::SetGammaChannel(int channel, float value) {
  float* channels[3] = {&RendererOps.gammaRed, &RendererOps.gammaGreen, &RendererOps.gammaBlue};
  if (channel < 0 || channel > 2) return;
  *channels[channel] = value;
  // The value is kept even while the device is closed. An open device with gamma available gets
  // all three channels, since the slot takes the whole triple.
  if (RendererOps.deviceOpen && RendererOps.gammaAvailable == 1 && RendererOps.RenderSetGamma)
    RendererOps.RenderSetGamma(RendererOps.gammaRed, RendererOps.gammaGreen, RendererOps.gammaBlue);
}

void CGraphicsLayerOptions::SetMaxZoom(float zoom) { maxDistance = zoom; }

void CGraphicsLayerOptions::SetAutoZoom(int on, float first, float second, float third) {
  autoZoom = on;
  autoZoomParameters[0] = first, autoZoomParameters[1] = second, autoZoomParameters[2] = third;
}

// The leading :: reaches the global function; without it the member of the same name would be
// found.
void CGraphicsLayerOptions::SwapStereoOn() { ::SwapStereoOn(0); }
void CGraphicsLayerOptions::SwapStereoOff() { ::SwapStereoOff(0); }

// Built on first use and kept until program end, so the installed pointer stays valid.
CGraphicsLayerOptions& GraphicsLayerOptions() {
  static CGraphicsLayerOptions options;
  return options;
}

void InstallGraphicsOptionSink() { GetOptionSinks().graphics = &GraphicsLayerOptions(); }
