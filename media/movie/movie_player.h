// The two movie players: the full-screen movie of the intro, paced by the clock and drawn as
// whole frames, and the menu background, one picture into each frame the world draws, looping.
#pragma once

#include "core/str.h"
#include "media/movie/movie_pacing.h"
#include "media/mpeg_video_decoder.h"

class CTexture;

// Volume categories the full-screen movie swaps.
constexpr int kMovieTrackVolume = 0;
constexpr int kMovieIntroVolume = 2;

// The full-screen movie's state; one movie at a time.
struct CFullScreenMovie {
  CMpegVideoDecoder decoder;
  bool open = false;
  CTexture* texture = nullptr;
  CMoviePace pace;
  int savedVolume = 0;
  int savedFrameRate = 0, savedSecondRate = 0;
  bool started = false;  // StartMovie ran and StopMovie has not yet
};
extern CFullScreenMovie FullScreenMovie;

// The menu background's state.
struct CBackgroundMovie {
  CMpegVideoDecoder decoder;
  bool open = false;
  CTexture* texture = nullptr;
};
extern CBackgroundMovie BackgroundMovie;
constexpr const char* kBackgroundMovieName = "video\\background.twv";

// The music at the intro volume playing the sound (loaded whole; null or empty: none), the
// video opened, its texture and the main loop's rates set to the movie's. 1 when the video
// opened; the texture and the sound are set up either way.
int StartMovie(const char* videoName, const char* soundName);
// Decodes the next picture, keeps the pace and draws it as a whole frame. 0 at the end of the
// movie or for a frame rate of 0; a frame that cannot begin is not drawn.
int StepMovie();
// Frees the movie, stops its sound, and puts the volume and the rates back. 1.
int StopMovie();
// 0: the next background picture drawn into the current frame (the movie opened on first use
// and started again at its end); else the background freed.
void DrawBackgroundVideo(int release);
