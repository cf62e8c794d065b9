// The splash: bitmaps the reader takes and refuses, the window it shows (offscreen video), and
// the "ShowSplash" setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "core/splash_window.h"
#include "platform/display.h"
#include "platform/registry.h"
#include "tests/support/temp_folder.h"

namespace {

using vt_test::TempFolder;

// Builds small BMP files in memory and follows them through the reader, the splash window and the
// program-wide splash. Put16 and Put32 write little-endian numbers for MakeBitmap, and the pixel
// bytes come from Blue, Green and Red, so a check can compute the expected colour again from the
// position. In the window tests, Start launches the loading thread, WaitForBitmap waits for its
// result, Update on the main thread creates and draws the window, and Close ends both. The last
// fixture decides through registry values whether that sequence starts at all.
void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// The stored colour of pixel x of stored row `row` (0 the bottom row): blue, green, red bytes.
uint8_t Blue(int x, int row) { return static_cast<uint8_t>(x * 7 + row); }
// Green changes with the row only, blue and red with both row and column, so mixed-up channels,
// rows or columns give wrong values. For x 2 in row 1 the bytes are blue 15, green 4 and red 2 ^ 5
// = 7. Larger results are cut to 8 bits.
uint8_t Green(int x, int row) { return static_cast<uint8_t>(row * 3 + 1); }
uint8_t Red(int x, int row) { return static_cast<uint8_t>(x ^ (row * 5)); }

// The defaults describe a valid 4 by 3 bitmap. The refusal table fills this struct by position, so
// the order of the fields matters there. The fields may contradict each other, which is how
// damaged files are made.
struct BitmapShape {
  int32_t width = 4;
  int32_t height = 3;
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  int32_t rows = -1;        // rows written; -1 all
  bool lastPadding = true;  // the last row's padding written
};

// The result is a 14-byte file header, a 40-byte information header and the rows, so the pixels
// start at byte 54.
std::string MakeBitmap(const BitmapShape& shape) {
  std::string info;
  Put32(info, 40);
  Put32(info, static_cast<uint32_t>(shape.width));
  Put32(info, static_cast<uint32_t>(shape.height));
  Put16(info, 1);
  Put16(info, shape.bitCount);
  Put32(info, shape.compression);
  // Five zero fields complete the header: 4 + 4 + 4 + 2 + 2 + 4 bytes are written above, and 20
  // more make the 40 it declares.
  for (int i = 0; i < 5; ++i) Put32(info, 0);
  std::string pixels;
  // A negative height gives no rows by itself, so the top-down case asks for its 3 rows
  // explicitly.
  int rows = shape.rows >= 0 ? shape.rows : (shape.height > 0 ? shape.height : 0);
  // A width outside 1 to 1023 writes no pixel bytes, so a header can claim enormous sides while
  // the file stays tiny.
  int width = shape.width > 0 && shape.width < 1024 ? shape.width : 0;
  for (int row = 0; row < rows; ++row) {
    for (int x = 0; x < width; ++x) {
      pixels += static_cast<char>(Blue(x, row));
      pixels += static_cast<char>(Green(x, row));
      pixels += static_cast<char>(Red(x, row));
    }
    // Rows are filled up to a multiple of 4 bytes. Testing the total size is enough, because the
    // rows before are already padded: at width 101 a row has 303 bytes and gets 1 more. The filler
    // isn't zero, so padding taken for pixels is easier to notice.
    if (row + 1 < rows || shape.lastPadding) {
      while (pixels.size() % 4 != 0) pixels += '\x55';
    }
  }
  std::string file = "BM";
  Put32(file, static_cast<uint32_t>(14 + info.size() + pixels.size()));
  Put32(file, 0);
  Put32(file, 54);
  return file + info + pixels;
}

class SplashBitmapTest : public ::testing::Test {
 protected:
  // Gives -1 when the file can't be opened, which keeps that apart from the reader's own 0 for
  // refused and 1 for taken.
  int Read(const std::string& bytes, CSplashBitmap* bitmap,
           const std::atomic<int32_t>* keepRunning = nullptr) {
    dir.WriteFile("b.bmp", bytes);
    pal::File file;
    if (!file.Open(dir.engine() + "\\b.bmp", pal::FileMode::kRead)) return -1;
    return bitmap->Read(file, keepRunning);
  }
  TempFolder dir;
};

TEST_F(SplashBitmapTest, TakesUncompressed24BitRowsWithoutTheirPadding) {
  // The widths cover both cases of padding: 1 pixel is 3 bytes plus 1, 4 pixels are 12 bytes with
  // none, and 101 pixels are 303 bytes plus 1.
  for (int32_t width : {1, 4, 101}) {
    BitmapShape shape;
    shape.width = width;
    CSplashBitmap bitmap;
    ASSERT_EQ(Read(MakeBitmap(shape), &bitmap), 1) << width;
    ASSERT_EQ(bitmap.GetWidth(), width);
    ASSERT_EQ(bitmap.GetHeight(), 3);
    const uint8_t* p = bitmap.GetPixels();
    for (int row = 0; row < 3; ++row) {
      // The pointer runs on from row to row without a gap, so the comparison fails as soon as one
      // padding byte has been kept.
      for (int x = 0; x < width; ++x, p += 3) {
        ASSERT_EQ(p[0], Blue(x, row)) << width << " " << x << "," << row;
        ASSERT_EQ(p[1], Green(x, row));
        ASSERT_EQ(p[2], Red(x, row));
      }
    }
  }
}

TEST_F(SplashBitmapTest, RefusesWhatItCannotShow) {
  struct Case {
    const char* name;
    BitmapShape shape;
    size_t cut;  // bytes kept of the file; 0 all
  };
  // Sides of 8193 are refused even with the other side at 1. 0x7FFFFFFF times itself leaves just 1
  // in the low 32 bits, so a size computed in 32 bits would look tiny. The cut last row keeps 300
  // of its 303 bytes, one pixel too few.
  const Case cases[] = {
      {"8-bit", {4, 3, 8, 0, -1, true}, 0},
      {"32-bit", {4, 3, 32, 0, -1, true}, 0},
      {"run-length compressed", {4, 3, 24, 1, -1, true}, 0},
      {"bit fields", {4, 3, 24, 3, -1, true}, 0},
      {"top-down", {4, -3, 24, 0, 3, true}, 0},
      {"zero width", {0, 3, 24, 0, -1, true}, 0},
      {"negative width", {-4, 3, 24, 0, -1, true}, 0},
      {"zero height", {4, 0, 24, 0, -1, true}, 0},
      {"too wide", {8193, 1, 24, 0, 0, true}, 0},
      {"too tall", {1, 8193, 24, 0, 0, true}, 0},
      {"huge sides, no rows", {8192, 8192, 24, 0, 0, true}, 0},
      {"sides whose product wraps 32 bits", {0x7FFFFFFF, 0x7FFFFFFF, 24, 0, 0, true}, 0},
      {"a row short", {101, 3, 24, 0, 2, true}, 0},
      {"last row cut", {101, 3, 24, 0, -1, false}, 54 + 2 * 304 + 300},
      {"file header cut", {4, 3, 24, 0, -1, true}, 10},
      {"information header cut", {4, 3, 24, 0, -1, true}, 14 + 30},
      {"empty file", {4, 3, 24, 0, -1, true}, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    std::string bytes = MakeBitmap(c.shape);
    // As a cut of 0 already means the whole file, an empty file needs this marker of its own.
    if (c.cut == 0xFFFFFFFF)
      bytes.clear();
    else if (c.cut != 0)
      bytes.resize(c.cut);
    CSplashBitmap bitmap;
    EXPECT_EQ(Read(bytes, &bitmap), 0) << c.name;
    // A refused bitmap must leave the object empty, since callers can tell from the null pixels
    // that there is nothing to show.
    EXPECT_EQ(bitmap.GetPixels(), nullptr) << c.name;
    EXPECT_EQ(bitmap.GetWidth(), 0) << c.name;
  }
}

// The file ends straight after the last pixel, with 303 bytes in its last row instead of 304, and
// must still be taken.
TEST_F(SplashBitmapTest, LastRowNeedsNoPadding) {
  BitmapShape shape;
  shape.width = 101;
  shape.lastPadding = false;
  CSplashBitmap bitmap;
  EXPECT_EQ(Read(MakeBitmap(shape), &bitmap), 1);
}

TEST_F(SplashBitmapTest, StopsWhenTheSplashCloses) {
  // The flag is already 0 before the read begins, so a bitmap that is otherwise valid has to be
  // given up and reported as 0.
  std::atomic<int32_t> keepRunning{0};
  CSplashBitmap bitmap;
  EXPECT_EQ(Read(MakeBitmap(BitmapShape()), &bitmap, &keepRunning), 0);
  EXPECT_EQ(bitmap.GetPixels(), nullptr);
}

TEST_F(SplashBitmapTest, ShownTopRowFirstInRedGreenBlue) {
  BitmapShape shape;
  shape.width = 2;
  shape.height = 2;
  CSplashBitmap bitmap;
  ASSERT_EQ(Read(MakeBitmap(shape), &bitmap), 1);
  // One element for each pixel, 2 by 2; ToDisplayPixels is given no size, so the caller must
  // provide enough room.
  uint32_t shown[4];
  bitmap.ToDisplayPixels(shown);
  // The stored bytes blue, green, red become one number with red in the high place. Pixel 1 of row
  // 1 holds 8, 4 and 4, which gives 0x040408. Row 1 is the top row, so it comes first in the
  // output.
  auto stored = [](int x, int row) {
    return static_cast<uint32_t>(Red(x, row)) << 16 | static_cast<uint32_t>(Green(x, row)) << 8 |
           Blue(x, row);
  };
  EXPECT_EQ(shown[0], stored(0, 1));
  EXPECT_EQ(shown[1], stored(1, 1));
  EXPECT_EQ(shown[2], stored(0, 0));
  EXPECT_EQ(shown[3], stored(1, 0));
}

// The splash object itself, on SDL's offscreen driver.
class SplashWindowTest : public ::testing::Test {
 protected:
  std::string Folder() const { return dir.engine() + "\\"; }
  TempFolder dir;
};

TEST_F(SplashWindowTest, ShowsTheBitmapCentredAndClosesOnCommand) {
  BitmapShape shape;
  shape.width = 101;
  shape.height = 7;
  // Found whatever the case of the folders on the disk.
  dir.WriteFile("WDFiles/SPG.WD1", MakeBitmap(shape));
  CSplashWindow splash;
  // The file was written as WDFiles/SPG.WD1, so this name differs from it in case and in its
  // separator.
  ASSERT_EQ(splash.Start(Folder().c_str(), "wdfiles\\spg.wd1"), 1);
  EXPECT_EQ(splash.GetKeepRunning(), 1);
  splash.WaitForBitmap();
  ASSERT_EQ(splash.GetWindow(), nullptr);  // the main thread has not looked yet
  splash.Update();
  const pal::PictureWindow* window = splash.GetWindow();
  ASSERT_NE(window, nullptr);
  pal::Rect rect = window->WindowRect();
  EXPECT_EQ(rect.Width(), 101);
  EXPECT_EQ(rect.Height(), 7);
  std::vector<pal::DisplayInfo> displays = pal::ListDisplays();
  ASSERT_FALSE(displays.empty());
  const pal::Rect& work = displays[0].workArea;
  // Both halves are rounded down separately, and the order matters for odd sizes. In a work area
  // 1920 wide the offset is 960 - 50 = 910, while (1920 - 101) / 2 would give 909.
  EXPECT_EQ(rect.left, work.left + work.Width() / 2 - 101 / 2);
  EXPECT_EQ(rect.top, work.top + work.Height() / 2 - 7 / 2);
  for (int y = 0; y < 7; ++y) {
    int row = 6 - y;
    for (int x = 0; x < 101; ++x) {
      uint32_t expected =
          static_cast<uint32_t>(Red(x, row)) << 16 | static_cast<uint32_t>(Green(x, row)) << 8 | Blue(x, row);
      ASSERT_EQ(window->ShownPixel(x, y), expected) << x << "," << y;
    }
  }
  splash.Update();  // drawn again
  EXPECT_EQ(splash.GetWindow()->ShownPixel(100, 0), window->ShownPixel(100, 0));
  splash.Close();
  EXPECT_EQ(splash.GetWindow(), nullptr);
  EXPECT_EQ(splash.GetKeepRunning(), 0);
  EXPECT_FALSE(splash.IsThreadStarted());
  // An Update that comes after Close must not bring the window back from the bitmap loaded
  // earlier.
  splash.Update();
  EXPECT_EQ(splash.GetWindow(), nullptr);
}

// Start returns 1 once its thread runs, even if the bitmap then proves missing or unsupported;
// that failure shows only as a window that never appears. With no file name it returns 0 and
// starts no thread.
TEST_F(SplashWindowTest, NothingShowsForAMissingOrUnsupportedBitmap) {
  BitmapShape eightBit;
  eightBit.bitCount = 8;
  dir.WriteFile("wdfiles/spg.wd1", MakeBitmap(eightBit));
  for (const char* name : {"wdfiles\\spg.wd1", "wdfiles\\absent.wd1"}) {
    CSplashWindow splash;
    ASSERT_EQ(splash.Start(Folder().c_str(), name), 1) << name;
    splash.WaitForBitmap();
    splash.Update();
    EXPECT_EQ(splash.GetWindow(), nullptr) << name;
  }
  CSplashWindow unnamed;
  EXPECT_EQ(unnamed.Start(Folder().c_str(), ""), 0);
  EXPECT_FALSE(unnamed.IsThreadStarted());
}

TEST_F(SplashWindowTest, ClosingBeforeTheWindowShowsLeavesNone) {
  BitmapShape shape;
  shape.width = 640;
  shape.height = 480;
  dir.WriteFile("spg.wd1", MakeBitmap(shape));
  CSplashWindow splash;
  ASSERT_EQ(splash.Start(Folder().c_str(), "spg.wd1"), 1);
  EXPECT_EQ(splash.Start(Folder().c_str(), "spg.wd1"), 0);  // one thread at a time
  // Nothing has waited for the bitmap, so the thread may be anywhere in its loading. Close has to
  // end it in every case, and the Update below must find nothing to show.
  splash.Close();
  splash.Update();
  EXPECT_EQ(splash.GetWindow(), nullptr);
  EXPECT_FALSE(splash.IsThreadStarted());
}

// ShowSplash and the "Intro" settings.
class ShowSplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pal::SetRegistryFiles(dir.Native("home/user.reg"), dir.Native("settings/machine.reg"));
  }
  // The splash object is shared by the whole program, so its thread has to be ended here or it
  // would carry over into the next test.
  void TearDown() override {
    CloseSplash();
    CloseSettingsRoots();
    pal::SetRegistryFiles("/nonexistent/u.reg", "/nonexistent/m.reg");
  }
  static pal::RegKey Intro(pal::RegRoot root) {
    return pal::RegKey::Open(root, std::string(kSettingsKeyPath) + "\\Intro", true, true);
  }
  TempFolder dir;
};

