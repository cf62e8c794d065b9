// The video control: movies opened into tile textures (the demo movie and movies written here),
// refused movies, the tiles' fill clipped to the picture, the frame rate it sets and restores,
// its sound track, the pacing under an injected clock, and the end of a movie with and without
// looping.
#include "gui/controls/video_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame_state.h"
#include "graphics/texture.h"
#include "gui/controls/video_tiles.h"
#include "gui/window_styles.h"
#include "platform/path.h"
#include "tests/media/movie_fixture.h"
#include "tests/support/gui_window_bench.h"
#include "tests/support/script_archive_fixture.h"

namespace {

using vt_test::GuiLog;
using vt_test::TexturedMovie;

// Style bit that makes Init set kVideoLoop in the control's state.
constexpr uint32_t kLoopStyle = 0x10000;
// Comes back as the second number of the message sent when a movie ends, as in w:13,7,0.
constexpr int32_t kVideoId = 7;
constexpr uint64_t kMillisecond = 1;  // the movie clock counts milliseconds

// The clock and the count of yields stand outside the fixture because the lambdas given to
// MovieClock capture nothing.
uint64_t g_now = 0;
int g_yields = 0;

// The file system with an archive of movies and the demo data's interface archive.
class MovieFiles : public vt_test::ScriptArchiveTest {
 public:
  // Google Test leaves TestBody pure virtual; this empty body lets the class be created as a plain
  // member of another fixture.
  void TestBody() override {}
  void Open() {
    SetUp();
    // The arguments of TexturedMovie are width, height, number of pictures and rate in 16.16 fixed
    // point, so 2u << 16 is two pictures a second. Movies without a rate here run at 25.
    Mount({MakeMember("Video\\Big.twv", TexturedMovie(640, 480)),
           MakeMember("Video\\Small.twv", TexturedMovie(100, 80)),
           MakeMember("Video\\Paced.twv", TexturedMovie(16, 16, 40)),
           MakeMember("Video\\Short.twv", TexturedMovie(16, 16, 2)),
           MakeMember("Video\\Slow.twv", TexturedMovie(16, 16, 1, 2u << 16)),
           MakeMember("Video\\Wide.twv", TexturedMovie(5000, 16, 0)),
           MakeMember("Video\\Empty.twv", TexturedMovie(0, 0, 0))});
    GetFileSystem()->MountFile(pal::ToEnginePath(DEMO_DATA "/WDFiles").c_str(), "Interface.wd");
  }
  void Close() { TearDown(); }
};

class VideoControlTest : public vt_test::WindowBench {
 protected:
  void SetUp() override {
    WindowBench::SetUp();
    // Opening a movie changes the global frame rate, so the rates found here are kept for
    // TearDown.
    GetFrameRates(&frameRate, &secondRate);
    files.Open();
    g_now = 0;
    g_yields = 0;
    // Time moves only when the code under test yields, one millisecond each time. A wait therefore
    // ends without real delay, and g_yields tells how many milliseconds it took.
    MovieClock = {[] { return g_now; },
                  [] {
                    ++g_yields;
                    g_now += kMillisecond;
                  }};
    window = MakeWindow("w", {0, 0, 64, 48});
    OpenWindow(window);
    // Drops what opening the window logged, so that the tests see only the movie's own messages.
    log.clear();
  }
  void TearDown() override {
    // The controls go first: a control restores a frame rate as it goes, which would overwrite the
    // rates set back below if it were released later.
    for (CGuiVideoControl* video : videos) video->Release();
    RestoreMovieClock();
    SetFrameRates(frameRate, secondRate);
    files.Close();
    WindowBench::TearDown();
  }
  // Makes a control that TearDown releases. Without a result pointer Init must succeed; with one
  // the caller judges the outcome.
  CGuiVideoControl* Make(const char16_t* movie, uint32_t style = 0, int* result = nullptr) {
    auto* video = new CGuiVideoControl;
    // Stored before Init, so that a control whose movie is refused is released as well.
    videos.push_back(video);
    const int made =
        video->Init(movie, nullptr, kWsShownInPixels | style, 0, {0, 0, 64, 48}, window, kVideoId);
    if (result)
      *result = made;
    else
      EXPECT_EQ(made, 1);
    // Forgets the calls that started the sound track; a test then finds only what happens after
    // opening.
    services.log.clear();
    return video;
  }
  static int CurrentFrameRate() {
    int rate = 0, second = 0;
    GetFrameRates(&rate, &second);
    return rate;
  }
  // The tile's image filled as a back end fills it: 256 x 256 in the format.
  static std::vector<uint8_t> Fill(CTexture* texture, int image, int format) {
    const int pixelBytes = format == 1 || format == 5 ? 4 : 2;
    // The bytes start as 0xAB, so a pixel that the callback leaves unwritten differs from the
    // black expected outside the picture.
    std::vector<uint8_t> out(kVideoTileSize * kVideoTileSize * pixelBytes, 0xAB);
    CTextureImage* tile = texture->images[image];
    // The pixels member of a video tile points to a CVideoTileRecord and not to pixel data; the
    // callback gets the picture through it.
    tile->fillCallback(tile->pixels, kVideoTileSize, kVideoTileSize, format, out.data());
    return out;
  }

