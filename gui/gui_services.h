// The sound, model preview, music and input services the GUI calls, as one interface that the
// program installs at start-up.
#pragma once

#include <cstdint>

class CObjectModel;
// Opaque counted sample handles of the sound system's cache.
class CSoundSample;

// The values the model preview reads each frame, set by the window manager before drawing.
struct CGuiPreviewFrameValues {
  uint16_t frameSelectors[4] = {};
  uint8_t spinPhase = 0;    // the model spin phase (a turn in 256 steps)
  uint32_t variantKey = 0;  // the model texture variant key, cleared before the windows draw
};

class CGuiServices {
 public:
  virtual ~CGuiServices() = default;

  // Interface sounds and the sample cache: a sample is counted, the GUI releases what it got.
  virtual void PlayInterfaceSound(CSoundSample* sample) = 0;
  virtual CSoundSample* GetSoundSample(const char* name) = 0;
  virtual void ReleaseSoundSample(CSoundSample* sample) = 0;

  // The model preview, in this order per control: save, light, draw, more models, end.
  virtual void SavePreviewCamera() = 0;
  virtual void SetPreviewLight(uint32_t diffuse, uint32_t ambient, float dx, float dy, float dz) = 0;
  // models: the main model, four equipment models and their four sub-parts; rect in pixels.
  virtual int DrawModelPreview(CObjectModel* const* models, const int32_t* rect, float placementA,
                               float placementB, float placementC, float heading, float pitch, float roll,
                               float offsetX, float offsetY, uint32_t keyHigh, uint32_t keyLow) = 0;
  virtual int DrawPreviewModel(CObjectModel* model, float heading, float pitch, float roll, float ox,
                               float oy, float oz) = 0;
  virtual void EndModelPreview() = 0;
  virtual void SetPreviewFrameValues(const CGuiPreviewFrameValues& values) = 0;

  // The music channel, as the video control uses it.
  virtual void SetMusicRepeat(int repeat) = 0;
  virtual void PlayMusicTrack(const char* name, int loadWhole) = 0;
  virtual void FadeOutMusic() = 0;

  // The input layer's state: key flags by key code, the mouse button flags, the cursor.
  virtual uint8_t KeyState(int key) = 0;
  virtual uint8_t InputButtonFlags() = 0;
  virtual void InputCursor(float* x, float* y) = 0;
  // Puts the cursor at the point, in eighths of a pixel (the drag scrolls hold it there).
  virtual void SetInputCursor(int32_t x, int32_t y) = 0;
};

// The installed services; calling it with none installed ends the program with one line.
CGuiServices& GetGuiServices();
// Installs the services (null removes them); the caller keeps ownership.
void SetGuiServices(CGuiServices* services);
// 1 while services are installed.
int HasGuiServices();
