// The video control: opening movies into tile textures, the frame rate it sets and restores,
// the sound track, the pacing of pictures and the end of the movie.
#include "gui/controls/video_control.h"

#include <algorithm>

#include "core/file_services.h"
#include "core/frame_state.h"
#include "core/refused_file.h"
#include "core/str_convert.h"
#include "core/vfs_file.h"
#include "graphics/texture.h"
#include "gui/controls/video_tiles.h"
#include "gui/gui_services.h"
#include "gui/text/gui_text_layout.h"

namespace {

// Plays a movie by decoding one picture per Draw into a texture of tiles that read from the
// decoder. Init saves the main loop's frame rate, OpenMovie replaces it with one suited to the
// movie, and Play starts the sound track and the pacing clock. When no picture is left, EndOfMovie
// fades the sound and either reopens the movie or notifies the owner. The saved rate comes back in
// the destructor and before a loop restarts.
constexpr uint32_t kMoviePattern = 5889;       // "Video" and "%s.twv"
constexpr uint32_t kSoundTrackPattern = 5891;  // "Video" and "%s.tws"
constexpr uint32_t kDefaultRectCode = 0xFFBF;
constexpr uint32_t kStyleLoop = 0x10000;
constexpr uint32_t kWsDisabled = 0x08000000;
constexpr int32_t kLeastPacingRate = 5 << 16;

// Rounds up, so one pixel beyond a full tile needs a second one, and the result is at least 1.
int TileCount(int extent) { return std::max(1, (extent + kVideoTileSize - 1) / kVideoTileSize); }

}  // namespace

CGuiVideoControl::~CGuiVideoControl() {
  SetVideoTileDecoder(texture, nullptr);  // the texture may outlive the decoder
  decoder.Close();
  FadeOwnSoundTrack();
  RestoreFrameRate();
}

void CGuiVideoControl::FadeOwnSoundTrack() {
  // Only music this control started is faded. Clearing the flag makes repeated calls harmless,
  // which matters because EndOfMovie can run in every frame after the end.
  if (!musicStarted) return;
  GetGuiServices().FadeOutMusic();
  musicStarted = 0;
}

void CGuiVideoControl::RestoreFrameRate() {
  if (savedFrameRate <= 0) return;  // never initialised: nothing was saved
  int frameRate = 0, secondRate = 0;
  GetFrameRates(&frameRate, &secondRate);
  // The second rate is passed back as it currently stands, so only the frame rate is restored.
  if (frameRate != savedFrameRate) SetFrameRates(savedFrameRate, secondRate);
}

int CGuiVideoControl::Init(const char16_t* movie, const char* soundTrack, uint32_t style, uint32_t rectCode,
                           const CGuiRect& r, CGuiWindow* window, int32_t controlId) {
  if (rectCode == 0) rectCode = kDefaultRectCode;
  // Both bits are removed before the base control sees the style; looping returns below as a state
  // bit.
  if (!CGuiTexControl::Init(u"", style & ~(kWsDisabled | kStyleLoop), rectCode, r, window, controlId)) return 0;
  texture = CreateVideoTexture(&decoder, 1, 1, kVideoTileSize, kVideoSingleTileHeight);
  if (style & kStyleLoop) state |= kVideoLoop;
  int secondRate = 0;
  // Must come before OpenMovie, which sets the movie's rate; saved later, the movie's rate would
  // be the one restored.
  GetFrameRates(&savedFrameRate, &secondRate);
  const CNarrowStr name = WideToNarrow(CWideStr(movie ? movie : u""));
  // With no movie named the control still succeeds, and OpenMovie and Play can be called on it
  // later.
  if (name.IsEmpty()) return 1;
  if (!OpenMovie(name.c_str(), soundTrack)) {
    if (texture) ReleaseTexture(texture);
    texture = nullptr;
    return 0;
  }
  return Play();
}

