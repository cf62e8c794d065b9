// The recording start-up services.
#include "tests/app/startup_recorder.h"

#include "platform/messages.h"

namespace vt_test {

int StartupRecorder::LoadProfile(const char* name) {
  Note("LoadProfile(" + std::string(name) + ")");
  if (loadAnswers.empty()) return loads;
  int answer = loadAnswers.front();
  loadAnswers.erase(loadAnswers.begin());
  return answer;
}

void StartupRecorder::InitInterface(int width, int height, int third, int fourth) {
  Note(StrPrintf("InitInterface(%d,%d,%d,%d)", width, height, third, fourth));
  if (quitAtInterface) pal::PostQuit(0);
}

int StartupRecorder::InitWorldRenderer(int deviceIndex, pal::Window* window) {
  Note(StrPrintf("InitWorldRenderer(%d,%s)", deviceIndex, window ? "window" : "null"));
  return StandInStartupServices().scene->InitWorldRenderer(deviceIndex, window);
}

void StartupRecorder::ShutdownWorldRenderer(int windowed) {
  Note(StrPrintf("ShutdownWorldRenderer(%d)", windowed));
  StandInStartupServices().scene->ShutdownWorldRenderer(windowed);
}

int StartupRecorder::StartMovie(const char* movie, const char* sound) {
  Note("StartMovie(" + std::string(movie) + "," + sound + ")");
  // The index starts at -1, so the first movie reads movieOpens[0].
  ++movie_;
  // Refilled even when the answer is 0.
  picturesLeft_ = pictures;
  return movie_ < static_cast<int>(movieOpens.size()) ? movieOpens[movie_] : 0;
}

int StartupRecorder::StepMovie() {
  Note("StepMovie");
  if (picturesLeft_ == 0) return 0;
  --picturesLeft_;
  return 1;
}

}  // namespace vt_test
