// The built game program shows the demo level: started headless on the demo data with a player
// start-up script that shows the level and dumps every frame, its tenth frame holds the lit,
// fogged terrain where the camera looks, a bank lit by the sun, the lake, the mouse cursor over
// them, and, in the underground view, the tunnel floor. Without a level the front end shows the
// demo's background movie, and an intro movie in the data plays to its end before it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "game/show_level.h"
#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "tests/media/movie_fixture.h"
#include "tests/app/install_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_camera.h"

namespace {

using vt_test::ChildProcess;

constexpr int kPatience = 90;  // seconds; the ASan build draws slowly
constexpr int kWidth = 640, kHeight = 480;
constexpr int kFrameBytes = 54 + kWidth * kHeight * 3;
// The demo cursor: 32 pixels square from 8 left of the mouse, its top-right 16 x 16 cell clear.
constexpr int kBesideCursor = 16;
constexpr int kCursorClearCell = 16;
// The front end's main menu (the demo interface's "DIALOG0000" with its frame) covers these
// columns, wherever its slide has taken it.
constexpr int kMenuLeft = 36, kMenuRight = 304;

struct Rgb {
  int r, g, b;
};

// A 24-bit bottom-up BMP as the frame dump writes it.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
  static uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
  }
  bool Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), {});
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    width = static_cast<int>(Word(bytes, 18));
    height = static_cast<int>(Word(bytes, 22));
    return bytes.size() >= 54 + static_cast<size_t>(width) * 3 * height;
  }
  // The mean of the 3 x 3 pixels around (x, y).
  Rgb Mean(int x, int y) const {
    Rgb sum{0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        Rgb c = At(x + dx, y + dy);
        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
      }
    return {sum.r / 9, sum.g / 9, sum.b / 9};
  }
  // Row 0 at the top.
  Rgb At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
    size_t at = 54 + (static_cast<size_t>(height - 1 - y) * width + x) * 3;
    return {bytes[at + 2], bytes[at + 1], bytes[at]};
  }
};

// Where a map point shows in the frame: the camera the level is shown with, projected as the
// OpenGL device of 640 x 480 projects (y up, centre at the middle).
void ScreenPlace(float x, float y, float height, int* px, int* py) {
  RendererOps.projScaleX = RendererOps.projScaleY = kWidth / 2;
  RendererOps.screenWidthF = kWidth;
  RendererOps.screenHeightF = kHeight;
  vt_test::PlaceFakeCamera(32, 32, kShowLevelHeading, kShowLevelPitch, kShowLevelDistance, 8.0f);
  SetPresetViewRect(0, 0, 0, kWidth, kHeight, 0);
  currentPreset = CameraPresetArray[0];
  UpdateProjection();
  const float w[3] = {x, y, height};
  CProjectedPoint p = ProjectWorldPoint(w);
  vt_test::RemoveFakeCamera();
  ResetRendererOps();
  *px = static_cast<int>(p.sx);
  *py = kHeight - 1 - static_cast<int>(p.sy);
}

class DemoWorld : public vt_test::InstallFixture {
 protected:
  std::vector<std::string> Environment() const {
    return {"VANTORRA_HOME=" + dir.Native("home"), "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
            "LIBGL_ALWAYS_SOFTWARE=1"};
  }
  bool WaitForFrame(const std::string& relative) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kPatience);
    while (std::chrono::steady_clock::now() < end) {
      if (dir.Exists(relative) && dir.ReadFile(relative).size() >= kFrameBytes) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Runs the program with the start-up script until it dumped the last of the frames asked
  // for (numbered from 0, ascending); those frames.
  std::vector<Picture> RunAndTakeFrames(const std::string& script, const std::vector<int>& numbers) {
    dir.WriteFile("home/data/Players/player_init.con", script);
    ChildProcess game;
    std::vector<Picture> pictures(numbers.size());
    EXPECT_TRUE(game.Start(VANTORRA_PROGRAM, {}, Environment()));
    EXPECT_TRUE(game.WaitForLine("vantorra: running", kPatience)) << game.Stderr();
    EXPECT_TRUE(WaitForFrame(FrameName(numbers.back()))) << game.Stderr();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(kPatience), 0) << game.Stderr();
    for (size_t i = 0; i < numbers.size(); ++i)
      EXPECT_TRUE(pictures[i].Read(dir.Native(FrameName(numbers[i])))) << numbers[i];
    // The next run numbers its frames from 000 again.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Native("home/data")))
      if (entry.path().filename().string().rfind("Avi", 0) == 0) std::filesystem::remove(entry.path());
    return pictures;
  }
  Picture RunAndTakeTenthFrame(const std::string& script) { return RunAndTakeFrames(script, {9})[0]; }
  static std::string FrameName(int number) {
    char name[32];
    snprintf(name, sizeof name, "home/data/Avi%03d.bmp", number);
    return name;
  }
};

