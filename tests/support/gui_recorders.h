// Recording forms of the GUI's neighbours: the services (sound, samples, preview, music, input)
// and the game flow; each call is logged in order and the answers are set by the test. Both
// install themselves for their lifetime.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/gui_game_flow.h"
#include "gui/gui_services.h"

namespace vt_test {

using GuiLog = std::vector<std::string>;

class RecordingGuiServices : public CGuiServices {
 public:
  RecordingGuiServices();
  ~RecordingGuiServices() override;

  void PlayInterfaceSound(CSoundSample* sample) override;
  // A distinct fake handle per name listed in `samples`, null for any other name.
  CSoundSample* GetSoundSample(const char* name) override;
  void ReleaseSoundSample(CSoundSample* sample) override;
  void SavePreviewCamera() override;
  void SetPreviewLight(uint32_t diffuse, uint32_t ambient, float dx, float dy, float dz) override;
  int DrawModelPreview(CObjectModel* const* models, const int32_t* rect, float placementA, float placementB,
                       float placementC, float heading, float pitch, float roll, float offsetX, float offsetY,
                       uint32_t keyHigh, uint32_t keyLow) override;
  int DrawPreviewModel(CObjectModel* model, float heading, float pitch, float roll, float ox, float oy,
                       float oz) override;
  void EndModelPreview() override;
  void SetPreviewFrameValues(const CGuiPreviewFrameValues& values) override;
  void SetMusicRepeat(int repeat) override;
  void PlayMusicTrack(const char* name, int loadWhole) override;
  void FadeOutMusic() override;
  uint8_t KeyState(int key) override { return keys[key & 0xFF]; }
  uint8_t InputButtonFlags() override { return buttons; }
  void InputCursor(float* x, float* y) override;
  // Logged as "SetInputCursor x,y".
  void SetInputCursor(int32_t x, int32_t y) override;

  // The name a fake handle stands for.
  std::string SampleName(const CSoundSample* sample) const;
  // Handles handed out and not yet released.
  int OpenSamples() const { return open; }

  GuiLog log;
  std::vector<std::string> samples;                   // names GetSoundSample finds
  std::function<void(const std::string&)> onRelease;  // called with the name at each release
  int previewResult = 0;
  std::map<const CObjectModel*, int> modelResults;  // DrawPreviewModel's answer per model
  CObjectModel* previewModels[9] = {};              // of the last DrawModelPreview
  CGuiPreviewFrameValues frameValues;               // the last ones set
  uint8_t keys[256] = {};
  uint8_t buttons = 0;
  float cursorX = 0.0f, cursorY = 0.0f;

 private:
  int open = 0;
};

class RecordingGuiGameFlow : public CGuiGameFlow {
 public:
  RecordingGuiGameFlow();
  ~RecordingGuiGameFlow() override;

  int GameState() override { return state; }
  uint32_t GameFlags() override { return flags; }
  int HasGameModeObject() override { return gameMode; }
  uint32_t GameTickCounter() override { return tick; }
  void SetGamePaused(int paused) override;
  void HideWorldViews(int hide) override;
  void CloseHelpWindow() override;
  void InterfaceFrameSelectors(uint32_t out[2]) override;

  GuiLog log;
  int state = 5;
  uint32_t flags = 0;
  int gameMode = 0;
  uint32_t tick = 0;
  uint32_t selectors[2] = {};
};

// Sets the frame counter the GUI reads for its lifetime; the source it replaced comes back after.
class ScopedFrameCounter {
 public:
  explicit ScopedFrameCounter(uint32_t frame = 0);
  ~ScopedFrameCounter();
  void Set(uint32_t frame);

 private:
  uint32_t (*replaced_)();
};

}  // namespace vt_test
