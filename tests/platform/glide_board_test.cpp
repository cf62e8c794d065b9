// The 3-D board library's answers and life: grGet and its knobs, strings, resolutions, opening,
// fixed modes, texture addresses, and the recording of an open as a back end makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/glide.h"
#include "platform/glide_hooks.h"
#include "tests/platform/glide_fixture.h"

namespace {

using namespace pal::glide;
using vt_test::GlideBoardTest;

// One grGet query: knob changes the default Knobs before the library is reset, and null leaves the
// defaults. It is a plain function pointer, so the lambdas in the list must capture nothing.
struct GetCase {
  const char* what;
  void (*knob)(Knobs&);
  uint32_t name;
  int32_t value;
};

class GlideGet : public GlideBoardTest, public testing::WithParamInterface<GetCase> {};

TEST_P(GlideGet, AnswersFromTheKnobs) {
  Knobs knobs;
  if (GetParam().knob) GetParam().knob(knobs);
  ResetLibrary(knobs);
  // No case expects -7, so a word still holding it was not written. The second word sits right
  // behind the four bytes offered.
  int32_t value[2] = {-7, -7};
  EXPECT_EQ(grGet(GetParam().name, 4, value), 4u);
  EXPECT_EQ(value[0], GetParam().value);
  EXPECT_EQ(value[1], -7);  // four bytes, no more
}

INSTANTIATE_TEST_SUITE_P(
    Names, GlideGet,
    testing::Values(GetCase{"one board", nullptr, GR_NUM_BOARDS, 1},
                    GetCase{"no board", [](Knobs& k) { k.boards = 0; }, GR_NUM_BOARDS, 0},
                    GetCase{"two boards", [](Knobs& k) { k.boards = 2; }, GR_NUM_BOARDS, 2},
                    GetCase{"one unit", nullptr, GR_NUM_TMU, 1},
                    GetCase{"two units", [](Knobs& k) { k.textureUnits = 2; }, GR_NUM_TMU, 2},
                    GetCase{"pass-through", nullptr, GR_SUPPORTS_PASSTHRU, 1},
                    GetCase{"single card", [](Knobs& k) { k.passThrough = 0; }, GR_SUPPORTS_PASSTHRU, 0},
                    GetCase{"fog table", nullptr, GR_FOG_TABLE_ENTRIES, 64},
                    GetCase{"longer fog table", [](Knobs& k) { k.fogTableEntries = 128; },
                            GR_FOG_TABLE_ENTRIES, 128},
                    GetCase{"swaps done at once", nullptr, GR_PENDING_BUFFERSWAPS, 0}),
    [](const testing::TestParamInfo<GetCase>& info) {
      // GoogleTest takes only letters, digits and underscores in a test name, so "pass-through"
      // becomes pass_through.
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ' || c == '-') c = '_';
      return name;
    });

// The four refusals share one variable, which must keep -7 through all of them. In turn they try a
// known name listed as failing, three bytes of room where four are needed, a null pointer, and a
// name the library does not know.
TEST_F(GlideBoardTest, GetRefusesWithoutRoomUnknownNamesAndFailingNames) {
  Knobs knobs;
  knobs.failingGetNames = {GR_NUM_TMU};
  ResetLibrary(knobs);
  int32_t value = -7;
  EXPECT_EQ(grGet(GR_NUM_TMU, 4, &value), 0u);
  EXPECT_EQ(grGet(GR_NUM_BOARDS, 3, &value), 0u);
  EXPECT_EQ(grGet(GR_NUM_BOARDS, 4, nullptr), 0u);
  EXPECT_EQ(grGet(999, 4, &value), 0u);
  EXPECT_EQ(value, -7);
  EXPECT_EQ(grGet(GR_NUM_BOARDS, 8, &value), 4u);  // more room is fine
  EXPECT_EQ(value, 1);
}

// pendingSwaps counts down by one with each query and stops at 0: starting from 3, five queries
// answer 3, 2, 1, 0, 0.
TEST_F(GlideBoardTest, PendingSwapsAnswerForTheNextQueriesOnly) {
  Knobs knobs;
  knobs.pendingSwaps = 3;
  ResetLibrary(knobs);
  std::vector<int32_t> answers;
  for (int i = 0; i < 5; ++i) {
    int32_t value = -1;
    grGet(GR_PENDING_BUFFERSWAPS, 4, &value);
    answers.push_back(value);
  }
  EXPECT_EQ(answers, (std::vector<int32_t>{3, 2, 1, 0, 0}));
}

TEST_F(GlideBoardTest, StateSizeIsWhatGetStateWrites) {
  int32_t size = 0;
  ASSERT_EQ(grGet(GR_GLIDE_STATE_SIZE, 4, &size), 4u);
  ASSERT_GT(size, 0);
  // Exactly that many bytes: the sanitizer build catches a longer write.
  std::vector<uint8_t> state(size, 0xAB);
  grGlideInit();
  grGlideGetState(state.data());
  // If every byte still held the fill value, the count would equal size, so any difference proves
  // that the state was written.
  EXPECT_NE(std::count(state.begin(), state.end(), 0xAB), size);
}

TEST_F(GlideBoardTest, StringsAreTheKnobs) {
  EXPECT_STREQ(grGetString(GR_EXTENSION), "FOGCOORD");
  EXPECT_STRNE(grGetString(GR_HARDWARE), "");
  Knobs knobs;
  knobs.extensions = "CHROMARANGE FOGCOORDS";
  knobs.hardware = "Voodoo3 (tm)";
  ResetLibrary(knobs);
  EXPECT_STREQ(grGetString(GR_EXTENSION), "CHROMARANGE FOGCOORDS");
  EXPECT_STREQ(grGetString(GR_HARDWARE), "Voodoo3 (tm)");
  // An unknown name answers a null pointer, not an empty string, so a caller has to test it before
  // reading.
  EXPECT_EQ(grGetString(77), nullptr);
}

// The fields are resolution, refresh, colour buffers and auxiliary buffers. With any resolution
// asked for, the other three do not filter: the test below gets back a record with refresh 1, one
// colour buffer and no auxiliary buffer.
const GrResolution kQuery = {GR_QUERY_ANY, GR_REFRESH_60Hz, 2, 1};

TEST_F(GlideBoardTest, ResolutionsCountThenFillExactlyThatMany) {
  Knobs knobs;
  knobs.resolutions = {{GR_RESOLUTION_640x480, GR_REFRESH_60Hz, 2, 1}, {GR_RESOLUTION_800x600, 1, 1, 0}};
  ResetLibrary(knobs);
  int32_t count = grQueryResolutions(&kQuery, nullptr);
  ASSERT_EQ(count, 2);
  std::vector<GrResolution> records(count);  // exactly the room asked for
  EXPECT_EQ(grQueryResolutions(&kQuery, records.data()), 2);
  // The list as the board has it: the caller sorts out what it cannot use.
  EXPECT_EQ(records[0].resolution, static_cast<int32_t>(GR_RESOLUTION_640x480));
  EXPECT_EQ(records[1].resolution, static_cast<int32_t>(GR_RESOLUTION_800x600));
  EXPECT_EQ(records[1].refresh, 1);
  EXPECT_EQ(records[1].colorBuffers, 1);
  EXPECT_EQ(records[1].auxBuffers, 0);
  EXPECT_EQ(grQueryResolutions(nullptr, records.data()), 0);
}

// With resolutionsInBytes the answer is a size, not a count: three records of four 32-bit fields,
// 3 * 16 = 48. A caller that reads 48 as a count allocates 48 records and finds only the first
// three filled.
TEST_F(GlideBoardTest, ResolutionsInBytesLeaveTheRecordsPastTheListUnfilled) {
  Knobs knobs;
  knobs.resolutionsInBytes = true;
  ResetLibrary(knobs);
  int32_t answer = grQueryResolutions(&kQuery, nullptr);
  ASSERT_EQ(answer, 3 * 16);
  std::vector<GrResolution> records(answer);  // a caller taking bytes for records
  EXPECT_EQ(grQueryResolutions(&kQuery, records.data()), 48);
  EXPECT_EQ(records[2].resolution, static_cast<int32_t>(GR_RESOLUTION_1024x768));
  // The vector zeroes its records, so colorBuffers still being 0 in entries 3 to 47 shows that the
  // library wrote no further than its list.
  for (int i = 3; i < answer; ++i) EXPECT_EQ(records[i].colorBuffers, 0) << i;
}

// One way for grSstWinOpen to fail. The rows start from an open that works, 640x480 at 60 Hz with
// two colour buffers and one auxiliary, and spoil one condition each, so a refusal points to its
// cause. The row window_size_without_window changes the refresh along with the resolution.
struct OpenRefusal {
  const char* what;
  void (*knob)(Knobs&);
  bool init;
  GrScreenResolution_t resolution;
  int32_t refresh;
  uint32_t format, origin;
  int32_t colorBuffers, auxBuffers;
};

class GlideOpenRefusal : public GlideBoardTest, public testing::WithParamInterface<OpenRefusal> {};

TEST_P(GlideOpenRefusal, AnswersNoContext) {
  const OpenRefusal& c = GetParam();
  Knobs knobs;
  if (c.knob) c.knob(knobs);
  ResetLibrary(knobs);
  // Left out for before_init, where the arguments are all good ones and the missing initialisation
  // is the only reason to refuse.
  if (c.init) grGlideInit();
  EXPECT_EQ(grSstWinOpen(nullptr, c.resolution, c.refresh, c.format, c.origin, c.colorBuffers, c.auxBuffers),
            0u);
  uint16_t pixel = 0;
  // A refused open must not leave a half-open board behind: reading a pixel back has to fail too.
  EXPECT_EQ(grLfbReadRegion(GR_BUFFER_BACKBUFFER, 0, 0, 1, 1, 2, &pixel), FXFALSE);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlideOpenRefusal,
    testing::Values(OpenRefusal{"before_init", nullptr, false, GR_RESOLUTION_640x480, GR_REFRESH_60Hz,
                                GR_COLORFORMAT_RGBA, GR_ORIGIN_UPPER_LEFT, 2, 1},
                    OpenRefusal{"knob", [](Knobs& k) { k.failWinOpen = true; }, true, GR_RESOLUTION_640x480,
                                GR_REFRESH_60Hz, GR_COLORFORMAT_RGBA, GR_ORIGIN_UPPER_LEFT, 2, 1},
                    OpenRefusal{"no_board", [](Knobs& k) { k.boards = 0; }, true, GR_RESOLUTION_640x480,
                                GR_REFRESH_60Hz, GR_COLORFORMAT_RGBA, GR_ORIGIN_UPPER_LEFT, 2, 1},
                    OpenRefusal{"unknown_resolution", nullptr, true, 16, GR_REFRESH_60Hz, GR_COLORFORMAT_RGBA,
                                GR_ORIGIN_UPPER_LEFT, 2, 1},
                    OpenRefusal{"window_size_without_window", nullptr, true, GR_RESOLUTION_NONE,
                                GR_REFRESH_NONE, GR_COLORFORMAT_RGBA, GR_ORIGIN_UPPER_LEFT, 2, 1},
                    OpenRefusal{"refresh", nullptr, true, GR_RESOLUTION_640x480, 7, GR_COLORFORMAT_RGBA,
                                GR_ORIGIN_UPPER_LEFT, 2, 1},
                    OpenRefusal{"colour_format", nullptr, true, GR_RESOLUTION_640x480, GR_REFRESH_60Hz, 0,
                                GR_ORIGIN_UPPER_LEFT, 2, 1},
                    OpenRefusal{"origin", nullptr, true, GR_RESOLUTION_640x480, GR_REFRESH_60Hz,
                                GR_COLORFORMAT_RGBA, 0, 2, 1},
                    OpenRefusal{"one_colour_buffer", nullptr, true, GR_RESOLUTION_640x480, GR_REFRESH_60Hz,
                                GR_COLORFORMAT_RGBA, GR_ORIGIN_UPPER_LEFT, 1, 1},
                    OpenRefusal{"no_aux_buffer", nullptr, true, GR_RESOLUTION_640x480, GR_REFRESH_60Hz,
                                GR_COLORFORMAT_RGBA, GR_ORIGIN_UPPER_LEFT, 2, 0}),
    [](const testing::TestParamInfo<OpenRefusal>& info) { return std::string(info.param.what); });

TEST_F(GlideBoardTest, OpenGivesAContextAndABufferOfTheResolutionsSize) {
  grGlideInit();
  GrContext_t context = grSstWinOpen(nullptr, GR_RESOLUTION_512x384, GR_REFRESH_60Hz, GR_COLORFORMAT_RGBA,
                                     GR_ORIGIN_UPPER_LEFT, 2, 1);
  ASSERT_NE(context, 0u);
  // Handles are checked against the one that is open; a neighbouring value and 0, the answer of a
  // failed open, are both turned down.
  EXPECT_EQ(grSelectContext(context), FXTRUE);
  EXPECT_EQ(grSelectContext(context + 1), FXFALSE);
  EXPECT_EQ(grSelectContext(0), FXFALSE);
  // One board at a time.
  EXPECT_EQ(grSstWinOpen(nullptr, GR_RESOLUTION_640x480, GR_REFRESH_60Hz, GR_COLORFORMAT_RGBA,
                         GR_ORIGIN_UPPER_LEFT, 2, 1),
            0u);
  // The last pixel is (511, 383): a read one further keeps its bytes.
  uint16_t pixels[2] = {0x1234, 0x1234};
  // The region is two pixels wide but only column 511 exists, so it is clipped and the call still
  // answers FXTRUE. The stride of 4 bytes is two 16-bit pixels.
  EXPECT_EQ(grLfbReadRegion(GR_BUFFER_BACKBUFFER, 511, 383, 2, 1, 4, pixels), FXTRUE);
  EXPECT_EQ(pixels[0], 0);
  EXPECT_EQ(pixels[1], 0x1234);
}

TEST_F(GlideBoardTest, ShutdownClosesTheBoardAndInitOpensAgain) {
  Open();
  grGlideShutdown();
  // The context from before the shutdown is dead, and the board can be neither read nor opened
  // until grGlideInit runs again.
  EXPECT_EQ(grSelectContext(context_), FXFALSE);
  uint16_t pixel = 0;
  EXPECT_EQ(grLfbReadRegion(GR_BUFFER_BACKBUFFER, 0, 0, 1, 1, 2, &pixel), FXFALSE);
  EXPECT_EQ(grSstWinOpen(nullptr, GR_RESOLUTION_640x480, GR_REFRESH_60Hz, GR_COLORFORMAT_RGBA,
                         GR_ORIGIN_UPPER_LEFT, 2, 1),
            0u);
  grGlideInit();
  EXPECT_NE(grSstWinOpen(nullptr, GR_RESOLUTION_640x480, GR_REFRESH_60Hz, GR_COLORFORMAT_RGBA,
                         GR_ORIGIN_UPPER_LEFT, 2, 1),
            0u);
}

// Valid indices run from 0 to boards - 1, here 0 and 1. The log tells the outcomes apart: a
// refused call is still recorded, with " refused" behind its arguments.
TEST_F(GlideBoardTest, BoardSelectionStaysWithinTheBoards) {
  Knobs knobs;
  knobs.boards = 2;
  ResetLibrary(knobs);
  SetRecording(true);
  grSstSelect(1);
  grSstSelect(2);
  grSstSelect(-1);
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"grSstSelect 1", "grSstSelect 2 refused", "grSstSelect -1 refused"}));
}

