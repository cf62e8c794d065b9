// The least form of the GUI's services: no sound, no sample, no preview, no music, no key held.
#include "gui/gui_services.h"

namespace {

class CNoGuiServices : public CGuiServices {
 public:
  void PlayInterfaceSound(CSoundSample*) override {}
  CSoundSample* GetSoundSample(const char*) override { return nullptr; }
  void ReleaseSoundSample(CSoundSample*) override {}
  void SavePreviewCamera() override {}
  void SetPreviewLight(uint32_t, uint32_t, float, float, float) override {}
  int DrawModelPreview(CObjectModel* const*, const int32_t*, float, float, float, float, float, float, float,
                       float, uint32_t, uint32_t) override {
    return 0;
  }
  int DrawPreviewModel(CObjectModel*, float, float, float, float, float, float) override { return 0; }
  void EndModelPreview() override {}
  void SetPreviewFrameValues(const CGuiPreviewFrameValues&) override {}
  void SetMusicRepeat(int) override {}
  void PlayMusicTrack(const char*, int) override {}
  void FadeOutMusic() override {}
  uint8_t KeyState(int) override { return 0; }
  uint8_t InputButtonFlags() override { return 0; }
  void InputCursor(float* x, float* y) override { *x = *y = 0.0f; }
  void SetInputCursor(int32_t, int32_t) override {}
};

CNoGuiServices g_noServices;
CGuiServices* g_services = nullptr;

}  // namespace

CGuiServices& GetGuiServices() { return g_services ? *g_services : g_noServices; }

void SetGuiServices(CGuiServices* services) { g_services = services; }