TEST_F(DemoWorld, ShowLevelDrawsTheLitFoggedTerrainAndTheLake) {
  Picture frontEnd = RunAndTakeTenthFrame("Graph.FrameDump 1\n");
  Picture world = RunAndTakeTenthFrame("Game.ShowLevel Demo\nGraph.FrameDump 1\n");
  ASSERT_EQ(world.width, kWidth);
  ASSERT_EQ(world.height, kHeight);
  ASSERT_EQ(frontEnd.width, kWidth);
  // The target point on the flat ground between the hill and the hollow, and a cell deep in the
  // lake (its water at 1800, the ground there below it).
  int tx, ty, wx, wy;
  ScreenPlace(32, 32, 8, &tx, &ty);
  ScreenPlace(43, 43, 1800.0f / 256, &wx, &wy);
  EXPECT_NEAR(tx, kWidth / 2, 1);
  EXPECT_NEAR(ty, kHeight / 2, 1);
  ASSERT_TRUE(wx >= 0 && wx < kWidth && wy >= 0 && wy < kHeight) << wx << " " << wy;
  // The demo ground's green noise under the day's grey light, a little fogged: dark green; beside
  // the mouse cursor, which covers the target.
  Rgb ground = world.At(tx - kBesideCursor, ty);
  EXPECT_GT(ground.g, ground.r + 4) << ground.r << " " << ground.g << " " << ground.b;
  EXPECT_GT(ground.g, ground.b + 4);
  EXPECT_GT(ground.g, 20);
  EXPECT_LT(ground.g, 120);
  // The water texture's blue.
  Rgb water = world.At(wx, wy);
  EXPECT_GT(water.b, water.r + 30) << water.r << " " << water.g << " " << water.b;
  EXPECT_GT(water.b, water.g + 15);
  // The hollow's near bank runs down toward the lake, toward the sun of the campaign's start time
  // (from +x, +y, 35 steps high): brighter than the flat shore of the same grey ground beside it.
  int bx, by, fx, fy;
  ScreenPlace(39.5f, 39.5f, 7.45f, &bx, &by);
  ScreenPlace(36.6f, 36.6f, 8, &fx, &fy);
  Rgb bank = world.Mean(bx, by), flat = world.Mean(fx, fy);
  for (const Rgb& grey : {bank, flat}) {
    EXPECT_LT(std::abs(grey.r - grey.g) + std::abs(grey.g - grey.b), 25) << grey.r << " " << grey.g << " " << grey.b;
    EXPECT_GT(grey.r + grey.g + grey.b, 60);
  }
  EXPECT_GT((bank.r + bank.g + bank.b) * 10, (flat.r + flat.g + flat.b) * 11)
      << bank.r << " " << bank.g << " " << bank.b << " against " << flat.r << " " << flat.g << " " << flat.b;
  // The front end before any level shows its background movie where the world now shows.
  for (auto [x, y] : {std::pair{tx - kBesideCursor, ty}, {wx, wy}}) {
    Rgb f = frontEnd.At(x, y), w = world.At(x, y);
    EXPECT_NE(std::tie(f.r, f.g, f.b), std::tie(w.r, w.g, w.b)) << x << " " << y;
  }
  // The demo cursor in both runs, at the screen centre where the interface puts the mouse: its hot
  // spot on the pointer's white cell, and the world (or the front end's background movie) through
  // the transparent cell beside it.
  for (const Picture* p : {&frontEnd, &world}) {
    Rgb hotSpot = p->At(kWidth / 2, kHeight / 2);
    EXPECT_EQ(hotSpot.r + hotSpot.g + hotSpot.b, 3 * 255) << hotSpot.r << " " << hotSpot.g << " " << hotSpot.b;
  }
  Rgb through = world.At(kWidth / 2 + kCursorClearCell, kHeight / 2);
  Rgb movie = frontEnd.At(kWidth / 2 + kCursorClearCell, kHeight / 2);
  EXPECT_GT(through.g, through.r + 4) << "the ground through the cursor";
  EXPECT_LT(through.g, 120);
  EXPECT_GT(movie.r + movie.g + movie.b, 0) << "the background movie through the cursor";
  EXPECT_LT(movie.r + movie.g + movie.b, 3 * 255);
}