// Each unit has its own address range starting at 0, so both report the same limits. The maximum
// equals the unit's size in bytes and is thus one past its last byte.
TEST_F(GlideBoardTest, TextureAddressesSpanEachUnitsMemory) {
  Knobs knobs;
  knobs.textureUnits = 2;
  knobs.textureUnitBytes = 2 * kMegabyte;
  ResetLibrary(knobs);
  grGlideInit();
  for (GrChipID_t tmu : {GR_TMU0, GR_TMU1}) {
    EXPECT_EQ(grTexMinAddress(tmu), 0u);
    EXPECT_EQ(grTexMaxAddress(tmu), 2 * kMegabyte);
  }
  // With a single unit the second one has no memory: its maximum is 0 and the call is logged as
  // refused. Recording starts after the good query, so the log holds only the refused one.
  knobs.textureUnits = 1;
  knobs.textureUnitBytes = 4 * kMegabyte;
  ResetLibrary(knobs);
  grGlideInit();
  EXPECT_EQ(grTexMaxAddress(GR_TMU0), 4 * kMegabyte);
  SetRecording(true);
  EXPECT_EQ(grTexMaxAddress(GR_TMU1), 0u);
  EXPECT_EQ(Calls(), std::vector<std::string>{"grTexMaxAddress GR_TMU1 refused"});
}