  MovieFiles files;
  CGuiWindow* window = nullptr;
  std::vector<CGuiVideoControl*> videos;
  int frameRate = 0, secondRate = 0;
};

TEST_F(VideoControlTest, DemoMovieOpensIntoTilesAtItsRateWithItsSoundTrack) {
  SetFrameRates(30, 5);
  // Made by hand because Make clears the log that is checked next, and because this test releases
  // the control itself; in the list it would be released a second time.
  auto* video = new CGuiVideoControl;
  ASSERT_EQ(video->Init(u"background", nullptr, kWsShownInPixels, 0, {0, 0, 64, 48}, window, kVideoId), 1);
  EXPECT_EQ(services.log, (GuiLog{"SetMusicRepeat(0)", "PlayMusicTrack(Video\\background.tws, 1)"}));
  ASSERT_NE(video->texture, nullptr);
  EXPECT_EQ(video->texture->images.GetSize(), 4);  // 512 x 384: 2 x 2 tiles
  EXPECT_EQ(video->grid.columns, 2);
  EXPECT_EQ(video->grid.rows, 2);
  EXPECT_FLOAT_EQ(video->view.right, 1.0f);
  // The view is the share of the tile grid that the picture covers: 384 of 2 x 256 rows is 0.75.
  EXPECT_FLOAT_EQ(video->view.bottom, 0.75f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(video->texture->images[i]->flags & 0xE000u, 0xE000u);
    EXPECT_EQ(video->texture->images[i]->fillCallback, FillVideoTile);
  }
  EXPECT_EQ(CurrentFrameRate(), 25);
  EXPECT_EQ(video->layouts.GetSize(), 1);

  raster.Clear(0);
  video->Draw(0);
  EXPECT_EQ(video->pace.shown, 1u);
  int lit = 0;
  // The mask ignores the top byte, so only pixels with some red, green or blue count.
  for (uint32_t pixel : raster.pixels) lit += (pixel & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 64 * 48 / 2) << "the first picture is on the screen";

  services.log.clear();
  video->Destroy();
  video->Release();
  EXPECT_EQ(services.log, (GuiLog{"FadeOutMusic"}));
  EXPECT_EQ(CurrentFrameRate(), 30) << "restored when the control goes";
}

TEST_F(VideoControlTest, MissingOrRefusedMoviesMakeNoVideo) {
  SetFrameRates(30, 5);
  for (const char16_t* name : {u"Missing", u"Wide", u"Empty"}) {
    // Init returns 0 or 1 here, so a -1 left over would show that no result was stored.
    int result = -1;
    CGuiVideoControl* video = Make(name, 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(video->texture, nullptr);
    EXPECT_EQ(CurrentFrameRate(), 30);
  }
  { CGuiVideoControl uninitialised; }
  EXPECT_EQ(CurrentFrameRate(), 30) << "nothing saved, nothing restored";
  // This movie has two pictures a second, so the 5 below is the lower limit and not the movie's
  // own rate.
  Make(u"Slow");
  EXPECT_EQ(CurrentFrameRate(), 5) << "at least 5 frames a second";
}

TEST_F(VideoControlTest, LargeMovieTilesStepBy252AndStayInsideThePicture) {
  CGuiVideoControl* video = Make(u"Big");
  CTexture* tiles = video->texture;
  ASSERT_EQ(tiles->images.GetSize(), 6);
  EXPECT_EQ(video->grid.columns, 3);
  EXPECT_EQ(video->grid.rows, 2);
  EXPECT_FLOAT_EQ(video->view.right, 640.0f / 768);
  EXPECT_FLOAT_EQ(video->view.bottom, 480.0f / 512);
  // The recorded sizes count in steps of 256: 640 - 512 = 128 for the last column and 480 - 256 =
  // 224 for the last row. The places in the picture step by 252 instead.
  const int widths[] = {256, 256, 128}, heights[] = {256, 224};
  for (int i = 0; i < 6; ++i) {
    const auto* record = static_cast<const CVideoTileRecord*>(tiles->images[i]->pixels);
    EXPECT_EQ(record->multiTile, 1);
    EXPECT_EQ(record->width, widths[i % 3]) << i;
    EXPECT_EQ(record->height, heights[i / 3]) << i;
  }
  ASSERT_EQ(video->decoder.DecodePicture(), 1);
  for (int format : {5, 3}) {
    const int pixelBytes = format == 5 ? 4 : 2;
    // The same decoded picture converted in one piece, with rows of 640 pixels, is the reference
    // for the tiles.
    std::vector<uint8_t> whole(640 * 480 * pixelBytes);
    video->decoder.ConvertToRgb(format, whole.data(), 0, 0, 640, 480, 640);
    // Images 4 and 5 lie in the second row and in columns 1 and 2, so both offsets are in play and
    // image 5 also meets the right edge.
    for (int image : {1 * 3 + 1, 1 * 3 + 2}) {
      const int x0 = (image % 3) * 252, y0 = (image / 3) * 252;
      const std::vector<uint8_t> tile = Fill(tiles, image, format);
      int wrong = 0;
      for (int row = 0; row < 256; ++row) {
        // For y0 = 252, rows 0 and 1 both show picture row 252, row 2 shows it again as 252 + 0,
        // and picture row 479 lands on tile row 229; later rows are black.
        const int y = y0 + (row < 2 ? 0 : row - 2);  // the first row twice, then row by row
        for (int column = 0; column < 256; ++column) {
          const int x = x0 + column;
          const bool inside = x < 640 && y < 480 && column < widths[image % 3];
          for (int b = 0; b < pixelBytes; ++b) {
            const uint8_t expected = inside ? whole[(y * 640 + x) * pixelBytes + b] : 0;
            wrong += tile[(row * 256 + column) * pixelBytes + b] != expected;
          }
        }
      }
      // Mismatches are counted and checked once, so a bad tile gives one failure instead of one
      // for each byte.
      EXPECT_EQ(wrong, 0) << "tile " << image << " format " << format;
    }
  }
}

TEST_F(VideoControlTest, SmallMovieFillsItsTileFromThePictureOnlyAndTheRestBlack) {
  CGuiVideoControl* video = Make(u"Small");
  ASSERT_EQ(video->texture->images.GetSize(), 1);
  ASSERT_EQ(video->decoder.DecodePicture(), 1);
  std::vector<uint8_t> whole(104 * 80 * 4);  // the conversion writes whole groups of 8 pixels
  video->decoder.ConvertToRgb(5, whole.data(), 0, 0, 100, 80, 104);
  const std::vector<uint8_t> tile = Fill(video->texture, 0, 5);
  int wrong = 0, lit = 0;
  // A movie that fits one tile is copied row for row, without the repeated first row of a larger
  // one. Columns 100 to 103 of the reference are padding and must be black in the tile.
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      for (int b = 0; b < 4; ++b) {
        const uint8_t got = tile[(y * 256 + x) * 4 + b];
        const uint8_t expected = x < 100 && y < 80 ? whole[(y * 104 + x) * 4 + b] : 0;
        wrong += got != expected;
        lit += got != 0;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // An all-black picture would pass the comparison, so some byte has to be lit.
  EXPECT_GT(lit, 0);
}

TEST_F(VideoControlTest, PacingSkipsBehindAndWaitsAhead) {
  // 40 ms x 25 / 1000 is exactly one picture; 39 ms gives 0.975, which is rounded down to none.
  EXPECT_EQ(MoviePicturesDue(40, 25 << 16), 1u);
  EXPECT_EQ(MoviePicturesDue(39, 25 << 16), 0u);
  // Ten hours: counted in milliseconds, the product with the rate stays far inside 64 bits.
  EXPECT_EQ(MoviePicturesDue(36000000, 25 << 16), 900000u);
  for (const vt_test::BehindCase& c : vt_test::kBehindCases) {
    g_now = 0;
    CGuiVideoControl* video = Make(u"Paced");
    // With c.behind = 2 the clock stands at 120 ms, when three pictures are due: the one this Draw
    // takes and two more.
    g_now = (1 + c.behind) * 40 * kMillisecond;  // the first picture is the one taken
    g_yields = 0;
    video->Draw(0);
    EXPECT_EQ(video->pace.shown, c.shownAfter) << c.behind << " behind";
    // A movie that is late must not wait at all.
    EXPECT_EQ(g_yields, 0);
  }
  g_now = 0;
  CGuiVideoControl* ahead = Make(u"Paced");
  g_yields = 0;
  ahead->Draw(0);
  EXPECT_EQ(ahead->pace.shown, 1u);
  EXPECT_EQ(g_yields, 40) << "waits the 40 ms the first picture is early";
}

// The movie has two pictures, so the third Draw is the first to find the end. The track fades
// once, while the message is sent again by the fourth Draw.
TEST_F(VideoControlTest, PlainMovieFadesItsTrackAndSaysItEndedInEveryLaterFrame) {
  CGuiVideoControl* video = Make(u"Short");
  video->Draw(0);
  video->Draw(0);
  EXPECT_EQ(services.log, GuiLog{});
  EXPECT_EQ(Messages(), GuiLog{});
  video->Draw(0);
  video->Draw(0);
  EXPECT_EQ(services.log, (GuiLog{"FadeOutMusic"}));
  EXPECT_EQ(Messages(), (GuiLog{"w:13,7,0", "w:13,7,0"}));
}

TEST_F(VideoControlTest, LoopingMovieStartsAgainWithItsSoundTrack) {
  SetFrameRates(30, 5);
  CGuiVideoControl* video = Make(u"Short", kLoopStyle);
  EXPECT_NE(video->state & kVideoLoop, 0u);
  video->Draw(0);
  video->Draw(0);
  // This Draw finds the end, starts the movie again and shows its first picture, so no end message
  // is sent.
  video->Draw(0);
  EXPECT_EQ(services.log,
            (GuiLog{"FadeOutMusic", "SetMusicRepeat(0)", "PlayMusicTrack(Video\\Short.tws, 1)"}));
  EXPECT_EQ(Messages(), GuiLog{});
  EXPECT_EQ(CurrentFrameRate(), 25);
  video->Draw(0);
  EXPECT_EQ(services.log.size(), 3u) << "the second picture of the second run";
}

}  // namespace
