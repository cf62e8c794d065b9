// The graphics layer's sink of the game options: the camera's zoom limit, the stereo sign, the
// high-detail bit and the gamma triple.
#pragma once

#include "core/option_sinks.h"

class CGraphicsLayerOptions : public CGraphicsOptionSink {
 public:
  void SetHighDetail(int on) override;
  void SetGammaChannel(int channel, float value) override;
  void SetMaxZoom(float zoom) override;
  // No camera reads these; they are kept as set.
  void SetAutoZoom(int on, float first, float second, float third) override;
  void SwapStereoOn() override;
  void SwapStereoOff() override;

  int autoZoom = 0;
  float autoZoomParameters[3] = {0, 0, 0};
};

// The program's sink, installed into the option sinks by the start-up.
CGraphicsLayerOptions& GraphicsLayerOptions();
void InstallGraphicsOptionSink();
