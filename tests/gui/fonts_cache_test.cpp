// The fonts cache across starts, its key and stamp, hostile cache files, the registry defaults,
// and fonts on a real outline face.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/memory_stream.h"
#include "core/settings.h"
#include "core/stream_forms.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_font.h"
#include "platform/font.h"
#include "tests/core/file_system_fixture.h"
#include "tests/support/test_font.h"

namespace {

using vt_test::TestGlyphSource;

// Cache hits and misses are told apart by counting width queries: 0 means the widths came from a
// cache file, kCodeUnits - 1 means they were measured. The last code unit is not queried and keeps
// width 0.
class FontsCacheTest : public vt_test::FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    std::filesystem::create_directories(dir.Native("out"));
    Restart();
  }
  // A fresh file system over the output folder, mounted as the start-up mounts it.
  void Restart() {
    // The file system and the settings roots go down before the new start, so a later Load has to
    // find its widths through the freshly mounted output folder.
    DestroyFileSystem();
    CloseSettingsRoots();
    Start("", Path("out"));
    GetFileSystem()->MountPattern(GetFileSystem()->GetOutputDir().c_str(), "FontsCache\\>");
  }
  // Loads widths through the cache; returns the width queries it made.
  int Load(CFontsCacheKey key, std::vector<int32_t>* widths = nullptr) {
    TestGlyphSource source;
    source.advances = {{'W', 9}};
    // The source reports the same stamp as the key, so a test that changes key.stamp acts as if
    // the font file itself had changed.
    source.stamp = key.stamp;
    std::vector<int32_t> local(kCodeUnits);
    LoadCharWidths(&source, local.data(), key);
    EXPECT_EQ(local['W'], 9);
    EXPECT_EQ(local[kCodeUnits - 1], 0);
    if (widths) *widths = local;
    return source.widthQueries;
  }
  std::vector<std::string> CacheFiles() {
    std::vector<std::string> names;
    std::string folder = dir.Native("out/FontsCache");
    // Iterating a folder that does not exist would throw, and with the cache off it may never be
    // created. The iteration order is unspecified, so tests compare only the number of names.
    if (std::filesystem::exists(folder))
      for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    return names;
  }
  static CFontsCacheKey Key() {
    CFontsCacheKey key;
    key.height = 16;
    key.weight = 400;
    key.charset = 1;
    key.face = "Test Face";
    key.stamp = {0x020C01, 1000, 12345};
    return key;
  }
  // The bytes of a cache file for the key with every width w.
  static std::string FileBytes(const CFontsCacheKey& key, int32_t w, bool stamp = true) {
    std::string b;
    // Low byte first: 300 becomes 2C 01 00 00.
    auto dword = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i));
    };
    dword(0x01004346);
    b += static_cast<char>(key.height & 0xFF);
    b += static_cast<char>(key.height >> 8);
    b += static_cast<char>(key.weight & 0xFF);
    b += static_cast<char>(key.weight >> 8);
    dword(key.italic);
    dword(key.charset);
    // Four bytes of magic, two each of height and weight, and four each of italic and charset put
    // this length at offset 16, which the hostile file test patches. The name follows at offset 20
    // without a terminator.
    dword(static_cast<uint32_t>(strlen(key.face)));
    b += key.face;
    // 'W' stays 9 and the last unit 0 whatever w is, because Load checks both even when the widths
    // come from a file.
    for (int c = 0; c < kCodeUnits; ++c) dword(c == 'W' ? 9 : c == kCodeUnits - 1 ? 0 : w);
    // The stamp is the last 20 bytes: the version, then size and time as low and high halves. The
    // high halves are written as 0, so the key's values must fit in 32 bits.
    if (stamp) {
      dword(key.stamp.backEndVersion);
      dword(static_cast<uint32_t>(key.stamp.fileSize));
      dword(0);
      dword(static_cast<uint32_t>(key.stamp.fileTime));
      dword(0);
    }
    return b;
  }
};

