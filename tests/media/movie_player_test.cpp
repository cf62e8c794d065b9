// The movie players: the parts of a picture in each fill format, the quads at two screen sizes,
// the full-screen movie's pace under an injected clock, its sound, volume and frame rates, and
// the menu background's opening, looping and release.
#include "media/movie/movie_player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/frame_state.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "media/media_neighbours.h"
#include "media/movie/movie_texture.h"
#include "platform/str_printf.h"
#include "tests/media/movie_fixture.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/script_archive_fixture.h"

namespace {

using vt_test::IntraWriter;
using vt_test::TexturedMovie;
using vt_test::TwvWriter;

// These tests run the full-screen movie and the menu background player against a recording
// renderer, a recording sound and a clock the test sets by hand. Movies are built in memory and
// mounted as an archive. StartMovie opens one, each StepMovie shows a picture, and StopMovie
// restores what was changed, while DrawBackgroundVideo opens, steps and loops its movie by itself
// and releases it when passed 1. Pictures reach the screen through textures whose images carry a
// fill callback, so the tests call that callback themselves and read the pixels. Textures are 256
// pixels square.
constexpr int kSide = 256;
// Prefilled into every output byte, so that a pixel the fill skipped can be told from one it wrote
// as black.
constexpr uint8_t kUntouched = 0xAB;

// These are globals because the clock lambdas in SetUp capture nothing. SetUp resets both, so that
// no time or wait count leaks from one test into the next.
uint64_t g_now = 0;
int g_waits = 0;

// Pictures of one grey each, darkest first, so the current picture can be told by a pixel.
std::string GreyMovie(int width, int height, int pictures) {
  TwvWriter writer;
  // The rate is 25 in the upper 16 bits, which gives the 40 ms per picture that the pace tests
  // count in.
  writer.Header(width, height, 25u << 16);
  IntraWriter intra(writer);
  for (int i = 0; i < pictures; ++i) {
    // The luma climbs 30, 50, 70 and so on, a step wide enough to survive decoding and conversion.
    // Chroma stays at the neutral 128. The size is counted in 16-pixel macroblocks, so width and
    // height should be multiples of 16.
    const int y = 30 + 20 * i;
    intra.FlatPicture(width / 16, height / 16, {y, y, y, y, 128, 128});
  }
  writer.SequenceEnd();
  return writer.String();
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The frame's image filled as a back end fills it, in format 5.
std::vector<uint8_t> FillFrame(CTexture* texture, int frame, int format = 5) {
  std::vector<uint8_t> out(kSide * kSide * MovieFillPixelBytes(format), kUntouched);
  CTextureImage* image = texture->images[frame];
  // The image's pixels pointer goes in as the first argument, where the direct tests below pass a
  // CMovieFrameRecord. Filling decodes nothing new: it converts the picture the decoder currently
  // holds, so call it after the step under test.
  image->fillCallback(image->pixels, kSide, kSide, format, out.data());
  return out;
}

// Works for four-byte pixels only, which means format 5. The copy through memcpy avoids reading a
// uint32_t through a byte pointer.
uint32_t PixelAt(const std::vector<uint8_t>& frame, int x, int y) {
  uint32_t pixel = 0;
  memcpy(&pixel, &frame[(static_cast<size_t>(y) * kSide + x) * 4], 4);
  return pixel;
}

// The music calls and the volumes, as the program's sound would take them.
class RecordingMediaSound : public CMediaSound {
 public:
  // A category no test has set reads as 0. Volume calls are left out of the log, so the log
  // expectations list music calls alone.
  int GetSoundVolume(int category) override { return volumes[category]; }
  void SetSoundVolume(int category, int value) override { volumes[category] = value; }
  void PlayMusicTrack(const char* name, int loadWhole) override {
    log.push_back(pal::StrPrintf("PlayMusicTrack(%s,%d)", name, loadWhole));
  }
  void RequestMusicRelease() override { log.push_back("RequestMusicRelease"); }
  void StopMusic() override { log.push_back("StopMusic"); }
  std::map<int, int> volumes;
  std::vector<std::string> log;
};

class MoviePlayerTest : public vt_test::ScriptArchiveTest {
 protected:
  void SetUp() override {
    ScriptArchiveTest::SetUp();
    Mount(Movies());
    renderer.FillTable();
    RendererOps.screenWidthF = 640;
    RendererOps.screenHeightF = 480;
    GetFrameRates(&frameRate, &secondRate);
    // The program's own sound is kept so that TearDown can put it back; the recording one dies
    // with the fixture.
    before = GetMediaNeighbours().sound;
    GetMediaNeighbours().sound = &sound;
    g_now = 0;
    g_waits = 0;
    // Waiting moves the clock on by 1 ms instead of sleeping. Without that step a player waiting
    // for its picture would never see the time arrive.
    MovieClock = {[] { return g_now; },
                  [] {
                    ++g_waits;
                    ++g_now;
                  }};
  }
  void TearDown() override {
    // Both players are closed while the recording sound and the test clock are still in place,
    // since StopMovie calls the sound and writes back volume and frame rates. The saved rates are
    // therefore set after it. Many tests have nothing open at this point, so both calls must cope
    // with that.
    StopMovie();
    DrawBackgroundVideo(1);
    RestoreMovieClock();
    GetMediaNeighbours().sound = before;
    SetFrameRates(frameRate, secondRate);
    vt_test::ResetGraphicsGlobals();
    ScriptArchiveTest::TearDown();
  }
  // There is no background movie here, which the looping test relies on for its first call. The 0
  // passed for still.twv is its frame rate.
  static std::vector<CWdMember> Movies() {
    return {MakeMember("video\\intro0.twv", TexturedMovie(640, 256, 3)),
            MakeMember("video\\paced.twv", TexturedMovie(16, 16, 40)),
            MakeMember("video\\grey.twv", GreyMovie(16, 16, 8)),
            MakeMember("video\\still.twv", TexturedMovie(16, 16, 2, 0))};
  }
  // The archive again with a background movie; a movie open on the old archive stays readable
  // only when it is opened after this.
  void MountBackground(const std::string& bytes) {
    // The standard movies are mounted again beside the background, so that one test can run both
    // players.
    std::vector<CWdMember> members = Movies();
    members.push_back(MakeMember("video\\background.twv", bytes));
    Mount(members);
  }
  std::vector<std::string> Quads() const { return renderer.CallsNamed({"RenderQuad("}); }

  vt_test::RecordingRenderer renderer{eDeviceOpenGL};
  RecordingMediaSound sound;
  CMediaSound* before = nullptr;
  int frameRate = 0, secondRate = 0;
};

// Builds the expected log line. The %g format keeps six significant digits, so 63 / 128 compares
// as 0.492188 and smaller differences go unseen. Colour and the final argument are the same for
// every quad.
std::string Quad(float xA, float xB, float yA, float yB, float uA, float uB, float vA, float vB) {
  return pal::StrPrintf("RenderQuad(%g,%g,%g,%g,%g,%g,%g,%g,0xFFFFFFFF,0.001)", xA, xB, yA, yB, uA, uB, vA, vB);
}

// Where a texture pixel of a part comes from in the picture; false: the fill leaves it alone.
using PartMapping = std::function<bool(int tx, int ty, int* px, int* py)>;

// The top two texture rows are left alone, so texture row 2 shows picture row 0 and row 255 shows
// row 253. Columns from `columns` on are left alone too.
bool FullHeight(int x0, int columns, int tx, int ty, int* px, int* py) {
  if (ty < 2 || tx >= columns) return false;
  *px = x0 + tx;
  *py = ty - 2;
  return true;
}

TEST(MovieTextureTest, EachPartMapsPictureColumnsAndRowsInEveryFormat) {
  // 640 x 384 holds every part of both players.
  vt_test::TestMovie movie(Bytes(TexturedMovie(640, 384, 1)));
  ASSERT_TRUE(movie.decoder.DecodePicture());
  const int width = 640, height = 384;
  struct Case {
    const char* name;
    MovieFillCallback fill;
    int part;
    PartMapping map;
  } cases[] = {
      {"movie 1", UpdateMovieTexture, 1, [](int x, int y, int* px, int* py) { return FullHeight(0, 256, x, y, px, py); }},
      {"movie 2", UpdateMovieTexture, 2, [](int x, int y, int* px, int* py) { return FullHeight(252, 256, x, y, px, py); }},
      {"movie 3", UpdateMovieTexture, 3, [](int x, int y, int* px, int* py) { return FullHeight(504, 128, x, y, px, py); }},
      {"background 1", UpdateBackgroundTexture, 1,
       [](int x, int y, int* px, int* py) { return FullHeight(0, 256, x, y, px, py); }},
      {"background 2", UpdateBackgroundTexture, 2,
       [](int x, int y, int* px, int* py) { return FullHeight(252, 256, x, y, px, py); }},
      {"background 3", UpdateBackgroundTexture, 3,
       [](int x, int y, int* px, int* py) {
         *px = x + (y < 128 ? 0 : 252);
         *py = 250 + y % 128;
         // Part 3 stacks two halves: texture rows 0 to 127 take picture columns 0 to 255, and rows
         // 128 to 255 take columns 252 to 507, both from picture rows 250 to 377. No texture pixel
         // is left alone.
         return true;
       }},
  };
  for (int format = 1; format <= 5; ++format) {
    const int bytes = MovieFillPixelBytes(format);
    std::vector<uint8_t> picture(static_cast<size_t>(width) * height * bytes);
    // The whole picture converted at once is the reference for every part. The last argument is
    // the row length of the output in pixels.
    movie.decoder.ConvertToRgb(format, picture.data(), 0, 0, width, height, width);
    for (const Case& c : cases) {
      std::vector<uint8_t> out(kSide * kSide * bytes, kUntouched);
      const CMovieFrameRecord record{&movie.decoder, c.part};
      c.fill(&record, kSide, kSide, format, out.data());
      // Mismatches are counted rather than asserted one by one, so a broken mapping gives one
      // failure per part and format instead of up to 65,536.
      int wrong = 0, untouched = 0;
      for (int ty = 0; ty < kSide; ++ty) {
        for (int tx = 0; tx < kSide; ++tx) {
          const uint8_t* got = &out[(static_cast<size_t>(ty) * kSide + tx) * bytes];
          int px = 0, py = 0;
          if (!c.map(tx, ty, &px, &py)) {
            untouched += got[0] == kUntouched && got[bytes - 1] == kUntouched;
            continue;
          }
          wrong += memcmp(got, &picture[(static_cast<size_t>(py) * width + px) * bytes], bytes) != 0;
        }
      }
      EXPECT_EQ(wrong, 0) << c.name << " format " << format;
      // Movie part 3 writes 254 rows of 128 pixels, which leaves 65,536 - 32,512 = 33,024 alone.
      // Background part 3 leaves none, and the others leave two rows of 256, or 512.
      const int outside = c.part == 3 && c.fill == UpdateMovieTexture ? kSide * kSide - 254 * 128
                          : c.part == 3                              ? 0
                                                                     : 2 * kSide;
      EXPECT_EQ(untouched, outside) << c.name << " format " << format << ": rows 0 and 1 (and the movie's right half)";
    }
  }
  // Another format writes nothing.
  std::vector<uint8_t> out(kSide * kSide * 4, kUntouched);
  const CMovieFrameRecord record{&movie.decoder, 1};
  UpdateMovieTexture(&record, kSide, kSide, 6, out.data());
  EXPECT_EQ(out, std::vector<uint8_t>(out.size(), kUntouched));
}

TEST(MovieTextureTest, SmallPictureConvertsWhatExistsAndTheRestIsBlack) {
  vt_test::TestMovie movie(Bytes(TexturedMovie(100, 80, 1)));
  ASSERT_TRUE(movie.decoder.DecodePicture());
  std::vector<uint32_t> picture(100 * 80);
  // Only 96 of the 100 columns are converted, the whole macroblocks that fit, but rows stay 100
  // apart. That is why the later lookup uses 79 * 100 + 95.
  movie.decoder.ConvertToRgb(5, picture.data(), 0, 0, 96, 80, 100);
  const CMovieFrameRecord part1{&movie.decoder, 1}, part2{&movie.decoder, 2};
  std::vector<uint32_t> out(kSide * kSide, 0xABABABAB);
  UpdateMovieTexture(&part1, kSide, kSide, 5, out.data());
  EXPECT_EQ(out[2 * kSide + 10], picture[10]);
  EXPECT_EQ(out[(2 + 79) * kSide + 95], picture[79 * 100 + 95]);
  EXPECT_EQ(out[2 * kSide + 200], 0u) << "right of the picture";
  EXPECT_EQ(out[(2 + 100) * kSide + 10], 0u) << "below the picture";
  // Row 0 keeps its old content even here: black fills only the area the part covers.
  EXPECT_EQ(out[0], 0xABABABABu);
  std::fill(out.begin(), out.end(), 0xABABABAB);
  UpdateMovieTexture(&part2, kSide, kSide, 5, out.data());
  // Part 2 begins at picture column 252, far beyond the 100 this picture has.
  EXPECT_EQ(out[2 * kSide], 0u) << "the part lies wholly right of the picture";
  EXPECT_EQ(out[kSide * kSide - 1], 0u);
}

TEST_F(MoviePlayerTest, QuadsOfBothPlayersScaleToTheScreenWithTheAdjustments) {
  // Mounted before StartMovie because a movie opened on the earlier archive could not be read
  // afterwards.
  MountBackground(TexturedMovie(512, 384, 1));
  StartMovie("video\\intro0.twv", nullptr);
  renderer.ClearCalls();
  ASSERT_EQ(StepMovie(), 1);
  DrawBackgroundVideo(0);
  // The background is sampled two texels in from each texture edge: 2 / 256 and 254 / 256. In part
  // 3 the halves end at 126 / 256 and start at 130 / 256, which keeps filtering from mixing them
  // across row 128.
  const float a = 1 / 128.0f, b = 127 / 128.0f;
  EXPECT_EQ(Quads(), (std::vector<std::string>{
                         Quad(0, 256, 80, 400, 0, 1, 0, 1), Quad(252, 508, 80, 400, 0, 1, 0, 1),
                         Quad(504, 640, 80, 400, 0, 0.5f, 0, 1),  //
                         Quad(0, 320, 0, 320, a, b, a, b), Quad(0, 320, 320, 480, a, b, a, 63 / 128.0f),
                         Quad(320, 640, 320, 480, a, b, 65 / 128.0f, b), Quad(320, 640, 0, 320, a, b, a, b)}));

  // Both axes now scale by 1.25. The left and right adjustments scale as well but move x only:
  // part 2 runs from 252 * 1.25 + 1.25 = 316.25 to 508 * 1.25 + 2.5 = 637.5, while y is plainly 80
  // * 1.25 = 100.
  RendererOps.screenWidthF = 800;
  RendererOps.screenHeightF = 600;
  RendererOps.adjustBluredXYLeft = 1;
  RendererOps.adjustBluredXYRight = 2;
  RendererOps.adjustBluredUVLeft = 0.5f;  // an eighth of it: 0.0625
  RendererOps.adjustBluredUVRight = 1;    // 0.125
  renderer.ClearCalls();
  // The second picture is due two periods after the start. The background holds a single picture,
  // so its second call also goes through the loop.
  g_now = 2 * 40;
  ASSERT_EQ(StepMovie(), 1);
  DrawBackgroundVideo(0);
  const float low = 0.0625f, high = 0.125f;
  EXPECT_EQ(Quads(), (std::vector<std::string>{
                         Quad(1.25f, 322.5f, 100, 500, low, 1.125f, low, 1.125f),
                         Quad(316.25f, 637.5f, 100, 500, low, 1.125f, low, 1.125f),
                         Quad(631.25f, 802.5f, 100, 500, low, 0.625f, low, 1.125f),
                         Quad(1.25f, 402.5f, 0, 400, a + low, b + high, a + low, b + high),
                         Quad(1.25f, 402.5f, 400, 600, a + low, b + high, a + low, 63 / 128.0f + high),
                         Quad(401.25f, 802.5f, 400, 600, a + low, b + high, 65 / 128.0f + low, b + high),
                         Quad(401.25f, 802.5f, 0, 400, a + low, b + high, a + low, b + high)}));
}

TEST_F(MoviePlayerTest, StartMakesTheFilledTextureAndSwapsVolumeAndRatesUntilStop) {
  SetFrameRates(30, 5);
  sound.volumes = {{kMovieTrackVolume, 200}, {kMovieIntroVolume, 90}};
  // While the movie plays, the track volume holds the intro volume and the frame rate is the
  // movie's 25. The caller's 200, 30 and 5 must come back on StopMovie.
  ASSERT_EQ(StartMovie("video\\intro0.twv", "video\\intro0.tws"), 1);
  EXPECT_EQ(sound.volumes[kMovieTrackVolume], 90) << "the sound plays at the intro volume";
  EXPECT_EQ(sound.log, (std::vector<std::string>{"PlayMusicTrack(video\\intro0.tws,1)"}));
  int rate = 0, second = 0;
  GetFrameRates(&rate, &second);
  EXPECT_EQ(rate, 25);
  CTexture* texture = FullScreenMovie.texture;
  ASSERT_NE(texture, nullptr);
  // There is one texture image for each of the three picture parts, all filled by the same
  // callback.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(texture->images[frame]->flags & 0xE000u, 0xE000u);
    EXPECT_EQ(texture->images[frame]->fillCallback, UpdateMovieTexture);
  }

  renderer.ClearCalls();
  g_now = 40;
  ASSERT_EQ(StepMovie(), 1);
  // The top byte is masked off, so that an opaque but black pixel would not pass.
  EXPECT_NE(PixelAt(FillFrame(texture, 0), 10, 10) & 0xFFFFFF, 0u) << "the picture is in the frame";
  const std::vector<std::string> frame = renderer.CallsNamed(
      {"RenderBeginFrame", "RenderSetTextureWrap", "RenderQuad(", "RenderEndFrame"});
  // The seven calls are the frame's begin and end, the two wrap changes, and the three part quads
  // at positions 2 to 4.
  ASSERT_EQ(frame.size(), 7u);
  EXPECT_EQ(frame[0], "RenderBeginFrame((0,0,0,1),1)");
  EXPECT_EQ(frame[1], "RenderSetTextureWrap(0)");
  EXPECT_EQ(frame[5], "RenderSetTextureWrap(1)");
  EXPECT_EQ(frame[6], "RenderEndFrame(1)");

  // Cleared so that the next check sees only what StopMovie asks for, in its order: release first,
  // then stop.
  sound.log.clear();
  EXPECT_EQ(StopMovie(), 1);
  EXPECT_EQ(sound.log, (std::vector<std::string>{"RequestMusicRelease", "StopMusic"}));
  EXPECT_EQ(sound.volumes[kMovieTrackVolume], 200);
  GetFrameRates(&rate, &second);
  EXPECT_EQ(rate, 30);
  EXPECT_EQ(second, 5);
  EXPECT_EQ(FullScreenMovie.texture, nullptr);
}

TEST_F(MoviePlayerTest, MissingVideoReturnsZeroWithTheSoundStillAsked) {
  sound.volumes = {{kMovieTrackVolume, 200}, {kMovieIntroVolume, 90}};
  // The music is requested although the video cannot be opened, and the texture exists too. A
  // failed start therefore still needs StopMovie, after which the volume is back at 200.
  EXPECT_EQ(StartMovie("video\\intro5.twv", "video\\intro5.tws"), 0);
  EXPECT_EQ(sound.log, (std::vector<std::string>{"PlayMusicTrack(video\\intro5.tws,1)"}));
  EXPECT_NE(FullScreenMovie.texture, nullptr);
  EXPECT_EQ(StepMovie(), 0);
  StopMovie();
  EXPECT_EQ(sound.volumes[kMovieTrackVolume], 200);
}

TEST_F(MoviePlayerTest, PaceSkipsDecodedPicturesBehindAndWaitsAhead) {
  for (const vt_test::BehindCase& c : vt_test::kBehindCases) {
    // The clock goes back to 0 before StartMovie, because due times count from the start. With 0
    // behind the step happens at 40 ms, exactly on time; with 2 behind it would be 120 ms.
    g_now = 0;
    ASSERT_EQ(StartMovie("video\\grey.twv", nullptr), 1);
    g_now = (1 + c.behind) * 40;  // the first picture is due one period after the start
    g_waits = 0;
    ASSERT_EQ(StepMovie(), 1);
    EXPECT_EQ(FullScreenMovie.pace.shown, c.shownAfter) << c.behind << " behind";
    EXPECT_EQ(g_waits, 0);
    // The skipped pictures were decoded: the one shown is the last taken.
    vt_test::TestMovie same(Bytes(GreyMovie(16, 16, 8)));
    for (uint32_t i = 0; i < c.shownAfter; ++i) same.decoder.DecodePicture();
    const CMovieFrameRecord record{&same.decoder, 1};
    std::vector<uint8_t> expected(kSide * kSide * 4, kUntouched);
    UpdateMovieTexture(&record, kSide, kSide, 5, expected.data());
    EXPECT_EQ(PixelAt(FillFrame(FullScreenMovie.texture, 0), 4, 4), PixelAt(expected, 4, 4)) << c.behind;
    StopMovie();
  }
  g_now = 0;
  StartMovie("video\\paced.twv", nullptr);
  ASSERT_EQ(StepMovie(), 1);
  EXPECT_EQ(g_waits, 40) << "waits, 1 ms at a time, the 40 ms the first picture is early";
  EXPECT_EQ(FullScreenMovie.pace.shown, 1u);
}

TEST_F(MoviePlayerTest, EndZeroRateAndFailedFrames) {
  StartMovie("video\\still.twv", nullptr);
  EXPECT_EQ(StepMovie(), 0) << "a frame rate of 0 ends the movie";
  StopMovie();

  StartMovie("video\\intro0.twv", nullptr);
  // The renderer now refuses to begin a frame. The step must still take its picture and return 1,
  // without drawing or ending a frame that never began.
  renderer.beginFrameResult = 0;
  renderer.ClearCalls();
  g_now = 40;
  EXPECT_EQ(StepMovie(), 1);
  EXPECT_EQ(FullScreenMovie.pace.shown, 1u) << "decoded and counted";
  EXPECT_TRUE(Quads().empty());
  EXPECT_TRUE(renderer.CallsNamed({"RenderEndFrame"}).empty());
  renderer.beginFrameResult = 1;
  // The clock is now far past the end, so one step takes both remaining pictures and shows the
  // third. That is why the very next step already returns 0.
  g_now = 1000;
  EXPECT_EQ(StepMovie(), 1);
  EXPECT_EQ(StepMovie(), 0) << "the third picture was the last";
}

TEST_F(MoviePlayerTest, BackgroundLoopsShowingTheFirstPictureAgainInTheSameCall) {
  DrawBackgroundVideo(0);
  EXPECT_TRUE(Quads().empty()) << "no file: nothing drawn";
  EXPECT_EQ(BackgroundMovie.texture, nullptr);

  // The earlier call that found no file must not stop the player from trying again once one
  // exists.
  MountBackground(GreyMovie(512, 384, 2));
  std::vector<uint32_t> seen;
  // Each call moves on one picture with the clock untouched. The third call meets the end, opens
  // the movie again and still draws, so no frame goes without a background.
  for (int call = 0; call < 3; ++call) {
    renderer.ClearCalls();
    DrawBackgroundVideo(0);
    EXPECT_EQ(Quads().size(), 4u) << "call " << call;
    ASSERT_NE(BackgroundMovie.texture, nullptr);
    seen.push_back(PixelAt(FillFrame(BackgroundMovie.texture, 0), 20, 20));
  }
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_EQ(seen[2], seen[0]) << "at its end it starts again with the first picture";
  EXPECT_EQ(BackgroundMovie.texture->images[2]->fillCallback, UpdateBackgroundTexture);

  // Releasing drops the texture and closes the movie. The next drawing call opens it afresh and
  // starts from the first picture, not from where it stopped.
  DrawBackgroundVideo(1);
  EXPECT_EQ(BackgroundMovie.texture, nullptr);
  EXPECT_FALSE(BackgroundMovie.open);
  renderer.ClearCalls();
  DrawBackgroundVideo(0);
  EXPECT_EQ(Quads().size(), 4u) << "opened again after the release";
  EXPECT_EQ(PixelAt(FillFrame(BackgroundMovie.texture, 0), 20, 20), seen[0]);
}

TEST_F(MoviePlayerTest, EmptyBackgroundDrawsNothingAndEndsEachCall) {
  // A movie with no pictures is at its end as soon as it opens. A player that kept reopening until
  // it got a picture would hang here instead of failing.
  MountBackground(TexturedMovie(512, 384, 0));
  for (int call = 0; call < 3; ++call) {
    renderer.ClearCalls();
    DrawBackgroundVideo(0);  // returns: the empty file is opened again at most once
    EXPECT_TRUE(Quads().empty());
  }
}

}  // namespace