int CGuiVideoControl::InitA(const char* movie, const char* soundTrack, uint32_t style, uint32_t rectCode,
                            const CGuiRect& r, CGuiWindow* window, int32_t controlId) {
  const CWideStr wide = NarrowToWide(CNarrowStr(movie ? movie : ""));
  return Init(wide.c_str(), soundTrack, style, rectCode, r, window, controlId);
}

int CGuiVideoControl::OpenMovie(const char* movie, const char* soundTrack) {
  decoder.Close();  // a movie already open gives up its stream first
  const CNarrowStr path = FormatResourcePath(kMoviePattern, nullptr, movie);
  auto* file = new CVfsFile;
  if (!file->Open(path.c_str(), 1)) {
    delete file;
    return 0;
  }
  movieName = movie;
  if (soundTrack && *soundTrack)
    soundName = soundTrack;
  else
    soundName = *movie ? FormatResourcePath(kSoundTrackPattern, nullptr, movie) : CNarrowStr();
  if (!decoder.Open(file, path.c_str())) return 0;
  const int width = decoder.PictureWidth(), height = decoder.PictureHeight();
  // The size is checked before it is used for tile counts and texture sizes, and a refused movie
  // is closed so that it cannot be decoded.
  if (width < 1 || height < 1 || width > CMpegVideoDecoder::kLargestSize ||
      height > CMpegVideoDecoder::kLargestSize) {
    decoder.Close();
    return RefuseFile(path.c_str(), "a picture size of %d x %d", width, height);
  }
  int frameRate = 0, secondRate = 0;
  GetFrameRates(&frameRate, &secondRate);
  SetFrameRates(MovieLoopFrameRate(decoder.FrameRate()), secondRate);
  const int columns = TileCount(width), rows = TileCount(height);
  CTexture* tiles = CreateVideoTexture(&decoder, columns, rows, width, height);
  if (!tiles) return 0;
  // The picture's share of the whole tile grid, which hides the unused part of the last column and
  // row. A picture one and a half tiles wide over two columns ends at 0.75.
  view = {0.0f, static_cast<float>(width) / static_cast<float>(kVideoTileSize * columns), 0.0f,
          static_cast<float>(height) / static_cast<float>(kVideoTileSize * rows)};
  const CGuiPictureGrid tileGrid{columns, rows, 1};
  SetTexture(tiles, &view, &tileGrid);
  // SetTexture keeps its own reference, so the one from creation is given up here.
  ReleaseTexture(tiles);
  return 1;
}

int CGuiVideoControl::Play() {
  CGuiServices& services = GetGuiServices();
  // The track must not repeat by itself; a looping movie starts it again through Play, together
  // with the pictures.
  services.SetMusicRepeat(0);
  if (!soundName.IsEmpty()) {
    services.PlayMusicTrack(soundName.c_str(), 1);
    musicStarted = 1;
  } else {
    services.FadeOutMusic();
  }
  pace.Start();
  return 1;
}

void CGuiVideoControl::Draw(int drawFlags) {
  if (!decoder.DecodePicture()) {
    EndOfMovie(drawFlags);
    return;
  }
  // The lower limit keeps a movie that reports a zero or very low rate from stalling the pacing.
  pace.AfterPicture(decoder, std::max(decoder.FrameRate(), kLeastPacingRate));
  CGuiTexControl::Draw(drawFlags);
}

void CGuiVideoControl::EndOfMovie(int drawFlags) {
  FadeOwnSoundTrack();
  if (state & kVideoLoop) {
    decoder.Close();
    RestoreFrameRate();
    // Copies are needed because OpenMovie assigns to both members, and pointers into their own
    // text would be overwritten while being read.
    const CNarrowStr movie = movieName, sound = soundName;
    if (OpenMovie(movie.c_str(), sound.c_str())) {
      Play();
      // The restarted movie shows its first picture in this same frame. If reopening or decoding
      // fails, control falls through and the owner is told as for a movie that does not loop.
      if (decoder.DecodePicture()) {
        CGuiTexControl::Draw(drawFlags);
        return;
      }
    }
  }
  NotifyOwner(kVideoEndedMessage, id, 0);
  CGuiTexControl::Draw(drawFlags);
}