// One call of a mode setter with the log line it must leave. The four setters share the signature
// void(uint32_t), which lets one test drive them all.
struct FixedModeCase {
  void (*call)(uint32_t);
  uint32_t value;
  const char* line;
};

class GlideFixedMode : public GlideBoardTest, public testing::WithParamInterface<FixedModeCase> {};

// An accepted value is logged by its constant's name, a refused one as a plain number with "
// refused" behind it, so comparing the line checks both the decision and the value.
TEST_P(GlideFixedMode, AcceptsOnlyTheOfferedValue) {
  SetRecording(true);
  GetParam().call(GetParam().value);
  EXPECT_EQ(Calls(), std::vector<std::string>{GetParam().line});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GlideFixedMode,
    testing::Values(
        FixedModeCase{grDepthBufferMode, GR_DEPTHBUFFER_ZBUFFER, "grDepthBufferMode GR_DEPTHBUFFER_ZBUFFER"},
        FixedModeCase{grDepthBufferMode, 0, "grDepthBufferMode 0 refused"},
        FixedModeCase{grCoordinateSpace, GR_WINDOW_COORDS, "grCoordinateSpace GR_WINDOW_COORDS"},
        FixedModeCase{grCoordinateSpace, 0, "grCoordinateSpace 0 refused"},
        FixedModeCase{grCullMode, GR_CULL_DISABLE, "grCullMode GR_CULL_DISABLE"},
        FixedModeCase{grCullMode, 2, "grCullMode 2 refused"},
        FixedModeCase{grChromakeyMode, GR_CHROMAKEY_DISABLE, "grChromakeyMode GR_CHROMAKEY_DISABLE"},
        FixedModeCase{grChromakeyMode, 1, "grChromakeyMode 1 refused"}));

