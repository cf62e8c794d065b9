// Mapping engine paths to Linux paths.
#include "platform/path.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace {

// The drive letter counts in either case, and a path that starts with one backslash and has no
// drive is taken from the same root.
TEST(Path, DriveZIsTheRoot) {
  std::string native;
  ASSERT_TRUE(pal::ToNativePath("Z:\\", &native));
  EXPECT_EQ(native, "/");
  ASSERT_TRUE(pal::ToNativePath("z:\\tmp", &native));
  EXPECT_EQ(native, "/tmp");
  ASSERT_TRUE(pal::ToNativePath("\\tmp", &native));
  EXPECT_EQ(native, "/tmp");
}

TEST(Path, OtherDrivesAndNetworkPathsAreRefused) {
  std::string native;
  EXPECT_FALSE(pal::ToNativePath("C:\\Windows", &native));
  EXPECT_FALSE(pal::ToNativePath("\\\\server\\share\\file", &native));
}

// The folder is named twice over: engine() gives the form passed in, native() the form expected
// back. Only the part below it differs in case.
TEST(Path, ExistingComponentsMatchWithoutCase) {
  vt_test::TempFolder dir;
  dir.WriteFile("WDFiles/Textures.wd", "x");
  std::string native;
  ASSERT_TRUE(pal::ToNativePath(dir.engine() + "\\wdfiles\\TEXTURES.WD", &native));
  EXPECT_EQ(native, dir.native() + "/WDFiles/Textures.wd");
  // A missing leaf keeps its spelling below the matched folder.
  ASSERT_TRUE(pal::ToNativePath(dir.engine() + "\\wdfiles\\New\\File.txt", &native));
  // Nothing called New exists, so matching stops there and the rest is appended as spelled, with
  // the separators turned round.
  EXPECT_EQ(native, dir.native() + "/WDFiles/New/File.txt");
  // Forward slashes and doubled separators are accepted.
  ASSERT_TRUE(pal::ToNativePath(dir.engine() + "/wdfiles//textures.wd", &native));
  EXPECT_EQ(native, dir.native() + "/WDFiles/Textures.wd");
}

// Both spellings exist side by side. A search that took the first match in any case could return
// either folder, depending on directory order, so the exact spelling has to be tried first.
TEST(Path, ExactNameWinsOverAnotherCase) {
  vt_test::TempFolder dir;
  dir.WriteFile("players/a", "1");
  dir.WriteFile("Players/b", "2");
  std::string native;
  ASSERT_TRUE(pal::ToNativePath(dir.engine() + "\\Players\\b", &native));
  EXPECT_EQ(native, dir.native() + "/Players/b");
  ASSERT_TRUE(pal::ToNativePath(dir.engine() + "\\players\\a", &native));
  EXPECT_EQ(native, dir.native() + "/players/a");
}

TEST(Path, CodePageNamesBecomeUtf8) {
  vt_test::TempFolder dir;
  dir.WriteFile("\xC5\x81\xC3\xB3" "d\xC5\xBA", "x");  // Łódź in UTF-8
  std::string native;
  // The request is in lower case and the file starts with a capital, so case folding must cover
  // letters outside ASCII too. The literals are split before "d" because a hex escape would
  // swallow it as another digit.
  ASSERT_TRUE(pal::ToNativePath(dir.engine() + "\\\xB3\xF3" "d\x9F", &native));  // łódź, code page
  EXPECT_EQ(native, dir.native() + "/\xC5\x81\xC3\xB3" "d\xC5\xBA");
  EXPECT_EQ(pal::ToEnginePath(native), dir.engine() + "\\\xA3\xF3" "d\x9F");
}

TEST(Path, TooLongIsRefused) {
  std::string native;
  // "Z:\" takes 3 characters, so this path is exactly kMaxPath long and still accepted. One more
  // character is refused.
  std::string path = "Z:\\" + std::string(pal::kMaxPath - 3, 'a');
  EXPECT_TRUE(pal::ToNativePath(path, &native));
  EXPECT_FALSE(pal::ToNativePath(path + "a", &native));
}

TEST(Path, EngineFormOfLinuxPaths) {
  EXPECT_EQ(pal::ToEnginePath("/home/me/game"), "Z:\\home\\me\\game");
  bool lossless = true;
  // The three UTF-8 bytes are one character with no place in the code page. It becomes a single
  // question mark and clears the lossless flag.
  EXPECT_EQ(pal::ToEnginePath("/x/\xE4\xB8\xAD", &lossless), "Z:\\x\\?");
  EXPECT_FALSE(lossless);
  std::string program = pal::ProgramFilePath();
  EXPECT_EQ(program.substr(0, 3), "Z:\\");
  EXPECT_NE(program.find("test_platform"), std::string::npos);
}

TEST(Path, UserFoldersFollowVantorraHome) {
  setenv("VANTORRA_HOME", "/some/where", 1);
  EXPECT_EQ(pal::UserConfigFolder(), "/some/where");
  EXPECT_EQ(pal::UserDataFolder(), "/some/where/data");
  // Removed before the next checks so that the XDG variables decide. Those get "/vantorra"
  // appended, while VANTORRA_HOME is itself the configuration folder.
  unsetenv("VANTORRA_HOME");
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  setenv("XDG_DATA_HOME", "/dat", 1);
  EXPECT_EQ(pal::UserConfigFolder(), "/cfg/vantorra");
  EXPECT_EQ(pal::UserDataFolder(), "/dat/vantorra");
}

}  // namespace
