// The 3-D board library as a module: its export names in order, lookups, and the knobs that
// take the library or a name away.
#include "platform/glide_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/glide_hooks.h"

namespace {

using namespace pal::glide;

// Checks the library the way a program that binds it at run time would meet it: open it by file
// name, look up each function by its decorated export name, cast the address and call it, then
// close. The table below is the reference for the export list, compared entry by entry, so a
// change of order, count or spelling fails. A name ends in the byte size of its arguments, as in
// "_grGet@12" for three 4-byte arguments. Knobs given to a library reset decide whether the
// library opens and which names it has, so they are set before the open.
const char* const kExpectedNames[] = {
    "_grDrawLine@8",
    "_grDrawPoint@4",
    "_grDrawTriangle@12",
    "_grBufferClear@12",
    "_grBufferSwap@4",
    "_grRenderBuffer@4",
    "_grErrorSetCallback@4",
    "_grSstWinOpen@28",
    "_grSstWinClose@4",
    "_grSstOrigin@4",
    "_grSstSelect@4",
    "_grAlphaBlendFunction@16",
    "_grAlphaCombine@20",
    "_grAlphaControlsITRGBLighting@4",
    "_grAlphaTestFunction@4",
    "_grAlphaTestReferenceValue@4",
    "_grChromakeyMode@4",
    "_grChromakeyValue@4",
    "_grClipWindow@16",
    "_grColorCombine@20",
    "_grColorMask@8",
    "_grCullMode@4",
    "_grConstantColorValue@4",
    "_grDepthBiasLevel@4",
    "_grDepthBufferFunction@4",
    "_grDepthBufferMode@4",
    "_grDepthMask@4",
    "_grDisableAllEffects@0",
    "_grDitherMode@4",
    "_grFogColorValue@4",
    "_grFogMode@4",
    "_grFogTable@4",
    "_grSplash@20",
    "_grTexCalcMemRequired@16",
    "_grTexTextureMemRequired@8",
    "_grTexMinAddress@4",
    "_grTexMaxAddress@4",
    "_grTexNCCTable@4",
    "_grTexSource@16",
    "_grTexClampMode@12",
    "_grTexCombine@28",
    "_grTexDetailControl@16",
    "_grTexFilterMode@12",
    "_grTexLodBiasValue@8",
    "_grTexDownloadMipMap@16",
    "_grTexDownloadMipMapLevel@32",
    "_grTexDownloadMipMapLevelPartial@40",
    "_grTexDownloadTable@8",
    "_grTexDownloadTablePartial@16",
    "_grTexMipMapMode@12",
    "_grTexMultibase@8",
    "_grTexMultibaseAddress@20",
    "_grLfbLock@24",
    "_grLfbUnlock@8",
    "_grLfbConstantAlpha@4",
    "_grLfbConstantDepth@4",
    "_grLfbWriteColorSwizzle@8",
    "_grLfbWriteColorFormat@4",
    "_grLfbWriteRegion@36",
    "_grLfbReadRegion@28",
    "_grAADrawTriangle@24",
    "_grGlideInit@0",
    "_grGlideShutdown@0",
    "_grGlideGetState@4",
    "_grGlideSetState@4",
    "_grFinish@0",
    "_grFlush@0",
    "_grSelectContext@4",
    "_grVertexLayout@12",
    "_grDrawVertexArray@12",
    "_grDrawVertexArrayContiguous@16",
    "_grLoadGammaTable@16",
    "_grGet@12",
    "_grGetString@4",
    "_grQueryResolutions@8",
    "_grReset@4",
    "_grGetProcAddress@4",
    "_grEnable@4",
    "_grDisable@4",
    "_grCoordinateSpace@4",
    "_grDepthRange@8",
    "_grViewport@16",
    "_guGammaCorrectionRGB@12",
    "_grSstControl@4",
};

// Resets on both sides of each test, so changed knobs and libraries left open do not reach the
// next one, even in another suite.
class GlideLibraryTest : public testing::Test {
 protected:
  void SetUp() override { ResetLibrary(); }
  void TearDown() override { ResetLibrary(); }
};

TEST_F(GlideLibraryTest, ExportsTheEightyFourDecoratedNamesInOrder) {
  std::vector<std::string> names;
  for (const Export& e : Exports()) names.push_back(e.name);
  EXPECT_EQ(names, std::vector<std::string>(std::begin(kExpectedNames), std::end(kExpectedNames)));
}

// Each name in the table must be found. The address behind it is compared directly for
// "_grDrawTriangle@12" and tried by a real call for "_grGet@12".
TEST_F(GlideLibraryTest, EveryNameIsFoundAndCallsItsOwnFunction) {
  const Module* module = OpenLibrary(kLibraryName);
  ASSERT_NE(module, nullptr);
  for (const char* name : kExpectedNames) EXPECT_NE(FindExport(module, name), nullptr) << name;
  EXPECT_EQ(FindExport(module, "_grDrawTriangle@12"), reinterpret_cast<GrProc>(&grDrawTriangle));

  // Cast back to its type, as a binding does, the looked-up address answers as the call.
  CurrentKnobs().boards = 2;
  // Taking the type from the declaration keeps the arguments and calling convention of the pointer
  // in step with grGet itself.
  auto get = reinterpret_cast<decltype(&grGet)>(FindExport(module, "_grGet@12"));
  // Starts at a value the call should not give, so an answer that was never written would show.
  int32_t boards = -1;
  // The result is the number of bytes written, 4 for one 32-bit value. The count of 2 comes from
  // the knob changed after the library was opened, so it takes effect without a reset.
  EXPECT_EQ(get(GR_NUM_BOARDS, 4, &boards), 4u);
  EXPECT_EQ(boards, 2);
  CloseLibrary(module);
}

// One name to try and whether it should open; the name may be null.
struct OpenCase {
  const char* name;
  bool opens;
};

// Deriving from the plain fixture gives each parameter its own reset, so the open count starts at
// zero for every name.
class GlideLibraryOpen : public GlideLibraryTest, public testing::WithParamInterface<OpenCase> {};

// A failed open must leave the count at 0, not just return null. The close at the end then
// receives null for the refused names, which is allowed.
TEST_P(GlideLibraryOpen, OpensOnlyByItsOwnName) {
  const Module* module = OpenLibrary(GetParam().name);
  EXPECT_EQ(module != nullptr, GetParam().opens);
  EXPECT_EQ(OpenLibraryCount(), GetParam().opens ? 1 : 0);
  CloseLibrary(module);
}

// Letter case does not matter, but the extension does: "GLIDE3X.DLL" opens and "glide3x" does not.
// Export names, by contrast, are matched exactly.
INSTANTIATE_TEST_SUITE_P(Names, GlideLibraryOpen,
                         testing::Values(OpenCase{"glide3x.dll", true}, OpenCase{"GLIDE3X.DLL", true},
                                         OpenCase{"glide2x.dll", false}, OpenCase{"opengl32.dll", false},
                                         OpenCase{"glide3x", false}, OpenCase{"", false},
                                         OpenCase{nullptr, false}));

// Even the right name fails to open when the knob is off, and the failure is not counted. A lookup
// on the null module gives null as well, so a caller that goes on after a failed open finds no
// functions.
TEST_F(GlideLibraryTest, MissingLibraryKnobLeavesNothingToOpen) {
  Knobs knobs;
  knobs.libraryPresent = false;
  ResetLibrary(knobs);
  EXPECT_EQ(OpenLibrary(kLibraryName), nullptr);
  EXPECT_EQ(OpenLibraryCount(), 0);
  EXPECT_EQ(FindExport(nullptr, "_grGet@12"), nullptr);
}

TEST_F(GlideLibraryTest, DroppedNamesAreMissingAndTheRestStay) {
  Knobs knobs;
  // Entries are written in the full decorated form, the same one the lookup takes.
  knobs.droppedNames = {"_grGet@12", "_grVertexLayout@12"};
  ResetLibrary(knobs);
  const Module* module = OpenLibrary(kLibraryName);
  // Dropping names does not stop the library from opening; a caller learns of the gap only from
  // the lookup.
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(FindExport(module, "_grGet@12"), nullptr);
  EXPECT_EQ(FindExport(module, "_grVertexLayout@12"), nullptr);
  EXPECT_NE(FindExport(module, "_grGetString@4"), nullptr);
  // Names are exact: no undecorated, wrongly counted or differently cased form is found.
  EXPECT_EQ(FindExport(module, "grGetString"), nullptr);
  EXPECT_EQ(FindExport(module, "_grGetString@8"), nullptr);
  EXPECT_EQ(FindExport(module, "_grgetstring@4"), nullptr);
  // A null name is answered with null, like a name that does not exist.
  EXPECT_EQ(FindExport(module, nullptr), nullptr);
  CloseLibrary(module);
}

// Two opens count as 2, and closing each brings the count to 0. The further closes, one repeated
// and one of null, must leave it at 0 rather than take it below.
TEST_F(GlideLibraryTest, OpensAreCountedUntilClosed) {
  const Module* a = OpenLibrary(kLibraryName);
  const Module* b = OpenLibrary(kLibraryName);
  EXPECT_EQ(OpenLibraryCount(), 2);
  CloseLibrary(a);
  CloseLibrary(b);
  CloseLibrary(b);  // one close too many changes nothing
  CloseLibrary(nullptr);
  EXPECT_EQ(OpenLibraryCount(), 0);
}

}  // namespace