// The underground view of the same camera: the tunnel's floor where the bend runs, nothing where
// the ground is solid.
TEST_F(DemoWorld, ShowLevelUnderShowsTheTunnelFloor) {
  Picture surface = RunAndTakeTenthFrame("Game.ShowLevel Demo\nGraph.FrameDump 1\n");
  Picture tunnel = RunAndTakeTenthFrame("Game.ShowLevel Demo under\nGraph.FrameDump 1\n");
  ASSERT_EQ(tunnel.width, kWidth);
  int fx, fy, tx, ty;
  ScreenPlace(25.5f, 31.5f, 8, &fx, &fy);
  ScreenPlace(32, 32, 8, &tx, &ty);
  ASSERT_TRUE(fx >= 0 && fx < kWidth && fy >= 0 && fy < kHeight) << fx << " " << fy;
  Rgb floor = tunnel.At(fx, fy), ground = surface.At(fx, fy);
  // The grey floor under the tunnel's warm lights, where the surface shows its green ground.
  EXPECT_GT(floor.r + floor.g + floor.b, 100) << floor.r << " " << floor.g << " " << floor.b;
  EXPECT_GE(floor.r, floor.g);
  EXPECT_GT(ground.g, ground.r);
  Rgb solid = tunnel.At(tx - kBesideCursor, ty);
  EXPECT_EQ(solid.r + solid.g + solid.b, 0) << "no tunnel under the target";
}

// The demo background movie's pictures converted as the OpenGL back end fills textures (bytes
// R G B 0), 512 x 384 each.
std::vector<std::vector<uint32_t>> DemoBackgroundPictures() {
  std::ifstream file(DEMO_DATA "/video/background.twv", std::ios::binary);
  vt_test::TestMovie movie(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}));
  std::vector<std::vector<uint32_t>> pictures;
  while (movie.decoder.DecodePicture()) {
    pictures.emplace_back(512 * 384);
    movie.decoder.ConvertToRgb(5, pictures.back().data(), 0, 0, 512, 384, 512);
  }
  return pictures;
}

// The picture point a screen pixel of the background's four quads shows (640 x 480): the upper
// quads show the picture's left and right 256 columns from row 0, the lower ones its rows from
// 250 in the third texture frame's two halves.
void BackgroundPicturePlace(int x, int y, int* px, int* py) {
  const double fx = (x % 320 + 0.5) / 320, column = 1.5 + 252 * fx;
  *px = static_cast<int>(std::lround(column)) + (x < 320 ? 0 : 252);
  if (y < 320) {
    *py = static_cast<int>(std::lround(1.5 + 252 * (y + 0.5) / 320)) - 2;
  } else {
    const double row = 1.5 + 124 * (y - 320 + 0.5) / 160 + (x < 320 ? 0 : 128);
    *py = 250 + static_cast<int>(std::lround(row)) - (x < 320 ? 0 : 128);
  }
}

// Mean difference per channel between the frame and a picture over a grid of the screen beside
// the main menu.
double BackgroundDifference(const Picture& frame, const std::vector<uint32_t>& picture) {
  double sum = 0;
  int count = 0;
  for (int y = 40; y < kHeight; y += 37) {
    for (int x = 20; x < kWidth; x += 41) {
      if (x >= kMenuLeft && x < kMenuRight) continue;
      int px, py;
      BackgroundPicturePlace(x, y, &px, &py);
      const uint32_t p = picture[static_cast<size_t>(py) * 512 + px];
      const Rgb f = frame.At(x, y);
      sum += std::abs(f.r - static_cast<int>(p & 0xFF)) + std::abs(f.g - static_cast<int>(p >> 8 & 0xFF)) +
             std::abs(f.b - static_cast<int>(p >> 16 & 0xFF));
      count += 3;
    }
  }
  return sum / count;
}

double BestBackgroundDifference(const Picture& frame, const std::vector<std::vector<uint32_t>>& pictures) {
  double best = 1e9;
  for (const auto& picture : pictures) best = std::min(best, BackgroundDifference(frame, picture));
  return best;
}

