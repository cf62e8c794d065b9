// The built game program shows the demo front end: started headless on the demo data with the
// frame dump on, it says the main menu is shown, dumps frames that front_end_check accepts and
// ends on SIGTERM with 0; a second start takes its fonts from the cache and writes no further
// cache file.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/install_fixture.h"
#include "tests/support/child_process.h"

namespace {

using vt_test::ChildProcess;

constexpr int kPatience = 120;  // seconds; the sanitizer build draws slowly
constexpr int kMoreFrames = 3;  // dumped after the menu settled, so the newest shows it settled
constexpr const char* kShown = "vantorra: front end shown";

class FrontEnd : public vt_test::InstallFixture {
 protected:
  void SetUp() override { dir.WriteFile("home/data/Players/player_init.con", "Graph.FrameDump 1\n"); }
  std::vector<std::string> Environment() const {
    return {"VANTORRA_HOME=" + dir.Native("home"), "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
            "LIBGL_ALWAYS_SOFTWARE=1"};
  }
  // The names of the files in the output folder's subfolder.
  std::set<std::string> Files(const std::string& folder) const {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Native("home/data/" + folder), error))
      names.insert(entry.path().filename().string());
    return names;
  }
  // The dumped frames "AviNNN.bmp", in their order.
  std::set<std::string> Frames() const {
    std::set<std::string> frames;
    for (const std::string& name : Files(""))
      if (name.size() == 10 && name.rfind("Avi", 0) == 0 && name.compare(6, 4, ".bmp") == 0) frames.insert(name);
    return frames;
  }
  // Starts the program, waits until the menu was shown and a few more frames were dumped, and
  // ends it with SIGTERM: it must exit 0. The newest dump, or "" when there was none.
  std::string RunUntilTheMenuWasShown() {
    ChildProcess game;
    EXPECT_TRUE(game.Start(VANTORRA_PROGRAM, {}, Environment()));
    EXPECT_TRUE(game.WaitForLine(kShown, kPatience)) << game.Stderr();
    const size_t shown = Frames().size();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kPatience);
    while (Frames().size() < shown + kMoreFrames && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(kPatience), 0) << game.Stderr();
    const std::set<std::string> frames = Frames();
    EXPECT_GE(frames.size(), shown + kMoreFrames) << game.Stderr();
    return frames.empty() ? "" : dir.Native("home/data/" + *frames.rbegin());
  }
};

TEST_F(FrontEnd, TheProgramShowsTheMainMenuAndTheCheckAcceptsItsLastFrame) {
  const std::string frame = RunUntilTheMenuWasShown();
  ASSERT_FALSE(frame.empty());
  ChildProcess check;
  ASSERT_TRUE(check.Start(FRONT_END_CHECK, {frame, DEMO_DATA}, Environment()));
  EXPECT_EQ(check.Wait(kPatience), 0) << check.Stderr();
}

TEST_F(FrontEnd, ASecondStartWritesNoFurtherFontsCacheFile) {
  RunUntilTheMenuWasShown();
  const std::set<std::string> cached = Files("FontsCache");
  ASSERT_FALSE(cached.empty()) << "the first start measured its fonts and cached them";
  RunUntilTheMenuWasShown();
  EXPECT_EQ(Files("FontsCache"), cached);
}

}  // namespace