TEST_F(ShowSplashTest, StartsUnlessTheSettingIsZero) {
  struct Case {
    const char* name;
    int user;     // -1 no value
    int machine;  // -1 no value
    bool starts;
  };
  // The write root decides when it has a value, and the read root only when it hasn't. Any value
  // other than 0 starts the splash, as the row with 2 shows.
  const Case cases[] = {
      {"neither root", -1, -1, true},
      {"write root 0", 0, -1, false},
      {"write root 1", 1, -1, true},
      {"read root 0", -1, 0, false},
      {"read root 2", -1, 2, true},
      {"write root wins", 1, 0, true},
      {"write root wins with 0", 0, 1, false},
  };
  for (const Case& c : cases) {
    CloseSettingsRoots();
    // Needed in both roots: a row with no values makes ShowSplash store its default in the user
    // root, and the next row would find that value.
    Intro(pal::RegRoot::kUser).DeleteValue("ShowSplash");
    Intro(pal::RegRoot::kMachine).DeleteValue("ShowSplash");
    if (c.user >= 0) Intro(pal::RegRoot::kUser).SetDword("ShowSplash", static_cast<uint32_t>(c.user));
    if (c.machine >= 0)
      Intro(pal::RegRoot::kMachine).SetDword("ShowSplash", static_cast<uint32_t>(c.machine));
    OpenSettingsRoots();
    ShowSplash(4870);
    EXPECT_EQ(GetSplashWindow().IsThreadStarted(), c.starts) << c.name;
    EXPECT_EQ(GetSplashWindow().GetKeepRunning(), c.starts ? 1 : 0) << c.name;
    CloseSplash();
    EXPECT_FALSE(GetSplashWindow().IsThreadStarted()) << c.name;
    EXPECT_EQ(GetSplashWindow().GetKeepRunning(), 0) << c.name;
  }
}

TEST_F(ShowSplashTest, WritesTheDefaultWhenNeitherRootHasIt) {
  OpenSettingsRoots();
  ShowSplash(4870);
  uint32_t value = 0;
  // Looks in the user file directly, which shows that the default was stored as well as used.
  EXPECT_TRUE(Intro(pal::RegRoot::kUser).QueryDword("ShowSplash", &value));
  EXPECT_EQ(value, 1u);
}

}  // namespace