TEST_F(DemoWorld, FrontEndShowsTheBackgroundMovie) {
  const std::vector<std::vector<uint32_t>> pictures = DemoBackgroundPictures();
  ASSERT_GT(pictures.size(), 20u);
  std::vector<Picture> frames = RunAndTakeFrames("Graph.FrameDump 1\n", {4, 12});
  ASSERT_EQ(frames[0].width, kWidth);
  ASSERT_EQ(frames[1].width, kWidth);
  for (const Picture& frame : frames) {
    EXPECT_LT(BestBackgroundDifference(frame, pictures), 12.0) << "a picture of the movie fills the screen";
  }
  // The movie moves on from frame to frame.
  EXPECT_GT(BackgroundDifference(frames[0], std::vector<uint32_t>(512 * 384)), 10.0) << "not black";
  int differing = 0;
  for (int y = 0; y < kHeight; y += 8)
    for (int x = 0; x < kWidth; x += 8) {
      const Rgb a = frames[0].At(x, y), b = frames[1].At(x, y);
      differing += std::tie(a.r, a.g, a.b) != std::tie(b.r, b.g, b.b);
    }
  EXPECT_GT(differing, 100);
}

// With "ShowOnStart" 1 the intro movie of the test's archive (mounted beside the demo archives)
// plays, dumped too as the player's start-up script runs before it, and the front end follows.
TEST_F(DemoWorld, IntroMoviePlaysToItsEndBeforeTheFrontEnd) {
  UseSettingsFiles();
  ASSERT_TRUE(Key(pal::RegRoot::kUser, "Intro").SetDword("ShowOnStart", 1));
  ASSERT_TRUE(Key(pal::RegRoot::kUser, "FileSystem")
                  .SetString("DataPath", pal::ToEnginePath(DEMO_DATA) + "/WDFiles\\*.wd;" + dir.engine() +
                                             "/extra\\*.wd"));
  vt_test::TwvWriter writer;
  writer.Header(640, 256, 25u << 16);
  vt_test::IntraWriter intra(writer);
  for (int i = 0; i < 6; ++i) intra.FlatPicture(40, 16, {200, 200, 200, 200, 128, 128});
  writer.SequenceEnd();
  CWdArchive archive;
  archive.identity = FindKnownArchive("Spare1.wd")->identity;
  archive.members = {MakeMember("video\\intro0.twv", writer.String())};
  std::string bytes, error;
  ASSERT_TRUE(BuildArchive(archive, &bytes, &error)) << error;
  dir.WriteFile("extra/Spare1.wd", bytes);
  std::vector<Picture> frames = RunAndTakeFrames("Graph.FrameDump 1\n", {0, 12});
  ASSERT_EQ(frames[0].width, kWidth);
  const Rgb band = frames[0].At(320, 240), above = frames[0].At(320, 40);
  EXPECT_GT(band.r, 180) << "the intro's light grey in its band";
  EXPECT_NEAR(band.r, band.b, 4);
  EXPECT_EQ(above.r + above.g + above.b, 0) << "black above the movie's band";
  const std::vector<std::vector<uint32_t>> pictures = DemoBackgroundPictures();
  EXPECT_LT(BestBackgroundDifference(frames[1], pictures), 12.0) << "then the front end's background";
}

// A crate placed in view casts its shadow on the ground: with mesh shadows on, the frame shows
// the brown crate, and beside it green ground darker than in the run without the crate.
TEST_F(DemoWorld, APlacedObjectCastsItsShadowBesideIt) {
  const std::string show = "interface.SetOption MeshShadows 1\nGame.ShowLevel Demo\n";
  Picture bare = RunAndTakeTenthFrame(show + "Graph.FrameDump 1\n");
  Picture crate = RunAndTakeTenthFrame(show + "Game.PlaceObject REPAIR_CRATE 31 31\nGraph.FrameDump 1\n");
  ASSERT_EQ(crate.width, kWidth);
  ASSERT_EQ(bare.width, kWidth);
  int crateTexels = 0, shadowed = 0, lighter = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      Rgb a = crate.At(x, y), b = bare.At(x, y);
      int sa = a.r + a.g + a.b, sb = b.r + b.g + b.b;
      if (sa != sb && a.r > a.g + 10) {
        ++crateTexels;
      } else if (sa + 4 < sb && a.g > a.r) {
        ++shadowed;
      } else if (sa > sb + 4) {
        ++lighter;
      }
    }
  EXPECT_GT(crateTexels, 50) << "the crate shows";
  EXPECT_GT(shadowed, 30) << "its shadow darkens the ground";
  EXPECT_LT(lighter, 10) << "the ground is the same elsewhere";
}

}  // namespace
