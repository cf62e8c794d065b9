// The interface definition: writer-to-reader round trips, the scales, the tables it fills, skin
// values and chunk lookups, failures, hostile files, and the writer's refusals.
#include "gui/interface_definition.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/refused_file.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "gui/gui_window.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/window_manager.h"
#include "gui/text/gui_font.h"
#include "tests/core/file_system_fixture.h"
#include "tests/support/gui_recorders.h"
#include "tools/guidef/gui_definition.h"
#include "tools/wdpack/wd_pack.h"

namespace {

// The member name inside the archive and the name the reader is given. The loose file that gets
// packed is plain Test.dat.
constexpr const char* kName = "Interface\\Test.dat";

// Two textures, two sounds (one of them missing), skins 0, 2 and 5.
constexpr const char* kSource = R"(
design 640 480 1.0 1.0
texture Atlas
texture Cursor
sound Click
sound Missing
skin 0
part 0
piece 0 0 0 0 20 20
piece 3 0 0 0 4 20
piece 4 0x100 0 0 6 20
piece 1 0 0 0 20 3
piece 2 0 0 0 20 5
skin 2 0x1
part 0
piece 0 0 0 0 20 20
piece 3 0 0 0 4 20
piece 4 0 0 0 6 20
skin 5 0x3
part 0 -1 0
chunk 0 0xFF112233
chunk 2 5 0 99
chunk 3 3 0 40 70 100
part 7
)";

// Each test runs a definition through the writer, a packed archive and the reader, then looks at
// the global tables the reader filled. Those tables are shared state, so a test that reads several
// definitions has to free them in between.
class InterfaceDefinitionTest : public vt_test::FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    ResetRendererOps();
    // Against the 640 x 480 design size in kSource, this screen gives 1.6 on both axes.
    RendererOps.screenWidthF = 1024.0f;
    RendererOps.screenHeightF = 768.0f;
    // Missing.wav is left out on purpose, so the second sound of kSource finds no sample.
    services.samples = {"Interface\\Click.wav"};
    // The definition says only "Atlas"; the texture is found under this full name, with no texture
    // file mounted. The atlas has two frames, which the piece attribute 0x100 relies on.
    atlas = CreateBlankTexture(8, 8, 2, 0x80, "Interface\\Atlas.tex", -1);
    cursor = CreateBlankTexture(8, 8, 1, 0x80, "Interface\\Cursor.tex", -1);
  }
  void TearDown() override {
    // The tables are emptied first, while the fixture still holds its own references to the two
    // textures.
    FreeInterfaceResources();
    RetainedTextures.SetSize(0);
    ReleaseTexture(atlas);
    ReleaseTexture(cursor);
    ResetRendererOps();
    FileSystemTest::TearDown();
  }
  // Mounts the bytes as the interface definition, in an archive as the demo data set is; false
  // for bytes the packer refuses (a header cut short).
  bool MountFile(const std::string& bytes) {
    dir.WriteFile("Test.dat", bytes);
    CWdArchive archive;
    // The identity is borrowed from a known archive, although the file itself is written and
    // mounted as a.wd.
    archive.identity = FindKnownArchive("Spare3.wd")->identity;
    CWdMember member;
    std::string error;
    // Both failure returns come before the file system is torn down, so after a refusal the
    // previous mount is still in place.
    if (!MemberFromFile(dir.Native("Test.dat"), kName, false, &member, &error)) return false;
    archive.members = {member};
    std::string packed;
    if (!BuildArchive(archive, &packed, &error)) return false;
    dir.WriteFile("d/a.wd", packed);
    // The file system is restarted on each call, so one test can mount several versions of the
    // same member name in turn.
    DestroyFileSystem();
    CloseSettingsRoots();
    Start("", Path("out"));
    GetFileSystem()->MountFile(Path("d").c_str(), "a.wd");
    return true;
  }
  static CGuiDefinition Parse(const char* source) {
    CGuiDefinition definition;
    std::string error;
    EXPECT_TRUE(ParseGuiDefinition(source, &definition, &error)) << error;
    return definition;
  }
  // Returns the reader's own result, 1 or 0. A failed mount is reported but does not stop the
  // read.
  int Read(const CGuiDefinition& definition) {
    EXPECT_TRUE(MountFile(BuildGuiDefinitionFile(definition)));
    return ReadInterfaceDefinition(kName);
  }

  vt_test::RecordingGuiServices services;
  CTexture* atlas = nullptr;
  CTexture* cursor = nullptr;
};

