// Movie pacing by the program's clock in whole milliseconds, so the due count never overflows.
#include "media/movie/movie_pacing.h"

#include <algorithm>

#include "core/clock.h"
#include "media/mpeg_video_decoder.h"
#include "platform/sync.h"

namespace {

// Keeps a movie in step with a replaceable millisecond clock. The due count is worked out from the
// whole time since Start, not summed picture by picture, so rounding errors do not build up.
// AfterPicture compares it with the pictures taken and then either decodes extra ones or waits.
constexpr int kLeastLoopFrameRate = 5;

uint64_t ProgramMilliseconds() { return ReadClock() / ClockRate(); }
void WaitOneMillisecond() { pal::Sleep(1); }

}  // namespace

CMovieClock MovieClock{ProgramMilliseconds, WaitOneMillisecond};

void RestoreMovieClock() { MovieClock = {ProgramMilliseconds, WaitOneMillisecond}; }

uint32_t MoviePicturesDue(uint64_t elapsedMilliseconds, int32_t rate) {
  if (rate <= 0) return 0;
  // The shift drops the 16 fraction bits: at 25 pictures a second (1638400), 100 ms gives 163840,
  // which is 2.5, so 2 are due.
  return static_cast<uint32_t>(elapsedMilliseconds * static_cast<uint64_t>(rate) / 1000 >> 16);
}

int MoviePicturesToSkip(uint32_t due, uint32_t shown) {
  if (due <= shown) return 0;
  const uint32_t behind = due - shown;
  return behind > 6 ? 3 : behind > 3 ? 2 : behind > 1 ? 1 : 0;
}

int MovieLoopFrameRate(int32_t rate) { return std::max(rate >> 16, kLeastLoopFrameRate); }

void CMoviePace::Start() {
  startMilliseconds = MovieClock.milliseconds();
  shown = 0;
}

uint32_t CMoviePace::Due(int32_t rate) const {
  return MoviePicturesDue(MovieClock.milliseconds() - startMilliseconds, rate);
}

void CMoviePace::AfterPicture(CMpegVideoDecoder& decoder, int32_t rate) {
  ++shown;
  const int skip = MoviePicturesToSkip(Due(rate), shown);
  // A failed decode ends the skipping, and only pictures really decoded are counted.
  for (int i = 0; i < skip && decoder.DecodePicture(); ++i) ++shown;
  if (skip) return;
  while (Due(rate) < shown) MovieClock.wait();
}
