// The video control: a picture whose tile texture shows the pictures of a movie, paced to the
// movie's frame rate, with its sound track played as music, looping or telling its window at
// the end.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "gui/controls/picture_control.h"
#include "media/movie/movie_pacing.h"
#include "media/mpeg_video_decoder.h"

// State bit of video controls: the movie starts again at its end.
constexpr uint32_t kVideoLoop = 0x20000;
// Sent to the top window's owner (wParam the control id) in every frame after the end.
constexpr uint32_t kVideoEndedMessage = 0x13;

class CGuiVideoControl : public CGuiTexControl {
 public:
  ~CGuiVideoControl() override;
  void Draw(int drawFlags) override;

  // movie name (empty: none yet), sound track (null or empty: the movie's own, "Video\<name>.tws"),
  // style (0x10000 loops), rectangle code (0: 0xFFBF), rectangle, window, id. 0 when the
  // control or the movie cannot be made.
  int Init(const char16_t* movie, const char* soundTrack, uint32_t style, uint32_t rectCode, const CGuiRect& r,
           CGuiWindow* window, int32_t controlId);
  int InitA(const char* movie, const char* soundTrack, uint32_t style, uint32_t rectCode, const CGuiRect& r,
            CGuiWindow* window, int32_t controlId);
  // Opens "Video\<movie>.twv" and shows it through a new tile texture; the main loop runs at
  // the movie's rate. 0 when the file is missing or refused.
  int OpenMovie(const char* movie, const char* soundTrack);
  // Starts the sound track (or fades the music) and the clock again. Returns 1.
  int Play();

  CMpegVideoDecoder decoder;
  CNarrowStr movieName;
  CNarrowStr soundName;
  int32_t musicStarted = 0;
  int32_t savedFrameRate = 0;
  CMoviePace pace;

 private:
  void FadeOwnSoundTrack();
  void RestoreFrameRate();
  void EndOfMovie(int drawFlags);
};