TEST_F(InterfaceDefinitionTest, RoundTripFillsTheTables) {
  ASSERT_EQ(Read(Parse(kSource)), 1);
  EXPECT_FLOAT_EQ(InterfaceScaleX, 1.6f);  // 1024 / 640
  EXPECT_FLOAT_EQ(InterfaceScaleY, 1.6f);
  ASSERT_EQ(InterfaceTextures.GetSize(), 2);
  EXPECT_EQ(InterfaceTextures[0], atlas);
  EXPECT_EQ(InterfaceTextures[1], cursor);
  EXPECT_EQ(RetainedTextures.GetSize(), 2);
  EXPECT_EQ(services.log, (vt_test::GuiLog{"GetSoundSample(Interface\\Click.wav)",
                                           "GetSoundSample(Interface\\Missing.wav)"}));
  // A missing sound keeps its slot as null and the read still succeeds, unlike a missing texture.
  // Sound indices in the skins therefore stay aligned with the definition.
  ASSERT_EQ(InterfaceSounds.GetSize(), 2);
  EXPECT_NE(InterfaceSounds[0], nullptr);
  EXPECT_EQ(InterfaceSounds[1], nullptr);  // an empty slot
  // The table reaches the highest skin number, 5, so it has 6 slots; numbers the definition skips
  // stay null and must be checked before use.
  ASSERT_EQ(InterfaceSkins.GetSize(), 6);
  for (int i : {1, 3, 4}) EXPECT_EQ(InterfaceSkins[i], nullptr);
  for (int i : {0, 2, 5}) EXPECT_NE(InterfaceSkins[i], nullptr);
}

TEST_F(InterfaceDefinitionTest, ATextureNamedTwiceIsRetainedOnce) {
  ASSERT_EQ(Read(Parse("design 640 480\ntexture Atlas\ntexture Atlas\n")), 1);
  // Each texture line takes a slot even when the name repeats, because pieces refer to textures by
  // slot number.
  EXPECT_EQ(InterfaceTextures.GetSize(), 2);
  EXPECT_EQ(RetainedTextures.GetSize(), 1);
  EXPECT_EQ(InterfaceSkins.GetSize(), 0);
}

TEST_F(InterfaceDefinitionTest, SkinWidthAndHeightValues) {
  ASSERT_EQ(Read(Parse(kSource)), 1);
  const CGuiSkin* plain = InterfaceSkins[0];
  EXPECT_EQ(plain->flags, 0u);
  // A size that is not fixed is stored as the negated sum of its two edges: -(4 + 6) here, -(3 +
  // 5) for the height.
  EXPECT_EQ(plain->width, -10);  // edges 4 and 6
  EXPECT_EQ(plain->height, -8);  // edges 3 and 5
  const CGuiSkin* fixed = InterfaceSkins[2];
  // The definition gives 0x1 and the reader adds 0x4. In the same way 0x3 of skin 5 becomes 0xF
  // below.
  EXPECT_EQ(fixed->flags, 0x5u);
  // A fixed width is the centre plus both edges, 20 + 4 + 6 = 30, scaled to 48 screen pixels and
  // stored as a positive number.
  EXPECT_EQ(fixed->width, static_cast<int>(30 * 1.6f));
  EXPECT_EQ(fixed->height, 0);                    // no top and bottom edges
  const CGuiSkin* frameless = InterfaceSkins[5];  // fixed both ways, no pieces
  EXPECT_EQ(frameless->flags, 0xFu);
  EXPECT_EQ(frameless->width, 0);
  // Piece rectangles stay in texture pixels: the 6 is not multiplied by the 1.6 scale.
  EXPECT_EQ(GetSkinPartItem(plain, 0, ePieceRight).right, 6);
  EXPECT_EQ(GetSkinPartItem(plain, 9, ePieceRight).right, 0);  // a missing part: empty pieces
}

