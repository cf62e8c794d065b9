// The recording GUI services and game flow, and the settable frame counter.
#include "tests/support/gui_recorders.h"

#include <cstdio>
#include <string>

#include "core/frame_state.h"

namespace vt_test {

namespace {

// "%g" drops trailing zeros and keeps six significant digits, so 1.0f is logged as "1" and 0.5f as
// "0.5"; expected log lines have to use that form.
std::string Text(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// Fake handles are 1-based indexes into the name list, never dereferenced.
CSoundSample* FakeSample(size_t index) { return reinterpret_cast<CSoundSample*>(index + 1); }
// Undoes the offset of FakeSample: index 0 travels as handle 1, which leaves null free to mean no
// sample. Null must be ruled out first, since subtracting 1 from 0 wraps to the largest size_t.
size_t FakeIndex(const CSoundSample* sample) { return reinterpret_cast<size_t>(sample) - 1; }

// The frame source is a plain function pointer with no context argument, so the number it returns
// has to live at file level, shared by all ScopedFrameCounter objects.
uint32_t g_frame = 0;
uint32_t ReadFrame() { return g_frame; }

}  // namespace

RecordingGuiServices::RecordingGuiServices() { SetGuiServices(this); }
// Installs null rather than an earlier service, so the lifetimes of two recorders should not
// overlap.
RecordingGuiServices::~RecordingGuiServices() { SetGuiServices(nullptr); }

// Looks the name up in the current `samples` list, so reordering that list while handles are open
// changes what they are logged as. Null gives "none" and an index past the end gives "?".
std::string RecordingGuiServices::SampleName(const CSoundSample* sample) const {
  if (!sample) return "none";
  size_t index = FakeIndex(sample);
  return index < samples.size() ? samples[index] : "?";
}

void RecordingGuiServices::PlayInterfaceSound(CSoundSample* sample) {
  log.push_back("PlayInterfaceSound(" + SampleName(sample) + ")");
}

// The request is logged even when the name is unknown. With duplicate names the first entry wins,
// and asking twice for one name returns the same handle but raises the open count to 2, so each
// success needs its own release.
CSoundSample* RecordingGuiServices::GetSoundSample(const char* name) {
  log.push_back(std::string("GetSoundSample(") + name + ")");
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == name) {
      ++open;
      return FakeSample(i);
    }
  }
  return nullptr;
}

void RecordingGuiServices::ReleaseSoundSample(CSoundSample* sample) {
  log.push_back("ReleaseSoundSample(" + SampleName(sample) + ")");
  // The hook runs before the count drops, so OpenSamples() called inside it still includes this
  // handle. A null release also reaches the hook, as "none", but leaves the count alone.
  if (onRelease) onRelease(SampleName(sample));
  if (sample) --open;
}

void RecordingGuiServices::SavePreviewCamera() { log.push_back("SavePreviewCamera"); }

// Both colours are logged in decimal: 0xFF appears as 255.
void RecordingGuiServices::SetPreviewLight(uint32_t diffuse, uint32_t ambient, float dx, float dy, float dz) {
  log.push_back("SetPreviewLight(" + std::to_string(diffuse) + ", " + std::to_string(ambient) + ", " +
                Text(dx) + ", " + Text(dy) + ", " + Text(dz) + ")");
}

int RecordingGuiServices::DrawModelPreview(CObjectModel* const* models, const int32_t* rect, float placementA,
                                           float placementB, float placementC, float heading, float pitch,
                                           float roll, float offsetX, float offsetY, uint32_t keyHigh,
                                           uint32_t keyLow) {
  // `models` must have nine readable entries. The pointers are kept here because the log line
  // leaves them out; tests compare previewModels instead.
  for (int i = 0; i < 9; ++i) previewModels[i] = models[i];
  log.push_back("DrawModelPreview(" + std::to_string(rect[0]) + ", " + std::to_string(rect[1]) + ", " +
                std::to_string(rect[2]) + ", " + std::to_string(rect[3]) + "; " + Text(placementA) + ", " +
                Text(placementB) + ", " + Text(placementC) + "; " + Text(heading) + ", " + Text(pitch) + ", " +
                Text(roll) + "; " + Text(offsetX) + ", " + Text(offsetY) + "; " + std::to_string(keyHigh) +
                ", " + std::to_string(keyLow) + ")");
  return previewResult;
}

int RecordingGuiServices::DrawPreviewModel(CObjectModel* model, float heading, float pitch, float roll, float ox,
                                           float oy, float oz) {
  log.push_back("DrawPreviewModel(" + Text(heading) + ", " + Text(pitch) + ", " + Text(roll) + ", " + Text(ox) +
                ", " + Text(oy) + ", " + Text(oz) + ")");
  // The model is not in the log line, it only selects the answer. An entry in modelResults wins
  // even when its value is 0, because presence is tested, not the value.
  auto hit = modelResults.find(model);
  return hit == modelResults.end() ? previewResult : hit->second;
}

void RecordingGuiServices::EndModelPreview() { log.push_back("EndModelPreview"); }

void RecordingGuiServices::SetPreviewFrameValues(const CGuiPreviewFrameValues& values) {
  frameValues = values;
  // Only the first selector goes into the log; the other values are checked through frameValues.
  log.push_back("SetPreviewFrameValues(" + std::to_string(values.frameSelectors[0]) + ")");
}

void RecordingGuiServices::SetMusicRepeat(int repeat) {
  log.push_back("SetMusicRepeat(" + std::to_string(repeat) + ")");
}

void RecordingGuiServices::PlayMusicTrack(const char* name, int loadWhole) {
  log.push_back(std::string("PlayMusicTrack(") + name + ", " + std::to_string(loadWhole) + ")");
}

void RecordingGuiServices::FadeOutMusic() { log.push_back("FadeOutMusic"); }

void RecordingGuiServices::InputCursor(float* x, float* y) {
  *x = cursorX;
  *y = cursorY;
}

// Only logs the request: cursorX and cursorY stay as the test set them, so InputCursor does not
// follow the new position.
void RecordingGuiServices::SetInputCursor(int32_t x, int32_t y) {
  log.push_back("SetInputCursor " + std::to_string(x) + "," + std::to_string(y));
}

RecordingGuiGameFlow::RecordingGuiGameFlow() { SetGuiGameFlow(this); }
RecordingGuiGameFlow::~RecordingGuiGameFlow() { SetGuiGameFlow(nullptr); }

void RecordingGuiGameFlow::SetGamePaused(int paused) {
  log.push_back("SetGamePaused(" + std::to_string(paused) + ")");
}
void RecordingGuiGameFlow::HideWorldViews(int hide) {
  log.push_back("HideWorldViews(" + std::to_string(hide) + ")");
}
void RecordingGuiGameFlow::CloseHelpWindow() { log.push_back("CloseHelpWindow"); }
// Answers from `selectors` without a log entry, like the other state queries of this class.
void RecordingGuiGameFlow::InterfaceFrameSelectors(uint32_t out[2]) {
  out[0] = selectors[0];
  out[1] = selectors[1];
}

// The initialiser saves the old source before the body overwrites it, so nested counters unwind
// correctly when destroyed in reverse order.
ScopedFrameCounter::ScopedFrameCounter(uint32_t frame) : replaced_(FrameStateSources.frameCounter) {
  g_frame = frame;
  FrameStateSources.frameCounter = ReadFrame;
}

ScopedFrameCounter::~ScopedFrameCounter() { FrameStateSources.frameCounter = replaced_; }

void ScopedFrameCounter::Set(uint32_t frame) { g_frame = frame; }

}  // namespace vt_test
