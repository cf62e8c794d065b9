// texc: the text description of texture files, the pictures and levels it makes, and the
// command the demo build runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/le_bytes.h"
#include "tests/support/temp_folder.h"
#include "tools/texc/tex_compile.h"

namespace {

using vt_test::Dword;

TEST(TexText, DescriptionGivesCountsImagesAndTheirWords) {
  const std::string text =
      "version 2\n"
      "frames 2   # two frames, one shared\n"
      "image\n"
      "  flags 0x10\n"
      "  format byte\n"
      "  size 2 2\n"
      "  levels 2\n"
      "  extra 9\n"
      "  rect 1 2 3 4\n"
      "  solid 0x00000040\n"
      "image\n"
      "  shared 0\n";
  CTexFileSource file;
  std::string error;
  ASSERT_TRUE(ParseTexText(text, ".", &file, &error)) << error;
  EXPECT_EQ(file.version, 2u);
  // The description has no flags line at file level, so this bit is set by the parser. The "flags
  // 0x10" line belongs to the image it is indented under.
  EXPECT_EQ(file.flags, 0x80000000u);
  ASSERT_EQ(file.images.size(), 2u);
  // Of these bits, 0x10 comes from the "flags" line. The parser adds the others itself, so they
  // must be updated here if it changes what it derives from the other lines.
  EXPECT_EQ(file.images[0].flags, 0x2u | 0x10 | 0x3000000 | 0x4 | 0x10000 | 0x1E0000);
  EXPECT_EQ(file.images[1].flags, 0x2u | 0x8000000);
  // The explicit length 4 keeps the zero after "TEX". The first image has two levels, 2 x 2 and 1
  // x 1, at one byte a pixel in the byte format, so its data is five bytes of 0x40. The shared
  // image stores no size and no pixels; its last word, 0, is the number from its "shared 0" line.
  std::string expected = std::string("TEX\0", 4) + Dword(2) + Dword(0x80000000) + Dword(2) +
                         std::string("TEX\0", 4) + Dword(0) + Dword(file.images[0].flags) + Dword(8) + Dword(2) +
                         Dword(2) + Dword(2) + Dword(9) + Dword(1) + Dword(2) + Dword(3) + Dword(4) +
                         std::string(5, '\x40') +  // 4 + 1 pixels
                         std::string("TEX\0", 4) + Dword(0) + Dword(0x8000002) + Dword(0);
  EXPECT_EQ(BuildTexFile(file), expected);
}

TEST(TexText, PicturesAndLevels) {
  // The two colours come before the cell size. With cells of 2 pixels a row reads 1 1 2 2, and
  // both rows lie in the same row of cells, so they are equal.
  EXPECT_EQ(CheckerPicture(4, 2, 1, 2, 2), (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2, 2}));
  // The ends are the exact colours and the middle pixel lies halfway: 0xFE / 2 = 0x7F in the low
  // channel.
  EXPECT_EQ(GradientPicture(3, 1, 0xFF000000, 0xFF0000FE), (std::vector<uint32_t>{0xFF000000, 0xFF00007F, 0xFF0000FE}));
  // The ramp runs over the alpha byte from 0x00 to 0xFF and leaves the three colour bytes as
  // given.
  EXPECT_EQ(AlphaRampPicture(2, 1, 0x123456), (std::vector<uint32_t>{0x00123456, 0xFF123456}));
  EXPECT_EQ(CellsPicture(2, 1, 2, 1), (std::vector<uint32_t>{0xFF80FF00, 0xFF80FE01}));
  // A falling channel ends at its second colour instead of wrapping.
  EXPECT_EQ(GradientPicture(2, 1, 0xFF0000FE, 0xFF000000), (std::vector<uint32_t>{0xFF0000FE, 0xFF000000}));
  // Noise stays between its colours, is the same for a seed and differs between seeds.
  std::vector<uint32_t> noise = NoisePicture(8, 8, 0xFF000010, 0xFF000030, 5);
  // Comparing whole pixels is enough because the two colours differ just in their lowest byte. A
  // change in a higher channel would leave the range.
  for (uint32_t texel : noise) EXPECT_TRUE(texel >= 0xFF000010 && texel <= 0xFF000030) << std::hex << texel;
  EXPECT_EQ(noise, NoisePicture(8, 8, 0xFF000010, 0xFF000030, 5));
  EXPECT_NE(noise, NoisePicture(8, 8, 0xFF000010, 0xFF000030, 6));
  // Levels by box filter, each the previous count / 4: 4 x 2 gives 8 + 2 pixels.
  std::vector<uint32_t> chain = MipChain({0, 4, 8, 8, 0, 4, 0, 0}, 4, 2, 2);
  // The second level averages blocks of 2 x 2 pixels. The left block is (0 + 4 + 0 + 4) / 4 = 2
  // and the right one (8 + 8 + 0 + 0) / 4 = 4.
  EXPECT_EQ(chain, (std::vector<uint32_t>{0, 4, 8, 8, 0, 4, 0, 0, 2, 4}));
}