TEST_F(InterfaceDefinitionTest, ChunksFontsSoundsAndPieces) {
  ASSERT_EQ(Read(Parse(kSource)), 1);
  const CGuiSkin* skin = InterfaceSkins[5];
  CGuiSkinPart* part = nullptr;
  // This form of the lookup adds a reference for the caller, hence the count of 2 and the Release
  // below. The form that returns the pointer is used without a Release.
  ASSERT_EQ(FindSkinPart(skin, 0, &part), 1);
  EXPECT_EQ(part->GetRefCount(), 2);
  int length = 0;
  const int32_t* slide = FindTaggedChunk(part, eChunkSlideTable, &length);
  ASSERT_NE(slide, nullptr);  // after chunks 0 and 2
  EXPECT_EQ(length, 5);
  EXPECT_EQ(slide[2], 40);
  EXPECT_EQ(FindTaggedChunk(part, eChunkSelectionSkin), nullptr);
  EXPECT_EQ(static_cast<uint32_t>(FindTaggedChunk(part, eChunkTextColours)[0]), 0xFF112233u);
  EXPECT_EQ(FindTaggedChunk(part, eChunkAnimatedButton), nullptr);
  // The two numbers on the part line are the font and sound indices: -1 means no font, 0 the first
  // sound.
  EXPECT_EQ(GetFontIndex(part), -1);
  EXPECT_EQ(GetPartFont(part), nullptr);
  EXPECT_EQ(GetPartSound(part), InterfaceSounds[0]);
  // Chunk 2 names skin 5, skin 0 and skin 99 (none: the default).
  EXPECT_EQ(GetChunkSkin(part, eChunkSubSkins, 0, 2), InterfaceSkins[5]);
  // The last argument is the default skin number. Entry 2 holds 99, past the six skins, and entry
  // 3 lies past the chunk's three words, so both fall back to skin 2.
  EXPECT_EQ(GetChunkSkin(part, eChunkSubSkins, 1, 2), InterfaceSkins[0]);
  EXPECT_EQ(GetChunkSkin(part, eChunkSubSkins, 2, 2), InterfaceSkins[2]);
  EXPECT_EQ(GetChunkSkin(part, eChunkSubSkins, 3, 2), InterfaceSkins[2]);
  part->Release();

  CGuiSkinPart* bare = FindSkinPart(skin, 7);  // n = 0: nothing
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(GetFontIndex(bare), -1);
  EXPECT_EQ(GetPartSound(bare), nullptr);
  EXPECT_EQ(FindTaggedChunk(bare, eChunkTextColours), nullptr);
  EXPECT_EQ(FindSkinPart(skin, 0x10007), bare);  // keys are taken as 16-bit

  const CGuiSkin* plain = InterfaceSkins[0];
  EXPECT_EQ(GetSkinPieceTexture(plain, 0, ePieceCentre), atlas);
  EXPECT_EQ(GetSkinPieceFrame(plain, 0, ePieceCentre), 0);
  // The attribute holds the texture slot in its low byte and the frame in the next one: 0x100 is
  // texture 0, frame 1.
  EXPECT_EQ(GetSkinPieceTexture(plain, 0, ePieceRight), atlas);  // frame 1 of 2
  EXPECT_EQ(GetSkinPieceFrame(plain, 0, ePieceRight), 1);
  EXPECT_EQ(GetSkinPieceTexture(plain, 0, ePieceTopLeft), nullptr);  // no picture
  EXPECT_EQ(GetSkinPieceFrame(plain, 0, ePieceTopLeft), -1);
}