TEST_F(FontsCacheTest, SecondStartReadsTheCacheWithoutWidthQueries) {
  std::vector<int32_t> first, second;
  EXPECT_EQ(Load(Key(), &first), kCodeUnits - 1);
  EXPECT_EQ(CacheFiles().size(), 1u);
  Restart();
  EXPECT_EQ(Load(Key(), &second), 0);
  EXPECT_EQ(first, second);
  CSettingsKey interfaceKey("Interface");
  uint32_t value = 0;
  // The test never sets this value, so the 1 was written by the code it ran.
  EXPECT_TRUE(interfaceKey.WriteKey().QueryDword("UseFontsCache", &value));
  EXPECT_EQ(value, 1u);
}

TEST_F(FontsCacheTest, KeyDecidesTheFileButTheCharsetDoesNot) {
  Load(Key());
  CFontsCacheKey other = Key();
  other.charset = 238;
  // No restart in between: a file written during this start already serves the next load.
  EXPECT_EQ(Load(other), 0);
  EXPECT_EQ(CacheFiles().size(), 1u);
  CFontsCacheKey bold = Key();
  bold.weight = 700;
  EXPECT_EQ(Load(bold), kCodeUnits - 1);
  CFontsCacheKey face = Key();
  face.face = "test face";  // byte for byte
  EXPECT_EQ(Load(face), kCodeUnits - 1);
  // One file each for weight 400, weight 700 and the lower-case face; the charset 238 load added
  // none.
  EXPECT_EQ(CacheFiles().size(), 3u);
}

TEST_F(FontsCacheTest, ChangedStampRebuildsAndLeavesOneFile) {
  Load(Key());
  CFontsCacheKey changed = Key();
  changed.stamp.fileTime += 1;
  Restart();
  EXPECT_EQ(Load(changed), kCodeUnits - 1);
  // The outdated file is replaced, not kept beside the new one. The load after the next restart
  // then proves that the file left is the one with the changed stamp.
  EXPECT_EQ(CacheFiles().size(), 1u);
  Restart();
  EXPECT_EQ(Load(changed), 0);
}