TEST(TexText, PaintedRectanglesLieOverThePictureClippedToTheImage) {
  // The paint lines stand before the solid line on purpose: paints are laid over the finished
  // picture, whatever the order in the text.
  const std::string text =
      "frames 2\n"
      "image\n"
      "  size 4 3\n"
      "  paint 1 0 2 2 7\n"
      "  paint 2 1 9 9 8   # runs off the right and bottom edges\n"
      "  solid 1\n"
      "image\n"
      "  size 2 1\n"
      "  solid 1\n";
  CTexFileSource file;
  std::string error;
  ASSERT_TRUE(ParseTexText(text, ".", &file, &error)) << error;
  // The first paint covers columns 1 and 2 of rows 0 and 1. The second starts at column 2, row 1
  // and is cut to what is left of the 4 x 3 image. Both cover column 2 of row 1, where the later
  // one wins with 8.
  EXPECT_EQ(file.images[0].picture, (std::vector<uint32_t>{1, 7, 7, 1, 1, 7, 8, 8, 1, 1, 8, 8}));
  EXPECT_EQ(file.images[1].picture, (std::vector<uint32_t>{1, 1})) << "paints belong to their image";
}

TEST(TexText, PictureFilesGiveTheirSize) {
  vt_test::TempFolder dir;
  dir.WriteFile("a.ppm", std::string("P6\n# made by hand\n2 1\n255\n") + "\x10\x20\x30\x40\x50\x60");
  dir.WriteFile("b.pam", std::string("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n") +
                             "\x01\x02\x03\x04");
  CTexFileSource file;
  std::string error;
  // Picture names are looked up relative to the folder in the second argument. There is no size
  // line, so the size has to come from the picture's own header.
  ASSERT_TRUE(ParseTexText("frames 2\nimage\n picture \"a.ppm\"\nimage\n picture \"b.pam\"\n", dir.native(), &file,
                           &error))
      << error;
  EXPECT_EQ(file.images[0].width, 2u);
  // Red goes into the lowest byte, so the file bytes 10 20 30 become 0xFF302010. A P6 file has no
  // alpha, which is filled in as 0xFF. The P7 file brings its own, and its fourth byte lands on
  // top.
  EXPECT_EQ(file.images[0].picture, (std::vector<uint32_t>{0xFF302010, 0xFF605040}));
  EXPECT_EQ(file.images[1].picture, std::vector<uint32_t>{0x04030201});
}

TEST(TexText, MalformedLinesAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "no image"},
      {"image\n  size 0 4\n", "line 2: \"size\" takes 1..4096 by 1..4096"},
      {"image\n  checker 1 2\n", "line 2: \"checker\" takes 3 numbers"},
      {"image\n  checker 1 2 0\n", "a checker cell of 0"},
      {"frames x\n", "line 1: \"frames\" takes numbers"},
      {"colour 3\n", "line 1: \"colour\" is not a file line, or has the wrong number of values"},
      {"image\n  format png\n", "line 2: \"format\" takes rgba, byte, jpeg or a number"},
      {"image\n  picture \"missing.ppm\"\n", "cannot read ./missing.ppm"},
      {"image\n  spin 3\n", "line 2: \"spin\" is not an image line"},
      {"image\n  paint 1 2 3 4\n", "line 2: \"paint\" takes 5 numbers"},
  };
  // Faults in a single line carry its number. A description without an image, a checker cell of 0
  // and a picture that cannot be read are reported without one. The last message shows the folder
  // "." joined to the picture's name.
  for (const Case& c : cases) {
    CTexFileSource file;
    std::string error;
    EXPECT_FALSE(ParseTexText(c.text, ".", &file, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(TexCommand, CompilesTheDemoTextureAndRefusesBadSources) {
  vt_test::TempFolder dir;
  auto run = [&](const std::string& arguments) {
    return std::system((std::string(TEXC_PROGRAM) + " " + arguments + " 2> " + dir.Native("messages.txt")).c_str());
  };
  // The demo source is parsed here as well, so that the file the command writes can be compared
  // with the bytes of BuildTexFile.
  std::ifstream in(DEMO_DEFAULT_TEXTURE);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CTexFileSource file;
  std::string error;
  ASSERT_TRUE(ParseTexText(text, ".", &file, &error)) << error;
  ASSERT_EQ(run(std::string(DEMO_DEFAULT_TEXTURE) + " " + dir.Native("Default.tex")), 0)
      << dir.ReadFile("messages.txt");
  EXPECT_EQ(dir.ReadFile("Default.tex"), BuildTexFile(file));

  // The levels line lacks its value, which must be an error and not a default. The messages file
  // then holds the program's name, the source path and the parser's own text.
  dir.WriteFile("bad.txt", "image\n  levels\n");
  EXPECT_NE(run(dir.Native("bad.txt") + " " + dir.Native("bad.tex")), 0);
  EXPECT_EQ(dir.ReadFile("messages.txt"), "texc: " + dir.Native("bad.txt") + ": line 2: \"levels\" takes 1 numbers\n");
  // The output must not exist after a failure, not even empty.
  EXPECT_FALSE(dir.Exists("bad.tex"));
}

}  // namespace