TEST_F(InterfaceDefinitionTest, FailuresEndTheRead) {
  CGuiDefinition missingTexture = Parse(kSource);
  // The bad name comes after two good ones, so the failure arrives late in the list. The tables
  // are freed after each such failure to keep the cases independent.
  missingTexture.textures.push_back("Nowhere");  // and no default texture either
  EXPECT_EQ(Read(missingTexture), 0);
  FreeInterfaceResources();
  CGuiDefinition badFont = Parse(kSource);
  badFont.fonts.push_back({"NoSuchFaceAtAll", 0, 400, 0, 0, 0, 0, 0});  // height 0 opens no face
  EXPECT_EQ(Read(badFont), 0);
  FreeInterfaceResources();
  CGuiDefinition tallFont = Parse(kSource);
  tallFont.fonts.push_back({"DejaVu Sans", 32000, 400, 0, 0, 0, 0, 0});
  EXPECT_EQ(Read(tallFont), 0);
  FreeInterfaceResources();
  // Refused before anything is read.
  CGuiDefinition zero = Parse(kSource);
  // The design width divides the screen width to give the scale, so zero cannot be accepted.
  zero.designWidth = 0;
  EXPECT_EQ(Read(zero), 0);
  CGuiDefinition notANumber = Parse(kSource);
  // NaN compares false with every number, so a plain test for zero or less would let it through.
  notANumber.scaleY = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Read(notANumber), 0);
  // The tables were freed before the last two reads, so an empty table shows that neither got as
  // far as the textures.
  EXPECT_EQ(InterfaceTextures.GetSize(), 0);
}

TEST_F(InterfaceDefinitionTest, HostileFilesReadWithoutHarm) {
  CGuiDefinition definition = Parse(kSource);
  // This indexes the definition's list, not the skin numbers: entry 2 is skin 5, the third one
  // described.
  CGuiDefPart& part = definition.skins[2].parts[0];
  // A chunk header has the tag in the high 16 bits and the word count in the low 16. This one is
  // the last word of the data, so none of its 9 words exist.
  part.data.push_back(0x00050009);  // chunk 5 claiming 9 words past the data
  definition.skins[0].parts[0].pieces[ePieceLeft].attribute = 0x7F05;  // texture 5, frame 127
  std::string good = BuildGuiDefinitionFile(definition);
  // Cuts the file at every third byte, always short of its full length. Whatever the packer still
  // accepts must make the reader return 0.
  for (size_t cut = 0; cut < good.size(); cut += 3) {
    if (!MountFile(good.substr(0, cut))) continue;
    EXPECT_EQ(ReadInterfaceDefinition(kName), 0) << cut;
    FreeInterfaceResources();
  }
  ASSERT_TRUE(MountFile(good));
  // The bad chunk and the bad texture number do not fail the read; they are caught at lookup,
  // which gives null for them while the slide chunk before them is still found.
  ASSERT_EQ(ReadInterfaceDefinition(kName), 1);
  CGuiSkinPart* hostile = FindSkinPart(InterfaceSkins[5], 0);
  EXPECT_EQ(FindTaggedChunk(hostile, 5), nullptr);
  EXPECT_EQ(GetSkinPieceTexture(InterfaceSkins[0], 0, ePieceLeft), nullptr);
  EXPECT_NE(FindTaggedChunk(hostile, eChunkSlideTable), nullptr);
}