TEST_F(GlideBoardTest, DepthTestsOnlyOnceTheDepthBufferIsOn) {
  Open();
  // Set while the depth buffer is still off, the function must have no effect yet and must still
  // hold once the buffer is turned on; the test does not set it again.
  grDepthBufferFunction(GR_CMP_GEQUAL);
  vt_test::GlideCorner near, far;
  near.argb = 0xFFFF0000;
  near.z = 50000;
  far.argb = 0xFF0000FF;
  far.z = 20000;
  // Without the depth buffer the later rectangle covers the earlier one.
  Rect(0, 0, 4, 4, near);
  Rect(0, 0, 4, 4, far);
  EXPECT_EQ(Pixel(1, 1), vt_test::Rgb565(0, 0, 255));
  grDepthBufferMode(5);  // refused: still off
  Rect(0, 0, 4, 4, near);
  Rect(0, 0, 4, 4, far);
  EXPECT_EQ(Pixel(1, 1), vt_test::Rgb565(0, 0, 255));
  grDepthBufferMode(GR_DEPTHBUFFER_ZBUFFER);
  // Depth has to start at 0 for this round: near passes as 50000 >= 0 and stores 50000, then far
  // fails as 20000 < 50000, which leaves red.
  grBufferClear(0, 0, 0);
  Rect(0, 0, 4, 4, near);
  Rect(0, 0, 4, 4, far);
  EXPECT_EQ(Pixel(1, 1), vt_test::Rgb565(255, 0, 0));
}