TEST_F(FontsCacheTest, CacheOffMeasuresAndWritesNothing) {
  CSettingsKey("Interface").WriteDword("UseFontsCache", 0);
  EXPECT_EQ(Load(Key()), kCodeUnits - 1);
  EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(FontsCacheTest, HostileFilesAreSkippedAndReplaced) {
  std::string good = FileBytes(Key(), 4);
  std::string longFace = good;
  longFace[16] = 0x2C;  // face length 300
  longFace[17] = 0x01;
  std::string wrongMagic = good;
  wrongMagic[0] = 'X';
  std::vector<std::string> hostile = {wrongMagic, longFace, FileBytes(Key(), 4, false)};
  // The cuts end inside the magic, the italic field, the face length, the face name (5 of its 9
  // bytes), after 250 widths, 10 bytes before the end of the widths, and inside the last dword of
  // the stamp.
  for (size_t cut : {size_t{2}, size_t{10}, size_t{19}, size_t{25}, size_t{20 + 9 + 1000}, good.size() - 30,
                     good.size() - 3})
    hostile.push_back(good.substr(0, cut));
  for (const std::string& bytes : hostile) {
    std::filesystem::remove_all(dir.Native("out/FontsCache"));
    dir.WriteFile("out/FontsCache/00000001.tmp", bytes);
    Restart();
    EXPECT_EQ(Load(Key()), kCodeUnits - 1) << bytes.size();
    Restart();
    EXPECT_EQ(Load(Key()), 0) << bytes.size();  // a complete file was written
  }
  // The counterpart to the loop: the uncut bytes under the same file name are accepted, so the
  // rejections above come from the damage. The 4 for 'A' shows that the file's widths are
  // returned.
  std::filesystem::remove_all(dir.Native("out/FontsCache"));
  dir.WriteFile("out/FontsCache/00000001.tmp", good);
  Restart();
  std::vector<int32_t> widths;
  EXPECT_EQ(Load(Key(), &widths), 0);
  EXPECT_EQ(widths['A'], 4);
}

// A font record of the interface definition after its face length byte.
std::string FontRecord(const std::string& face, int16_t height, int16_t weight) {
  std::string b = face;
  b += static_cast<char>(height & 0xFF);
  b += static_cast<char>(height >> 8);
  b += static_cast<char>(weight & 0xFF);
  b += static_cast<char>(weight >> 8);
  // The explicit lengths keep the zero bytes; without them the first string would end at once and
  // come out empty.
  b += std::string("\0\1\1", 3);                      // italic, shadow x, shadow y
  b += std::string("\xFF\xFF\xFF\xFF\0\0\0\xFF", 8);  // face and shadow colours
  return b;
}

TEST_F(FontsCacheTest, LoadReadsTheRecordAndWritesTheRegistryDefaults) {
  std::string record = FontRecord("DejaVu Sans", 16, 400);
  auto* block = reinterpret_cast<uint8_t*>(record.data());
  int32_t count = static_cast<int32_t>(record.size());
  CMemoryStream stream;
  ASSERT_EQ(stream.Open(&block, &count, eStreamRead, count), 1);
  // The scale is a global, set only around Load: height 16 times 1.5 gives the 24 pixels behind
  // the line height check.
  InterfaceScaleY = 1.5f;
  CGuiFont font;
  // 11 is the length of "DejaVu Sans", passed in because the record starts after its length byte.
  ASSERT_EQ(font.Load(stream, 11), 1);
  InterfaceScaleY = 1.0f;
  EXPECT_EQ(font.shadowX, 1);
  EXPECT_EQ(font.faceColour, 0xFFFFFFFFu);
  EXPECT_EQ(font.shadowColour, 0xFF000000u);
  EXPECT_GT(font.lineHeight, 20);  // 24 pixels to the em
  EXPECT_GT(font.Advance('W'), font.Advance('i'));
  CSettingsKey interfaceKey("Interface");
  uint32_t charset = 0;
  EXPECT_TRUE(interfaceKey.WriteKey().QueryDword("Charset", &charset));
  EXPECT_EQ(charset, 1u);
  EXPECT_EQ(CacheFiles().size(), 1u);

  // Dropping 3 of the 26 bytes leaves one byte of the shadow colour, so Load must fail on the very
  // last field.
  std::string cut = record.substr(0, record.size() - 3);
  block = reinterpret_cast<uint8_t*>(cut.data());
  count = static_cast<int32_t>(cut.size());
  CMemoryStream shortStream;
  ASSERT_EQ(shortStream.Open(&block, &count, eStreamRead, count), 1);
  CGuiFont failed;
  EXPECT_EQ(failed.Load(shortStream, 11), 0);
}

TEST(OutlineGlyphs, DejaVuSansStableFacts) {
  std::unique_ptr<CGlyphSource> regular(OpenGlyphSource("DejaVu Sans", 16, 400, 0));
  std::unique_ptr<CGlyphSource> bold(OpenGlyphSource("DejaVu Sans", 16, 700, 0));
  ASSERT_TRUE(regular && bold);
  EXPECT_GT(regular->MeasureWidth('W'), regular->MeasureWidth('i'));
  EXPECT_GE(bold->MeasureWidth('W'), regular->MeasureWidth('W'));
  EXPECT_GT(regular->MeasureWidth(0xD800), 0);  // a lone surrogate: the missing glyph's advance
  EXPECT_EQ(regular->MeasureWidth(0xD800), regular->MeasureWidth(0xE000));
  pal::MonoBitmap cell(regular->MeasureWidth('W'), regular->LineHeight());
  regular->DrawGlyph('W', cell);
  int set = 0;
  for (int y = 0; y < cell.height; ++y)
    for (int x = 0; x < cell.width; ++x) set += cell.Get(x, y);
  // Counting set pixels shows that something was drawn without tying the test to an exact glyph
  // shape.
  EXPECT_GT(set, 10);
  EXPECT_NE(regular->Stamp().backEndVersion, 0u);
  EXPECT_GT(regular->Stamp().fileSize, 0u);
  // The counter is static and already includes the queries made above, so only its growth is
  // checked: one MeasureWidth costs exactly one advance query.
  uint64_t before = pal::Font::AdvanceQueries();
  regular->MeasureWidth('A');
  EXPECT_EQ(pal::Font::AdvanceQueries(), before + 1);
}

}  // namespace