TEST_F(InterfaceDefinitionTest, ChunkLengthsAreChecked) {
  CGuiSkinPart part;
  // The first two words are font and sound. Header 0x00030002 is tag 3 with 2 words, so the next
  // header is at index 5: 0x00040004, tag 4 with 4 words, ending exactly at index 10.
  int32_t words[] = {0, 1, 0x00030002, 5, 1, 0x00040004, 1, 2, 3, 4, -1};  // slide N 5 in 2 words
  part.data = static_cast<int32_t*>(malloc(sizeof words));
  memcpy(part.data, words, sizeof words);
  // The array has 11 words, but the closing -1 is not part of the count.
  part.dataCount = 10;
  EXPECT_EQ(FindTaggedChunk(&part, eChunkSlideTable), nullptr);
  EXPECT_EQ(FindTaggedChunk(&part, eChunkAnimatedButton), nullptr);  // 4 of 5 words
  part.dataCount = 1;                                                // one data word: no chunk area
  EXPECT_EQ(FindTaggedChunk(&part, eChunkSlideTable), nullptr);
  EXPECT_EQ(GetFontIndex(&part), 0);
  EXPECT_EQ(GetPartSound(&part), nullptr);
}

TEST(GuiDefinitionWriter, FrameCutsTheNinePiecesOfABox) {
  CGuiDefinition definition;
  std::string error;
  ASSERT_TRUE(ParseGuiDefinition("design 640 480\nskin 0\npart 0\nframe 0x105 10 20 50 40 4\npart 1\n"
                                 "frame 0 60 0 92 16 0\npart 2\nframe 7 0 0 20 20 4 2\n",
                                 &definition, &error))
      << error;
  // The box spans 10 to 50 by 20 to 40 with edges of 4, so the centre is 14 to 46 by 24 to 36. The
  // other eight pieces fill the border around it.
  const CGuiDefPiece* boxed = definition.skins[0].parts[0].pieces;
  // Centre, top, bottom, left, right, then the corners top-left, top-right, bottom-left, bottom-right.
  const int16_t expected[9][4] = {{14, 24, 46, 36}, {14, 20, 46, 24}, {14, 36, 46, 40}, {10, 24, 14, 36}, {46, 24, 50, 36},
                                  {10, 20, 14, 24}, {46, 20, 50, 24}, {10, 36, 14, 40}, {46, 36, 50, 40}};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(boxed[i].attribute, 0x105) << i;
    EXPECT_EQ((std::vector<int16_t>{boxed[i].left, boxed[i].top, boxed[i].right, boxed[i].bottom}),
              (std::vector<int16_t>(expected[i], expected[i] + 4)))
        << i;
  }
  const CGuiDefPiece* flat = definition.skins[0].parts[1].pieces;
  EXPECT_EQ(flat[0].attribute, 0);
  EXPECT_EQ((std::vector<int16_t>{flat[0].left, flat[0].top, flat[0].right, flat[0].bottom}),
            (std::vector<int16_t>{60, 0, 92, 16}));
  for (int i = 1; i < 9; ++i) EXPECT_EQ(flat[i].attribute, -1) << i;  // no edges: no pieces
  // An inset moves only the centre piece inside the box's centre; the edges keep their spans.
  const CGuiDefPiece* inset = definition.skins[0].parts[2].pieces;
  // Without the inset the centre would be 4 to 16; an inset of 2 on each side makes it 6 to 14.
  EXPECT_EQ((std::vector<int16_t>{inset[0].left, inset[0].top, inset[0].right, inset[0].bottom}),
            (std::vector<int16_t>{6, 6, 14, 14}));
  EXPECT_EQ((std::vector<int16_t>{inset[1].left, inset[1].top, inset[1].right, inset[1].bottom}),
            (std::vector<int16_t>{4, 0, 16, 4}));
}

