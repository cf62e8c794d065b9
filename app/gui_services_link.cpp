// The program's GUI services over the sound system, the scene's model preview, the music stream
// and the keyboard and mouse layer.
#include "app/gui_services_link.h"

#include "core/sound/music_stream.h"
#include "core/sound/sound_sample.h"
#include "graphics/renderer_ops.h"
#include "gui/gui_services.h"
#include "media/keyboard_mouse.h"
#include "scene/model_preview.h"
#include "sound/game_sounds.h"

namespace {

// Mostly forwards to global functions of the same names; the leading :: keeps a call from finding
// the member again and recursing. The null and range checks made here are for releasing samples
// and reading keys.
class CProgramGuiServices : public CGuiServices {
 public:
  void PlayInterfaceSound(CSoundSample* sample) override { ::PlayInterfaceSound(sample); }
  CSoundSample* GetSoundSample(const char* name) override { return ::GetSoundSample(name); }
  void ReleaseSoundSample(CSoundSample* sample) override {
    // A null sample is accepted and ignored, so a caller can release a sample it never got.
    if (sample) sample->Release();
  }

  void SavePreviewCamera() override { ::SavePreviewCamera(); }
  void SetPreviewLight(uint32_t diffuse, uint32_t ambient, float dx, float dy, float dz) override {
    ::SetPreviewLight(diffuse, ambient, dx, dy, dz);
  }
  int DrawModelPreview(CObjectModel* const* models, const int32_t* rect, float a, float b, float c, float heading,
                       float pitch, float roll, float offsetX, float offsetY, uint32_t keyHigh,
                       uint32_t keyLow) override {
    return ::DrawModelPreview(models, rect, a, b, c, heading, pitch, roll, offsetX, offsetY, keyHigh, keyLow);
  }
  int DrawPreviewModel(CObjectModel* model, float heading, float pitch, float roll, float ox, float oy,
                       float oz) override {
    return ::DrawPreviewModel(model, heading, pitch, roll, ox, oy, oz);
  }
  void EndModelPreview() override { ::EndModelPreview(); }
  // The frame selectors the preview reads from the game flow itself.
  void SetPreviewFrameValues(const CGuiPreviewFrameValues& values) override {
    // The two values go to different places, the spin phase to the preview and the variant key to
    // the renderer table as a signed 32-bit number. Neither is an argument of the draw calls, so
    // they must be set before drawing.
    SetPreviewSpinPhase(values.spinPhase);
    RendererOps.textureFrame = static_cast<int32_t>(values.variantKey);
  }

  void SetMusicRepeat(int repeat) override { ::SetMusicRepeat(repeat); }
  void PlayMusicTrack(const char* name, int loadWhole) override { ::PlayMusicTrack(name, loadWhole); }
  void FadeOutMusic() override { ::FadeOutMusic(); }

  // A key outside 0 to 255 reads as 0 and never indexes the table.
  uint8_t KeyState(int key) override { return key >= 0 && key < 256 ? KeyStateArray[key] : 0; }
  // Here :: picks the global variable; the bare name would mean this method.
  uint8_t InputButtonFlags() override { return ::InputButtonFlags; }
  void InputCursor(float* x, float* y) override {
    *x = static_cast<float>(::InputCursor.x);
    *y = static_cast<float>(::InputCursor.y);
  }
  // Writes the same global cursor that InputCursor reads, so the next read returns this position
  // as floats, exact for whole numbers up to 16777216.
  void SetInputCursor(int32_t x, int32_t y) override {
    ::InputCursor.x = x;
    ::InputCursor.y = y;
  }
};

CProgramGuiServices g_services;

}  // namespace

// Only the address is handed over; the object is a global and needs no release on removal.
void InstallGuiServicesLink() { SetGuiServices(&g_services); }

void RemoveGuiServicesLink() {
  // Comparing addresses makes sure that only these services are taken out; a set installed after
  // them is left alone.
  if (&GetGuiServices() == &g_services) SetGuiServices(nullptr);
}