// The calls a back end makes to open the board, in its order, and the log they leave.
TEST_F(GlideBoardTest, RecordsAnOpenAsABackEndMakesIt) {
  SetRecording(true);
  grGlideInit();
  int32_t units = 1, passThrough = 1, fogEntries = 0, stateSize = 0;
  grGet(GR_NUM_TMU, 4, &units);
  grSstSelect(0);
  grGet(GR_SUPPORTS_PASSTHRU, 4, &passThrough);
  GrContext_t context = grSstWinOpen(nullptr, GR_RESOLUTION_640x480, GR_REFRESH_60Hz, GR_COLORFORMAT_RGBA,
                                     GR_ORIGIN_UPPER_LEFT, 2, 1);
  grTexMinAddress(GR_TMU0);
  grTexMaxAddress(GR_TMU0);
  grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
               GR_COMBINE_FACTOR_NONE, FXFALSE, FXFALSE);
  grTexMipMapMode(GR_TMU0, GR_MIPMAP_NEAREST_DITHER, FXFALSE);
  grGetString(GR_EXTENSION);
  grDepthBufferMode(GR_DEPTHBUFFER_ZBUFFER);
  grDepthBufferFunction(GR_CMP_GEQUAL);
  grCoordinateSpace(GR_WINDOW_COORDS);
  grCullMode(GR_CULL_DISABLE);
  // The colour comes packed at offset 8, so the separate float colour parameters are switched off.
  // XY takes bytes 0 to 7, and some offsets are shared: W, Q, Q0 and Q1 all read 16, and ST0 and
  // ST1 both read 20.
  grVertexLayout(GR_PARAM_A, 0, GR_PARAM_DISABLE);
  grVertexLayout(GR_PARAM_RGB, 0, GR_PARAM_DISABLE);
  grVertexLayout(GR_PARAM_XY, 0, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_PARGB, 8, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_Z, 12, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_W, 16, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_ST0, 20, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_ST1, 20, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_Q, 16, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_Q0, 16, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_Q1, 16, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_FOG_EXT, 36, GR_PARAM_ENABLE);
  guGammaCorrectionRGB(1.0f, 1.0f, 1.0f);
  grDepthMask(FXTRUE);
  grBufferClear(0, 0, 0);
  grChromakeyMode(GR_CHROMAKEY_DISABLE);
  grGet(GR_FOG_TABLE_ENTRIES, 4, &fogEntries);
  // The table has the length the board reported, 64 by default, because grFogTable gets a bare
  // pointer. Entry k is 255 * k / 64 rounded down: entry 1 is 3, entry 32 is 127 and entry 63 is
  // 251.
  std::vector<uint8_t> fog(fogEntries);
  for (int k = 0; k < fogEntries; ++k) fog[k] = static_cast<uint8_t>(255 * k / fogEntries);
  grFogTable(fog.data());
  grFogColorValue(0);
  grFogMode(GR_FOG_WITH_TABLE_ON_FOGCOORD_EXT);
  grGet(GR_GLIDE_STATE_SIZE, 4, &stateSize);
  std::vector<uint8_t> state(stateSize);
  grGlideGetState(state.data());
  grGetString(GR_HARDWARE);
  ASSERT_EQ(context, 1u);

  std::string fogLine = "grFogTable";
  // to_string promotes the uint8_t to int and so gives decimal digits, not a character.
  for (uint8_t f : fog) fogLine += " " + std::to_string(f);
  // Known constants are logged by name, colour words as eight hex digits and answers behind "->";
  // grGetString and grGlideGetState leave no answer. The state size is put in at run time, since
  // this test does not fix it.
  std::vector<std::string> expected = {
      "grGlideInit",
      "grGet GR_NUM_TMU 4 -> 1",
      "grSstSelect 0",
      "grGet GR_SUPPORTS_PASSTHRU 4 -> 1",
      "grSstWinOpen null GR_RESOLUTION_640x480 GR_REFRESH_60Hz GR_COLORFORMAT_RGBA GR_ORIGIN_UPPER_LEFT 2 1 "
      "-> 1",
      "grTexMinAddress GR_TMU0 -> 0",
      "grTexMaxAddress GR_TMU0 -> 4194304",
      "grTexCombine GR_TMU0 GR_COMBINE_FUNCTION_LOCAL GR_COMBINE_FACTOR_NONE GR_COMBINE_FUNCTION_LOCAL "
      "GR_COMBINE_FACTOR_NONE FXFALSE FXFALSE",
      "grTexMipMapMode GR_TMU0 GR_MIPMAP_NEAREST_DITHER FXFALSE",
      "grGetString GR_EXTENSION",
      "grDepthBufferMode GR_DEPTHBUFFER_ZBUFFER",
      "grDepthBufferFunction GR_CMP_GEQUAL",
      "grCoordinateSpace GR_WINDOW_COORDS",
      "grCullMode GR_CULL_DISABLE",
      "grVertexLayout GR_PARAM_A 0 GR_PARAM_DISABLE",
      "grVertexLayout GR_PARAM_RGB 0 GR_PARAM_DISABLE",
      "grVertexLayout GR_PARAM_XY 0 GR_PARAM_ENABLE",
      "grVertexLayout GR_PARAM_PARGB 8 GR_PARAM_ENABLE",
      "grVertexLayout GR_PARAM_Z 12 GR_PARAM_ENABLE",
      "grVertexLayout GR_PARAM_W 16 GR_PARAM_ENABLE",
      "grVertexLayout GR_PARAM_ST0 20 GR_PARAM_ENABLE",
      "grVertexLayout GR_PARAM_ST1 20 GR_PARAM_ENABLE",
      "grVertexLayout GR_PARAM_Q 16 GR_PARAM_ENABLE",
      "grVertexLayout GR_PARAM_Q0 16 GR_PARAM_ENABLE",
      "grVertexLayout GR_PARAM_Q1 16 GR_PARAM_ENABLE",
      "grVertexLayout GR_PARAM_FOG_EXT 36 GR_PARAM_ENABLE",
      "guGammaCorrectionRGB 1 1 1",
      "grDepthMask FXTRUE",
      "grBufferClear 0x00000000 0 0",
      "grChromakeyMode GR_CHROMAKEY_DISABLE",
      "grGet GR_FOG_TABLE_ENTRIES 4 -> 64",
      fogLine,
      "grFogColorValue 0x00000000",
      "grFogMode GR_FOG_WITH_TABLE_ON_FOGCOORD_EXT",
      "grGet GR_GLIDE_STATE_SIZE 4 -> " + std::to_string(stateSize),
      "grGlideGetState",
      "grGetString GR_HARDWARE",
  };
  EXPECT_EQ(Calls(), expected);
}

}  // namespace