TEST(GuiDefinitionWriter, RefusesMalformedDescriptionsWithTheirLine) {
  // The frame cases sit on the limits: edges of 4 + 4 use up a box of 8, and in a box of 12 the
  // remaining 4 are used up by an inset of 2 on each side. Piece 9 is one past the last, 8.
  struct Case {
    const char* source;
    // Only a fragment of the error is matched. Lines count from 1; a missing design size belongs
    // to no line, so its message is matched by its words.
    const char* message;
  } cases[] = {
      {"design 640\n", "line 1"},
      {"design 640 480\npart 0\n", "line 2"},
      {"design 640 480\nskin 255\n", "line 2"},
      {"design 640 480\nskin 1\npart 0\nchunk 2 1\n", "line 4"},
      {"design 640 480\nfont \"A\" 12\n", "line 2"},
      {"design 640 480\nskin 1\npart 0\npiece 9 0 0 0 1 1\n", "line 4"},
      {"texture A\n", "no design size"},
      {"design 640 480\nbogus\n", "line 2"},
      {"design 640 480\nskin 1\npart 0\nframe 0 0 0 8 8 4\n", "line 4"},
      {"design 640 480\nskin 1\npart 0\nframe 0 0 0 12 12 4 2\n", "line 4"},
      {"design 640 480\nskin 1\npart 0\nframe 0 0 0 12 12 1 2 3\n", "line 4"},
  };
  for (const Case& c : cases) {
    CGuiDefinition definition;
    std::string error;
    EXPECT_FALSE(ParseGuiDefinition(c.source, &definition, &error)) << c.source;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace

namespace {

// Global because the window takes a plain function as its callback. It is not reset anywhere, so
// another test using it would have to clear it first.
int g_closedMessages = 0;
int32_t CountClosed(CGuiWindow*, uint32_t message, int32_t, int32_t) {
  if (message == 2) ++g_closedMessages;
  return 1;
}

TEST_F(InterfaceDefinitionTest, LoadInterfaceDropsTheWindowsAndReadsTheNewDefinition) {
  ResetRefusedFiles();  // a refusal reported for the first time must still fail the load
  ASSERT_EQ(Read(Parse(kSource)), 1);
  auto* window = new CGuiWindow;
  // The window uses a skin from the tables that the later load replaces, so it must be gone from
  // the stack by then.
  ASSERT_EQ(window->CreateEmpty(0x400001, {0, 0, 40, 40}, InterfaceSkins[0]), 1);
  ASSERT_EQ(window->Open(&CountClosed, 0, 1, 0), 1);  // modal: the focus window
  // Creates the shared buffer, so that asking with size 0 later shows whether it still exists.
  GetTempWideBuffer(8);

  EXPECT_EQ(LoadInterface("Interface\\Nowhere.dat"), 0);  // unknown: everything kept
  EXPECT_EQ(GuiWindowStack().GetSize(), 1);
  EXPECT_EQ(InterfaceTextures.GetSize(), 2);
  EXPECT_NE(GetTempWideBuffer(0), nullptr);

  ASSERT_TRUE(MountFile(BuildGuiDefinitionFile(Parse("design 640 480\ntexture Cursor\n"))));
  EXPECT_EQ(LoadInterface(kName), 1);
  EXPECT_EQ(GuiWindowStack().GetSize(), 0);
  EXPECT_EQ(GetFocusWindow(), nullptr);
  EXPECT_EQ(g_closedMessages, 0);  // the windows leave without message 2
  // The object is still valid after leaving the stack because the test holds its own reference
  // until the Release below.
  EXPECT_EQ(window->IsOpen(), 0);
  EXPECT_EQ(GetTempWideBuffer(0), nullptr);
  ASSERT_EQ(InterfaceTextures.GetSize(), 1);
  EXPECT_EQ(InterfaceTextures[0], cursor);
  EXPECT_EQ(InterfaceSkins.GetSize(), 0);
  window->Release();

  ASSERT_TRUE(MountFile("not an interface definition"));  // a file of another kind
  // The packer accepts these bytes, but the load refuses them before dropping anything, so the
  // single texture of the previous definition remains.
  EXPECT_EQ(LoadInterface(kName), 0);
  EXPECT_EQ(InterfaceTextures.GetSize(), 1);
}

}  // namespace
