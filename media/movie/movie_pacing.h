// The pace of a movie: pictures due by the clock at the movie's rate, the pictures to skip when
// behind, and the wait while ahead; the full-screen movie and the GUI's video control share it.
#pragma once

#include <cstdint>

class CMpegVideoDecoder;

// The clock movies are paced by: monotonic milliseconds and the wait while ahead (1 ms); tests
// hand in their own.
struct CMovieClock {
  uint64_t (*milliseconds)();
  void (*wait)();
};
extern CMovieClock MovieClock;
// The program's clock and a 1 ms sleep.
void RestoreMovieClock();

// Pictures due `elapsedMilliseconds` after the start at the rate (16.16 pictures a second).
uint32_t MoviePicturesDue(uint64_t elapsedMilliseconds, int32_t rate);
// Pictures to skip when `due` are due and `shown` were taken: 3 beyond 6 behind, 2 beyond 3,
// 1 beyond 1, else 0.
int MoviePicturesToSkip(uint32_t due, uint32_t shown);
// The main loop's frame rate while a movie of the rate plays: its whole pictures a second, at
// least 5.
int MovieLoopFrameRate(int32_t rate);

// The start of a movie and the pictures taken since.
class CMoviePace {
 public:
  // The clock starts now with no picture taken.
  void Start();
  // Counts the picture just decoded; behind the pace it decodes the pictures to skip (decoded,
  // so the next predicted pictures have their reference), ahead of it it waits until the
  // picture is due. The decoder's current picture is the one to show.
  void AfterPicture(CMpegVideoDecoder& decoder, int32_t rate);
  uint32_t Due(int32_t rate) const;

  uint64_t startMilliseconds = 0;
  uint32_t shown = 0;
};
