// The full-screen movie and the menu background: opening, pacing, drawing and release.
#include "media/movie/movie_player.h"

#include "core/frame_state.h"
#include "core/vfs_file.h"
#include "graphics/renderer_ops.h"
#include "graphics/screen_capture.h"
#include "graphics/texture.h"
#include "media/media_neighbours.h"
#include "media/movie/movie_texture.h"

// Runs two movies over shared state: StartMovie, repeated StepMovie calls and StopMovie drive the
// full-screen one, while DrawBackgroundVideo alone opens, loops and releases the menu's. Each
// texture refers to its movie's decoder, so the picture decoded before a draw is the one the fill
// callbacks convert. Starting changes the track volume and frame rates, and stopping puts back the
// values saved then.
CFullScreenMovie FullScreenMovie;
CBackgroundMovie BackgroundMovie;

namespace {

constexpr int kQuadCount = 3;
constexpr int kBackgroundQuadCount = 4;

// The decoder on the opened file; false when the file does not open.
bool OpenMovieFile(CMpegVideoDecoder& decoder, const char* name) {
  auto* file = new CVfsFile;
  if (!file->Open(name, eStreamRead) || file->GetError() != eStreamOk) {
    // The decoder has not been given the file yet, so it must be freed here.
    delete file;
    return false;
  }
  return decoder.Open(file, name) != 0;
}

void ReplaceTexture(CTexture*& texture, CTexture* made) {
  if (texture) ReleaseTexture(texture);
  texture = made;
}

CMediaSound& Sound() { return *GetMediaNeighbours().sound; }

void DrawMovieFrame(CTexture* texture) {
  static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // When the frame cannot begin, the matching RenderEndFrame and the AVI capture are skipped as
  // well.
  if (!RendererOps.RenderBeginFrame || !RendererOps.RenderBeginFrame(kBlack, 1)) return;
  DrawMovieQuads(texture, kMovieQuads, kQuadCount);
  RendererOps.RenderEndFrame(1);
  SaveAviFrame();
}

void CloseBackground() {
  BackgroundMovie.decoder.Close();
  // The texture is kept, so looping reopens only the file and the texture goes on using the same
  // decoder object.
  BackgroundMovie.open = false;
}

// Opens the background file and, the first time, its texture.
bool OpenBackground() {
  BackgroundMovie.open = OpenMovieFile(BackgroundMovie.decoder, kBackgroundMovieName);
  if (BackgroundMovie.open && !BackgroundMovie.texture)
    BackgroundMovie.texture = CreateMovieTexture(&BackgroundMovie.decoder, UpdateBackgroundTexture);
  return BackgroundMovie.open;
}

// The next picture; at the end the movie is opened again once for its first picture.
bool DecodeBackgroundPicture() {
  if (BackgroundMovie.decoder.DecodePicture()) return true;
  CloseBackground();
  // There is just one retry, so a file without a decodable picture gives false instead of being
  // reopened endlessly.
  return OpenBackground() && BackgroundMovie.decoder.DecodePicture();
}

}  // namespace

int StartMovie(const char* videoName, const char* soundName) {
  CFullScreenMovie& movie = FullScreenMovie;
  // A running movie is stopped first; otherwise its swapped volume and rates would be saved below
  // as the ones to restore.
  if (movie.started) StopMovie();
  movie.savedVolume = Sound().GetSoundVolume(kMovieTrackVolume);
  Sound().SetSoundVolume(kMovieTrackVolume, Sound().GetSoundVolume(kMovieIntroVolume));
  if (soundName && *soundName) Sound().PlayMusicTrack(soundName, 1);
  movie.open = videoName && OpenMovieFile(movie.decoder, videoName);
  ReplaceTexture(movie.texture, CreateMovieTexture(&movie.decoder, UpdateMovieTexture));
  GetFrameRates(&movie.savedFrameRate, &movie.savedSecondRate);
  if (movie.open) SetFrameRates(MovieLoopFrameRate(movie.decoder.FrameRate()), movie.savedSecondRate);
  // The pace starts after the file and texture are ready, so the time spent on them does not make
  // pictures due.
  movie.pace.Start();
  movie.started = true;
  return movie.open ? 1 : 0;
}

int StepMovie() {
  CFullScreenMovie& movie = FullScreenMovie;
  // A return of 0 releases nothing: the changed volume, rates and texture stay until StopMovie
  // runs.
  if (!movie.decoder.DecodePicture()) return 0;
  const int32_t rate = movie.decoder.FrameRate();
  if (rate <= 0) return 0;
  movie.pace.AfterPicture(movie.decoder, rate);
  DrawMovieFrame(movie.texture);
  return 1;
}

int StopMovie() {
  CFullScreenMovie& movie = FullScreenMovie;
  movie.decoder.Close();
  movie.open = false;
  ReplaceTexture(movie.texture, nullptr);
  Sound().RequestMusicRelease();
  Sound().StopMusic();
  // Without a start there are no saved values, and restoring would set the volume and rates to 0
  // or to those of an earlier movie.
  if (movie.started) {
    Sound().SetSoundVolume(kMovieTrackVolume, movie.savedVolume);
    SetFrameRates(movie.savedFrameRate, movie.savedSecondRate);
  }
  movie.started = false;
  return 1;
}

void DrawBackgroundVideo(int release) {
  if (release) {
    ReplaceTexture(BackgroundMovie.texture, nullptr);
    CloseBackground();
    return;
  }
  if (!BackgroundMovie.open && !OpenBackground()) return;
  if (!DecodeBackgroundPicture()) return;
  DrawMovieQuads(BackgroundMovie.texture, kBackgroundQuads, kBackgroundQuadCount);
}
